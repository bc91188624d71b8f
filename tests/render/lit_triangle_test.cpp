/* lit_triangle_test.cpp — the lit triangle slots: unlit modes draw what the
 * unlit slots draw, flat and per-vertex lighting by hand, the specular
 * colour of split terms, cut faces, clamping, the index texture, the
 * colour-index device, and per-pixel lighting against the reference. */
#include <cstring>
#include <random>

#include "lighting_fixture.h"
#include "render/zb_reference.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

const double A[3] = {4.5, 3.5, 1000}, B[3] = {40.5, 8.5, 5000}, C[3] = {12.5, 30.5, 90000};
const double *const kTri[3] = {A, B, C};
const double kUp[3] = {0, 0, 1};

bool sameFrame(const Device &a, const Device &b) {
    const size_t n = size_t(a.rb->width) * a.rb->height;
    return std::memcmp(a.rb->colourBuffer, b.rb->colourBuffer, n * 4) == 0 &&
           std::memcmp(a.rb->depthBuffer, b.rb->depthBuffer, n * 4) == 0;
}

/* Every drawn pixel of the device, as one value, or ~0 when they differ. */
uint32_t uniformColour(const Device &d) {
    uint32_t seen = 0;
    bool any = false;
    for (int y = 0; y < d.rb->height; ++y)
        for (int x = 0; x < d.rb->width; ++x) {
            if (d.depth(x, y) == kZFar) continue;
            if (any && d.px(x, y) != seen) return ~0u;
            seen = d.px(x, y);
            any = true;
        }
    return any ? seen : ~0u;
}

}  // namespace

TEST(LitTriangle, ModesOutsideOneToThreeDrawTheUnlitSlot) {
    const double rgb[3] = {0.3, 0.6, 0.9}, tex[6] = {0, 0, 3, 0, 0, 3};
    const double r[3] = {1, 0, 0.5}, g[3] = {0, 1, 0.5}, b[3] = {0.2, 0.2, 0.2};
    const ColorPlanes planes{r, g, b, 1, 3};
    const double tr[16] = {0.1, 0.9, 0.3, 0.7, 0.5, 0.5, 0.2, 0.8, 1, 0, 0, 1, 0.4, 0.6, 0.3, 0.3};
    const ColorPlanes texture{tr, tr + 4, tr + 8, 2, 2};
    for (int mode : {int(kLightingNone), 7, -1}) {
        LitScene s;
        s.facing(kTri, 3, kUp);
        s.material.lightingMode = mode;
        Device lit(kRenderBufferTrueColor, 48, 36), plain(kRenderBufferTrueColor, 48, 36);
        lit.rb->LitTriangle(lit.rb, A, B, C, rgb, s.g(), s.m(), s.v(), s.l());
        plain.rb->Triangle(plain.rb, A, B, C, rgb);
        EXPECT_TRUE(sameFrame(lit, plain)) << "LitTriangle, mode " << mode;
        lit.rb->LitTriangleIndex(lit.rb, A, C, B, 5, s.g(), s.m(), s.v(), s.l());
        plain.rb->TriangleIndex(plain.rb, A, C, B, 5);
        EXPECT_TRUE(sameFrame(lit, plain)) << "LitTriangleIndex, mode " << mode;
        lit.rb->LitTriangleVertexColor(lit.rb, B, A, C, &planes, s.g(), s.m(), s.v(), s.l());
        plain.rb->TriangleVertexColor(plain.rb, B, A, C, &planes);
        EXPECT_TRUE(sameFrame(lit, plain)) << "LitTriangleVertexColor, mode " << mode;
        lit.rb->LitTriangleIndexInterp(lit.rb, C, A, B, 0, 3.5, 7, s.g(), s.m(), s.v(), s.l());
        plain.rb->TriangleIndexInterp(plain.rb, C, A, B, 0, 3.5, 7);
        EXPECT_TRUE(sameFrame(lit, plain)) << "LitTriangleIndexInterp, mode " << mode;
        lit.rb->LitTriangleTexture(lit.rb, A, B, C, tex, &texture, s.g(), s.m(), s.v(), s.l());
        plain.rb->TriangleTexture(plain.rb, A, B, C, tex, &texture);
        EXPECT_TRUE(sameFrame(lit, plain)) << "LitTriangleTexture, mode " << mode;
    }
}

TEST(LitTriangle, FlatLightingByHand) {
    /* Head-on white light, no ambient, no specular: lit = rgb x Kd. */
    LitScene s;
    s.facing(kTri, 3, kUp);
    s.material = {kLightingFlat, kBackFaceLit, 0.0, 0.8, 0.0, 1.0, 1};
    const double rgb[3] = {0.5, 0.25, 1};
    Device d(kRenderBufferTrueColor, 48, 36);
    d.rb->LitTriangle(d.rb, A, B, C, rgb, s.g(), s.m(), s.v(), s.l());
    EXPECT_EQ(uniformColour(d), rgbPixel(0.4, 0.2, 0.8));
    /* Flat vertex colours take the face normal and the first vertex for
     * every vertex: a face normal turned to 60 degrees halves them. */
    const double r[3] = {1, 0, 0}, g[3] = {0, 1, 0}, b[3] = {0, 0, 1};
    const ColorPlanes planes{r, g, b, 1, 3};
    s.geometry.faceNormal[0] = std::sqrt(3.0);
    s.geometry.normals[1][2] = -1; /* ignored by the flat mode */
    Device vc(kRenderBufferTrueColor, 48, 36), want(kRenderBufferTrueColor, 48, 36);
    vc.rb->LitTriangleVertexColor(vc.rb, A, B, C, &planes, s.g(), s.m(), s.v(), s.l());
    const double hr[3] = {0.4, 0, 0}, hg[3] = {0, 0.4, 0}, hb[3] = {0, 0, 0.4};
    const ColorPlanes halved{hr, hg, hb, 1, 3};
    want.rb->TriangleVertexColor(want.rb, A, B, C, &halved);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x) {
            /* 0.8 x 0.5 is 0.4 to within rounding of the angle. */
            const uint32_t p = vc.px(x, y), q = want.px(x, y);
            for (int sh : {0, 8, 16}) EXPECT_LE(std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)), 1);
        }
}

TEST(LitTriangle, PerVertexLightingFeedsTheVertexColourTriangle) {
    /* Vertex 0 faces the light, vertices 1 and 2 face away: 0 gets the
     * diffuse term, the others only ambient. */
    LitScene s;
    s.facing(kTri, 3, kUp);
    s.material = {kLightingGouraud, kBackFaceLit, 0.25, 0.5, 0.0, 1.0, 1};
    s.geometry.normals[1][2] = s.geometry.normals[2][2] = -1;
    const double rgb[3] = {1, 0.5, 0};
    Device d(kRenderBufferTrueColor, 48, 36), want(kRenderBufferTrueColor, 48, 36);
    d.rb->LitTriangle(d.rb, A, B, C, rgb, s.g(), s.m(), s.v(), s.l());
    const double r[3] = {0.75, 0.25, 0.25}, g[3] = {0.375, 0.125, 0.125}, b[3] = {0, 0, 0};
    const ColorPlanes planes{r, g, b, 1, 3};
    want.rb->TriangleVertexColor(want.rb, A, B, C, &planes);
    EXPECT_TRUE(sameFrame(d, want));
    /* LitTriangleIndex looks the row up and goes through LitTriangle. */
    Device idx(kRenderBufferTrueColor, 48, 36), viaRgb(kRenderBufferTrueColor, 48, 36);
    idx.rb->LitTriangleIndex(idx.rb, A, B, C, 99, s.g(), s.m(), s.v(), s.l()); /* held to row 7 */
    const double row7[3] = {1, 0.5, 0};
    viaRgb.rb->LitTriangle(viaRgb.rb, A, B, C, row7, s.g(), s.m(), s.v(), s.l());
    EXPECT_TRUE(sameFrame(idx, viaRgb));
}

TEST(LitTriangle, SpecularColourOfSplitTerms) {
    /* Only a head-on highlight (Ka = Kd = 0, Ks = 1, spec = 1): the pixel
     * is the specular colour S of the colormap row. */
    struct Case {
        double reflectance;
        uint32_t want;
    } cases[] = {{1.0, rgbPixel(1, 1, 1)}, {0.0, rgbPixel(2 / 7.0, 0.5, 5 / 7.0)},
                 {0.5, rgbPixel(1 / 7.0 + 0.5, 0.75, 5 / 14.0 + 0.5)}};
    for (const Case &c : cases)
        for (int mode : {int(kLightingFlat), int(kLightingGouraud), int(kLightingPhong)}) {
            LitScene s;
            s.facing(kTri, 3, kUp);
            s.material = {mode, kBackFaceLit, 0.0, 0.0, 1.0, c.reflectance, 5};
            Device d(kRenderBufferTrueColor, 48, 36);
            d.rb->LitTriangleIndexInterp(d.rb, A, B, C, 2, 2, 2, s.g(), s.m(), s.v(), s.l());
            EXPECT_EQ(uniformColour(d), c.want) << "reflectance " << c.reflectance << ", mode " << mode;
            const double tr[1] = {2 / 7.0}, tg[1] = {0.5}, tb[1] = {5 / 7.0}, tex[6] = {0, 0, 0, 0, 0, 0};
            const ColorPlanes texel{tr, tg, tb, 1, 1};
            Device t(kRenderBufferTrueColor, 48, 36);
            t.rb->LitTriangleTexture(t.rb, A, B, C, tex, &texel, s.g(), s.m(), s.v(), s.l());
            EXPECT_EQ(uniformColour(t), c.want) << "texture, reflectance " << c.reflectance << ", mode " << mode;
        }
}

TEST(LitTriangle, AFlatLitFaceCutByTheClipShowsNoSeam) {
    /* A local light close to the face makes every position light
     * differently; the flat terms come from the uncut first vertex, so all
     * pieces share one colour (one colormap row everywhere). */
    LitScene s;
    s.facing(kTri, 3, kUp);
    s.light(0.2, 0.1, 0.3, kLightLocal);
    s.material.lightingMode = kLightingFlat;
    Device d(kRenderBufferTrueColor, 48, 36, 1);
    const int clip[4] = {0, 10, 36, 30};
    RenderBufferSetClip(d.rb, clip);
    d.rb->LitTriangleIndexInterp(d.rb, A, B, C, 0, 0, 0, s.g(), s.m(), s.v(), s.l());
    EXPECT_GT(d.countDrawn(), 100);
    EXPECT_NE(uniformColour(d), ~0u);
    /* Per vertex, the same cut face does vary. */
    s.material.lightingMode = kLightingGouraud;
    Device g(kRenderBufferTrueColor, 48, 36, 1);
    RenderBufferSetClip(g.rb, clip);
    g.rb->LitTriangleIndexInterp(g.rb, A, B, C, 0, 0, 0, s.g(), s.m(), s.v(), s.l());
    EXPECT_EQ(uniformColour(g), ~0u);
}

TEST(LitTriangle, CutGouraudFaceIsLitAtItsCrossings) {
    /* Vertex 1 faces away (ambient only), vertices 0 and 2 face the light.
     * Cut at the right clip, the crossings on the edges from vertex 1 get
     * interpolated normals that still point up a little, which the model
     * normalises: the piece is lit fully everywhere.  Interpolating the
     * uncut vertices' terms instead would fade towards the cut. */
    const double P0[3] = {2.5, 2.5, 100}, P1[3] = {40.5, 2.5, 100}, P2[3] = {2.5, 30.5, 100};
    const double *const tri[3] = {P0, P1, P2};
    for (bool texture : {false, true}) {
        LitScene s;
        s.facing(tri, 3, kUp);
        s.material = {kLightingGouraud, kBackFaceLit, 0.1, 0.9, 0.0, 1.0, 1};
        s.geometry.normals[1][2] = -1;
        Device cut(kRenderBufferTrueColor, 48, 36, 1), whole(kRenderBufferTrueColor, 48, 36, 1);
        const int clip[4] = {0, 0, 36, 21};
        RenderBufferSetClip(cut.rb, clip);
        const double blue[1] = {1}, none[1] = {0}, tex[6] = {0, 0, 0, 0, 0, 0};
        const ColorPlanes texel{none, none, blue, 1, 1};
        for (Device *d : {&cut, &whole}) {
            if (texture)
                d->rb->LitTriangleTexture(d->rb, P0, P1, P2, tex, &texel, s.g(), s.m(), s.v(), s.l());
            else
                d->rb->LitTriangleIndexInterp(d->rb, P0, P1, P2, 0, 0, 0, s.g(), s.m(), s.v(), s.l());
        }
        EXPECT_GT(cut.countDrawn(), 200);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) {
                if (x >= 21) {
                    EXPECT_FALSE(cut.drawn(x, y));
                } else if (cut.drawn(x, y)) {
                    ASSERT_EQ(cut.px(x, y) & 0xFF, 255u) << x << "," << y << " texture " << texture;
                }
            }
        EXPECT_LT(whole.px(19, 3) & 0xFF, 200u);
    }
}

TEST(LitTriangle, PerPixelVertexColourAboveOneStillLitToAtMostOne) {
    LitScene s;
    s.facing(kTri, 3, kUp);
    s.material = {kLightingPhong, kBackFaceLit, 1.0, 0.0, 0.0, 1.0, 1};
    const double r[3] = {3, 0, 0}, g[3] = {3, 0, 0}, b[3] = {3, 0, 0};
    const ColorPlanes planes{r, g, b, 1, 3};
    Device d(kRenderBufferTrueColor, 48, 36);
    d.rb->LitTriangleVertexColor(d.rb, A, B, C, &planes, s.g(), s.m(), s.v(), s.l());
    /* Near vertex 0 the colour is about 3: lit to exactly white, not
     * wrapped by the packing. */
    EXPECT_EQ(d.px(5, 4), 0xFFFFFFu);
}

TEST(LitTriangle, IndexTextureIsLitAsItsColourTexture) {
    const uint8_t idx[4] = {0, 7, 3, 5};
    const IndexTexture itex{idx, 2, 2};
    const double tex[6] = {0, 0, 1.9, 0, 0, 1.9};
    for (int mode : {int(kLightingNone), int(kLightingFlat), int(kLightingGouraud), int(kLightingPhong)}) {
        LitScene s;
        s.facing(kTri, 3, kUp);
        s.material.lightingMode = mode;
        Device d(kRenderBufferTrueColor, 48, 36), want(kRenderBufferTrueColor, 48, 36);
        d.rb->LitTriangleTextureIndex(d.rb, A, B, C, tex, &itex, s.g(), s.m(), s.v(), s.l());
        std::vector<double> map = testColormap();
        double r[4], g[4], b[4];
        for (int k = 0; k < 4; ++k) {
            r[k] = map[idx[k]];
            g[k] = map[idx[k] + 8];
            b[k] = map[idx[k] + 16];
        }
        const ColorPlanes planes{r, g, b, 2, 2};
        want.rb->LitTriangleTexture(want.rb, A, B, C, tex, &planes, s.g(), s.m(), s.v(), s.l());
        EXPECT_GT(d.countDrawn(), 300) << mode;
        EXPECT_TRUE(sameFrame(d, want)) << mode;
    }
}

TEST(LitTriangle, ColourIndexDeviceLeavesTheLitSlotsEmpty) {
    LitScene s;
    s.facing(kTri, 3, kUp);
    Device d(kRenderBufferIndexed, 48, 36);
    const double rgb[3] = {1, 1, 1};
    d.rb->LitTriangle(d.rb, A, B, C, rgb, s.g(), s.m(), s.v(), s.l());
    d.rb->LitTriangleIndexInterp(d.rb, A, B, C, 1, 2, 3, s.g(), s.m(), s.v(), s.l());
    EXPECT_EQ(d.countDrawn(), 0);
}

/* ---------------------------------------------- fast paths and reference */

namespace {

/* Seeded random triangles inside the device with geometry of their own:
 * positions from the screen, normals tilted per triangle, two lights (one
 * local), so every pixel lights differently. */
template <typename Fast, typename Ref>
void compareRandomLit(int mode, Fast fast, Ref ref) {
    Device a(kRenderBufferTrueColor, 64, 48), b(kRenderBufferTrueColor, 64, 48);
    std::mt19937 rng(20240707 + mode);
    auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        double p[3][3];
        for (auto &v : p) {
            v[0] = u(0, 63.99);
            v[1] = u(0, 48);
            v[2] = u(0, 1e6);
        }
        LitScene s;
        const double *const tri[3] = {p[0], p[1], p[2]};
        s.facing(tri, 3, kUp);
        for (int k = 0; k < 3; ++k) {
            s.geometry.normals[k][0] = u(-1, 1);
            s.geometry.normals[k][1] = u(-1, 1);
            s.geometry.positions[k][2] = u(0, 0.2);
        }
        s.light(0.5, 0.2, 0.4, kLightLocal, 1, 0.8, 0.6).addLight(-0.3, 0.5, 1, kLightInfinite, 0.3, 0.3, 0.9);
        s.material = {mode, kBackFaceReverseLit, 0.2, 0.7, 0.6, 0.4, 8};
        fast(a.rb, p, i, s);
        ref(b.rb, p, i, s);
        const size_t n = 64 * 48;
        for (size_t e = 0; e < n; ++e)
            if (rbPixels32(a.rb)[e] != rbPixels32(b.rb)[e] || a.rb->depthBuffer[e] != b.rb->depthBuffer[e]) {
                ADD_FAILURE() << "mode " << mode << ", triangle " << i << ": first mismatch at pixel " << e % 64
                              << "," << e / 64 << " (" << std::hex << rbPixels32(a.rb)[e] << " against "
                              << rbPixels32(b.rb)[e] << ")";
                return;
            }
    }
}

}  // namespace

TEST(LitTriangleReference, PerPixelFaceColourMatches) {
    const double rgb[3] = {0.9, 0.5, 0.2};
    compareRandomLit(
        kLightingPhong,
        [&](RB rb, double p[3][3], int, LitScene &s) { rb->LitTriangle(rb, p[0], p[1], p[2], rgb, s.g(), s.m(), s.v(), s.l()); },
        [&](RB rb, double p[3][3], int, LitScene &s) { zbRefTriPhong(rb, p[0], p[1], p[2], rgb, s.g(), s.m(), s.v(), s.l()); });
}

TEST(LitTriangleReference, PerPixelVertexColourMatches) {
    const double r[3] = {0, 1, 0.3}, g[3] = {1, 0.2, 0.6}, b[3] = {-0.2, 0.5, 1.3};
    const ColorPlanes planes{r, g, b, 1, 3};
    compareRandomLit(
        kLightingPhong,
        [&](RB rb, double p[3][3], int, LitScene &s) {
            rb->LitTriangleVertexColor(rb, p[0], p[1], p[2], &planes, s.g(), s.m(), s.v(), s.l());
        },
        [&](RB rb, double p[3][3], int, LitScene &s) {
            zbRefTriVertexColorPhong(rb, p[0], p[1], p[2], &planes, s.g(), s.m(), s.v(), s.l());
        });
}

TEST(LitTriangleReference, InterpolatedIndexMatchesInEveryMode) {
    for (int mode : {int(kLightingFlat), int(kLightingGouraud), int(kLightingPhong)}) {
        compareRandomLit(
            mode,
            [](RB rb, double p[3][3], int i, LitScene &s) {
                rb->LitTriangleIndexInterp(rb, p[0], p[1], p[2], -1, 9, i % 8, s.g(), s.m(), s.v(), s.l());
            },
            [](RB rb, double p[3][3], int i, LitScene &s) {
                zbRefTriIndexInterpLit(rb, p[0], p[1], p[2], -1, 9, i % 8, s.g(), s.m(), s.v(), s.l());
            });
    }
}
