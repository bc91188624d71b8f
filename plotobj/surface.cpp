/* surface.cpp — the surface class: its record and 31 properties, the
 * constructor and class method table, the surface command, the readiness
 * check, selection handles and teardown.  Per-frame methods are in
 * surface_render.cpp and surface_zbuffer.cpp.
 *
 * Divisions: helpers; setters and getters; converters and records; the
 * readiness check; the class; the command.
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
#include "core/kd_assert.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/set_get.h"
#include "figure/figure_services.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_services.h"
#include "plotobj/surface_data.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "ut.h"
#include "vx.h"

/* ================================================================ helpers */

int surface_Rows(const vxArray *a) { return a ? static_cast<int>(vxGetM(a)) : 0; }
int surface_Cols(const vxArray *a) { return a ? static_cast<int>(vxGetN(a)) : 0; }

namespace {

// Setters in this division call this last, once the record, limits and flags agree, so that a
// repaint cannot start from a half-changed surface.
void redraw(GObject *o) { GO_SetDirty(o, 1); }

// A 1 x 1 array counts as a vector, as does an empty 1 x 0 one. Null and arrays of three
// dimensions do not, so callers must then compare full sizes.
bool is_vector(const vxArray *a) { return a && vxGetNumberOfDimensions(a) == 2 && (vxGetM(a) == 1 || vxGetN(a) == 1); }

int grid_rows(const SurfaceData *d) { return surface_Rows(d->zData); }
int grid_cols(const SurfaceData *d) { return surface_Cols(d->zData); }

// Each grid cell is two triangles, so a 3 x 3 ZData gives 2 * 2 * 2 = 8 primitives. The clamp to 0
// matters for empty data: without it a 0 x 0 grid would give 2 * -1 * -1 = 2.
void set_primitive_count(GObject *o) {
    SurfaceData *d = surface_data(o);
    sgo_nprims(o, 2 * std::max(grid_cols(d) - 1, 0) * std::max(grid_rows(d) - 1, 0));
}

/* Flat while both z limits are 0, or there are none. */
void set_flat_mark(GObject *o) {
    // Reads limits that must already belong to the current ZData, so callers refresh dataLimits[2]
    // first. The default identity matrix spans 0 to 1 and is therefore not flat.
    const double lo = o->dataLimits[2][0], hi = o->dataLimits[2][1];
    sgo_flat2d(o, (lo == 0.0 && hi == 0.0) || (std::isnan(lo) && std::isnan(hi)) || lo > hi);
}

/* ===================================================== setters and getters */

void set_axis_data(GObject *o, vxArray *SurfaceData::*field, int limit, const vxArray *a) {
    SurfaceData *d = surface_data(o);
    // Getters hand out the record's own pointer, so a caller can pass the same array back; that is
    // no change. Null is not caught here and goes on to clear the field.
    if (a && a == d->*field) return;
    GO_InvalObject(o);
    // The new array is obtained before the old one is released, so the field still holds a valid
    // array if plot_KeepArray leaves by an exception.
    vxArray *copy = plot_KeepArray(a);
    vxDestroyArray(d->*field);
    d->*field = copy;
    plot_SetLimitsFromArray(o, limit, copy);
    // Only ZData decides flatness and grid size. set_flat_mark needs the limits stored just above,
    // and set_primitive_count needs the new array already in the record.
    if (limit == 2) {
        set_flat_mark(o);
        axis_child_changed(o);
        set_primitive_count(o);
    } else {
        axis_child_changed(o);
    }
    redraw(o);
    // Vertex normals follow from the coordinates, so in mode 1 the stored ones are dropped after a
    // change. In other modes they are kept, even if the grid has a new size; surface_OkToRender
    // then compares the sizes.
    if (ggo_NormalMode(o) == 1) clear_VertexNormals(o);
}
void set_XData(GObject *o, ValueCell v, const PropertyRecord *) {
    set_axis_data(o, &SurfaceData::xData, 0, static_cast<vxArray *>(v.p));
}
void set_YData(GObject *o, ValueCell v, const PropertyRecord *) {
    set_axis_data(o, &SurfaceData::yData, 1, static_cast<vxArray *>(v.p));
}
void set_ZData(GObject *o, ValueCell v, const PropertyRecord *) {
    set_axis_data(o, &SurfaceData::zData, 2, static_cast<vxArray *>(v.p));
}

// Works like set_axis_data, but colours do not shape the grid, so the primitive count, flat mark
// and normals stay as they are. Its size may disagree with ZData for a while, which
// surface_OkToRender judges later.
void set_CData(GObject *o, ValueCell v, const PropertyRecord *) {
    SurfaceData *d = surface_data(o);
    const auto *a = static_cast<const vxArray *>(v.p);
    if (a && a == d->cData) return;
    GO_InvalObject(o);
    vxArray *copy = plot_KeepArray(a);
    vxDestroyArray(d->cData);
    d->cData = copy;
    // An array that is not two-dimensional holds RGB triples, so its limits are fixed at 0 and 1
    // instead of being taken from the data. Null takes the other branch and clears the true colour
    // flag.
    if (copy && vxGetNumberOfDimensions(copy) != 2) {
        sgo_TrueColor(o, 1);
        plot_SetLimits(o, 3, 0.0, 1.0, 0.0, 1.0);
    } else {
        plot_SetLimitsFromArray(o, 3, copy);
        sgo_TrueColor(o, 0);
    }
    axis_child_changed(o);
    redraw(o);
}

void set_AlphaData(GObject *o, ValueCell v, const PropertyRecord *) {
    SurfaceData *d = surface_data(o);
    const auto *a = static_cast<const vxArray *>(v.p);
    if (a && a == d->alphaData) return;
    GO_InvalObject(o);
    vxArray *copy = plot_KeepArray(a);
    vxDestroyArray(d->alphaData);
    d->alphaData = copy;
    // With null there is nothing to measure, and the limits of the previous alpha data remain.
    if (copy) plot_SetLimitsFromArray(o, 4, copy);
    axis_child_changed(o);
    redraw(o);
}

// Common path of the four colour setters. The value goes through plot_StoreEnumColor rather than a
// plain struct copy because the field has contents that surface_Destroy must release with
// plot_FreeEnumColor.
void store_color(GObject *o, EnumColor SurfaceData::*field, const void *value) {
    GO_InvalObject(o);
    plot_StoreEnumColor(o, &(surface_data(o)->*field), static_cast<const EnumColor *>(value));
    redraw(o);
}
void set_EdgeColor(GObject *o, ValueCell v, const PropertyRecord *) { store_color(o, &SurfaceData::edgeColor, v.p); }
void set_FaceColor(GObject *o, ValueCell v, const PropertyRecord *) { store_color(o, &SurfaceData::faceColor, v.p); }
void set_MarkerEdgeColor(GObject *o, ValueCell v, const PropertyRecord *) {
    store_color(o, &SurfaceData::markerEdgeColor, v.p);
}
void set_MarkerFaceColor(GObject *o, ValueCell v, const PropertyRecord *) {
    store_color(o, &SurfaceData::markerFaceColor, v.p);
}

/* Either alpha that is not the number 1 makes the surface transparent. */
void store_alpha(GObject *o, EnumReal SurfaceData::*field, const void *value) {
    SurfaceData *d = surface_data(o);
    GO_InvalObject(o);
    d->*field = *static_cast<const EnumReal *>(value);
    // Computed from both fields after the store, since one setter sees only its own value. With
    // faceAlpha 0.5 and edgeAlpha 1 the surface is transparent; setting faceAlpha back to 1 makes
    // it opaque again. A mode such as flat or interp also counts as transparent.
    sgo_Transparent(o, !(plot_AlphaIsOpaque(d->faceAlpha) && plot_AlphaIsOpaque(d->edgeAlpha)));
    redraw(o);
}
void set_EdgeAlpha(GObject *o, ValueCell v, const PropertyRecord *) { store_alpha(o, &SurfaceData::edgeAlpha, v.p); }
void set_FaceAlpha(GObject *o, ValueCell v, const PropertyRecord *) { store_alpha(o, &SurfaceData::faceAlpha, v.p); }

void set_LineWidth(GObject *o, ValueCell v, const PropertyRecord *) {
    SurfaceData *d = surface_data(o);
    // An unchanged width costs no redraw, whereas the marker setters below redraw even when given
    // the value they already hold.
    if (!plot_WidthChanged(d->lineWidth, v.d)) return;
    GO_InvalObject(o);
    d->lineWidth = v.d;
    redraw(o);
}
void set_Marker(GObject *o, ValueCell v, const PropertyRecord *) {
    GO_InvalObject(o);
    surface_data(o)->marker = v.i;
    redraw(o);
}
void set_MarkerSize(GObject *o, ValueCell v, const PropertyRecord *) {
    GO_InvalObject(o);
    surface_data(o)->markerSize = v.d;
    redraw(o);
}
// One setter for the plain integer properties, chosen by member pointer at compile time. It suits
// fields that affect neither limits nor normals; a field that does needs a setter of its own.
template <int32_t SurfaceData::*field>
void set_on_change(GObject *o, ValueCell v, const PropertyRecord *) {
    SurfaceData *d = surface_data(o);
    if (d->*field == v.i) return;
    GO_InvalObject(o);
    d->*field = v.i;
    redraw(o);
}
// Differs from set_on_change in comparing with equal_Double and in marking the object dirty
// without a call to GO_InvalObject.
template <double SurfaceData::*field>
void set_offset(GObject *o, ValueCell v, const PropertyRecord *) {
    SurfaceData *d = surface_data(o);
    if (equal_Double(d->*field, v.d)) return;
    d->*field = v.d;
    redraw(o);
}

// Returns the record's own array, not a copy. The pointer goes stale as soon as a setter replaces
// the array or the object is destroyed.
template <vxArray *SurfaceData::*field>
ValueCell get_array(GObject *o, const PropertyRecord *) { return pointer_cell(surface_data(o)->*field); }
// Here and in get_alpha the cell holds the address of the field inside the record, so a later set
// shows through it and it must not outlive the object.
template <EnumColor SurfaceData::*field>
ValueCell get_color(GObject *o, const PropertyRecord *) { return pointer_cell(&(surface_data(o)->*field)); }
template <EnumReal SurfaceData::*field>
ValueCell get_alpha(GObject *o, const PropertyRecord *) { return pointer_cell(&(surface_data(o)->*field)); }
template <int32_t SurfaceData::*field>
ValueCell get_int(GObject *o, const PropertyRecord *) { return int_cell(surface_data(o)->*field); }
template <double SurfaceData::*field>
ValueCell get_double(GObject *o, const PropertyRecord *) { return double_cell(surface_data(o)->*field); }

/* ================================================== converters and records */

int check_SurfaceCData(const vxArray *value) {
    // Checks the shape alone: two dimensions, or three with a third of 3. Thus 4 x 5 and 4 x 5 x 3
    // pass, while 4 x 5 x 4 raises the error. Agreement with ZData cannot be tested here because
    // the properties are set one at a time.
    check_Numeric(value);
    if (!value) return 0;
    const size_t nd = vxGetNumberOfDimensions(value);
    if (nd > 3 || (nd == 3 && vxGetDimensions(value)[2] != 3)) plotError(PlotMsg::CDataShape);
    return 0;
}
/* CData keeps its own class: uint8 data serve as textures. */
KD_SET_CONVERTER(conv_SurfaceCData) {
    (void)enums;
    return conv_ArrayChecked(value, o, rec, list, defaultName, check_SurfaceCData);
}

void init_AlphaData(PropertyRecord *rec) {
    const double one = 1;
    rec->defaultPointer = plot_PersistentMatrix(1, 1, &one);
}
// Serves as the default of both ZData and CData, so a new surface has one colour value for each
// vertex.
void init_Identity(PropertyRecord *rec) {
    const double v[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    rec->defaultPointer = plot_PersistentMatrix(3, 3, v);
}
// Values run column by column, matching the index k = j M + i. X is therefore constant down a
// column and Y, below, constant along a row, which makes both 3 x 3 defaults fit the 3 x 3 ZData.
void init_XData(PropertyRecord *rec) {
    const double v[] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    rec->defaultPointer = plot_PersistentMatrix(3, 3, v);
}
void init_YData(PropertyRecord *rec) {
    const double v[] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    rec->defaultPointer = plot_PersistentMatrix(3, 3, v);
}

// The numbers are the modes stored in EnumColor and tested by surface_OkToRender, so they must
// stay in step with the constants used there. Faces have a table of their own because of
// texturemap.
EnumStrsItem g_faceColorItems[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"flat", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"interp", 2, utENUM_SHOWN, nullptr, nullptr},
                                   {"texturemap", 3, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_faceColorModes = {4, g_faceColorItems};
// There is no "none" for alpha, so flat is 0 here but 1 in the colour table; the two numberings
// must not be mixed.
EnumStrsItem g_faceAlphaItems[] = {{"flat", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"interp", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"texturemap", 2, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_faceAlphaModes = {3, g_faceAlphaItems};
EnumStrsItem g_meshStyleItems[] = {{"both", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"row", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"column", 2, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_meshStyle = {3, g_meshStyleItems};

// The class's own records fill indexes 0 to 20 and the lighting records start at 21. A new
// property must raise both constants, or the assertion in build_records fails.
constexpr int kSurfacePropCount = 31;
constexpr int kSurfaceLighting = 21;
PropertyRecord g_records[kSurfacePropCount];
PropertyRecord *g_recordPointers[kSurfacePropCount];

// Fills the static tables in place and returns pointers into them, so they last as long as the
// program. surface_class calls it once.
ClassPropertyList build_records() {
    using D = SurfaceData;
    PropertyRecord *r = g_records;
    int i = 0;
    r[i++] = plot_ArrayRecord("AlphaData", get_array<&D::alphaData>, set_AlphaData, conv_NumericArray, init_AlphaData);
    r[i++] = plot_EnumRecord("AlphaDataMapping", get_int<&D::alphaDataMapping>, set_on_change<&D::alphaDataMapping>,
                             &g_plotAlphaDataMapping, 1);
    r[i++] = plot_ArrayRecord("CData", get_array<&D::cData>, set_CData, conv_SurfaceCData, init_Identity);
    r[i++] = plot_EnumRecord("CDataMapping", get_int<&D::cdataMapping>, set_on_change<&D::cdataMapping>,
                             &g_plotCDataMapping, 1);
    r[i++] = plot_EnumRealRecord("EdgeAlpha", get_alpha<&D::edgeAlpha>, set_EdgeAlpha, &g_plotAlphaModes);
    r[i++] = plot_EnumColorRecord("EdgeColor", get_color<&D::edgeColor>, set_EdgeColor, &g_plotEdgeColorModes,
                                  plot_InitBlackColor);
    r[i++] = plot_EraseModeRecord();
    r[i++] = plot_EnumRealRecord("FaceAlpha", get_alpha<&D::faceAlpha>, set_FaceAlpha, &g_faceAlphaModes);
    r[i++] = plot_EnumColorRecord("FaceColor", get_color<&D::faceColor>, set_FaceColor, &g_faceColorModes,
                                  plot_InitFlatColor);
    r[i++] = plot_DoubleRecord("FaceOffsetFactor", get_double<&D::faceOffsetFactor>, set_offset<&D::faceOffsetFactor>,
                               conv_FiniteDouble, 1.5, kVisHidden);
    r[i++] = plot_DoubleRecord("FaceOffsetBias", get_double<&D::faceOffsetBias>, set_offset<&D::faceOffsetBias>,
                               conv_FiniteDouble, 0.0001, kVisHidden);
    // The index is advanced only on the next line, so that the converter of this same record can
    // be replaced by conv_LineStyle first.
    r[i] = plot_EnumRecord("LineStyle", get_int<&D::lineStyle>, set_on_change<&D::lineStyle>, &g_plotLineStyle, 0);
    r[i++].setConvert = conv_LineStyle;
    r[i++] = plot_DoubleRecord("LineWidth", get_double<&D::lineWidth>, set_LineWidth, conv_PositiveDouble, 0.5);
    r[i++] = plot_EnumRecord("Marker", get_int<&D::marker>, set_Marker, &g_plotMarker, kMarkerNone);
    r[i++] = plot_EnumColorRecord("MarkerEdgeColor", get_color<&D::markerEdgeColor>, set_MarkerEdgeColor,
                                  &g_plotMarkerColorModes, initDefault_ColorAuto);
    r[i++] = plot_EnumColorRecord("MarkerFaceColor", get_color<&D::markerFaceColor>, set_MarkerFaceColor,
                                  &g_plotMarkerColorModes, initDefault_ColorNone);
    r[i++] = plot_DoubleRecord("MarkerSize", get_double<&D::markerSize>, set_MarkerSize, conv_PositiveDouble, 6.0);
    r[i++] = plot_EnumRecord("MeshStyle", get_int<&D::meshStyle>, set_on_change<&D::meshStyle>, &g_meshStyle, 0);
    r[i++] = plot_ArrayRecord("XData", get_array<&D::xData>, set_XData, conv_NumericArray, init_XData);
    r[i++] = plot_ArrayRecord("YData", get_array<&D::yData>, set_YData, conv_NumericArray, init_YData);
    r[i++] = plot_ArrayRecord("ZData", get_array<&D::zData>, set_ZData, conv_NumericArray, init_Identity);
    KD_ASSERT(i == kSurfaceLighting);
    plot_FillLightingRecords(r + kSurfaceLighting);
    for (int k = 0; k < kSurfacePropCount; ++k) g_recordPointers[k] = &g_records[k];
    return {kSurfacePropCount, g_recordPointers};
}

/* ====================================================== the readiness check */

bool sizes_fit(const vxArray *a, int M, int N) { return surface_Rows(a) == M && surface_Cols(a) == N; }
/* The first two dimensions of an array are M x N. */
bool plane_is(const vxArray *a, int M, int N) {
    // Missing data count as a 0 x 0 plane, so they match only an empty grid. Reading the
    // dimensions directly keeps the third one of an RGB array out of the comparison.
    if (!a) return M == 0 && N == 0;
    const size_t *dims = vxGetDimensions(a);
    return static_cast<int>(dims[0]) == M && static_cast<int>(dims[1]) == N;
}
// Flat colouring takes one value per vertex or one per cell, judged separately for rows and
// columns. For M = 4 and N = 5 the rows may be 4 or 3 and the columns 5 or 4. Null never fits.
bool plane_fits_flat(const vxArray *a, int M, int N) {
    if (!a) return false;
    const int r = static_cast<int>(vxGetDimensions(a)[0]), c = static_cast<int>(vxGetDimensions(a)[1]);
    return (r == M || r == M - 1) && (c == N || c == N - 1);
}

/* Handles at the corners, edge middles and centre of the grid (rows and
 * columns 0, half way and last). */
void update_selection_handles(GObject *o) {
    // The old set is dropped first, so a surface that is no longer selected or highlighted ends up
    // with none.
    sgo_selectionhandles(o, nullptr);
    if (!ggo_selected(o) || !ggo_selectionhighlight(o)) return;
    SurfaceData *d = surface_data(o);
    const int M = grid_rows(d), N = grid_cols(d);
    // The loops below run their bodies once before testing a bound, so an empty grid would read
    // element 0 of empty arrays. Such a grid can pass the readiness check when CData is not empty.
    if (M <= 0 || N <= 0) return;
    // The capacity matches what the loops add: along each axis one point for size 1, two for size
    // 2 and three from size 3 on.
    SelectionHandleSet *set = newSelectionHandleSet(o, std::min(M, 3) * std::min(N, 3));
    // The step stays fractional and is truncated at use. With M = 5 it is 2.5 and gives rows 0, 2
    // and then 4; the lower bound of 1 keeps short axes from repeating a row.
    const double rowStep = std::max(1.0, M / 2.0), colStep = std::max(1.0, N / 2.0);
    const bool xVector = is_vector(d->xData), yVector = is_vector(d->yData);
    const double *x = vxGetPr(d->xData), *y = vxGetPr(d->yData), *z = vxGetPr(d->zData);
    for (double c = 0.0;;) {
        const int j = static_cast<int>(c);
        for (double r = 0.0;;) {
            const int i = static_cast<int>(r);
            const size_t k = static_cast<size_t>(j) * M + i;
            set->AddDataPoint(xVector ? x[j] : x[k], yVector ? y[i] : y[k], z[k]);
            r += rowStep;
            // When a step passes the end, the last row is still visited unless it was just done.
            // For M = 10 the rows are 0 and 5, then r becomes 10 and is pulled back to 9; the next
            // pass breaks.
            if (r >= M) {
                if (i >= M - 1) break;
                r = M - 1;
            }
        }
        c += colStep;
        if (c >= N) {
            if (j >= N - 1) break;
            c = N - 1;
        }
    }
    sgo_selectionhandles(o, set);
}

// Tests run from cheap to detailed, and later ones rely on earlier ones having settled the grid
// size. A surface with nothing to show returns false silently; mismatched properties go through
// refuse, which warns only if report is set. Success also rebuilds the selection handles.
bool surface_OkToRender(GObject *o, int report) {
    SurfaceData *d = surface_data(o);
    const int M = grid_rows(d), N = grid_cols(d);
    auto refuse = [&](PlotMsg msg) {
        if (report) plotWarning(msg);
        return false;
    };
    if (M == 0 && (!d->cData || vxIsEmpty(d->cData))) return false;
    if (!ggo_visible(o)) return false;
    const vxArray *x = d->xData, *y = d->yData;
    // A vector X needs one value per column and a vector Y one per row, in either orientation;
    // otherwise the array must be exactly M x N. With Z 3 x 4, X has 4 values and Y has 3.
    const bool xBad = is_vector(x) ? static_cast<int>(vxGetNumberOfElements(x)) != N : !sizes_fit(x, M, N);
    const bool yBad = is_vector(y) ? static_cast<int>(vxGetNumberOfElements(y)) != M : !sizes_fit(y, M, N);
    if (xBad || yBad) return refuse(PlotMsg::MeshDimensions);
    if (M == 1 || N == 1) return refuse(PlotMsg::ZNotScalar);
    const int fc = d->faceColor.mode, ec = d->edgeColor.mode;
    const bool usesColors = fc == kColorFlat || fc == kColorInterp || ec == kColorFlat || ec == kColorInterp;
    const vxClassID cls = d->cData ? vxGetClassID(d->cData) : vxUNKNOWN_CLASS;
    // Lets through an empty array that has no class yet. A null CData does not qualify and is
    // refused by the class tests below.
    const bool emptyUnknown = d->cData && vxIsEmpty(d->cData) && cls == vxUNKNOWN_CLASS;
    if (usesColors) {
        // Flat and interp colouring of faces or edges needs floating-point data; uint8 is accepted
        // only when neither uses them, as with a texture.
        if (!(cls == vxDOUBLE_CLASS || cls == vxSINGLE_CLASS || emptyUnknown))
            return refuse(PlotMsg::CDataDoubleUnlessTexture);
    } else if (!(cls == vxDOUBLE_CLASS || cls == vxSINGLE_CLASS || cls == vxUINT8_CLASS || emptyUnknown)) {
        return refuse(PlotMsg::CDataDoubleOrUint8);
    }
    // Interpolation needs a value at every vertex, so the smaller per-cell size that flat
    // colouring allows is refused.
    if ((fc == kColorInterp || ec == kColorInterp) && !plane_is(d->cData, M, N)) return refuse(PlotMsg::InterpCDataSize);
    const int fa = d->faceAlpha.mode, ea = d->edgeAlpha.mode;
    if ((fa == kAlphaInterp || ea == kAlphaInterp) && !plane_is(d->alphaData, M, N))
        return refuse(PlotMsg::InterpAlphaSize);
    const int mf = d->markerFaceColor.mode, me = d->markerEdgeColor.mode;
    // Markers sit on vertices, so colours taken from CData must cover the whole grid. An auto
    // marker edge follows EdgeColor and therefore needs this only while that is flat or interp.
    if (d->marker != kMarkerNone &&
        (mf == kColorFlat || me == kColorFlat || (me == kColorAuto && (ec == kColorFlat || ec == kColorInterp))) &&
        !plane_is(d->cData, M, N))
        return refuse(PlotMsg::MarkerCDataSize);
    if ((fc == kColorFlat || ec == kColorFlat) && !plane_fits_flat(d->cData, M, N)) return refuse(PlotMsg::FlatCDataSize);
    if ((fa == kAlphaFlat || ea == kAlphaFlat) && !plane_fits_flat(d->alphaData, M, N))
        return refuse(PlotMsg::FlatAlphaSize);
    if (fc == kColorTexture && (!d->cData || vxIsEmpty(d->cData))) return false;
    // Both arrays are tested for null before their dimensions are read. Only the first two
    // dimensions are compared, so an RGB texture can pair with a plain alpha plane.
    const bool sameSize = d->alphaData && d->cData && plane_is(d->alphaData, static_cast<int>(vxGetDimensions(d->cData)[0]),
                                                               static_cast<int>(vxGetDimensions(d->cData)[1]));
    // Texture alpha requires a texture face of the same plane size, and a texture face accepts
    // only texture alpha or a single number. A 64 x 64 texture with flat FaceAlpha is refused.
    if ((fa == kAlphaTexture && (fc != kColorTexture || !sameSize)) ||
        (fc == kColorTexture && fa != kAlphaTexture && fa != kEnumExplicit))
        return refuse(PlotMsg::AlphaTexture);
    GObject *figure = get_parent_figure(o);
    if (d->cData && vxGetNumberOfDimensions(d->cData) > 2 && figure && get_figure_Renderer(figure) == 0)
        return refuse(PlotMsg::SurfaceRGBPainters);
    GObject *axes = get_parent_axes(o);
    // Normals matter only when the axes have lights. Vertex normals must then exist as M x N x 3,
    // while face normals are optional but, if present, need one row per triangle: 8 x 3 for a 3 x
    // 3 grid.
    if (axes && get_axis_numlights(axes) > 0) {
        const vxArray *vn = ggo_VertexNormals(o);
        if (!vn) return refuse(PlotMsg::NormalsNoMemory);
        if (vxGetNumberOfDimensions(vn) != 3) return refuse(PlotMsg::SurfaceNormals3D);
        const size_t *dims = vxGetDimensions(vn);
        if (static_cast<int>(dims[0]) != M || static_cast<int>(dims[1]) != N || dims[2] != 3)
            return refuse(PlotMsg::SurfaceNormalsSize);
        if (const vxArray *fn = ggo_auxnormals(o)) {
            if (vxGetNumberOfDimensions(fn) != 2) return refuse(PlotMsg::SurfaceFaceNormals2D);
            if (surface_Rows(fn) != 2 * (M - 1) * (N - 1) || surface_Cols(fn) != 3)
                return refuse(PlotMsg::SurfaceFaceNormalsSize);
        }
    }
    // Left until all checks have passed, because the handle loops index X, Y and Z without testing
    // their sizes.
    update_selection_handles(o);
    return true;
}

}  // namespace

// Gives the same rows or columns that update_selection_handles visits, without needing the object.
// For n = 10 it writes 0, 5, 9; for n = 2 it writes 0, 1; for n = 0 it returns 0 and leaves out
// untouched. The count test keeps writes within three entries.
int surface_HandlePositions(int n, int out[3]) {
    const double step = std::max(1.0, n / 2.0);
    int count = 0;
    double r = 0;
    while (r < n && count < 3) {
        out[count++] = static_cast<int>(r);
        r += step;
        if (r >= n && out[count - 1] < n - 1 && count < 3) r = n - 1;
    }
    return count;
}

namespace {

/* ============================================================== the class */

void surface_Destroy(GObject *o) {
    SurfaceData *d = surface_data(o);
    if (!d) return;
    clear_VertexNormals(o);
    clear_auxnormals(o);
    vxDestroyArray(d->xData);
    vxDestroyArray(d->yData);
    vxDestroyArray(d->zData);
    vxDestroyArray(d->cData);
    vxDestroyArray(d->alphaData);
    plot_FreeEnumColor(o, &d->edgeColor);
    plot_FreeEnumColor(o, &d->faceColor);
    plot_FreeEnumColor(o, &d->markerEdgeColor);
    plot_FreeEnumColor(o, &d->markerFaceColor);
    goFreePrivateRecord(o);
}

void surface_methods(ClassMethods *m) {
    setTransformMethod(m, surface_Transform);            /* 0 */
    setDestroyMethod(m, surface_Destroy);                /* 1 */
    setObjectInRectMethod(m, surface_ObjectInRect);      /* 2 */
    setComputeNormalsMethod(m, surface_ComputeNormals);  /* 3 */
    setRenderMethod(m, surface_Render);                  /* 7 */
    setZbufferRenderMethod(m, surface_ZbufferRender);    /* 8 */
    setOkToRenderMethod(m, surface_OkToRender);          /* 9 */
    setGetSubobjPolyMethod(m, surface_GetSubobjPoly);    /* 10 */
    // The lighting records occupy the tail of the table, so the offset must be the one
    // build_records used to fill them.
    plot_LinkNormalRecords(g_records + kSurfaceLighting);
}

// Both registration and object creation come through here, so whichever runs first builds the
// property list and later calls reuse it.
GraphicsClass &surface_class() {
    static GraphicsClass cls{&SURFACE_object, {0, nullptr}, sizeof(SurfaceData), surface_methods, nullptr};
    if (!cls.list.records) cls.list = build_records();
    return cls;
}

/* ============================================================ the command */

/* rows x columns values running evenly from first to last. */
vxArray *surface_MakeRamp(int rows, int cols, double first, double last) {
    vxArray *a = vxCreateDoubleMatrix(static_cast<size_t>(rows), static_cast<size_t>(cols), vxREAL);
    const int n = rows * cols;
    double *p = vxGetPr(a);
    // Multiplying before dividing keeps whole-number ramps exact: 1 to 4 in 4 steps gives 1, 2, 3,
    // 4. A single value is just first, which avoids dividing by n - 1 = 0.
    for (int i = 0; i < n; ++i) p[i] = n > 1 ? first + (last - first) * i / (n - 1) : first;
    return a;
}

// Borrowed pointers only: they refer to the command's arguments or to its ramps, which must stay
// alive until the object has been created.
struct CreationData {
    const vxArray *x, *y, *z, *c;
};

void surface_SetCreationData(GObject *o, void *arg) {
    const auto *d = static_cast<const CreationData *>(arg);
    // Without data arguments the command passes null, and the class defaults stay in place.
    if (!d) return;
    // Going through GO_Set runs the property setters, so limits, flat mark and primitive count
    // follow the new data.
    GO_Set(o, "XData", d->x);
    GO_Set(o, "YData", d->y);
    GO_Set(o, "ZData", d->z);
    GO_Set(o, "CData", d->c);
}

// The size rule of surface_OkToRender applied to the command's arguments, where a mismatch is an
// error instead of a refusal to draw. The vector may be a row or a column.
bool fits_axis(const vxArray *a, int length, int M, int N) {
    if (is_vector(a)) return static_cast<int>(vxGetNumberOfElements(a)) == length;
    return vxGetNumberOfDimensions(a) == 2 && static_cast<int>(vxGetM(a)) == M && static_cast<int>(vxGetN(a)) == N;
}

}  // namespace

HObject *new_surface_object() {
    GObject *o = goNewClassObject(surface_class());
    SurfaceData *d = surface_data(o);
    // Limits, flat mark and primitive count are derived here for the default data, as the setters
    // would do for new data. The z limits must come before set_flat_mark.
    plot_SetLimitsFromArray(o, 0, d->xData);
    plot_SetLimitsFromArray(o, 1, d->yData);
    plot_SetLimitsFromArray(o, 2, d->zData);
    plot_SetLimitsFromArray(o, 3, d->cData);
    plot_SetLimitsFromArray(o, 4, d->alphaData);
    set_flat_mark(o);
    set_primitive_count(o);
    return asHObject(o);
}

void register_surface_class() { goPublishClass(surface_class(), defaultParentAxes); }

KD_GATEWAY(kdSurface) {
    CommandInterrupts interrupts;
    // The first n arguments are data; whatever follows, from prhs + n, is passed on to
    // CreateObjectsWithArgs.
    const int n = goCountLeadingArgs(nrhs, prhs, nullptr, nullptr);
    vxCheckNumArgs(nlhs, 1, n, 0, 4);
    CreationData data{};
    // Owns the generated coordinates and frees them on every way out, exceptions included. The
    // pointers in data merely borrow them.
    struct Ramps {
        vxArray *x = nullptr, *y = nullptr;
        ~Ramps() {
            vxDestroyArray(x);
            vxDestroyArray(y);
        }
    } ramps;
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            if (vxIsChar(prhs[i])) plotError(PlotMsg::ArgumentsNumeric);
        // With one or three data arguments the last one is both Z and C; with two or four the last
        // is C and the one before it Z. Four arguments thus read X, Y, Z, C.
        data.z = (n == 2 || n == 4) ? prhs[n - 2] : prhs[n - 1];
        data.c = prhs[n - 1];
        const int M = static_cast<int>(vxGetM(data.z)), N = static_cast<int>(vxGetN(data.z));
        if (n <= 2) {
            // Missing coordinates become column and row numbers: a 3 x 4 Z gets X = 1 to 4 as a
            // row and Y = 1 to 3 as a column.
            data.x = ramps.x = surface_MakeRamp(1, N, 1, N);
            data.y = ramps.y = surface_MakeRamp(M, 1, 1, M);
        } else {
            data.x = prhs[0], data.y = prhs[1];
        }
        for (const vxArray *a : {data.z, data.c, data.x, data.y})
            if (vxIsComplex(a)) plotError(PlotMsg::SurfaceComplex);
        // All argument checks precede the creation of the object, so a bad call leaves nothing to
        // undo.
        if (!fits_axis(data.x, N, M, N) || !fits_axis(data.y, M, M, N)) vxErrMsg(10);
        if (M == 1 || N == 1) plotError(PlotMsg::ZMatrix);
    }
    GObject *o = asGObject(new_surface_object());
    try {
        if (nlhs > 0) plhs[0] = zodObjectToVxArray(o);
        CreateObjectsWithArgs(&o, 1, nrhs - n, prhs + n, defaultParentAxes, nullptr, surface_SetCreationData,
                              n > 0 ? &data : nullptr, true);
        goCallCreateFcn(o);
    } catch (...) {
        // A failing property or create function must not leave a partly built surface behind. The
        // output is cleared too, so it does not refer to the destroyed object, and the error is
        // passed on.
        zodDestroyObject(o);
        if (nlhs > 0) plhs[0] = nullptr;
        throw;
    }
    // The redraw state is saved and put back around the dirty mark, so the mark leaves that state
    // as it was before.
    const int state = goSaveRedrawState();
    GO_SetDirty(o, 1);
    goRestoreRedrawState(state);
    interrupts.finish();
}
