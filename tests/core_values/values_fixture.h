/* Helpers of the value tests: host arrays from literals, the message of a
 * raised host error, the host's output and the last warning while code
 * runs. */
#pragma once

#include "support/host_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "ut.h"
#include "vx.h"

namespace vt {

// Builds small host arrays from C++ literals and turns host arrays back into C++ strings and
// vectors, so that tests can compare plain values. The builders hand out raw arrays and keep no
// record of them. A test based on Scoped makes its arrays while the temporary scope opened in
// SetUp exists, and TearDown ends that scope.
inline const double NaN = std::numeric_limits<double>::quiet_NaN();
inline const double Inf = std::numeric_limits<double>::infinity();

// Values are stored in list order, which is column order: mat(2, 2, {1, 2, 3, 4}) has the rows 1 3
// and 2 4. The list must not hold more than m * n values, as the loop follows the list and not the
// matrix.
inline vxArray *mat(size_t m, size_t n, std::initializer_list<double> columnMajor = {}) {
    vxArray *a = vxCreateDoubleMatrix(m, n, vxREAL);
    size_t i = 0;
    for (double x : columnMajor) vxGetPr(a)[i++] = x;
    return a;
}
inline vxArray *row(std::initializer_list<double> v) { return mat(1, v.size(), v); }
inline vxArray *num(double x) { return vxCreateDoubleScalar(x); }
inline vxArray *str(const char *s) { return vxCreateString(s); }
// Reads exactly m * n characters, down the columns: chars(2, 2, "abcd") has the rows "ac" and
// "bd".
inline vxArray *chars(size_t m, size_t n, const char *columnMajor = "") {
    size_t dims[2] = {m, n};
    vxArray *a = vxCreateCharArray(2, dims);
    for (size_t i = 0; i < m * n; ++i) vxGetChars(a)[i] = columnMajor[i];
    return a;
}
inline vxArray *charRows(std::vector<const char *> rows) {
    return vxCreateCharMatrixFromStrings(rows.size(), rows.data());
}
inline vxArray *cell(std::initializer_list<vxArray *> items) {
    vxArray *c = vxCreateCellMatrix(1, items.size());
    size_t i = 0;
    for (vxArray *a : items) vxSetCell(c, i++, a);
    return c;
}
// The values pass through a double row, which is destroyed once the converted copy exists.
inline vxArray *typed(vxClassID cls, std::initializer_list<double> v) {
    vxArray *d = row(v);
    vxArray *t = vxCreateConvertedCopy(d, cls);
    vxDestroyArray(d);
    return t;
}
inline vxArray *emptyStruct() { return vxCreateStructMatrix(1, 1, 0, nullptr); }

/* The text of a host character array, read column by column. */
inline std::string text(const vxArray *a) {
    if (!a || !vxIsChar(a)) return "<not text>";
    return std::string(vxGetChars(a), vxGetNumberOfElements(a));
}
inline std::vector<double> values(const vxArray *a) {
    std::vector<double> v;
    vxArray *d = vxMustBeFullDouble(a);
    for (size_t i = 0; i < vxGetNumberOfElements(d); ++i) v.push_back(vxGetPr(d)[i]);
    // The conversion may hand back the argument itself, which still belongs to the caller, so only
    // a different array is destroyed here.
    if (d != a) vxDestroyArray(d);
    return v;
}
inline std::vector<size_t> dims(const vxArray *a) { return {vxGetM(a), vxGetN(a)}; }

using kdtest::errorOf;
using kdtest::outputOf;
using kdtest::warningOf;

/* Every array made inside a test dies with its scope. */
class Scoped : public ::testing::Test {
protected:
    void SetUp() override {
        vxSetWarningStream(nullptr);
        scope_ = new vxTemporaryScope;
    }
    void TearDown() override { delete scope_; }

private:
    vxTemporaryScope *scope_ = nullptr;
};

}  // namespace vt
