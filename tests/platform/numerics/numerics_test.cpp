/* The numerics stand-in: inverse and QR over LAPACK, with the sign of R's
 * diagonal the Householder steps give. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics.h"

namespace {

TEST(Numerics, InverseOfAFourByFour) {
    double a[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, -1, 0, 3, 1, 2, 1}; /* column by column */
    ASSERT_EQ(vlMatrixInv(a, 4), 0);
    const double want[16] = {0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, -1, 0, -1.5, -0.25, 2, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], want[i], 1e-15) << i;
}

TEST(Numerics, SingularAndNonFiniteMatricesFail) {
    double singular[4] = {1, 2, 2, 4};
    EXPECT_NE(vlMatrixInv(singular, 2), 0);
    double nan[4] = {1, 0, 0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_NE(vlMatrixInv(nan, 2), 0);
    EXPECT_NE(vlMatrixInv(nullptr, 2), 0);
}

TEST(Numerics, QRReflectsOntoMinusTheSignOfTheDiagonal) {
    /* Columns (3, 4) and (1, 2): the first reflects onto -5. */
    double a[4] = {3, 4, 1, 2}, tau[2];
    ASSERT_EQ(vlDgeqrf(2, 2, a, 2, tau), 0);
    EXPECT_NEAR(a[0], -5, 1e-14);
    double q[4] = {a[0], a[1], a[2], a[3]};
    ASSERT_EQ(vlDorgqr(2, 2, 2, q, 2, tau), 0);
    /* Q R gives back the matrix. */
    const double r00 = a[0], r01 = a[2], r11 = a[3];
    EXPECT_NEAR(q[0] * r00, 3, 1e-14);
    EXPECT_NEAR(q[1] * r00, 4, 1e-14);
    EXPECT_NEAR(q[0] * r01 + q[2] * r11, 1, 1e-14);
    EXPECT_NEAR(q[1] * r01 + q[3] * r11, 2, 1e-14);
    EXPECT_NE(vlDorgqr(2, 3, 2, q, 2, tau), 0) << "more columns than rows";
}

}  // namespace
