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
    figureColour = figure_GetColor(get_parent_figure(o));
    return &figureColour;
}

}  // namespace

ColorPtr resolveMarkerFaceColor(GObject *o, bool *perVertex) {
    *perVertex = false;
    if (!o || hoGetClass(o) != LINE_object) return nullptr;
    const EnumColor *face = get_line_MarkerFaceColor(o);
    if (face->mode == kEnumExplicit) return face->color;
    if (face->mode == kEnumColorAuto) return autoFaceColor(o);
    return nullptr;
}

ColorPtr resolveMarkerEdgeColor(GObject *o, bool *perVertex) {
    *perVertex = false;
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

bool isPolygonMarker(int marker) { return marker >= 5 && marker <= 12; }

}  // namespace

void draw_markers(GObject *o, const TransformResult *record, RenderBuffer *rb, int rows, int columns,
                  const uint8_t *mask) {
    if (!o || !record || !rb || rows <= 0 || columns <= 0) return;
    DeviceState state(rb);
    RenderBufferSetClip(rb, nullptr);
    rb->SetFaceOffsetFactor(rb, 0.0);
    rb->SetFaceOffsetBias(rb, 0.0);

    const bool isLine = hoGetClass(o) == LINE_object;
    if (!isLine) return; /* the marker settings of other classes come with those classes */
    const int marker = get_line_Marker(o);
    if (marker < 0 || marker >= kMarkerNone) return;
    const double *points = static_cast<const double *>(record->first);
    const int32_t *skip = static_cast<const int32_t *>(record->second);

    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    const double ppp = w ? wm_PixelsPerPoint(w) : 1.0;
    const int width = static_cast<int>(ppp * get_line_LineWidth(o));
    const double P = ppp * get_line_MarkerSize(o);
    const int s = static_cast<int>(P * 0.5);
    const int dd = static_cast<int>(P / (2.0 * M_SQRT2));
    const int *clip = state.clip;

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
                draw(v);
            }
    };

    bool perVertex = false;
    if (ColorPtr face = resolveMarkerFaceColor(o, &perVertex); face && (isPolygonMarker(marker) || marker == 1)) {
        const double *rgb = ColorRGB(face);
        eachPoint([&](const double *v) {
            if (marker == 1) {
                rb->Disc(rb, v, s, 0.0, rgb);
                return;
            }
            WMMarkerPoly poly;
            geoGetMarkerPoly(marker, s, static_cast<int>(v[0]), static_cast<int>(v[1]), &poly);
            double c[12][3];
            for (int k = 0; k < poly.count; ++k) c[k][0] = poly.points[2 * k], c[k][1] = poly.points[2 * k + 1], c[k][2] = v[2];
            const int n = poly.count;
            if (marker == 5 || marker == 6) {
                rb->Triangle(rb, c[2], c[3], c[0], rgb);
                rb->Triangle(rb, c[0], c[1], c[2], rgb);
            } else if (n == 3) {
                rb->Triangle(rb, c[0], c[1], c[2], rgb);
            } else {
                for (int t = 1; t < n; t += 2) rb->Triangle(rb, c[t], c[(t + 1) % n], c[(t + 2) % n], rgb);
                for (int m = 3; m < n - 2; m += 2) rb->Triangle(rb, c[1], c[m], c[m + 2], rgb);
            }
        });
    }

    if (ColorPtr edge = resolveMarkerEdgeColor(o, &perVertex)) {
        const double *rgb = ColorRGB(edge);
        auto line = [&](const double *v, double x0, double y0, double x1, double y1) {
            const double a[3] = {v[0] + x0, v[1] + y0, v[2]}, b[3] = {v[0] + x1, v[1] + y1, v[2]};
            rb->Line(rb, a, b, rgb, width);
        };
        eachPoint([&](const double *v) {
            switch (marker) {
            case 0: /* + */
            case 2: /* * */
                line(v, -s, 0, s, 0);
                line(v, 0, -s, 0, s);
                if (marker == 0) break;
                [[fallthrough]];
            case 4: /* x */
                line(v, -dd, -dd, dd, dd);
                line(v, -dd, dd, dd, -dd);
                break;
            case 1: rb->Circle(rb, v, s, rgb, width); break;
            case 3: /* . */
                if (P <= 6.0) {
                    rb->Point(rb, v, rgb);
                } else {
                    int r = static_cast<int>(P / 6.0);
                    if (r == 1) r = 2;
                    rb->Disc(rb, v, r - 0.5, 0.0, rgb);
                }
                break;
            default: {
                WMMarkerPoly poly;
                geoGetMarkerPoly(marker, s, static_cast<int>(v[0]), static_cast<int>(v[1]), &poly);
                for (int k = 0; k < poly.count; ++k) {
                    const int prev = k == 0 ? poly.count - 1 : k - 1;
                    const double a[3] = {double(poly.points[2 * prev]), double(poly.points[2 * prev + 1]), v[2]};
                    const double b[3] = {double(poly.points[2 * k]), double(poly.points[2 * k + 1]), v[2]};
                    rb->Line(rb, a, b, rgb, width);
                }
                break;
            }
            }
        });
    }
}
