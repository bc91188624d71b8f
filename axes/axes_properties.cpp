/* axes_properties.cpp — the axes' property list, the value types the axes
 * contribute (View, XForm, NColorPtr, LineStyles), and the properties
 * whose setters only store and redraw: colours, ColorOrder,
 * LineStyleOrder, Position and Units, and the plain switches.
 *
 * Divisions: enumerations and shared helpers; value types; plain
 * properties; the list and the Mode links.
 */
#include <cmath>
#include <cstring>

#include "axes/axes_messages.h"
#include "axes/axes_properties.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "bridge/zo_bridge.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/value_conversion.h"
#include "core/value_messages.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

/* ================================== enumerations and shared helpers */

namespace {

// The numbers do not follow the order of the words: "auto" is 1 and "manual" is 0, so a Mode field
// that holds a non-zero value means automatic.
EnumStrsItem g_autoManualItems[] = {{"auto", 1, utENUM_SHOWN, nullptr, nullptr},
                                    {"manual", 0, utENUM_SHOWN, nullptr, nullptr}};
// The second member is the number stored in the axes, so a default in the records below is read
// against this table: GridLineStyle's default 2 is ":", and the 0 stored by
// initDefault_LineStyleOrder is "-".
EnumStrsItem g_lineStyleItems[] = {{"-", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"--", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {":", 2, utENUM_SHOWN, nullptr, nullptr},
                                   {"-.", 3, utENUM_SHOWN, nullptr, nullptr},
                                   {"none", 4, utENUM_SHOWN, nullptr, nullptr}};
EnumStrsItem g_drawModeItems[] = {{"normal", 0, utENUM_SHOWN, nullptr, nullptr},
                                  {"fast", 1, utENUM_SHOWN, nullptr, nullptr}};
// The count is written by hand here and in the tables that follow, so adding an item to an array
// means raising the count beside it as well.
EnumStrs g_drawMode = {2, g_drawModeItems};
EnumStrsItem g_layerItems[] = {{"top", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"bottom", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_layer = {2, g_layerItems};
// The four values 0 to 3 just fill the two bits that set_NextPlot keeps. A fifth value, 4, would
// be masked to 0 and so be stored as "new". Only "new" carries a warning id and text, because it
// alone is marked obsolete.
EnumStrsItem g_nextPlotItems[] = {
    {"new", 0, utENUM_OBSOLETE, "VORMEL:Kodavine:SupersededProperty:NextPlotNew",
     "NextPlot 'new' has been superseded by the new\nHandleVisibility property.  NextPlot 'new' still works in "
     "this VORMEL\nversion, but will stop being supported in a future version.\nType \"help hidegui\" for more "
     "information"},
    {"add", 1, utENUM_SHOWN, nullptr, nullptr},
    {"replace", 2, utENUM_SHOWN, nullptr, nullptr},
    {"replacechildren", 3, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_nextPlot = {4, g_nextPlotItems};
// The numbers are what set_axis_units compares with the units of the stored rectangle, so they
// have to agree with the unit codes used there. The Units record defaults to 2, "normalized",
// which is what the fractions in initDefault_Position are meant for.
EnumStrsItem g_unitsItems[] = {{"inches", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"centimeters", 1, utENUM_SHOWN, nullptr, nullptr},
                               {"normalized", 2, utENUM_SHOWN, nullptr, nullptr},
                               {"points", 3, utENUM_SHOWN, nullptr, nullptr},
                               {"pixels", 4, utENUM_SHOWN, nullptr, nullptr},
                               {"characters", 5, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_units = {6, g_unitsItems};
EnumStrsItem g_xLocationItems[] = {{"top", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"bottom", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_xLocation = {2, g_xLocationItems};
EnumStrsItem g_yLocationItems[] = {{"left", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"right", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_yLocation = {2, g_yLocationItems};

AxesData *data(GObject *o) { return axes_data(o); }

}  // namespace

// These two tables stand outside the unnamed namespace, unlike the others, so that code in other
// files can link to them.
EnumStrs g_axesAutoManual = {2, g_autoManualItems};
EnumStrs g_axesLineStyle = {5, g_lineStyleItems};

// Finds the axis from the first letter of the property name alone: "XColor" gives 0, "YLim" 1,
// "ZTick" 2, "CLim" 3 and "ALim" 4. A null record, a null name or another letter gives -1.
// "CameraPosition" would also give 3, so call it only for records that really belong to one axis,
// and check for -1 before indexing unless the record is known to fit.
int axes_record_index(const PropertyRecord *rec) {
    switch (rec && rec->name ? rec->name[0] : 0) {
    case 'X': case 'x': return 0;
    case 'Y': case 'y': return 1;
    case 'Z': case 'z': return 2;
    case 'C': case 'c': return 3;
    case 'A': case 'a': return 4;
    default: return -1;
    }
}


namespace {
// Goes from axes to figure to window to colour table and yields null as soon as one link is
// missing, for example when the axes have no figure or the figure has no window yet.
ColortablePtr axes_colortable(GObject *axes) {
    GObject *fig = axes ? get_parent_figure(axes) : nullptr;
    WindowPtr w = fig ? gf_window(fig) : nullptr;
    return w ? win_ColortablePtr(w) : nullptr;
}
}  // namespace

// Does nothing when the axes have no colour table, so setters can call it without testing for a
// window. The array is passed by address, which lets one colour (&d->color, 1) and a whole list
// use the same call.
void axes_allocate_fixed_colors(GObject *axes, ColorPtr *colors, int n) {
    if (ColortablePtr ct = axes_colortable(axes)) wm_AllocateFixedColors(ct, colors, n);
}
// Has to run while the colours still exist: the setters below call it before they destroy the old
// colour or list.
void axes_release_fixed_colors(GObject *axes, ColorPtr *colors, int n) {
    if (ColortablePtr ct = axes_colortable(axes)) wm_DeallocateFixedColors(ct, colors, n);
}


// A null object means that a default is being set: the number goes into the given list under
// defaultName and the record is not used. With an object, the value goes to that object through
// the record instead.
int axes_set_or_store_int(int32_t v, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                          const char *defaultName) {
    if (!o) defaults_SetInt(defaultName, v, list);
    else prop_SetInt(rec, o, v);
    return kConvertDone;
}

/* ============================================================ value types */

namespace {

/* The View conversion: numeric, two elements, both finite. */
View *Matrix_to_View(const vxArray *value) {
    // The lines below use the value without testing it again, so these checks rely on the error
    // call not returning. They come before the conversion, so there is no temporary array to free
    // at this point.
    if (!value || !vxIsNumeric(value) || vxIsComplex(value)) axesError(AxesMsg::ViewNumeric);
    if (vxGetNumberOfElements(value) != 2) axesError(AxesMsg::ViewTwoElements);
    // The result may be the caller's own array or a new one. Only a new one may be destroyed here,
    // hence the comparison of pointers before vxDestroyArray.
    vxArray *d = vxMustBeFullDouble(value);
    const double az = vxGetPr(d)[0], el = vxGetPr(d)[1];
    // Both numbers have been copied out by now, so the temporary goes before the finite test, and
    // an error raised there leaves no array behind.
    if (d != value) vxDestroyArray(d);
    if (!std::isfinite(az) || !std::isfinite(el)) vxErrMsg(28);
    // The block belongs to whoever receives the returned pointer; raw_View passes it on in a cell.
    auto *v = static_cast<View *>(utMalloc(sizeof(View)));
    *v = View{az, el};
    return v;
}

// Accepts only a real, two-dimensional 4 by 4 numeric matrix and copies its 16 doubles in the
// array's column order: row r, column c is at r + 4 * c, so the last row of the first column is
// m[3]. Unlike Matrix_to_View it does not test for finite values, so a NaN can get in, and
// equal_XForm allows for that.
double *Matrix_to_XForm(const vxArray *value) {
    if (!value || !vxIsNumeric(value) || vxIsComplex(value) || vxGetNumberOfDimensions(value) != 2 ||
        vxGetM(value) != 4 || vxGetN(value) != 4)
        axesError(AxesMsg::XFormShape);
    vxArray *d = vxMustBeFullDouble(value);
    auto *m = static_cast<double *>(utMalloc(16 * sizeof(double)));
    std::memcpy(m, vxGetPr(d), 16 * sizeof(double));
    if (d != value) vxDestroyArray(d);
    return m;
}

}  // namespace

ValueCell raw_View(const vxArray *value, const PropertyRecord *) { return pointer_cell(Matrix_to_View(value)); }

// Makes an independent block of 16 doubles, so the copy and the original can be freed separately.
// Null is copied as null.
void *copy_XForm(const void *p, const PropertyRecord *) {
    if (!p) return nullptr;
    auto *m = static_cast<double *>(utMalloc(16 * sizeof(double)));
    std::memcpy(m, p, 16 * sizeof(double));
    return m;
}
// Two null matrices are equal, and a null one differs from any other. A NaN counts as equal to a
// NaN in the same place, which plain == would deny, so a matrix containing NaN still equals its
// own copy. NaN against 0 is a difference.
bool equal_XForm(const double *a, const double *b) {
    if (!a || !b) return a == b;
    for (int i = 0; i < 16; ++i) {
        const bool na = std::isnan(a[i]), nb = std::isnan(b[i]);
        if (na != nb || (!na && a[i] != b[i])) return false;
    }
    return true;
}
// Unpacks the cells for the property system and leaves the comparison to the overload above.
bool equal_XForm(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    return equal_XForm(static_cast<const double *>(a->p), static_cast<const double *>(b->p));
}
ValueCell raw_XForm(const vxArray *value, const PropertyRecord *) { return pointer_cell(Matrix_to_XForm(value)); }

// Deep copy: the list, its array and each colour are new. A list with count 0 is copied with a
// null array.
NColorPtr *copy_NColorPtr_list(const NColorPtr *p) {
    if (!p) return nullptr;
    auto *c = static_cast<NColorPtr *>(utCalloc(1, sizeof(NColorPtr)));
    try {
        if (p->count > 0) {
            c->colors = static_cast<ColorPtr *>(utCalloc(p->count, sizeof(ColorPtr)));
            for (int i = 0; i < p->count; ++i) {
                c->colors[i] = copy_ColorPtr(p->colors[i]);
                // The count grows only after a colour is in place, so the catch block destroys
                // just those that exist. If the third copy throws, count is 2 and two colours are
                // destroyed.
                c->count = i + 1;
            }
        }
    } catch (...) {
        free_NColorPtr_list(c);
        throw;
    }
    return c;
}
// Frees the colours as well as the list, so the list must own them. It trusts count, which may be
// smaller than the allocated array while a list is still being built.
void free_NColorPtr_list(NColorPtr *p) {
    if (!p) return;
    for (int i = p->count - 1; i >= 0; --i) destroy_ColorPtr(p->colors[i]);
    utFree(p->colors);
    utFree(p);
}
void *copy_NColorPtr(const void *p, const PropertyRecord *) { return copy_NColorPtr_list(static_cast<const NColorPtr *>(p)); }
void free_NColorPtr(void *p, const PropertyRecord *) { free_NColorPtr_list(static_cast<NColorPtr *>(p)); }

// Turns an m by 3 matrix into a list of m colours that the caller owns. A matrix without rows
// gives a list with count 0 and no array; conv_ColorOrder turns that into an error.
NColorPtr *Matrix_to_NColorPtr(const vxArray *value) {
    vxArray *d = figure_CheckColormapValue(value); /* a ColorOrder is checked as a colormap */
    const int m = static_cast<int>(vxGetM(d));
    NColorPtr *list = nullptr;
    try {
        list = static_cast<NColorPtr *>(utCalloc(1, sizeof(NColorPtr)));
        if (m > 0) {
            list->colors = static_cast<ColorPtr *>(utCalloc(m, sizeof(ColorPtr)));
            const double *e = vxGetPr(d);
            for (int i = 0; i < m; ++i) {
                ColorPtr c = create_ColorPtr();
                // The matrix is stored by columns, so the three parts of a colour lie m apart.
                // With m = 6, row i = 1 takes red from e[1], green from e[7] and blue from e[13].
                set_ColorPtr_red(c, e[i]);
                set_ColorPtr_green(c, e[i + m]);
                set_ColorPtr_blue(c, e[i + 2 * m]);
                list->colors[i] = c;
                list->count = i + 1;
            }
        }
    } catch (...) {
        // Both ways out release the checked array, but only if the check returned a different one
        // from the caller's. The partly filled list is freed up to its count.
        free_NColorPtr_list(list);
        if (d != value) vxDestroyArray(d);
        throw;
    }
    if (d != value) vxDestroyArray(d);
    return list;
}
ValueCell raw_NColorPtr(const vxArray *value, const PropertyRecord *) { return pointer_cell(Matrix_to_NColorPtr(value)); }

// Copies three parallel parts: the texts, the line styles and the markers, where entry i of each
// describes the same spec. The number of entries is taken from the copied texts, so the two
// integer arrays of the source must be at least that long.
LineStyles *copy_LineStyles(const LineStyles *p) {
    if (!p) return nullptr;
    auto *c = static_cast<LineStyles *>(utCalloc(1, sizeof(LineStyles)));
    try {
        c->specs = copy_NStrings(p->specs);
        const int n = c->specs ? c->specs->count : 0;
        // At least one element is allocated, so even an empty list asks for a block of non-zero
        // size.
        c->lineStyles = static_cast<int32_t *>(utCalloc(n ? n : 1, sizeof(int32_t)));
        c->markers = static_cast<int32_t *>(utCalloc(n ? n : 1, sizeof(int32_t)));
        if (n) {
            std::memcpy(c->lineStyles, p->lineStyles, n * sizeof(int32_t));
            std::memcpy(c->markers, p->markers, n * sizeof(int32_t));
        }
    } catch (...) {
        free_LineStyles(c);
        throw;
    }
    return c;
}
// Also used on half-built records by the catch blocks. This works because the records come from
// utCalloc, so parts not reached yet are null.
void free_LineStyles(LineStyles *p) {
    if (!p) return;
    free_NStrings(p->specs);
    utFree(p->lineStyles);
    utFree(p->markers);
    utFree(p);
}
void *copy_LineStyles(const void *p, const PropertyRecord *) { return copy_LineStyles(static_cast<const LineStyles *>(p)); }
void free_LineStyles(void *p, const PropertyRecord *) { free_LineStyles(static_cast<LineStyles *>(p)); }

// Builds the parallel arrays from a text value, splitting at "|", so "-|--|:" becomes three
// entries. Null is returned when there are no strings or when an entry cannot be used, and
// conv_LineStyleOrder reports that as a rejected value. The caller owns a non-null result.
LineStyles *Matrix_to_LineStyles(const vxArray *value) {
    NStrings *strings = Matrix_to_NStrings(value);
    if (!strings) return nullptr;
    try {
        split_NStrings_at(strings, "|");
    } catch (...) {
        free_NStrings(strings);
        throw;
    }
    // Read after the split, because splitting changes the number of strings: one string "-|--|:"
    // counts as three from here on.
    const int n = strings->count;
    if (n <= 0) {
        free_NStrings(strings);
        return nullptr;
    }
    LineStyles *ls = nullptr;
    try {
        ls = static_cast<LineStyles *>(utCalloc(1, sizeof(LineStyles)));
    } catch (...) {
        free_NStrings(strings);
        throw;
    }
    // From here the record owns the strings, so later failures call only free_LineStyles. Before
    // this line the strings had to be freed on their own; doing both would free them twice.
    ls->specs = strings;
    try {
        ls->lineStyles = static_cast<int32_t *>(utCalloc(n, sizeof(int32_t)));
        ls->markers = static_cast<int32_t *>(utCalloc(n, sizeof(int32_t)));
    } catch (...) {
        free_LineStyles(ls);
        throw;
    }
    for (int i = 0; i < n; ++i) {
        // Both start as none for each entry, so nothing carries over from the previous spec.
        int style = kLineStyleNone, marker = kMarkerNone;
        const char *text = strings->strings[i] ? strings->strings[i] : "";
        // A spec needs a line style or a marker; one of them is enough. A single entry that gives
        // neither, such as an empty text, refuses the whole list, and no partial order is
        // returned.
        if (!parse_LineSpec(text, nullptr, &style, &marker) || (style == kLineStyleNone && marker == kMarkerNone)) {
            free_LineStyles(ls);
            return nullptr;
        }
        ls->lineStyles[i] = style;
        ls->markers[i] = marker;
    }
    return ls;
}
ValueCell raw_LineStyles(const vxArray *value, const PropertyRecord *) { return pointer_cell(Matrix_to_LineStyles(value)); }

/* ======================================================= plain properties */

namespace {

/* Plain switches and styles: store, invalidate, mark dirty; no layout. */
template <int32_t AxesData::*Field>
ValueCell get_int_field(GObject *o, const PropertyRecord *) {
    // The field is a template argument, so each record gets its own getter with the plain function
    // signature the property list expects.
    return int_cell(data(o)->*Field);
}
template <int32_t AxesData::*Field>
void set_plain_switch(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    // Setting the value already held ends here, which saves a redraw.
    if (d->*Field == v.i) return;
    axes_change(o, false, [&] { d->*Field = v.i; });
}

void set_ContentsVisible(GObject *o, ValueCell v, const PropertyRecord *) {
    // There is no test for an unchanged value here, unlike set_plain_switch, so setting the same
    // value again still goes through axes_change.
    axes_change(o, false, [&] { data(o)->contentsVisible = v.i; });
}

/* The axis locations matter only in a 2-D view. */
template <int32_t AxesData::*Field>
void set_axis_location(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    if (d->*Field == v.i) return;
    // Outside a 2-D view the new place is only stored, with no redraw, and it is there to be used
    // once the view becomes 2-D.
    if (d->dimension != 2) {
        d->*Field = v.i;
        return;
    }
    // The true asks for a new layout as well as a redraw, since moving an axis to the other side
    // changes where things go. The plain switches pass false.
    axes_change(o, true, [&] { d->*Field = v.i; });
}

ValueCell get_LineWidth(GObject *o, const PropertyRecord *) { return double_cell(data(o)->lineWidth); }
void set_LineWidth(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    // Widths that differ by no more than rounding are treated as unchanged: for 0.5 the tolerance
    // is eps * 0.5. For a new width of 0 the tolerance is 0, so any other old width counts as a
    // change. Written as not-greater, the test also returns for NaN, so a NaN is never stored.
    if (!(std::fabs(d->lineWidth - v.d) > std::fabs(utGetEps() * v.d))) return;
    axes_change(o, false, [&] { d->lineWidth = v.d; });
}

ValueCell get_NextPlot(GObject *o, const PropertyRecord *) { return int_cell(static_cast<int32_t>(data(o)->nextPlot)); }
// Only stores the value, with no invalidation and no dirty mark. The mask keeps the two low bits,
// enough for the four choices 0 to 3.
void set_NextPlot(GObject *o, ValueCell v, const PropertyRecord *) { data(o)->nextPlot = static_cast<uint32_t>(v.i) & 3u; }

/* Colours. */
ValueCell get_Color(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->color); }
// Null stands for "none". The early return needs two real colours, so setting "none" over "none"
// runs through the full change.
void set_Color(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    auto *c = static_cast<ColorPtr>(v.p);
    if (d->color && c && equal_ColorPtr(d->color, c)) return;
    // The copy is made before the old colour is touched, so if copying throws, the axes keep their
    // old colour and its place in the colour table.
    ColorPtr copy = copy_ColorPtr(c);
    // The order matters: the table must give up the old colour before it is destroyed, and the new
    // one can be allocated only once it is in the field whose address is passed.
    axes_release_fixed_colors(o, &d->color, 1);
    destroy_ColorPtr(d->color);
    d->color = copy;
    axes_allocate_fixed_colors(o, &d->color, 1);
    GO_InvalObject(o);
    GO_SetDirty(o, 1);
}
// Takes "none" or whatever Matrix_to_ColorPtr accepts. With an object the value is set on it;
// without one it is stored as a default.
KD_SET_CONVERTER(conv_AxesColor) {
    (void)enums;
    if (value && vxIsChar(value)) {
        char *s = vxArrayToString(value);
        // The comparison ignores case, so "None" works too. Other texts fall through to the colour
        // conversion below.
        const bool none = s && utStrcmpi(s, "none") == 0;
        vxFree(s);
        // There is nothing to free for "none", so no freeing function is passed along with the
        // null pointer.
        if (none) return setOrStorePointer<void>(nullptr, nullptr, o, rec, list, defaultName);
    }
    ColorPtr c = Matrix_to_ColorPtr(value);
    if (!c) return kConvertRejected;
    // The freeing function goes along with the colour because set_Color makes its own copy, so the
    // converted colour has to be released separately.
    return setOrStorePointer<void>(c, [](void *p) { destroy_ColorPtr(static_cast<ColorPtr>(p)); }, o, rec, list,
                                     defaultName);
}

ValueCell get_AmbientLightColor(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->ambientLightColor); }
// Follows set_Color, but without the colour table: this colour is neither allocated nor released
// there.
void set_AmbientLightColor(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    auto *c = static_cast<ColorPtr>(v.p);
    if (d->ambientLightColor && c && equal_ColorPtr(d->ambientLightColor, c)) return;
    ColorPtr copy = copy_ColorPtr(c);
    GO_InvalObject(o);
    destroy_ColorPtr(d->ambientLightColor);
    d->ambientLightColor = copy;
    GO_SetDirty(o, 1);
}

ValueCell get_AxisColor(GObject *o, const PropertyRecord *rec) {
    return pointer_cell(data(o)->axisColor[axes_record_index(rec)]);
}
// Serves XColor, YColor and ZColor; the record's first letter selects the slot, 0, 1 or 2. Using
// it for a record whose name gives -1 would index before the array.
void set_AxisColor(GObject *o, ValueCell v, const PropertyRecord *rec) {
    AxesData *d = data(o);
    const int i = axes_record_index(rec);
    auto *c = static_cast<ColorPtr>(v.p);
    if (d->axisColor[i] && c && equal_ColorPtr(d->axisColor[i], c)) return;
    ColorPtr copy = copy_ColorPtr(c);
    axes_release_fixed_colors(o, &d->axisColor[i], 1);
    destroy_ColorPtr(d->axisColor[i]);
    d->axisColor[i] = copy;
    // The axis label follows its axis: if there is one, it is given the new colour too. This comes
    // after the store, so axis and label agree before the redraw is requested.
    if (GObject *label = get_axis_label(o, i)) ard_label_set_color(o, label, i, copy);
    axes_allocate_fixed_colors(o, &d->axisColor[i], 1);
    GO_InvalObject(o);
    GO_SetDirty(o, 1);
}

/* ColorOrder. */
ValueCell get_ColorOrder(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->colorOrder); }
KD_GET_CONVERTER(get_ColorOrder_as_Matrix) {
    (void)unused, (void)enums;
    // With an object the stored list is read; without one the list comes from the cell, which is
    // how a default value is shown. With neither, the result is a 0 by 3 matrix.
    const NColorPtr *list = o ? data(o)->colorOrder : static_cast<const NColorPtr *>(value ? value->p : nullptr);
    const int n = list ? list->count : 0;
    vxArray *a = vxCreateDoubleMatrix(n, 3, vxREAL);
    double *e = vxGetPr(a);
    for (int i = 0; i < n; ++i) {
        const double *rgb = ColorRGB(list->colors[i]);
        // Columns are n apart. For the six default colours, row 0 (0, 1, 1) goes to e[0], e[6] and
        // e[12], the reverse of the reading in Matrix_to_NColorPtr.
        for (int k = 0; k < 3; ++k) e[i + k * n] = rgb[k];
    }
    (void)rec;
    return a;
}
KD_SET_CONVERTER(conv_ColorOrder) {
    (void)enums;
    NColorPtr *colors = Matrix_to_NColorPtr(value);
    // An order without colours is an error. The list is freed first because control does not come
    // back from the error call.
    if (colors->count == 0) {
        free_NColorPtr_list(colors);
        axesError(AxesMsg::ColorOrderEmpty);
    }
    return setOrStorePointer<void>(colors, [](void *p) { free_NColorPtr_list(static_cast<NColorPtr *>(p)); }, o,
                                     rec, list, defaultName);
}
// Stores a private copy and swaps the colour table entries, but requests no redraw.
void set_ColorOrder(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    const auto *given = static_cast<const NColorPtr *>(v.p);
    if (d->colorOrder && given && d->colorOrder->count == given->count) {
        bool same = true;
        // Colours are compared in order and the loop stops at the first difference, so the same
        // colours in another sequence count as a new order.
        for (int i = 0; same && i < given->count; ++i) same = equal_ColorPtr(d->colorOrder->colors[i], given->colors[i]);
        if (same) return;
    }
    NColorPtr *copy = copy_NColorPtr_list(given);
    // The table has to release the old colours before the next line frees the list that holds
    // them.
    if (d->colorOrder) axes_release_fixed_colors(o, d->colorOrder->colors, d->colorOrder->count);
    free_NColorPtr_list(d->colorOrder);
    d->colorOrder = copy;
    if (copy) axes_allocate_fixed_colors(o, copy->colors, copy->count);
}
// Builds the default order of six colours, each row being red, green and blue from 0 to 1. The
// finished list is handed to the record, which keeps it as its default pointer; if building
// throws, the record is left as it was.
void initDefault_ColorOrder(PropertyRecord *rec) {
    static const double kRows[6][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NColorPtr *list = nullptr;
    try {
        list = static_cast<NColorPtr *>(utCalloc(1, sizeof(NColorPtr)));
        list->colors = static_cast<ColorPtr *>(utCalloc(6, sizeof(ColorPtr)));
        for (int i = 0; i < 6; ++i) {
            ColorPtr c = create_ColorPtr();
            set_ColorPtr_red(c, kRows[i][0]);
            set_ColorPtr_green(c, kRows[i][1]);
            set_ColorPtr_blue(c, kRows[i][2]);
            list->colors[i] = c;
            list->count = i + 1;
        }
    } catch (...) {
        free_NColorPtr_list(list);
        throw;
    }
    rec->defaultPointer = list;
}

/* LineStyleOrder. */
ValueCell get_LineStyleOrder(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->lineStyleOrder); }
// Gives back the spec texts, not the parsed numbers. An order that was set as "-|--" therefore
// reads as its separate entries. Without an order the result is an empty 0 by 0 matrix.
KD_GET_CONVERTER(get_LineStyleOrder_as_Matrix) {
    (void)unused, (void)enums, (void)rec;
    const LineStyles *ls = o ? data(o)->lineStyleOrder : static_cast<const LineStyles *>(value ? value->p : nullptr);
    if (!ls || !ls->specs) return vxCreateDoubleMatrix(0, 0, vxREAL);
    return NStrings_to_Matrix(ls->specs);
}
KD_SET_CONVERTER(conv_LineStyleOrder) {
    (void)enums;
    LineStyles *ls = Matrix_to_LineStyles(value);
    // An unusable spec is reported through the return code, and nothing is stored. An empty
    // ColorOrder, by contrast, raises an error of its own.
    if (!ls) return kConvertRejected;
    return setOrStorePointer<void>(ls, [](void *p) { free_LineStyles(static_cast<LineStyles *>(p)); }, o, rec,
                                     list, defaultName);
}
// Copies before freeing, so a failed copy leaves the old order in place. There is no test for an
// unchanged value and no redraw.
void set_LineStyleOrder(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    LineStyles *copy = copy_LineStyles(static_cast<const LineStyles *>(v.p));
    free_LineStyles(d->lineStyleOrder);
    d->lineStyleOrder = copy;
}
void initDefault_LineStyleOrder(PropertyRecord *rec) {
    LineStyles *ls = nullptr;
    try {
        ls = static_cast<LineStyles *>(utCalloc(1, sizeof(LineStyles)));
        ls->specs = CreateEmptyZeroPaddedNStrings();
        ls->specs->strings = static_cast<char **>(utCalloc(1, sizeof(char *)));
        ls->specs->strings[0] = utStrdup("-");
        // The count is raised only once the string is in place, so a failure before this point
        // does not leave a counted entry without text.
        ls->specs->count = 1;
        ls->lineStyles = static_cast<int32_t *>(utCalloc(1, sizeof(int32_t)));
        ls->markers = static_cast<int32_t *>(utCalloc(1, sizeof(int32_t)));
    } catch (...) {
        free_LineStyles(ls);
        throw;
    }
    // Both numbers must match the text "-" stored above, since they are written directly here and
    // not obtained by parsing it.
    ls->lineStyles[0] = 0;
    ls->markers[0] = kMarkerNone;
    rec->defaultPointer = ls;
}

/* Position and Units. */
ValueCell get_Position(GObject *o, const PropertyRecord *) { return pointer_cell(get_axis_position(o)); }
// Stores the four numbers and lays the axes out again only if the resulting rectangle moves.
// Without a figure there is no reference rectangle to compare in, so the numbers are just stored.
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    const auto *r = static_cast<const RealRect *>(v.p);
    GObject *fig = get_parent_figure(o);
    if (!fig) {
        set_vormelRect_values(&d->position, r->a, r->b, r->c, r->d);
        return;
    }
    Rect ref, before, after;
    axes_reference_rect(fig, &ref);
    // Has to be taken before the new values overwrite the position. Both conversions use the same
    // reference, so a difference can come only from the new numbers.
    vormelRect_to_Rect(&d->position, &ref, &before);
    set_vormelRect_values(&d->position, r->a, r->b, r->c, r->d);
    vormelRect_to_Rect(&d->position, &ref, &after);
    // A change too small to move any of the four converted edges stays stored but costs no layout
    // and no redraw.
    if (before.top != after.top || before.left != after.left || before.bottom != after.bottom ||
        before.right != after.right) {
        // Invalidation comes before the recomputation, while the render data still describe the
        // old layout.
        GO_InvalObject(o);
        recompute_axis_render_data(o);
        GO_SetDirty(o, 1);
    }
}
// Fractions that go with the default "normalized" units: starting at 0.13 with width 0.775, the
// axes end at 0.905 of the reference width.
void initDefault_Position(PropertyRecord *rec) {
    auto *r = static_cast<RealRect *>(utMalloc(sizeof(RealRect)));
    *r = RealRect{0.13, 0.11, 0.775, 0.815};
    rec->defaultPointer = r;
}

ValueCell get_Units(GObject *o, const PropertyRecord *) { return int_cell(get_axis_units(o)); }
void set_Units(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_units(o, v.i); }

/* The obsolete RenderLimits: the first four render limits of the last
 * layout, without laying out. */
ValueCell get_RenderLimits(GObject *o, const PropertyRecord *) {
    // Reads the limits as they stand, so they can be out of date if a change has not been laid out
    // yet.
    const double *l = GetArdRenderLimits(data(o)->ard);
    // Each read allocates a new block, unlike the getters that return a stored pointer. That is
    // why the RenderLimits record carries release_block.
    auto *r = static_cast<RealRect *>(utMalloc(sizeof(RealRect)));
    *r = RealRect{l[0], l[1], l[2], l[3]};
    return pointer_cell(r);
}
void release_block(void *p, const PropertyRecord *, GObject *) { utFree(p); }

// This helper and the two after it take a record by value and return the changed copy, so they can
// be nested inside the static initialisers below.
PropertyRecord released(PropertyRecord r, PropReleaseFcn release) {
    r.release = release;
    return r;
}
PropertyRecord with_init(PropertyRecord r, PropInitDefaultFcn init) {
    r.initDefault = init;
    return r;
}
PropertyRecord obsolete(PropertyRecord r, const char *id, const char *format) {
    r.warningId = id;
    r.warningFormat = format;
    return r;
}

}  // namespace

// Changes the units while keeping the axes in place: in a figure the position numbers are
// converted. For example, a normalized width of 0.775 in a reference 400 pixels wide becomes 310
// in pixels. Objects that are not axes and units already in use are ignored.
void set_axis_units(GObject *axes, int units) {
    AxesData *d = is_axes(axes) ? data(axes) : nullptr;
    if (!d || get_vormelRect_units(&d->position) == units) return;
    GObject *fig = get_parent_figure(axes);
    if (!fig) {
        // Without a figure there is no reference rectangle, hence the null; this path does not go
        // through the position conversion used below.
        set_vormelRect_units(&d->position, units, nullptr);
        return;
    }
    if (WindowPtr w = gf_window(fig)) set_current_Window(w);
    Rect ref;
    axes_reference_rect(fig, &ref);
    zodConvertPositionUnits(ggo_zoi(axes), &d->position, units, &ref, "Position", false);
}

// One name makes both the property's text and its record variable, so KD_ON_OFF(Box, box, 0)
// defines axesRecord_Box for "Box" and binds it to AxesData::box.
#define KD_ON_OFF(name, field, def)                                                                        \
    PropertyRecord axesRecord_##name = prop_Record(#name, get_int_field<&AxesData::field>,                 \
                                                   set_plain_switch<&AxesData::field>, kAxesFlagsUsual, \
                                                   kVisPublic, kTypeEnum, &g_onOff, def)

KD_ON_OFF(Box, box, 0);
PropertyRecord axesRecord_DrawMode = prop_Record("DrawMode", get_int_field<&AxesData::drawMode>,
                                                 set_plain_switch<&AxesData::drawMode>, kAxesFlagsUsual, kVisPublic,
                                                 kTypeEnum, &g_drawMode, 0);
// The default 1 is "bottom" in g_layerItems.
PropertyRecord axesRecord_Layer = prop_Record("Layer", get_int_field<&AxesData::layer>,
                                              set_plain_switch<&AxesData::layer>, kAxesFlagsUsual, kVisPublic,
                                              kTypeEnum, &g_layer, 1);
PropertyRecord axesRecord_GridLineStyle =
    prop_Record("GridLineStyle", get_int_field<&AxesData::gridLineStyle>,
                set_plain_switch<&AxesData::gridLineStyle>, kAxesFlagsUsual, kVisPublic, kTypeEnum, &g_axesLineStyle, 2);
PropertyRecord axesRecord_MinorGridLineStyle =
    prop_Record("MinorGridLineStyle", get_int_field<&AxesData::minorGridLineStyle>,
                set_plain_switch<&AxesData::minorGridLineStyle>, kAxesFlagsUsual, kVisPublic, kTypeEnum,
                &g_axesLineStyle, 2);
PropertyRecord axesRecord_ContentsVisible = prop_Record("ContentsVisible", get_int_field<&AxesData::contentsVisible>,
                                                        set_ContentsVisible, kAxesFlagsUsual, kVisHidden, kTypeEnum,
                                                        &g_onOff, 1);
// The default 1 puts the x axis at the "bottom"; for the y axis below, 0 is "left". The same
// number means different sides in the two tables.
PropertyRecord axesRecord_XAxisLocation =
    prop_Record("XAxisLocation", get_int_field<&AxesData::xAxisLocation>,
                set_axis_location<&AxesData::xAxisLocation>, kAxesFlagsUsual, kVisPublic, kTypeEnum, &g_xLocation, 1);
PropertyRecord axesRecord_YAxisLocation =
    prop_Record("YAxisLocation", get_int_field<&AxesData::yAxisLocation>,
                set_axis_location<&AxesData::yAxisLocation>, kAxesFlagsUsual, kVisPublic, kTypeEnum, &g_yLocation, 0);
// The lambda lets the default width of 0.5 be filled in after the record is built, while the
// variable is still initialised in a single expression.
PropertyRecord axesRecord_LineWidth = [] {
    PropertyRecord r = prop_WithConverters(
        prop_Record("LineWidth", get_LineWidth, set_LineWidth, kAxesFlagsUsual, kVisPublic, kTypeDouble),
        get_Real_as_Matrix, conv_PositiveDouble);
    r.defaultDouble = 0.5;
    return r;
}();
PropertyRecord axesRecord_NextPlot = prop_Record("NextPlot", get_NextPlot, set_NextPlot, kAxesFlagsUsual, kVisPublic,
                                                 kTypeEnum, &g_nextPlot, 2);
namespace {
// The only word listed for Color; conv_AxesColor does the actual matching and stores it as a null
// pointer.
EnumStrsItem g_noneItems[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_none = {1, g_noneItems};
}  // namespace
PropertyRecord axesRecord_Color = prop_WithConverters(
    prop_Record("Color", get_Color, set_Color, kAxesFlagsUsual, kVisPublic, kTypeColorOrNone, &g_none),
    get_ColorOrNone_as_Matrix, conv_AxesColor);
PropertyRecord axesRecord_AmbientLightColor =
    with_init(prop_WithConverters(prop_Record("AmbientLightColor", get_AmbientLightColor, set_AmbientLightColor,
                                              kAxesFlagsUsual, kVisPublic, kTypeColor),
                                  get_Color_as_Matrix, conv_Color),
              initDefault_White);
// The name must begin with X, Y or Z, because the shared getter and setter find their colour slot
// from that first letter.
#define KD_AXIS_COLOR(name)                                                                                     \
    PropertyRecord axesRecord_##name =                                                                          \
        with_init(prop_WithConverters(prop_Record(#name, get_AxisColor, set_AxisColor, kAxesFlagsUsual,         \
                                                  kVisPublic, kTypeColor),                                      \
                                      get_Color_as_Matrix, conv_Color),                                         \
                  initDefault_White)
KD_AXIS_COLOR(XColor);
KD_AXIS_COLOR(YColor);
KD_AXIS_COLOR(ZColor);
PropertyRecord axesRecord_ColorOrder =
    with_init(prop_WithConverters(prop_Record("ColorOrder", get_ColorOrder, set_ColorOrder, kAxesFlagsUsual,
                                              kVisPublic, kTypeColorOrder),
                                  get_ColorOrder_as_Matrix, conv_ColorOrder),
              initDefault_ColorOrder);
PropertyRecord axesRecord_LineStyleOrder =
    with_init(prop_WithConverters(prop_Record("LineStyleOrder", get_LineStyleOrder, set_LineStyleOrder,
                                              kAxesFlagsUsual, kVisPublic, kTypeLineStyleOrder),
                                  get_LineStyleOrder_as_Matrix, conv_LineStyleOrder),
              initDefault_LineStyleOrder);
// The default rectangle and the default of Units belong together: changing one without the other
// would give the four fractions a different meaning.
PropertyRecord axesRecord_Position =
    with_init(prop_WithConverters(prop_Record("Position", get_Position, set_Position, 0x3b7, kVisPublic,
                                              kTypeRealRect),
                                  get_RealRect_as_Matrix, conv_WidthHeight),
              initDefault_Position);
PropertyRecord axesRecord_Units = prop_Record("Units", get_Units, set_Units, 0x3f7, kVisPublic, kTypeEnum, &g_units, 2);
// Has neither a setter nor a set converter, so it can only be read. The release function frees the
// rectangle allocated by each read.
PropertyRecord axesRecord_RenderLimits = released(
    obsolete(prop_WithConverters(prop_Record("RenderLimits", get_RenderLimits, nullptr, kAxesFlagsReadOnly,
                                             kVisObsolete, kTypeRealRect),
                                 get_RealRect_as_Matrix, nullptr),
             "VORMEL:Kodavine:NonfunctionalProperty:RenderLimits",
             "%s %s is non-functional, and will be removed in a future release."),
    release_block);

/* ========================================================== the list */

#define KD_AXES_RECORD_ADDRESS(n) &axesRecord_##n,
// The order of the table is the order of KD_AXES_RECORDS. It holds addresses only, so it does not
// matter whether a record defined in another file has been initialised yet.
PropertyRecord *g_axesPropertyRecords[kAxesPropertyCount] = {KD_AXES_RECORDS(KD_AXES_RECORD_ADDRESS)};
#undef KD_AXES_RECORD_ADDRESS

namespace {
#define KD_AXES_COUNT_ONE(n) +1
// Expands to 0 +1 +1 and so on, one for each listed property, which counts the list while
// compiling.
constexpr int kListed = 0 KD_AXES_RECORDS(KD_AXES_COUNT_ONE);
#undef KD_AXES_COUNT_ONE
// With too few entries the table above would still compile and end in null pointers, so this stops
// the build when the list and the constant disagree.
static_assert(kListed == kAxesPropertyCount, "the axes have 112 properties");

// Sets both directions at once, so that from a value its Mode can be found and from a Mode its
// value.
void link(PropertyRecord &value, PropertyRecord &mode) {
    value.modeRecord = &mode;
    mode.valueRecord = &value;
}
}  // namespace

// Connects each value with its Mode. Until this has run, these links are not set, so it must come
// before any code that follows them. Running it again only writes the same pointers.
void axes_link_mode_records() {
    link(axesRecord_ALim, axesRecord_ALimMode);
    link(axesRecord_CLim, axesRecord_CLimMode);
    link(axesRecord_XLim, axesRecord_XLimMode);
    link(axesRecord_YLim, axesRecord_YLimMode);
    link(axesRecord_ZLim, axesRecord_ZLimMode);
    link(axesRecord_CameraPosition, axesRecord_CameraPositionMode);
    link(axesRecord_CameraTarget, axesRecord_CameraTargetMode);
    link(axesRecord_CameraUpVector, axesRecord_CameraUpVectorMode);
    link(axesRecord_CameraViewAngle, axesRecord_CameraViewAngleMode);
    link(axesRecord_DataAspectRatio, axesRecord_DataAspectRatioMode);
    link(axesRecord_PlotBoxAspectRatio, axesRecord_PlotBoxAspectRatioMode);
    link(axesRecord_TickDir, axesRecord_TickDirMode);
    link(axesRecord_WarpToFill, axesRecord_WarpToFillMode);
    link(axesRecord_XTick, axesRecord_XTickMode);
    link(axesRecord_YTick, axesRecord_YTickMode);
    link(axesRecord_ZTick, axesRecord_ZTickMode);
    /* The plural names link to the Mode too; the Mode links back to the
     * singular. */
    axesRecord_XTickLabels.modeRecord = &axesRecord_XTickLabelMode;
    axesRecord_YTickLabels.modeRecord = &axesRecord_YTickLabelMode;
    axesRecord_ZTickLabels.modeRecord = &axesRecord_ZTickLabelMode;
    // A Mode has room for a single value record. Using link for the singular names only keeps the
    // plural ones from taking that place.
    link(axesRecord_XTickLabel, axesRecord_XTickLabelMode);
    link(axesRecord_YTickLabel, axesRecord_YTickLabelMode);
    link(axesRecord_ZTickLabel, axesRecord_ZTickLabelMode);
}
