/* lighting_test.cpp — the lighting model at one point against values
 * worked by hand: ambient only, one and two lights, back faces in the
 * three modes, the specular colour, clamping, local and infinite lights,
 * and the split form. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/lighting.h"

namespace {

const double kS = std::sqrt(0.5); /* 1 / sqrt(2) */

/* Surface colour (0.8, 0.4, 0.2); ambient colour (0.5, 1, 1) at Ka 0.3,
 * so the ambient term is (0.12, 0.12, 0.06); Kd 0.6, Ks 0.2, n 2. */
struct Scene {
    WMColor ambient{{0.5, 1, 1}};
    LightingMaterial material{kLightingGouraud, kBackFaceUnlit, 0.3, 0.6, 0.2, 1.0, 2.0};
    LightingViewer viewer{&ambient, {0, 0, 1}, 0};
    std::vector<WMColor> colours;
    std::vector<LightRecord> records;
    LightList list{nullptr, 0};
    double c[3] = {0.8, 0.4, 0.2};

    void light(double x, double y, double z, double r, double g, double b, int style = kLightInfinite) {
        colours.reserve(8);
        colours.push_back({{r, g, b}});
        records.push_back({{x, y, z}, &colours.back(), style});
        list = {records.data(), static_cast<int>(records.size())};
    }
    std::vector<double> lit(const double n[3], const double p[3] = nullptr) {
        static const double origin[3] = {0, 0, 0};
        double out[3];
        lightVertexColor(out, c, n, p ? p : origin, &material, &viewer, &list);
        return {out[0], out[1], out[2]};
    }
};

void expectNear(const std::vector<double> &got, const std::vector<double> &want, const char *what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " component " << k;
}

const double kUp[3] = {0, 0, 2}; /* any length */

}  // namespace

TEST(Lighting, NormalsWithoutADirectionGiveTheAmbientTermExactly) {
    Scene s;
    s.light(0, 0, 1, 1, 1, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double normals[][3] = {{0, 0, 0}, {nan, 0, 1}, {0, inf, 1}, {0, 0, -inf}};
    for (const auto &n : normals) {
        std::vector<double> out = s.lit(n);
        EXPECT_EQ(out[0], 0.8 * 0.5 * 0.3);
        EXPECT_EQ(out[1], 0.4 * 1 * 0.3);
        EXPECT_EQ(out[2], 0.2 * 1 * 0.3);
    }
    Scene none; /* no lights at all */
    expectNear(none.lit(kUp), {0.12, 0.12, 0.06}, "no lights");
}

TEST(Lighting, OneAndTwoLightsByHand) {
    struct Case {
        const char *what;
        double light[3], colour[3];
        double reflectance;
        std::vector<double> want;
    } cases[] = {
        /* Head-on: NL = 1, R = V, spec = 1; white highlight (reflectance 1):
         * ambient + 0.2 + c x 0.6. */
        {"head-on", {0, 0, 1}, {1, 1, 1}, 1.0, {0.12 + 0.2 + 0.48, 0.12 + 0.2 + 0.24, 0.06 + 0.2 + 0.12}},
        /* 45 degrees, light (1, 0.5, 0): NL = RV = 1/sqrt2, spec = 0.5;
         * reflectance 0.5 gives S = (0.9, 0.7, 0.6). */
        {"45 degrees",
         {0, 1, 1},
         {1, 0.5, 0},
         0.5,
         {0.12 + (0.9 * 0.2 * 0.5 + 0.48 * kS), 0.12 + (0.7 * 0.2 * 0.5 + 0.24 * kS) * 0.5, 0.06}},
        /* Reflectance 0: the highlight takes the surface colour. */
        {"tinted highlight", {0, 0, 1}, {1, 1, 1}, 0.0, {0.12 + 0.16 + 0.48, 0.12 + 0.08 + 0.24, 0.06 + 0.04 + 0.12}},
        /* A light behind the surface adds neither diffuse nor specular. */
        {"light behind", {0, 0, -1}, {1, 1, 1}, 1.0, {0.12, 0.12, 0.06}},
        /* Grazing from the side: NL = 0 counts, RV = 0 gives 0^2. */
        {"grazing", {1, 0, 0}, {1, 1, 1}, 1.0, {0.12, 0.12, 0.06}},
    };
    for (const Case &c : cases) {
        Scene s;
        s.material.specularColorReflectance = c.reflectance;
        s.light(c.light[0], c.light[1], c.light[2], c.colour[0], c.colour[1], c.colour[2]);
        expectNear(s.lit(kUp), c.want, c.what);
    }
    /* Two lights add in list order: head-on red plus head-on blue. */
    Scene two;
    two.material.specularColorReflectance = 0.0;
    two.light(0, 0, 1, 1, 0, 0);
    two.light(0, 0, 5, 0, 0, 1);
    expectNear(two.lit(kUp), {0.12 + 0.16 + 0.48, 0.12, 0.06 + 0.04 + 0.12}, "two lights");
}

TEST(Lighting, BackFacesInTheThreeModes) {
    /* Seen from behind: eye at -z, normal +z, so NV = -1. */
    struct Case {
        int mode;
        double light;
        std::vector<double> want;
    } cases[] = {
        /* Unlit: only the ambient term, wherever the light is. */
        {kBackFaceUnlit, -1, {0.12, 0.12, 0.06}},
        {kBackFaceUnlit, 1, {0.12, 0.12, 0.06}},
        /* Lit: as for the front; the viewer-side light has NL = -1, the far
         * one NL = 1 with R = +z away from the eye (no highlight). */
        {kBackFaceLit, -1, {0.12, 0.12, 0.06}},
        {kBackFaceLit, 1, {0.12 + 0.48, 0.12 + 0.24, 0.06 + 0.12}},
        /* Reverse-lit: the viewer-side light lights the diffuse term as if
         * the normal were reversed; R = -z meets the eye, spec 1 (white). */
        {kBackFaceReverseLit, -1, {0.12 + 0.2 + 0.48, 0.12 + 0.2 + 0.24, 0.06 + 0.2 + 0.12}},
        {kBackFaceReverseLit, 1, {0.12, 0.12, 0.06}},
    };
    for (const Case &c : cases) {
        Scene s;
        s.material.backFaceMode = c.mode;
        s.viewer.eye[2] = -1;
        s.light(0, 0, c.light, 1, 1, 1);
        expectNear(s.lit(kUp), c.want, "back face");
    }
}

TEST(Lighting, BrightLightsClampAndTheSplitFormDoesNot) {
    Scene s;
    s.light(0, 1, 1, 6, 6, 6);
    expectNear(s.lit(kUp), {1, 1, 1}, "clamped");
    double dif[3], spe[3];
    const double origin[3] = {0, 0, 0};
    lightVertexColorSplit(dif, spe, kUp, origin, &s.material, &s.viewer, &s.list);
    for (int k = 0; k < 3; ++k) {
        const double A = k == 0 ? 0.5 : 1.0;
        EXPECT_NEAR(dif[k], A * 0.3 + 6 * 0.6 * kS, 1e-12);
        EXPECT_NEAR(spe[k], 6 * 0.2 * 0.5, 1e-12);
    }
    /* The early exit leaves ambient and no specular. */
    const double zero[3] = {0, 0, 0};
    lightVertexColorSplit(dif, spe, zero, origin, &s.material, &s.viewer, &s.list);
    EXPECT_EQ(dif[0], 0.5 * 0.3);
    EXPECT_EQ(spe[1], 0.0);
}

TEST(Lighting, SplitTermsRecombineToTheLitColour) {
    for (double reflectance : {0.0, 0.5, 1.0}) {
        Scene s;
        s.material.specularColorReflectance = reflectance;
        s.light(0.3, 1, 1, 1, 0.5, 0.25);
        s.light(-1, 0, 2, 0.2, 0.2, 0.9, kLightLocal);
        const double n[3] = {0.2, 0.1, 1}, p[3] = {0.5, -0.25, 0.1};
        double dif[3], spe[3], combined[3];
        lightVertexColorSplit(dif, spe, n, p, &s.material, &s.viewer, &s.list);
        lightCombineSplit(combined, s.c, dif, spe, reflectance);
        expectNear({combined[0], combined[1], combined[2]}, s.lit(n, p), "recombined");
    }
    /* The specular colour: white, the colour itself, or halfway. */
    const double c[3] = {0.2, 0.6, 1.0};
    double S[3];
    lightSpecularColour(S, c, 1.0);
    EXPECT_EQ(S[0], 1.0);
    lightSpecularColour(S, c, 0.0);
    EXPECT_EQ(S[1], 0.6);
    lightSpecularColour(S, c, 0.5);
    EXPECT_DOUBLE_EQ(S[0], 0.6);
}

TEST(Lighting, InfiniteAndLocalLightsAgreeAtThePointAndPerspectiveMovesTheEye) {
    const double p[3] = {2, 3, 4};
    Scene inf, local;
    inf.light(0, 0, 1, 1, 1, 1);
    local.light(2, 3, 5, 1, 1, 1, kLightLocal);
    std::vector<double> a = inf.lit(kUp, p), b = local.lit(kUp, p);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
    /* Perspective: the eye direction is eye - P.  An eye straight above P
     * sees the head-on highlight; the same eye read orthographically as a
     * direction (2, 3, 14) does not meet R = +z. */
    Scene persp;
    persp.viewer.eye[0] = 2;
    persp.viewer.eye[1] = 3;
    persp.viewer.eye[2] = 14;
    persp.viewer.perspective = 1;
    persp.light(0, 0, 1, 1, 1, 1);
    expectNear(persp.lit(kUp, p), {0.8, 0.56, 0.38}, "perspective");
    persp.viewer.perspective = 0;
    EXPECT_LT(persp.lit(kUp, p)[2], 0.38 - 1e-3);
}
