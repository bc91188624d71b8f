/* Patches and surfaces drawn through the z-buffer device, probed at chosen
 * pixels.  The axes fill the 40-by-40 figure with limits [0 40] and y
 * running down, so that data coordinates are pixels. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/gobject_access.h"
#include "core/kd_fixture.h"
#include "core/objects.h"
#include "axes/axes_render.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "core/property.h"
#include "plotobj/patch_data.h"
#include "plotobj/surface_data.h"
#include "render/lighting.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"

namespace {

// Makes objects on a prepared axes, turns their data into pixels, draws them into a 40-by-40
// buffer and reads single pixels back. SetUp builds the figure and axes; a test then calls device
// for a buffer, make for an object and draw to transform and render it, in that order. Other tests
// stop at the transform, the painter's sort keys, the hit tests or the window drawing.
// SlotShortcuts draws each object twice, with the device's own slots and with replaced ones, and
// expects equal colours and depths.
vxArray *matrix(int m, int n, std::vector<double> v) {
    vxArray *a = vxCreateDoubleMatrix(m, n, vxREAL);
    // Values fill the array column by column. The copy goes by the length of v, so v must not hold
    // more than m * n values.
    std::copy(v.begin(), v.end(), vxGetPr(a));
    return a;
}
vxArray *str(const char *s) { return vxCreateString(s); }

class ZbufferDrawing : public kdtest::Started {
protected:
    void SetUp() override {
        kdtest::Started::SetUp();
        colours = wm_CreateColortable();
        std::vector<double> map(3 * 300);
        // Three columns of 300 stored one after the other: red rises from 0 to 1, green stays 0,
        // blue falls from 1 to 0. With 300 rows the map is longer than a byte can index, which the
        // texture test relies on.
        for (int r = 0; r < 300; ++r) map[r] = r / 299.0, map[300 + r] = 0, map[600 + r] = 1 - r / 299.0;
        wm_SetColortableColormap(colours, map.data(), 300);
        GObject *figure = kdtest::makeChild(FIGURE_object, root);
        setValue(figure, "Position", matrix(1, 4, {100, 100, 40, 40}));
        setValue(figure, "Renderer", str("zbuffer")); /* true-colour data are not drawn by painters */
        const Rect window{0, 0, 40, 40}; /* what a window would give the windowless figure */
        sgo_bounds(figure, &window);
        axes = kdtest::makeChild(AXES_object, figure);
        setValue(axes, "Units", str("pixels"));
        setValue(axes, "Position", matrix(1, 4, {1, 1, 40, 40}));
        setValue(axes, "XLim", matrix(1, 2, {0, 40}));
        setValue(axes, "YLim", matrix(1, 2, {0, 40}));
        setValue(axes, "YDir", str("reverse"));
    }
    static void setValue(GObject *o, const char *name, vxArray *value) {
        GO_Set(o, name, value);
        vxDestroyArray(value);
    }
    void TearDown() override {
        // Null when a test made no buffer or has already destroyed its own. The buffer goes before
        // the colortable it was made with.
        if (rb) rb->Destroy(rb);
        wm_DestroyColortable(colours);
        kdtest::Started::TearDown();
    }
    // The list alternates property names and values, so its length must be even; the count passed
    // on is of arrays, not of pairs. The object is created first with its defaults and then gets
    // the values.
    GObject *make(int32_t cls, std::vector<const vxArray *> pairs) {
        GObject *o = kdtest::makeChild(cls, axes);
        goApplyCreateArgs(&o, 1, static_cast<int>(pairs.size()), pairs.data(), nullptr, nullptr);
        return o;
    }
    // Does not free a buffer that rb already holds: before a second call in one test, destroy the
    // first, as expectSameThroughSlots does. An indexed buffer must be read with rbPixels8, since
    // pixel and count read 32-bit pixels.
    void device(bool trueColor = true) {
        rb = trueColor ? RenderBufferNewTrueColor(40, 40, colours) : RenderBufferNewIndexed(40, 40, colours);
        const double white[3] = {1, 1, 1};
        // White, so that black edges and coloured faces both stand out from the background.
        rb->ClearColor(rb, white);
        rb->ClearDepth(rb);
    }
    // A failed assertion here leaves just this function; the test goes on. With check false the
    // readiness check is skipped.
    void draw(GObject *o, bool check = true) {
        if (check) {
            ASSERT_TRUE(GO_OkToRender(o, 1));
        }
        // No painter's records are wanted, so the sink is null and the slot is -1.
        TransformResult *t = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
        ASSERT_NE(t, nullptr);
        o->methods->zbufferRender(o, t, rb);
        goFreeTransformResult(t);
    }
    // Rows follow one another from the top, so (x, y) is at y * width + x, as 0xRRGGBB.
    uint32_t pixel(int x, int y) const { return rbPixels32(rb)[y * rb->width + x]; }
    int red(int x, int y) const { return (pixel(x, y) >> 16) & 255; }
    int green(int x, int y) const { return (pixel(x, y) >> 8) & 255; }
    int blue(int x, int y) const { return pixel(x, y) & 255; }
    // Counts exact matches; a blended or slightly different shade is not counted.
    int count(uint32_t colour) const {
        int n = 0;
        for (int k = 0; k < rb->width * rb->height; ++k) n += rbPixels32(rb)[k] == colour;
        return n;
    }

    ColortablePtr colours = nullptr;
    RenderBuffer *rb = nullptr;
    GObject *axes = nullptr;
};

constexpr uint32_t kWhite = 0xffffff, kRed = 0xff0000, kBlack = 0x000000;

TEST_F(ZbufferDrawing, FlatRedPatchFillsItsPolygon) {
    device();
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(4, 2, {5, 30, 30, 5, 5, 5, 30, 30}), str("Faces"),
                                     matrix(1, 4, {1, 2, 3, 4}), str("FaceColor"), matrix(1, 3, {1, 0, 0}),
                                     str("EdgeColor"), str("none")});
    draw(p);
    EXPECT_EQ(pixel(15, 15), kRed);
    EXPECT_EQ(pixel(6, 29), kRed);
    EXPECT_EQ(pixel(2, 2), kWhite);
    EXPECT_EQ(pixel(35, 15), kWhite);
    // Pixels 5 to 30 with both ends make 26 on each side.
    EXPECT_EQ(count(kRed), 26 * 26); /* edges included, as the mask fills them */
    EXPECT_EQ(patch_data(p)->hitTriangleCount, 0); /* drawn as one mask: hits test the faces */
}

// Cutting a face of five vertices gives 5 - 2 = 3 triangles. The corner (5, 5), (35, 35), (20, 20)
// lies on one straight line and has no area, so 2 are stored.
TEST_F(ZbufferDrawing, ConcaveFaceIsCutOnlyInsideItself) {
    device();
    /* an arrow: the notch at (20, 20) must stay empty; lit-free interp
     * colours force the triangle path */
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(5, 2, {5, 35, 35, 20, 5, 5, 5, 35, 20, 35}), str("Faces"),
                                     matrix(1, 5, {1, 2, 3, 4, 5}), str("FaceVertexCData"),
                                     matrix(5, 3, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), str("FaceColor"),
                                     str("interp"), str("EdgeColor"), str("none")});
    draw(p);
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(30, 10), kRed);
    EXPECT_EQ(pixel(20, 30), kWhite); /* inside the notch */
    /* the notch lies on the diagonal 1-3: that corner drops as collinear */
    EXPECT_EQ(patch_data(p)->hitTriangleCount, 2);
}

TEST_F(ZbufferDrawing, FaceWithNaNVertexDrawsOnlyItsOtherEdges) {
    device();
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(4, 2, {5, 30, 30, 5, 5, 5, 30, NAN}), str("Faces"),
                                     matrix(1, 4, {1, 2, 3, 4}), str("FaceColor"), matrix(1, 3, {1, 0, 0})});
    draw(p);
    // One vertex without a position is enough to leave the whole face unfilled.
    EXPECT_EQ(count(kRed), 0);
    // The edges between two good vertices are still drawn, in the default black.
    EXPECT_EQ(pixel(15, 5), kBlack); /* the edge 1-2 */
    EXPECT_EQ(pixel(30, 15), kBlack); /* the edge 2-3 */
    EXPECT_EQ(pixel(5, 15), kWhite);  /* 4-1 touches the NaN vertex */
}

TEST_F(ZbufferDrawing, LineStyleNoneDrawsNoEdgesInterpolatedIncluded) {
    device();
    // The solid pass shows that this patch does draw black edges; without it the zero count for
    // "none" would prove little.
    for (const char *style : {"-", "none"}) {
        const double white[3] = {1, 1, 1};
        // Both passes share one buffer, so the first pass's edges must be wiped before the second
        // is counted.
        rb->ClearColor(rb, white);
        rb->ClearDepth(rb);
        GObject *p = make(PATCH_object, {str("Vertices"), matrix(3, 2, {5, 30, 5, 5, 5, 30}), str("Faces"),
                                         matrix(1, 3, {1, 2, 3}), str("FaceVertexCData"),
                                         matrix(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}), str("FaceColor"), str("none"),
                                         str("EdgeColor"), str("interp"), str("LineStyle"), str(style)});
        draw(p);
        // Each leg runs from 5 to 30 and covers 26 pixels, so two legs alone pass 40 comfortably.
        if (std::string(style) == "none") EXPECT_EQ(count(kBlack), 0) << style;
        else EXPECT_GT(count(kBlack), 40) << style;
    }
}

TEST_F(ZbufferDrawing, InterpolatedSurfaceShadesBetweenItsCorners) {
    device();
    /* corner colours: red at (5,5), blue at (35,35) and their mixes */
    vxArray *c = vxCreateNumericArray(3, std::vector<size_t>{2, 2, 3}.data(), vxDOUBLE_CLASS, vxREAL);
    // Each plane lists the points as (0, 0), (1, 0), (0, 1), (1, 1). Row 0, at y 5, is thus red
    // and row 1, at y 35, blue, and the colour changes with y alone.
    const double planes[12] = {1, 0, 1, 0, /* red */ 0, 0, 0, 0, /* green */ 0, 1, 0, 1};
    std::copy(planes, planes + 12, vxGetPr(c));
    GObject *s = make(SURFACE_object, {str("XData"), matrix(1, 2, {5, 35}), str("YData"), matrix(2, 1, {5, 35}),
                                       str("ZData"), matrix(2, 2, {0, 0, 0, 0}), str("CData"), c, str("FaceColor"),
                                       str("interp"), str("EdgeColor"), str("none")});
    draw(s);
    // At y 6 the blend is 1/30 of the way: red is about 247 and blue about 8, inside both bounds.
    EXPECT_GT(red(6, 6), 230);
    EXPECT_LT(blue(6, 6), 25);
    EXPECT_GT(blue(6, 34), 230);
    // Halfway between the rows each colour is about 255 / 2.
    EXPECT_NEAR(red(20, 20), 128, 12);
    EXPECT_NEAR(blue(20, 20), 128, 12);
    EXPECT_EQ(pixel(2, 2), kWhite);
}

TEST_F(ZbufferDrawing, FlatEdgesOverFlatFacesAreSkippedWhenThin) {
    device(false);
    // CData fills by columns, so its first row is 1, 4, 7. A flat quad takes the colour of its
    // first corner, which leaves the last row and column of values unused by the faces.
    GObject *s = make(SURFACE_object, {str("XData"), matrix(1, 3, {5, 20, 35}), str("YData"), matrix(3, 1, {5, 20, 35}),
                                       str("ZData"), matrix(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}), str("CData"),
                                       matrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}), str("CDataMapping"), str("direct"),
                                       str("EdgeColor"), str("flat")});
    draw(s);
    const uint8_t *px = rbPixels8(rb);
    EXPECT_EQ(px[10 * 40 + 10], 0); /* quad (0, 0) takes CData(1, 1) - 1 */
    EXPECT_EQ(px[10 * 40 + 30], 3); /* quad (0, 1): CData(1, 2) = 4 */
    // Quad (1, 0) takes CData(2, 1) = 2, and direct mapping counts from 1, so the stored row is 1.
    EXPECT_EQ(px[30 * 40 + 10], 1);
}

TEST_F(ZbufferDrawing, IndexTextureHoldsLongColormapsToByteRange) {
    device(false);
    // The single CData cell covers the whole surface, so any pixel inside it shows the same row.
    GObject *s = make(SURFACE_object, {str("XData"), matrix(1, 2, {5, 35}), str("YData"), matrix(2, 1, {5, 35}),
                                       str("ZData"), matrix(2, 2, {0, 0, 0, 0}), str("CData"), matrix(1, 1, {290}),
                                       str("CDataMapping"), str("direct"), str("FaceColor"), str("texturemap"),
                                       str("EdgeColor"), str("none")});
    draw(s);
    EXPECT_EQ(rbPixels8(rb)[20 * 40 + 20], 255); /* row 289 of 300 is past a byte: the last byte row */
}

TEST_F(ZbufferDrawing, PatchHitTestsItsStoredTrianglesThenItsFaces) {
    device();
    // Faces also fills by columns: the rows read 1 2 3 4 5 and 1 2 3 4 NaN, where the NaN ends a
    // face with fewer vertices.
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(5, 2, {5, 35, 35, 20, 5, 5, 5, 35, 20, 35}), str("Faces"),
                                     matrix(2, 5, {1, 1, 2, 2, 3, 3, 4, 4, 5, NAN}), str("FaceVertexCData"),
                                     matrix(5, 1, {1, 2, 3, 4, 5}), str("FaceColor"), str("interp")});
    draw(p);
    // The vertical side comes first: {30, 20, 30, 20} is the single pixel x 20, y 30, in the notch
    // between the arms.
    const Rect inNotch{30, 20, 30, 20}, inArm{10, 10, 10, 10};
    EXPECT_FALSE(p->methods->objectInRect(p, &inNotch));
    EXPECT_TRUE(p->methods->objectInRect(p, &inArm));
    /* New geometry forgets the old triangles; a face naming a vertex the
     * patch has not is never hit. */
    GO_Set(p, "Vertices", matrix(3, 2, {5, 35, 35, 5, 5, 35}));
    // Hits test stored pixel triangles, so triangles of the old shape would answer for a place the
    // patch has left.
    EXPECT_EQ(patch_data(p)->hitTriangleCount, 0);
    GO_Set(p, "Faces", matrix(1, 4, {1, 2, 3, 9}));
    EXPECT_FALSE(p->methods->objectInRect(p, &inArm));
}

TEST_F(ZbufferDrawing, PointHitOnSelfOverlappingSurfaceKeepsTheNearestDepth) {
    /* a surface folded over itself: the second column of quads lies
     * behind (larger depth) and over the first */
    GObject *s = make(SURFACE_object, {str("XData"), matrix(2, 3, {5, 5, 30, 30, 5, 5}), str("YData"),
                                       matrix(2, 3, {5, 30, 5, 30, 5, 30}), str("ZData"), matrix(2, 3, {1, 1, 1, 1, 9, 9}),
                                       str("EdgeColor"), str("none")});
    // The result is dropped at once, because objectInRect takes just the object and the rectangle.
    TransformResult *t = goCallTransform(s, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
    goFreeTransformResult(t);
    const Rect point{15, 15, 15, 15};
    ASSERT_TRUE(s->methods->objectInRect(s, &point));
    /* the point lies on the shared diagonal of both quads: the hit depth
     * is the nearest of their four triangles' mean depths */
    const double x[6] = {5, 5, 30, 30, 5, 5}, y[6] = {5, 30, 5, 30, 5, 30}, z[6] = {1, 1, 1, 1, 9, 9};
    // Three numbers for each of the six points, with the depth third.
    double p[18];
    gs_data3_to_pixel_array(x, y, z, axes, p, 6);
    auto mean = [&](int a, int b, int c) { return (p[3 * a + 2] + p[3 * b + 2] + p[3 * c + 2]) / 3; };
    // Points count down the columns: 0 to 3 are the corners of the first quad, 2 to 5 those of the
    // second. Each quad is listed as two triangles.
    const double nearest = std::min({mean(0, 2, 3), mean(0, 1, 3), mean(2, 4, 5), mean(2, 3, 5)});
    // The tolerance scales with the depth, whose size depends on the axes.
    EXPECT_NEAR(ggo_hitz(s), nearest, 1e-6 * std::fabs(nearest));
}

TEST_F(ZbufferDrawing, RoundedRectangleLeavesItsCornersEmpty) {
    device();
    GObject *r = make(RECTANGLE_object, {str("Position"), matrix(1, 4, {5, 5, 30, 30}), str("Curvature"),
                                         matrix(1, 1, {1}), str("FaceColor"), matrix(1, 3, {1, 0, 0}), str("EdgeColor"),
                                         str("none")});
    draw(r);
    // Curvature 1 on a square gives a circle of radius 15 about (20, 20). The pixel (20, 6) is 14
    // from the centre and inside; (7, 7) is about 18.4 away and outside.
    EXPECT_EQ(pixel(20, 20), kRed);
    EXPECT_EQ(pixel(20, 6), kRed);  /* the middle of an edge */
    EXPECT_EQ(pixel(7, 7), kWhite); /* a corner */
    EXPECT_EQ(pixel(33, 33), kWhite);
    GO_Set(r, "Curvature", matrix(1, 2, {0, 0}));
    const double white[3] = {1, 1, 1};
    // The circle's red would otherwise still be there for the second check.
    rb->ClearColor(rb, white);
    rb->ClearDepth(rb);
    draw(r, false);
    // About 19.8 from the centre, so the circle could not have reached it.
    EXPECT_EQ(pixel(6, 6), kRed); /* square corners fill */
}

TEST_F(ZbufferDrawing, TrueColourImageShowsItsRowsTopToBottom) {
    device();
    vxArray *c = vxCreateNumericArray(3, std::vector<size_t>{3, 2, 3}.data(), vxDOUBLE_CLASS, vxREAL);
    /* rows red, green, blue */
    const double planes[18] = {1, 0, 0, 1, 0, 0, /* red */ 0, 1, 0, 0, 1, 0, /* green */ 0, 0, 1, 0, 0, 1};
    // Each plane holds two columns of three rows, so the pattern 1, 0, 0 appears twice: once for
    // each column of the image.
    std::copy(planes, planes + 18, vxGetPr(c));
    GObject *im = make(IMAGE_object, {str("CData"), c, str("XData"), matrix(1, 2, {15, 25}), str("YData"),
                                      matrix(1, 3, {10, 20, 30})});
    TransformResult *t = goCallTransform(im, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
    im->methods->zbufferRender(im, t, rb);
    goFreeTransformResult(t);
    // XData and YData name cell centres. Rows are 10 apart, so the first covers about y 5 to 15
    // and the last about 25 to 35, which puts 8 and 32 inside them.
    EXPECT_EQ(pixel(20, 8), kRed);
    EXPECT_EQ(pixel(20, 20), 0x00ff00u);
    EXPECT_EQ(pixel(20, 32), 0x0000ffu);
    EXPECT_EQ(pixel(2, 20), kWhite); /* left of the image's first column */
}

TEST_F(ZbufferDrawing, MarkersOfPatchesAndSurfaces) {
    device();
    /* a patch's markers only at vertices that belong to a face */
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(4, 2, {10, 30, 30, 20, 10, 10, 30, 20}), str("Faces"),
                                     matrix(1, 3, {1, 2, 3}), str("FaceColor"), str("none"), str("EdgeColor"), str("none"),
                                     str("Marker"), str("o"), str("MarkerSize"), matrix(1, 1, {6}), str("MarkerFaceColor"),
                                     matrix(1, 3, {1, 0, 0})});
    draw(p);
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(30, 30), kRed);
    EXPECT_EQ(pixel(20, 20), kWhite); /* vertex 4 is in no face */
    /* a surface's flat markers take each point's own colour */
    vxArray *c = vxCreateNumericArray(3, std::vector<size_t>{2, 2, 3}.data(), vxDOUBLE_CLASS, vxREAL);
    // The points run (0, 0), (1, 0), (0, 1), (1, 1). The first three have their 1 in red, green
    // and blue in turn, and the fourth has none and is black.
    const double planes[12] = {1, 0, 0, 0, /* red */ 0, 1, 0, 0, /* green */ 0, 0, 1, 0};
    std::copy(planes, planes + 12, vxGetPr(c));
    GObject *s = make(SURFACE_object, {str("XData"), matrix(1, 2, {5, 35}), str("YData"), matrix(2, 1, {5, 35}),
                                       str("ZData"), matrix(2, 2, {0, 0, 0, 0}), str("CData"), c, str("FaceColor"),
                                       str("none"), str("EdgeColor"), str("none"), str("Marker"), str("square"),
                                       str("MarkerFaceColor"), str("flat")});
    const double white[3] = {1, 1, 1};
    // Wipes the patch's red markers, so the colours below can come just from the surface.
    rb->ClearColor(rb, white);
    rb->ClearDepth(rb);
    draw(s);
    EXPECT_EQ(pixel(5, 5), kRed);          /* point (0, 0) */
    EXPECT_EQ(pixel(5, 35), 0x00ff00u);    /* point (1, 0) */
    EXPECT_EQ(pixel(35, 5), 0x0000ffu);    /* point (0, 1) */
    EXPECT_EQ(pixel(35, 35), 0x000000u);   /* point (1, 1): black */
}

TEST_F(ZbufferDrawing, PainterKeysOfFacesThatCannotBeDrawnAreMinusInfinity) {
    // Read across, the faces are 1 2 3, then 1 2 9, then 1 4 with a NaN that ends it early.
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(4, 2, {5, 30, 30, NAN, 5, 5, 30, 30}), str("Faces"),
                                     matrix(3, 3, {1, 1, 1, 2, 2, 4, 3, 9, NAN})});
    PaintPrimitive records[3];
    // Room for three records, none used yet; the transform adds one for each face, including those
    // that cannot be drawn.
    TransformPrimitiveSink sink{records, 3, 0};
    // The 7 is an arbitrary tag that should come back as objectSlot in the records.
    TransformResult *t = goCallTransform(p, reinterpret_cast<void *>(intptr_t{7}), &sink);
    EXPECT_EQ(sink.used, 3);
    goFreeTransformResult(t);
    EXPECT_EQ(records[0].key, 30);       /* [1 2 3]: the largest x */
    EXPECT_EQ(records[0].objectSlot, 7);
    EXPECT_EQ(records[1].key, -INFINITY); /* names vertex 9 of 4 */
    EXPECT_EQ(records[2].key, -INFINITY); /* its vertex 4 has no projection */
    // The part is the face's own index, so a face that cannot be drawn still keeps its number.
    EXPECT_EQ(records[2].part, 2);
}

/* Outside a figure window the painter's methods walk every face and
 * triangle and draw nothing. */
TEST_F(ZbufferDrawing, PainterDrawingOutsideAWindowIsSafe) {
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(4, 2, {5, 30, 30, 5, 5, 5, 30, NAN}), str("Faces"),
                                     matrix(2, 3, {1, 1, 2, 3, 3, 4}), str("FaceVertexCData"), matrix(4, 1, {1, 2, 3, 4}),
                                     str("FaceColor"), str("interp"), str("EdgeColor"), str("flat"), str("Marker"), str("o"),
                                     str("MarkerFaceColor"), str("flat")});
    GObject *s = make(SURFACE_object, {str("ZData"), matrix(3, 3, {0, 1, 0, 1, NAN, 1, 0, 1, 0}), str("FaceColor"),
                                       str("interp"), str("EdgeColor"), str("flat"), str("Marker"), str("x"),
                                       str("EraseMode"), str("xor")});
    GObject *texture = make(SURFACE_object, {str("CData"), matrix(2, 2, {1, 2, 3, 4}), str("FaceColor"), str("texturemap")});
    for (GObject *o : {p, s, texture}) {
        TransformResult *t = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
        ASSERT_NE(t, nullptr);
        // Part -1 asks for the whole object, and the next call for the single primitive 1.
        o->methods->render(o, -1, t, nullptr);
        o->methods->render(o, 1, t, nullptr);
        goFreeTransformResult(t);
    }
}

}  // namespace

/* The surface's z-buffer drawing resolves what the device's own slots would
 * (a flat face's colormap row, lighting before rasterising, unlit lit edges,
 * plain grid lines from ends placed once)
 * once per quad or per grid point; a device whose slots are not its own gets
 * every primitive through them.  Both must give the same colours and depths
 * over clipped, folded (back-facing) and missing quads, invalid colours,
 * every face colour, lighting mode and back-face mode. */
namespace slot_forwarders {
// Points at a local copy in expectSameThroughSlots, so the forwarders work just while that pass is
// drawing.
RenderBuffer *own = nullptr; /* the wrapped slots of the device being drawn */
// Takes the function from the saved slots but passes the live buffer, so the result lands where
// the test reads it. The other forwarders do the same.
void triangle(RB rb, RBVertex a, RBVertex b, RBVertex c, const double *rgb) { own->Triangle(rb, a, b, c, rgb); }
void triangleIndex(RB rb, RBVertex a, RBVertex b, RBVertex c, double i) { own->TriangleIndex(rb, a, b, c, i); }
void triangleVertexColor(RB rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *p) {
    own->TriangleVertexColor(rb, a, b, c, p);
}
void triangleIndexInterp(RB rb, RBVertex a, RBVertex b, RBVertex c, double i0, double i1, double i2) {
    own->TriangleIndexInterp(rb, a, b, c, i0, i1, i2);
}
void litTriangle(RB rb, RBVertex a, RBVertex b, RBVertex c, const double *rgb, LitGeometry *g, LightingMaterial *m,
                 LightingViewer *v, LightList *l) {
    own->LitTriangle(rb, a, b, c, rgb, g, m, v, l);
}
void litTriangleIndex(RB rb, RBVertex a, RBVertex b, RBVertex c, double i, LitGeometry *g, LightingMaterial *m,
                      LightingViewer *v, LightList *l) {
    own->LitTriangleIndex(rb, a, b, c, i, g, m, v, l);
}
void litTriangleVertexColor(RB rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *p, LitGeometry *g,
                            LightingMaterial *m, LightingViewer *v, LightList *l) {
    own->LitTriangleVertexColor(rb, a, b, c, p, g, m, v, l);
}
void litLine(RB rb, RBVertex a, RBVertex b, const double *rgb, int w, LitGeometry *g, LightingMaterial *m,
             LightingViewer *v, LightList *l) {
    own->LitLine(rb, a, b, rgb, w, g, m, v, l);
}
void litLineIndex(RB rb, RBVertex a, RBVertex b, double i, int w, LitGeometry *g, LightingMaterial *m,
                  LightingViewer *v, LightList *l) {
    own->LitLineIndex(rb, a, b, i, w, g, m, v, l);
}
void line(RB rb, RBVertex a, RBVertex b, const double *rgb, int w) { own->Line(rb, a, b, rgb, w); }
void point(RB rb, RBVertex v, const double *rgb) { own->Point(rb, v, rgb); }
}  // namespace slot_forwarders

/* Draws an object once through the device's own slots and once through
 * forwarders of them, under the case's lights, and compares. */
class SlotShortcuts : public ZbufferDrawing {
protected:
    struct Case {
        // Face and edge are the text given to FaceColor and EdgeColor.
        const char *face;
        // True gives three colour values per point, false one colormap value.
        bool rgb;
        int faceLighting; /* -1: no lights */
        const char *edge;
        int edgeLighting;
        // Goes unchanged into the material, next to its lighting coefficients.
        int backFace;
    };
    // Five faces, two kinds of colour data, five lighting choices and five edge variants make 250
    // cases.
    static std::vector<Case> cases() {
        std::vector<Case> all;
        for (const char *face : {"flat", "interp", "red", "texturemap", "none"})
            for (bool rgb : {false, true})
                for (int fl : {-1, 0, 1, 2, 3}) {
                    all.push_back({face, rgb, fl, "black", 0, 1});
                    all.push_back({face, rgb, fl, "black", 2, 2});
                    // Moves the edge one mode on from the face, and 3 wraps to 0, so the edge is
                    // lit differently from its face. The unlit case, -1, gives 0.
                    all.push_back({face, rgb, fl, "flat", fl < 0 ? 0 : (fl + 1) % 4, 0});
                    all.push_back({face, rgb, fl, "interp", 2, 2});
                    all.push_back({face, rgb, fl, "none", 0, 0});
                }
        return all;
    }
    // Spells out the whole case for the failure trace, since all cases share the same
    // expectations.
    static std::string name(const Case &c) {
        return std::string(c.face) + (c.rgb ? " rgb " : " indexed ") + std::to_string(c.faceLighting) + " " + c.edge +
               " " + std::to_string(c.edgeLighting) + " " + std::to_string(c.backFace);
    }
    // Sets the whole case on the object before drawing, so one object can serve all cases without
    // carrying settings over from the one before.
    void expectSameThroughSlots(GObject *o, const Case &c) {
        WMColor white{{1, 1, 1}}, ambient{{0.3, 0.4, 0.5}};
        const LightRecord lights[2] = {{{0.3, -0.5, 1.0}, &white, kLightInfinite},
                                       {{30, 10, 20}, &white, kLightLocal}};
        setValue(o, "FaceColor", str(c.face));
        setValue(o, "EdgeColor", str(c.edge));
        goCallComputeNormals(o);
        // The count is what turns lighting off; the list below is filled in for unlit cases too.
        set_axis_numlights(axes, c.faceLighting < 0 ? 0 : 2);
        *get_axis_lights(axes) = LightList{lights, 2};
        LightingViewer *viewer = get_axis_lightviewer(axes);
        viewer->ambientColor = &ambient;
        viewer->eye[0] = 0.2, viewer->eye[1] = -0.3, viewer->eye[2] = 1;
        viewer->perspective = 0;
        *get_axis_material(axes) = LightingMaterial{0, c.backFace, 0.3, 0.6, 0.9, 0.4, 10};
        // The -1 for no lights is not a lighting mode, so it is raised to 0.
        sgo_FaceLighting(o, std::max(c.faceLighting, 0));
        sgo_EdgeLighting(o, c.edgeLighting);

        std::vector<uint32_t> colour[2], depth[2];
        for (int pass = 0; pass < 2; ++pass) {
            device();
            // Taken while the slots are still the device's own. A copy made after the replacement
            // would hold the forwarders, which would then call themselves without end.
            RenderBuffer wrapped = *rb;
            if (pass == 1) {
                slot_forwarders::own = &wrapped;
                rb->Triangle = slot_forwarders::triangle;
                rb->TriangleIndex = slot_forwarders::triangleIndex;
                rb->TriangleVertexColor = slot_forwarders::triangleVertexColor;
                rb->TriangleIndexInterp = slot_forwarders::triangleIndexInterp;
                rb->LitTriangle = slot_forwarders::litTriangle;
                rb->LitTriangleIndex = slot_forwarders::litTriangleIndex;
                rb->LitTriangleVertexColor = slot_forwarders::litTriangleVertexColor;
                rb->LitLine = slot_forwarders::litLine;
                rb->LitLineIndex = slot_forwarders::litLineIndex;
                rb->Line = slot_forwarders::line;
                rb->Point = slot_forwarders::point;
            }
            draw(o, false);
            // The pixels and depths are copied out, because the buffer is destroyed before the
            // passes are compared.
            colour[pass].assign(rbPixels32(rb), rbPixels32(rb) + 40 * 40);
            depth[pass].assign(rb->depthBuffer, rb->depthBuffer + 40 * 40);
            rb->Destroy(rb);
            // Null again, so TearDown does not destroy the buffer a second time.
            rb = nullptr;
        }
        *get_axis_lights(axes) = LightList{nullptr, 0};
        // The lights are locals of this function, so the axes must not go on counting them after
        // it returns.
        set_axis_numlights(axes, 0);
        // Exact equality with no tolerance: the two ways must agree in each bit of colour and
        // depth.
        EXPECT_EQ(colour[0], colour[1]);
        EXPECT_EQ(depth[0], depth[1]);
        // Two blank pictures would also be equal, so something must have been drawn unless face
        // and edge are both none.
        if (std::string(c.face) != "none" || std::string(c.edge) != "none") {
            EXPECT_GT(std::count_if(colour[0].begin(), colour[0].end(), [](uint32_t p) { return p != kWhite; }), 100);
        }
    }
};

TEST_F(SlotShortcuts, SurfaceGivesTheSlotsPixelsAndDepths) {
    /* A 7 x 6 grid: the outer points lie outside the plot box, column 3 folds
     * back over column 2, rows 2 and 3 lie on one pixel row, Z(3, 2) is
     * missing; colours hold a NaN and an out-of-range value. */
    const int M = 7, N = 6;
    std::vector<double> z(M * N), cIndexed(M * N), cRGB(3 * M * N);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < M; ++i) {
            // Column by column, row i within column j, as the arrays store it.
            const int k = j * M + i;
            z[k] = std::sin(1.3 * i) * std::cos(0.9 * j) * 8;
            cIndexed[k] = (i * 7 + j * 3) % 11;
            // Red grows with the row and green with the column, both from 0 to 1; blue steps
            // through 0, 0.5 and 1.
            cRGB[k] = i / 6.0, cRGB[M * N + k] = j / 5.0, cRGB[2 * M * N + k] = (i + j) % 3 / 2.0;
        }
    // Row 3 of column 2, counting from 0; the quads around this point have a corner without a
    // position.
    z[2 * M + 3] = NAN;
    cIndexed[4 * M + 1] = NAN;
    // Red of row 5, column 1: one bad channel with the other two valid.
    cRGB[1 * M + 5] = NAN;
    // Green of row 2, column 3, set above the valid maximum of 1.
    cRGB[M * N + 3 * M + 2] = 1.5;
    // The fold is the step from 20 back to 14 in XData; -3 and 46 lie outside the limits of 0 to
    // 40, as do -2 and 43 in YData.
    GObject *s = make(SURFACE_object, {str("XData"), matrix(1, N, {-3, 8, 20, 14, 30, 46}), str("YData"),
                                       matrix(M, 1, {-2, 6, 11, 11.2, 24, 30, 43}), str("ZData"), matrix(M, N, z)});
    // One surface serves all cases, and its colour data are replaced each time.
    for (const Case &c : cases()) {
        SCOPED_TRACE(name(c));
        if (c.rgb) {
            const size_t dims[3] = {M, N, 3};
            vxArray *cdata = vxCreateNumericArray(3, dims, vxDOUBLE_CLASS, vxREAL);
            std::copy(cRGB.begin(), cRGB.end(), vxGetPr(cdata));
            setValue(s, "CData", cdata);
        } else {
            setValue(s, "CData", matrix(M, N, cIndexed));
        }
        expectSameThroughSlots(s, c);
    }
}

TEST_F(SlotShortcuts, PatchGivesTheSlotsPixelsAndDepths) {
    /* Faces sharing vertices: two triangles, a quad, a pentagon for the ear
     * clipping, one face through a missing vertex and one reaching outside
     * the plot box; vertex 6 has an invalid colour. */
    const std::vector<double> vertices = {5,  20, 35, 5,  20, 35, 12, -6, 28, NAN, /* x */
                                          5,  5,  5,  20, 20, 22, 35, 30, 12, 30,  /* y */
                                          0,  4,  1,  6,  -3, 2,  5,  3,  8, 0};   /* z */
    // Each row, read across the five columns, is one face padded with NaN: the third is 2 3 9 6
    // and the fourth 4 5 7 8 1. The sixth, 10 7 8, uses the vertex whose x is NaN.
    const std::vector<double> faces = {1, 2, 2, 4, 5, 10, /* first vertices of the six faces, then the rest */
                                       2, 3, 3, 5, 6, 7,  4, 5, 9, 7, 7, 8,
                                       NAN, NAN, 6, 8, 4, NAN, NAN, NAN, NAN, 1, NAN, NAN};
    std::vector<double> cIndexed(10), cRGB(30);
    for (int k = 0; k < 10; ++k) {
        // Multiplying by 7 modulo 11 gives ten different values, 0, 7, 3, 10 and so on, so
        // neighbouring vertices differ in colour.
        cIndexed[k] = (k * 7) % 11;
        cRGB[k] = k / 9.0, cRGB[10 + k] = (9 - k) / 9.0, cRGB[20 + k] = k % 3 / 2.0;
    }
    // Index 6 counts from 0; Faces calls it vertex 7, and the fourth, fifth and sixth faces use
    // it.
    cIndexed[6] = NAN;
    // The same vertex in the red plane, here above 1 instead of NaN.
    cRGB[6] = 1.5;
    GObject *p = make(PATCH_object, {str("Vertices"), matrix(10, 3, vertices), str("Faces"), matrix(6, 5, faces)});
    for (const Case &c : cases()) {
        if (std::string(c.face) == "texturemap") continue; /* patches have no texture */
        SCOPED_TRACE(name(c));
        // Ten rows in both forms, one for each vertex: three columns are true colour, one is a
        // colormap value.
        setValue(p, "FaceVertexCData", c.rgb ? matrix(10, 3, cRGB) : matrix(10, 1, cIndexed));
        expectSameThroughSlots(p, c);
    }
}
