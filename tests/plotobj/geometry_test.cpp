/* Pure geometry of the plot objects: patch and surface normals, the
 * surface's triangle numbering, image edges, rectangle corners and
 * outlines, and the patch exports on real objects. */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/kd_fixture.h"
#include "core/objects.h"
#include "core/property.h"
#include "plotobj/image_data.h"
#include "plotobj/patch_data.h"
#include "plotobj/rectangle_data.h"
#include "plotobj/surface_data.h"
#include "support/host_capture.h"
#include "ut.h"
#include "vx.h"

namespace {

// The corners run (0,0), (1,0), (1,1), (0,1), for which the right-hand rule gives +z. The function
// returns -1, so its normals have the opposite sign. Vertices and normals are stored by columns:
// with five vertices, y starts at index 5 and z at 10.
TEST(PatchNormals, UnitSquareFacesAwayFromItsViewer) {
    /* five vertices: the fifth (5, 5, 5) is used by no face */
    const double vertices[] = {0, 1, 1, 0, 5, 0, 0, 1, 1, 5, 0, 0, 0, 0, 5};
    // Face entries are vertex numbers counted from one.
    const double faces[] = {1, 2, 3, 4};
    std::vector<double> vn(15), fn(3);
    patch_NormalsOf(vertices, 5, 3, faces, 1, 4, vn.data(), fn.data());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(vn[k], 0) << k;
        EXPECT_EQ(vn[5 + k], 0) << k;
        EXPECT_EQ(vn[10 + k], -1) << k;
    }
    // No face adds to the fifth vertex, and it gets NaN in all three components instead of a zero
    // normal.
    EXPECT_TRUE(std::isnan(vn[4]) && std::isnan(vn[9]) && std::isnan(vn[14]));
    EXPECT_EQ(fn[0], 0);
    EXPECT_EQ(fn[1], 0);
    EXPECT_EQ(fn[2], -1);
}

// The faces have one bad entry each, and that discards the whole face. Vertices 1 and 2 are valid
// and named by both, yet they end as NaN because nothing was added to them. The vertices have two
// columns, so no z is supplied.
TEST(PatchNormals, FacesOutsideTheVerticesOrWithNaNAddNothing) {
    const double vertices[] = {0, 1, 0, 0, 0, 1}; /* 3 x 2 */
    const double faces[] = {1, 1, 2, 2, 9, NAN};  /* [1 2 9; 1 2 NaN] */
    std::vector<double> vn(9), fn(6);
    patch_NormalsOf(vertices, 3, 2, faces, 2, 3, vn.data(), fn.data());
    for (double e : vn) EXPECT_TRUE(std::isnan(e));
}

// Maps triangle p and corner 0, 1 or 2 to a vertex index, counted from zero down the columns of an
// M-by-N grid. In the 3 x 3 grid p 0, 1 and 3 start at the vertex of the same number, and the
// second triangles begin at p 5: p 5 starts at vertex 0 and p 9 at vertex 4.
TEST(SurfaceGrid, TriangleNumbering) {
    struct Row {
        int p, M, N, c0, c1, c2;
    };
    const Row rows[] = {
        {0, 2, 2, 0, 2, 3}, {1, 2, 2, 0, 1, 3},                     /* 2 x 2 */
        {0, 3, 3, 0, 3, 4}, {1, 3, 3, 1, 4, 5}, {3, 3, 3, 3, 6, 7}, /* first triangles */
        {5, 3, 3, 0, 1, 4}, {9, 3, 3, 4, 5, 8},                     /* second triangles */
    };
    for (const Row &r : rows) {
        EXPECT_EQ(surface_TriangleVertex(r.p, 0, r.M, r.N), r.c0) << r.p;
        EXPECT_EQ(surface_TriangleVertex(r.p, 1, r.M, r.N), r.c1) << r.p;
        EXPECT_EQ(surface_TriangleVertex(r.p, 2, r.M, r.N), r.c2) << r.p;
        // A corner number out of range falls back to corner 0. It does not wrap round, since 7
        // modulo 3 would give corner 1.
        EXPECT_EQ(surface_TriangleVertex(r.p, 7, r.M, r.N), r.c0) << r.p;
    }
}

TEST(SurfaceNormals, FlatGridPointsUpAndAveragesItsTriangles) {
    const double x[] = {1, 2, 3}, y[] = {1, 2, 3};
    const double z[9] = {4, 4, 4, 4, 4, 4, 4, 4, 4};
    // Nine vertices with three components, and two triangles for each of the four quads. The z
    // components therefore start at vn[18] and fn[16].
    std::vector<double> vn(27), fn(8 * 3);
    surface_NormalsOf(x, 3, y, 3, z, 3, 3, vn.data(), fn.data());
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(vn[k], 0);
        EXPECT_EQ(vn[9 + k], 0);
        // Only the sign is checked here, so this test does not fix the length of a vertex normal.
        EXPECT_GT(vn[18 + k], 0) << k;
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(fn[16 + r], 1) << r; /* each triangle twice its area 0.5 */
}

// Index 4 is the centre of the grid and belongs to all four quads. Each corner's single quad
// contains it, so the corners have no triangle left and become NaN.
TEST(SurfaceNormals, NaNVertexLosesItsQuads) {
    const double x[] = {1, 2, 3}, y[] = {1, 2, 3};
    double z[9] = {0, 0, 0, 0, NAN, 0, 0, 0, 0};
    std::vector<double> vn(27);
    // A null last argument asks for the vertex normals alone.
    surface_NormalsOf(x, 3, y, 3, z, 3, 3, vn.data(), nullptr);
    EXPECT_TRUE(std::isnan(vn[18 + 4]));
    for (int k : {0, 2, 6, 8}) EXPECT_TRUE(std::isnan(vn[18 + k])) << k; /* corners touch only one quad each */
}

// The first and last positions are pixel centres, and the edges lie half a pixel beyond them. For
// {10, 20} with 3 pixels the spacing is 10 / 2 = 5, so the edges are 10 - 2.5 and 20 + 2.5.
// Without positions the centres are 1 to n, which gives 0.5 to 4.5 for 4.
TEST(ImageEdges, Table) {
    struct Row {
        std::vector<double> positions;
        int n;
        double low, high;
    };
    const Row rows[] = {
        {{}, 4, 0.5, 4.5},      {{10, 20}, 3, 7.5, 22.5}, {{5}, 1, 4.5, 5.5},
        {{3, 3}, 2, 2.5, 4.5},  /* equal first and last count as one */
        {{2, 6}, 1, -2, 10},    /* one pixel: the half pixel is the distance */
        {{6, 2}, 1, -2, 10},    /* descending: the same, not negative */
        {{20, 10}, 3, 7.5, 22.5},
    };
    for (const Row &r : rows) {
        // The record only points at the row's numbers. The cast is there because its pointer is
        // not const.
        NReals p{static_cast<int>(r.positions.size()), const_cast<double *>(r.positions.data())};
        double lo, hi;
        ComputeImageEdges(&p, r.n, &lo, &hi);
        EXPECT_DOUBLE_EQ(lo, r.low) << r.n;
        EXPECT_DOUBLE_EQ(hi, r.high) << r.n;
    }
    double lo, hi;
    // With neither positions nor pixels there is no extent, and both edges are NaN.
    ComputeImageEdges(nullptr, 0, &lo, &hi);
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
}

// Each size is the curvature times a length, plus one. A pair scales width and height separately:
// 0.5 x 100 + 1 = 51 and 1.0 x 40 + 1 = 41. A single value gives both sizes, 0.2 x 100 + 1 = 21,
// and is held to the shorter side: 1 x 200 is cut to 100, giving 101.
TEST(RectangleShape, CornerSizes) {
    struct Row {
        int W, H;
        std::vector<double> c;
        int cw, ch;
    };
    const Row rows[] = {
        {200, 100, {1}, 101, 101}, /* half circles of the shorter side */
        {100, 100, {0.5, 0.5}, 51, 51},
        {100, 40, {0.2}, 21, 21},
        {100, 40, {0.5, 1.0}, 51, 41},
    };
    for (const Row &r : rows) {
        NReals c{static_cast<int>(r.c.size()), const_cast<double *>(r.c.data())};
        int cw, ch;
        rectangle_CornerSize(r.W, r.H, &c, &cw, &ch);
        EXPECT_EQ(cw, r.cw) << r.W << "x" << r.H;
        EXPECT_EQ(ch, r.ch) << r.W << "x" << r.H;
    }
}

// Four arcs of one point make four x, y pairs. A single point leaves no interval to divide the arc
// by, so the finite check guards against a division by n - 1 = 0.
TEST(RectangleShape, OutlineOfOnePointPerArcIsItsCorners) {
    double xy[8];
    rectangle_Outline(0, 0, 10, 20, 1, 1, 1, xy);
    for (double v : xy) EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(xy[0], 0);  /* top-left arc at angle 0: its left point */
    EXPECT_DOUBLE_EQ(xy[1], 1);
    EXPECT_DOUBLE_EQ(xy[4], 10); /* bottom-right arc */
    EXPECT_DOUBLE_EQ(xy[5], 19);
}

TEST(RectangleShape, OutlineRunsRoundTheCorners) {
    const int n = 5;
    // Four arcs of n points with two coordinates each.
    std::vector<double> xy(8 * n);
    rectangle_Outline(0, 0, 100, 50, 10, 10, n, xy.data());
    EXPECT_DOUBLE_EQ(xy[0], 10); /* the top of the top-left arc */
    EXPECT_DOUBLE_EQ(xy[1], 0);
    // Index 2 * (n - 1) is the x of the first arc's last point. The arc runs from (10, 0) to (0,
    // 10), with y growing downwards.
    EXPECT_DOUBLE_EQ(xy[2 * (n - 1)], 0); /* then down to its left */
    EXPECT_DOUBLE_EQ(xy[2 * (n - 1) + 1], 10);
    for (double v : xy) EXPECT_TRUE(v >= 0 && v <= 100);
}

// Handles sit at the first, the middle (n / 2) and the last grid line, without repeats. For 10
// that is 0, 5 and 9; for 2 the middle is also the last, so two remain.
TEST(SelectionHandles, SurfaceGridPositions) {
    struct Row {
        int n;
        std::vector<int> positions;
    };
    const Row rows[] = {{2, {0, 1}}, {3, {0, 1, 2}}, {10, {0, 5, 9}}, {1, {0}}, {4, {0, 2, 3}}};
    for (const Row &r : rows) {
        int out[3];
        const int n = surface_HandlePositions(r.n, out);
        EXPECT_EQ(std::vector<int>(out, out + n), r.positions) << r.n;
    }
}

TEST(SelectionHandles, PatchVertices) {
    int rows[32];
    EXPECT_EQ(patch_HandlesAtVertices(16, 16, rows), 16);
    EXPECT_EQ(rows[15], 15);
    EXPECT_EQ(patch_HandlesAtVertices(3, 16, rows), 3);
}

/* ------------------------------------------------ the exports on objects */

class PatchExports : public kdtest::Started {
protected:
    // Makes a patch with one property given at creation. The others keep their defaults, and some
    // tests depend on that, such as those that set Vertices but not Faces.
    GObject *patch(const char *name, vxArray *value) {
        GObject *o = asGObject(utCreateQNObject(PATCH_object));
        const vxArray *args[2] = {vxCreateString(name), value};
        goApplyCreateArgs(&o, 1, 2, args, nullptr, nullptr);
        return o;
    }
    // Values are given column by column. The copy does not check their number, so v must hold
    // exactly m * n of them.
    static vxArray *matrix(int m, int n, std::vector<double> v) {
        vxArray *a = vxCreateDoubleMatrix(m, n, vxREAL);
        std::copy(v.begin(), v.end(), vxGetPr(a));
        return a;
    }
};

TEST_F(PatchExports, CountsAndTheWarningNamesRowThenColumn) {
    // Read by columns, the first face is [1 2 NaN] and the second [1 7 2]. The 7 in row 2, column
    // 2 is beyond the five vertices set next.
    GObject *o = patch("Faces", matrix(2, 3, {1, 1, 2, 7, NAN, 2}));
    GO_Set(o, "Vertices", matrix(5, 2, {0, 1, 2, 3, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(getNumFaces(o), 2);
    EXPECT_EQ(getNumVertices(o, 0), 2); /* [1 NaN 2]: up to the NaN */
    std::string warning = kdtest::warningOf([&] { EXPECT_EQ(getNumVertices(o, 1), 0); });
    EXPECT_EQ(warning, "Value (7) of Patch Faces element (2,2) exceeds Vertices length (5)");
    // A face number past the last face counts as having no vertices.
    EXPECT_EQ(getNumVertices(o, 9), 0);
}

// The function returns 0 when it delivered a vertex and 1 when it refused. Face and corner numbers
// count from zero, while the entries in Faces count from one.
TEST_F(PatchExports, VertexDataNeverReadsOutside) {
    GObject *o = patch("Vertices", matrix(3, 2, {0, 1, NAN, 0, 0, 1}));
    // One row of three numbers is a single RGB colour for the whole patch.
    GO_Set(o, "FaceVertexCData", matrix(1, 3, {0.25, 0.5, 0.75}));
    // No colour component can be -1, so a -1 that remains shows that nothing was written.
    double x, y, z, r = -1, g = -1, b = -1, a = -1;
    EXPECT_EQ(getPatchVertexData(o, 0, 1, &x, &y, &z, &r, &g, &b, &a), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(b, 0.75);
    EXPECT_EQ(getPatchVertexData(o, 0, 2, &x, &y, &z, &r, &g, &b, &a), 1); /* a NaN vertex */
    EXPECT_EQ(getPatchVertexData(o, 0, 3, &x, &y, &z, &r, &g, &b, &a), 1); /* past the face */
    EXPECT_EQ(getPatchVertexData(o, 4, 0, &x, &y, &z, &r, &g, &b, &a), 1);
    EXPECT_EQ(getPatchVertexData(o, -1, 0, &x, &y, &z, &r, &g, &b, &a), 1);
    GO_Set(o, "Faces", matrix(1, 3, {1, 9, NAN}));
    EXPECT_EQ(getPatchVertexData(o, 0, 1, &x, &y, &z, &r, &g, &b, &a), 1); /* vertex 9 of 3 */
    EXPECT_EQ(getPatchVertexData(o, 0, 2, &x, &y, &z, &r, &g, &b, &a), 1);
    /* An index beyond the (empty) colormap leaves the colour as it was. */
    GO_Set(o, "Faces", matrix(1, 3, {1, 2, 3}));
    GO_Set(o, "FaceVertexCData", vxCreateDoubleScalar(400));
    r = g = b = -1;
    EXPECT_EQ(getPatchVertexData(o, 0, 0, &x, &y, &z, &r, &g, &b, &a), 0);
    EXPECT_EQ(r, -1);
}

TEST_F(PatchExports, EitherAlphaMakesThePatchTransparent) {
    GObject *o = patch("EdgeAlpha", vxCreateDoubleScalar(0.5));
    EXPECT_TRUE(ggo_Transparent(o));
    GO_Set(o, "FaceAlpha", vxCreateDoubleScalar(1));
    EXPECT_TRUE(ggo_Transparent(o)); /* EdgeAlpha is still 0.5 */
    GO_Set(o, "EdgeAlpha", vxCreateDoubleScalar(1));
    EXPECT_FALSE(ggo_Transparent(o));
    // An alpha given as a mode name counts as transparent, whatever the data hold.
    GO_Set(o, "FaceAlpha", vxCreateString("interp"));
    EXPECT_TRUE(ggo_Transparent(o));

    // The surface is checked in the other order, with the face alpha below 1 first.
    GObject *s = asGObject(utCreateQNObject(SURFACE_object));
    const vxArray *args[2] = {vxCreateString("FaceAlpha"), vxCreateDoubleScalar(0.5)};
    goApplyCreateArgs(&s, 1, 2, args, nullptr, nullptr);
    EXPECT_TRUE(ggo_Transparent(s));
    GO_Set(s, "EdgeAlpha", vxCreateDoubleScalar(1));
    EXPECT_TRUE(ggo_Transparent(s));
    GO_Set(s, "FaceAlpha", vxCreateDoubleScalar(1));
    EXPECT_FALSE(ggo_Transparent(s));
}

// Seventeen vertices are too many for a handle each, so only those on the edge of the x or y range
// may be chosen. Vertices 1, 7, 13 and 16 have y 1 and x between 1 and 3, and picking one of them
// fails the loop.
TEST_F(PatchExports, SelectionHandlesOfLargePatchesSitAtTheExtremes) {
    std::vector<double> v(34);
    for (int k = 0; k < 17; ++k) v[k] = k % 5, v[17 + k] = k % 3; /* x 0..4, y 0..2 */
    v[6] = 2.5;                                                   /* vertex 6: x 2.5, y 0 */
    GObject *o = patch("Vertices", matrix(17, 2, v));
    std::vector<double> f(17);
    for (int k = 0; k < 17; ++k) f[k] = k + 1;
    // A single face names all 17 vertices, so none is left out for being unused.
    GO_Set(o, "Faces", matrix(1, 17, f));
    int rows[32];
    const int n = patch_SelectionHandleRows(o, rows);
    for (int i = 0; i < n; ++i) {
        const int k = rows[i];
        EXPECT_TRUE(v[k] == 0 || v[k] == 4 || v[17 + k] == 0 || v[17 + k] == 2) << k;
    }
    EXPECT_LT(n, 17);
}

// The limits are ordered x minimum, x maximum, y minimum, y maximum. The x maximum 4 comes from
// vertex 3, which the later face [1 2 9] does not name. Limits taken from vertices 1 and 2 alone
// would drop it to 1.
TEST_F(PatchExports, DataLimitsFollowTheFaces) {
    GObject *o = patch("Vertices", matrix(3, 3, {-2, 1, 4, 0, 5, 6, 0, 0, 0}));
    const double *lim = ggo_datalimits(o);
    EXPECT_EQ(lim[0], -2);
    EXPECT_EQ(lim[1], 4);
    EXPECT_EQ(lim[2], 0);
    EXPECT_EQ(lim[3], 6);
    EXPECT_TRUE(ggo_flat2d(o));
    GO_Set(o, "Faces", matrix(1, 3, {1, 2, 9})); /* outside: the limits stay */
    EXPECT_EQ(ggo_datalimits(o)[1], 4);
    EXPECT_EQ(ggo_nprims(o), 1);
}

}  // namespace

namespace {

/* The readiness checks: which data refuse to draw, and what they say. */
class Readiness : public PatchExports {
protected:
    // Checks that the object refuses to draw and returns the warning it gave, or "" if it gave
    // none.
    std::string refusal(GObject *o) {
        return kdtest::warningOf([&] { EXPECT_FALSE(GO_OkToRender(o, 1)); });
    }
    // The list alternates names and values, and its full length is passed as the argument count.
    GObject *surface(std::vector<const vxArray *> pairs) {
        GObject *o = asGObject(utCreateQNObject(SURFACE_object));
        goApplyCreateArgs(&o, 1, static_cast<int>(pairs.size()), pairs.data(), nullptr, nullptr);
        return o;
    }
};

// The settings build on each other, so the order matters: each step clears the previous complaint
// to let the next check be reached. Flat faces accept 1, 4 or 3 colours here, and flat edges need
// one for each of the 4 vertices.
TEST_F(Readiness, PatchWarnings) {
    GObject *o = patch("Vertices", matrix(4, 2, {0, 1, 1, 0, 0, 0, 1, 1}));
    GO_Set(o, "Faces", matrix(3, 3, {1, 1, 2, 2, 3, 3, 3, 4, 4}));
    GO_Set(o, "FaceColor", vxCreateString("flat"));
    EXPECT_EQ(refusal(o), "Patch FaceVertexCData of size 0 cannot be used with Flat shading");
    GO_Set(o, "FaceVertexCData", matrix(2, 1, {1, 2}));
    EXPECT_EQ(refusal(o), "Patch FaceVertexCData length (2) must equal 1, Vertices length (4), or Faces length (3) for flat FaceColor");
    GO_Set(o, "FaceColor", vxCreateString("interp"));
    EXPECT_EQ(refusal(o), "Color Data is not set for Interpolated shading");
    // Without a face colour the two colour values are judged for the edges alone.
    GO_Set(o, "FaceColor", vxCreateString("none"));
    GO_Set(o, "EdgeColor", vxCreateString("flat"));
    EXPECT_EQ(refusal(o), "Patch FaceVertexCData length (2) must equal Vertices length (4) for flat EdgeColor");
    GO_Set(o, "EdgeColor", vxCreateString("none"));
    GO_Set(o, "FaceAlpha", vxCreateString("flat"));
    EXPECT_EQ(refusal(o), "Patch FaceVertexAlphaData of size 0 cannot be used with Flat Alpha.");
    GO_Set(o, "FaceAlpha", vxCreateDoubleScalar(1));
    GO_Set(o, "Faces", matrix(1, 3, {1, 2, 7}));
    EXPECT_EQ(refusal(o), "Values in patch Faces must be in [1 : rows(Vertices)] - not rendering");
    GO_Set(o, "Faces", matrix(1, 3, {1, 2, 3}));
    GO_Set(o, "FaceColor", vxCreateString("interp"));
    // The colour data still have length 2, so the patch is refused as before. Only the message
    // depends on the flag.
    EXPECT_EQ(kdtest::warningOf([&] { EXPECT_FALSE(GO_OkToRender(o, 0)); }), "") << "silent without the warn flag";
}

TEST_F(Readiness, SurfaceWarnings) {
    GObject *o = surface({vxCreateString("ZData"), matrix(1, 3, {1, 2, 3})});
    EXPECT_EQ(refusal(o), "Matrix dimensions must agree, not rendering mesh");
    // Now X and Y agree with the 1-by-3 Z, which lets the check for a vector Z be reached.
    GO_Set(o, "XData", matrix(1, 3, {1, 2, 3}));
    GO_Set(o, "YData", vxCreateDoubleScalar(1));
    EXPECT_EQ(refusal(o), "Z must not be a scalar or vector, not rendering surface");

    GObject *s = surface({vxCreateString("CData"), matrix(2, 2, {1, 2, 3, 4}), vxCreateString("FaceColor"),
                          vxCreateString("interp")});
    EXPECT_EQ(refusal(s), "size(CData) must equal size(ZData) for interpolated shading");
    GO_Set(s, "FaceColor", vxCreateString("flat"));
    EXPECT_TRUE(GO_OkToRender(s, 1)); /* one smaller each way fits flat faces */
    // The size now suits the surface, so the number class alone causes the refusal.
    GO_Set(s, "CData", vxCreateNumericMatrix(3, 3, vxINT16_CLASS, vxREAL));
    EXPECT_EQ(refusal(s), "CData must be double or float unless it is used only as a texture data");
    GO_Set(s, "FaceColor", vxCreateString("texturemap"));
    // A fixed edge colour leaves CData with no use except as the texture, where uint8 is allowed.
    GO_Set(s, "EdgeColor", matrix(1, 3, {0, 0, 0}));
    EXPECT_EQ(refusal(s), "CData must be double, float, or uint8.");
    GO_Set(s, "CData", vxCreateNumericMatrix(3, 3, vxUINT8_CLASS, vxREAL));
    EXPECT_TRUE(GO_OkToRender(s, 1)); /* uint8 serves as a texture */
    GO_Set(s, "CData", matrix(0, 0, {}));
    EXPECT_EQ(refusal(s), ""); /* an empty texture refuses silently */
    GO_Set(s, "FaceAlpha", vxCreateString("texturemap"));
    GO_Set(s, "FaceColor", vxCreateString("none"));
    GO_Set(s, "CData", matrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(refusal(s), "FaceAlpha Texture is only possible if FaceColor is Texture and if size(AlphaData) equals size(CData)");
}

}  // namespace
