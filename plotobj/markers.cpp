/* markers.cpp — markers in the z-buffer engine: two passes over the
 * points, the fills in the face colour and then the outlines and strokes
 * in the edge colour, every marker at its own point's depth; and the
 * resolution of the marker colours by class.
 *
 * Divisions: colours; drawing.
 */
#include "plotobj/markers.h"

#include <cmath>

#include "axes/axes_services.h"
#include "core//gobject_access.h"
#include "core/objects.h"
#include "figure/figure_drawing.h"
#include "figure/figure_services.h"
#include "plotobj/line_record.h"
#include "axes/axes_services.h"
#include "plotobj/patch_data.h"
#include "plotobj/surface_data.h"
#include "vx.h"
#include "plotobj/plotobj_services.h"
#include "render/render_buffer.h"
#include "wm.h"

/* ================================================================ colours */

namespace {

/* The fill of "auto": the axes' colour, else (none, or axes hidden) the
 * figure's. */
ColorPtr autoFaceColor(GObject *o) {
    GObject *axes = get_parent_axes(o);
    ColorPtr c = axes && ggo_visible(axes) ? get_axis_color(axes) : nullptr;
    if (c) return c;
    /* The figure's colour comes by value; one slot keeps the last. */
    static WMColor figureColour;
    // The returned pointer refers to the shared slot, so it holds this colour only until the next
    // fallback call overwrites it.
    figureColour = figure_GetColor(get_parent_figure(o));
    return &figureColour;
}

/* The marker settings of patches and surfaces: marker, sizes and the
 * three colours the rules read. */
struct FilledMarkers {
    // The three colours point into the object's own record instead of being copied, so this is
    // valid only while that record stays in place.
    int marker;
    double size, width;
    const EnumColor *face, *edge, *objectEdge;
};
// Fills the output and returns true for patches and surfaces only; for a line or another class it
// returns false and leaves the output untouched.
bool filledMarkersOf(GObject *o, FilledMarkers *out) {
    const int32_t cls = o ? hoGetClass(o) : -1;
    if (cls == PATCH_object) {
        const PatchData *d = patch_data(o);
        *out = {d->marker, d->markerSize, d->lineWidth, &d->markerFaceColor, &d->markerEdgeColor, &d->edgeColor};
        return true;
    }
    if (cls == SURFACE_object) {
        const SurfaceData *d = surface_data(o);
        *out = {d->marker, d->markerSize, d->lineWidth, &d->markerFaceColor, &d->markerEdgeColor, &d->edgeColor};
        return true;
    }
    return false;
}
constexpr int32_t kEnumColorFlat = 1, kEnumColorInterp = 2;

}  // namespace

// The return value and the flag are read together: a colour means one fill for all markers, null
// with the flag set means each point has its own, and null without it means no fill. The flag is
// set only for patches and surfaces in flat mode.
ColorPtr resolveMarkerFaceColor(GObject *o, bool *perVertex) {
    *perVertex = false;
    if (FilledMarkers m; filledMarkersOf(o, &m)) {
        if (m.face->mode == kEnumExplicit) return m.face->color;
        if (m.face->mode == kEnumColorAuto) return autoFaceColor(o);
        *perVertex = m.face->mode == kEnumColorFlat;
        return nullptr;
    }
    if (!o || hoGetClass(o) != LINE_object) return nullptr;
    const EnumColor *face = get_line_MarkerFaceColor(o);
    if (face->mode == kEnumExplicit) return face->color;
    if (face->mode == kEnumColorAuto) return autoFaceColor(o);
    return nullptr;
}

// Answers in the same way as the face resolver, but auto follows the object itself: a line's own
// colour, or the edge colour of a patch or surface. An edge that is flat or interpolated then
// makes the markers per vertex.
ColorPtr resolveMarkerEdgeColor(GObject *o, bool *perVertex) {
    *perVertex = false;
    if (FilledMarkers m; filledMarkersOf(o, &m)) {
        if (m.edge->mode == kEnumExplicit) return m.edge->color;
        if (m.edge->mode == kEnumColorAuto) {
            if (m.objectEdge->mode == kEnumExplicit) return m.objectEdge->color;
            *perVertex = m.objectEdge->mode == kEnumColorFlat || m.objectEdge->mode == kEnumColorInterp;
            return nullptr;
        }
        *perVertex = m.edge->mode == kEnumColorFlat;
        return nullptr;
    }
    if (!o || hoGetClass(o) != LINE_object) return nullptr;
    const EnumColor *edge = get_line_MarkerEdgeColor(o);
    if (edge->mode == kEnumExplicit) return edge->color;
    if (edge->mode == kEnumColorAuto) return get_line_Color(o);
    return nullptr;
}

/* ================================================================ drawing */

namespace {

/* The device state draw_markers changes, given back however it returns. */
struct DeviceState {
    RenderBuffer *rb;
    int clip[4];
    double factor, bias;
    // The clip is copied by value because draw_markers changes the device's clip right after this
    // object is built.
    explicit DeviceState(RenderBuffer *device) : rb(device) {
        const int *c = RenderBufferGetClip(rb);
        for (int i = 0; i < 4; ++i) clip[i] = c[i];
        factor = rb->GetFaceOffsetFactor(rb);
        bias = rb->GetFaceOffsetBias(rb);
    }
    ~DeviceState() {
        RenderBufferSetClip(rb, clip);
        rb->SetFaceOffsetFactor(rb, factor);
        rb->SetFaceOffsetBias(rb, bias);
    }
};

// These are the markers built from a vertex list. Marker 1 is a circle and is filled separately;
// 0, 2, 3 and 4 are drawn in the edge pass only.
bool isPolygonMarker(int marker) { return marker >= 5 && marker <= 12; }

}  // namespace

// Draws one marker per point of a rows by columns grid stored column by column; a line comes in as
// a single column. Whatever is drawn or skipped, the device leaves with the clip and face offset
// it came with.
void draw_markers(GObject *o, const TransformResult *record, RenderBuffer *rb, int rows, int columns,
                  const uint8_t *mask) {
    if (!o || !record || !rb || rows <= 0 || columns <= 0) return;
    // Must come before the changes below, since it records the values that its destructor restores
    // on each return.
    DeviceState state(rb);
    RenderBufferSetClip(rb, nullptr);
    rb->SetFaceOffsetFactor(rb, 0.0);
    rb->SetFaceOffsetBias(rb, 0.0);

    const bool isLine = hoGetClass(o) == LINE_object;
    FilledMarkers fm{};
    const bool filled = !isLine && filledMarkersOf(o, &fm);
    if (!isLine && !filled) return;
    const int marker = isLine ? get_line_Marker(o) : fm.marker;
    if (marker < 0 || marker >= kMarkerNone) return;
    const double *points = static_cast<const double *>(record->first);
    // The second array differs by class: integer words for a line, where -1 suppresses the marker,
    // and doubles holding colormap indices for patches and surfaces. It must not be read as the
    // wrong one.
    const int32_t *skip = isLine ? static_cast<const int32_t *>(record->second) : nullptr;

    /* Per-vertex colours of patches and surfaces: colormap indices from the
     * transform (by rows: point (i, j) at i x columns + j), or the three
     * planes of the colour data. */
    const double *indices = filled ? static_cast<const double *>(record->second) : nullptr;
    const double *planes = nullptr;
    vxArray *converted = nullptr;
    if (hoGetClass(o) == PATCH_object) {
        const vxArray *fv = patch_data(o)->faceVertexCData;
        if (fv && vxGetN(fv) == 3) planes = vxGetPr(fv);
    } else if (hoGetClass(o) == SURFACE_object) {
        const vxArray *cd = surface_data(o)->cData;
        if (cd && vxGetNumberOfDimensions(cd) == 3) {
            converted = vxMustBeFullDouble(cd);
            planes = vxGetPr(converted);
            // When the data already is a full double array the same array comes back. The pointer
            // is then cleared so that the object's own data is not destroyed, while planes goes on
            // pointing into it.
            if (converted == cd) converted = nullptr;
        }
    }
    // Owns the temporary array until the function returns, because planes may point into it
    // through both passes.
    struct Converted {
        vxArray *a;
        ~Converted() { vxDestroyArray(a); }
    } ownedConversion{converted};
    // The distance between colour planes. For 2 rows and 3 columns it is 6, so the point at index
    // 4 takes its components from 4, 10 and 16.
    const size_t plane = static_cast<size_t>(rows) * columns;

    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    const double ppp = w ? wm_PixelsPerPoint(w) : 1.0;
    const int width = static_cast<int>(ppp * (isLine ? get_line_LineWidth(o) : fm.width));
    const double P = ppp * (isLine ? get_line_MarkerSize(o) : fm.size);
    // Half the size in whole pixels, and below it the reach of a diagonal arm, shortened so that
    // its length roughly matches a straight one: a size of 7 gives 3 and 2.
    const int s = static_cast<int>(P * 0.5);
    const int dd = static_cast<int>(P / (2.0 * M_SQRT2));
    // The clip saved on entry. The device's own is now off, so a marker whose centre lies inside
    // this rectangle is drawn whole, even across the edge.
    const int *clip = state.clip;

    /* One marker's colour: a fixed colour, its point's RGB, or its point's
     * colormap index. */
    struct Paint {
        // May point at the array below in the same object, so pass this by reference; a copy would
        // still point into the original.
        const double *rgb;
        double own[3];
        double index;
        bool indexed;
    };
    // Returns false when the point has no colour, and the caller then skips its marker. RGB planes
    // take precedence over colormap indices.
    auto colourOf = [&](bool perVertex, ColorPtr fixed, int i, int j, int k, Paint &out) {
        out.indexed = false;
        if (!perVertex) {
            out.rgb = ColorRGB(fixed);
            return fixed != nullptr;
        }
        if (planes) {
            for (int c = 0; c < 3; ++c) out.own[c] = planes[k + c * plane];
            out.rgb = out.own;
            return true;
        }
        if (!indices) return false;
        // Indices run by rows while k runs by columns: with 3 columns and 2 rows, point (1, 0)
        // reads index 3 although its k is 1.
        const double v = indices[static_cast<size_t>(i) * columns + j];
        if (v == kBreakX) return false;
        // The fraction is dropped, so 12.7 uses entry 12.
        out.index = std::trunc(v), out.indexed = true;
        return true;
    };
    auto tri = [&](const double *a, const double *b, const double *c, const Paint &p) {
        if (p.indexed) rb->TriangleIndex(rb, a, b, c, p.index);
        else rb->Triangle(rb, a, b, c, p.rgb);
    };
    auto disc = [&](const double *v, double r, const Paint &p) {
        if (p.indexed) rb->DiscIndex(rb, v, r, 0.0, p.index);
        else rb->Disc(rb, v, r, 0.0, p.rgb);
    };
    auto segment = [&](const double *a, const double *b, const Paint &p) {
        if (p.indexed) rb->LineIndex(rb, a, b, p.index, width);
        else rb->Line(rb, a, b, p.rgb, width);
    };

    /* Every point whose marker is drawn, with its vertex. */
    auto eachPoint = [&](auto &&draw) {
        for (int j = 0; j < columns; ++j)
            for (int i = 0; i < rows; ++i) {
                const int k = j * rows + i;
                const double *v = points + 3 * static_cast<size_t>(k);
                const double x = v[0], y = v[1];
                if (x == kBreakX) continue;
                if (x < clip[1] || x > clip[3] || y < clip[0] || y > clip[2]) continue;
                if (mask && !mask[k]) continue;
                if (isLine && skip && skip[k] == -1) continue;
                draw(v, i, j, k);
            }
    };

    bool perVertex = false;
    ColorPtr face = resolveMarkerFaceColor(o, &perVertex);
    if ((face || perVertex) && (isPolygonMarker(marker) || marker == 1)) {
        eachPoint([&](const double *v, int i, int j, int k) {
            Paint p{};
            if (!colourOf(perVertex, face, i, j, k, p)) return;
            if (marker == 1) {
                disc(v, s, p);
                return;
            }
            WMMarkerPoly poly;
            // The polygon is built around the truncated pixel position, and the edge pass makes
            // the same call, so fill and outline share their corners.
            geoGetMarkerPoly(marker, s, static_cast<int>(v[0]), static_cast<int>(v[1]), &poly);
            // Room for 12 corners; a marker with more would need a larger array here.
            double c[12][3];
            // All corners take the depth of the marker's own point, which keeps the marker flat.
            for (int q = 0; q < poly.count; ++q) c[q][0] = poly.points[2 * q], c[q][1] = poly.points[2 * q + 1], c[q][2] = v[2];
            const int n = poly.count;
            if (marker == 5 || marker == 6) {
                // Four corners are cut along the diagonal from 0 to 2 into two triangles.
                tri(c[2], c[3], c[0], p);
                tri(c[0], c[1], c[2], p);
            } else if (n == 3) {
                tri(c[0], c[1], c[2], p);
            } else {
                // The remaining shapes are stars whose odd corners are the inner ones. With 10
                // corners this loop fills the five tips, (1, 2, 3) to (9, 0, 1), and the next fans
                // the inner pentagon from corner 1: (1, 3, 5), (1, 5, 7) and (1, 7, 9).
                for (int t = 1; t < n; t += 2) tri(c[t], c[(t + 1) % n], c[(t + 2) % n], p);
                for (int m = 3; m < n - 2; m += 2) tri(c[1], c[m], c[m + 2], p);
            }
        });
    }

    // The resolver clears the flag on entry, so the answer for the face does not carry over.
    ColorPtr edge = resolveMarkerEdgeColor(o, &perVertex);
    if (edge || perVertex) {
        eachPoint([&](const double *v, int i, int j, int k) {
            Paint p{};
            if (!colourOf(perVertex, edge, i, j, k, p)) return;
            // Offsets are relative to the point's exact position, not the truncated one used for
            // polygons.
            auto line = [&](double x0, double y0, double x1, double y1) {
                const double a[3] = {v[0] + x0, v[1] + y0, v[2]}, b[3] = {v[0] + x1, v[1] + y1, v[2]};
                segment(a, b, p);
            };
            switch (marker) {
            case 0: /* + */
            case 2: /* * */
                line(-s, 0, s, 0);
                line(0, -s, 0, s);
                // Marker 2 goes on to add the diagonals, so it is markers 0 and 4 drawn together.
                if (marker == 0) break;
                [[fallthrough]];
            case 4: /* x */
                line(-dd, -dd, dd, dd);
                line(-dd, dd, dd, -dd);
                break;
            case 1:
                if (p.indexed) rb->CircleIndex(rb, v, s, p.index, width);
                else rb->Circle(rb, v, s, p.rgb, width);
                break;
            case 3: /* . */
                // Up to 6 pixels the dot is a single point. Above that it is a disc: 9 gives 1,
                // raised to 2, for a radius of 1.5, and 18 gives 3 for a radius of 2.5.
                if (P <= 6.0) {
                    if (p.indexed) rb->PointIndex(rb, v, p.index);
                    else rb->Point(rb, v, p.rgb);
                } else {
                    int r = static_cast<int>(P / 6.0);
                    if (r == 1) r = 2;
                    disc(v, r - 0.5, p);
                }
                break;
            // Only 5 to 12 get here, because the range check on entry has turned away everything
            // outside 0 to 12.
            default: {
                WMMarkerPoly poly;
                geoGetMarkerPoly(marker, s, static_cast<int>(v[0]), static_cast<int>(v[1]), &poly);
                for (int q = 0; q < poly.count; ++q) {
                    // The first corner is joined to the last, which closes the outline.
                    const int prev = q == 0 ? poly.count - 1 : q - 1;
                    const double a[3] = {double(poly.points[2 * prev]), double(poly.points[2 * prev + 1]), v[2]};
                    const double b[3] = {double(poly.points[2 * q]), double(poly.points[2 * q + 1]), v[2]};
                    segment(a, b, p);
                }
                break;
            }
            }
        });
    }
}
