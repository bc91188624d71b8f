/* lit_prepared_test.cpp — a model prepared again from records the last
 * preparation saw: every change made to them in place, or a record moved,
 * lights as a model prepared from fresh copies does, the remembered model
 * taken as it is included; the short last group of the quantised points,
 * whose lanes repeat its last point, reads nothing past the last one; and
 * points in rows of a position then its normal, loaded whole, as the same
 * points apart. */
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lighting_fixture.h"
#include "render/zb_common.h"

using namespace rtest;

namespace {

/* Records with room for the changes the cases make. */
struct Records {
    WMColor ambient{{0.9, 1, 0.8}}, otherAmbient{{0.9, 1, 0.8}};
    WMColor colours[3] = {{{1, 1, 1}}, {{0.7, 0.4, 1}}, {{1, 0.5, 0.2}}};
    WMColor otherColour{{1, 1, 1}};
    LightRecord records[3] = {{{0.5, 0.5, 1}, &colours[0], kLightInfinite},
                              {{-1, 0.2, 1}, &colours[1], kLightLocal},
                              {{0.3, -0.8, 0.5}, &colours[2], kLightInfinite}};
    LightRecord otherRecords[3];
    LightList list{records, 3};
    LightingMaterial material{kLightingPhong, kBackFaceReverseLit, 0.3, 0.6, 0.9, 0.5, 10};
    LightingViewer viewer{&ambient, {0.1, -0.2, 1}, 0};
};

/* The same records at new addresses, so nothing of the last preparation
 * can be reused. */
struct FreshCopy {
    WMColor ambient, colours[3];
    LightRecord records[3];
    LightList list;
    LightingMaterial material;
    LightingViewer viewer;
    explicit FreshCopy(const Records &r) : list(r.list), material(r.material), viewer(r.viewer) {
        if (r.viewer.ambientColor) {
            ambient = *r.viewer.ambientColor;
            viewer.ambientColor = &ambient;
        }
        for (int i = 0; i < 3; ++i) {
            records[i] = r.list.lights[i];
            if (records[i].color) {
                colours[i] = *records[i].color;
                records[i].color = &colours[i];
            }
        }
        list.lights = records;
    }
};

const double kColour[3] = {0.8, 0.5, 0.3};
const double kNormals[3][3] = {{0.3, 0.2, 1}, {-0.4, 0.1, 0.7}, {0.1, -0.9, -0.3}};
const double kPositions[3][3] = {{0.1, -0.2, 0.3}, {0.5, 0.5, 0}, {-0.3, 0.2, 0.8}};

/* The lit colours and the packed integers of the three points. */
struct Lit {
    double colour[3][3];
    int q[3][3];
};
Lit lit(const LightingModel &lm) {
    Lit out;
    for (int j = 0; j < 3; ++j) lightModelColor(out.colour[j], kColour, kNormals[j], kPositions[j], lm);
    const double colours[3][3] = {{kColour[0], kColour[1], kColour[2]},
                                  {kColour[0], kColour[1], kColour[2]},
                                  {kColour[0], kColour[1], kColour[2]}};
    double geometry[3][6];
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            geometry[j][k] = kPositions[j][k];
            geometry[j][3 + k] = kNormals[j][k];
        }
    const double scale[3] = {255, 255, 255};
    lightPointsQuantised(out.q, colours[0], geometry[0] + 3, geometry[0], 6, 3, lm, scale);
    return out;
}

bool sameBits(const Lit &a, const Lit &b) {
    return std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 && std::memcmp(a.q, b.q, sizeof a.q) == 0;
}

/* What the preparation works out from the records, compared by value (the
 * records themselves are at other addresses). */
bool sameDerived(const LightingModel &a, const LightingModel &b) {
    if (a.count != b.count || a.readsPosition != b.readsPosition || a.bracketPower != b.bracketPower ||
        std::memcmp(a.ambient, b.ambient, 3 * sizeof(double)) != 0)
        return false;
    if (a.viewer->perspective == 0 && std::memcmp(a.V, b.V, sizeof a.V) != 0) return false;
    for (int i = 0; i < a.count; ++i) {
        if (std::memcmp(a.lightColour[i], b.lightColour[i], 3 * sizeof(double)) != 0) return false;
        if (a.lights->lights[i].style == kLightInfinite && std::memcmp(a.L[i], b.L[i], sizeof a.L[i]) != 0)
            return false;
    }
    return true;
}

}  // namespace

TEST(LitPrepared, RecordsChangedInPlaceLightAsFreshCopies) {
    struct Change {
        const char *what;
        std::function<void(Records &)> apply;
    };
    const Change changes[] = {
        {"nothing", [](Records &) {}},
        {"ambient strength", [](Records &r) { r.material.ambientStrength = 0.7; }},
        {"diffuse strength", [](Records &r) { r.material.diffuseStrength = 0.1; }},
        {"specular strength", [](Records &r) { r.material.specularStrength = 0.2; }},
        {"specular colour reflectance", [](Records &r) { r.material.specularColorReflectance = 1; }},
        {"whole exponent", [](Records &r) { r.material.specularExponent = 3; }},
        {"fractional exponent", [](Records &r) { r.material.specularExponent = 2.5; }},
        {"back face mode", [](Records &r) { r.material.backFaceMode = kBackFaceUnlit; }},
        {"ambient colour", [](Records &r) { r.ambient.rgb[1] = 0.2; }},
        {"ambient colour record", [](Records &r) {
             r.otherAmbient.rgb[0] = 0.1;
             r.viewer.ambientColor = &r.otherAmbient;
         }},
        {"no ambient colour", [](Records &r) { r.viewer.ambientColor = nullptr; }},
        {"eye", [](Records &r) { r.viewer.eye[0] = 0.6; }},
        {"perspective", [](Records &r) {
             r.viewer.perspective = 1;
             r.viewer.eye[2] = 3;
         }},
        {"fewer lights", [](Records &r) { r.list.count = 1; }},
        {"no lights", [](Records &r) { r.list.count = 0; }},
        {"an infinite light's direction", [](Records &r) { r.records[0].position[2] = -1; }},
        {"a local light's position", [](Records &r) { r.records[1].position[0] = 0.25; }},
        {"a light's style", [](Records &r) { r.records[2].style = kLightLocal; }},
        {"a light's colour", [](Records &r) { r.colours[1].rgb[2] = 0.1; }},
        {"a light's colour negative", [](Records &r) { r.colours[0].rgb[0] = -0.5; }},
        {"a light's colour record", [](Records &r) {
             r.otherColour.rgb[1] = 0.3;
             r.records[2].color = &r.otherColour;
         }},
        {"a light without colour", [](Records &r) { r.records[0].color = nullptr; }},
        {"the light records moved", [](Records &r) {
             for (int i = 0; i < 3; ++i) r.otherRecords[i] = r.records[i];
             r.otherRecords[1].position[1] = -0.6;
             r.list.lights = r.otherRecords;
         }},
    };
    for (const Change &c : changes) {
        Records r;
        LightingModel before;
        lightModelPrepare(before, &r.material, &r.viewer, &r.list);
        const Lit first = lit(before);
        c.apply(r);
        LightingModel again;
        lightModelPrepare(again, &r.material, &r.viewer, &r.list);
        const Lit changed = lit(again);
        /* the remembered model as it is, after the change and once more */
        LightingModel own, ownAgain;
        const LightingModel &taken = lightModelPrepared(own, &r.material, &r.viewer, &r.list);
        EXPECT_TRUE(sameDerived(taken, again) && sameBits(lit(taken), changed)) << c.what;
        const LightingModel &takenAgain = lightModelPrepared(ownAgain, &r.material, &r.viewer, &r.list);
        EXPECT_TRUE(sameDerived(takenAgain, again) && sameBits(lit(takenAgain), changed)) << c.what;
        FreshCopy fresh(r);
        LightingModel plain;
        lightModelPrepare(plain, &fresh.material, &fresh.viewer, &fresh.list);
        EXPECT_TRUE(sameDerived(again, plain)) << c.what;
        EXPECT_TRUE(sameBits(changed, lit(plain))) << c.what;
        if (std::string(c.what) != "nothing") {
            EXPECT_FALSE(sameBits(changed, first)) << c.what << " changed nothing";
        }
    }
}

TEST(LitPrepared, ShortGroupsReadNoPointPastTheLast) {
    /* Each count in its own allocation of exactly that many points, laid
     * out as a per-pixel member keeps them (index, position, normal, spare):
     * the sanitizer reports a lane read past the end. */
    Records r;
    for (int lights : {1, 3}) {
        r.list.count = lights;
        LightingModel lm;
        lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
        constexpr int kStride = 8;
        const double scale[3] = {255, 255.5, 31};
        for (int n = 1; n <= 9; ++n) {
            std::unique_ptr<double[]> colours(new double[3 * n]), values(new double[kStride * n]);
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < 3; ++k) {
                    colours[3 * j + k] = kColour[k] * (1 - 0.05 * j);
                    values[kStride * j + 1 + k] = kPositions[j % 3][k] + 0.01 * j;
                    values[kStride * j + 4 + k] = kNormals[j % 3][k];
                }
                values[kStride * j] = values[kStride * j + 7] = 0;
            }
            std::vector<int> q(3 * n);
            lightPointsQuantised(reinterpret_cast<int(*)[3]>(q.data()), colours.get(), values.get() + 4,
                                 values.get() + 1, kStride, n, lm, scale);
            for (int j = 0; j < n; ++j) {
                double out[3];
                lightModelColor(out, &colours[3 * j], &values[kStride * j + 4], &values[kStride * j + 1], lm);
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(q[3 * j + k], zb::toInt(out[k] * scale[k]))
                        << lights << " lights, point " << j << " of " << n << ", component " << k;
            }
        }
    }
}

TEST(LitPrepared, RowsOfPositionThenNormalAsThePointsApart) {
    /* Rows as the per-pixel members keep them, at strides with spare
     * values and none, against the same points in arrays of their own
     * (the lanes gathered one value at a time); counts that fill pairs,
     * fours and short last groups; normals and positions at the edges. */
    const double nan = std::nan(""), inf = HUGE_VAL;
    const double normals[][3] = {{0.3, 0.2, 1},   {-0.4, 0.1, 0.7}, {nan, 0.2, 1},   {0, 0, 0},
                                 {inf, 0, 1},     {1e-300, 0, 0},   {0.1, -0.9, -0.3}, {1e300, 1e300, 1},
                                 {-0.2, 0.5, 0.4}, {0, 0, -1}};
    const double positions[][3] = {{0.1, -0.2, 0.3}, {0.5, 0.5, 0}, {-0.3, 0.2, 0.8}, {1e200, 0, 0},
                                   {-1, 0.2, 1},     {nan, 0, 0},   {0.2, 0.2, 0.2},   {-0.5, -inf, 0},
                                   {0, 0, 0},        {0.4, -0.1, 2}};
    constexpr int kPoints = 10;
    Records r;
    for (int perspective : {0, 1})
        for (int lights : {0, 1, 3}) {
            r.viewer.perspective = perspective;
            r.viewer.eye[2] = perspective ? 3 : 1;
            r.list.count = lights;
            LightingModel lm;
            lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
            const double scale[3] = {255, 255.5, 31};
            double colours[kPoints][3], apartN[kPoints][3], apartP[kPoints][3];
            for (int j = 0; j < kPoints; ++j)
                for (int k = 0; k < 3; ++k) {
                    colours[j][k] = kColour[k] * (1 - 0.05 * j);
                    apartN[j][k] = normals[j][k];
                    apartP[j][k] = positions[j][k];
                }
            for (int stride : {6, 8, 11})
                for (int n = 1; n <= kPoints; ++n) {
                    std::unique_ptr<double[]> rows(new double[stride * n]);
                    for (int j = 0; j < n; ++j)
                        for (int k = 0; k < stride; ++k)
                            rows[stride * j + k] = k < 3 ? positions[j][k] : k < 6 ? normals[j][k - 3] : -7;
                    int fromRows[kPoints][3], fromApart[kPoints][3];
                    lightPointsQuantised(fromRows, colours[0], rows.get() + 3, rows.get(), stride, n, lm, scale);
                    lightPointsQuantised(fromApart, colours[0], apartN[0], apartP[0], 3, n, lm, scale);
                    for (int j = 0; j < n; ++j)
                        EXPECT_TRUE(std::memcmp(fromRows[j], fromApart[j], sizeof fromRows[j]) == 0)
                            << "perspective " << perspective << ", " << lights << " lights, stride " << stride
                            << ", point " << j << " of " << n;
                }
        }
}
