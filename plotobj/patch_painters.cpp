/* patch_painters.cpp — the patch's drawing in the painter's engine: one
 * painter's polygon per face with its face, edge and marker settings,
 * drawn with the window manager's primitives.  Only colour indices are
 * drawn here (RGB data are refused in this engine by the readiness check).
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/gobject_access.h"
#include "axes/axes_services.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "plotobj/patch_data.h"
#include "plotobj/plot_records.h"
#include "plotobj/surface_data.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "render/painters.h"
#include "ut.h"
#include "vx.h"

namespace {

// Marks two things here: a point that has no projection, in its x, and a corner without a colour
// position, in values.
constexpr double kMissing = -32768.0;

/* The colour of a colormap position of the figure's table, into c. */
void colormap_colour(ColortablePtr ct, double position, ColorPtr c) {
    double rgb[3];
    wm_PaletteColor(ct, static_cast<int>(std::trunc(position)), rgb);
    set_ColorPtr_red(c, rgb[0]);
    set_ColorPtr_green(c, rgb[1]);
    set_ColorPtr_blue(c, rgb[2]);
}

/* The one colour of flat faces, made at first use and kept. */
ColorPtr g_flatColour = nullptr;

// n comes from patch_CountFaceVertices and is above 0, so the first n entries are valid vertex
// numbers. The specifications below are locals that point into the local vectors, so drawing has
// to happen before this returns.
void paint_face(GObject *o, int f, const TransformResult *t, int n) {
    PatchData *pd = patch_data(o);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces), nv = patch_Rows(pd->vertices);
    const int m = patch_Rows(pd->faceVertexCData);
    const double *faces = vxGetPr(pd->faces);
    const auto *points = static_cast<const double *>(t->first);
    const auto *indices = static_cast<const double *>(t->second);
    GObject *figure = get_parent_figure(o);
    ColortablePtr ct = figure_get_ColortablePtr(figure);
    (void)nc;

    std::vector<int> xy(2 * static_cast<size_t>(n));
    std::vector<uint8_t> flags;
    // Starts as missing, so without colour data flat and interpolated faces are left unfilled.
    std::vector<double> values(static_cast<size_t>(n), kMissing);
    bool filled = pd->faceColor.mode != kColorNone;
    bool anyMissingIndex = false, firstMissingIndex = false;
    for (int j = 0; j < n; ++j) {
        const int k = static_cast<int>(faces[static_cast<size_t>(j) * nf + f]) - 1;
        const double *p = points + 3 * static_cast<size_t>(k);
        if (p[0] == kMissing) {
            // The flags are made at the first missing corner; while they stay empty a null pointer
            // is passed on. A missing corner cancels the fill, but the edges and markers of the
            // other corners remain.
            if (flags.empty()) flags.assign(static_cast<size_t>(n), 1);
            flags[j] = 0;
            filled = false;
        } else {
            xy[2 * j] = clampToShortPixel(utRound(p[0]));
            xy[2 * j + 1] = clampToShortPixel(utRound(p[1]));
        }
        if (m > 0) {
            // The order decides ties: when there are as many faces as vertices, the rows are read
            // per face. With 1 face, 3 vertices and 3 rows, each corner takes the row of its own
            // vertex.
            const int row = m == nf ? f : (m == 1 ? 0 : (m == nv ? k : -1));
            values[j] = row >= 0 && row < m ? indices[row] : kMissing;
        }
    }
    for (int j = 0; j < n; ++j) anyMissingIndex = anyMissingIndex || values[j] == kMissing;
    firstMissingIndex = values[0] == kMissing;

    PaintPolygon poly{};
    poly.count = n;
    poly.points = xy.data();
    poly.markerFlags = flags.empty() ? nullptr : flags.data();
    poly.closed = 1;

    PaintFaceSpec face{};
    const int fc = pd->faceColor.mode;
    // Interpolation needs a position at every corner, whereas a flat face uses just the first one.
    if (filled && !(fc == kColorInterp && anyMissingIndex) && !(fc == kColorFlat && firstMissingIndex)) {
        if (fc == kEnumExplicit) {
            face.kind = kPaintFaceFlat, face.colour = pd->faceColor.color;
            poly.face = &face;
        } else if (fc == kColorFlat) {
            // The same colour object is overwritten for each flat face, so its contents hold only
            // until the next one is painted.
            if (!g_flatColour) g_flatColour = create_ColorPtr();
            colormap_colour(ct, values[0], g_flatColour);
            face.kind = kPaintFaceFlat, face.colour = g_flatColour;
            poly.face = &face;
        } else if (fc == kColorInterp) {
            face.kind = kPaintFaceInterp, face.values = values.data(), face.colourTable = ct;
            poly.face = &face;
        }
    }

    PaintEdgeSpec edge{};
    std::vector<uint8_t> edgeFlags;
    std::vector<ColorPtr> edgeColours;
    const int ec = pd->edgeColor.mode;
    // Line style 4 leaves the outline out, as does an edge colour of none.
    if (ec != kColorNone && pd->lineStyle != 4) {
        edge.lineWidth = pd->lineWidth;
        edge.lineStyle = pd->lineStyle;
        // Edge j runs from corner j to the next, so losing a corner switches off two edges. For
        // corner 0 of 4 these are edge 0 and edge (0 + 4 - 1) % 4 = 3.
        auto offAround = [&](int j) {
            if (edgeFlags.empty()) edgeFlags.assign(static_cast<size_t>(n), 1);
            edgeFlags[j] = 0;
            edgeFlags[(j + n - 1) % n] = 0;
        };
        for (int j = 0; j < n; ++j)
            if (!flags.empty() && !flags[j]) offAround(j);
        if (ec == kEnumExplicit) {
            edge.kind = kPaintEdgeFlat, edge.colour = pd->edgeColor.color;
        } else if (ec == kColorFlat) {
            edge.kind = kPaintEdgePerEdge;
            edgeColours.assign(static_cast<size_t>(n), nullptr);
            // Each edge takes the colour of the corner it starts from; a corner without a point or
            // a position keeps a null colour.
            for (int j = 0; j < n; ++j)
                if ((flags.empty() || flags[j]) && values[j] != kMissing) {
                    edgeColours[j] = create_ColorPtr();
                    colormap_colour(ct, values[j], edgeColours[j]);
                }
            edge.edgeColours = edgeColours.data();
        } else {
            edge.kind = kPaintEdgeInterp, edge.values = values.data(), edge.colourTable = ct;
            for (int j = 0; j < n; ++j)
                if (values[j] == kMissing) offAround(j);
        }
        edge.edgeFlags = edgeFlags.empty() ? nullptr : edgeFlags.data();
        poly.edge = &edge;
    }

    PaintMarkerSpec marker{};
    PaintMarkerColorSpec markerEdge{}, markerFace{};
    const int me = pd->markerEdgeColor.mode, mf = pd->markerFaceColor.mode;
    const bool needsMap = me == kColorFlat || (me == kColorAuto && (ec == kColorFlat || ec == kColorInterp)) ||
                          mf == kColorFlat;
    // Markers that take colours from the colormap are dropped when the table has no rows, since
    // there would be nothing to look up.
    if (pd->marker != kMarkerNone && !(me == kColorNone && mf == kColorNone) && !(needsMap && wm_ColortableRows(ct) == 0)) {
        marker.size = pd->markerSize;
        marker.lineWidth = pd->lineWidth;
        marker.clip = ggo_clipping(o);
        marker.type = pd->marker;
        // An automatic marker edge copies the patch's edge: colormap positions when that is flat
        // or interpolated, the fixed colour when it is explicit, and nothing when it is none.
        if (me == kColorFlat || (me == kColorAuto && (ec == kColorFlat || ec == kColorInterp))) {
            markerEdge.positions = values.data();
            marker.edge = &markerEdge;
        } else if (me == kColorAuto && ec == kEnumExplicit) {
            markerEdge.flat = pd->edgeColor.color;
            marker.edge = &markerEdge;
        } else if (me == kEnumExplicit) {
            markerEdge.flat = pd->markerEdgeColor.color;
            marker.edge = &markerEdge;
        }
        if (mf == kColorFlat) {
            markerFace.positions = values.data();
            marker.face = &markerFace;
        } else if (mf == kColorAuto) {
            markerFace.flat = goGetBackgroundColor(o);
            marker.face = &markerFace;
        } else if (mf == kEnumExplicit) {
            markerFace.flat = pd->markerFaceColor.color;
            marker.face = &markerFace;
        }
        poly.marker = &marker;
    }

    // Interpolated fills go through the routine that takes a clip rectangle, ordered top, left,
    // bottom, right. Other polygons, including interpolated ones whose fill was dropped, are drawn
    // directly.
    if (fc == kColorInterp && poly.face) {
        GObject *axes = get_parent_axes(o);
        Rect clip = ggo_clipping(o) && axes ? *get_axis_smallbounds(axes)
                                            : figure_pixels(figure);
        const int rect[4] = {clip.top, clip.left, clip.bottom, clip.right};
        painters_RenderPolygon(&poly, rect, o);
    } else {
        painters_DrawPolygon(&poly, o);
    }
    // The edge specification points at these colours, so they are destroyed only after drawing.
    for (ColorPtr c : edgeColours) destroy_ColorPtr(c);
}

void render_face(GObject *o, int f, const TransformResult *t) {
    PatchData *pd = patch_data(o);
    /* Drawn here, the patch is hit by its faces from now on. */
    pd->hitTriangleCount = 0;
    utFree(pd->hitTriangles);
    pd->hitTriangles = nullptr;
    const int nf = patch_Rows(pd->faces);
    if (f < 0 || f >= nf) return;
    // The count is 0, after a warning, when the face names a vertex out of range; the face is then
    // skipped and the others still draw.
    const int n = patch_CountFaceVertices(f, nf, patch_Cols(pd->faces), vxGetPr(pd->faces), patch_Rows(pd->vertices));
    if (n > 0) paint_face(o, f, t, n);
}

}  // namespace

// A part from 0 draws that one face, which lets faces be painted in an order chosen outside; a
// negative part draws them in storage order.
void patch_Render(GObject *o, int part, void *transformResult, void *) {
    auto *t = static_cast<const TransformResult *>(transformResult);
    PatchData *pd = patch_data(o);
    if (!t || !pd->faces || !pd->vertices) return;
    if (part >= 0) {
        render_face(o, part, t);
        return;
    }
    for (int f = 0, nf = patch_Rows(pd->faces); f < nf; ++f) render_face(o, f, t);
}
