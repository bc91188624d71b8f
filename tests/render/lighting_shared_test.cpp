/* lighting_shared_test.cpp — the remembered terms of shared vertices give
 * the bits of the model itself, and follow every change of the records'
 * contents made in place (the records keep their addresses between
 * frames). */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lighting_fixture.h"

using rtest::LitScene;

namespace {

// Prepares a fresh model from the scene's current contents on each call, then works out the same
// point both ways. The comparison is by memcmp, so 0.0 against -0.0 fails, though == would accept
// it.
void expectSameBits(LitScene &s, const double n[3], const double p[3], const char *what) {
    LightingModel lm;
    lightModelPrepare(lm, s.m(), s.v(), s.l());
    double dif[3], spe[3], sharedDif[3], sharedSpe[3];
    lightModelSplit(dif, spe, n, p, lm);
    lightModelSplitShared(sharedDif, sharedSpe, n, p, lm);
    EXPECT_EQ(std::memcmp(dif, sharedDif, sizeof dif), 0) << what;
    EXPECT_EQ(std::memcmp(spe, sharedSpe, sizeof spe), 0) << what;
}

}  // namespace

TEST(LightingShared, EveryChangeOfTheRecordsIsSeen) {
    LitScene s;
    s.material.lightingMode = kLightingGouraud;
    s.light(0.3, 1, 1).addLight(-1, 0.5, 2, kLightLocal, 0.2, 0.4, 0.9);
    const double n[3] = {0.2, 0.1, 1}, p[3] = {0.5, -0.25, 0.1};
    // The changes are never undone: each is checked on top of those before it.
    const std::function<void()> changes[] = {
        [&] { s.material.diffuseStrength = 0.7; },
        [&] { s.material.specularExponent = 3; },
        [&] { s.material.backFaceMode = kBackFaceUnlit; },
        [&] { s.ambient = {{0.2, 0.3, 0.4}}; },
        [&] { s.viewer.eye[0] = 0.5; },
        [&] { s.viewer.perspective = 1; },
        [&] { s.records[1].position[2] = 3; },
        [&] { s.colours[0] = {{0.5, 0.5, 0.1}}; },
        [&] { s.records[0].style = kLightLocal; },
        [&] { s.lights.count = 1; },
    };
    expectSameBits(s, n, p, "first");
    // Nothing has changed since the call above, so this asks for the very same point again.
    expectSameBits(s, n, p, "remembered");
    int k = 0;
    for (const auto &change : changes) {
        change();
        // k counts from 0 in list order, so "after change 4" means the move of viewer.eye[0].
        expectSameBits(s, n, p, ("after change " + std::to_string(k++)).c_str());
    }
}

TEST(LightingShared, PointsAreKeptApartByTheirBits) {
    LitScene s;
    s.light(0.3, 1, 1);
    const double p[3] = {0, 0, 0};
    for (int i = 0; i < 20000; ++i) {
        // The x and y pairs repeat after 97 * 89 = 8633 steps; the term in i keeps all 20000
        // normals distinct.
        const double n[3] = {0.001 * (i % 97), 0.002 * (i % 89), 1 + 1e-6 * i};
        expectSameBits(s, n, p, "mesh point");
        // Stops at the first mismatch instead of reporting thousands.
        if (::testing::Test::HasFailure()) break;
    }
    // minusZero equals up by value and differs only in the sign bit of x.
    const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, zero[3] = {0, 0, 0}, minusZero[3] = {-0.0, 0, 1};
    // up comes round again last, after the normals that resemble it.
    for (const double *n : {up, down, zero, minusZero, up}) expectSameBits(s, n, p, "signs and zeros");
}
