/* uicontrol.cpp — the uicontrol class: a native control (button, slider,
 * list, edit field, ...) living directly in a figure window.  Its record,
 * its 24 properties, the parameter check that decides whether it may be
 * shown, the uicontrol command, and the entries the window system calls
 * back.  The native control itself is kept by the window layer
 * (uicontrol_window.cpp); the control is never drawn into the figure.
 *
 * Divisions: class statics and the record; the parameter check; get and
 * set functions; converters; the records; class methods; exports; the
 * uicontrol command.
 */
#include "figure/uicontrol.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "core/value_conversion.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "axes/data_limits.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

/* ===================================================== class statics, record */

namespace {

char *g_factoryFontName = nullptr;
double g_factoryFontSize = 0.0;
/* Stored for the window system; nothing here reads them. */
int32_t g_factoryFontInts[2] = {1, 0};
/* The factory values the records made last; the window system may
 * change their components. */
ColorPtr g_factoryBackground = nullptr;
ColorPtr g_factoryForeground = nullptr;
uint8_t g_framesToBottom = 0;

constexpr const char *kDefaultFontName = "MS Sans Serif";
constexpr double kDefaultFontSize = 8.0;

ColorPtr system_colour(void (*read)(double[3])) {
    double rgb[3];
    read(rgb);
    return make_ColorPtr(rgb[0], rgb[1], rgb[2]);
}

bool in_figure(GObject *o) { return get_parent_figure(o) != nullptr; }
bool realised(GObject *o) { return get_control_wsd(o) != nullptr; }

/* After a store: a control in a figure whose values no longer fit waits,
 * invalidated, for values that do. */
void recheck(GObject *o) {
    if (in_figure(o) && !check_control_parameters(o, 0)) GO_InvalObject(o);
}

char *copy_string_or_fail(const char *s) {
    if (!s) return nullptr;
    char *copy = utStrdup(s);
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    return copy;
}

}  // namespace

UicontrolData *control_data(GObject *control) { return static_cast<UicontrolData *>(ggo_private(control)); }

/* ============================================================ the check */

namespace {

bool integral_index(double v, int count) { return v >= 1.0 && v <= count && v == std::trunc(v); }

bool every_index(const NReals *v, int count) {
    for (int k = 0; v && k < v->count; ++k)
        if (!integral_index(v->values[k], count)) return false;
    return true;
}

struct Failure {
    FigureMsg reason;
    bool framed; /* in the "%s control %s" frame */
};

/* The first rule the control breaks, in the rules' order. */
bool first_failure(const UicontrolData *d, const char **styleName, char *nameBuffer, size_t size, Failure *out) {
    const int n = d->value ? d->value->count : 0;
    const double first = n ? d->value->values[0] : 0.0;
    const int strings = d->string ? d->string->count : 0;
    auto fail = [out](FigureMsg m, bool framed = true) {
        *out = Failure{m, framed};
        return true;
    };
    switch (d->style) {
        case kStyleSlider:
            if (n != 1) return fail(FigureMsg::ControlScalarValue);
            if (!(d->max > d->min)) return fail(FigureMsg::ControlMinMax);
            /* A NaN Value is outside every range. */
            if (!(first >= d->min && first <= d->max)) return fail(FigureMsg::ControlValueRange);
            return false;
        case kStyleRadiobutton:
        case kStyleCheckbox:
        case kStyleTogglebutton:
            if (n != 1) return fail(FigureMsg::ControlScalarValue);
            if (first != d->min && first != d->max) return fail(FigureMsg::ControlValueMinOrMax);
            return false;
        case kStylePopupmenu:
            if (n != 1) return fail(FigureMsg::ControlScalarValue);
            if (strings == 0) return fail(FigureMsg::ControlEmptyString);
            if (!integral_index(first, strings)) return fail(FigureMsg::ControlValueIndex);
            return false;
        case kStyleListbox: {
            const bool single = d->max - d->min <= 1;
            std::snprintf(nameBuffer, size,
                          figureMessage(single ? FigureMsg::ControlSingleSelection : FigureMsg::ControlMultiSelection)
                              .text,
                          *styleName);
            *styleName = nameBuffer;
            if (single && (strings ? n != 1 : n > 1)) return fail(FigureMsg::ControlScalarValue);
            if (strings && !every_index(d->value, strings)) return fail(FigureMsg::ControlValueIndex);
            if (d->listboxTop < 1 || (strings && d->listboxTop > strings))
                return fail(FigureMsg::ControlListboxTop, false);
            return false;
        }
        case kStyleEdit:
            if (d->max - d->min <= 1 && strings > 1) return fail(FigureMsg::ControlSingleLineEdit, false);
            return false;
        default: return false;
    }
}

void report(const UicontrolData *d, const char *styleName, const Failure &f) {
    if (!f.framed) {
        if (f.reason == FigureMsg::ControlListboxTop)
            figWarning(f.reason, d->listboxTop, 1, d->string ? d->string->count : 0);
        else
            figWarning(f.reason);
        return;
    }
    figWarning(FigureMsg::ControlNotRendered, styleName, figureMessage(f.reason).text);
}

void update_selection_handles(GObject *o, bool ok) {
    sgo_selectionhandles(o, nullptr);
    if (!ok || !ggo_selected(o) || !ggo_selectionhighlight(o)) return;
    Rect pixels;
    get_control_PixelPosition(o, &pixels);
    SelectionHandleSet *set = newSelectionHandleSet(o, 8);
    set->AddRectHandles(pixels, 3);
    sgo_selectionhandles(o, set);
}

}  // namespace

bool check_control_parameters(GObject *o, int warn) {
    UicontrolData *d = control_data(o);
    if (!d) return false;
    bool reportNow = warn && ggo_visible(o);
    if (d->warned) reportNow = false;
    else if (reportNow) d->warned = 1;

    control_SplitString(d, d->string);
    const char *styleName = control_StyleName(d->style);
    char nameBuffer[64];
    Failure failure{};
    const bool ok = !first_failure(d, &styleName, nameBuffer, sizeof nameBuffer, &failure);
    if (!ok && reportNow) report(d, styleName, failure);
    if (!ok && realised(o)) {
        d->invalid = 1;
        GO_InvalObject(o);
    } else {
        d->invalid = 0;
        d->warned = 0;
    }
    update_selection_handles(o, ok);
    return ok;
}

void control_SplitString(const UicontrolData *d, NStrings *strings) {
    if (!strings || strings->count <= 0) return;
    if (d->style == kStylePopupmenu || d->style == kStyleListbox) {
        if (strings->kind == 0 && strings->count == 1) split_NStrings_at(strings, "|");
        return;
    }
    split_NStrings_at(strings, "\n");
}

namespace {
/* Held to the int range, as pixel rectangles are. */
int moved(int v, int by) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + by, INT_MIN, INT_MAX));
}
}  // namespace

void control_outline_rect(GObject *o, Rect *out) {
    get_control_PixelPosition(o, out);
    out->top = moved(out->top, -5), out->left = moved(out->left, -5);
    out->bottom = moved(out->bottom, 5), out->right = moved(out->right, 5);
}

FontPtr get_control_font(GObject *o) { return control_data(o)->font; }

void control_SetFont(GObject *o, FontPtr font) {
    UicontrolData *d = control_data(o);
    if (!font || font == d->font) return;
    destroy_font(d->font);
    d->font = font;
    update_control_wsd_font(hoGetHandle(o));
}

/* ================================================== get and set functions */

namespace {

UicontrolData *cd(GObject *o) { return control_data(o); }

#define KD_CONTROL_INT(getName, setName, field)                                                      \
    ValueCell getName(GObject *o, const PropertyRecord *) { return int_cell(cd(o)->field); }         \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { cd(o)->field = v.i; }
#define KD_CONTROL_COLOUR(getName, setName, field)                                                   \
    ValueCell getName(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->field); }     \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { replace_color(cd(o)->field, v); }

KD_CONTROL_INT(get_Enable, set_Enable, enable)
KD_CONTROL_INT(get_HorizontalAlignment, set_HorizontalAlignment, halign)
KD_CONTROL_COLOUR(get_BackgroundColor, set_BackgroundColor, background)
KD_CONTROL_COLOUR(get_ForegroundColor, set_ForegroundColor, foreground)
#undef KD_CONTROL_INT
#undef KD_CONTROL_COLOUR

ValueCell get_Callback(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->callback); }
void set_Callback(GObject *o, ValueCell v, const PropertyRecord *) {
    auto cb = static_cast<MCallback>(v.p);
    MCallback copy = CopyMCallback(cb);
    if (cb && !copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    DestroyMCallback(cd(o)->callback);
    cd(o)->callback = copy;
}

ValueCell get_TooltipString(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->tooltip); }
void set_TooltipString(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *s = static_cast<const char *>(v.p);
    char *copy = s && *s ? copy_string_or_fail(s) : nullptr;
    utFree(cd(o)->tooltip);
    cd(o)->tooltip = copy;
}

ValueCell get_CData(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->cdata); }
void set_CData(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *a = static_cast<const vxArray *>(v.p);
    vxArray *copy = a ? vxCreateSharedCopyNotOnArrayList(a) : nullptr;
    vxDestroyArray(cd(o)->cdata);
    cd(o)->cdata = copy;
    sgo_TrueColor(o, copy ? 1 : 0);
}

ValueCell get_Style(GObject *o, const PropertyRecord *) { return int_cell(cd(o)->style); }
void set_Style(GObject *o, ValueCell v, const PropertyRecord *) {
    UicontrolData *d = cd(o);
    if ((v.i == kStyleListbox || v.i == kStylePopupmenu) && get_control_value(o) == 0.0) set_control_value(o, 1.0);
    if (realised(o)) destroy_control_wsd(o);
    d->style = v.i;
    if (in_figure(o) && check_control_parameters(o, 0)) realize_control_wsd(o);
}

ValueCell get_Min(GObject *o, const PropertyRecord *) { return double_cell(cd(o)->min); }
void set_Min(GObject *o, ValueCell v, const PropertyRecord *) {
    if (cd(o)->min == v.d) return;
    cd(o)->min = v.d;
    recheck(o);
}
ValueCell get_Max(GObject *o, const PropertyRecord *) { return double_cell(cd(o)->max); }
void set_Max(GObject *o, ValueCell v, const PropertyRecord *) {
    cd(o)->max = v.d;
    recheck(o);
}

ValueCell get_Value(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->value); }
void set_Value(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *given = static_cast<const NReals *>(v.p);
    NReals *copy = given ? copy_NReals(given) : static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    free_NReals(cd(o)->value);
    cd(o)->value = copy;
    recheck(o);
}

int32_t truncated_int(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::fmax(-2147483648.0, std::fmin(2147483647.0, std::trunc(v))));
}

PropertyRecord *listboxTop_record();

ValueCell get_ListboxTop(GObject *o, const PropertyRecord *) { return double_cell(cd(o)->listboxTop); }
void set_ListboxTop(GObject *o, ValueCell v, const PropertyRecord *) {
    cd(o)->listboxTop = truncated_int(v.d);
    if (cd(o)->style == kStyleListbox) recheck(o);
}

ValueCell get_String(GObject *o, const PropertyRecord *) {
    UicontrolData *d = cd(o);
    control_SplitString(d, d->string);
    return pointer_cell(d->string);
}
void set_String(GObject *o, ValueCell v, const PropertyRecord *) {
    UicontrolData *d = cd(o);
    NStrings *copy = copy_NStrings(static_cast<const NStrings *>(v.p));
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    if (realised(o)) {
        control_SplitString(d, copy);
        /* Through the property, so that the native list scrolls too. */
        if (copy->count < d->listboxTop) {
            try {
                prop_SetDouble(listboxTop_record(), o, copy->count > 0 ? copy->count : 1);
            } catch (...) {
                free_NStrings(copy);
                throw;
            }
        }
    }
    free_NStrings(d->string);
    d->string = copy;
    recheck(o);
}

ValueCell get_SliderStep(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->sliderStep); }
void set_SliderStep(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *p = static_cast<const RealPoint *>(v.p);
    UicontrolData *d = cd(o);
    if (!p) return;
    d->sliderStep[0] = p->x;
    d->sliderStep[1] = p->y;
    if (!(realised(o) && !d->invalid && d->style == kStyleSlider)) GO_InvalObject(o);
}

/* The figure's pixel rectangle, the reference of every unit conversion. */
bool figure_reference(GObject *o, Rect *ref) {
    GObject *figure = get_parent_figure(o);
    if (!figure) return false;
    *ref = gf_PixelPosition(figure);
    return true;
}

ValueCell get_Position(GObject *o, const PropertyRecord *) {
    UicontrolData *d = cd(o);
    Rect ref;
    if (figure_reference(o, &ref)) update_vormelRect(&d->position, &ref);
    return pointer_cell(&d->position);
}
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *r = static_cast<const RealRect *>(v.p);
    UicontrolData *d = cd(o);
    if (!r) return;
    vormelRect &p = d->position;
    if (!p.pending && p.x == r->a && p.y == r->b && p.width == r->c && p.height == r->d) return;
    set_vormelRect_values(&p, r->a, r->b, r->c, r->d);
    if (ggo_selected(o)) {
        GO_InvalObject(o);
        GO_SetDirty(o, 1);
    }
    if (in_figure(o)) {
        Rect pixels;
        get_control_PixelPosition(o, &pixels);
        control_SetFontReference(o, &pixels);
        update_control_wsd_font(hoGetHandle(o));
    }
}

ValueCell get_Units(GObject *o, const PropertyRecord *) { return int_cell(get_vormelRect_units(&cd(o)->position)); }
void set_Units(GObject *o, ValueCell v, const PropertyRecord *) {
    UicontrolData *d = cd(o);
    Rect ref;
    const Rect *reference = figure_reference(o, &ref) ? &ref : nullptr;
    if (ZOInterface *zoi = ggo_zoi(o)) zodConvertPositionUnits(zoi, &d->position, v.i, reference, "Position", false);
    set_vormelRect_units(&d->position, v.i, reference);
}

ValueCell get_Extent(GObject *o, const PropertyRecord *) { return pointer_cell(cd(o)->extent); }

ValueCell get_Visible(GObject *o, const PropertyRecord *) { return int_cell(ggo_visible(o) ? 1 : 0); }
void set_Visible(GObject *o, ValueCell v, const PropertyRecord *) {
    if (ggo_selected(o)) GO_InvalObject(o);
    sgo_visible_raw(o, v.i);
    if (ggo_selected(o)) GO_InvalObject(o);
}

ValueCell get_Parent(GObject *o, const PropertyRecord *) { return double_cell(ggo_parent_handle(o)); }
void set_Parent(GObject *o, ValueCell v, const PropertyRecord *) {
    GObject *parent = handle2gobject(v.d);
    if (!parent || !GO_SetParent(o, parent)) return;
    if (ggo_visible(parent) && ggo_visible(o)) GO_TransformObject(o);
}

ValueCell get_FontAngle(GObject *o, const PropertyRecord *) { return int_cell(font_get_angle(cd(o)->font)); }
void set_FontAngle(GObject *o, ValueCell v, const PropertyRecord *) { font_set_angle(cd(o)->font, v.i); }
ValueCell get_FontWeight(GObject *o, const PropertyRecord *) { return int_cell(font_get_weight(cd(o)->font)); }
void set_FontWeight(GObject *o, ValueCell v, const PropertyRecord *) { font_set_weight(cd(o)->font, v.i); }
ValueCell get_FontName(GObject *o, const PropertyRecord *) { return pointer_cell(font_get_name(cd(o)->font)); }
void set_FontName(GObject *o, ValueCell v, const PropertyRecord *) {
    font_set_name(cd(o)->font, static_cast<const char *>(v.p));
}
ValueCell get_FontSize(GObject *o, const PropertyRecord *) { return double_cell(font_get_size(cd(o)->font)); }
void set_FontSize(GObject *o, ValueCell v, const PropertyRecord *) { font_set_size(cd(o)->font, v.d); }
ValueCell get_FontUnits(GObject *o, const PropertyRecord *) { return int_cell(font_get_units(cd(o)->font)); }

void send_font_size_event(GObject *o, double *size, bool pre) {
    ZOInterface *zoi = ggo_zoi(o);
    ZOPropInfo *prop = zoi ? zoiGetPropertyByName(zoi, "FontSize") : nullptr;
    if (!prop) return;
    if (pre) zoiSendPropertyPreSetEvent(zoi, prop, size, ZODatabaseClient::getInternalClient());
    else zoiSendPropertyPostSetEvent(zoi, prop, size, ZODatabaseClient::getInternalClient());
}

/* The size stays the same physical size; listeners of FontSize hear of
 * the number it reads as in the new units. */
void set_FontUnits(GObject *o, ValueCell v, const PropertyRecord *) {
    FontPtr f = cd(o)->font;
    if (v.i == font_get_units(f)) return;
    double size = font_size_in_units(f, v.i);
    send_font_size_event(o, &size, true);
    ZOInterface *zoi = ggo_zoi(o);
    if (zoi && zoi->isDestroyed()) return;
    font_set_units(f, v.i);
    font_set_size(f, size);
    send_font_size_event(o, &size, false);
}

}  // namespace

/* ============================================================= converters */

namespace {

/* A persistent full copy: uint8 stays uint8, anything else becomes double. */
vxArray *checked_cdata(const vxArray *value) {
    if (!value || vxIsChar(value) || !(vxIsNumeric(value) || vxIsLogical(value)))
        figError(FigureMsg::UicontrolCDataNumeric);
    vxArray *d;
    if (vxGetClassID(value) == vxUNKNOWN_CLASS || vxIsEmpty(value)) {
        d = vxCreateNumericArray(vxGetNumberOfDimensions(value), vxGetDimensions(value), vxDOUBLE_CLASS, vxREAL);
    } else if (vxGetClassID(value) == vxUINT8_CLASS) {
        d = vxCreateSharedDataCopy(value);
    } else {
        d = vxMustBeFullDouble(value);
        if (d == value) d = vxCreateSharedDataCopy(value);
    }
    try {
        if (!vxIsEmpty(d) && (vxGetNumberOfDimensions(d) != 3 || vxGetDimensions(d)[2] != 3))
            figError(FigureMsg::UicontrolCDataTrueColor);
        if (vxIsDouble(d) && !vxIsEmpty(d)) {
            double range[2], nearZero[2];
            Matrix_to_DataLimits(d, range, nearZero);
            if (range[0] < 0.0 || range[1] > 1.0) figError(FigureMsg::UicontrolCDataRange);
        }
    } catch (...) {
        vxDestroyArray(d);
        throw;
    }
    vxSetArrayScope(d, 0);
    return d;
}

}  // namespace

/* Shared with the toolbar's tools. */
KD_SET_CONVERTER(conv_ControlCData) {
    (void)enums;
    vxArray *d = checked_cdata(value);
    return setOrStorePointer<vxArray>(d, vxDestroyArray, o, rec, list, defaultName);
}

namespace {

KD_SET_CONVERTER(conv_SliderStep) {
    (void)enums;
    RealPoint *p = Matrix_to_RealPoint(value);
    if (!p) return kConvertRejected;
    if (std::isnan(p->x) || p->x < 0.0 || p->x > 1.0) {
        utFree(p);
        figError(FigureMsg::SliderStepLine);
    }
    if (std::isnan(p->y) || p->y < 0.0) {
        utFree(p);
        figError(FigureMsg::SliderStepPage);
    }
    return setOrStorePointer<void>(p, utFree, o, rec, list, defaultName);
}

}  // namespace

/* ============================================================ the records */

namespace {

#define KD_WORD(name, value) {name, value, utENUM_SHOWN, nullptr, nullptr}
#define KD_ENUMS(table, items) EnumStrs table = {static_cast<int>(sizeof items / sizeof items[0]), items}

EnumStrsItem g_onOffItems[] = {KD_WORD("on", 1), KD_WORD("off", 0)};
KD_ENUMS(g_onOff, g_onOffItems);
EnumStrsItem g_enableItems[] = {KD_WORD("on", 1), KD_WORD("off", 0), KD_WORD("inactive", 2)};
KD_ENUMS(g_enable, g_enableItems);
EnumStrsItem g_fontAngleItems[] = {KD_WORD("normal", 0), KD_WORD("italic", 1), KD_WORD("oblique", 2)};
KD_ENUMS(g_fontAngle, g_fontAngleItems);
EnumStrsItem g_fontUnitsItems[] = {KD_WORD("inches", 0), KD_WORD("centimeters", 1), KD_WORD("normalized", 2),
                                   KD_WORD("points", 3), KD_WORD("pixels", 4)};
KD_ENUMS(g_fontUnits, g_fontUnitsItems);
EnumStrsItem g_fontWeightItems[] = {KD_WORD("light", 0), KD_WORD("normal", 1), KD_WORD("demi", 2),
                                    KD_WORD("bold", 3)};
KD_ENUMS(g_fontWeight, g_fontWeightItems);
EnumStrsItem g_alignItems[] = {KD_WORD("left", 0), KD_WORD("center", 1), KD_WORD("right", 2)};
KD_ENUMS(g_align, g_alignItems);
/* ORDER: as the Style property lists them; the values are the styles'. */
EnumStrsItem g_styleItems[] = {KD_WORD("pushbutton", kStylePushbutton), KD_WORD("togglebutton", kStyleTogglebutton),
                               KD_WORD("radiobutton", kStyleRadiobutton), KD_WORD("checkbox", kStyleCheckbox),
                               KD_WORD("edit", kStyleEdit),               KD_WORD("text", kStyleText),
                               KD_WORD("slider", kStyleSlider),           KD_WORD("frame", kStyleFrame),
                               KD_WORD("listbox", kStyleListbox),         KD_WORD("popupmenu", kStylePopupmenu)};
KD_ENUMS(g_style, g_styleItems);
EnumStrsItem g_unitsItems[] = {KD_WORD("inches", 0), KD_WORD("centimeters", 1), KD_WORD("normalized", 2),
                               KD_WORD("points", 3), KD_WORD("pixels", 4),      KD_WORD("characters", 5)};
KD_ENUMS(g_units, g_unitsItems);

void init_Background(PropertyRecord *rec) {
    g_factoryBackground = DefaultUIControlBGColor();
    rec->defaultPointer = g_factoryBackground;
}
void init_Foreground(PropertyRecord *rec) {
    g_factoryForeground = DefaultUIControlFGColor();
    rec->defaultPointer = g_factoryForeground;
}
void init_Position(PropertyRecord *rec) {
    auto *r = static_cast<RealRect *>(utMalloc(sizeof(RealRect)));
    *r = RealRect{20, 20, 60, 20};
    rec->defaultPointer = r;
}
void init_SliderStep(PropertyRecord *rec) {
    auto *p = static_cast<RealPoint *>(utMalloc(sizeof(RealPoint)));
    *p = RealPoint{0.01, 0.1};
    rec->defaultPointer = p;
}
void init_Value(PropertyRecord *rec) {
    auto *values = static_cast<double *>(utCalloc(1, sizeof(double)));
    auto *v = static_cast<NReals *>(utTryCalloc(1, sizeof(NReals)));
    if (!v) {
        utFree(values);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    v->count = 1;
    v->values = values;
    rec->defaultPointer = v;
}

enum ControlProp : int {
    kBackgroundColor, kCallback, kCData, kEnable, kExtent, kFontAngle, kFontName, kFontSize, kFontUnits,
    kFontWeight, kForegroundColor, kHorizontalAlignment, kListboxTop, kMax, kMin, kParent, kPosition, kString,
    kStyle, kSliderStep, kTooltipString, kUnits, kValue, kVisible, kControlPropCount
};
static_assert(kControlPropCount == 24, "the uicontrol has 24 properties of its own");

constexpr uint32_t kStd = 0x3ff;

PropertyRecord rec(const char *name, PropGetFcn get, PropSetFcn set, uint32_t flags, int type,
                   EnumStrs *enums = nullptr, int32_t def = 0) {
    return prop_Record(name, get, set, flags, kVisPublic, type, enums, def);
}
PropertyRecord conv(PropertyRecord r, PropGetConvertFcn get, PropSetConvertFcn set) {
    return prop_WithConverters(r, get, set);
}
PropertyRecord initialised(PropertyRecord r, PropInitDefaultFcn init) {
    r.initDefault = init;
    return r;
}
PropertyRecord with_double(PropertyRecord r, double v) {
    r.defaultDouble = v;
    return r;
}

PropertyRecord g_records[kControlPropCount];
PropertyRecord *g_recordPointers[kControlPropCount];

PropertyRecord *listboxTop_record() { return &g_records[kListboxTop]; }

ClassPropertyList build_records() {
    PropertyRecord *r = g_records;
    r[kBackgroundColor] = initialised(conv(rec("BackgroundColor", get_BackgroundColor, set_BackgroundColor, kStd,
                                               kTypeColor),
                                           get_Color_as_Matrix, conv_Color),
                                      init_Background);
    r[kCallback] = conv(rec("Callback", get_Callback, set_Callback, kStd, kTypeCallback), get_Callback_as_Matrix,
                        conv_Callback);
    r[kCData] = conv(rec("CData", get_CData, set_CData, kStd, kTypeMatrix), get_Matrix_as_Matrix, conv_ControlCData);
    r[kEnable] = rec("Enable", get_Enable, set_Enable, kStd, kTypeEnum, &g_enable, 1);
    r[kExtent] = conv(rec("Extent", get_Extent, nullptr, 0x380, kTypeRealRect), get_RealRect_as_Matrix, nullptr);
    r[kFontAngle] = rec("FontAngle", get_FontAngle, set_FontAngle, kStd, kTypeEnum, &g_fontAngle, 0);
    r[kFontName] = conv(rec("FontName", get_FontName, set_FontName, kStd, kTypeString), get_String_as_Matrix,
                        conv_String);
    r[kFontName].defaultString = g_factoryFontName ? g_factoryFontName : kDefaultFontName;
    r[kFontSize] = with_double(conv(rec("FontSize", get_FontSize, set_FontSize, 0x3bf, kTypeDouble),
                                    get_Real_as_Matrix, conv_PositiveDouble),
                               g_factoryFontSize > 0 ? g_factoryFontSize : kDefaultFontSize);
    r[kFontUnits] = rec("FontUnits", get_FontUnits, set_FontUnits, kStd, kTypeEnum, &g_fontUnits, 3);
    r[kFontWeight] = rec("FontWeight", get_FontWeight, set_FontWeight, kStd, kTypeEnum, &g_fontWeight, 1);
    r[kForegroundColor] = initialised(conv(rec("ForegroundColor", get_ForegroundColor, set_ForegroundColor, kStd,
                                               kTypeColor),
                                           get_Color_as_Matrix, conv_Color),
                                      init_Foreground);
    r[kHorizontalAlignment] = rec("HorizontalAlignment", get_HorizontalAlignment, set_HorizontalAlignment, kStd,
                                  kTypeEnum, &g_align, 1);
    r[kListboxTop] = with_double(conv(rec("ListboxTop", get_ListboxTop, set_ListboxTop, 0x2bf, kTypeDouble),
                                      get_Real_as_Matrix, conv_FiniteDouble),
                                 1.0);
    r[kMax] = with_double(conv(rec("Max", get_Max, set_Max, kStd, kTypeDouble), get_Real_as_Matrix,
                               conv_FiniteDouble),
                          1.0);
    r[kMin] = with_double(conv(rec("Min", get_Min, set_Min, kStd, kTypeDouble), get_Real_as_Matrix,
                               conv_FiniteDouble),
                          0.0);
    r[kParent] = conv(prop_Record("Parent", get_Parent, set_Parent, 0x3c1, kVisOverride, kTypeHandle),
                      get_Handle_as_Matrix, set_Parent_from_Matrix);
    r[kPosition] = initialised(conv(rec("Position", get_Position, set_Position, 0x3bf, kTypeRealRect),
                                    get_RealRect_as_Matrix, conv_WidthHeight),
                               init_Position);
    r[kString] = initialised(conv(rec("String", get_String, set_String, kStd, kTypeNStrings), get_NStrings_as_Matrix,
                                  conv_StringList),
                             initDefault_EmptyNStrings);
    r[kStyle] = rec("Style", get_Style, set_Style, kStd, kTypeEnum, &g_style, kStylePushbutton);
    r[kSliderStep] = initialised(conv(rec("SliderStep", get_SliderStep, set_SliderStep, kStd, kTypeRealPoint),
                                      get_RealPoint_as_Matrix, conv_SliderStep),
                                 init_SliderStep);
    r[kTooltipString] = conv(rec("TooltipString", get_TooltipString, set_TooltipString, kStd, kTypeString),
                             get_String_as_Matrix, conv_String);
    r[kUnits] = rec("Units", get_Units, set_Units, kStd, kTypeEnum, &g_units, 4);
    r[kValue] = initialised(conv(rec("Value", get_Value, set_Value, kStd, kTypeNReals), get_NReals_as_Matrix,
                                 conv_NReals),
                            init_Value);
    r[kVisible] = prop_Record("Visible", get_Visible, set_Visible, kStd, kVisOverride, kTypeEnum, &g_onOff, 1);
    for (int i = 0; i < kControlPropCount; ++i) g_recordPointers[i] = &g_records[i];
    return {kControlPropCount, g_recordPointers};
}

}  // namespace

/* ============================================================ class methods */

namespace {

TransformResult *uicontrol_Transform(GObject *o, void *, void *) {
    UicontrolData *d = control_data(o);
    control_SplitString(d, d->string);
    Rect outline;
    control_outline_rect(o, &outline);
    if (check_control_parameters(o, 0)) realize_control_wsd(o);
    else destroy_control_wsd(o);
    if (SelectionHandleSet *set = ggo_selectionhandles(o)) {
        const Rect extent = set->GetExtent();
        sgo_bounds(o, &extent);
        sgo_oldbounds(o, &outline);
    } else {
        sgo_bounds(o, &outline);
    }
    return nullptr;
}

void uicontrol_Destroy(GObject *o) {
    if (UicontrolData *d = control_data(o)) {
        free_NStrings(d->string);
        utFree(d->tooltip);
        vxDestroyArray(d->cdata);
        free_NReals(d->value);
        destroy_ColorPtr(d->foreground);
        destroy_ColorPtr(d->background);
        DestroyMCallback(d->callback);
        destroy_font(d->font);
        utFree(d->sliderStep);
    }
    goFreePrivateRecord(o);
}

bool uicontrol_ObjectInRect(GObject *o, const Rect *r) {
    Rect outline;
    control_outline_rect(o, &outline);
    return r && outline.left < r->right && r->left < outline.right && outline.top < r->bottom &&
           r->top < outline.bottom;
}

void uicontrol_PixelsPerInchChanged(GObject *o) {
    if (!realised(o)) return;
    update_control_wsd_font(hoGetHandle(o));
    const int units = get_vormelRect_units(&control_data(o)->position);
    if (units != kUnitsNormalized && units != kUnitsPixels) ws_ChangeControlPosition(o);
}

void uicontrol_methods(ClassMethods *m) {
    setTransformMethod(m, uicontrol_Transform);                            /* 0 */
    setDestroyMethod(m, uicontrol_Destroy);                                /* 1 */
    setObjectInRectMethod(m, uicontrol_ObjectInRect);                      /* 2 */
    setPixelsPerInchMethod(m, uicontrol_PixelsPerInchChanged);             /* 6 */
    setRenderMethod(m, [](GObject *, int, void *, void *) {});             /* 7: the native control shows it */
    setZbufferRenderMethod(m, [](GObject *, void *, void *) {});           /* 8 */
    setOkToRenderMethod(m, [](GObject *o, int warn) { return check_control_parameters(o, warn); }); /* 9 */
}

void uicontrol_InitRecord(GObject *, void *record) {
    auto *d = static_cast<UicontrolData *>(record);
    d->position.units = kUnitsPixels;
    d->sliderStep = static_cast<double *>(utCalloc(2, sizeof(double)));
    d->value = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    d->font = create_font();
    d->background = DefaultUIControlBGColor();
    d->foreground = DefaultUIControlFGColor();
    d->listboxTop = 1;
    d->max = 1;
    if (!d->sliderStep || !d->value || !d->font) vxErrMsg(vxERR_OUT_OF_MEMORY);
}

GraphicsClass &uicontrol_class() {
    static GraphicsClass cls{&UICONTROL_object, {0, nullptr}, sizeof(UicontrolData), uicontrol_methods, nullptr};
    if (!cls.list.records) {
        cls.list = build_records();
        cls.initRecord = uicontrol_InitRecord;
    }
    return cls;
}

}  // namespace

HObject *new_uicontrol_object() { return asHObject(goNewClassObject(uicontrol_class())); }

void register_uicontrol_class() { goPublishClass(uicontrol_class(), uicontrol_DefaultParent); }

GObject *uicontrol_DefaultParent(GObject *arg) { return arg ? arg : get_root_CurrentFigure(get_root_object()); }

const char *control_StyleName(int32_t style) {
    for (const EnumStrsItem &row : g_styleItems)
        if (row.value == style) return row.name;
    return "";
}

/* ================================================================ exports */

double get_control_value(GObject *control) {
    const NReals *v = control_data(control)->value;
    return v && v->count > 0 ? v->values[0] : 0.0;
}

void set_control_value(GObject *control, double value) {
    NReals v{1, &value};
    goSetPointer(control, "Value", &v);
}

namespace {

void control_ActivatedSetup(GObject *control, void *) {
    GObject *figure = get_parent_figure(control);
    if (!figure) return;
    set_root_CurrentFigureNoRaise(get_root_object(), figure);
    set_figure_CurrentObjectPtr(figure, control);
    set_figure_SelectionType(figure, ws_GetControlSelectionType(control));
}

}  // namespace

void goControlActivated(GObject *control) {
    auto *held = static_cast<MCallback>(goGetPointer(control, "Callback"));
    MCallback cb = GetMCallbackReference(held);
    goReleasePointer(control, "Callback", held);
    if (WindowPtr w = gf_window(get_parent_figure(control)); w && wm_GetCurrentEdit(w)) ws_FinishTextEdit(w);
    try {
        object_ExecuteCallback(control, cb, "Callback", control_ActivatedSetup, nullptr, nullptr);
    } catch (...) {
        DestroyMCallback(cb);
        throw;
    }
    DestroyMCallback(cb);
}

ColorPtr DefaultUIControlBGColor() { return system_colour(ws_GetSystemControlColor); }
ColorPtr DefaultUIControlFGColor() { return system_colour(ws_GetSystemControlFGColor); }

void UpdateFactoryControlColor(double red, double green, double blue) {
    if (!g_factoryBackground) return;
    g_factoryBackground->rgb[0] = red;
    g_factoryBackground->rgb[1] = green;
    g_factoryBackground->rgb[2] = blue;
}

void UpdateFactoryControlFont(const char *name, double size, int i1, int i2) {
    char *copy = utStrdup(name ? name : "");
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    utFree(g_factoryFontName);
    g_factoryFontName = copy;
    g_factoryFontSize = size;
    g_factoryFontInts[0] = i1;
    g_factoryFontInts[1] = i2;
    g_records[kFontName].defaultString = g_factoryFontName;
    g_records[kFontSize].defaultDouble = size > 0 ? size : kDefaultFontSize;
}

void kdSetForceFramesOnBottom(uint8_t on) {
    g_framesToBottom = on;
    if (on) figWarning(FigureMsg::ForceFramesOnBottom);
}

/* ============================================================ the command */

namespace {

bool is_frame(ZOInterface *link) {
    auto *o = static_cast<GObject *>(zoiGetObject(link));
    return o && hoGetClass(o) == UICONTROL_object && control_data(o)->style == kStyleFrame;
}

/* Puts the new frame below every other child but the older frames at the
 * bottom, and takes the native controls of the uicontrols above it away;
 * returns whether any went.  With nothing but frames it stays put. */
bool control_RestackFrame(GObject *frame) {
    GObject *figure = ggo_parent(frame);
    ZOInterface *head = figure ? ggo_children(figure) : nullptr;
    ZOInterface *self = ggo_zoi(frame);
    if (!head || !self) return false;
    ZOInterface *target = nullptr;
    for (ZOInterface *link = zoiGetPreviousSibling(head); link && link != head; link = zoiGetPreviousSibling(link))
        if (!is_frame(link)) {
            target = link;
            break;
        }
    if (target) {
        zoiRemoveSibling(self);
        zoiInsertAfterSibling(self, target);
    }
    bool removed = false;
    for (ZOInterface *link = zoiGetPreviousSibling(self); link && link != head; link = zoiGetPreviousSibling(link)) {
        auto *o = static_cast<GObject *>(zoiGetObject(link));
        if (!o || hoGetClass(o) != UICONTROL_object || !realised(o)) continue;
        control_RemoveNative(o);
        removed = true;
    }
    return removed;
}

/* The uicontrols above the frame make their native controls anew. */
void retransform_above(GObject *frame) {
    ZOInterface *self = ggo_zoi(frame);
    ZOInterface *head = ggo_parent(frame) ? ggo_children(ggo_parent(frame)) : nullptr;
    for (ZOInterface *link = self ? zoiGetPreviousSibling(self) : nullptr; link && link != head;
         link = zoiGetPreviousSibling(link)) {
        auto *o = static_cast<GObject *>(zoiGetObject(link));
        if (o && hoGetClass(o) == UICONTROL_object && !ggo_BeingDeleted(o)) GO_TransformObject(o);
    }
}

/* A hold and a reference on the new control's interface, so that a
 * CreateFcn that deletes it leaves the interface readable. */
class HeldInterface {
public:
    explicit HeldInterface(ZOInterface *zoi) : zoi_(zoi) {
        if (zoi_) {
            zoiGetReference(zoi_);
            zoiHold(zoi_);
        }
    }
    ~HeldInterface() {
        if (!zoi_) return;
        zoiUnhold(zoi_);
        zoiReleaseReference(zoi_);
    }
    bool gone() const { return !zoi_ || zoi_->getState() >= ZO_STATE_BEING_DELETED; }
    HeldInterface(const HeldInterface &) = delete;
    HeldInterface &operator=(const HeldInterface &) = delete;

private:
    ZOInterface *zoi_;
};

}  // namespace

KD_GATEWAY(kdUicontrol) {
    CommandInterrupts interrupts;
    const int leading = goCountLeadingArgs(nrhs, prhs, nullptr, nullptr);
    vxCheckNumArgs(nlhs, 1, leading, 0, 1);
    GObject *figure = nullptr;
    if (leading == 1) {
        if (!vxIsNumeric(prhs[0])) figError(FigureMsg::UicontrolArguments);
        figure = Matrix_to_GObject(prhs[0]);
        if (hoGetClass(figure) != FIGURE_object) figError(FigureMsg::UicontrolFigureHandle);
    }
    GObject *o = asGObject(new_uicontrol_object());
    vxArray *result = nullptr;
    {
        HeldInterface held(ggo_zoi(o));
        try {
            goApplyCreateArgs(&o, 1, nrhs - leading, prhs + leading, uicontrol_DefaultParent, figure);
        } catch (...) {
            if (!held.gone()) zodDestroyObject(o);
            throw;
        }
        if (!held.gone()) {
            const bool restacked = g_framesToBottom && control_data(o)->style == kStyleFrame && control_RestackFrame(o);
            GO_TransformObject(o);
            if (restacked) retransform_above(o);
            goCallCreateFcn(o);
            if (!held.gone()) {
                /* The redraw checks the new control with its warnings. */
                GO_SetDirty(o, 1);
                if (ggo_selectionhandles(o) && ggo_visible(o))
                    if (WindowPtr w = gf_window(get_parent_figure(o))) wm_SetExposePending(w, true);
                if (nlhs > 0) result = zodObjectToVxArray(o);
            }
        }
    }
    if (nlhs > 0) plhs[0] = result ? result : zodObjectToVxArray(nullptr);
    interrupts.finish();
}
