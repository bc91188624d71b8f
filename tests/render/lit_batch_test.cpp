/* lit_batch_test.cpp — per-pixel lit faces drawn with a batch open on the
 * device against the same draws without one: every lit slot, meshes of
 * small and large faces, overlapping and cut by the clip, every kind of
 * viewer and light; faces of the other modes and of many lights between
 * them; the records changed in place while pixels wait; and the device
 * destroyed or resized under an open batch, nested batches and the devices
 * a batch leaves alone.  Colours and depths must match to the bit. */
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/zb_lit_batch.h"
#include "render_fixture.h"
#include "ut.h"

using namespace rtest;

namespace {

constexpr int kW = 96, kH = 72;
constexpr int kMaxLights = 10;

/* The records the faces light with, in place so that steps can change
 * them between faces as the axes' records change. */
struct World {
    WMColor ambient{{0.9, 0.95, 0.8}}, otherAmbient{{0.4, 0.5, 0.6}}, otherColour{{0.2, 1, 0.6}};
    WMColor colours[kMaxLights];
    LightRecord records[kMaxLights], otherRecords[kMaxLights];
    LightList lights{records, 2};
    LightingMaterial material{kLightingPhong, kBackFaceReverseLit, 0.3, 0.6, 0.9, 0.4, 8};
    LightingViewer viewer{&ambient, {0.3, -0.4, 1}, 0};
    LitGeometry geometry{};
    World() {
        for (int i = 0; i < kMaxLights; ++i) {
            colours[i] = {{0.3 + 0.07 * i, 1 - 0.06 * i, 0.5 + 0.05 * (i % 3)}};
            const int style = i % 3 == 1 ? kLightLocal : kLightInfinite;
            records[i] = {{0.7 * std::cos(i * 1.1) + (style ? 0.7 : 0), 0.6 * std::sin(i * 0.9) + (style ? 0.5 : 0),
                           0.4 + 0.15 * i},
                          &colours[i], style};
        }
    }
};

/* A true-colour texture and a colormap-row texture the faces share. */
const double kTexR[20] = {0.1, 0.9, 0.3, 0.7, 0.5, 0.5, 0.2, 0.8, 1, 0, 0, 1, 0.4, 0.6, 0.3, 0.3, 0.8, 0.1, 0.6, 0.9};
const double kTexG[20] = {0.5, 0.2, 0.9, 0.1, 0.4, 0.8, 0.6, 0.3, 0.7, 0.2, 1, 0, 0.5, 0.5, 0.9, 0.4, 0.1, 0.7, 0.3, 0.6};
const double kTexB[20] = {0.9, 0.4, 0.1, 0.6, 0.3, 0.2, 0.7, 0.5, 0, 1, 0.3, 0.8, 0.6, 0.2, 0.4, 0.9, 0.5, 0.3, 0.8, 0.1};
const ColorPlanes kTexture{kTexR, kTexG, kTexB, 4, 5};
const uint8_t kRows[12] = {0, 7, 3, 5, 1, 6, 2, 4, 7, 0, 5, 3};
const IndexTexture kIndexTexture{kRows, 3, 4};

/* The lit slots a face can go through. */
enum class Slot { Rgb, Index, VertexColour, IndexInterp, Texture, IndexTexture, Mixed };
const char *slotName(Slot s) {
    static const char *names[] = {"rgb", "index", "vertex colours", "interpolated index",
                                  "texture", "index texture", "mixed"};
    return names[static_cast<int>(s)];
}

/* One face: screen vertices, lighting geometry and the values each slot
 * takes. */
struct Face {
    double p[3][3];
    LitGeometry geometry;
    Slot slot;
    double colour[3][3]; /* the face's colour (row 0) or the vertices' */
    double index[3];     /* the face's row (entry 0) or the vertices' */
    double tex[6];
};

/* Draws f through its slot with w's records (or the ones given). */
void drawFace(RB rb, World &w, const Face &f, LightingMaterial *mat, LitGeometry *g) {
    if (g) *g = f.geometry;
    LightingViewer *v = &w.viewer;
    LightList *l = &w.lights;
    switch (f.slot) {
    case Slot::Rgb: rb->LitTriangle(rb, f.p[0], f.p[1], f.p[2], f.colour[0], g, mat, v, l); break;
    case Slot::Index: rb->LitTriangleIndex(rb, f.p[0], f.p[1], f.p[2], f.index[0], g, mat, v, l); break;
    case Slot::VertexColour: {
        const double r[3] = {f.colour[0][0], f.colour[1][0], f.colour[2][0]};
        const double gr[3] = {f.colour[0][1], f.colour[1][1], f.colour[2][1]};
        const double b[3] = {f.colour[0][2], f.colour[1][2], f.colour[2][2]};
        const ColorPlanes planes{r, gr, b, 1, 3};
        rb->LitTriangleVertexColor(rb, f.p[0], f.p[1], f.p[2], &planes, g, mat, v, l);
        break;
    }
    case Slot::IndexInterp:
        rb->LitTriangleIndexInterp(rb, f.p[0], f.p[1], f.p[2], f.index[0], f.index[1], f.index[2], g, mat, v, l);
        break;
    case Slot::Texture: rb->LitTriangleTexture(rb, f.p[0], f.p[1], f.p[2], f.tex, &kTexture, g, mat, v, l); break;
    case Slot::IndexTexture:
        rb->LitTriangleTextureIndex(rb, f.p[0], f.p[1], f.p[2], f.tex, &kIndexTexture, g, mat, v, l);
        break;
    case Slot::Mixed: break;
    }
}
void drawFace(RB rb, World &w, const Face &f) { drawFace(rb, w, f, &w.material, &w.geometry); }

/* Faces made from a seed: screen positions over (and a little past) the
 * device, depths that cross, normals that turn some faces away (a few
 * zero, NaN or huge), colours a little outside 0 .. 1 (a few far outside),
 * rows outside the colormap, texture coordinates past the image. */
class Maker {
public:
    explicit Maker(unsigned seed) : rng_(seed) {}
    double u(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    /* A face of the slot (Mixed: any) with its vertices at the points. */
    Face face(Slot slot, const double pts[3][3], const double normals[3][3]) {
        Face f{};
        f.slot = slot == Slot::Mixed ? static_cast<Slot>(pick(6)) : slot;
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 3; ++j) {
                f.p[k][j] = pts[k][j];
                f.geometry.normals[k][j] = normals[k][j];
                f.colour[k][j] = u(-0.1, 1.15);
            }
            f.geometry.positions[k][0] = pts[k][0] / 64;
            f.geometry.positions[k][1] = pts[k][1] / 64;
            f.geometry.positions[k][2] = pts[k][2] * 1e-10;
            f.index[k] = u(-1.5, 9.5);
        }
        for (int j = 0; j < 3; ++j) f.geometry.faceNormal[j] = normals[0][j] + normals[1][j] + normals[2][j];
        for (int k = 0; k < 6; ++k) f.tex[k] = u(-0.2, k % 2 ? 3.3 : 4.4);
        /* Now and then values the lighting takes the long way for, their
         * pixels in the lanes beside other faces' */
        switch (pick(24)) {
        case 0: f.geometry.normals[0][0] = f.geometry.normals[0][1] = f.geometry.normals[0][2] = 0; break;
        case 1: f.geometry.normals[1][1] = std::nan(""); break;
        case 2:
            for (auto &n : f.geometry.normals) n[2] *= 1e200;
            break;
        case 3: f.colour[0][1] = f.colour[2][0] = 3e9; break;
        default: break;
        }
        return f;
    }
    /* n faces of size lo .. hi pixels around centres in the box; some cut
     * by the near side of the depth range. */
    std::vector<Face> scattered(Slot slot, int n, double lo, double hi, double x0 = -8, double y0 = -8,
                                double x1 = kW + 8, double y1 = kH + 8) {
        std::vector<Face> faces;
        for (int i = 0; i < n; ++i) {
            const double cx = u(x0, x1), cy = u(y0, y1), size = u(lo, hi);
            const double z = pick(8) == 0 ? u(-1e6, 1e6) : u(1e4, 1e9);
            double pts[3][3], normals[3][3];
            for (int k = 0; k < 3; ++k) {
                pts[k][0] = cx + size * u(-1, 1);
                pts[k][1] = cy + size * u(-1, 1);
                pts[k][2] = z + u(-2e6, 2e6);
                normals[k][0] = u(-1, 1);
                normals[k][1] = u(-1, 1);
                normals[k][2] = u(-0.4, 1);
            }
            faces.push_back(face(slot, pts, normals));
        }
        return faces;
    }
    /* A surface-like grid of nx x ny cells of the given size from (x0, y0),
     * two faces a cell sharing their vertices' normals; depths from z0. */
    std::vector<Face> grid(Slot slot, double x0, double y0, double cell, int nx, int ny, double z0) {
        auto vertex = [&](int i, int j, double p[3], double n[3]) {
            const double a = 0.37 * i, b = 0.29 * j;
            p[0] = x0 + cell * i;
            p[1] = y0 + cell * j;
            p[2] = z0 + 4e7 * std::sin(a) * std::cos(b);
            n[0] = -std::cos(a) * std::cos(b);
            n[1] = std::sin(a) * std::sin(b);
            n[2] = 0.8;
        };
        std::vector<Face> faces;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                double P[4][3], N[4][3];
                vertex(i, j, P[0], N[0]);
                vertex(i + 1, j, P[1], N[1]);
                vertex(i + 1, j + 1, P[2], N[2]);
                vertex(i, j + 1, P[3], N[3]);
                const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const auto &t : tri) {
                    const double pts[3][3] = {{P[t[0]][0], P[t[0]][1], P[t[0]][2]},
                                              {P[t[1]][0], P[t[1]][1], P[t[1]][2]},
                                              {P[t[2]][0], P[t[2]][1], P[t[2]][2]}};
                    const double ns[3][3] = {{N[t[0]][0], N[t[0]][1], N[t[0]][2]},
                                             {N[t[1]][0], N[t[1]][1], N[t[1]][2]},
                                             {N[t[2]][0], N[t[2]][1], N[t[2]][2]}};
                    faces.push_back(face(slot, pts, ns));
                }
            }
        return faces;
    }

private:
    std::mt19937 rng_;
};

/* ---------------------------------------------------------------- runs */

struct Frame {
    std::vector<uint32_t> colour, depth;
};
Frame frameOf(RB rb) {
    const size_t n = size_t(rb->width) * rb->height;
    Frame f;
    f.colour.assign(rbPixels32(rb), rbPixels32(rb) + n);
    f.depth.assign(rb->depthBuffer, rb->depthBuffer + n);
    return f;
}
/* Where two frames first differ, or "" where they are the same. */
std::string difference(const Frame &a, const Frame &b, int width = kW) {
    if (a.colour.size() != b.colour.size()) return "frames of different sizes";
    for (size_t e = 0; e < a.colour.size(); ++e) {
        if (a.colour[e] == b.colour[e] && a.depth[e] == b.depth[e]) continue;
        std::ostringstream s;
        s << "first difference at " << e % width << "," << e / width << ": colour " << std::hex << a.colour[e]
          << " against " << b.colour[e] << ", depth " << a.depth[e] << " against " << b.depth[e];
        return s.str();
    }
    return "";
}
int depthsWritten(const Frame &f) {
    int n = 0;
    for (uint32_t z : f.depth) n += z != kZFar;
    return n;
}
int changedPixels(const Frame &a, const Frame &b) {
    int n = 0;
    for (size_t e = 0; e < a.colour.size(); ++e) n += a.colour[e] != b.colour[e];
    return n;
}

/* What a step does to the device or the records. */
using Step = std::function<void(RB, World &)>;
Step draw(const Face &f) {
    return [f](RB rb, World &w) { drawFace(rb, w, f); };
}
void drawAll(std::vector<Step> &steps, const std::vector<Face> &faces) {
    for (const Face &f : faces) steps.push_back(draw(f));
}

/* A face of some twenty pixels in front of the others: drawn just after
 * the batch is flushed, its pixels are all waiting. */
Step inFront() {
    Maker m(3);
    const double pts[3][3] = {{44.5, 30.5, 1000}, {52.5, 31.5, 1000}, {46.5, 37.5, 1000}};
    const double normals[3][3] = {{0.1, 0.2, 1}, {0.3, -0.1, 1}, {-0.2, 0.1, 1}};
    return draw(m.face(Slot::Rgb, pts, normals));
}

const double kBackground[3] = {0.1, 0.2, 0.3};
const int kClip[4] = {7, 11, 60, 83};

struct Played {
    Frame final;
    Frame beforeClose; /* with a batch: the frame while it is still open */
};
/* The steps on a fresh device with fresh records, set up first. */
Played play(const std::function<void(World &)> &setup, const std::vector<Step> &steps, bool batched,
         const int *clip = nullptr) {
    Device d(kRenderBufferTrueColor, kW, kH);
    d.rb->ClearColor(d.rb, kBackground);
    RenderBufferSetClip(d.rb, clip);
    World w;
    setup(w);
    Played run;
    if (batched) {
        ZBLitBatch batch(d.rb);
        EXPECT_EQ(d.rb->litBatch, &batch);
        for (const Step &s : steps) s(d.rb, w);
        run.beforeClose = frameOf(d.rb);
    } else {
        for (const Step &s : steps) s(d.rb, w);
    }
    EXPECT_EQ(d.rb->litBatch, nullptr);
    run.final = frameOf(d.rb);
    return run;
}

/* Viewers and lights. */
struct Lighting {
    const char *name;
    std::function<void(World &)> apply;
    bool waits; /* per-pixel faces leave pixels to the batch */
};
const Lighting kLightings[] = {
    {"orthographic, one infinite light", [](World &w) { w.lights.count = 1; }, true},
    {"perspective, a local and an infinite light",
     [](World &w) {
         w.viewer.perspective = 1;
         w.viewer.eye[0] = 0.8, w.viewer.eye[1] = 0.6, w.viewer.eye[2] = 3;
     },
     true},
    {"orthographic, eight lights, back faces unlit",
     [](World &w) {
         w.lights.count = 8;
         w.material.backFaceMode = kBackFaceUnlit;
     },
     true},
    {"perspective, ambient light only, back faces lit, exponent 2.5",
     [](World &w) {
         w.lights.count = 0;
         w.viewer.perspective = 1;
         w.viewer.eye[2] = 2;
         w.material.backFaceMode = kBackFaceLit;
         w.material.specularExponent = 2.5;
     },
     true},
    {"perspective, nine lights (each pixel lit at once)",
     [](World &w) {
         w.lights.count = 9;
         w.viewer.perspective = 1;
         w.viewer.eye[2] = 4;
     },
     false},
};

/* The waiting pixels point into the device's colour storage: it is taken
 * over (its pixels now in before), to be read once the device has freed or
 * replaced it; the device is given other storage in its place. */
uint32_t *takeColourStorage(RB rb, std::vector<uint32_t> &before) {
    uint32_t *pixels = rbPixels32(rb);
    before.assign(pixels, pixels + kW * kH);
    rb->colourBuffer = utMalloc(size_t(rb->capacity) * 4);
    return pixels;
}

}  // namespace

/* ------------------------------------------------------------ the cases */

TEST(LitBatch, EveryLitSlotDrawsAsWithoutABatch) {
    struct Mesh {
        const char *name;
        std::function<std::vector<Face>(Maker &, Slot)> make;
    };
    const Mesh meshes[] = {
        /* many faces of no pixel to a few: pixels of many faces share the queue */
        {"small scattered faces", [](Maker &m, Slot s) { return m.scattered(s, 400, 0.3, 4); }},
        /* each face fills the queue many times over */
        {"large scattered faces", [](Maker &m, Slot s) { return m.scattered(s, 30, 10, 45); }},
        /* a fine mesh, a nearer patch of it over the middle, and faces drawn
         * again at the same depth in other colours: later faces overwrite
         * pixels still waiting */
        {"a fine grid overdrawn",
         [](Maker &m, Slot s) {
             std::vector<Face> f = m.grid(s, -3.5, -2.25, 2.3, 44, 34, 6e8);
             const std::vector<Face> nearer = m.grid(s, 20.25, 15.5, 3.1, 14, 10, 3e8);
             f.insert(f.end(), nearer.begin(), nearer.end());
             for (int k = 0; k < 40; ++k) {
                 Face again = f[size_t(m.pick(int(f.size())))];
                 Face recoloured = m.face(s, again.p, again.geometry.normals);
                 f.push_back(again);
                 f.push_back(recoloured);
             }
             return f;
         }},
        /* a coarse mesh running off every side of the device */
        {"a coarse grid past the device", [](Maker &m, Slot s) { return m.grid(s, -30.5, -20.5, 11.7, 14, 10, 9e8); }},
    };
    const Slot slots[] = {Slot::Rgb,     Slot::Index,        Slot::VertexColour, Slot::IndexInterp,
                          Slot::Texture, Slot::IndexTexture, Slot::Mixed};
    for (const Lighting &setup : kLightings) {
        int waited = 0;
        for (const Mesh &mesh : meshes)
            for (Slot slot : slots)
                for (const int *clip : {static_cast<const int *>(nullptr), kClip}) {
                    Maker maker(1234 + static_cast<unsigned>(slot));
                    std::vector<Step> steps;
                    drawAll(steps, mesh.make(maker, slot));
                    const Played with = play(setup.apply, steps, true, clip);
                    const Played without = play(setup.apply, steps, false, clip);
                    const std::string where = std::string(setup.name) + "; " + mesh.name + "; " + slotName(slot) +
                                              (clip ? "; clipped" : "");
                    EXPECT_EQ(difference(with.final, without.final), "") << where;
                    /* depths are written at once */
                    EXPECT_EQ(with.beforeClose.depth, without.final.depth) << where;
                    EXPECT_GT(depthsWritten(without.final), 150) << where;
                    waited += changedPixels(with.beforeClose, with.final);
                }
        /* the batch held pixels back (else the runs above prove nothing),
         * except where faces of many lights light each pixel at once */
        if (setup.waits) EXPECT_GT(waited, 0) << setup.name;
        else EXPECT_EQ(waited, 0) << setup.name;
    }
}

TEST(LitBatch, FacesOfOtherModesAndManyLightsBetweenKeepTheirOrder) {
    /* Faces over the same pixels, each drawn in a way picked from the
     * table, the material's mode set in place before it as the engines
     * set it; every third face drawn again over itself in another way. */
    struct Way {
        const char *name;
        std::function<void(RB, World &, const Face &)> draw;
    };
    auto inMode = [](int mode) {
        return [mode](RB rb, World &w, const Face &f) {
            w.material.lightingMode = mode;
            drawFace(rb, w, f);
        };
    };
    const Way ways[] = {
        {"per pixel", inMode(kLightingPhong)},
        {"per pixel", inMode(kLightingPhong)},
        {"per pixel", inMode(kLightingPhong)},
        {"flat", inMode(kLightingFlat)},
        {"per vertex", inMode(kLightingGouraud)},
        {"unlit", inMode(kLightingNone)},
        {"mode 7", inMode(7)},
        {"no material",
         [](RB rb, World &w, const Face &f) {
             w.material.lightingMode = kLightingPhong;
             drawFace(rb, w, f, nullptr, &w.geometry);
         }},
        {"no geometry",
         [](RB rb, World &w, const Face &f) {
             w.material.lightingMode = kLightingPhong;
             drawFace(rb, w, f, &w.material, nullptr);
         }},
        {"per pixel, nine lights",
         [](RB rb, World &w, const Face &f) {
             w.material.lightingMode = kLightingPhong;
             w.lights.count = 9;
             drawFace(rb, w, f);
             w.lights.count = 3;
         }},
    };
    const int nWays = int(std::size(ways));
    for (unsigned seed : {1u, 2u, 3u, 4u})
        for (double size : {3.0, 14.0}) {
            Maker maker(seed);
            const double half = 2.5 * size;
            const std::vector<Face> faces =
                maker.scattered(Slot::Mixed, 150, size / 3, size, 48 - half, 36 - half, 48 + half, 36 + half);
            std::vector<Step> steps;
            for (size_t i = 0; i < faces.size(); ++i) {
                const int repeat = i % 3 == 0 ? 2 : 1;
                for (int r = 0; r < repeat; ++r) {
                    const Way &way = ways[maker.pick(nWays)];
                    const Face f = faces[i];
                    auto drawIt = way.draw;
                    steps.push_back([f, drawIt](RB rb, World &w) { drawIt(rb, w, f); });
                }
            }
            auto lighting = [](World &w) {
                w.lights.count = 3;
                w.viewer.perspective = 1;
                w.viewer.eye[2] = 3;
            };
            const Played with = play(lighting, steps, true, kClip);
            const Played without = play(lighting, steps, false, kClip);
            EXPECT_EQ(difference(with.final, without.final), "") << "seed " << seed << ", size " << size;
            EXPECT_GT(depthsWritten(without.final), 100);
        }
}

TEST(LitBatch, RecordsChangedInPlaceWhilePixelsWait) {
    /* Per-pixel faces, then a change to the records in place while their
     * pixels wait; then more faces over the same pixels, or faces that
     * show no pixel, or nothing before the batch closes. */
    struct Change {
        const char *what;
        std::function<void(World &)> apply;
    };
    const Change changes[] = {
        {"ambient strength", [](World &w) { w.material.ambientStrength = 0.7; }},
        {"diffuse strength", [](World &w) { w.material.diffuseStrength = 0.1; }},
        {"specular strength", [](World &w) { w.material.specularStrength = 0.2; }},
        {"specular colour reflectance", [](World &w) { w.material.specularColorReflectance = 1; }},
        {"whole exponent", [](World &w) { w.material.specularExponent = 3; }},
        {"fractional exponent", [](World &w) { w.material.specularExponent = 2.5; }},
        {"back face mode", [](World &w) { w.material.backFaceMode = kBackFaceUnlit; }},
        {"lighting mode, flat", [](World &w) { w.material.lightingMode = kLightingFlat; }},
        {"ambient colour", [](World &w) { w.ambient.rgb[1] = 0.2; }},
        {"ambient colour record", [](World &w) { w.viewer.ambientColor = &w.otherAmbient; }},
        {"no ambient colour", [](World &w) { w.viewer.ambientColor = nullptr; }},
        {"eye", [](World &w) { w.viewer.eye[0] = -0.6; }},
        {"perspective", [](World &w) {
             w.viewer.perspective = 1;
             w.viewer.eye[2] = 2.5;
         }},
        {"fewer lights", [](World &w) { w.lights.count = 1; }},
        {"no lights", [](World &w) { w.lights.count = 0; }},
        {"more lights", [](World &w) { w.lights.count = 6; }},
        {"nine lights", [](World &w) { w.lights.count = 9; }},
        {"no light records, a count of nine", [](World &w) {
             w.lights.lights = nullptr;
             w.lights.count = 9;
         }},
        {"an infinite light's direction", [](World &w) { w.records[0].position[2] = -1; }},
        {"a local light's position", [](World &w) { w.records[1].position[0] = 0.25; }},
        {"a light's style", [](World &w) { w.records[2].style = kLightLocal; }},
        {"a light's colour", [](World &w) { w.colours[1].rgb[2] = 0.1; }},
        {"a light's colour record", [](World &w) { w.records[2].color = &w.otherColour; }},
        {"a light without colour", [](World &w) { w.records[0].color = nullptr; }},
        {"the light records moved", [](World &w) {
             for (int i = 0; i < kMaxLights; ++i) w.otherRecords[i] = w.records[i];
             w.otherRecords[1].position[1] = -0.6;
             w.lights.lights = w.otherRecords;
         }},
        {"the exponent changed and put back", [](World &w) {
             w.material.specularExponent = 3;
             w.material.specularExponent = 8;
         }},
    };
    auto lighting = [](World &w) { w.lights.count = 3; };
    Maker maker(77);
    /* fewer pixels than the batch holds: all but the first face's wait at the change */
    const std::vector<Face> before = maker.scattered(Slot::Mixed, 12, 1.5, 3, 30, 20, 66, 52);
    const std::vector<Face> after = maker.scattered(Slot::Mixed, 12, 2, 5, 30, 20, 66, 52);
    /* faces that show nothing: off the device, behind the others, of no rows */
    std::vector<Face> hidden = maker.scattered(Slot::Mixed, 2, 3, 5, 200, 200, 220, 220);
    Face behind = before[3];
    for (auto &p : behind.p) p[2] = 2e9;
    Face flat = before[4];
    flat.p[1][1] = flat.p[2][1] = flat.p[0][1];
    hidden.push_back(behind);
    hidden.push_back(flat);
    struct Then {
        const char *name;
        const std::vector<Face> *faces;
        bool preparedElsewhere; /* the changed records prepared by another user first */
    } thens[] = {{"more faces", &after, false},
                 {"the records prepared elsewhere, more faces", &after, true},
                 {"faces that show nothing", &hidden, false},
                 {"nothing", nullptr, false}};
    for (const Change &c : changes)
        for (const Then &then : thens) {
            std::vector<Step> steps;
            drawAll(steps, before);
            const auto change = c.apply;
            steps.push_back([change](RB, World &w) { change(w); });
            if (then.preparedElsewhere)
                steps.push_back([](RB, World &w) {
                    LightingModel lm;
                    lightModelPrepare(lm, &w.material, &w.viewer, &w.lights);
                });
            if (then.faces) drawAll(steps, *then.faces);
            const Played with = play(lighting, steps, true);
            const Played without = play(lighting, steps, false);
            EXPECT_EQ(difference(with.final, without.final), "") << c.what << ", then " << then.name;
            /* pixels waited at the change (the same first steps in every case) */
            if (!then.faces) {
                EXPECT_GT(changedPixels(with.beforeClose, with.final), 0) << c.what;
            }
        }
    /* Each change (but the one put back) lights the first faces otherwise:
     * the cases above would catch a batch that lit them with the records as
     * they are when it flushes. */
    std::vector<Step> first;
    drawAll(first, before);
    const Played plain = play(lighting, first, false);
    EXPECT_GT(depthsWritten(plain.final), 20);
    EXPECT_LT(depthsWritten(plain.final), 64);
    for (const Change &c : changes) {
        if (std::string(c.what) == "the exponent changed and put back") continue;
        const auto change = c.apply;
        const Played changed = play([&](World &w) { lighting(w); change(w); }, first, false);
        EXPECT_NE(changedPixels(plain.final, changed.final), 0) << c.what << " changes nothing";
    }
}

TEST(LitBatch, TwoDevicesEachWithABatchShareTheRecords) {
    /* Faces go to two devices in turn under one set of records, changed in
     * place twice: each device's preparation is the other's remembered
     * model, so a device's first face after a change finds the records
     * already prepared. */
    Maker maker(31);
    const std::vector<Face> faces = maker.scattered(Slot::Mixed, 60, 2, 7, 25, 20, 70, 52);
    auto drawTo = [&](Device *a, Device *b, World &w) {
        for (size_t i = 0; i < faces.size(); ++i) {
            if (i == 20) w.material.specularExponent = 3;
            if (i == 41) w.records[1].position[0] = -0.5;
            Device *d = i % 2 ? b : a;
            drawFace(d->rb, w, faces[i]);
        }
    };
    Device a(kRenderBufferTrueColor, kW, kH), b(kRenderBufferTrueColor, kW, kH);
    Device plainA(kRenderBufferTrueColor, kW, kH), plainB(kRenderBufferTrueColor, kW, kH);
    {
        World w;
        ZBLitBatch batchA(a.rb), batchB(b.rb);
        drawTo(&a, &b, w);
    }
    World w;
    drawTo(&plainA, &plainB, w);
    EXPECT_EQ(difference(frameOf(a.rb), frameOf(plainA.rb)), "");
    EXPECT_EQ(difference(frameOf(b.rb), frameOf(plainB.rb)), "");
    EXPECT_GT(depthsWritten(frameOf(plainB.rb)), 150);
}

TEST(LitBatch, DestroyWithABatchOpenLightsWhatWaitsFirst) {
    Maker maker(5);
    std::vector<Step> steps;
    drawAll(steps, maker.scattered(Slot::Mixed, 30, 2, 6, 20, 15, 76, 57));
    auto lighting = [](World &w) { w.lights.count = 2; };
    std::vector<Step> all = steps;
    all.push_back(inFront());
    const Played without = play(lighting, all, false);
    Device d(kRenderBufferTrueColor, kW, kH);
    d.rb->ClearColor(d.rb, kBackground);
    World w;
    lighting(w);
    std::vector<uint32_t> before, after;
    {
        ZBLitBatch batch(d.rb);
        for (const Step &s : steps) s(d.rb, w);
        batch.flush();
        all.back()(d.rb, w);
        uint32_t *pixels = takeColourStorage(d.rb, before);
        d.rb->Destroy(d.rb);
        d.rb = nullptr;
        after.assign(pixels, pixels + kW * kH);
        utFree(pixels);
    } /* the batch closes after its device: the sanitizer sees any use of it */
    EXPECT_NE(before, after);
    EXPECT_EQ(after, without.final.colour);
}

TEST(LitBatch, ResizeWithABatchOpenLightsWhatWaitsFirst) {
    struct Size {
        const char *name;
        int width, height;
    } sizes[] = {{"the same size", kW, kH},
                 {"smaller, the storage kept", kW - 10, kH - 8},
                 {"larger, new storage", kW + 40, kH + 20},
                 {"nothing", 0, 0}};
    Maker maker(9);
    std::vector<Step> first, second;
    drawAll(first, maker.scattered(Slot::Mixed, 30, 2, 6, 20, 15, 76, 57));
    drawAll(second, maker.scattered(Slot::Mixed, 30, 2, 6, 20, 15, 76, 57));
    first.push_back(inFront());
    auto lighting = [](World &w) { w.lights.count = 2; };
    const Played without = play(lighting, first, false);
    for (const Size &size : sizes) {
        Device d(kRenderBufferTrueColor, kW, kH);
        d.rb->ClearColor(d.rb, kBackground);
        World w;
        lighting(w);
        std::vector<uint32_t> before, after;
        {
            ZBLitBatch batch(d.rb);
            for (size_t i = 0; i + 1 < first.size(); ++i) first[i](d.rb, w);
            batch.flush();
            first.back()(d.rb, w);
            uint32_t *pixels = takeColourStorage(d.rb, before);
            d.rb->Resize(d.rb, size.width, size.height);
            after.assign(pixels, pixels + kW * kH);
            utFree(pixels);
            /* the batch goes on at the new size */
            if (d.rb->width > 0) {
                d.rb->ClearColor(d.rb, kBackground);
                d.rb->ClearDepth(d.rb);
                for (const Step &s : second) s(d.rb, w);
            }
        }
        EXPECT_NE(before, after) << size.name;
        EXPECT_EQ(after, without.final.colour) << size.name;
        EXPECT_EQ(d.rb->litBatch, nullptr) << size.name;
        if (size.width == 0) continue;
        Device plain(kRenderBufferTrueColor, size.width, size.height);
        plain.rb->ClearColor(plain.rb, kBackground);
        for (const Step &s : second) s(plain.rb, w);
        EXPECT_EQ(difference(frameOf(d.rb), frameOf(plain.rb), size.width), "") << size.name;
    }
}

TEST(LitBatch, NestedIndexedAndNullBatchesAreInert) {
    /* A batch inside another on the same device leaves the faces to the
     * outer one: overlapping faces before, inside and after it come out
     * in order. */
    Maker maker(13);
    const std::vector<Face> faces = maker.scattered(Slot::Mixed, 60, 2, 6, 35, 25, 61, 47);
    std::vector<Step> steps;
    drawAll(steps, faces);
    auto lighting = [](World &w) { w.lights.count = 2; };
    const Played without = play(lighting, steps, false);
    Device d(kRenderBufferTrueColor, kW, kH);
    d.rb->ClearColor(d.rb, kBackground);
    World w;
    lighting(w);
    {
        ZBLitBatch outer(d.rb);
        for (size_t i = 0; i < 20; ++i) steps[i](d.rb, w);
        {
            ZBLitBatch inner(d.rb);
            EXPECT_EQ(d.rb->litBatch, &outer);
            for (size_t i = 20; i < 40; ++i) steps[i](d.rb, w);
            inner.flush();
        }
        EXPECT_EQ(d.rb->litBatch, &outer);
        for (size_t i = 40; i < steps.size(); ++i) steps[i](d.rb, w);
    }
    EXPECT_EQ(d.rb->litBatch, nullptr);
    EXPECT_EQ(difference(frameOf(d.rb), without.final), "");
    {
        /* the device is free for the next batch */
        ZBLitBatch next(d.rb);
        EXPECT_EQ(d.rb->litBatch, &next);
    }

    /* A colour-index device takes no batch: its draws are those without. */
    Device indexed(kRenderBufferIndexed, kW, kH), plainIndexed(kRenderBufferIndexed, kW, kH);
    const double rgb[3] = {0.9, 0.4, 0.1};
    for (Device *dev : {&indexed, &plainIndexed}) {
        ZBLitBatch batch(dev == &indexed ? dev->rb : nullptr);
        EXPECT_EQ(dev->rb->litBatch, nullptr);
        for (const Face &f : faces) {
            drawFace(dev->rb, w, f);
            dev->rb->Triangle(dev->rb, f.p[0], f.p[1], f.p[2], rgb);
        }
    }
    EXPECT_EQ(std::memcmp(indexed.rb->colourBuffer, plainIndexed.rb->colourBuffer, kW * kH), 0);
    EXPECT_EQ(std::memcmp(indexed.rb->depthBuffer, plainIndexed.rb->depthBuffer, kW * kH * 4), 0);
    EXPECT_GT(indexed.countDrawn(), 150);

    /* No device: nothing to do, whatever is asked of it. */
    ZBLitBatch none(nullptr);
    none.flush();
    none.detach();
    zbLitBatchFlush(nullptr);
}
