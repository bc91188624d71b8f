/* zb_lit_triangle.cpp — the lit triangle slots of the true-colour device:
 * the choice by lighting mode, the colour-first members that light the
 * vertices and hand the colours to the unlit triangles, and the rasterising
 * lit members, each one instantiation of the triangle pipeline.
 *
 * Divisions: shared helpers; rasterising members; the slots.
 */
#include "render/zb_triangle.h"

/* ========================================================= shared helpers */

namespace {

using zb::LitKind;

/* The records a lit slot needs; without them the face draws unlit. */
bool haveLighting(const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v) { return g && m && v; }

// Tests the records before reading the mode, so a face without geometry, material or viewer comes
// out as kLightingNone and the slots draw it unlit. A null light list does not change the mode.
int modeOf(const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v) {
    return haveLighting(g, m, v) ? m->lightingMode : kLightingNone;
}

/* The geometry's positions and normals after the source's values, for
 * the members that light per vertex or per pixel. */
template <typename Member>
void loadGeometry(zb::TriVertex<Member::NC> v[3], const LitGeometry *g) {
    // The source's own values come first, so the geometry starts at NC - NG. For a source with one
    // value, such as an index, the position goes to 1 to 3 and the normal to 4 to 6. Members whose
    // NG is zero skip this and take their light from setLighting.
    if constexpr (Member::NG > 0) {
        constexpr int o = Member::NC - Member::NG;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) {
                v[k].a[o + j] = g->positions[k][j];
                v[k].a[o + 3 + j] = g->normals[k][j];
            }
    }
}

/* The pipeline, then the pixels still waiting for their light.  The
 * values are loaded (source(v) the source's own) only for a face that
 * goes on past the pipeline's first test: most faces of a dense mesh fill
 * nothing. */
template <typename Member, typename Source>
void drawLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const LitGeometry *g, const Member &m, Source &&source) {
    // The callback captures by reference and runs within drawTriangle, so the caller's arrays need
    // not be copied. The source and the geometry fill separate parts of each vertex.
    zb::drawTriangle(rb, P0, P1, P2, m, [&](zb::TriVertex<Member::NC> *v) {
        source(v);
        loadGeometry<Member>(v, g);
    });
    // Must come after the whole face is drawn and before m goes out of scope, as the member itself
    // keeps track of what is still waiting.
    m.finish();
}

// The member gets pointers to the records, not copies, so they must stay as they are until drawLit
// returns. The batch is null when none is open on the device.
template <typename Member>
void setLighting(Member &m, RB rb, const LitGeometry *g, const LightingMaterial *mat, const LightingViewer *view,
                 const LightList *lights) {
    m.fmt = rb->pixelFormat;
    m.batch = rb->litBatch;
    m.material = mat;
    m.viewer = view;
    m.lights = lights;
    /* A flat member's terms hold for every piece of a cut face: they come
     * from the uncut geometry's first vertex and face normal. */
    if constexpr (Member::NG == 0) {
        // The member has no vertex values to interpolate light from, so it is given these two
        // here.
        m.faceNormal = g->faceNormal;
        m.facePosition = g->positions[0];
    }
}

// Called with missing records this draws nothing; the choice of an unlit face instead is made
// earlier, in the slot.
template <typename Member>
void drawIndexInterp(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                     const LitGeometry *g, const LightingMaterial *mat, const LightingViewer *view,
                     const LightList *lights) {
    if (!haveLighting(g, mat, view)) return;
    Member m;
    // The source is given the device, not a colour, because the index is interpolated first and
    // looked up in the device's colormap at each pixel.
    m.src.colormapOwner = rb;
    setLighting(m, rb, g, mat, view, lights);
    drawLit(rb, P0, P1, P2, g, m, [&](zb::TriVertex<Member::NC> *v) {
        v[0].a[0] = i0;
        v[1].a[0] = i1;
        v[2].a[0] = i2;
    });
}

// Besides testing the image, gives the greatest index into its planes: 4 rows by 8 columns give
// 31. The product is taken in 64 bits so that large sizes do not overflow an int, and sizes of
// zero or less are turned away first, so the subtraction cannot wrap. last is written only on
// success.
bool usableTexture(const ColorPlanes *image, uint64_t *last) {
    if (!image || image->rows <= 0 || image->cols <= 0 || !image->red || !image->green || !image->blue) return false;
    *last = static_cast<uint64_t>(image->rows) * static_cast<uint64_t>(image->cols) - 1;
    return true;
}

template <typename Member>
void drawTexture(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image,
                 const LitGeometry *g, const LightingMaterial *mat, const LightingViewer *view,
                 const LightList *lights) {
    Member m;
    // usableTexture is tested last and writes straight into the member's source, so a face that
    // goes on has its bound set.
    if (!tex || !haveLighting(g, mat, view) || !usableTexture(image, &m.src.last)) return;
    m.src.image = image;
    setLighting(m, rb, g, mat, view, lights);
    drawLit(rb, P0, P1, P2, g, m, [&](zb::TriVertex<Member::NC> *v) {
        // tex holds a pair for each vertex: vertex 0 has entries 0 and 1, vertex 1 has 2 and 3,
        // vertex 2 has 4 and 5.
        for (int k = 0; k < 3; ++k) {
            v[k].a[0] = tex[2 * k];
            v[k].a[1] = tex[2 * k + 1];
        }
    });
}

// Tests the pointers only; the callers read entries 0 to 2 of each plane, one for each vertex.
bool usablePlanes(const ColorPlanes *p) { return p && p->red && p->green && p->blue; }

/* A face of one lit colour, lit at the first face with rows (most faces of
 * a dense mesh have none) from a normal and position, straight to the
 * integers its colour packs to; the model prepared then from the records
 * unless given. */
struct LitFlatMember : zb::FlatMember<uint32_t> {
    // Also the mark of a face not yet lit: set by drawLitFlat, and null once begin has worked out
    // the value.
    mutable const double *surface = nullptr;
    const double *normal, *position;
    // Either the caller's prepared model or null. The three records below are read only when it is
    // null, so a caller that gives a model may leave them unset.
    mutable const LightingModel *lm = nullptr;
    // Room for a model prepared here. It is part of the member so that lm can go on pointing at it
    // after begin returns.
    mutable LightingModel own;
    const LightingMaterial *mat;
    const LightingViewer *view;
    const LightList *lights;
    // Lights the face at the first call and returns at once at later ones. If a clipped face comes
    // through as two pieces, the first sets value and the second draws with the same one, so the
    // pieces cannot differ in colour. It is const, hence the mutable fields.
    void begin() const {
        if (!surface) return;
        if (!lm) lm = &lightModelPrepared(own, mat, view, lights);
        int q[1][3];
        // The routine that lights whole queues, here with a single point: 3 is the distance in
        // doubles from one point's normal to the next, and 1 the count. Going through the same
        // rounding and packing keeps flat faces in step with the batched pixels.
        lightPointsQuantised(q, surface, normal, position, 3, 1, *lm, fmt->scale);
        value = lightPackQuantised(q[0], *fmt);
        surface = nullptr;
    }
};

// The format and surface must be in place before the pipeline starts, since begin reads them. The
// face carries no values from vertex to vertex, so the loader is empty.
void drawLitFlat(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, LitFlatMember &m) {
    m.fmt = &rb->pixelFormat;
    m.surface = rgb;
    zb::drawTriangle(rb, P0, P1, P2, m, [](zb::TriVertex<0> *) {});
}

/* A per-pixel slot's whole pipeline, compiled a second time for machines
 * with AVX and chosen at run time: its rows' values step four at a time.
 * No fused multiply-add, so every value rounds as in the plain build. */
#if defined(__x86_64__) || defined(__i386__)
/* Known when the library loads, so a slot's test of it keeps no guard. */
const bool kHaveAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
// The target applies to this function's own body, so flatten is needed: it has the calls under
// Draw inlined here, where they too are compiled for AVX. A call left out of line would run its
// plain build.
template <auto Draw, typename... A>
[[gnu::target("avx"), gnu::flatten]] void drawWithAvx(A... a) {
    Draw(a...);
}
// The test must come before the AVX copy is entered, as its instructions would fault on a
// processor without them. Arguments go by value, which for the records and arrays means the
// pointers.
template <auto Draw, typename... A>
void drawPerPixel(A... a) {
    if (kHaveAvx) drawWithAvx<Draw>(a...);
    else Draw(a...);
}
#else
// On other processors there is one build, under the same name, so the members below need no
// conditions of their own.
template <auto Draw, typename... A>
void drawPerPixel(A... a) {
    Draw(a...);
}
#endif

}  // namespace

/* ==================================================== rasterising members */

namespace {

// One surface colour for the face, lit at each visible pixel with the interpolated position and
// normal. The colour is copied into the source, so nothing of it is loaded at the vertices.
void facePhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, LitGeometry *g,
               LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    using Member = zb::LitMember<zb::FaceColourSource, LitKind::Phong>;
    if (!rgb || !haveLighting(g, mat, view)) return;
    Member m;
    m.src.rgb[0] = rgb[0];
    m.src.rgb[1] = rgb[1];
    m.src.rgb[2] = rgb[2];
    setLighting(m, rb, g, mat, view, lights);
    // The source's loader is empty, but drawLit still puts each vertex's position and normal into
    // its values.
    drawLit(rb, P0, P1, P2, g, m, [](zb::TriVertex<Member::NC> *) {});
}

// Carries unlit vertex colours across the face beside the position and normal; lighting comes
// after interpolation, so a highlight inside the face is not lost between the corners.
void vertexColourPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes, LitGeometry *g,
                       LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    using Member = zb::LitMember<zb::VertexColourSource, LitKind::Phong>;
    if (!usablePlanes(planes) || !haveLighting(g, mat, view)) return;
    Member m;
    setLighting(m, rb, g, mat, view, lights);
    // Runs only if the pipeline asks for the vertex values, so a face that fills nothing never
    // reads the planes.
    drawLit(rb, P0, P1, P2, g, m, [&](zb::TriVertex<Member::NC> *v) {
        for (int k = 0; k < 3; ++k) {
            v[k].a[0] = planes->red[k];
            v[k].a[1] = planes->green[k];
            v[k].a[2] = planes->blue[k];
        }
    });
}

}  // namespace

// Only the per-pixel members go through drawPerPixel, as they step the most values along each row.
void zbTriPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, LitGeometry *g,
                LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawPerPixel<facePhong>(rb, P0, P1, P2, rgb, g, mat, view, lights);
}

void zbTriVertexColorPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes, LitGeometry *g,
                           LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawPerPixel<vertexColourPhong>(rb, P0, P1, P2, planes, g, mat, view, lights);
}

// The diffuse and specular terms are fixed for the face, but the surface colour follows the index.
// The two are therefore kept apart and put together with each pixel's colormap colour.
void zbTriIndexInterpFlatLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                             LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawIndexInterp<zb::LitMember<zb::IndexColourSource, LitKind::FlatSplit>>(rb, P0, P1, P2, i0, i1, i2, g, mat,
                                                                              view, lights);
}

// Lights at the corners and interpolates the light, not the finished colours, so the colours
// inside the face still come from the colormap at the interpolated index.
void zbTriIndexInterpGouraudLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                                LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawIndexInterp<zb::LitMember<zb::IndexColourSource, LitKind::GouraudSplit>>(rb, P0, P1, P2, i0, i1, i2, g,
                                                                                 mat, view, lights);
}

// The template argument is the whole drawIndexInterp for this member, so set-up, loading and
// pixels are all inside the AVX copy.
void zbTriIndexInterpPhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                           LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawPerPixel<drawIndexInterp<zb::LitMember<zb::IndexColourSource, LitKind::Phong>>>(rb, P0, P1, P2, i0, i1, i2, g,
                                                                                       mat, view, lights);
}

// As with the flat index member, one pair of light terms serves the face, and each texel's colour
// is put with it at its pixel.
void zbTriTextureFlatLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image,
                         LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawTexture<zb::LitMember<zb::TexelColourSource, LitKind::FlatSplit>>(rb, P0, P1, P2, tex, image, g, mat, view,
                                                                          lights);
}

// The light is interpolated from the corners while the texture is read at each pixel, so its
// detail stays sharp inside a face.
void zbTriTextureGouraudLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                            const ColorPlanes *image, LitGeometry *g, LightingMaterial *mat, LightingViewer *view,
                            LightList *lights) {
    drawTexture<zb::LitMember<zb::TexelColourSource, LitKind::GouraudSplit>>(rb, P0, P1, P2, tex, image, g, mat,
                                                                             view, lights);
}

// Each visible pixel has both its own texel and its own light, which makes this the costliest of
// the three texture modes.
void zbTriTexturePhong(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image,
                       LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    drawPerPixel<drawTexture<zb::LitMember<zb::TexelColourSource, LitKind::Phong>>>(rb, P0, P1, P2, tex, image, g, mat,
                                                                                   view, lights);
}

// For a caller that already has a prepared model, with the normal and position given directly and
// not taken from a LitGeometry. The model is only pointed at, which is enough since drawing ends
// before this returns.
void zbTriFlatLit(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, const double normal[3],
                  const double position[3], const LightingModel &lm) {
    if (!rgb) return;
    LitFlatMember m;
    m.normal = normal;
    m.position = position;
    m.lm = &lm;
    drawLitFlat(rb, P0, P1, P2, rgb, m);
}

/* ============================================================== the slots */

void zbLitTri(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double *rgb, LitGeometry *g,
              LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    // Comes before the flush, so a call without a colour leaves the waiting pixels alone.
    if (!rgb) return;
    const int mode = modeOf(g, mat, view);
    // Waiting pixels have their depth written but not yet their colour. If a flat face drew nearer
    // over one of them first, a later flush would put the old colour on top of it. Phong faces
    // need no flush here, as their own pixels go through the batch.
    if (mode != kLightingPhong) zbLitBatchFlush(rb);
    switch (mode) {
    case kLightingFlat: {
        // lm is left null, so the records are turned into a model only if the face turns out to
        // have rows.
        LitFlatMember m;
        m.normal = g->faceNormal;
        m.position = g->positions[0];
        m.mat = mat;
        m.view = view;
        m.lights = lights;
        drawLitFlat(rb, P0, P1, P2, rgb, m);
        break;
    }
    case kLightingGouraud: {
        /* The vertices of a mesh are shared: their colours are remembered. */
        double r[3], gr[3], b[3];
        LightingModel lm;
        // Unlike flat mode, the model is prepared whether or not the face fills anything, since
        // the three corner colours must be known before the unlit triangle can be called.
        lightModelPrepare(lm, mat, view, lights);
        for (int k = 0; k < 3; ++k) {
            double lit[3];
            lightModelColorShared(lit, rgb, g->normals[k], g->positions[k], lm);
            r[k] = lit[0];
            gr[k] = lit[1];
            b[k] = lit[2];
        }
        // Points at the local arrays, one entry for each corner; they last until the triangle is
        // drawn.
        const ColorPlanes planes{r, gr, b, 1, 3};
        zbTriVertexColor(rb, P0, P1, P2, &planes);
        break;
    }
    case kLightingPhong: zbTriPhong(rb, P0, P1, P2, rgb, g, mat, view, lights); break;
    // Reached with missing records as well as with no lighting asked for, and then g, mat and view
    // are not read.
    default: zbTriFlat(rb, P0, P1, P2, rgb); break;
    }
}

void zbLitTriIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double index, LitGeometry *g,
                   LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    /* The row is held to the colormap: nothing outside it is read. */
    double rgb[3];
    zb::indexColor(rb, index, rgb);
    // Goes through the device's slot, so the mode and the flush of an open batch are seen to by
    // the function set there.
    rb->LitTriangle(rb, P0, P1, P2, rgb, g, mat, view, lights);
}

void zbLitTriVertexColor(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const ColorPlanes *planes, LitGeometry *g,
                         LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    if (!usablePlanes(planes)) return;
    const int mode = modeOf(g, mat, view);
    // Direct drawing must not come before colours still owed to the device; without an open batch
    // this does nothing.
    if (mode != kLightingPhong) zbLitBatchFlush(rb);
    switch (mode) {
    // Flat shares the Gouraud branch because the three corners may have different surface colours.
    // One light on three colours still gives a face that has to be interpolated.
    case kLightingFlat:
    case kLightingGouraud: {
        double r[3], gr[3], b[3];
        LightingModel lm;
        lightModelPrepare(lm, mat, view, lights);
        for (int k = 0; k < 3; ++k) {
            const double c[3] = {planes->red[k], planes->green[k], planes->blue[k]};
            // Flat gives all three corners the face normal and the first position, so the light is
            // equal across the face and only the surface colours vary.
            const double *n = mode == kLightingFlat ? g->faceNormal : g->normals[k];
            const double *p = mode == kLightingFlat ? g->positions[0] : g->positions[k];
            /* A vertex's colour is shared by the faces around it (per-vertex lighting). */
            double lit[3];
            // The remembered colours are of use where neighbouring faces ask for the same corner
            // again. A face normal belongs to its own face, so flat mode works its colours out
            // directly.
            if (mode == kLightingFlat)
                lightModelColor(lit, c, n, p, lm);
            else
                lightModelColorShared(lit, c, n, p, lm);
            r[k] = lit[0];
            gr[k] = lit[1];
            b[k] = lit[2];
        }
        const ColorPlanes lit{r, gr, b, 1, 3};
        // From here on the face is an ordinary vertex-coloured one; its depth test and filling are
        // the unlit triangle's.
        zbTriVertexColor(rb, P0, P1, P2, &lit);
        break;
    }
    case kLightingPhong: zbTriVertexColorPhong(rb, P0, P1, P2, planes, g, mat, view, lights); break;
    default: zbTriVertexColor(rb, P0, P1, P2, planes); break;
    }
}

// There is no colour-first branch: lighting the corners would need their colormap colours, and
// blending those would give colours that are not in the colormap. Each lit mode thus has a
// rasterising member.
void zbLitTriIndexInterp(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, double i0, double i1, double i2,
                         LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    const int mode = modeOf(g, mat, view);
    if (mode != kLightingPhong) zbLitBatchFlush(rb);
    switch (mode) {
    case kLightingFlat: zbTriIndexInterpFlatLit(rb, P0, P1, P2, i0, i1, i2, g, mat, view, lights); break;
    case kLightingGouraud: zbTriIndexInterpGouraudLit(rb, P0, P1, P2, i0, i1, i2, g, mat, view, lights); break;
    case kLightingPhong: zbTriIndexInterpPhong(rb, P0, P1, P2, i0, i1, i2, g, mat, view, lights); break;
    default: zbTriIndexInterp(rb, P0, P1, P2, i0, i1, i2); break;
    }
}

void zbLitTriTexture(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6], const ColorPlanes *image,
                     LitGeometry *g, LightingMaterial *mat, LightingViewer *view, LightList *lights) {
    const int mode = modeOf(g, mat, view);
    // The flush comes before the texture is tested, so even a face whose image turns out unusable
    // lights what was waiting.
    if (mode != kLightingPhong) zbLitBatchFlush(rb);
    switch (mode) {
    case kLightingFlat: zbTriTextureFlatLit(rb, P0, P1, P2, tex, image, g, mat, view, lights); break;
    case kLightingGouraud: zbTriTextureGouraudLit(rb, P0, P1, P2, tex, image, g, mat, view, lights); break;
    case kLightingPhong: zbTriTexturePhong(rb, P0, P1, P2, tex, image, g, mat, view, lights); break;
    // The unlit triangle gets tex and image untested; only the lit members check them on this
    // side.
    default: zbTriTexture(rb, P0, P1, P2, tex, image); break;
    }
}

void zbLitTriTextureIndex(RB rb, RBVertex P0, RBVertex P1, RBVertex P2, const double tex[6],
                          const IndexTexture *image, LitGeometry *g, LightingMaterial *mat, LightingViewer *view,
                          LightList *lights) {
    if (!tex) return;
    // Turns the indexed image into colour planes for the device, so the lit texture slot needs no
    // indexed form. When that does not succeed the face is not drawn.
    ZBIndexTexturePlanes colours(rb, image);
    // The planes belong to the local object and go when this returns. Pixels left in an open batch
    // are not harmed by that, as its queue holds their colours and no pointer into the image.
    if (colours.ok) rb->LitTriangleTexture(rb, P0, P1, P2, tex, &colours.planes, g, mat, view, lights);
}
