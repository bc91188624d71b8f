/* lighting_fast_test.cpp — the fast lighting paths against the plain ones:
 * per-pixel spans and lines lit in batches (up to the terms they keep and
 * beyond) against the reference, tiny faces that skip their set-up, the
 * remembered terms and colours of points whose position does not count,
 * per-pixel faces cut by the clip against the whole face,
 * the vertex-array forms against the one-point calls, and the packed
 * integers of bracketed powers against the plain model's, at the steps
 * between integers included. */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "lighting_fixture.h"
#include "render/zb_raster.h"
#include "render/zb_reference.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

/* Records with any number of lights, in place so that they can change
 * between draws as the axes' records do. */
struct ManyLights {
    // The viewer, the light list and each light record hold addresses of members of this same
    // object, so a ManyLights is built where it is used. A copy of it would still point at the
    // ambient colour, records and colours of the first one.
    WMColor ambient{{0.9, 1, 0.8}};
    std::vector<WMColor> colours;
    std::vector<LightRecord> records;
    LightList list{nullptr, 0};
    LightingMaterial material{kLightingPhong, kBackFaceReverseLit, 0.2, 0.7, 0.6, 0.4, 8};
    LightingViewer viewer{&ambient, {0.1, -0.2, 1}, 0};

    // With localEvery 0 every light is infinite; otherwise lights 0, localEvery, 2 x localEvery
    // and so on are local. Four lights with localEvery 2 make lights 0 and 2 local, and ten with 4
    // make lights 0, 4 and 8 local.
    ManyLights(int count, int localEvery, int perspective, int backFace) {
        // Both vectors get their final size before the loop, since each record stores the address
        // of its colour and a later growth would move the colours away from under it.
        colours.resize(count);
        records.resize(count);
        for (int i = 0; i < count; ++i) {
            // The components follow different rules so that a light taken for another shows in the
            // colour: light 7 gets red 0.2 + 0.1 x 2 = 0.4, green 0.9 - 0.35 = 0.55 and blue 0.5.
            // Green is still 0.45 at the tenth light.
            colours[i] = {{0.2 + 0.1 * (i % 5), 0.9 - 0.05 * i, 0.5}};
            const int style = localEvery > 0 && i % localEvery == 0 ? kLightLocal : kLightInfinite;
            records[i] = {{0.3 * std::cos(i * 1.3), 0.4 * std::sin(i * 0.7), 0.2 + 0.1 * i}, &colours[i], style};
        }
        // The list is set only now that the records have their storage. With no lights data() may
        // be null, which goes with a count of 0.
        list = {records.data(), count};
        viewer.perspective = perspective;
        // In perspective the eye is a point from which directions to the surface are taken, so it
        // moves to z = 3, clear of the random faces, whose lighting z stays within 0 to 0.2.
        if (perspective) viewer.eye[2] = 3;
        material.backFaceMode = backFace;
    }
};

struct LightSet {
    const char *what;
    // The last four fields are the arguments of the ManyLights constructor, in its order.
    int count, localEvery, perspective, backFace;
};
const LightSet kLightSets[] = {
    {"one infinite light", 1, 0, 0, kBackFaceReverseLit},
    {"four mixed lights", 4, 2, 0, kBackFaceLit},
    {"eight lights, perspective", 8, 3, 1, kBackFaceReverseLit},
    {"ten lights, more than the kept terms", 10, 4, 1, kBackFaceReverseLit},
    {"no lights", 0, 0, 0, kBackFaceLit},
    {"unlit back faces", 3, 0, 0, kBackFaceUnlit},
};

// Colour and depth must both agree, since a pixel can have the right colour and still have stored
// a wrong depth. The index left in at counts along rows, so callers on a device 64 wide read the
// column as at % 64 and the row as at / 64.
bool firstMismatch(const Device &a, const Device &b, size_t &at) {
    // The size comes from a alone, so b must have the same width and height.
    const size_t n = size_t(a.rb->width) * a.rb->height;
    for (at = 0; at < n; ++at)
        if (rbPixels32(a.rb)[at] != rbPixels32(b.rb)[at] || a.rb->depthBuffer[at] != b.rb->depthBuffer[at])
            return true;
    // When nothing differs, at has run to n, one past the last pixel, and names no pixel.
    return false;
}

/* A random face inside the device: large, small, within one row or
 * degenerate; normals tilted, some facing away, some unusable. */
void randomFace(std::mt19937 &rng, double p[3][3], LitGeometry &g) {
    // The draws come from the caller's generator, so a test that starts from a fixed seed gets the
    // same run of faces each time.
    auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int kind = static_cast<int>(rng() % 4);
    const double size = kind == 0 ? 60 : kind == 1 ? 6 : kind == 2 ? 0.8 : 0.3;
    const double x = u(0, 63.99), y = u(0, 47.99);
    for (int k = 0; k < 3; ++k) {
        // Clamping keeps each vertex on the 64 x 48 device, and y may reach the bottom edge at 48
        // itself. With size 60 many vertices land on a border: x = 10 with an offset of -40
        // becomes 0, so edges along the border are common.
        p[k][0] = std::min(63.99, std::max(0.0, x + u(-size, size)));
        p[k][1] = std::min(48.0, std::max(0.0, y + u(-size, size)));
        p[k][2] = u(0, 1e6);
        for (int j = 0; j < 3; ++j) {
            // Lighting space is the screen divided by 64, so x lies in 0 to 1 and y in 0 to 0.75,
            // close enough to the lights for a local light's direction to vary over a large face.
            g.positions[k][j] = j < 2 ? p[k][j] / 64.0 : u(0, 0.2);
            // The z component is drawn from -0.5 to 1, so about a third of the normals (0.5 of
            // 1.5) point away from +z and reach the back-face rules.
            g.normals[k][j] = j < 2 ? u(-1, 1) : u(-0.5, 1);
        }
    }
    if (rng() % 16 == 0) g.normals[rng() % 3][0] = std::numeric_limits<double>::quiet_NaN();
    if (rng() % 16 == 0) g.normals[rng() % 3][0] = g.normals[0][1] = g.normals[0][2] = 0;
    // The face normal is copied after the unusable values are put in, so a NaN at vertex 0 reaches
    // the lighting that uses the face normal as well.
    for (int j = 0; j < 3; ++j) g.faceNormal[j] = g.normals[0][j];
}

}  // namespace

TEST(LightingFast, LitTrianglesMatchTheReferenceUnderEveryLightSet) {
    const double rgb[3] = {0.9, 0.5, 0.2};
    for (const LightSet &set : kLightSets) {
        // The records are passed by address to both sides, so a change made to r.material below is
        // seen by the fast slot and the reference alike.
        ManyLights r(set.count, set.localEvery, set.perspective, set.backFace);
        for (int mode : {int(kLightingFlat), int(kLightingGouraud), int(kLightingPhong)}) {
            // Each mode starts on two fresh devices, and the 200 faces then pile up on them. The
            // comparison comes once after the last face, so a reported pixel belongs to the final
            // picture and not to a particular face.
            Device a(kRenderBufferTrueColor, 64, 48), b(kRenderBufferTrueColor, 64, 48);
            // The seed depends on the mode but not on the light set, so a set that fails can be
            // set against one that passes on the very same faces.
            std::mt19937 rng(7001 + mode);
            r.material.lightingMode = mode;
            for (int i = 0; i < 200; ++i) {
                double p[3][3];
                LitGeometry g;
                randomFace(rng, p, g);
                // The first index is negative on every face and the third runs through 0 to 7
                // (face 10 gives 2), so the interpolation is tried with changing slopes and from a
                // value below 0.
                a.rb->LitTriangleIndexInterp(a.rb, p[0], p[1], p[2], -1, 9, i % 8, &g, &r.material, &r.viewer,
                                             &r.list);
                zbRefTriIndexInterpLit(b.rb, p[0], p[1], p[2], -1, 9, i % 8, &g, &r.material, &r.viewer, &r.list);
                if (mode == kLightingPhong) {
                    // The corners are handed over in turned order while g stays as it is, so each
                    // corner meets the normal and position of another one than in the index draw.
                    // Both sides get the same turn, so they must still agree.
                    a.rb->LitTriangle(a.rb, p[2], p[0], p[1], rgb, &g, &r.material, &r.viewer, &r.list);
                    zbRefTriPhong(b.rb, p[2], p[0], p[1], rgb, &g, &r.material, &r.viewer, &r.list);
                }
            }
            // The position is set by firstMismatch while the condition is evaluated, and the
            // message that reads it is built only after that has failed.
            size_t at;
            EXPECT_FALSE(firstMismatch(a, b, at)) << set.what << ", mode " << mode << ": first mismatch at pixel "
                                                  << at % 64 << "," << at / 64;
        }
    }
}

TEST(LightingFast, PerPixelLinesMatchTheReferenceUnderEveryLightSet) {
    const double rgb[3] = {0.8, 0.6, 0.3};
    for (const LightSet &set : kLightSets) {
        // No mode is set in this test: the material keeps the kLightingPhong that ManyLights
        // starts with, which is what the per-pixel line reference is for.
        ManyLights r(set.count, set.localEvery, set.perspective, set.backFace);
        Device a(kRenderBufferTrueColor, 64, 48), b(kRenderBufferTrueColor, 64, 48);
        std::mt19937 rng(7101);
        auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        for (int i = 0; i < 300; ++i) {
            /* Ends inside the shrunk clip rectangle, so nothing is cut. */
            double p[3][3];
            LitGeometry g;
            // The face supplies the depths, normals and lighting positions, and only x and y of
            // the ends are then replaced. The lighting positions therefore no longer match the
            // screen ends, which does not matter while both sides read the same g.
            randomFace(rng, p, g);
            for (auto &v : p) {
                v[0] = u(0.5, 63.5);
                v[1] = u(0.5, 47.5);
            }
            a.rb->LitLine(a.rb, p[0], p[1], rgb, 1, &g, &r.material, &r.viewer, &r.list);
            zbRefLinePhong(b.rb, p[0], p[1], rgb, &g, &r.material, &r.viewer, &r.list);
        }
        size_t at;
        EXPECT_FALSE(firstMismatch(a, b, at)) << set.what << ": first mismatch at pixel " << at % 64 << ","
                                              << at / 64;
    }
}

TEST(LightingShared, PointsOfOneNormalShareOnlyWhereThePositionDoesNotCount) {
    struct Case {
        const char *what;
        int perspective, style;
    };
    const Case cases[] = {{"infinite light, orthographic", 0, kLightInfinite},
                          {"infinite light, perspective", 1, kLightInfinite},
                          {"local light, orthographic", 0, kLightLocal}};
    const double n[3] = {0.2, -0.3, 1}, c[3] = {0.7, 0.4, 0.9};
    // The first point comes back after a different one. In the perspective and the local case the
    // directions depend on the point, so terms remembered from the point before would give other
    // bits here; in the first case all three points have equal terms.
    const double positions[][3] = {{0, 0, 0}, {0.5, -0.25, 0.1}, {0, 0, 0}};
    for (const Case &k : cases) {
        LitScene s;
        // light replaces the scene's default light and addLight appends a second one, which is
        // infinite by default. A local case thus mixes both styles, and one local light must be
        // enough to stop the sharing.
        s.light(0.4, 0.6, 1, k.style).addLight(-0.5, 0.1, 0.8);
        s.viewer.perspective = k.perspective;
        s.viewer.eye[2] = 4;
        for (const double *p : positions) {
            LightingModel lm;
            // The model is prepared anew for each position, from records that do not change within
            // a case, so whatever is remembered has to stay right across preparations too.
            lightModelPrepare(lm, s.m(), s.v(), s.l());
            double dif[3], spe[3], lit[3], sharedDif[3], sharedSpe[3], sharedLit[3];
            lightModelSplit(dif, spe, n, p, lm);
            lightModelColor(lit, c, n, p, lm);
            lightModelSplitShared(sharedDif, sharedSpe, n, p, lm);
            lightModelColorShared(sharedLit, c, n, p, lm);
            // The bytes are compared, not the values, so the shared call has to give the very same
            // doubles down to the sign of a zero.
            EXPECT_EQ(std::memcmp(dif, sharedDif, sizeof dif), 0) << k.what;
            EXPECT_EQ(std::memcmp(spe, sharedSpe, sizeof spe), 0) << k.what;
            EXPECT_EQ(std::memcmp(lit, sharedLit, sizeof lit), 0) << k.what;
        }
    }
}

TEST(LightingArrays, EachPointAsTheOnePointCall) {
    LitScene s;
    s.light(0.4, 0.6, 1).addLight(-0.5, 0.1, 0.8, kLightLocal, 0.9, 0.2, 0.4);
    s.material.backFaceMode = kBackFaceReverseLit;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Six normals: straight on, tilted, facing away, zero, one with a NaN, and one so short that
    // its square (1e-600) underflows to 0.
    const double normals[] = {0, 0, 1, 0.3, -0.2, 0.9, 0, 0, -1, 0, 0, 0, nan, 0, 1, 1e-300, 0, 0};
    const double positions[] = {0, 0, 0, 0.5, 0.5, 0.1, -1, 2, 0.3, 0, 0, 0, 0.1, 0.1, 0.1, 3, -3, 0};
    const double colours[] = {0.8, 0.4, 0.2, 0, 1, 0.5, 1, 1, 1, 0.3, 0.3, 0.3, 0.2, 0.9, 0.1, 0.6, 0.6, 0};
    const int n = 6;
    // Stride 0 gives all points the first colour, as colours + 0 x i stays at 0.8, 0.4, 0.2;
    // stride 3 walks one colour for each point.
    for (int stride : {3, 0}) {
        double out[3 * n];
        lightVertexColors(out, colours, stride, normals, positions, n, s.m(), s.v(), s.l());
        for (int i = 0; i < n; ++i) {
            double one[3];
            lightVertexColor(one, colours + stride * i, normals + 3 * i, positions + 3 * i, s.m(), s.v(), s.l());
            // Comparing bytes also lets equal NaNs pass, which == would refuse, so the unusable
            // normals need no case of their own.
            EXPECT_EQ(std::memcmp(one, out + 3 * i, sizeof one), 0) << "point " << i << ", colour stride " << stride;
        }
    }
    double dif[3 * n], spe[3 * n];
    // The split form takes no surface colours, so there is no stride to vary and one call covers
    // it.
    lightVertexColorsSplit(dif, spe, normals, positions, n, s.m(), s.v(), s.l());
    for (int i = 0; i < n; ++i) {
        double d[3], sp[3];
        lightVertexColorSplit(d, sp, normals + 3 * i, positions + 3 * i, s.m(), s.v(), s.l());
        EXPECT_EQ(std::memcmp(d, dif + 3 * i, sizeof d), 0) << "point " << i;
        EXPECT_EQ(std::memcmp(sp, spe + 3 * i, sizeof sp), 0) << "point " << i;
    }
}

namespace {


}  // namespace

TEST(LightingQuantised, EveryPointAsThePlainModelPacksIt) {
    struct Material {
        const char *what;
        double exponent, reflectance, specular;
    };
    const Material materials[] = {{"exponent 10", 10, 1.0, 0.9},  {"exponent 1, reflectance 0", 1, 0, 0.6},
                                  {"exponent 0", 0, 0.4, 0.7},    {"exponent 37, reflectance 0.4", 37, 0.4, 0.8},
                                  {"fractional exponent", 2.5, 0.4, 0.8}, {"negative specular", 10, 0.4, -0.8},
                                  {"huge exponent", 1e7, 0.4, 0.8}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(4242);
    auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (const LightSet &set : kLightSets) {
        // A set with more lights than kHoisted is left out here; the triangle and line tests draw
        // with it all the same.
        if (set.count > LightingModel::kHoisted) continue;
        ManyLights r(set.count, set.localEvery, set.perspective, set.backFace);
        for (const Material &mat : materials) {
            r.material.specularExponent = mat.exponent;
            r.material.specularColorReflectance = mat.reflectance;
            r.material.specularStrength = mat.specular;
            LightingModel lm;
            // The preparation follows the three changes to the material, so the model is made from
            // the exponent, reflectance and strength of this round.
            lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
            // Thirteen divides by none of the usual batch widths (13 = 3 x 4 + 1 = 8 + 5), so the
            // whole run ends in a part batch.
            constexpr int n = 13;
            // Normals and positions sit in rows of four doubles, hence the stride 4 in the call,
            // while colours are packed by three. The fourth double stays unset, so no result may
            // depend on it.
            double c[n][3], normal[n][4], position[n][4];
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < 3; ++k) {
                    c[j][k] = j == 5 ? u(-2, 3) : u(0, 1);
                    normal[j][k] = u(-1, 1);
                    position[j][k] = u(-1, 1);
                }
            // The odd points sit at 5 and 7 to 9, which only the run of all thirteen reaches; the
            // counts 1 to 5 see ordinary points alone.
            normal[7][1] = nan;
            normal[8][0] = normal[8][1] = normal[8][2] = 0;
            c[9][2] = nan;
            // Each component has a scale of its own, so one used for another shows: a lit value of
            // 0.997 packs to 254, 255 and 31 x 0.997 = 30.9, cut to 30.
            const double scale[3] = {255, 255.999, 31};
            for (int count : {1, 2, 3, 4, 5, n}) {
                int q[n][3];
                lightPointsQuantised(q, c[0], normal[0], position[0], 4, count, lm, scale);
                for (int j = 0; j < count; ++j) {
                    int want[3];
                    plainQuantised(want, c[j], normal[j], position[j], lm, scale);
                    EXPECT_TRUE(want[0] == q[j][0] && want[1] == q[j][1] && want[2] == q[j][2])
                        << set.what << ", " << mat.what << ": point " << j << " of " << count << ": " << want[0] << " " << want[1] << " " << want[2] << " against " << q[j][0] << " " << q[j][1] << " " << q[j][2];
                }
            }
        }
    }
}

/* Points whose colour lies at a boundary of the integers a pixel packs: one
 * double either side of where the plain model's integer steps, reached by
 * the scale, the ambient strength (the clamp at 1) or the specular
 * strength, so the fast powers' bracket straddles it. */
TEST(LightingQuantised, PointsAtAStepAsThePlainModelPacksThem) {
    enum Knob { kScale, kAmbient, kSpecular };
    struct Case {
        const char *what;
        Knob knob;
        double from, to;
    };
    // Each range must take the red integer over a step. At red 0.5 a scale of 200 gives 100, and
    // 101 is reached at 202, well inside 200 to 210.
    const Case cases[] = {{"scale at a step", kScale, 200, 210},
                          {"ambient at the clamp", kAmbient, -30, 30},
                          {"specular at a step", kSpecular, 0, 50}};
    const double c[3] = {0.8, 0.5, 0.3}, n[3] = {0.3, 0.2, 1}, p[3] = {0.1, -0.2, 0.3};
    for (const LightSet &set : kLightSets) {
        // Without lights the specular strength changes nothing, so its case would have no step to
        // find and the assertion below would fail.
        if (set.count == 0 || set.count > LightingModel::kHoisted) continue;
        ManyLights r(set.count, set.localEvery, set.perspective, set.backFace);
        r.material.diffuseStrength = 0.05; /* most colours below the clamp */
        for (const Case &k : cases) {
            // Only scale[0] is turned, so only red is followed, and plain returns q[0] alone.
            double scale[3] = {255, 255, 255};
            auto setKnob = [&](double x) {
                if (k.knob == kScale) scale[0] = x;
                else if (k.knob == kAmbient) r.material.ambientStrength = x;
                else r.material.specularStrength = x;
            };
            auto plain = [&](double x) {
                // plain leaves the knob at the last value it tried, so the loop over lo and hi
                // below has to set it again before it prepares its model.
                setKnob(x);
                LightingModel lm;
                lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
                int q[3];
                plainQuantised(q, c, n, p, lm, scale);
                return q[0];
            };
            /* Bisection to two neighbouring doubles either side of a step
             * (for the ambient knob, the step to the clamped 255). */
            const int target = k.knob == kAmbient ? 255 : plain(k.from) + 1;
            // Throughout the bisection plain(lo) is below target and plain(hi) is at or above it.
            // Each half keeps that true, so the end is a real step between the two.
            double lo = k.from, hi = k.to;
            ASSERT_TRUE(plain(lo) < target && plain(hi) >= target) << set.what << ", " << k.what << ": " << plain(lo) << " " << plain(hi) << " " << target;
            for (;;) {
                const double mid = lo + (hi - lo) / 2;
                // The middle rounds to one of the ends once no double lies between them, so the
                // loop stops with lo and hi as neighbours.
                if (mid == lo || mid == hi) break;
                (plain(mid) < target ? lo : hi) = mid;
            }
            for (double x : {lo, hi}) {
                setKnob(x);
                LightingModel lm;
                lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
                int want[3];
                plainQuantised(want, c, n, p, lm, scale);
                // The same point fills all four places, so whichever place in a batch is computed
                // differently, it stands at the step.
                const double cs[4][3] = {{c[0], c[1], c[2]}, {c[0], c[1], c[2]}, {c[0], c[1], c[2]}, {c[0], c[1], c[2]}};
                const double ns[4][3] = {{n[0], n[1], n[2]}, {n[0], n[1], n[2]}, {n[0], n[1], n[2]}, {n[0], n[1], n[2]}};
                const double ps[4][3] = {{p[0], p[1], p[2]}, {p[0], p[1], p[2]}, {p[0], p[1], p[2]}, {p[0], p[1], p[2]}};
                for (int count : {1, 2, 4}) {
                    int q[4][3];
                    lightPointsQuantised(q, cs[0], ns[0], ps[0], 3, count, lm, scale);
                    for (int j = 0; j < count; ++j)
                        EXPECT_TRUE(q[j][0] == want[0] && q[j][1] == want[1] && q[j][2] == want[2])
                            << set.what << ", " << k.what << ", " << count << " points: " << want[0] << " against "
                            << q[j][0];
                }
            }
            // Back to the values ManyLights starts with. An ambient strength left at the clamp
            // could begin the next case at 255, whose target 256 a clamped colour at scale 255
            // never reaches. The scale is local to each case and needs no reset.
            r.material.ambientStrength = 0.2;
            r.material.specularStrength = 0.6;
        }
    }
}

TEST(LightingFast, FlatLitFacesMatchTheirLitColourDrawnFlat) {
    for (const LightSet &set : kLightSets) {
        ManyLights r(set.count, set.localEvery, set.perspective, set.backFace);
        r.material.lightingMode = kLightingFlat;
        for (double exponent : {8.0, 2.5}) {
            r.material.specularExponent = exponent;
            Device a(kRenderBufferTrueColor, 64, 48), b(kRenderBufferTrueColor, 64, 48);
            std::mt19937 rng(7201);
            LightingModel lm;
            // One model serves all 300 faces, since the records stay as they are once the exponent
            // is set; it has to be prepared after that.
            lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
            for (int i = 0; i < 300; ++i) {
                double p[3][3];
                LitGeometry g;
                randomFace(rng, p, g);
                // The colour moves with each face, from 0.1, 0.6, 0.9 to 0.997, 0.6, 0.302 at the
                // last, so a lit colour kept from the face before would show.
                const double rgb[3] = {0.1 + 0.003 * i, 0.6, 0.9 - 0.002 * i};
                // Odd faces go through the slot, which takes the records, and even ones straight
                // to zbTriFlatLit with the prepared model. Both must equal the colour lit once,
                // from the face normal and the first vertex's position, and filled flat.
                if (i % 2) a.rb->LitTriangle(a.rb, p[0], p[1], p[2], rgb, &g, &r.material, &r.viewer, &r.list);
                else zbTriFlatLit(a.rb, p[0], p[1], p[2], rgb, g.faceNormal, g.positions[0], lm);
                double lit[3];
                lightVertexColor(lit, rgb, g.faceNormal, g.positions[0], &r.material, &r.viewer, &r.list);
                zbRefTriFlat(b.rb, p[0], p[1], p[2], lit);
            }
            size_t at;
            EXPECT_FALSE(firstMismatch(a, b, at)) << set.what << ", exponent " << exponent
                                                  << ": first mismatch at pixel " << at % 64 << "," << at / 64;
        }
    }
}

TEST(LightingFast, PerPixelFacesCutByTheClipAreLitAsTheWholeFace) {
    /* A face's values go to the clipper only when it is cut: the piece
     * inside the clip keeps the whole face's colours but for the rounding
     * of its crossings, whatever the colour comes from (values not carried
     * would show as other colours). */
    const double P0[3] = {1.5, 4.5, 100}, P1[3] = {62.5, 2.5, 300}, P2[3] = {20.5, 46.5, 200};
    const double rgb[3] = {0.9, 0.5, 0.2}, red[3] = {0.9, 0.1, 0.4}, green[3] = {0.2, 0.8, 0.5},
                 blue[3] = {0.1, 0.3, 0.7}, tex[6] = {0, 0, 2.9, 0, 0, 0.9};
    const ColorPlanes planes{red, green, blue, 1, 3};
    /* texels near in colour, so that a texel changing at a crossing moves little */
    const double tr[3] = {0.50, 0.53, 0.56}, tg[3] = {0.40, 0.42, 0.44}, tb[3] = {0.30, 0.33, 0.36};
    const ColorPlanes texels{tr, tg, tb, 1, 3};
    // Lights 0 and 2 are local, so the colour depends on the lighting positions too, and a cut
    // that lost them would show as well as one that lost the normals.
    ManyLights r(4, 2, 0, kBackFaceLit);
    LitGeometry g;
    const double *const P[3] = {P0, P1, P2};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            g.positions[k][j] = j < 2 ? P[k][j] / 64.0 : 0.1;
            // The normals lean by -0.3, 0 and 0.3 at the three vertices, so the lit colour changes
            // across the face and a piece given the wrong corner values differs.
            g.normals[k][j] = j < 2 ? 0.3 * (k - 1) : 1;
        }
    for (int j = 0; j < 3; ++j) g.faceNormal[j] = g.normals[0][j];
    const char *const sources[] = {"index", "face colour", "vertex colours", "texture"};
    for (int source = 0; source < 4; ++source) {
        Device cut(kRenderBufferTrueColor, 64, 48), whole(kRenderBufferTrueColor, 64, 48);
        // The order is first row, first column, end row, end column, with the ends left out: the
        // test below takes x from 8 to 49 and y from 6 to 39.
        const int clip[4] = {6, 8, 40, 50};
        RenderBufferSetClip(cut.rb, clip);
        for (Device *d : {&cut, &whole}) {
            RB rb = d->rb;
            switch (source) {
            case 0: rb->LitTriangleIndexInterp(rb, P0, P1, P2, 0, 30, 63, &g, &r.material, &r.viewer, &r.list); break;
            case 1: rb->LitTriangle(rb, P0, P1, P2, rgb, &g, &r.material, &r.viewer, &r.list); break;
            case 2: rb->LitTriangleVertexColor(rb, P0, P1, P2, &planes, &g, &r.material, &r.viewer, &r.list); break;
            default: rb->LitTriangleTexture(rb, P0, P1, P2, tex, &texels, &g, &r.material, &r.viewer, &r.list);
            }
        }
        int inside = 0;
        long difference = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool in = x >= 8 && x < 50 && y >= 6 && y < 40;
                if (!in) {
                    EXPECT_FALSE(cut.drawn(x, y)) << sources[source] << " at " << x << "," << y;
                    continue;
                }
                // The crossings are rounded, so a pixel on the face's edge may be drawn on one
                // device only. Such pixels are passed over and do not count as inside.
                if (!cut.drawn(x, y) || !whole.drawn(x, y)) continue;
                ++inside;
                // The three 8-bit channels are compared one at a time. Over 700 pixels their
                // differences may add up to less than 3 x 700 x 1.5 = 3150.
                for (int shift : {0, 8, 16})
                    difference += std::abs(int(cut.px(x, y) >> shift & 0xFF) - int(whole.px(x, y) >> shift & 0xFF));
            }
        // The clip window holds 42 x 34 = 1428 pixels, and the face must fill a good part of it,
        // so that the average below rests on enough pixels. With none inside, the average is 0 /
        // 0, a NaN, and that check fails too.
        EXPECT_GT(inside, 600) << sources[source];
        /* a colormap row or a texel may change at a crossing: on average the same */
        EXPECT_LT(double(difference) / (3 * inside), 1.5) << sources[source];
    }
}
