/* painters_test.cpp — the painter's polygon service: clipping cases (a
 * corner cut, vertices on a side, wholly in and out, texture faces cut
 * into fans), the caller's records left as given, edges and markers as the
 * window manager is asked to draw them, 16-bit saturation, and the call
 * sequence of a small sorted scene. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/painters.h"
#include "wm.h"

namespace {

// Sets up one window per test and records window-manager calls only while the test runs. The size
// is set before the log is cleared, so setup calls stay out of the entries that tests compare. The
// destructor stops and empties the log before destroying the window, which leaves nothing behind
// for the next test.
struct Window {
    Window() : win(wr_Create()) {
        wm_SetDrawableSize(win, 64, 48);
        wm_CallLogClear();
        wm_CallLogEnable(true);
    }
    ~Window() {
        wm_CallLogEnable(false);
        wm_CallLogClear();
        wr_Destroy(win);
    }
    // Without a box the target carries a null clip box. It is returned by value, so a test can
    // switch on dirty and fill in bounds without touching the window.
    PaintTarget target(const int *box = nullptr) const { return {win, box, false, {0, 0, 0, 0}, nullptr}; }
    WindowPtr win;
};

// Copies the log entries that start with the prefix, in call order. rfind with position 0 is a
// starts-with test, so an empty prefix takes the whole log and "wm_SetLineMarkerFill" catches both
// the colour and the colour-index call.
std::vector<std::string> entries(const std::string &prefix = "") {
    std::vector<std::string> out;
    for (int i = 0; i < wm_CallLogCount(); ++i) {
        std::string e = wm_CallLogEntry(i);
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

// Reduces the log to bare call names. An entry without arguments has no space, so find gives npos
// and substr keeps the whole string.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const std::string &e : entries()) out.push_back(e.substr(0, e.find(' ')));
    return out;
}

// In x the rectangle runs from 5 to 30 and in y from 0 to 30. Points exactly on a side count as
// inside.
const int kRect[4] = {0, 5, 30, 30}; /* top, left, bottom, right */

}  // namespace

TEST(PaintersClip, EdgeCrossing) {
    double t;
    // The crossing lies where the second coordinate, going from 0 to 10, reaches 4: t is 4/10, and
    // 0 + 0.4 x 5 gives 2.
    EXPECT_EQ(ClipEdgeCrossing(0, 5, 0, 10, 4, &t), 2);
    EXPECT_DOUBLE_EQ(t, 0.4);
    // With equal end points the result stays 7, but t must still be set, since it depends on the
    // other coordinate alone.
    EXPECT_EQ(ClipEdgeCrossing(7, 7, 0, 10, 4, &t), 7);
    EXPECT_DOUBLE_EQ(t, 0.4);
}

TEST(PaintersClip, ACornerCutGainsAVertexWithoutMarkersAndHidesTheSide) {
    // Only vertex 0 lies left of x = 5. The exact crossings are y = 7.5 and y = 12.5; the expected
    // integer points drop the half.
    int pts[6] = {0, 10, 20, 0, 20, 20};
    double values[3] = {0, 10, 20};
    PaintFaceSpec face{};
    face.kind = kPaintFaceInterp;
    face.values = values;
    PaintEdgeSpec edge{};
    edge.kind = kPaintEdgeFlat;
    PaintPolygon p{3, pts, nullptr, &face, &edge, nullptr, 1};
    const PaintPolygon given = p;
    const PaintFaceSpec givenFace = face;
    const PaintEdgeSpec givenEdge = edge;
    // Clipping replaces array pointers inside the face and edge specs as well as in the polygon.
    // The copy therefore gets its own specs; with a plain struct copy it would share them and the
    // caller's would be changed.
    PaintPolygon copy = p;
    PaintFaceSpec f2 = face;
    PaintEdgeSpec e2 = edge;
    copy.face = &f2;
    copy.edge = &e2;
    PaintTexWork work{};
    ClipPolygonToRect(&copy, &given, kRect, work);
    ASSERT_EQ(copy.count, 4);
    /* Vertex 0 moved onto the leaving crossing (5, 12); the entering one
     * (5, 7) put in after it. */
    const int want[8] = {5, 12, 5, 7, 20, 0, 20, 20};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(copy.points[k], want[k]) << k;
    // The polygon came in without marker flags, so clipping has to make them. Both crossing points
    // get 0 because they are not vertices the caller gave; the original vertices keep their
    // markers.
    ASSERT_NE(copy.markerFlags, nullptr);
    EXPECT_EQ(copy.markerFlags[0], 0);
    EXPECT_EQ(copy.markerFlags[1], 0);
    EXPECT_EQ(copy.markerFlags[2], 1);
    // Entry k belongs to the edge that starts at vertex k. Edge 0 runs from (5, 12) to (5, 7),
    // which no input edge did, while edge 3 is the remaining part of an original edge.
    ASSERT_NE(e2.edgeFlags, nullptr);
    EXPECT_EQ(e2.edgeFlags[0], 0); /* along the side */
    EXPECT_EQ(e2.edgeFlags[1], 1);
    EXPECT_EQ(e2.edgeFlags[3], 1);
    /* Values along the clipped edges: 20 + 0.8 x (0 - 20) and 0 + 0.3 x 10. */
    EXPECT_DOUBLE_EQ(f2.values[0], 4);
    // The fractions fit the integer points measured along y: (20 - 12) / 10 = 0.8 and (10 - 7) /
    // 10 = 0.3. Measured along x they would be 0.75 and 0.25, giving 5 and 2.5 instead of 4 and 3.
    EXPECT_DOUBLE_EQ(f2.values[1], 3);
    /* The caller's arrays are untouched, and freeing gives them back. */
    EXPECT_EQ(pts[0], 0);
    EXPECT_EQ(values[0], 0);
    // Freeing needs the given polygon to know which arrays to put back. Edge flags return to null
    // because the caller had none.
    painters_FreeClippedPolygon(&copy, &given);
    EXPECT_EQ(copy.points, pts);
    EXPECT_EQ(f2.values, values);
    EXPECT_EQ(e2.edgeFlags, nullptr);
    EXPECT_EQ(givenFace.values, values);
    EXPECT_EQ(givenEdge.edgeFlags, nullptr);
}

// Runs triangles through the clip and checks the vertex count and, where nothing is cut, that the
// point array is still the caller's. In the last case the slanted side x + y = 40 meets the
// rectangle at (30, 10) and (10, 30), which with (5, 0), (30, 0) and (5, 30) makes five vertices.
TEST(PaintersClip, InsideOnASideAndOutside) {
    struct Case {
        const char *what;
        std::vector<int> pts;
        int count;
        bool sameArray;
    } cases[] = {
        {"wholly inside", {6, 6, 20, 6, 6, 20}, 3, true},
        {"a vertex on the left side stays", {5, 10, 20, 0, 20, 20}, 3, true},
        {"wholly left", {0, 0, 4, 0, 0, 9}, 0, false},
        {"wholly below", {6, 31, 20, 40, 9, 35}, 0, false},
        {"two corners cut", {0, 0, 40, 0, 0, 40}, 5, false},
    };
    for (Case &c : cases) {
        PaintPolygon p{3, c.pts.data(), nullptr, nullptr, nullptr, nullptr, 1};
        const PaintPolygon given = p;
        PaintTexWork work{};
        ClipPolygonToRect(&p, &given, kRect, work);
        EXPECT_EQ(p.count, c.count) << c.what;
        if (c.sameArray) {
            EXPECT_EQ(p.points, c.pts.data()) << c.what << ": no allocation";
        }
        // No input has a y below 0, the top side, so only the other three sides are tested. For an
        // empty result the loop does not run.
        for (int k = 0; k < p.count; ++k) {
            EXPECT_GE(p.points[2 * k], kRect[1]) << c.what;
            EXPECT_LE(p.points[2 * k], kRect[3]) << c.what;
            EXPECT_LE(p.points[2 * k + 1], kRect[2]) << c.what;
        }
        // Called for every case, so freeing must also cope with an empty polygon and with one
        // whose points were not replaced.
        painters_FreeClippedPolygon(&p, &given);
    }
}

TEST(PaintersDraw, EdgesFaceAndMarkersInOrder) {
    Window w;
    int pts[6] = {10, 10, 30, 10, 20, 30};
    ColorPtr red = create_ColorPtr(), blue = create_ColorPtr();
    set_ColorPtr_red(red, 1);
    set_ColorPtr_blue(blue, 1);
    PaintFaceSpec face{};
    face.kind = kPaintFaceFlat;
    face.colour = blue;
    PaintEdgeSpec edge{};
    edge.kind = kPaintEdgeFlat;
    edge.lineWidth = 2;
    edge.lineStyle = 1;
    edge.colour = red;
    // One entry per vertex, used as a colour index. The fill log shows four entries for three
    // markers because the marker setup first sets the fill to none, before any marker is drawn.
    double positions[3] = {2, kPaintNoColour, 0};
    PaintMarkerColorSpec markerFace{nullptr, nullptr, positions};
    PaintMarkerSpec marker{6, 1, 0, 5, nullptr, &markerFace};
    PaintPolygon p{3, pts, nullptr, &face, &edge, &marker, 1};
    painters_DrawPolygonTo(&p, w.target());
    // The face has to come before the edges, or its fill would cover them. Marker state follows
    // the polyline and is set up once, ahead of the per-marker calls.
    const std::vector<std::string> want = {
        "wm_SetFGColorPtr", "wm_PaintPoly", "wm_SetLineWidth", "wm_SetLineType", "wm_SetFGColorPtr", "wm_PolyLine",
        "wm_SetLineJoin", "wm_SetLineMarker", "wm_SetMarkerSize", "wm_SetLineWidth", "wm_SetFGColorPtr",
        "wm_SetLineMarkerFillColor", "wm_SetLineMarkerFrameColor"};
    std::vector<std::string> got = names();
    // The per-marker calls come after these, so only the start of the log is compared. The size
    // check keeps begin() + want.size() within the vector.
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + want.size()), want);
    /* One closed polyline of n + 1 points. */
    EXPECT_EQ(entries("wm_PolyLine"), (std::vector<std::string>{"wm_PolyLine 4: 10,10 30,10 20,30 10,10"}));
    /* Fill colours from positions: an index, none for -32768, an index. */
    EXPECT_EQ(entries("wm_SetLineMarkerFill"),
              (std::vector<std::string>{"wm_SetLineMarkerFillColor none", "wm_SetLineMarkerFillColorIndex 2",
                                        "wm_SetLineMarkerFillColor none", "wm_SetLineMarkerFillColorIndex 0"}));
    EXPECT_EQ(entries("wm_DrawMarker").size(), 3u);
    /* The face shows in the window. */
    EXPECT_EQ(wm_GetWindowPixel(w.win, 20, 15), 0x0000FFu);
    // The specs hold these pointers, so the colours are destroyed only after drawing is done.
    destroy_ColorPtr(red);
    destroy_ColorPtr(blue);
}

TEST(PaintersDraw, EdgeFlagsPerEdgeColoursAndSaturatedPens) {
    Window w;
    int pts[8] = {0, 0, 100000, 0, 100000, -70000, 0, 10};
    ColorPtr c = create_ColorPtr();
    uint8_t flags[4] = {1, 0, 1, 1};
    // The null entry suppresses edge 2 although its flag is 1; an edge needs both a flag and a
    // colour here.
    ColorPtr perEdge[4] = {c, c, nullptr, c};
    PaintEdgeSpec edge{};
    edge.kind = kPaintEdgePerEdge;
    edge.lineWidth = 1;
    edge.edgeFlags = flags;
    edge.edgeColours = perEdge;
    PaintPolygon p{4, pts, nullptr, nullptr, &edge, nullptr, 1};
    painters_DrawPolygonTo(&p, w.target());
    /* Edge 1 hidden, edge 2 without a colour: edges 0 and 3, the far
     * points held to 16 bits rather than wrapped. */
    EXPECT_EQ(entries("wm_MoveTo"), (std::vector<std::string>{"wm_MoveTo 0,0", "wm_MoveTo 0,10"}));
    EXPECT_EQ(entries("wm_LineTo"), (std::vector<std::string>{"wm_LineTo 32767,0", "wm_LineTo 0,0"}));
    // Wrapping to 16 bits would turn -70000 into -4464 and 100000 into -31072, sending the lines
    // to the wrong side of the window.
    EXPECT_EQ(painters_Saturate16(-70000), INT16_MIN);
    /* Interpolated edges: one two-point call per shown edge. */
    wm_CallLogClear();
    double values[4] = {0, 1, 2, 3};
    // The per-edge colours are still set, yet edge 2 is now expected: interpolated edges go by the
    // flags and values, not by edgeColours. Coordinates reach this call unsaturated, and the last
    // edge pairs value 3 with value 0.
    edge.kind = kPaintEdgeInterp;
    edge.values = values;
    painters_DrawPolygonTo(&p, w.target());
    EXPECT_EQ(entries("wm_DrawInterpPoly"),
              (std::vector<std::string>{"wm_DrawInterpPoly 2: 0,0 100000,0; 0 1", "wm_DrawInterpPoly 2: 100000,-70000 0,10; 2 3",
                                        "wm_DrawInterpPoly 2: 0,10 0,0; 3 0"}));
    destroy_ColorPtr(c);
}

TEST(PaintersDraw, MarkerClipBoxAndClipRegions) {
    Window w;
    const int box[4] = {0, 0, 40, 40};
    int pts[4] = {41, 5, 42, 5};
    ColorPtr c = create_ColorPtr();
    PaintMarkerColorSpec frame{c, nullptr, nullptr};
    PaintMarkerSpec marker{4, 1, 1, 0, &frame, nullptr};
    PaintPolygon p{2, pts, nullptr, nullptr, nullptr, &marker, 0};
    PaintTarget t = w.target(box);
    painters_DrawPolygonTo(&p, t);
    /* x = right + 1 is drawn, right + 2 is not. */
    EXPECT_EQ(entries("wm_DrawMarker"), (std::vector<std::string>{"wm_DrawMarker 41,5"}));
    /* The window's clip is saved and put back around each marker; a dirty
     * object's markers are clipped to its bounds. */
    WMRegion *clip = wm_CreateClipRegion(w.win);
    const Rect r{1, 2, 3, 4};
    wm_UnionRectRegion(clip, &r);
    // The region can be destroyed right after being set, and the painter still finds 1,2,3,4 on
    // the window. The log is cleared next so that these calls do not mix with the painter's own.
    wm_SetClipRegion(w.win, clip);
    wm_DestroyClipRegion(w.win, clip);
    wm_CallLogClear();
    t.dirty = true;
    t.bounds = {5, 6, 7, 8};
    marker.clip = 0;
    pts[2] = 30;
    // Hides the second marker, so the log holds exactly one save, clip, draw and restore sequence.
    uint8_t hide[2] = {1, 0};
    p.markerFlags = hide;
    painters_DrawPolygonTo(&p, t);
    std::vector<std::string> clipCalls;
    for (const std::string &e : entries())
        if (e.find("Region") != std::string::npos || e.find("DrawMarker") != std::string::npos) clipCalls.push_back(e);
    // The first create and union copy the window's clip. The second pair builds the region from
    // the bounds, which is set and destroyed before the marker is drawn. The saved copy then goes
    // back on the window and is destroyed last.
    EXPECT_EQ(clipCalls, (std::vector<std::string>{"wm_CreateClipRegion", "wm_UnionRegions", "wm_CreateClipRegion",
                                                   "wm_UnionRectRegion 5,6,7,8", "wm_SetClipRegion 5,6,7,8+0",
                                                   "wm_DestroyClipRegion", "wm_DrawMarker 41,5",
                                                   "wm_SetClipRegion 1,2,3,4+0", "wm_DestroyClipRegion"}));
    ASSERT_NE(wm_GetClipRegion(w.win), nullptr);
    EXPECT_EQ(wm_GetClipRegion(w.win)->box.right, 4);
    wm_SetClipRegion(w.win, nullptr);
    destroy_ColorPtr(c);
}

TEST(PaintersRender, TextureFaceCutToFiveVerticesDrawsThreeFanTriangles) {
    Window w;
    int pts[6] = {5, 0, 45, 0, 5, 40};
    const double texels[4] = {1, 2, 3, 1};
    const WMTextureShape shape{2, 2, 0, 0};
    PaintFaceSpec face{};
    face.kind = kPaintFaceTexture;
    face.texData = texels;
    face.texShape = &shape;
    const double coords[6] = {0, 0, 2, 0, 0, 2};
    // texCoords is an array inside the spec, so the values are copied in rather than pointed to.
    std::copy(coords, coords + 6, face.texCoords);
    ColorPtr c = create_ColorPtr();
    PaintEdgeSpec edge{};
    edge.kind = kPaintEdgeFlat;
    edge.colour = c;
    edge.lineWidth = 1;
    PaintPolygon p{3, pts, nullptr, &face, &edge, nullptr, 1};
    painters_RenderPolygonTo(&p, kRect, w.target());
    const std::vector<std::string> warps = entries("wm_WarpTriangle");
    // A fan over n vertices has n - 2 triangles, here 5 - 2 = 3, and each starts at vertex 0. The
    // text after the semicolon is left out of the comparison, so only the points are checked.
    ASSERT_EQ(warps.size(), 3u);
    /* The cut outline: (5, 30) entering at the bottom, (5, 0), (30, 0),
     * (30, 15) and (15, 30) on the cut sides. */
    EXPECT_EQ(warps[0].substr(0, warps[0].find(';')), "wm_WarpTriangle 3: 5,30 5,0 30,0");
    EXPECT_EQ(warps[1].substr(0, warps[1].find(';')), "wm_WarpTriangle 3: 5,30 30,0 30,15");
    EXPECT_EQ(warps[2].substr(0, warps[2].find(';')), "wm_WarpTriangle 3: 5,30 30,15 15,30");
    /* Edges: the outline's shown edges once each, no inner diagonal; the
     * two edges along the cut sides are hidden. */
    EXPECT_EQ(entries("wm_LineTo").size(), 3u);
    // A closed polyline would also draw the hidden edges, so the outline goes out as separate
    // lines. The left edge lies on x = 5 too but is one of the triangle's own, and so stays shown.
    EXPECT_TRUE(entries("wm_PolyLine").empty());
    /* The caller's texture coordinates and points are as given. */
    EXPECT_EQ(face.texCoords[2], 2);
    EXPECT_EQ(pts[2], 45);
    destroy_ColorPtr(c);
}

TEST(PaintersRender, SmallSortedSceneCallSequence) {
    /* Two flat squares given front first: sorted, then drawn back to
     * front through the clipping service, each face before its edges. */
    Window w;
    // The struct holds a square's corners and one depth for all four, so each square lies parallel
    // to the screen. poly() builds a new polygon on each call.
    struct Square {
        int pts[8];
        SubobjPoly *poly() const {
            SubobjPoly *p = newSubobjPoly(4);
            for (int k = 0; k < 4; ++k) {
                p->x[k] = pts[2 * k];
                p->y[k] = pts[2 * k + 1];
                p->z[k] = z;
            }
            return p;
        }
        double z;
    } squares[2] = {{{2, 2, 20, 2, 20, 20, 2, 20}, 1.0}, {{10, 10, 40, 10, 40, 40, 10, 40}, 7.0}};
    ClassMethods methods{};
    // The sort reaches geometry through this callback. The lambda captures nothing, so it converts
    // to a plain function pointer and must find the squares through privateRecord, with part as
    // the index.
    methods.getSubobjPoly = [](GObject *o, int part, void *) {
        return static_cast<Square *>(o->privateRecord)[part].poly();
    };
    GObject object{};
    object.methods = &methods;
    object.privateRecord = squares;
    // Each record names its object by index and its part within it. Square 1, with z 7, must come
    // out first, ahead of the nearer square 0.
    PaintPrimitive records[2] = {{0, 2.0, 0}, {0, 1.0, 1}};
    const PaintSortObject objects[1] = {{&object, nullptr}};
    painter_SortPrimitives(records, 2, objects);
    ASSERT_EQ(records[0].part, 1);
    ColorPtr colours[2] = {create_ColorPtr(), create_ColorPtr()};
    set_ColorPtr_red(colours[0], 1);
    set_ColorPtr_green(colours[1], 1);
    for (const PaintPrimitive &r : records) {
        PaintFaceSpec face{};
        face.kind = kPaintFaceFlat;
        face.colour = colours[r.part];
        PaintEdgeSpec edge{};
        edge.kind = kPaintEdgeFlat;
        edge.colour = colours[r.part];
        edge.lineWidth = 1;
        PaintPolygon p{4, squares[r.part].pts, nullptr, &face, &edge, nullptr, 1};
        // This rectangle cuts the far square at x = 30 and y = 30 but leaves the near one whole.
        const int plot[4] = {0, 0, 30, 30};
        painters_RenderPolygonTo(&p, plot, w.target());
    }
    // The far square keeps two of its own edges, hence two move and line pairs; its two cut sides
    // are hidden. The near square is unclipped and gets a single closed polyline.
    EXPECT_EQ(names(), (std::vector<std::string>{"wm_SetFGColorPtr", "wm_PaintPoly", "wm_SetLineWidth",
                                                 "wm_SetLineType", "wm_SetFGColorPtr", "wm_MoveTo", "wm_LineTo",
                                                 "wm_MoveTo", "wm_LineTo", "wm_SetFGColorPtr", "wm_PaintPoly",
                                                 "wm_SetLineWidth", "wm_SetLineType", "wm_SetFGColorPtr",
                                                 "wm_PolyLine"}));
    EXPECT_EQ(entries("wm_PaintPoly"),
              (std::vector<std::string>{"wm_PaintPoly 4: 10,30 10,10 30,10 30,30", "wm_PaintPoly 4: 2,2 20,2 20,20 2,20"}));
    /* The near red square shows over the far green one where they meet. */
    EXPECT_EQ(wm_GetWindowPixel(w.win, 15, 15), 0xFF0000u);
    // Only the far square covers this point, since the near one ends at 20.
    EXPECT_EQ(wm_GetWindowPixel(w.win, 25, 25), 0x00FF00u);
    destroy_ColorPtr(colours[0]);
    destroy_ColorPtr(colours[1]);
}
