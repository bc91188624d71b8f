/* plot_records.cpp — enumerations, record shapes, common-record properties
 * and stores shared by the patch, surface, image, light and rectangle
 * classes.
 *
 * Divisions: enumerations; record shapes; common-record properties; stores.
 */
#include "plotobj/plot_records.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/set_get.h"
#include "plotobj/plotobj_services.h"
#include "core/gobject_access.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "core/value_conversion.h"
#include "axes/axes_render.h"
#include "render/painters.h"
#include "axes/axes_services.h"
#include "axes/data_limits.h"
#include "axes/projection.h"
#include "ut.h"
#include "vx.h"

/* ============================================================ enumerations */

namespace {

// The second field of a row is the integer that the property stores and the string is what users
// type, so renumbering a row changes the meaning of values already held by objects. For instance,
// a stored 5 reads back as "square" and 13 as "none".
EnumStrsItem g_markerItems[] = {
    {"+", 0, utENUM_SHOWN, nullptr, nullptr},         {"o", 1, utENUM_SHOWN, nullptr, nullptr},
    {"*", 2, utENUM_SHOWN, nullptr, nullptr},         {".", 3, utENUM_SHOWN, nullptr, nullptr},
    {"x", 4, utENUM_SHOWN, nullptr, nullptr},         {"square", 5, utENUM_SHOWN, nullptr, nullptr},
    {"diamond", 6, utENUM_SHOWN, nullptr, nullptr},   {"v", 7, utENUM_SHOWN, nullptr, nullptr},
    {"^", 8, utENUM_SHOWN, nullptr, nullptr},         {">", 9, utENUM_SHOWN, nullptr, nullptr},
    {"<", 10, utENUM_SHOWN, nullptr, nullptr},        {"pentagram", 11, utENUM_SHOWN, nullptr, nullptr},
    {"hexagram", 12, utENUM_SHOWN, nullptr, nullptr}, {"none", 13, utENUM_SHOWN, nullptr, nullptr},
};
EnumStrsItem g_lineStyleItems[] = {
    {"-", 0, utENUM_SHOWN, nullptr, nullptr}, {"--", 1, utENUM_SHOWN, nullptr, nullptr},
    {":", 2, utENUM_SHOWN, nullptr, nullptr}, {"-.", 3, utENUM_SHOWN, nullptr, nullptr},
    {"none", 4, utENUM_SHOWN, nullptr, nullptr},
};
EnumStrsItem g_eraseModeItems[] = {
    {"normal", 0, utENUM_SHOWN, nullptr, nullptr}, {"background", 1, utENUM_SHOWN, nullptr, nullptr},
    {"xor", 2, utENUM_SHOWN, nullptr, nullptr},    {"none", 3, utENUM_SHOWN, nullptr, nullptr},
};
EnumStrsItem g_lightingItems[] = {
    {"none", 0, utENUM_SHOWN, nullptr, nullptr},    {"flat", 1, utENUM_SHOWN, nullptr, nullptr},
    {"gouraud", 2, utENUM_SHOWN, nullptr, nullptr}, {"phong", 3, utENUM_SHOWN, nullptr, nullptr},
};
EnumStrsItem g_backFaceItems[] = {
    {"unlit", 0, utENUM_SHOWN, nullptr, nullptr},
    {"lit", 1, utENUM_SHOWN, nullptr, nullptr},
    {"reverselit", 2, utENUM_SHOWN, nullptr, nullptr},
};
// The values run against the list order: "auto" is 1 and "manual" is 0, so the stored mode can be
// read as a flag meaning that the normals are computed.
EnumStrsItem g_normalModeItems[] = {{"auto", 1, utENUM_SHOWN, nullptr, nullptr},
                                    {"manual", 0, utENUM_SHOWN, nullptr, nullptr}};
EnumStrsItem g_cdataMappingItems[] = {{"direct", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"scaled", 1, utENUM_SHOWN, nullptr, nullptr}};
// "none" is listed first but stored as 2, which keeps "direct" at 0 and "scaled" at 1, the same
// numbers as in the CData mapping table.
EnumStrsItem g_alphaMappingItems[] = {{"none", 2, utENUM_SHOWN, nullptr, nullptr},
                                      {"direct", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"scaled", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrsItem g_edgeColorItems[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"flat", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"interp", 2, utENUM_SHOWN, nullptr, nullptr}};
// "none" and "flat" share their numbers with the edge colour table, but "auto" takes 4, clear of
// the 2 that means "interp" there.
EnumStrsItem g_markerColorItems[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                                     {"auto", 4, utENUM_SHOWN, nullptr, nullptr},
                                     {"flat", 1, utENUM_SHOWN, nullptr, nullptr}};
// "flat" is 0 and "interp" is 1 here, one lower than in the edge colour table, so a colour mode
// and an alpha mode can't be compared or copied as plain integers.
EnumStrsItem g_alphaItems[] = {{"flat", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"interp", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrsItem g_noneItems[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr}};

}  // namespace

// The leading number in these descriptors is the row count of the item table, written by hand.
// Adding or removing a row means changing it too: too large a count lets a lookup run past the
// array, too small a count hides the last rows.
EnumStrs g_plotMarker = {14, g_markerItems};
EnumStrs g_plotLineStyle = {5, g_lineStyleItems};
EnumStrs g_plotEraseMode = {4, g_eraseModeItems};
EnumStrs g_plotLighting = {4, g_lightingItems};
EnumStrs g_plotBackFaceLighting = {3, g_backFaceItems};
EnumStrs g_plotNormalMode = {2, g_normalModeItems};
EnumStrs g_plotCDataMapping = {2, g_cdataMappingItems};
EnumStrs g_plotAlphaDataMapping = {3, g_alphaMappingItems};
EnumStrs g_plotEdgeColorModes = {3, g_edgeColorItems};
EnumStrs g_plotMarkerColorModes = {3, g_markerColorItems};
EnumStrs g_plotAlphaModes = {2, g_alphaItems};
EnumStrs g_plotNone = {1, g_noneItems};

/* ========================================================== record shapes */

PropertyRecord plot_EnumRecord(const char *name, PropGetFcn get, PropSetFcn set, EnumStrs *enums, int32_t factory,
                               uint32_t flags, int visibility) {
    // The factory argument is a stored enumeration value and not a row index. The two differ for
    // NormalMode, where factory 1 selects "auto" although that row comes first.
    return prop_Record(name, get, set, flags, visibility, kTypeEnum, enums, factory);
}

PropertyRecord plot_DoubleRecord(const char *name, PropGetFcn get, PropSetFcn set, PropSetConvertFcn convert,
                                 double factory, int visibility) {
    // The record starts as a generic double record, then gains its read converter and the caller's
    // write converter. That write converter is where a range rule such as non-negative or unit
    // interval is attached, since the setters in this division store what they are given.
    PropertyRecord r = prop_WithConverters(prop_Record(name, get, set, kPlotFullAccess, visibility, kTypeDouble),
                                           get_Real_as_Matrix, convert);
    r.defaultDouble = factory;
    return r;
}

PropertyRecord plot_ArrayRecord(const char *name, PropGetFcn get, PropSetFcn set, PropSetConvertFcn convert,
                                PropInitDefaultFcn init, uint32_t flags) {
    // The init callback supplies the factory array, and it may be null: VertexNormals passes
    // nullptr because it has no fixed default.
    PropertyRecord r = prop_WithConverters(prop_Record(name, get, set, flags, kVisPublic, kTypeMatrix),
                                           get_Matrix_as_Matrix, convert);
    r.initDefault = init;
    return r;
}

PropertyRecord plot_EnumColorRecord(const char *name, PropGetFcn get, PropSetFcn set, EnumStrs *enums,
                                    PropInitDefaultFcn init) {
    // No factory number is passed, because an enumerated colour needs a mode and a colour
    // together. The init callback builds that pair and leaves it in defaultPointer.
    PropertyRecord r = prop_Record(name, get, set, kPlotFullAccess, kVisPublic, kTypeEnumColor, enums);
    r.initDefault = init;
    return r;
}

PropertyRecord plot_EnumRealRecord(const char *name, PropGetFcn get, PropSetFcn set, EnumStrs *enums) {
    PropertyRecord r = prop_Record(name, get, set, kPlotFullAccess, kVisPublic, kTypeEnumReal, enums);
    // Records built here all start from plot_InitOpaque, so the default is the explicit number 1.0
    // and not one of the named modes.
    r.initDefault = plot_InitOpaque;
    return r;
}

namespace {
// Allocates the mode and colour pair with utMalloc and keeps the given colour pointer without
// copying it, so the caller must hand over a colour that nothing else will destroy.
void *colorBlock(int32_t mode, ColorPtr c) {
    auto *e = static_cast<EnumColor *>(utMalloc(sizeof(EnumColor)));
    *e = EnumColor{mode, c};
    return e;
}
}  // namespace

void plot_InitBlackColor(PropertyRecord *rec) { rec->defaultPointer = colorBlock(kEnumExplicit, make_ColorPtr(0, 0, 0)); }
void plot_InitWhiteColor(PropertyRecord *rec) { rec->defaultPointer = colorBlock(kEnumExplicit, make_ColorPtr(1, 1, 1)); }
// A named mode carries no colour of its own, so the pointer is null. Code that reads the colour
// has to look at the mode first, as plot_SameEnumColor does.
void plot_InitFlatColor(PropertyRecord *rec) { rec->defaultPointer = colorBlock(kColorFlat, nullptr); }
void plot_InitOpaque(PropertyRecord *rec) {
    auto *e = static_cast<EnumReal *>(utMalloc(sizeof(EnumReal)));
    *e = EnumReal{kEnumExplicit, 1.0};
    rec->defaultPointer = e;
}

// Builds an m by n real matrix filled from values in storage order, or with zeros when values is
// null. A non-null values must hold at least m * n doubles, as nothing here checks its length.
vxArray *plot_PersistentMatrix(int m, int n, const double *values) {
    vxArray *a = vxCreateDoubleMatrix(static_cast<size_t>(m), static_cast<size_t>(n), vxREAL);
    vxSetArrayScope(a, 0);
    double *p = vxGetPr(a);
    for (int i = 0; i < m * n; ++i) p[i] = values ? values[i] : 0.0;
    return a;
}

/* ================================================ common-record properties */

namespace {

// The accessors below share one pattern: the value travels in a ValueCell, and the member used
// must fit the type in the property's record. Enumerations use i, doubles use d and arrays use p.
// Nothing checks this at run time, so changing a record's type means changing its getter and
// setter as well.
ValueCell get_EraseMode(GObject *o, const PropertyRecord *) { return int_cell(ggo_EraseMode(o)); }
void set_EraseMode(GObject *o, ValueCell v, const PropertyRecord *) { sgo_EraseMode(o, v.i); }

ValueCell get_FaceLighting(GObject *o, const PropertyRecord *) { return int_cell(ggo_FaceLighting(o)); }
void set_FaceLighting(GObject *o, ValueCell v, const PropertyRecord *) { sgo_FaceLighting(o, v.i); }
ValueCell get_EdgeLighting(GObject *o, const PropertyRecord *) { return int_cell(ggo_EdgeLighting(o)); }
void set_EdgeLighting(GObject *o, ValueCell v, const PropertyRecord *) { sgo_EdgeLighting(o, v.i); }
ValueCell get_BackFaceLighting(GObject *o, const PropertyRecord *) { return int_cell(ggo_BackFaceLighting(o)); }
void set_BackFaceLighting(GObject *o, ValueCell v, const PropertyRecord *) { sgo_BackFaceLighting(o, v.i); }
ValueCell get_AmbientStrength(GObject *o, const PropertyRecord *) { return double_cell(ggo_AmbientStrength(o)); }
void set_AmbientStrength(GObject *o, ValueCell v, const PropertyRecord *) { sgo_AmbientStrength(o, v.d); }
ValueCell get_DiffuseStrength(GObject *o, const PropertyRecord *) { return double_cell(ggo_DiffuseStrength(o)); }
void set_DiffuseStrength(GObject *o, ValueCell v, const PropertyRecord *) { sgo_DiffuseStrength(o, v.d); }
ValueCell get_SpecularStrength(GObject *o, const PropertyRecord *) { return double_cell(ggo_SpecularStrength(o)); }
void set_SpecularStrength(GObject *o, ValueCell v, const PropertyRecord *) { sgo_SpecularStrength(o, v.d); }
ValueCell get_SpecularExponent(GObject *o, const PropertyRecord *) { return double_cell(ggo_SpecularExponent(o)); }
void set_SpecularExponent(GObject *o, ValueCell v, const PropertyRecord *) { sgo_SpecularExponent(o, v.d); }
ValueCell get_SpecularColorReflectance(GObject *o, const PropertyRecord *) {
    return double_cell(ggo_SpecularColorReflectance(o));
}
void set_SpecularColorReflectance(GObject *o, ValueCell v, const PropertyRecord *) {
    sgo_SpecularColorReflectance(o, v.d);
}
ValueCell get_VertexNormals(GObject *o, const PropertyRecord *) { return pointer_cell(ggo_VertexNormals(o)); }
// The cell carries an untyped pointer, which is cast back to a const array, so this setter can't
// modify the caller's matrix through it.
void set_VertexNormals(GObject *o, ValueCell v, const PropertyRecord *) {
    sgo_VertexNormals(o, static_cast<const vxArray *>(v.p));
}
ValueCell get_NormalMode(GObject *o, const PropertyRecord *) { return int_cell(ggo_NormalMode(o)); }
void set_NormalMode(GObject *o, ValueCell v, const PropertyRecord *) { sgo_NormalMode(o, v.i); }

}  // namespace

PropertyRecord plot_EraseModeRecord() {
    return plot_EnumRecord("EraseMode", get_EraseMode, set_EraseMode, &g_plotEraseMode, 0);
}

// Fills the ten lighting records at fixed positions; slots 8 and 9 must stay VertexNormals and
// NormalMode because plot_LinkNormalRecords finds them by index. The enumeration factories are
// stored values: FaceLighting 1 is "flat", EdgeLighting 0 is "none" and BackFaceLighting 2 is
// "reverselit".
void plot_FillLightingRecords(PropertyRecord out[kPlotLightingRecordCount]) {
    out[0] = plot_EnumRecord("FaceLighting", get_FaceLighting, set_FaceLighting, &g_plotLighting, 1);
    out[1] = plot_EnumRecord("EdgeLighting", get_EdgeLighting, set_EdgeLighting, &g_plotLighting, 0);
    out[2] = plot_EnumRecord("BackFaceLighting", get_BackFaceLighting, set_BackFaceLighting, &g_plotBackFaceLighting, 2);
    out[3] = plot_DoubleRecord("AmbientStrength", get_AmbientStrength, set_AmbientStrength, conv_NonNegativeDouble, 0.3);
    out[4] = plot_DoubleRecord("DiffuseStrength", get_DiffuseStrength, set_DiffuseStrength, conv_NonNegativeDouble, 0.6);
    out[5] = plot_DoubleRecord("SpecularStrength", get_SpecularStrength, set_SpecularStrength, conv_NonNegativeDouble,
                               0.9);
    out[6] = plot_DoubleRecord("SpecularExponent", get_SpecularExponent, set_SpecularExponent, conv_PositiveDouble, 10.0);
    out[7] = plot_DoubleRecord("SpecularColorReflectance", get_SpecularColorReflectance, set_SpecularColorReflectance,
                               conv_UnitInterval, 1.0);
    /* Computed when first read: no factory array is applied. */
    out[8] = plot_ArrayRecord("VertexNormals", get_VertexNormals, set_VertexNormals, conv_NumericArray, nullptr,
                              kPlotFullAccess & ~(kPropInitial | kPropReset));
    out[9] = plot_EnumRecord("NormalMode", get_NormalMode, set_NormalMode, &g_plotNormalMode, 1);
}

// Ties VertexNormals and NormalMode to each other by address. Call it after
// plot_FillLightingRecords, which overwrites both slots, and on the array where the records will
// finally live: records copied elsewhere afterwards would still point into the old array.
void plot_LinkNormalRecords(PropertyRecord out[kPlotLightingRecordCount]) {
    out[8].modeRecord = &out[9];
    out[9].valueRecord = &out[8];
}

/* ================================================================= stores */

bool plot_WidthChanged(double held, double width) { return std::fabs(held - width) > utGetEps() * std::fabs(width); }

namespace {
// Shared body of plot_AllocColor and plot_ReleaseColor. It does nothing when the colour is null,
// the object has no parent figure or the figure has no colour table, so callers can pass a null
// colour for named modes.
void fixed_cells(GObject *o, ColorPtr c, bool allocate) {
    GObject *figure = c ? get_parent_figure(o) : nullptr;
    ColortablePtr ct = figure ? figure_get_ColortablePtr(figure) : nullptr;
    if (!ct) return;
    if (allocate) wm_AllocateFixedColors(gf_window(figure), &c, 1, ct);
    else wm_DeallocateFixedColors(gf_window(figure), &c, 1, ct);
}
}  // namespace

void plot_AllocColor(GObject *o, ColorPtr c) { fixed_cells(o, c, true); }
void plot_ReleaseColor(GObject *o, ColorPtr c) { fixed_cells(o, c, false); }

// The cells are released before the colour is destroyed because the release still needs the
// colour. The pointer is then cleared so that a later call finds no stale colour; the mode is left
// as it was.
void plot_FreeEnumColor(GObject *o, EnumColor *held) {
    plot_ReleaseColor(o, held->color);
    destroy_ColorPtr(held->color);
    held->color = nullptr;
}

// Replaces a held colour with a private copy of the new one. A null value stores kColorNone with
// no colour.
void plot_StoreEnumColor(GObject *o, EnumColor *held, const EnumColor *value) {
    // The copy is taken before the old colour is freed, since value may refer to the very colour
    // being replaced. Freeing first would leave nothing valid to copy.
    ColorPtr copy = value ? copy_ColorPtr(value->color) : nullptr;
    plot_FreeEnumColor(o, held);
    held->mode = value ? value->mode : kColorNone;
    held->color = copy;
    plot_AllocColor(o, copy);
}

// Colours count only when both modes are explicit; two "flat" values are equal whatever their
// pointers hold. The pointer test settles shared or doubly null colours without calling
// equal_ColorPtr.
bool plot_SameEnumColor(const EnumColor *a, const EnumColor *b) {
    if (a->mode != b->mode) return false;
    if (a->mode != kEnumExplicit) return true;
    return a->color == b->color || equal_ColorPtr(a->color, b->color);
}

// Writes the range and the near-zero pair for one limit index together, so the two tables always
// describe the same data after a call. The index isn't checked.
void plot_SetLimits(GObject *o, int limit, double lo, double hi, double nearNeg, double nearPos) {
    o->dataLimits[limit][0] = lo;
    o->dataLimits[limit][1] = hi;
    o->nearZeroLimits[limit][0] = nearNeg;
    o->nearZeroLimits[limit][1] = nearPos;
}

// Derives both pairs from a single pass of Matrix_to_DataLimits, then stores them through
// plot_SetLimits.
void plot_SetLimitsFromArray(GObject *o, int limit, const vxArray *a) {
    double range[2], nearZero[2];
    Matrix_to_DataLimits(a, range, nearZero);
    plot_SetLimits(o, limit, range[0], range[1], nearZero[0], nearZero[1]);
}

// Gives an object its own reference to an array that the caller keeps; a null input stays null, so
// an unset property needs no special case.
vxArray *plot_KeepArray(const vxArray *a) { return a ? vxCreateSharedCopyNotOnArrayList(a) : nullptr; }

// Returns a utMalloc block that the caller must free. It has one element more than there are
// positions, set to zero, so the request is never for zero bytes. Six positions, for example, give
// seven doubles with block[6] equal to 0.
double *plot_ColormapPositions(const double *data, int m, int n, GObject *axes, bool scaled) {
    const std::vector<double> positions = gs_scale_cdata_to_colormap(data, m, n, axes, scaled);
    auto *block = static_cast<double *>(utMalloc(sizeof(double) * (positions.size() + 1)));
    std::copy(positions.begin(), positions.end(), block);
    block[positions.size()] = 0;
    return block;
}

// Chooses the pixel rectangle in three steps: without a figure, the full signed 16-bit range,
// which in effect doesn't clip; with a window, its drawable area; with a figure that has no
// window, the bounds stored on the figure.
Rect figure_pixels(GObject *figure) {
    Rect r{-32768, -32768, 32767, 32767};
    if (!figure) return r;
    if (WindowPtr w = gf_window(figure)) wm_GetDrawableRect(w, &r);
    else r = *ggo_bounds(figure);
    return r;
}

// Reserves n consecutive records in the sink and returns the first, or null with the sink
// unchanged if they don't all fit. With capacity 10 and 7 used, n = 3 succeeds and makes used 10,
// while n = 4 returns null. The records count as used at once, so the caller must fill all n.
PaintPrimitive *plot_SinkRecords(void *sinkArg, int n) {
    auto *sink = static_cast<TransformPrimitiveSink *>(sinkArg);
    if (!sink || !sink->records || n <= 0 || sink->capacity - sink->used < n) return nullptr;
    PaintPrimitive *at = sink->records + sink->used;
    sink->used += n;
    return at;
}

// Common body for creation commands that take property pairs. It makes the object, applies the
// pairs, hands back the handle and runs the create callback last, when the object is fully set up.
void plot_CreateFromPairs(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[], HObject *(*make)(),
                          bool markBeforeCreateFcn) {
    CommandInterrupts interrupts;
    // Arguments are counted and checked before make runs, so an error raised here leaves no object
    // to destroy.
    const int n = goCountLeadingArgs(nrhs, prhs, nullptr, nullptr);
    vxCheckNumArgs(nlhs, 1, n, 0, 0);
    GObject *o = asGObject(make());
    try {
        goApplyCreateArgs(&o, 1, nrhs, prhs, defaultParentAxes, nullptr);
        // The handle is produced only when an output was requested, and before the callback runs;
        // the catch block resets it if a later step throws.
        if (nlhs > 0) plhs[0] = zodObjectToVxArray(o);
        if (markBeforeCreateFcn) {
            // The redraw state is saved and put back around GO_SetDirty, so marking the object
            // leaves that state as it was before the callback starts.
            const int state = goSaveRedrawState();
            GO_SetDirty(o, 1);
            goRestoreRedrawState(state);
        }
        goCallCreateFcn(o);
    } catch (...) {
        // A failure in applying arguments or in the callback destroys the half-built object,
        // clears the output so it can't refer to it, and passes the original exception on.
        zodDestroyObject(o);
        if (nlhs > 0) plhs[0] = nullptr;
        throw;
    }
    // Reached only on success; when an exception is rethrown, interrupts is left to its
    // destructor.
    interrupts.finish();
}
