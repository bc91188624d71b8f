/* axes_axis_properties.cpp — the per-axis properties: limits with their
 * modes, scales, directions, grids, minor grids and ticks, ticks and tick
 * labels with their modes, TickDir and TickLength, the obsolete plural
 * names, and the writers through which the layout announces what it
 * computed.
 *
 * Tick values and labels live in the render data, not in AxesData.  The
 * records of one family share one set function; the axis comes from the
 * record's name.
 *
 * Divisions: writers; limits; scales, directions and grids; ticks and
 * labels; TickDir and TickLength; records.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "axes/axes_camera.h"
#include "axes/axes_properties.h"
#include "axes/axes_services.h"
#include "axes/axis_properties.h"
#include "axes/render_data.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/value_conversion.h"
#include "ut.h"
#include "vx.h"

namespace {

AxesData *data(GObject *o) { return axes_data(o); }
// The order of these tables is that of the limit and axis indices; the writers and set_axis_scale
// pick the property to name by index, so a reordering would announce or set the wrong property.
constexpr const char *kLimNames[kLimCount] = {"XLim", "YLim", "ZLim", "CLim", "ALim"};
constexpr const char *kTickNames[kAxisCount] = {"XTick", "YTick", "ZTick"};
constexpr const char *kTickLabelNames[kAxisCount] = {"XTickLabel", "YTickLabel", "ZTickLabel"};
constexpr const char *kMinorGridNames[kAxisCount] = {"XMinorGrid", "YMinorGrid", "ZMinorGrid"};
constexpr const char *kMinorTickNames[kAxisCount] = {"XMinorTick", "YMinorTick", "ZMinorTick"};

void relayout(GObject *axes) {
    GO_InvalObject(axes);
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

}  // namespace

/* ================================================================ writers */

void set_axis_lim_notify(GObject *axes, int i, double min, double max) {
    double *lim = data(axes)->lim[i];
    if (lim[0] == min && lim[1] == max) return;
    // The new pair sits in a local array that is both handed to axes_notify_write and read back in
    // the write; the fields take what the array holds at that moment. No redraw is asked for here,
    // since the writer is the layout itself.
    double value[2] = {min, max};
    axes_notify_write(axes, kLimNames[i], value, [&] {
        lim[0] = value[0];
        lim[1] = value[1];
    });
}

void set_axis_tick_notify(GObject *axes, int i, NReals *values) {
    // The list itself goes into the render data, not a copy, so the caller must not free it after
    // the write; set_axis_tick hands over a copy in the same way. There is no test for equal
    // values.
    axes_notify_write(axes, kTickNames[i], values, [&] { SetARDTicks(data(axes)->ard, i, values); });
}

void set_axis_ticklabel_notify(GObject *axes, int i, NStrings *strings) {
    // set_axis_ticklabel frees the outer record after SetARDTickLabels; here that record stays
    // with the caller, whose strings the render data has taken.
    axes_notify_write(axes, kTickLabelNames[i], strings, [&] { SetARDTickLabels(data(axes)->ard, i, strings); });
}

void set_axis_tickdir_notify(GObject *axes, int dir) {
    AxesData *d = data(axes);
    if (d->tickDir == dir) return;
    int32_t value = dir;
    axes_notify_write(axes, "TickDir", &value, [&] { d->tickDir = value; });
}

/* ================================================================= limits */

void set_axis_lim(GObject *axes, int i, const double pair[2]) {
    double *lim = data(axes)->lim[i];
    // Writing the limits it already has changes nothing, not even the dirty mark. The limit mode
    // is not touched in this function.
    if (lim[0] == pair[0] && lim[1] == pair[1]) return;
    GO_InvalObject(axes);
    lim[0] = pair[0];
    lim[1] = pair[1];
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

void set_axis_limmode(GObject *axes, int i, int mode) {
    AxesData *d = data(axes);
    if (d->limMode[i] == mode) return;
    d->limMode[i] = mode;
    // Manual freezes the limits at their present values, so the picture stays as it is; automatic
    // needs a layout to find new ones.
    if (mode == kModeAuto) relayout(axes);
}

/* ============================================= scales, directions, grids */

void set_axis_scale(GObject *axes, int i, int scale) {
    AxesData *d = data(axes);
    if (d->scale[i] == scale) return;
    // Minor grid and minor ticks follow the scale. With XGrid on, going from linear to log turns
    // XMinorGrid and XMinorTick on; going back turns both off, also where they had been set by
    // hand.
    if (scale == 1) {
        goSetInt(axes, kMinorGridNames[i], d->grid[i]);
        goSetInt(axes, kMinorTickNames[i], 1);
    } else {
        goSetInt(axes, kMinorGridNames[i], 0);
        goSetInt(axes, kMinorTickNames[i], 0);
    }
    d->scale[i] = scale;
    recompute_axis_render_data(axes);
    GO_InvalObject(axes);
    GO_SetDirty(axes, 1);
}
void set_axis_xscale(GObject *axes, int scale) { set_axis_scale(axes, kAxisX, scale); }
void set_axis_yscale(GObject *axes, int scale) { set_axis_scale(axes, kAxisY, scale); }
void set_axis_zscale(GObject *axes, int scale) { set_axis_scale(axes, kAxisZ, scale); }

void set_axis_dir(GObject *axes, int i, int dir) {
    AxesData *d = data(axes);
    if (d->dir[i] == dir) return;
    d->dir[i] = dir;
    recompute_axis_render_data(axes);
    GO_InvalObject(axes);
    GO_SetDirty(axes, 1);
}

void set_axis_grid(GObject *axes, int i, int on) {
    AxesData *d = data(axes);
    if (d->grid[i] == on) return;
    d->grid[i] = on;
    GO_InvalObject(axes);
    GO_SetDirty(axes, 1);
    // On a log axis the minor grid goes with the major one; on a linear axis it keeps its own
    // setting. Unlike the minor grid's setter, this function does not itself mark the render data
    // as out of date.
    if (d->scale[i] == 1) goSetInt(axes, kMinorGridNames[i], on);
}

void set_axis_minorgrid(GObject *axes, int i, int on) {
    AxesData *d = data(axes);
    if (d->minorGrid[i] == on) return;
    d->minorGrid[i] = on;
    recompute_axis_render_data(axes);
    GO_InvalObject(axes);
    GO_SetDirty(axes, 1);
}

void set_axis_minortick(GObject *axes, int i, int on) {
    AxesData *d = data(axes);
    if (d->minorTick[i] == on) return;
    d->minorTick[i] = on;
    relayout(axes);
}
void set_axis_xminortick(GObject *axes, int on) { set_axis_minortick(axes, kAxisX, on); }
void set_axis_yminortick(GObject *axes, int on) { set_axis_minortick(axes, kAxisY, on); }

/* ======================================================= ticks and labels */

void set_axis_tick(GObject *axes, int i, const NReals *values) {
    GO_InvalObject(axes);
    // Ticks given by hand switch the axis to manual. That call may store an empty list when there
    // was none; the next line puts the copy in its place.
    set_axis_tickmode(axes, i, kModeManual);
    SetARDTicks(data(axes)->ard, i, copy_NReals(values));
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

void set_axis_tickmode(GObject *axes, int i, int mode) {
    AxesData *d = data(axes);
    if (d->tickMode[i] == mode) return;
    d->tickMode[i] = mode;
    if (mode == kModeAuto) {
        relayout(axes);
    } else if (!GetARDTicks(d->ard)[i]) {
        // Manual mode keeps the ticks that are there; if there are none yet, a zeroed record gives
        // readers an empty list in place of a null pointer.
        SetARDTicks(d->ard, i, static_cast<NReals *>(utCalloc(1, sizeof(NReals))));
    }
}

void set_axis_ticklabel(GObject *axes, int i, const NStrings *strings) {
    GO_InvalObject(axes);
    NStrings *copy = copy_NStrings(strings);
    // Unless the kind is 1, a text such as 1|2|3 is cut at the bars into three labels. This works
    // on the copy, so the caller's strings stay whole.
    if (copy->kind != 1) split_NStrings_at(copy, "|");
    SetARDTickLabels(data(axes)->ard, i, copy);
    utFree(copy); /* the render data took the strings over */
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

void set_axis_ticklabelmode(GObject *axes, int i, int mode) {
    AxesData *d = data(axes);
    if (d->tickLabelMode[i] == mode) return;
    d->tickLabelMode[i] = mode;
    // Manual keeps the labels now in the render data. Automatic drops them with a null list, so
    // that the next layout does not find the old ones.
    if (mode != kModeAuto) return;
    GO_InvalObject(axes);
    SetARDTickLabels(d->ard, i, nullptr);
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

/* ================================================= TickDir and TickLength */

void set_axis_tickdir(GObject *axes, int dir) {
    AxesData *d = data(axes);
    if (d->tickDir == dir) return;
    d->tickDir = dir;
    relayout(axes);
}
void set_axis_tickdirmode(GObject *axes, int mode) {
    AxesData *d = data(axes);
    if (d->tickDirMode == mode) return;
    d->tickDirMode = mode;
    // Both directions ask for a new layout, unlike the limit mode, where going to manual does not.
    relayout(axes);
}
void set_axis_ticklength(GObject *axes, const double v[2]) {
    AxesData *d = data(axes);
    if (d->tickLength[0] == v[0] && d->tickLength[1] == v[1]) return;
    GO_InvalObject(axes);
    d->tickLength[0] = v[0];
    d->tickLength[1] = v[1];
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

/* ================================================================ records */

namespace {

// The index goes straight into arrays of the axes record, so a record must belong to the family
// whose get and set functions it uses.
int idx(const PropertyRecord *rec) { return axes_record_index(rec); }

ValueCell get_Lim(GObject *o, const PropertyRecord *rec) {
    // Automatic limits may be out of date until a layout has run, so it comes before the read. The
    // cell points into the axes record and is no copy.
    update_axis_render_data(o);
    return pointer_cell(data(o)->lim[idx(rec)]);
}
void set_Lim(GObject *o, ValueCell v, const PropertyRecord *rec) {
    set_axis_lim(o, idx(rec), static_cast<const double *>(v.p));
}
ValueCell get_LimMode(GObject *o, const PropertyRecord *rec) { return int_cell(data(o)->limMode[idx(rec)]); }
void set_LimMode(GObject *o, ValueCell v, const PropertyRecord *rec) { set_axis_limmode(o, idx(rec), v.i); }

// One get function for the per-axis integer arrays, with the array as a template argument: with
// AxesData::scale and the record of YScale it reads scale[1]. It runs no layout.
template <int32_t (AxesData::*Field)[kAxisCount]>
ValueCell get_axis_int(GObject *o, const PropertyRecord *rec) {
    return int_cell((data(o)->*Field)[idx(rec)]);
}
template <void (*Set)(GObject *, int, int)>
void set_axis_int(GObject *o, ValueCell v, const PropertyRecord *rec) {
    Set(o, idx(rec), v.i);
}

ValueCell get_Tick(GObject *o, const PropertyRecord *rec) {
    update_axis_render_data(o);
    return pointer_cell(GetARDTicks(data(o)->ard)[idx(rec)]);
}
void set_Tick(GObject *o, ValueCell v, const PropertyRecord *rec) {
    set_axis_tick(o, idx(rec), static_cast<const NReals *>(v.p));
}
ValueCell get_TickLabel(GObject *o, const PropertyRecord *rec) {
    update_axis_render_data(o);
    return pointer_cell(GetARDTickLabels(data(o)->ard, idx(rec)));
}
void set_TickLabel(GObject *o, ValueCell v, const PropertyRecord *rec) {
    set_axis_ticklabel(o, idx(rec), static_cast<const NStrings *>(v.p));
}

// The layout may turn the ticks through set_axis_tickdir_notify, so it runs before the read;
// TickLength is read as stored.
ValueCell get_TickDir(GObject *o, const PropertyRecord *) {
    update_axis_render_data(o);
    return int_cell(data(o)->tickDir);
}
void set_TickDir(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_tickdir(o, v.i); }
ValueCell get_TickDirMode(GObject *o, const PropertyRecord *) { return int_cell(data(o)->tickDirMode); }
void set_TickDirMode(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_tickdirmode(o, v.i); }
ValueCell get_TickLength(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->tickLength); }
void set_TickLength(GObject *o, ValueCell v, const PropertyRecord *) {
    set_axis_ticklength(o, static_cast<const double *>(v.p));
}
void initDefault_TickLength(PropertyRecord *rec) {
    // The block lives on as the record's default, so it is not freed here.
    // get_axis_ticklength_current takes the first number for two-dimensional axes and the second
    // for the others.
    auto *p = static_cast<double *>(utMalloc(2 * sizeof(double)));
    p[0] = 0.01;
    p[1] = 0.025;
    rec->defaultPointer = p;
}

/* The singular default name of an obsolete plural one: "axes" + the axis
 * letter + the singular property name.  The letter is the name's fifth
 * character only when the name has the form "axes<letter>..."; else it
 * is the record's own axis. */
std::string singular_default_name(const char *defaultName, const PropertyRecord *rec, const char *singular) {
    // The record's axis is the starting value: 'X' plus 0, 1 or 2 gives X, Y or Z, and the clamp
    // keeps an index outside that range on one of the three letters.
    char letter = static_cast<char>('X' + std::clamp(idx(rec), 0, 2));
    // The length test comes first because the fifth character is read below. axesYMinorTicks with
    // MinorTick gives axesYMinorTick; a lower-case y gives the same name; axesLineWidth has L
    // there and falls back to the record's axis.
    if (defaultName && utStrlen(defaultName) > 4 && utStrncmpi(defaultName, "axes", 4) == 0) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(defaultName[4])));
        if (c == 'X' || c == 'Y' || c == 'Z') letter = c;
    }
    return std::string("axes") + letter + singular;
}
KD_SET_CONVERTER(conv_MinorTicks) {
    // With an object the default name passes through unchanged. Without one the call concerns a
    // default, which goes under the singular name; the string is kept in a local because the
    // converter receives a pointer into it.
    const std::string name = o ? std::string() : singular_default_name(defaultName, rec, "MinorTick");
    return set_Enum_from_Matrix(value, o, rec, list, o ? defaultName : name.c_str(), enums);
}
KD_SET_CONVERTER(conv_TickLabels) {
    const std::string name = o ? std::string() : singular_default_name(defaultName, rec, "TickLabel");
    return conv_StringList(value, o, rec, list, o ? defaultName : name.c_str(), enums);
}
/* The plural names read the value of the singular record; without an
 * object, the singular record's default. */
KD_GET_CONVERTER(get_TickLabels_as_Matrix) {
    if (o) return get_NStrings_as_Matrix(rec, o, unused, value, enums);
    // Indices 0 and 1 pick X and Y, whatever else is left picks Z. The records are defined further
    // down and read at the time of the call, not while the tables are built.
    PropertyRecord *singular = idx(rec) == 0 ? &axesRecord_XTickLabel
                               : idx(rec) == 1 ? &axesRecord_YTickLabel
                                               : &axesRecord_ZTickLabel;
    return prop_GetDefaultMatrix(AXES_object, singular, nullptr);
}

// These three helpers take a record by value and return the changed copy, so they nest: the
// innermost call makes the record, the outer ones add converters, default and warning.
PropertyRecord conv(PropertyRecord r, PropGetConvertFcn g, PropSetConvertFcn s) { return prop_WithConverters(r, g, s); }
PropertyRecord init(PropertyRecord r, PropInitDefaultFcn f) {
    r.initDefault = f;
    return r;
}
PropertyRecord obsolete(PropertyRecord r, const char *id, const char *format) {
    r.warningId = id;
    r.warningFormat = format;
    return r;
}

PropertyRecord lim(const char *name) {
    return init(conv(prop_Record(name, get_Lim, set_Lim, kAxesFlagsUsual, kVisPublic, kTypeLimits),
                     get_Vector2_as_Matrix, conv_Limits),
                initDefault_UnitLimits);
}
PropertyRecord limMode(const char *name) {
    return prop_Record(name, get_LimMode, set_LimMode, kAxesFlagsUsual, kVisPublic, kTypeEnum, &g_axesAutoManual,
                       kModeAuto);
}
// Binds a field for reading to a setter for writing; the two must concern the same property, which
// the compiler does not check, as the setters share one signature.
template <int32_t (AxesData::*Field)[kAxisCount], void (*Set)(GObject *, int, int)>
PropertyRecord axisEnum(const char *name, EnumStrs *table, int def, uint32_t flags = kAxesFlagsUsual,
                        int visibility = kVisPublic) {
    return prop_Record(name, get_axis_int<Field>, set_axis_int<Set>, flags, visibility, kTypeEnum, table, def);
}

// The numbers are what the axes record stores, and code tests them directly: set_axis_scale takes
// 1 for log. The count in the table must match the items.
EnumStrsItem g_scaleItems[] = {{"linear", 0, utENUM_SHOWN, nullptr, nullptr}, {"log", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_scale = {2, g_scaleItems};
EnumStrsItem g_dirItems[] = {{"normal", 0, utENUM_SHOWN, nullptr, nullptr}, {"reverse", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_dir = {2, g_dirItems};
// The values do not follow the order of the list: in is 1 and stands first, out is 0. The default
// 1 of the TickDir record therefore means in.
EnumStrsItem g_tickDirItems[] = {{"in", 1, utENUM_SHOWN, nullptr, nullptr}, {"out", 0, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_tickDir = {2, g_tickDirItems};

PropertyRecord scale(const char *name) {
    return axisEnum<&AxesData::scale, set_axis_scale>(name, &g_scale, 0);
}
PropertyRecord dir(const char *name) { return axisEnum<&AxesData::dir, set_axis_dir>(name, &g_dir, 0); }
PropertyRecord grid(const char *name) { return axisEnum<&AxesData::grid, set_axis_grid>(name, &g_onOff, 0); }
PropertyRecord minorGrid(const char *name) {
    return axisEnum<&AxesData::minorGrid, set_axis_minorgrid>(name, &g_onOff, 0);
}
PropertyRecord minorTick(const char *name) {
    return axisEnum<&AxesData::minorTick, set_axis_minortick>(name, &g_onOff, 0);
}
// The plural record uses the field and the setter of the singular one, so XMinorTicks and
// XMinorTick change the same value; what the plural adds is the warning and the redirected name of
// a default.
PropertyRecord minorTicks(const char *name, const char *id, const char *format) {
    return obsolete(conv(axisEnum<&AxesData::minorTick, set_axis_minortick>(name, &g_onOff, 0, 0x3e3, kVisObsolete),
                         nullptr, conv_MinorTicks),
                    id, format);
}
PropertyRecord tick(const char *name) {
    return init(conv(prop_Record(name, get_Tick, set_Tick, kAxesFlagsUsual, kVisPublic, kTypeNReals),
                     get_NReals_as_Matrix, conv_IncreasingVector),
                initDefault_EmptyNReals);
}
PropertyRecord tickMode(const char *name) {
    return axisEnum<&AxesData::tickMode, set_axis_tickmode>(name, &g_axesAutoManual, kModeAuto);
}
PropertyRecord tickLabel(const char *name) {
    return init(conv(prop_Record(name, get_TickLabel, set_TickLabel, kAxesFlagsUsual, kVisPublic, kTypeNStrings),
                     get_NStrings_as_Matrix, conv_StringList),
                initDefault_EmptyNStrings);
}
// Get and set are those of the singular record, so both names reach the same strings in the render
// data; the converters redirect just the defaults.
PropertyRecord tickLabels(const char *name, const char *id, const char *format) {
    return obsolete(conv(prop_Record(name, get_TickLabel, set_TickLabel, 0x3e3, kVisObsolete, kTypeNStrings),
                         get_TickLabels_as_Matrix, conv_TickLabels),
                    id, format);
}
PropertyRecord tickLabelMode(const char *name) {
    return axisEnum<&AxesData::tickLabelMode, set_axis_ticklabelmode>(name, &g_axesAutoManual, kModeAuto);
}


}  // namespace

// The name given here is more than a label: the axis index is derived from it, so XLim in the
// place of YLim would read and write the X limits.
PropertyRecord axesRecord_XLim = lim("XLim");
PropertyRecord axesRecord_YLim = lim("YLim");
PropertyRecord axesRecord_ZLim = lim("ZLim");
PropertyRecord axesRecord_CLim = lim("CLim");
PropertyRecord axesRecord_ALim = lim("ALim");
PropertyRecord axesRecord_XLimMode = limMode("XLimMode");
PropertyRecord axesRecord_YLimMode = limMode("YLimMode");
PropertyRecord axesRecord_ZLimMode = limMode("ZLimMode");
PropertyRecord axesRecord_CLimMode = limMode("CLimMode");
PropertyRecord axesRecord_ALimMode = limMode("ALimMode");
PropertyRecord axesRecord_XScale = scale("XScale");
PropertyRecord axesRecord_YScale = scale("YScale");
PropertyRecord axesRecord_ZScale = scale("ZScale");
PropertyRecord axesRecord_XDir = dir("XDir");
PropertyRecord axesRecord_YDir = dir("YDir");
PropertyRecord axesRecord_ZDir = dir("ZDir");
PropertyRecord axesRecord_XGrid = grid("XGrid");
PropertyRecord axesRecord_YGrid = grid("YGrid");
PropertyRecord axesRecord_ZGrid = grid("ZGrid");
PropertyRecord axesRecord_XMinorGrid = minorGrid("XMinorGrid");
PropertyRecord axesRecord_YMinorGrid = minorGrid("YMinorGrid");
PropertyRecord axesRecord_ZMinorGrid = minorGrid("ZMinorGrid");
PropertyRecord axesRecord_XMinorTick = minorTick("XMinorTick");
PropertyRecord axesRecord_YMinorTick = minorTick("YMinorTick");
PropertyRecord axesRecord_ZMinorTick = minorTick("ZMinorTick");
// The format has two %s places, so the code that issues the warning must supply two strings.
PropertyRecord axesRecord_XMinorTicks =
    minorTicks("XMinorTicks", "VORMEL:Kodavine:RenamedProperty:XMinorTicks",
               "%s %s has been renamed XMinorTick for consistency\nwith other axes properties, whose names are "
               "singular, not plural.");
PropertyRecord axesRecord_YMinorTicks =
    minorTicks("YMinorTicks", "VORMEL:Kodavine:RenamedProperty:YMinorTicks",
               "%s %s has been renamed YMinorTick for consistency\nwith other axes properties, whose names are "
               "singular, not plural.");
PropertyRecord axesRecord_ZMinorTicks =
    minorTicks("ZMinorTicks", "VORMEL:Kodavine:RenamedProperty:ZMinorTicks",
               "%s %s has been renamed ZMinorTick for consistency\nwith other axes properties, whose names are "
               "singular, not plural.");
PropertyRecord axesRecord_XTick = tick("XTick");
PropertyRecord axesRecord_YTick = tick("YTick");
PropertyRecord axesRecord_ZTick = tick("ZTick");
PropertyRecord axesRecord_XTickMode = tickMode("XTickMode");
PropertyRecord axesRecord_YTickMode = tickMode("YTickMode");
PropertyRecord axesRecord_ZTickMode = tickMode("ZTickMode");
PropertyRecord axesRecord_XTickLabel = tickLabel("XTickLabel");
PropertyRecord axesRecord_YTickLabel = tickLabel("YTickLabel");
PropertyRecord axesRecord_ZTickLabel = tickLabel("ZTickLabel");
PropertyRecord axesRecord_XTickLabels =
    tickLabels("XTickLabels", "VORMEL:Kodavine:RenamedProperty:XTickLabels",
               "%s %s has been renamed XTickLabel for consistency with all other\nmode/value property pairs, whose "
               "root names are singular, not plural.");
PropertyRecord axesRecord_YTickLabels =
    tickLabels("YTickLabels", "VORMEL:Kodavine:RenamedProperty:YTickLabels",
               "%s %s has been renamed YTickLabel for consistency with all other\nmode/value property pairs, whose "
               "root names are singular, not plural.");
PropertyRecord axesRecord_ZTickLabels =
    tickLabels("ZTickLabels", "VORMEL:Kodavine:RenamedProperty:ZTickLabels",
               "%s %s has been renamed ZTickLabel for consistency with all other\nmode/value property pairs, whose "
               "root names are singular, not plural.");
PropertyRecord axesRecord_XTickLabelMode = tickLabelMode("XTickLabelMode");
PropertyRecord axesRecord_YTickLabelMode = tickLabelMode("YTickLabelMode");
PropertyRecord axesRecord_ZTickLabelMode = tickLabelMode("ZTickLabelMode");
// One value serves the three axes, so get_TickDir and set_TickDir ignore the record they are
// given.
PropertyRecord axesRecord_TickDir =
    prop_Record("TickDir", get_TickDir, set_TickDir, kAxesFlagsUsual, kVisPublic, kTypeEnum, &g_tickDir, 1);
PropertyRecord axesRecord_TickDirMode = prop_Record("TickDirMode", get_TickDirMode, set_TickDirMode, kAxesFlagsUsual,
                                                    kVisPublic, kTypeEnum, &g_axesAutoManual, kModeAuto);
PropertyRecord axesRecord_TickLength =
    init(conv(prop_Record("TickLength", get_TickLength, set_TickLength, kAxesFlagsUsual, kVisPublic, kTypeTickLength),
              get_Vector2_as_Matrix, conv_RealPoint),
         initDefault_TickLength);
