/* line.cpp — the line class: its private record, its eleven properties
 * with their stores, its constructor, the accessors and setters other
 * classes use, and the methods that need no drawing (Destroy, OkToRender,
 * the selection-handle positions).
 *
 * Divisions: enumerations; stores; the records; constructor and methods;
 * accessors.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/class_support.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/value_conversion.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "plotobj/line_record.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"

/* ============================================================ enumerations */

namespace {

// Defines how a line stores its properties and when it may be drawn. A table of records ties each
// property name to a getter, a setter and a default, and the exported accessors reach the same
// storage either directly or through those records. Data and colours are owned copies: setters
// build the new copy before releasing the old one, and line_Destroy releases what is left. The
// render check also refreshes the selection handles, because only there are the data lengths known
// to agree. The property list must be filled before an object is made, which new_line_object sees
// to itself.
static_assert(kMarkerNone == 13, "one word per marker code, \"none\" last");

// These are the two modes that carry no colour of their own. An explicit colour is a third mode,
// kEnumExplicit, which set_markerColor handles.
EnumStrsItem g_markerColorItems[] = {
    {"none", kEnumColorNone, utENUM_SHOWN, nullptr, nullptr},
    {"auto", kEnumColorAuto, utENUM_SHOWN, nullptr, nullptr},
};
EnumStrs g_markerColor = {2, g_markerColorItems};

/* ================================================================= stores */

/* Every store compares first: an unchanged value is not stored again. */

template <NReals LineData::*Field>
ValueCell get_data(GObject *o, const PropertyRecord *) {
    // The cell holds the address of the field inside the record, so a reader sees the live values
    // and must not free them.
    return pointer_cell(&(line_data(o)->*Field));
}
// One template serves XData, YData and ZData; the member pointer picks the field at compile time.
// The setter checks no lengths against the other two, so they may disagree between sets until
// line_OkToRender compares them.
template <NReals LineData::*Field>
void set_data(GObject *o, ValueCell v, const PropertyRecord *) {
    NReals *field = &(line_data(o)->*Field);
    const auto *given = static_cast<const NReals *>(v.p);
    if (given && equal_NReals_values(field, given) && field->count == given->count) return;
    // The copy is complete before the old values are freed, so it also works when the given values
    // are the stored ones.
    NReals fresh{0, nullptr};
    assign_NReals(&fresh, given); /* may run out of memory: the old values stay */
    utFree(field->values);
    *field = fresh;
}

ValueCell get_LineStyle(GObject *o, const PropertyRecord *) { return int_cell(line_data(o)->LineStyle); }
void set_LineStyle(GObject *o, ValueCell v, const PropertyRecord *) { line_data(o)->LineStyle = v.i; }

ValueCell get_Marker(GObject *o, const PropertyRecord *) { return int_cell(line_data(o)->Marker); }
void set_Marker(GObject *o, ValueCell v, const PropertyRecord *) { line_data(o)->Marker = v.i; }

// The erase mode lives in the common object record, not in LineData, hence the ggo_ and sgo_
// calls.
ValueCell get_EraseMode(GObject *o, const PropertyRecord *) { return int_cell(ggo_EraseMode(o)); }
void set_EraseMode(GObject *o, ValueCell v, const PropertyRecord *) { sgo_EraseMode(o, v.i); }

ValueCell get_LineWidth(GObject *o, const PropertyRecord *) { return double_cell(line_data(o)->LineWidth); }
/* A width within eps of the stored one keeps the stored one, so a set of
 * the same width neither erases nor redraws the line (its listeners make
 * the same comparison). */
void set_LineWidth(GObject *o, ValueCell v, const PropertyRecord *) {
    // The tolerance scales with the new width: for a new width of 0 it is 0, so any nonzero stored
    // width is replaced. A NaN makes the comparison false and the stored width stays.
    LineData *d = line_data(o);
    if (std::fabs(d->LineWidth - v.d) > std::fabs(utGetEps() * v.d)) d->LineWidth = v.d;
}

ValueCell get_MarkerSize(GObject *o, const PropertyRecord *) { return double_cell(line_data(o)->MarkerSize); }
void set_MarkerSize(GObject *o, ValueCell v, const PropertyRecord *) { line_data(o)->MarkerSize = v.d; }

ValueCell get_Color(GObject *o, const PropertyRecord *) { return pointer_cell(line_data(o)->Color); }
void set_Color(GObject *o, ValueCell v, const PropertyRecord *) {
    LineData *d = line_data(o);
    auto *given = static_cast<ColorPtr>(v.p);
    // Both colours must exist to be compared; if either is null the code goes on to replace the
    // field.
    if (d->Color && given && equal_ColorPtr(d->Color, given)) return;
    ColorPtr copy = copy_ColorPtr(given);
    destroy_ColorPtr(d->Color);
    d->Color = copy;
}

template <EnumColor LineData::*Field>
ValueCell get_markerColor(GObject *o, const PropertyRecord *) {
    return pointer_cell(&(line_data(o)->*Field));
}
// Serves both marker colours. Unlike set_Color, a null value is ignored here, since there is no
// mode to store.
template <EnumColor LineData::*Field>
void set_markerColor(GObject *o, ValueCell v, const PropertyRecord *) {
    EnumColor &field = line_data(o)->*Field;
    const auto *given = static_cast<const EnumColor *>(v.p);
    if (!given || equal_EnumColor(&field, given)) return;
    // Only an explicit mode owns a colour; for none and auto the pointer is null. Going from an
    // explicit colour to "auto" therefore destroys the old colour and leaves {auto, null}.
    ColorPtr copy = given->mode == kEnumExplicit ? copy_ColorPtr(given->color) : nullptr;
    destroy_ColorPtr(field.color);
    field = EnumColor{given->mode, copy};
}

/* ============================================================ the records */

void init_UnitData(PropertyRecord *rec) {
    // Default for XData and YData: the two points 0 and 1, so a new line runs from (0,0) to (1,1).
    // Each record gets a block of its own.
    auto *values = static_cast<double *>(utMalloc(2 * sizeof(double)));
    NReals *d;
    try {
        d = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    } catch (...) {
        // The values are not yet attached to anything, so they would leak if the second allocation
        // threw.
        utFree(values);
        throw;
    }
    values[0] = 0.0;
    values[1] = 1.0;
    *d = NReals{2, values};
    rec->defaultPointer = d;
}

constexpr uint32_t kLineFlags = 0x3ff;

// Takes the record by value and returns the changed copy, so that calls can be nested inside the
// table's initializer. withInit works the same way.
PropertyRecord withDouble(PropertyRecord r, double v) {
    r.defaultDouble = v;
    return r;
}
PropertyRecord withInit(PropertyRecord r, PropInitDefaultFcn f) {
    r.initDefault = f;
    return r;
}

PropertyRecord dataRecord(const char *name, PropGetFcn get, PropSetFcn set, PropInitDefaultFcn init) {
    return withInit(prop_WithConverters(prop_Record(name, get, set, kLineFlags, kVisPublic, kTypeNReals),
                                        get_NReals_as_Matrix, conv_NReals),
                    init);
}

// The entries must stand in the order of the LineProp codes, because line_record and the accessors
// index the table by code. An entry out of place would make a setter such as set_line_Marker write
// another property.
PropertyRecord g_records[kLinePropCount] = {
    /* kLineColor */
    withInit(prop_WithConverters(prop_Record("Color", get_Color, set_Color, kLineFlags, kVisPublic, kTypeColor),
                                 get_Color_as_Matrix, conv_Color),
             initDefault_White),
    /* kLineEraseMode */
    prop_Record("EraseMode", get_EraseMode, set_EraseMode, kLineFlags, kVisPublic, kTypeEnum, &g_plotEraseMode, 0),
    /* kLineLineStyle */
    prop_WithConverters(
        prop_Record("LineStyle", get_LineStyle, set_LineStyle, kLineFlags, kVisPublic, kTypeEnum, &g_plotLineStyle, 0),
        nullptr, conv_LineStyle),
    /* kLineLineWidth */
    withDouble(prop_WithConverters(prop_Record("LineWidth", get_LineWidth, set_LineWidth, kLineFlags, kVisPublic,
                                               kTypeDouble),
                                   get_Real_as_Matrix, conv_PositiveDouble),
               0.5),
    /* kLineMarker */
    prop_Record("Marker", get_Marker, set_Marker, kLineFlags, kVisPublic, kTypeEnum, &g_plotMarker, kMarkerNone),
    /* kLineMarkerSize */
    withDouble(prop_WithConverters(prop_Record("MarkerSize", get_MarkerSize, set_MarkerSize, kLineFlags,
                                               kVisPublic, kTypeDouble),
                                   get_Real_as_Matrix, conv_PositiveDouble),
               6.0),
    /* kLineMarkerEdgeColor */
    withInit(prop_Record("MarkerEdgeColor", get_markerColor<&LineData::MarkerEdgeColor>,
                         set_markerColor<&LineData::MarkerEdgeColor>, kLineFlags, kVisPublic, kTypeEnumColor,
                         &g_markerColor),
             initDefault_ColorAuto),
    /* kLineMarkerFaceColor */
    withInit(prop_Record("MarkerFaceColor", get_markerColor<&LineData::MarkerFaceColor>,
                         set_markerColor<&LineData::MarkerFaceColor>, kLineFlags, kVisPublic, kTypeEnumColor,
                         &g_markerColor),
             initDefault_ColorNone),
    /* kLineXData */ dataRecord("XData", get_data<&LineData::XData>, set_data<&LineData::XData>, init_UnitData),
    /* kLineYData */ dataRecord("YData", get_data<&LineData::YData>, set_data<&LineData::YData>, init_UnitData),
    /* kLineZData */
    dataRecord("ZData", get_data<&LineData::ZData>, set_data<&LineData::ZData>, initDefault_EmptyNReals),
};

// Filled by get_line_PropertyList on its first call; until then the entries are null.
PropertyRecord *g_recordPointers[kLinePropCount];

/* ============================================== constructor and methods */

void line_Destroy(GObject *o);
bool line_OkToRender(GObject *o, int report);

void line_methods(ClassMethods *m) {
    setTransformMethod(m, line_Transform);
    setDestroyMethod(m, line_Destroy);
    setObjectInRectMethod(m, line_ObjectInRect);
    setRenderMethod(m, line_Render);
    setZbufferRenderMethod(m, line_ZbufferRender);
    setOkToRenderMethod(m, line_OkToRender);
    setGetSubobjPolyMethod(m, line_GetSubobjPoly);
}

// The list is empty at first. get_line_PropertyList fills it and takes its null records pointer as
// the sign that this is still to be done.
GraphicsClass g_lineClass{&LINE_object, {0, nullptr}, sizeof(LineData), line_methods, nullptr};

void line_Destroy(GObject *o) {
    LineData *d = line_data(o);
    if (!d) return;
    GObject *figure = get_parent_figure(o);
    ColortablePtr table = figure ? figure_get_ColortablePtr(figure) : nullptr;
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    // The fixed colour cells are given back while the colours still exist, because the call works
    // on the colours themselves. Without a figure, a colour table and a window this step is
    // skipped, and the colours are destroyed all the same.
    if (table && w) {
        for (ColorPtr *c : {&d->Color, &d->MarkerFaceColor.color, &d->MarkerEdgeColor.color})
            if (*c) wm_DeallocateFixedColors(w, c, 1, table);
    }
    destroy_ColorPtr(d->Color);
    destroy_ColorPtr(d->MarkerFaceColor.color);
    destroy_ColorPtr(d->MarkerEdgeColor.color);
    utFree(d->XData.values);
    utFree(d->YData.values);
    utFree(d->ZData.values);
    goFreePrivateRecord(o);
}

/* At most 16 handles spread evenly over the points, the first and last
 * included. */
void line_UpdateSelectionHandles(GObject *o) {
    // The old handles are dropped before the tests, so a line that is no longer selected, or has
    // become empty, ends up with none.
    sgo_selectionhandles(o, nullptr);
    const LineData *d = line_data(o);
    const int n = d->XData.count;
    if (!ggo_selected(o) || !ggo_selectionhighlight(o) || n <= 0) return;
    int at[16];
    const int count = line_SelectionHandleIndices(n, at);
    SelectionHandleSet *set = newSelectionHandleSet(o, std::min(n, 16));
    for (int i = 0; i < count; ++i) {
        const int k = at[i];
        // YData is indexed with positions taken from the XData count. That holds because
        // line_OkToRender, the caller, has already found the lengths equal. Missing ZData counts
        // as 0.
        set->AddDataPoint(d->XData.values[k], d->YData.values[k], d->ZData.count ? d->ZData.values[k] : 0.0);
    }
    sgo_selectionhandles(o, set);
}

// More than a test: on success it also rebuilds the selection handles, so they follow the data
// that is about to be drawn. An invisible line returns before either happens.
bool line_OkToRender(GObject *o, int report) {
    if (!ggo_visible(o)) return false;
    const LineData *d = line_data(o);
    const int nx = d->XData.count, ny = d->YData.count, nz = d->ZData.count;
    // ZData may be empty or must match the others: lengths 100, 100, 0 and 100, 100, 100 pass,
    // while 100, 100, 50 is refused.
    if (nx == ny && (nz == 0 || nz == nx)) {
        line_UpdateSelectionHandles(o);
        return true;
    }
    if (report) {
        if (nz == 0) plotWarning(PlotMsg::LineLengths2D, nx, ny);
        else plotWarning(PlotMsg::LineLengths3D, nx, ny, nz);
    }
    return false;
}

/* Pre-set LineWidth of each line in a set, one at a time on the host's
 * thread; the post-set listener compares against it. */
GObject *g_widthObject = nullptr;
double g_widthBefore = 0.0;

}  // namespace

// For the line being set this is the width saved before the store; for any other line it is the
// current width.
double line_LineWidthBeforeSet(GObject *line) {
    return line == g_widthObject ? g_widthBefore : line_data(line)->LineWidth;
}
// Only one line is remembered at a time, so each call replaces the last. A null line clears the
// memory.
void line_RememberLineWidth(GObject *line, double width) {
    g_widthObject = line;
    g_widthBefore = width;
}

int line_SelectionHandleIndices(int n, int out[16]) {
    if (n <= 0) return 0;
    // The factor is one fifteenth: 16 handles leave 15 gaps. For n = 30 the step is 2; for n = 5
    // it would be a third, so it is raised to 1 and no point is taken twice.
    const double step = n * 0.06666666666666667 >= 1.0 ? n * 0.06666666666666667 : 1.0;
    int count = 0, last = -1;
    for (double p = 0.0; count < 16;) {
        last = static_cast<int>(p);
        out[count++] = last;
        p += step;
        // Once the position passes the end, the last point is added unless it was just taken. With
        // n = 30 the positions 0, 2, ... 28 give 15 entries, then 30 is pulled back to 29 as the
        // sixteenth. With n = 3 the entries are 0, 1, 2 and the loop stops there.
        if (p >= n) {
            if (last >= n - 1) break;
            p = n - 1;
        }
    }
    return count;
}

PropertyRecord *line_record(LineProp which) { return &g_records[which]; }

// Safe to call repeatedly: the pointers are set up once and the same list is returned afterwards.
// Both the constructor and the class registration depend on it.
ClassPropertyList *get_line_PropertyList() {
    if (!g_lineClass.list.records) {
        for (int i = 0; i < kLinePropCount; ++i) g_recordPointers[i] = &g_records[i];
        g_lineClass.list = {kLinePropCount, g_recordPointers};
    }
    return &g_lineClass.list;
}

HObject *new_line_object() {
    get_line_PropertyList();
    GObject *o = goNewClassObject(g_lineClass);
    // The whole array is copied out, changed and stored back, so the entries beyond the first six
    // keep their values.
    double limits[2 * kLimitCount];
    std::memcpy(limits, ggo_datalimits(o), sizeof limits);
    // Low and high for x, y and z in turn. They match the default data: x and y run from 0 to 1,
    // and z is empty and counts as 0.
    limits[0] = 0, limits[1] = 1, limits[2] = 0, limits[3] = 1, limits[4] = 0, limits[5] = 0;
    sgo_datalimits(o, limits);
    double nearZero[2 * kLimitCount];
    std::memcpy(nearZero, ggo_datalimits_nearzero(o), sizeof nearZero);
    for (int i = 0; i < 6; ++i) nearZero[i] = 0;
    sgo_datalimits_nearzero(o, nearZero);
    // Two primitives for the two default points, and flat because the default ZData is empty. The
    // data listeners keep both marks in step afterwards.
    sgo_nprims(o, 2);
    sgo_flat2d(o, true);
    return asHObject(o);
}


/* ============================================================== accessors */

NReals *get_line_XData(GObject *o) { return &line_data(o)->XData; }
NReals *get_line_YData(GObject *o) { return &line_data(o)->YData; }
NReals *get_line_ZData(GObject *o) { return &line_data(o)->ZData; }
ColorPtr get_line_Color(GObject *o) { return line_data(o)->Color; }
// Gives the address of the field, so a caller can follow the colour when set_Color replaces the
// pointer.
ColorPtr *get_line_ColorField(GObject *o) { return &line_data(o)->Color; }
EnumColor *get_line_MarkerEdgeColor(GObject *o) { return &line_data(o)->MarkerEdgeColor; }
EnumColor *get_line_MarkerFaceColor(GObject *o) { return &line_data(o)->MarkerFaceColor; }
int get_line_PixelMargin(GObject *o) { return line_data(o)->PixelMargin; }
int get_line_LineStyle(GObject *o) { return prop_GetInt(&g_records[kLineLineStyle], o); }
int get_line_Marker(GObject *o) { return prop_GetInt(&g_records[kLineMarker], o); }
double get_line_LineWidth(GObject *o) { return line_data(o)->LineWidth; }
double get_line_MarkerSize(GObject *o) { return line_data(o)->MarkerSize; }

// The set goes through the property record rather than straight into the field. The const_cast
// only suits the parameter type: set_data reads the values as const and keeps its own copy.
void set_line_XData(GObject *o, const NReals *v) { prop_SetPointer(&g_records[kLineXData], o, const_cast<NReals *>(v)); }
void set_line_YData(GObject *o, const NReals *v) { prop_SetPointer(&g_records[kLineYData], o, const_cast<NReals *>(v)); }
void set_line_ZData(GObject *o, const NReals *v) { prop_SetPointer(&g_records[kLineZData], o, const_cast<NReals *>(v)); }
void set_line_Color(GObject *o, ColorPtr c) { prop_SetPointer(&g_records[kLineColor], o, c); }
void set_line_LineStyle(GObject *o, int style) { prop_SetInt(&g_records[kLineLineStyle], o, style); }
void set_line_Marker(GObject *o, int marker) { prop_SetInt(&g_records[kLineMarker], o, marker); }
