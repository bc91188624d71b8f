/* image.cpp — the image class: a matrix of colormap indices or a
 * true-colour array drawn as an axis-aligned grid of pixels, its seven
 * properties and their checks, the pixel edges from XData and YData
 * (exported as ComputeImageEdges), its methods in both engines and the
 * image command.
 *
 * Divisions: edges; the CData check; properties; methods; the class; the
 * command.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/set_get.h"
#include "core/value_conversion.h"
#include "figure/figure_render_services.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "plotobj/image_data.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_services.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "core/handle_table.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "vx.h"

/* ================================================================== edges */

/* With one pixel and two or more positions the half pixel is the distance
 * between the first and the last, whichever way they run. */
extern "C" void ComputeImageEdges(const NReals *positions, int n, double *low, double *high) {
    // A null list counts as unset, the same as an empty one. Only the first and the last position
    // are read below, so values in between have no effect.
    int c = positions ? positions->count : 0;
    const double *v = c ? positions->values : nullptr;
    // Equal ends would give the image no extent, so they are taken as one position: [3 3] over 4
    // pixels runs from 3 to 6, with edges 2.5 and 6.5.
    if (c >= 2 && v[0] == v[c - 1]) c = 1;
    // NaN edges mark an image without pixels. update_limits passes them on as the data limits, and
    // kdImage later skips limits that are not finite.
    if (n <= 0) {
        *low = *high = NAN;
        return;
    }
    // a and b are the centres of the first and last pixel. Unset positions put them at 1 and n,
    // and a single position starts there with a spacing of 1.
    double a, b;
    if (c == 0) a = 1, b = n;
    else if (c == 1) a = v[0], b = a + n - 1;
    else a = v[0], b = v[c - 1];
    // Sorting loses the direction of the positions, so [10 1] gives the same edges as [1 10].
    // image_Transform and image_Render compare the end values themselves to restore it.
    const double lo = std::min(a, b), hi = std::max(a, b);
    // Half the distance between neighbouring centres: [10 40] over 4 pixels gives 30 / 6 = 5,
    // hence edges 5 and 45. With one pixel the divisor would be zero, which is why that case is
    // apart.
    double h;
    if (n >= 2) h = (hi - lo) / (2.0 * n - 2.0);
    else h = c < 2 ? 0.5 : std::fabs(v[c - 1] - v[0]);
    *low = lo - h;
    *high = hi + h;
}

/* ========================================================= the CData check */

namespace {

// These classes are kept in their own storage by the CData check; other numeric classes are
// converted to double. The switches on the class further down rely on this and take logical as
// their default case.
bool is_integer_class(vxClassID c) { return c == vxLOGICAL_CLASS || c == vxUINT8_CLASS || c == vxUINT16_CLASS; }

/* A persistent converted copy of a CData or AlphaData value, checked. */
vxArray *check_image_CData(const vxArray *value) {
    if (!value || !(vxIsNumeric(value) || vxIsLogical(value))) plotError(PlotMsg::ImageCDataClass);
    const vxClassID cls = vxGetClassID(value);
    vxArray *d;
    if (cls == vxUNKNOWN_CLASS) d = vxCreateDoubleMatrix(0, 0, vxREAL);
    else if (is_integer_class(cls)) d = vxCreateSharedDataCopy(value);
    else {
        // When the conversion hands back the argument itself, a shared copy replaces it. d must be
        // an array of its own, because it is destroyed on failure and the argument belongs to the
        // caller.
        d = vxMustBeFullDouble(value);
        if (d == value) d = vxCreateSharedDataCopy(value);
    }
    // A failed check leaves by exception, so d has to be destroyed here before the error goes on.
    try {
        const size_t nd = vxGetNumberOfDimensions(d);
        if (!(nd == 2 || (nd == 3 && vxGetDimensions(d)[2] == 3))) plotError(PlotMsg::ImageCDataShape);
        if (vxIsComplex(value)) plotError(PlotMsg::ImageComplex);
        // Only true-colour doubles are held to 0..1. A NaN passes, since both comparisons are
        // false for it, and integer arrays are not looked at.
        if (nd == 3 && vxIsDouble(d)) {
            const double *p = vxGetPr(d);
            for (size_t i = 0, n = vxGetNumberOfElements(d); i < n; ++i)
                if (p[i] < 0.0 || p[i] > 1.0) plotError(PlotMsg::TrueColorRange);
        }
    } catch (...) {
        vxDestroyArray(d);
        throw;
    }
    vxSetArrayScope(d, 0);
    return d;
}

void value_range(const vxArray *a, double range[2]) {
    if (vxIsDouble(a)) {
        double nearZero[2];
        Matrix_to_DataLimits(a, range, nearZero);
        return;
    }
    // Counts rows times columns, so for an m x n x 3 integer array only the first colour plane is
    // scanned. An empty array leaves the range inverted at [Inf, -Inf].
    const size_t n = vxGetM(a) * (vxGetNumberOfDimensions(a) >= 2 ? vxGetDimensions(a)[1] : 1);
    range[0] = INFINITY, range[1] = -INFINITY;
    for (size_t i = 0; i < n; ++i) {
        double v;
        switch (vxGetClassID(a)) {
        case vxUINT8_CLASS: v = static_cast<const uint8_t *>(vxGetData(a))[i]; break;
        case vxUINT16_CLASS: v = static_cast<const uint16_t *>(vxGetData(a))[i]; break;
        default: v = vxGetLogicals(a)[i]; break;
        }
        range[0] = std::min(range[0], v), range[1] = std::max(range[1], v);
    }
}

// Serves two cases: with an object the checked copy goes through the property's setter, without
// one it is stored as a default under defaultName. An invalid value raises an error from the check
// instead of returning a rejection.
KD_SET_CONVERTER(conv_ImageCData) {
    (void)enums;
    vxArray *d = check_image_CData(value);
    // The setter keeps an array of its own through plot_KeepArray, so d is destroyed here whether
    // or not the setting succeeds.
    if (o) {
        try {
            prop_SetPointer(rec, o, d);
        } catch (...) {
            vxDestroyArray(d);
            throw;
        }
        vxDestroyArray(d);
        return kConvertDone;
    }
    // Here d itself is what the defaults list receives, so unlike the object case it is not
    // destroyed afterwards.
    defaults_SetPointer(defaultName, d, list);
    return kConvertDone;
}

KD_SET_CONVERTER(conv_ImageAlphaData) {
    // Alpha must be two-dimensional, so a null value or an m x n x 3 array is turned down by
    // return code before the CData check, which would let the latter through.
    if (!value || vxGetNumberOfDimensions(value) != 2) return kConvertRejected;
    return conv_ImageCData(value, o, rec, list, defaultName, enums);
}

/* ============================================================= properties */

void redraw(GObject *o) { GO_SetDirty(o, 1); }

int image_rows(const ImageObject *im) { return im->cdata ? static_cast<int>(vxGetM(im->cdata)) : 0; }
// Reads the second dimension directly, so a true-colour array of 10 x 20 x 3 counts 20 columns.
int image_cols(const ImageObject *im) {
    return im->cdata && vxGetNumberOfDimensions(im->cdata) >= 2 ? static_cast<int>(vxGetDimensions(im->cdata)[1]) : 0;
}

// Must run after each change of CData, XData or YData, since the edges depend on both the
// positions and the pixel counts. The near-zero limits are read back and handed in again, so they
// keep their values.
void update_limits(GObject *o) {
    ImageObject *im = image_of(o);
    double lo, hi;
    ComputeImageEdges(&im->xData, image_cols(im), &lo, &hi);
    plot_SetLimits(o, 0, lo, hi, o->nearZeroLimits[0][0], o->nearZeroLimits[0][1]);
    ComputeImageEdges(&im->yData, image_rows(im), &lo, &hi);
    plot_SetLimits(o, 1, lo, hi, o->nearZeroLimits[1][0], o->nearZeroLimits[1][1]);
}

void update_transparent(GObject *o) {
    ImageObject *im = image_of(o);
    bool opaque = false;
    // Only a one-element alpha under mapping 2 can make the image opaque; full alpha matrices and
    // a missing alpha count as transparent. Full opacity is 1.0 for doubles and 255 for bytes.
    if (im->alphaData && vxGetNumberOfElements(im->alphaData) == 1 && im->alphaDataMapping == 2) {
        switch (vxGetClassID(im->alphaData)) {
        case vxDOUBLE_CLASS: opaque = vxGetPr(im->alphaData)[0] == 1.0; break;
        case vxUINT8_CLASS: opaque = static_cast<const uint8_t *>(vxGetData(im->alphaData))[0] == 255; break;
        default: opaque = true; break;
        }
    }
    sgo_Transparent(o, !opaque);
}

void set_CData(GObject *o, ValueCell v, const PropertyRecord *) {
    ImageObject *im = image_of(o);
    // The new array is copied before the old one is destroyed. A failing copy thus leaves the
    // object unchanged, and setting the object's own array back does not read freed memory.
    vxArray *copy = plot_KeepArray(static_cast<const vxArray *>(v.p));
    // Called while the old data is still in place; the redraw at the end of the setter covers the
    // new state.
    GO_InvalObject(o);
    vxDestroyArray(im->cdata);
    im->cdata = copy;
    sgo_TrueColor(o, copy && vxGetNumberOfDimensions(copy) == 3);
    // A null CData has no range to compute, so the previous one stays and is passed on as the
    // colour limits below.
    if (copy) value_range(copy, im->range);
    // With unset positions the edges follow the matrix size: going from 4 to 6 columns moves the
    // right edge from 4.5 to 6.5.
    update_limits(o);
    // Index 3 is the colour pair, after x, y and z. scaled_index_image finds the axes' counterpart
    // at offset 6 of the render limits, two doubles per pair.
    plot_SetLimits(o, 3, im->range[0], im->range[1], 0.0, 0.0);
    axis_child_changed(o);
    redraw(o);
}

// The size is not compared with CData here, so the two can be set in either order;
// image_OkToRender makes that comparison before drawing.
void set_AlphaData(GObject *o, ValueCell v, const PropertyRecord *) {
    ImageObject *im = image_of(o);
    vxArray *copy = plot_KeepArray(static_cast<const vxArray *>(v.p));
    GO_InvalObject(o);
    vxDestroyArray(im->alphaData);
    im->alphaData = copy;
    if (copy) plot_SetLimitsFromArray(o, 4, copy);
    axis_child_changed(o);
    // Has to follow the replacement of alphaData, because opacity is decided from the array now
    // held.
    update_transparent(o);
    redraw(o);
}

// Shared by XData and YData through a member pointer. The values are copied into the object, so
// the caller keeps ownership of v.
void set_positions(GObject *o, NReals ImageObject::*field, const NReals *v) {
    ImageObject *im = image_of(o);
    NReals &held = im->*field;
    // Unchanged positions return before anything is invalidated or redrawn. The test for a zero
    // count treats two empty lists as equal without comparing values.
    if (v && held.count == v->count && (v->count == 0 || equal_NReals_values(&held, v))) return;
    GO_InvalObject(o);
    assign_NReals(&held, v);
    update_limits(o);
    axis_child_changed(o);
    redraw(o);
}
void set_XData(GObject *o, ValueCell v, const PropertyRecord *) {
    set_positions(o, &ImageObject::xData, static_cast<const NReals *>(v.p));
}
void set_YData(GObject *o, ValueCell v, const PropertyRecord *) {
    set_positions(o, &ImageObject::yData, static_cast<const NReals *>(v.p));
}

void set_CDataMapping(GObject *o, ValueCell v, const PropertyRecord *) {
    ImageObject *im = image_of(o);
    if (im->cdataMapping == v.i) return;
    // The mapping has no effect on a true-colour image, so it is stored without a redraw and
    // applies once indexed data is set. A missing CData counts as indexed.
    const bool indexed = !im->cdata || vxGetNumberOfDimensions(im->cdata) < 3;
    if (indexed) GO_InvalObject(o);
    im->cdataMapping = v.i;
    if (indexed) redraw(o);
}
void set_AlphaDataMapping(GObject *o, ValueCell v, const PropertyRecord *) {
    ImageObject *im = image_of(o);
    if (im->alphaDataMapping == v.i) return;
    GO_InvalObject(o);
    im->alphaDataMapping = v.i;
    update_transparent(o);
    redraw(o);
}

// Hands out the held array itself, not a copy, whereas get_XData and get_YData return newly
// allocated positions that must be released.
ValueCell get_CData(GObject *o, const PropertyRecord *) { return pointer_cell(image_of(o)->cdata); }
ValueCell get_AlphaData(GObject *o, const PropertyRecord *) { return pointer_cell(image_of(o)->alphaData); }
ValueCell get_CDataMapping(GObject *o, const PropertyRecord *) { return int_cell(image_of(o)->cdataMapping); }
ValueCell get_AlphaDataMapping(GObject *o, const PropertyRecord *) { return int_cell(image_of(o)->alphaDataMapping); }

/* Positions not set read as [1 n], [1] or nothing: a value of its own for
 * every read, which the record's release gives back. */
NReals *positions_of(const NReals &held, int n) {
    auto *r = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    if (held.count > 0) {
        assign_NReals(r, &held);
        return r;
    }
    // The count is 2 from two pixels on and otherwise n itself, so one pixel reads as [1] and none
    // as an empty list. The values sit on the stack, hence the assignment into r before returning.
    const NReals defaults{n >= 2 ? 2 : n, nullptr};
    double values[2] = {1.0, static_cast<double>(n)};
    NReals source = defaults;
    source.values = values;
    assign_NReals(r, &source);
    return r;
}
ValueCell get_XData(GObject *o, const PropertyRecord *) {
    ImageObject *im = image_of(o);
    return pointer_cell(positions_of(im->xData, image_cols(im)));
}
ValueCell get_YData(GObject *o, const PropertyRecord *) {
    ImageObject *im = image_of(o);
    return pointer_cell(positions_of(im->yData, image_rows(im)));
}
void release_positions(void *p, const PropertyRecord *, GObject *) { free_NReals(static_cast<NReals *>(p)); }

/* The factory CData: a fixed 64 x 64 ramp of colormap indices. */
void init_CData(PropertyRecord *rec) {
    vxArray *a = plot_PersistentMatrix(64, 64, nullptr);
    double *p = vxGetPr(a);
    // Stored column by column, with values 1 to 64 that wrap along the diagonals: i = 2, j = 63
    // gives 1 + 65 % 64 = 2.
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) p[j * 64 + i] = 1 + ((i + j) % 64);
    rec->defaultPointer = a;
}
void init_AlphaData(PropertyRecord *rec) {
    const double one = 1;
    rec->defaultPointer = plot_PersistentMatrix(1, 1, &one);
}

// Must equal the number of entries build_records fills in, since it sizes both arrays and is the
// count given in the property list.
constexpr int kImagePropCount = 7;
PropertyRecord g_records[kImagePropCount];
PropertyRecord *g_recordPointers[kImagePropCount];

// The release function belongs with these getters: each read allocates a list, which would leak
// without it.
PropertyRecord positions_record(const char *name, PropGetFcn get, PropSetFcn set) {
    PropertyRecord r = prop_WithConverters(prop_Record(name, get, set, kPlotFullAccess, kVisPublic, kTypeNReals),
                                           get_NReals_as_Matrix, conv_NReals);
    r.initDefault = initDefault_EmptyNReals;
    r.release = release_positions;
    return r;
}

ClassPropertyList build_records() {
    PropertyRecord *r = g_records;
    r[0] = plot_ArrayRecord("AlphaData", get_AlphaData, set_AlphaData, conv_ImageAlphaData, init_AlphaData);
    r[1] = plot_EnumRecord("AlphaDataMapping", get_AlphaDataMapping, set_AlphaDataMapping, &g_plotAlphaDataMapping, 2);
    r[2] = plot_ArrayRecord("CData", get_CData, set_CData, conv_ImageCData, init_CData);
    r[3] = plot_EnumRecord("CDataMapping", get_CDataMapping, set_CDataMapping, &g_plotCDataMapping, 0);
    r[4] = plot_EraseModeRecord();
    r[5] = positions_record("XData", get_XData, set_XData);
    r[6] = positions_record("YData", get_YData, set_YData);
    for (int k = 0; k < kImagePropCount; ++k) g_recordPointers[k] = &g_records[k];
    return {kImagePropCount, g_recordPointers};
}

}  // namespace

/* ================================================================ methods */

bool image_AxesSeenFromAbove(GObject *axes) {
    if (!axes) return false;
    const View *v = get_axis_view(axes);
    // The comparison is exact, so the slightest rotation of the axes makes image_OkToRender refuse
    // the image. It is drawn as an upright rectangle and cannot follow a tilted view.
    if (!v || v->azimuth != 0.0 || v->elevation != 90.0) return false;
    // In mode 1 the up vector is not examined. Otherwise it must point along positive y: [0 1 0]
    // passes, while [1 0 0] and [0 -1 0] do not.
    if (get_axis_cameraupvectormode(axes) == 1) return true;
    const double *up = get_axis_cameraupvector(axes);
    return up && up[0] == 0.0 && up[2] == 0.0 && up[1] > 0.0;
}

namespace {

/* Colormap indices of a scaled indexed image: 1-based doubles, or 0-based
 * bytes and words for the integer classes. */
void *scaled_index_image(GObject *o, ImageObject *im) {
    // Returns a newly allocated buffer that the caller owns. Its element type follows the CData
    // class, which lets image_Render derive the data kind from CData for either source.
    GObject *axes = get_parent_axes(o);
    ColortablePtr ct = figure_get_ColortablePtr(get_parent_figure(o));
    const int m = wm_ColortableRows(ct);
    const double *clim = get_axis_render_limits(axes) + 6; /* the CLim pair */
    // Colormap rows per unit of data. With 64 rows and limits [0 10] s is 6.4, so the value 5
    // becomes index 33 for doubles and 32 for integers; the value 10 would land one past the end
    // and is clamped to 64 or 63.
    const double s = m / (clim[1] - clim[0]);
    const size_t n = vxGetNumberOfElements(im->cdata);
    const vxClassID cls = vxGetClassID(im->cdata);
    auto scale = [&](double v) { return (v - clim[0]) * s; };
    if (cls == vxDOUBLE_CLASS) {
        // The extra element keeps the request above zero bytes for an empty matrix.
        auto *out = static_cast<double *>(utMalloc(sizeof(double) * (n + 1)));
        const double *p = vxGetPr(im->cdata);
        // A NaN, or any value under an empty colormap, becomes -32768, which lies outside the
        // range 1..m that the clamp gives the others.
        for (size_t i = 0; i < n; ++i)
            out[i] = (m == 0 || std::isnan(p[i])) ? -32768.0 : std::clamp(scale(p[i]) + 1, 1.0, static_cast<double>(m));
        return out;
    }
    // Highest 0-based row. It stays at 0 for an empty colormap, where the loops below write index
    // 0 without scaling.
    const double top = m > 0 ? m - 1 : 0;
    auto value = [&](size_t i) -> double {
        switch (cls) {
        case vxUINT8_CLASS: return static_cast<const uint8_t *>(vxGetData(im->cdata))[i];
        case vxUINT16_CLASS: return static_cast<const uint16_t *>(vxGetData(im->cdata))[i];
        default: return vxGetLogicals(im->cdata)[i];
        }
    };
    if (cls == vxUINT16_CLASS) {
        auto *out = static_cast<uint16_t *>(utMalloc(sizeof(uint16_t) * (n + 1)));
        for (size_t i = 0; i < n; ++i) out[i] = m ? static_cast<uint16_t>(std::clamp(scale(value(i)), 0.0, std::min(top, 65535.0))) : 0;
        return out;
    }
    /* 8-bit indices reach at most row 255, also under longer colormaps. */
    auto *out = static_cast<uint8_t *>(utMalloc(n + 1));
    for (size_t i = 0; i < n; ++i) out[i] = m ? static_cast<uint8_t>(std::clamp(scale(value(i)), 0.0, std::min(top, 255.0))) : 0;
    return out;
}

struct ImageCorners {
    double points[12]; /* four projected corners: x, y, depth */
};

}  // namespace

// Besides returning the corners and scaled indices, this stores the object's bounds, visibleRect
// and visiblePart. image_Render reads all three, so it depends on a transform having run after the
// last change of data, axes or window.
TransformResult *image_Transform(GObject *o, void *slotArg, void *recordsArg) {
    ImageObject *im = image_of(o);
    GObject *axes = get_parent_axes(o);
    const int M = image_rows(im), N = image_cols(im);
    auto *result = static_cast<TransformResult *>(utCalloc(1, sizeof(TransformResult)));
    auto *corners = static_cast<double *>(utCalloc(12, sizeof(double)));
    result->first = corners;
    // Scaling applies to indexed data under mapping 1 only. Testing M first keeps a null CData
    // from being examined. Otherwise second stays null and image_Render reads CData directly.
    if (im->cdataMapping == 1 && M >= 1 && vxGetNumberOfDimensions(im->cdata) < 3)
        result->second = scaled_index_image(o, im);

    double xlo, xhi, ylo, yhi;
    ComputeImageEdges(&im->xData, N, &xlo, &xhi);
    ComputeImageEdges(&im->yData, M, &ylo, &yhi);
    // Puts back the direction that ComputeImageEdges sorted away: [10 1] over 10 columns gives 0.5
    // and 10.5, swapped so that xlo is the outer edge of the first column.
    if (im->xData.count >= 2 && im->xData.values[im->xData.count - 1] < im->xData.values[0]) std::swap(xlo, xhi);
    if (im->yData.count >= 2 && im->yData.values[im->yData.count - 1] < im->yData.values[0]) std::swap(ylo, yhi);
    // The corners go round the rectangle, so the first and third are opposite. Each projected
    // corner takes three doubles, which is why indices 0, 1 and 6, 7 below describe the full
    // extent.
    const double xs[4] = {xlo, xlo, xhi, xhi}, ys[4] = {ylo, yhi, yhi, ylo}, zs[4] = {0, 0, 0, 0};
    gs_data3_to_pixel_array(xs, ys, zs, axes, corners, 4);
    // The image lies flat at z = 0 and counts as one primitive, sorted by the depth of its first
    // corner. The slot number travels inside the pointer argument.
    if (auto *records = plot_SinkRecords(recordsArg, 1))
        records[0] = PaintPrimitive{static_cast<int>(reinterpret_cast<intptr_t>(slotArg)), corners[2], 0};

    GObject *figure = get_parent_figure(o);
    // Starts from the whole figure and narrows to the plot box when clipping is on. Without
    // overlap the rectangle is set to zeros, because the output of a failed intersection is not
    // relied on.
    Rect clip = figure_pixels(figure);
    if (ggo_clipping(o) && axes) {
        const Rect plot = *get_axis_smallbounds(axes);
        Rect cut;
        if (!guiSectRect(&clip, &plot, &cut)) cut = Rect{0, 0, 0, 0};
        clip = cut;
    }
    const double x0 = corners[0], y0 = corners[1], x2 = corners[6], y2 = corners[7];
    // For an image outside the clip area, right can end up below left or bottom above top. That is
    // left as it is, and image_Render draws nothing for such a rectangle.
    Rect &vis = im->visibleRect;
    vis.left = utDbl2Int(utRound(std::max<double>(clip.left, std::min(x0, x2))));
    vis.top = utDbl2Int(utRound(std::max<double>(clip.top, std::min(y0, y2))));
    vis.right = utDbl2Int(utRound(std::min<double>(clip.right, std::max(x0, x2))));
    vis.bottom = utDbl2Int(utRound(std::min<double>(clip.bottom, std::max(y0, y2))));
    // Rect lists top, left, bottom, right. The bounds are one pixel wider on each side than the
    // visible rectangle.
    Rect bounds{vis.top - 1, vis.left - 1, vis.bottom + 1, vis.right + 1};
    sgo_bounds(o, &bounds);

    /* An image no wider (or taller) than nothing shows no part of itself. */
    double *part = im->visiblePart;
    // Screen pixels per image column and row. With 10 columns from x0 = 100 to x2 = 300, w is 20,
    // and a clip edge at 150 gives part[0] = 2.5.
    const double w = N ? std::fabs(x2 - x0) / N : 0, h = M ? std::fabs(y2 - y0) / M : 0;
    if (w > 0) {
        // part counts in columns from the first one, wherever that is on screen. When x runs
        // leftward, the distance is taken from x0 back to the right edge: x0 = 300 and vis.right =
        // 250 again give 2.5.
        part[0] = x0 <= x2 ? (vis.left - x0) / w : (x0 - vis.right) / w;
        part[2] = x0 <= x2 ? (vis.right - x0) / w : (x0 - vis.left) / w;
    } else part[0] = part[2] = 0;
    if (h > 0) {
        part[1] = y0 <= y2 ? (vis.top - y0) / h : (y0 - vis.bottom) / h;
        part[3] = y0 <= y2 ? (vis.bottom - y0) / h : (y0 - vis.top) / h;
    } else part[1] = part[3] = 0;
    // visibleRect was rounded to whole pixels and can reach slightly past the image, so the
    // fractions are limited to 0..N and 0..M.
    part[0] = std::max(part[0], 0.0), part[1] = std::max(part[1], 0.0);
    part[2] = std::min(part[2], static_cast<double>(N)), part[3] = std::min(part[3], static_cast<double>(M));
    return result;
}

bool image_OkToRender(GObject *o, int) {
    ImageObject *im = image_of(o);
    bool ok = ggo_visible(o) && image_AxesSeenFromAbove(get_parent_axes(o)) && image_rows(im) > 0 && image_cols(im) > 0;
    if (ok && im->alphaData) {
        // One alpha value serves the whole image; otherwise alpha needs one value per pixel. A
        // mismatch gives a warning and leaves the image undrawn instead of raising an error.
        const bool single = vxGetNumberOfElements(im->alphaData) == 1;
        const bool matches = static_cast<int>(vxGetM(im->alphaData)) == image_rows(im) &&
                             static_cast<int>(vxGetN(im->alphaData)) == image_cols(im);
        if (!single && !matches) {
            plotWarning(PlotMsg::ImageAlphaSize);
            ok = false;
        }
    }
    // Old handles are dropped even when the image will not be drawn, so none remain from an
    // earlier state.
    sgo_selectionhandles(o, nullptr);
    if (ok && ggo_selected(o) && ggo_selectionhighlight(o)) {
        // ok guarantees at least one row and column, so both lists hold a value. The handles sit
        // on the first and last positions, that is on pixel centres and not on the outer edges; a
        // direction with one position adds no duplicates.
        NReals *x = positions_of(im->xData, image_cols(im)), *y = positions_of(im->yData, image_rows(im));
        const double x0 = x->values[0], x1 = x->values[x->count - 1], y0 = y->values[0], y1 = y->values[y->count - 1];
        SelectionHandleSet *set = newSelectionHandleSet(o, 4);
        set->AddDataPoint(x0, y0, 0.0);
        if (x->count >= 2) set->AddDataPoint(x1, y0, 0.0);
        if (y->count >= 2) set->AddDataPoint(x0, y1, 0.0);
        if (x->count >= 2 && y->count >= 2) set->AddDataPoint(x1, y1, 0.0);
        free_NReals(x);
        free_NReals(y);
        sgo_selectionhandles(o, set);
    }
    return ok;
}

bool image_ObjectInRect(GObject *o, const Rect *r) {
    // Run first for its side effects too: it refreshes the bounds tested below. Slot -1 and a null
    // record list mean that no paint record is wanted.
    TransformResult *t = goCallTransform(o, reinterpret_cast<void *>(intptr_t{-1}), nullptr);
    Rect test = *ggo_bounds(o), cut;
    bool hit = true;
    GObject *axes = get_parent_axes(o);
    if (ggo_clipping(o) && axes) {
        const Rect plot = *get_axis_smallbounds(axes);
        hit = guiSectRect(&test, &plot, &test);
    }
    Rect query = *r;
    // A rectangle without extent, such as a single point, would intersect nothing, so it is
    // widened to at least one pixel each way.
    query.bottom = std::max(query.bottom, query.top + 1), query.right = std::max(query.right, query.left + 1);
    hit = hit && guiSectRect(&query, &test, &cut);
    // Records the depth of the first corner for the hit. It must be read before the transform
    // result is freed.
    if (hit) sgo_hitz(o, static_cast<const double *>(t->first)[2]);
    goFreeTransformResult(t);
    return hit;
}

void image_Render(GObject *o, int, void *transformResult, void *device) {
    ImageObject *im = image_of(o);
    auto *t = static_cast<TransformResult *>(transformResult);
    GObject *axes = get_parent_axes(o);
    const int M = image_rows(im), N = image_cols(im);
    const bool trueColor = vxGetNumberOfDimensions(im->cdata) == 3;
    const vxClassID cls = vxGetClassID(im->cdata);
    // 0 stands for doubles, 1 for bytes and logicals, 2 for 16-bit words. Scaled buffers use the
    // matching element size, so the code holds for both sources of data.
    const int kind = cls == vxDOUBLE_CLASS ? 0 : (cls == vxUINT16_CLASS ? 2 : 1);
    const void *data = t->second ? t->second : vxGetData(im->cdata);
    int xflip = axes ? get_axis_xdir(axes) : 0, yflip = axes ? get_axis_ydir(axes) : 0;
    // Reversed positions and a reversed axis cancel each other out, hence the toggle and not an
    // assignment.
    if (im->xData.count >= 2 && im->xData.values[im->xData.count - 1] < im->xData.values[0]) xflip = !xflip;
    if (im->yData.count >= 2 && im->yData.values[im->yData.count - 1] < im->yData.values[0]) yflip = !yflip;
    /* The window manager writes row 1 at the top of the target; YDir normal
     * puts it at the bottom. */
    yflip = !yflip;
    ColortablePtr ct = figure_get_ColortablePtr(get_parent_figure(o));
    // Indexed pixels need at least one colormap row; true colour goes on without any.
    if (!trueColor && wm_ColortableRows(ct) == 0) return;
    const double *part = im->visiblePart;
    // Partly visible pixels are included whole: a part from 2.5 to 7.2 covers columns 2 to 7,
    // which is 8 - 2 = 6 columns.
    const int rows = utDbl2Int(std::ceil(part[3]) - std::floor(part[1]));
    const int cols = utDbl2Int(std::ceil(part[2]) - std::floor(part[0]));
    // The product is formed in 64 bits because two large int counts could overflow.
    if (static_cast<long long>(rows) * cols <= 0) return;
    const Rect &vis = im->visibleRect;
    if (vis.right <= vis.left || vis.bottom <= vis.top) return;
    // The rectangle is given in a fixed order, left-top, left-bottom, right-bottom, right-top,
    // whatever way the data runs; xflip and yflip alone carry the orientation.
    const int corners[8] = {vis.left, vis.top, vis.left, vis.bottom, vis.right, vis.bottom, vis.right, vis.top};
    const int row0 = static_cast<int>(std::floor(part[1])), col0 = static_cast<int>(std::floor(part[0]));
    // The region starts at a 0-based row and column, and its counts are capped so that it does not
    // run past the matrix. It lives on the stack, so the painters may use its address only during
    // the call.
    const WMImageRegion region{row0, col0, std::min(rows, M - row0), std::min(cols, N - col0)};
    const RBImage image{M, N, data, kind, &region, xflip, yflip};
    // A device means drawing into that render buffer; a null one means drawing straight into the
    // figure's window, which needs the clip region set first.
    if (auto *rb = static_cast<RenderBuffer *>(device)) {
        if (trueColor) rb->ImageTrueColor(rb, corners, &image);
        else rb->ImageIndexed(rb, corners, &image);
        return;
    }
    GObject *figure = get_parent_figure(o);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (!w) return;
    figure_AddClipRect(figure, ggo_bounds(o));
    wm_SetClipRegion(w, gf_ClipRegion(figure));
    // In this mode the visible area is erased in place of being painted, limited to what lies
    // inside the window's drawable rectangle.
    if (wm_GetDrawMode(w) == 1) {
        Rect window, r;
        wm_GetDrawableRect(w, &window);
        const Rect visible{vis.top, vis.left, vis.bottom, vis.right};
        if (guiSectRect(&visible, &window, &r)) wm_EraseRect(w, &r);
        return;
    }
    if (trueColor) wm_WarpImageTrueColor(w, corners, &region, ct, data, kind, M, N, xflip, yflip);
    else wm_WarpImage(w, corners, M, N, data, kind, xflip, yflip, ct, &region);
}

void image_ZbufferRender(GObject *o, void *transformResult, void *device) { image_Render(o, 0, transformResult, device); }

SubobjPoly *image_GetSubobjPoly(GObject *, int, void *transformResult) {
    const auto *c = static_cast<const double *>(static_cast<TransformResult *>(transformResult)->first);
    SubobjPoly *p = newSubobjPoly(4);
    // Unpacks the x, y, depth triples made by image_Transform into separate arrays. The polygon is
    // newly allocated and does not refer to the transform result.
    for (int k = 0; k < 4; ++k) p->x[k] = c[3 * k], p->y[k] = c[3 * k + 1], p->z[k] = c[3 * k + 2];
    p->count = 4;
    return p;
}

/* ============================================================== the class */

namespace {

void image_methods(ClassMethods *m) {
    setTransformMethod(m, image_Transform);         /* 0 */
    setDestroyMethod(m, [](GObject *) {});          /* 1: the record goes with image_HODestroy */
    setObjectInRectMethod(m, image_ObjectInRect);   /* 2 */
    setRenderMethod(m, image_Render);               /* 7 */
    setZbufferRenderMethod(m, image_ZbufferRender); /* 8 */
    setOkToRenderMethod(m, image_OkToRender);       /* 9 */
    setGetSubobjPolyMethod(m, image_GetSubobjPoly); /* 10 */
}

GraphicsClass &image_class() {
    static GraphicsClass cls{&IMAGE_object, {0, nullptr}, 0, image_methods, nullptr};
    // The records are built on the first call only; building them again would allocate the factory
    // arrays anew and overwrite records already in use.
    if (!cls.list.records) cls.list = build_records();
    return cls;
}

HObjectFunctionTable g_imageFunctions;

// The cast relies on base being the first member of ImageObject. The image's own data goes first
// and its pointers are cleared, so goDestroyObject meets no freed memory; the record itself is
// freed last, as o points into it.
void image_HODestroy(GObject *o) {
    auto *im = reinterpret_cast<ImageObject *>(o);
    utFree(im->xData.values);
    utFree(im->yData.values);
    vxDestroyArray(im->cdata);
    vxDestroyArray(im->alphaData);
    im->xData = im->yData = NReals{0, nullptr};
    im->cdata = im->alphaData = nullptr;
    goDestroyObject(o);
    utFree(im);
}

}  // namespace

HObject *new_image_object() {
    // Zeroed memory makes every data pointer null and every count 0, so the record can be torn
    // down at any point of its construction.
    auto *image = static_cast<ImageObject *>(utCalloc(1, sizeof(ImageObject)));
    image->base.functions = &g_imageFunctions;
    try {
        goInitObject(&image->base);
    } catch (...) { /* out of memory part way: the record goes with what it holds */
        goAbandonObject(&image->base);
        throw;
    }
    // The table is shared by all images, so each creation writes the same function into it again.
    g_imageFunctions.destroy = image_HODestroy;
    goFinishClassObject(&image->base, image_class());
    sgo_nprims(&image->base, 1);
    sgo_flat2d(&image->base, true);
    return asHObject(&image->base);
}

void register_image_class() { goPublishClass(image_class(), defaultParentAxes); }

/* ============================================================ the command */

namespace {
// set_axes uses this to pass over properties the axes class does not have, so the command still
// works when one of them is missing.
bool axes_have(const char *name) { return FindClassProperty(AXES_object, name, nullptr) == 1; }
void set_axes(GObject *axes, const char *name, vxArray *value) {
    if (axes_have(name)) GO_Set(axes, name, value);
}
}  // namespace

// Takes image(C), image(x, y, C) or no data, each followed by property arguments. The object is
// created first and filled in afterwards, so an error in any later step ends in the handler that
// destroys it.
KD_GATEWAY(kdImage) {
    CommandInterrupts interrupts;
    const int n = goCountLeadingArgs(nrhs, prhs, nullptr, nullptr);
    vxCheckNumArgs(nlhs, 1, n, 0, 3);
    GObject *o = asGObject(new_image_object());
    // Kept because later steps can destroy the image and leave o dangling. Looking the handle up
    // again tells whether o still exists.
    const double handle = hoGetHandle(o);
    try {
        // Leading data asks for a parent through newplot_axes; with property arguments alone the
        // default parent is used.
        GObject *(*parentFcn)(GObject *) = n > 0 ? [](GObject *) { return newplot_axes(); } : defaultParentAxes;
        const bool hadParent = goApplyCreateArgs(&o, 1, nrhs - n, prhs + n, parentFcn, nullptr);
        // If the arguments already supplied a parent, newplot_axes was not the source, so the
        // newplot step is run here on that parent's axes. It may delete their children, this image
        // included, hence the check that follows.
        if (hadParent && n > 0) {
            call_newplot(get_parent_axes(o));
            if (asGObject(handle2pointer(handle)) != o) plotError(PlotMsg::ImageDestroyed);
        }
        if (n == 2) plotError(PlotMsg::ImageArgumentCount);
        if (n == 1 || n == 3) {
            // CData is the last of the leading arguments, prhs[0] for one and prhs[2] for three.
            // It is set after the property arguments were applied, so it replaces a CData given
            // among them.
            const vxArray *c = prhs[n - 1];
            if (!c) plotError(PlotMsg::ImageCDataInvalid);
            GO_Set(o, "CData", c);
        }
        if (n == 3) {
            // Accepts real numeric or logical rows and columns; scalars and empty matrices pass as
            // well.
            auto vector = [](const vxArray *v) {
                return v && (vxIsNumeric(v) || vxIsLogical(v)) && !vxIsComplex(v) &&
                       vxGetNumberOfDimensions(v) == 2 && (vxGetM(v) <= 1 || vxGetN(v) <= 1);
            };
            if (!vector(prhs[0]) || !vector(prhs[1])) plotError(PlotMsg::ImageXYVectors);
            // Both lists are converted before either is set, so a failure does not leave the image
            // with only one new direction.
            NReals *x = Matrix_to_NReals(prhs[0]);
            NReals *y = Matrix_to_NReals(prhs[1]);
            if (!x || !y) {
                free_NReals(x);
                free_NReals(y);
                plotError(PlotMsg::ImageXYVectors);
            }
            set_positions(o, &ImageObject::xData, x);
            set_positions(o, &ImageObject::yData, y);
            free_NReals(x);
            free_NReals(y);
        }
        GObject *axes = get_parent_axes(o);
        // The axes are prepared only when data was given and NextPlot is "replace"; otherwise the
        // view and limits already there are kept.
        if (n > 0 && axes && axes_have("NextPlot")) {
            char *next = Matrix_to_string(GO_Get(axes, "NextPlot"));
            const bool replace = next && std::strcmp(next, "replace") == 0;
            utFree(next);
            if (replace) {
                // The matrix starts out zeroed, so setting the second element gives [0 90], the
                // one view in which image_AxesSeenFromAbove lets the image be drawn.
                vxArray *view = vxCreateDoubleMatrix(1, 2, vxREAL);
                vxGetPr(view)[1] = 90;
                set_axes(axes, "View", view);
                set_axes(axes, "Box", vxCreateString("on"));
                set_axes(axes, "Layer", vxCreateString("top"));
                const double *yl = &o->dataLimits[1][0], *xl = &o->dataLimits[0][0];
                // Empty data has NaN limits, which fail this test and leave the axis direction and
                // limits alone.
                if (std::isfinite(yl[0]) && std::isfinite(yl[1]) && yl[0] != yl[1]) {
                    // Increasing limits reverse y so that row 1 appears at the top. For 64 rows
                    // with unset YData, YLim becomes [0.5 64.5], which fits the outer pixel edges
                    // exactly.
                    set_axes(axes, "YDir", vxCreateString(yl[0] < yl[1] ? "reverse" : "normal"));
                    vxArray *lim = vxCreateDoubleMatrix(1, 2, vxREAL);
                    vxGetPr(lim)[0] = std::min(yl[0], yl[1]), vxGetPr(lim)[1] = std::max(yl[0], yl[1]);
                    set_axes(axes, "YLim", lim);
                }
                if (std::isfinite(xl[0]) && std::isfinite(xl[1]) && xl[0] != xl[1]) {
                    set_axes(axes, "XDir", vxCreateString(xl[0] < xl[1] ? "normal" : "reverse"));
                    vxArray *lim = vxCreateDoubleMatrix(1, 2, vxREAL);
                    vxGetPr(lim)[0] = std::min(xl[0], xl[1]), vxGetPr(lim)[1] = std::max(xl[0], xl[1]);
                    set_axes(axes, "XLim", lim);
                }
                set_axes(axes, "XLimMode", vxCreateString("manual"));
                set_axes(axes, "YLimMode", vxCreateString("manual"));
            }
        }
        // The output is made before the create function runs, so the handler below has to clear it
        // again if that function fails.
        if (nlhs > 0) plhs[0] = zodObjectToVxArray(o);
        const int state = goSaveRedrawState();
        GO_SetDirty(o, 1);
        goRestoreRedrawState(state);
        // Comes last so that the callback finds the image complete, with its data, parent and axes
        // settings in place.
        goCallCreateFcn(o);
    } catch (...) {
        // The image may already be gone, through newplot or a callback, so it is destroyed only if
        // its handle still leads to it.
        if (asGObject(handle2pointer(handle)) == o) zodDestroyObject(o);
        if (nlhs > 0) plhs[0] = nullptr;
        throw;
    }
    interrupts.finish();
}
