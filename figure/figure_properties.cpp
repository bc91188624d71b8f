/* figure_properties.cpp — the figure's 55 properties: enumerations,
 * factory values, get and set functions, the converters that validate, and
 * the records themselves.
 *
 * Window-side reactions (moving the window, colour tables, pointer, title)
 * are the window layer's listeners, not part of these set functions.
 *
 * Divisions: enumerations; factory values; get and set functions;
 * converters; the records.
 */
#include <cmath>
#include <cstring>

#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/units.h"
#include "core/value_conversion.h"
#include "core/value_messages.h"
#include "core/value_records.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_paper.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "sv.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ============================================================ enumerations */

namespace {

// A plain word that is listed normally. The two null fields belong to the warning of an obsolete
// word, as in the "new" row of NextPlot.
#define KD_WORD(name, value) {name, value, utENUM_SHOWN, nullptr, nullptr}
// The row count comes from sizeof, so items must be the array itself; a pointer would give a wrong
// count.
#define KD_ENUMS(table, items) EnumStrs table = {static_cast<int>(sizeof items / sizeof items[0]), items}

// Auto is 1 and manual is 0. Code elsewhere compares a mode with 1 to mean auto, so these values
// must not be exchanged.
EnumStrsItem g_autoManualItems[] = {KD_WORD("auto", 1), KD_WORD("manual", 0)};
KD_ENUMS(g_autoManual, g_autoManualItems);
EnumStrsItem g_colorNoneItems[] = {KD_WORD("none", 0)};
KD_ENUMS(g_colorNone, g_colorNoneItems);
EnumStrsItem g_menuBarItems[] = {KD_WORD("none", 0), KD_WORD("figure", 1)};
KD_ENUMS(g_menuBar, g_menuBarItems);
// The value is what gets stored, not the row's place: "auto" is the second row but has the value
// 2.
EnumStrsItem g_toolBarItems[] = {KD_WORD("none", 0), KD_WORD("auto", 2), KD_WORD("figure", 1)};
KD_ENUMS(g_toolBar, g_toolBarItems);
EnumStrsItem g_nextPlotItems[] = {
    {"new", 0, utENUM_OBSOLETE, "VORMEL:Kodavine:SupersededProperty:NextPlotNew", nullptr},
    KD_WORD("add", 1), KD_WORD("replace", 2), KD_WORD("replacechildren", 3)};
KD_ENUMS(g_nextPlot, g_nextPlotItems);
// Pixels and characters, which the figure's own Units accepts, are not offered for paper.
EnumStrsItem g_paperUnitsItems[] = {KD_WORD("inches", kUnitsInches), KD_WORD("centimeters", kUnitsCentimeters),
                                    KD_WORD("normalized", kUnitsNormalized), KD_WORD("points", kUnitsPoints)};
KD_ENUMS(g_paperUnits, g_paperUnitsItems);
// The paper code treats both nonzero values as turned, and so swaps width and height for either.
EnumStrsItem g_paperOrientationItems[] = {KD_WORD("portrait", 0), KD_WORD("landscape", 1), KD_WORD("rotated", 2)};
KD_ENUMS(g_paperOrientation, g_paperOrientationItems);
/* ORDER: as listed; the values are the hard-copy library's paper types. */
EnumStrsItem g_paperTypeItems[] = {
    KD_WORD("usletter", 0), KD_WORD("uslegal", 1), KD_WORD("A0", 2),       KD_WORD("A1", 3),
    KD_WORD("A2", 4),       KD_WORD("A3", 5),      KD_WORD("A4", 7),       KD_WORD("A5", 8),
    KD_WORD("B0", 9),       KD_WORD("B1", 10),     KD_WORD("B2", 11),      KD_WORD("B3", 12),
    KD_WORD("B4", 13),      KD_WORD("B5", 14),     KD_WORD("arch-A", 20),  KD_WORD("arch-B", 21),
    KD_WORD("arch-C", 22),  KD_WORD("arch-D", 23), KD_WORD("arch-E", 24),  KD_WORD("A", 15),
    KD_WORD("B", 16),       KD_WORD("C", 17),      KD_WORD("D", 18),       KD_WORD("E", 19),
    KD_WORD("tabloid", 25), {"a4letter", 6, utENUM_HIDDEN, nullptr, nullptr}, KD_WORD("<custom>", 26)};
KD_ENUMS(g_paperType, g_paperTypeItems);
// The values 0 to 26 each occur once, but not in row order: "A4" is the seventh row with the value
// 7, while the hidden "a4letter" has 6.
static_assert(sizeof g_paperTypeItems / sizeof g_paperTypeItems[0] == 27, "27 paper types");
// The values 3 and 12 are not used, so a value cannot serve as an index into this table.
EnumStrsItem g_pointerItems[] = {
    KD_WORD("arrow", 0),   KD_WORD("ibeam", 1),  KD_WORD("crosshair", 2), KD_WORD("watch", 4),
    KD_WORD("topl", 5),    KD_WORD("topr", 6),   KD_WORD("botl", 7),      KD_WORD("botr", 8),
    KD_WORD("circle", 9),  KD_WORD("cross", 10), KD_WORD("fleur", 11),    KD_WORD("custom", 13),
    KD_WORD("left", 14),   KD_WORD("top", 15),   KD_WORD("right", 16),    KD_WORD("bottom", 17),
    KD_WORD("fullcrosshair", 18)};
KD_ENUMS(g_pointer, g_pointerItems);
// The status of these rows changes at run time: figure_SetRendererAvailable shows or hides an
// engine here.
EnumStrsItem g_rendererItems[] = {KD_WORD("painters", kRendererPainters), KD_WORD("zbuffer", kRendererZbuffer),
                                  KD_WORD("OpenGL", kRendererOpenGL)};
KD_ENUMS(g_renderer, g_rendererItems);
// "alt" is 4 and stands before "extend", which is 3.
EnumStrsItem g_selectionTypeItems[] = {KD_WORD("normal", 1), KD_WORD("open", 2), KD_WORD("alt", 4),
                                       KD_WORD("extend", 3)};
KD_ENUMS(g_selectionType, g_selectionTypeItems);
EnumStrsItem g_unitsItems[] = {KD_WORD("inches", kUnitsInches),         KD_WORD("centimeters", kUnitsCentimeters),
                               KD_WORD("normalized", kUnitsNormalized), KD_WORD("points", kUnitsPoints),
                               KD_WORD("pixels", kUnitsPixels),         KD_WORD("characters", kUnitsCharacters)};
KD_ENUMS(g_units, g_unitsItems);
EnumStrsItem g_windowStyleItems[] = {KD_WORD("normal", 0), KD_WORD("modal", 1)};
KD_ENUMS(g_windowStyle, g_windowStyleItems);
// set_Position and set_OuterPosition store these values themselves, 0 and 1, to record which of
// the two was set last.
EnumStrsItem g_activePositionItems[] = {KD_WORD("position", 0), KD_WORD("outerposition", 1)};
KD_ENUMS(g_activePosition, g_activePositionItems);

/* The key names by value; the table lists them in value order except the
 * six keys after downarrow. */
constexpr const char *kKeyNamesByValue[119] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
    "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "escape", "f1", "f2",
    "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17", "f18",
    "f19", "f20", "f21", "f22", "f23", "f24", "numlock", "numpad0", "numpad1", "numpad2", "numpad3",
    "numpad4", "numpad5", "numpad6", "numpad7", "numpad8", "numpad9", "add", "divide", "multiply",
    "subtract", "decimal", "separator", "leftarrow", "rightarrow", "uparrow", "downarrow", "home", "end",
    "delete", "pageup", "pagedown", "insert", "pause", "scrolllock", "sysreq", "printscreen", "backspace",
    "tab", "linefeed", "return", "space", "shift", "capslock", "control", "alt", "clear", "execute", "help",
    "cancel", "select", "windows", "applications", "backquote", "hyphen", "equal", "backslash",
    "leftbracket", "rightbracket", "semicolon", "quote", "comma", "period", "slash"};
// Empty until build_key_table runs, which build_records does first. The list g_keys below already
// points here, so it needs no change once the rows are filled.
EnumStrsItem g_keyItems[119];
EnumStrs g_keys = {119, g_keyItems};

void build_key_table() {
    // Gives the listing pageup, pagedown, home, end, insert, delete. It must hold the values 82 to
    // 87 once each, or a key would be missing or doubled in the table.
    static constexpr int kOrder[] = {85, 86, 82, 83, 87, 84}; /* after downarrow */
    int row = 0;
    for (int v = 0; v < 119; ++v) {
        // These six were written when v was 81. The loop adds the other 113, which makes 119 rows;
        // from value 88 on, row and value agree again.
        if (v >= 82 && v <= 87) continue;
        g_keyItems[row++] = {kKeyNamesByValue[v], v, utENUM_SHOWN, nullptr, nullptr};
        if (v == 81)
            for (int k : kOrder) g_keyItems[row++] = {kKeyNamesByValue[k], k, utENUM_SHOWN, nullptr, nullptr};
    }
}

#undef KD_WORD
#undef KD_ENUMS

/* ========================================================== factory values */

template <typename T>
T *blockOf(const T &v) {
    // Raw memory filled by assignment, so T must be a plain record such as RealRect. The record it
    // is made for keeps the block as its default.
    auto *p = static_cast<T *>(utMalloc(sizeof(T)));
    *p = v;
    return p;
}

// Makes a zero-filled list of count numbers. A count of 0 gives a list whose values pointer is
// null, so readers must look at the count first.
NReals *new_NReals(int count) {
    auto *values = count ? static_cast<double *>(utCalloc(static_cast<size_t>(count), sizeof(double))) : nullptr;
    // This allocation reports failure by returning null, so that the values already obtained can
    // be freed before the out-of-memory error is raised.
    auto *r = static_cast<NReals *>(utTryCalloc(1, sizeof(NReals)));
    if (!r) {
        utFree(values);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    r->count = count;
    r->values = values;
    return r;
}

/* Runs of whole numbers, each column built from (count, start, step). */
struct Run {
    // The counts of the runs for one column must add up to the column's length, here 64. fill_runs
    // does not check this and would write into the next column or leave zeros.
    int count, start, step;
};
void fill_runs(double *column, std::initializer_list<Run> runs) {
    // The run {11, 31, -3} writes 31, 28 and so on down to 1. The pointer moves on through the
    // runs, so each one starts where the last ended.
    for (const Run &r : runs)
        for (int k = 0; k < r.count; ++k) *column++ = r.start + k * r.step;
}

/* The hue wheel, in 32nds. */
void init_Colormap(PropertyRecord *rec) {
    // 64 colours of three intensities, stored column by column: the reds at 0 to 63, the greens at
    // 64 to 127 and the blues at 128 to 191.
    NReals *m = new_NReals(192);
    double *red = m->values, *green = red + 64, *blue = green + 64;
    // The counts 11, 11, 21, 11 and 10 make 64. The first colour is red 32, green 0, blue 0, which
    // the division below turns into [1 0 0].
    fill_runs(red, {{11, 32, 0}, {11, 31, -3}, {21, 0, 0}, {11, 1, 3}, {10, 32, 0}});
    fill_runs(green, {{11, 0, 3}, {22, 32, 0}, {10, 29, -3}, {21, 0, 0}});
    fill_runs(blue, {{22, 0, 0}, {10, 2, 3}, {22, 32, 0}, {10, 30, -3}});
    // Whole numbers over 32 are exact in binary, so the table carries no rounding error.
    for (int i = 0; i < 192; ++i) m->values[i] /= 32.0;
    rec->defaultPointer = m;
}

/* The dither table, row by row in 42nds. */
void init_Dithermap(PropertyRecord *rec) {
    static constexpr unsigned char kRows[64][3] = {
        {14, 14, 0}, {14, 28, 0}, {14, 42, 0}, {28, 14, 0}, {28, 28, 0}, {28, 42, 0}, {42, 14, 0}, {42, 28, 0},
        {42, 42, 0}, {0, 14, 21}, {0, 28, 21}, {0, 42, 21}, {14, 0, 21}, {14, 14, 21}, {14, 28, 21}, {14, 42, 21},
        {28, 0, 21}, {28, 14, 21}, {28, 28, 21}, {28, 42, 21}, {42, 0, 21}, {42, 14, 21}, {42, 28, 21},
        {42, 42, 21}, {0, 14, 42}, {0, 28, 42}, {0, 42, 42}, {14, 0, 42}, {14, 14, 42}, {14, 28, 42},
        {14, 42, 42}, {28, 0, 42}, {28, 14, 42}, {28, 28, 42}, {28, 42, 42}, {42, 0, 42}, {42, 14, 42},
        {42, 28, 42}, {7, 0, 0}, {14, 0, 0}, {21, 0, 0}, {28, 0, 0}, {35, 0, 0}, {42, 0, 0}, {0, 7, 0},
        {0, 14, 0}, {0, 21, 0}, {0, 28, 0}, {0, 35, 0}, {0, 42, 0}, {0, 0, 7}, {0, 0, 14}, {0, 0, 21},
        {0, 0, 28}, {0, 0, 35}, {0, 0, 42}, {0, 0, 0}, {6, 6, 6}, {12, 12, 12}, {18, 18, 18}, {24, 24, 24},
        {30, 30, 30}, {36, 36, 36}, {42, 42, 42}};
    // The table above is written a colour at a time, while NReals wants whole columns, so the loop
    // turns it: colour r, intensity c goes to c * 64 + r.
    NReals *m = new_NReals(192);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 3; ++c) m->values[c * 64 + r] = kRows[r][c];
    // Brings the intensities into 0 to 1: 42 becomes 1 and 21 becomes 0.5.
    for (int i = 0; i < 192; ++i) m->values[i] /= 42.0;
    rec->defaultPointer = m;
}

void init_Alphamap(PropertyRecord *rec) {
    NReals *m = new_NReals(64);
    // Divided by 63, not 64, so that the ramp starts at 0 and ends at exactly 1. The divisor is a
    // double because k / 63 in integers would give 0 for all but the last entry.
    for (int k = 0; k < 64; ++k) m->values[k] = k / 63.0;
    rec->defaultPointer = m;
}

// The text is turned into a callback value here, since the property's get and set functions deal
// in callbacks and not in strings.
void init_CloseRequestFcn(PropertyRecord *rec) { rec->defaultPointer = StringToMCallback("closereq"); }

/* 0 stands for NaN. */
void init_PointerShapeCData(PropertyRecord *rec) {
    static constexpr const char *kRows[16] = {
        "0000002222200000", "0000222222222000", "0001111221111200", "0012212222212120",
        "0022222222222220", "0222222222222222", "0221111111111122", "0211111111111112",
        "0221111111111122", "0222111121211222", "0022222121212220", "0022222121212220",
        "0002222121212200", "0000222211122000", "0000002222200000", "0000000000000000"};
    vxArray *a = vxCreateDoubleMatrix(16, 16, vxREAL);
    double *p = vxGetPr(a);
    // The strings are rows but the matrix is stored by columns, hence the index c * 16 + r. With
    // NaN for 0, the result holds just the values check_PointerShapeCData accepts.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            int v = kRows[r][c] - '0';
            p[c * 16 + r] = v == 0 ? NAN : v;
        }
    vxSetArrayScope(a, 0);
    rec->defaultPointer = a;
}

void init_PointerShapeHotSpot(PropertyRecord *rec) {
    vxArray *a = vxCreateDoubleMatrix(1, 2, vxREAL);
    // Counted from 1, so this is the first row and column. check_PointerShapeHotSpot accepts 1 to
    // 16.
    vxGetPr(a)[0] = vxGetPr(a)[1] = 1;
    vxSetArrayScope(a, 0);
    rec->defaultPointer = a;
}

// Left, bottom, width and height in pixels, which fits the factory value of Units. The two must be
// changed together.
void init_Position(PropertyRecord *rec) { rec->defaultPointer = blockOf(RealRect{100, 100, 660, 520}); }
void init_ZeroRect(PropertyRecord *rec) { rec->defaultPointer = blockOf(RealRect{0, 0, 0, 0}); }
void init_ZeroPoint(PropertyRecord *rec) { rec->defaultPointer = blockOf(RealPoint{0, 0}); }

/* ============================================================ get and set */

FigureData *fd(GObject *o) { return figure_data(o); }

// These macros write the get and set functions for properties that are just a field. Neither
// redraws nor tells anyone; a property whose change has effects inside the figure has its set
// function written out below.
#define KD_FIELD_INT(getName, setName, field)                                                       \
    ValueCell getName(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->field); }          \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->field = v.i; }
#define KD_FIELD_GET(getName, field) \
    ValueCell getName(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->field); }
// Any nonzero value is stored as true, so the getter hands back 0 or 1.
#define KD_FIELD_BOOL(getName, setName, field)                                                       \
    ValueCell getName(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->field); }          \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->field = v.i != 0; }
#define KD_FIELD_CALLBACK(getName, setName, field)                                                  \
    ValueCell getName(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->field); }      \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { replace_callback(fd(o)->field, v); }
// The getter hands out the figure's own string, not a copy. It is good until the next set, which
// frees it.
#define KD_FIELD_STRING(getName, setName, field)                                                    \
    ValueCell getName(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->field); }      \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { replace_string(&fd(o)->field, v); }
#define KD_FIELD_ARRAY(getName, setName, field)                                                     \
    ValueCell getName(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->field); }      \
    void setName(GObject *o, ValueCell v, const PropertyRecord *) { replace_array(&fd(o)->field, v); }

// The field owns its string and the caller keeps its own, so the value is copied. Null clears the
// field.
void replace_string(char **slot, ValueCell v) {
    const char *s = static_cast<const char *>(v.p);
    // Setting the very pointer the getter handed out changes nothing, so no copy is made.
    if (s == *slot) return;
    // The copy is made before the old string is freed, since the new value may point into the old
    // one.
    char *copy = s ? utStrdup(s) : nullptr;
    utFree(*slot);
    *slot = copy;
}

void replace_array(vxArray **slot, ValueCell v) {
    const auto *a = static_cast<const vxArray *>(v.p);
    if (a == *slot) return;
    // The figure holds its own reference to the array, which the next set destroys. The caller's
    // array stays the caller's.
    vxArray *copy = a ? vxCreateSharedCopyNotOnArrayList(a) : nullptr;
    if (*slot) vxDestroyArray(*slot);
    *slot = copy;
}

void replace_NReals(NReals **slot, ValueCell v) {
    const auto *n = static_cast<const NReals *>(v.p);
    if (n == *slot) return;
    // As with strings, copied before the old list goes; afterwards the field and the caller share
    // no memory.
    NReals *copy = copy_NReals(n);
    free_NReals(*slot);
    *slot = copy;
}

// Just the getter is made here, because storing depends on whether figures are displayed. The
// other getter-only rows likewise have a set function of their own or none.
KD_FIELD_GET(get_BackingStore, BackingStore)
KD_FIELD_CALLBACK(get_CloseRequestFcn, set_CloseRequestFcn, CloseRequestFcn)
KD_FIELD_CALLBACK(get_KeyPressFcn, set_KeyPressFcn, KeyPressFcn)
KD_FIELD_CALLBACK(get_ResizeFcn, set_ResizeFcn, ResizeFcn)
KD_FIELD_CALLBACK(get_WindowButtonDownFcn, set_WindowButtonDownFcn, WindowButtonDownFcn)
KD_FIELD_CALLBACK(get_WindowButtonUpFcn, set_WindowButtonUpFcn, WindowButtonUpFcn)
KD_FIELD_CALLBACK(get_WindowButtonMotionFcn, set_WindowButtonMotionFcn, WindowButtonMotionFcn)
KD_FIELD_CALLBACK(get_HelpFcn, set_HelpFcn, HelpFcn)
KD_FIELD_STRING(get_FileName, set_FileName, FileName)
KD_FIELD_STRING(get_Name, set_Name, Name)
KD_FIELD_STRING(get_HelpTopicMap, set_HelpTopicMap, HelpTopicMap)
KD_FIELD_ARRAY(get_PointerShapeCData, set_PointerShapeCData, PointerShapeCData)
KD_FIELD_ARRAY(get_PointerShapeHotSpot, set_PointerShapeHotSpot, PointerShapeHotSpot)
KD_FIELD_ARRAY(get_PrintTemplate, set_PrintTemplate, PrintTemplate)
KD_FIELD_ARRAY(get_WaitStatus, set_WaitStatus, WaitStatus)
KD_FIELD_GET(get_DithermapMode_raw, DithermapMode)
KD_FIELD_BOOL(get_DoubleBuffer, set_DoubleBuffer, DoubleBuffer)
KD_FIELD_BOOL(get_IntegerHandle, set_IntegerHandle, IntegerHandle)
KD_FIELD_INT(get_InvertHardcopy, set_InvertHardcopy, InvertHardcopy)
KD_FIELD_INT(get_MenuBar, set_MenuBar, MenuBar)
KD_FIELD_INT(get_ToolBar, set_ToolBar, ToolBar)
KD_FIELD_INT(get_MinColormap, set_MinColormap, MinColormap)
KD_FIELD_INT(get_NextPlot, set_NextPlot, NextPlot)
KD_FIELD_GET(get_NumberTitle, NumberTitle)
KD_FIELD_GET(get_Pointer, Pointer)
KD_FIELD_INT(get_ActivePositionProperty, set_ActivePositionProperty, ActivePositionProperty)
KD_FIELD_INT(get_Renderer, set_Renderer, Renderer)
KD_FIELD_INT(get_RendererMode, set_RendererMode, RendererMode)
KD_FIELD_GET(get_Resize, Resize)
KD_FIELD_INT(get_SelectionType, set_SelectionType, SelectionType)
KD_FIELD_BOOL(get_ShareColors, set_ShareColors, ShareColors)
KD_FIELD_INT(get_WindowStyle, set_WindowStyle, WindowStyle)
ValueCell get_CurrentKey(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->CurrentKey); }
// The value is a set of bits, which get_CurrentModifier_as_Matrix turns into a cell array.
ValueCell get_CurrentModifier(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->CurrentModifier); }

#undef KD_FIELD_INT
#undef KD_FIELD_GET
#undef KD_FIELD_BOOL
#undef KD_FIELD_CALLBACK
#undef KD_FIELD_STRING
#undef KD_FIELD_ARRAY

ValueCell get_Alphamap(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->Alphamap); }
void set_Alphamap(GObject *o, ValueCell v, const PropertyRecord *) {
    // Stored first, then the figure is marked for redrawing. The mark is set even when the values
    // are the same as before.
    replace_NReals(&fd(o)->Alphamap, v);
    GO_InvalObject(o);
}

ValueCell get_Color(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->Color); }
void set_Color(GObject *o, ValueCell v, const PropertyRecord *) {
    auto *c = static_cast<ColorPtr>(v.p);
    FigureData *d = fd(o);
    // Equal colours are compared by content, so setting the same colour again costs no redraw. The
    // null checks keep equal_ColorPtr from being called when either side is missing.
    if (d->Color == c || (d->Color && c && equal_ColorPtr(d->Color, c))) return;
    // Copied before the old colour is destroyed, as the new value may depend on it.
    ColorPtr copy = copy_ColorPtr(c);
    destroy_ColorPtr(d->Color);
    d->Color = copy;
    GO_InvalObject(o);
}

ValueCell get_Colormap(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->Colormap); }
// Unlike Alphamap and Color, no redraw is asked for here.
void set_Colormap(GObject *o, ValueCell v, const PropertyRecord *) { replace_NReals(&fd(o)->Colormap, v); }
ValueCell get_Dithermap(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->Dithermap); }
void set_Dithermap(GObject *o, ValueCell v, const PropertyRecord *) { replace_NReals(&fd(o)->Dithermap, v); }
ValueCell get_FixedColors(GObject *o, const PropertyRecord *) { return pointer_cell(fd(o)->FixedColors); }
void set_FixedColors(GObject *o, ValueCell v, const PropertyRecord *) { replace_NReals(&fd(o)->FixedColors, v); }

/* Turning auto on redraws a palette figure whose z-buffer draws in true
 * colour, which then dithers. */
void set_DithermapMode(GObject *o, ValueCell v, const PropertyRecord *) {
    FigureData *d = fd(o);
    // An unchanged mode ends here, so repeated sets of auto do not redraw.
    if (d->DithermapMode == v.i) return;
    d->DithermapMode = v.i;
    WindowPtr w = gf_window(o);
    // By now the new mode is stored; these tests decide just about the redraw. A figure without a
    // window has nothing drawn that could be out of date.
    if (v.i != 1 || !w || wm_GetVisualType(w) != 1) return;
    RenderEngineInstance *instance = gf_RenderEngineData(o);
    if (instance && instance->engine == kRendererZbuffer)
        if (RenderBuffer *b = ZBufferEngineRenderBuffer(instance); b && b->kind == 3) GO_InvalObject(o);
}

// This state is kept in the part shared by graphics objects, not in FigureData, so it is read and
// written through the object's own accessors.
ValueCell get_Visible(GObject *o, const PropertyRecord *) { return int_cell(ggo_visible(o)); }

/* Stored off while figures are not displayed. */
void set_BackingStore(GObject *o, ValueCell v, const PropertyRecord *) {
    FigureData *d = fd(o);
    // The requested value is dropped, not remembered: a figure set to on in this state reads off
    // later as well.
    if (!svDisplayFigures()) d->BackingStore = 0;
    else d->BackingStore = v.i != 0;
}

void set_Visible(GObject *o, ValueCell v, const PropertyRecord *) {
    if (!svDisplayFigures()) {
        // Written raw, bypassing sgo_visible, and as 0 even when on was asked for.
        sgo_visible_raw(o, 0);
        return;
    }
    // Turning on a figure that is already visible is skipped. Turning one off goes through even if
    // it is off already.
    if (v.i && ggo_visible(o)) return;
    sgo_visible(o, v.i != 0);
}

void set_Pointer(GObject *o, ValueCell v, const PropertyRecord *) {
    FigureData *d = fd(o);
    if (d->Pointer == v.i) return;
    // Forgets where the pointer was last seen by storing -1, -1, so a position remembered under
    // the old shape is not carried over to the new one.
    if (DisplayRecord *r = figure_display(o)) r->LastPointerPos = Point{-1, -1};
    d->Pointer = v.i;
}

// Stores the state as 0 or 1 and does nothing to the window.
void set_Resize_changed(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->Resize = v.i != 0; }
void set_NumberTitle_changed(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->NumberTitle = v.i != 0; }

/* ---------------------------------------------------- handles and pointers */

ValueCell get_CurrentAxes(GObject *o, const PropertyRecord *) {
    // Asks the axes lookup instead of reading the field, so the handle returned belongs to an
    // object that was found. Without one the answer is -1.
    GObject *axes = get_figure_CurrentAxes_object(o);
    return double_cell(axes ? hoGetHandle(axes) : -1.0);
}
// Takes the handle unchecked. The tests for class and parent figure are in
// check_figure_CurrentAxes, which runs before this when a matrix is set.
void set_CurrentAxes(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->CurrentAxes = v.d; }

ValueCell get_CurrentObject(GObject *o, const PropertyRecord *) {
    GObject *target = handle2gobject(fd(o)->CurrentObject);
    // Reads -1 when the handle no longer leads to an object or leads to a hidden one. The field
    // keeps its value, so an object made visible again is reported again.
    return double_cell(target && IsHandleVisible(target) ? fd(o)->CurrentObject : -1.0);
}
void set_CurrentObject(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->CurrentObject = v.d; }

ValueCell get_CurrentMenu(GObject *o, const PropertyRecord *) {
    GObject *target = handle2gobject(fd(o)->CurrentMenu);
    // Differs from CurrentObject: just an existing but hidden menu is turned into -1. A handle
    // that leads to no object is returned as stored.
    return double_cell(target && !IsHandleVisible(target) ? -1.0 : fd(o)->CurrentMenu);
}
void set_CurrentMenu(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->CurrentMenu = v.d; }

ValueCell get_CurrentCharacter(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->CurrentCharacter); }
void set_CurrentCharacter(GObject *o, ValueCell v, const PropertyRecord *) {
    // Kept in 16 bits, the size of one character; higher bits are cut off.
    fd(o)->CurrentCharacter = static_cast<uint16_t>(v.i);
}

/* -------------------------------------------------------------- positions */

const Rect *screen_of(GObject *o) {
    // The window has to be current before the root's screen rectangle is read. Without a window
    // that step is left out.
    if (WindowPtr w = gf_window(o)) set_current_Window(w);
    return get_root_ScreenRect(get_root_object());
}

ValueCell get_Position(GObject *o, const PropertyRecord *) {
    vormelRect *r = &fd(o)->Position;
    // Brings the stored rectangle up to date in place. The pointer returned leads into the
    // figure's data, so the reader must not free it.
    update_vormelRect(r, screen_of(o));
    return pointer_cell(r);
}
ValueCell get_OuterPosition(GObject *o, const PropertyRecord *) {
    vormelRect *r = &fd(o)->OuterPosition;
    update_vormelRect(r, screen_of(o));
    return pointer_cell(r);
}

/* Through the record, as a set by name would go (with its listeners). */
void set_active_position(GObject *o, int32_t v);

/* A new pixel size lays the axes out again; moving the window is the
 * Position listener's work. */
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *r = static_cast<const RealRect *>(v.p);
    if (!r) return;
    FigureData *d = fd(o);
    // Must be measured before the new values are stored, to tell a resize from a move.
    const Rect before = gf_PixelPositionFast(o);
    set_vormelRect_values(&d->Position, r->a, r->b, r->c, r->d);
    // Recorded as 0, "position", so this rectangle is the one in force. The set goes through the
    // property record, which lets listeners hear of it.
    set_active_position(o, 0);
    const Rect after = gf_PixelPositionFast(o);
    WindowPtr w = gf_window(o);
    // Applies to a window the window system already knows. Moving from [100 100 660 520] to [200
    // 100 660 520] leaves the size alone, so neither the redraw nor the loop over the axes runs.
    if (w && gwr_winSysData(w) &&
        (after.right - after.left != before.right - before.left ||
         after.bottom - after.top != before.bottom - before.top)) {
        GO_InvalObject(o);
        // The children form a ring closed by a head link that is not itself a child. The walk
        // therefore starts after the head and ends on meeting it again; an empty list ends at
        // once.
        ZOInterface *head = ggo_children(o);
        for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
             link = zoiGetNextSibling(link))
            if (auto *child = static_cast<GObject *>(zoiGetObject(link)); child && hoGetClass(child) == AXES_object)
                recompute_axis_render_data(child);
    }
}

void set_OuterPosition(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *r = static_cast<const RealRect *>(v.p);
    if (!r) return;
    // No redraw and no new axes layout is started here, unlike in set_Position.
    set_vormelRect_values(&fd(o)->OuterPosition, r->a, r->b, r->c, r->d);
    set_active_position(o, 1);
}

ValueCell get_Units(GObject *o, const PropertyRecord *) { return int_cell(get_vormelRect_units(&fd(o)->Position)); }

void set_Units(GObject *o, ValueCell v, const PropertyRecord *) {
    FigureData *d = fd(o);
    // Values outside the table of units are ignored, as is the unit already in use.
    if (v.i < 0 || v.i >= kUnitsCount || v.i == get_vormelRect_units(&d->Position)) return;
    ZOInterface *zoi = ggo_zoi(o);
    // Without a window there is no screen to convert against, so a null reference is passed on.
    const Rect *screen = gf_window(o) ? screen_of(o) : nullptr;
    // The figure's size in pixels is the reference for CurrentPoint. It is taken before Position
    // changes units, so the point is measured against the figure as it was.
    const Rect pixels = gf_PixelPosition(o);
    if (zoi) {
        // The interface gets the three rectangles before the changes below. The last argument is
        // true for CurrentPoint, which has just x and y, and false for the two full rectangles.
        zodConvertPositionUnits(zoi, &d->Position, v.i, screen, "Position", false);
        zodConvertPositionUnits(zoi, &d->OuterPosition, v.i, screen, "OuterPosition", false);
        zodConvertPositionUnits(zoi, &d->CurrentPoint, v.i, &pixels, "CurrentPoint", true);
    }
    // Position, OuterPosition and CurrentPoint must change together, since the figure has one
    // Units property for them; get_Units reads it from Position.
    set_vormelRect_units(&d->Position, v.i, screen);
    set_vormelRect_units(&d->OuterPosition, v.i, screen);
    set_vormelRect_units(&d->CurrentPoint, v.i, &pixels);
}

ValueCell get_CurrentPoint(GObject *o, const PropertyRecord *) {
    // The point is measured inside the figure, so the reference is the figure's own pixel
    // rectangle and not the screen.
    const Rect pixels = gf_PixelPosition(o);
    vormelRect *r = &fd(o)->CurrentPoint;
    update_vormelRect(r, &pixels);
    return pointer_cell(r);
}
void set_CurrentPoint(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *p = static_cast<const RealPoint *>(v.p);
    // Sets x and y alone; the width and height of the rectangle that holds the point stay as they
    // are.
    if (p) set_vormelRect_xy(&fd(o)->CurrentPoint, p->x, p->y);
}

/* ============================================================= converters */

/* Double or single, two dimensions, three columns (no rows at all also
 * passes), every intensity in [0, 1]; a new full double copy. */
vxArray *checked_colormap(const vxArray *value) {
    // The null test stands first because the others look into the array. figError must not return,
    // as the lines below rely on the type being right.
    if (!value || !(vxIsDouble(value) || vxIsSingle(value)) || vxIsComplex(value)) figError(FigureMsg::ColormapType);
    /* 0-by-0 and any M-by-3, 0-by-3 among them. */
    const bool none = vxGetM(value) == 0 && vxGetN(value) == 0;
    if (vxGetNumberOfDimensions(value) != 2 || (vxGetN(value) != 3 && !none)) figError(FigureMsg::ColormapShape);
    // The result can be the input itself, which is why it is compared with value before being
    // destroyed, here and in the callers.
    vxArray *full = vxMustBeFullDouble(value);
    const double *p = vxGetPr(full);
    const size_t n = vxGetNumberOfElements(full);
    // The test inside is written as a negated range so that NaN fails too: a comparison with NaN
    // is false, and its negation raises the error.
    for (size_t i = 0; i < n; ++i)
        if (!(p[i] >= 0.0 && p[i] <= 1.0)) {
            if (full != value) vxDestroyArray(full);
            figError(FigureMsg::ColormapRange);
        }
    return full;
}

// Serves both Colormap and Dithermap. The matrix is checked, copied into a list, and then given to
// the object or, without one, to the list of defaults.
KD_SET_CONVERTER(set_Colormap_from_Matrix) {
    (void)enums;
    vxArray *full = checked_colormap(value);
    // Borrows the numbers of the checked matrix instead of copying them, so it must not be freed
    // and is of use just while that matrix lives. The count is rows times 3.
    NReals values{static_cast<int>(vxGetNumberOfElements(full)), vxGetPr(full)};
    if (values.count == 0) values.values = nullptr;
    NReals *copy = nullptr;
    try {
        // The block around this exists so that the full matrix, when it is a separate one, is
        // destroyed even if the copy fails.
        copy = copy_NReals(&values);
    } catch (...) {
        if (full != value) vxDestroyArray(full);
        throw;
    }
    if (full != value) vxDestroyArray(full);
    if (o) {
        try {
            // The set function copies the list again into the figure, so this one is freed
            // afterwards whether the set succeeds or throws.
            prop_SetPointer(rec, o, copy);
        } catch (...) {
            free_NReals(copy);
            throw;
        }
        free_NReals(copy);
        return kConvertDone;
    }
    // Here the list is handed over and not freed, as the default has to outlive this call.
    defaults_SetPointer(defaultName, copy, list);
    return kConvertDone;
}

KD_SET_CONVERTER(check_figure_CurrentAxes) {
    (void)list, (void)defaultName, (void)enums;
    // A current axes belongs to one figure, so it cannot be set as a default.
    if (!o) return kConvertRejected;
    // An empty value clears the property: -1 stands for no axes.
    if (!value || vxIsEmpty(value)) {
        prop_SetDouble(rec, o, -1.0);
        return kConvertDone;
    }
    GObject *axes = nullptr;
    // An error raised while looking up the handle is replaced by the figure's own message about
    // CurrentAxes.
    try {
        axes = Matrix_to_GObject(value);
    } catch (...) {
        figError(FigureMsg::CurrentAxesInvalid);
    }
    // The three tests build on each other: the object must exist before its class is read, and
    // must be axes before its figure is compared. Axes of another figure are refused.
    if (!axes) figError(FigureMsg::CurrentAxesInvalid);
    if (hoGetClass(axes) != AXES_object) figError(FigureMsg::CurrentAxesClass, goClassName(axes));
    if (get_parent_figure(axes) != o) figError(FigureMsg::CurrentAxesChild);
    prop_SetDouble(rec, o, hoGetHandle(axes));
    return kConvertDone;
}

KD_SET_CONVERTER(conv_CurrentMenu) {
    (void)list, (void)defaultName, (void)enums;
    if (!o) return kConvertRejected;
    GObject *target = Matrix_to_GObject(value);
    // Accepts a menu that lies in this figure, at whatever depth get_parent_figure can follow it.
    const bool menuHere = target && hoGetClass(target) == UIMENU_object && get_parent_figure(target) == o;
    // The figure itself is accepted as well. A null target is rejected here, since o is not null
    // by now, so the handle below is read from a real object.
    if (!menuHere && target != o) return kConvertRejected;
    prop_SetDouble(rec, o, hoGetHandle(target));
    return kConvertDone;
}

KD_SET_CONVERTER(conv_CurrentCharacter) {
    (void)enums;
    // One character exactly: an empty string and a longer one are both rejected, as is a number.
    if (!value || !vxIsChar(value) || vxGetNumberOfElements(value) != 1) return kConvertRejected;
    const int c = static_cast<int>(vxGetChars(value)[0]);
    if (o) {
        prop_SetInt(rec, o, c);
        return kConvertDone;
    }
    defaults_SetInt(defaultName, c, list);
    return kConvertDone;
}

KD_GET_CONVERTER(get_CurrentCharacter_as_Matrix) {
    (void)unused, (void)enums;
    // With an object the value is read through its property; without one the cell passed in is the
    // value, as when a default is being shown.
    const int c = o ? prop_GetInt(rec, o) : value->i;
    // Room for two bytes and the closing zero.
    char text[3] = {0, 0, 0};
    // A code above 255 is written as two bytes with the high one first: 0x8140 gives 0x81, then
    // 0x40. A code of 0 leaves the text empty.
    if (c > 0xFF) {
        text[0] = static_cast<char>((c >> 8) & 0xFF);
        text[1] = static_cast<char>(c & 0xFF);
    } else if (c != 0) {
        text[0] = static_cast<char>(c);
    }
    return string_to_Matrix(text);
}

KD_GET_CONVERTER(get_CurrentModifier_as_Matrix) {
    (void)unused, (void)enums;
    // The bits come from the object's property, or from the given cell when there is no object.
    const int bits = o ? prop_GetInt(rec, o) : value->i;
    return modifiers_to_CellArray(static_cast<unsigned>(bits));
}

/* 16-by-16 of 1, 2 or NaN. */
int check_PointerShapeCData(const vxArray *d) {
    // A wrong shape raises the figure's own message, while a wrong value further down is just
    // rejected and left to the caller to report.
    if (vxGetNumberOfDimensions(d) != 2 || vxGetM(d) != 16 || vxGetN(d) != 16) figError(FigureMsg::PointerShapeCData);
    const double *p = vxGetPr(d);
    // The shape test has made sure there are 256 elements. The order of storage does not matter,
    // because each element is tested alone.
    for (int i = 0; i < 256; ++i)
        if (!(std::isnan(p[i]) || p[i] == 1.0 || p[i] == 2.0)) return kConvertRejected;
    return 0;
}
KD_SET_CONVERTER(conv_PointerShapeCData) {
    (void)enums;
    // The array must be numeric first; the shape check then reads it as doubles and relies on the
    // conversion having been done.
    return conv_FullDouble(value, o, rec, list, defaultName, check_Numeric, check_PointerShapeCData);
}

int check_PointerShapeHotSpot(const vxArray *d) {
    if (vxGetNumberOfDimensions(d) != 2 || vxGetM(d) != 1 || vxGetN(d) != 2) figError(FigureMsg::PointerShapeHotSpot);
    const double *p = vxGetPr(d);
    // Negated so that NaN is rejected. Whole numbers are not required: 1.5 passes.
    for (int i = 0; i < 2; ++i)
        if (!(p[i] >= 1.0 && p[i] <= 16.0)) return kConvertRejected;
    return 0;
}
KD_SET_CONVERTER(conv_PointerShapeHotSpot) {
    (void)enums;
    return conv_FullDouble(value, o, rec, list, defaultName, check_Numeric, check_PointerShapeHotSpot);
}

int check_PrintTemplate(const vxArray *value) {
    // Accepts no value, an empty array of whatever type, a struct or a handle object. The null
    // test has to come first.
    if (!value || vxIsEmpty(value) || vxIsStruct(value) || vxIsA(value, "handle")) return 0;
    return kConvertRejected;
}
KD_SET_CONVERTER(conv_PrintTemplate) {
    (void)enums;
    return conv_ArrayChecked(value, o, rec, list, defaultName, check_PrintTemplate);
}

/* A real row or column vector (empty allowed). */
KD_SET_CONVERTER(conv_Alphamap) {
    // The numeric test is skipped for a null value, which conv_NReals deals with itself.
    if (value) check_Numeric(value);
    return conv_NReals(value, o, rec, list, defaultName, enums);
}

/* ============================================================ the records */

enum FigureProp : int {
    // These are the indexes into g_records and g_recordPointers. A new entry needs a record in
    // build_records as well, or the table holds a blank one.
    kFigAlphamap,
    kFigBackingStore,
    kFigCloseRequestFcn,
    kFigColor,
    kFigColormap,
    kFigCurrentAxes,
    kFigCurrentCharacter,
    kFigCurrentKey,
    kFigCurrentModifier,
    kFigCurrentMenu,
    kFigCurrentObject,
    kFigCurrentPoint,
    kFigDithermap,
    kFigDithermapMode,
    kFigDoubleBuffer,
    kFigFileName,
    kFigFixedColors,
    kFigHelpFcn,
    kFigHelpTopicMap,
    kFigIntegerHandle,
    kFigInvertHardcopy,
    kFigKeyPressFcn,
    kFigMenuBar,
    kFigToolBar,
    kFigMinColormap,
    kFigName,
    kFigNextPlot,
    kFigNumberTitle,
    kFigPaperUnits,
    kFigPaperOrientation,
    kFigPaperPosition,
    kFigPaperPositionMode,
    kFigPaperSize,
    kFigPaperType,
    kFigParent,
    kFigPointer,
    kFigPointerShapeCData,
    kFigPointerShapeHotSpot,
    kFigPosition,
    kFigOuterPosition,
    kFigActivePositionProperty,
    kFigPrintTemplate,
    kFigRenderer,
    kFigRendererMode,
    kFigResize,
    kFigResizeFcn,
    kFigSelectionType,
    kFigShareColors,
    kFigUnits,
    kFigVisible,
    kFigWaitStatus,
    kFigWindowButtonDownFcn,
    kFigWindowButtonMotionFcn,
    kFigWindowButtonUpFcn,
    kFigWindowStyle,
    // Must stay last, as it counts the entries and sizes both tables.
    kFigPropCount
};
static_assert(kFigPropCount == 55, "the figure has 55 properties of its own");

// The ten low flag bits, all set. Records that pass another number leave some out: 0x1ff lacks
// 0x200 and 0x3f7 lacks 0x008.
constexpr uint32_t kStd = 0x3ff;

PropertyRecord rec(const char *name, PropGetFcn get, PropSetFcn set, uint32_t flags, int vis, int type,
                   EnumStrs *enums = nullptr, int32_t def = 0) {
    return prop_Record(name, get, set, flags, vis, type, enums, def);
}
// This and the next two helpers take a record by value and return it changed, so that they can be
// nested around rec in one expression.
PropertyRecord conv(PropertyRecord r, PropGetConvertFcn get, PropSetConvertFcn set) {
    return prop_WithConverters(r, get, set);
}
PropertyRecord initialised(PropertyRecord r, PropInitDefaultFcn init) {
    r.initDefault = init;
    return r;
}
PropertyRecord obsolete(PropertyRecord r, const char *id, const char *text) {
    r.warningId = id;
    r.warningFormat = text;
    return r;
}

// The links between values and modes, and the pointer table below, hold addresses of these
// elements, so the array must not move or be copied.
PropertyRecord g_records[kFigPropCount];
PropertyRecord *g_recordPointers[kFigPropCount];
// A null pointer here means the records are not built yet; figure_PropertyList tests for it.
ClassPropertyList g_list = {0, nullptr};

void build_records() {
    // Comes first, so that the key names are in place before the CurrentKey record that refers to
    // them is handed out.
    build_key_table();
    // Fills in the warning text of "new" at run time; that word must therefore stay in row 0 of
    // the table.
    g_nextPlotItems[0].messageText = kNextPlotNewText;
    PropertyRecord *r = g_records;
    r[kFigAlphamap] = initialised(conv(rec("Alphamap", get_Alphamap, set_Alphamap, 0x1ff, kVisPublic, kTypeNReals),
                                       get_NReals_as_Matrix, conv_Alphamap),
                                  init_Alphamap);
    r[kFigBackingStore] = rec("BackingStore", get_BackingStore, set_BackingStore, kStd, kVisPublic, kTypeEnum, &g_onOff, 1);
    r[kFigCloseRequestFcn] = initialised(rec("CloseRequestFcn", get_CloseRequestFcn, set_CloseRequestFcn, kStd,
                                             kVisPublic, kTypeCallback),
                                         init_CloseRequestFcn);
    // The enumeration adds the word "none" to the colours the converter accepts.
    r[kFigColor] = initialised(conv(rec("Color", get_Color, set_Color, kStd, kVisPublic, kTypeColorOrNone, &g_colorNone),
                                    get_ColorOrNone_as_Matrix, conv_ColorOrNone),
                               initDefault_Black);
    r[kFigColormap] = initialised(conv(rec("Colormap", get_Colormap, set_Colormap, 0x1ff, kVisPublic, kTypeNReals),
                                       get_Colormap_as_Matrix, set_Colormap_from_Matrix),
                                  init_Colormap);
    r[kFigCurrentAxes] = conv(rec("CurrentAxes", get_CurrentAxes, set_CurrentAxes, 0x3c1, kVisPublic, kTypeHandle),
                              get_Handle_as_Matrix, check_figure_CurrentAxes);
    // A handle is a double, so its default goes into a field of its own and not through the
    // integer argument of rec. -1 means no object, as in the getter.
    r[kFigCurrentAxes].defaultDouble = -1;
    r[kFigCurrentCharacter] = conv(rec("CurrentCharacter", get_CurrentCharacter, set_CurrentCharacter, 0x3e1,
                                       kVisPublic, kTypeInt),
                                   get_CurrentCharacter_as_Matrix, conv_CurrentCharacter);
    // There is no set function, so the value cannot be set through the record. The default of -1
    // matches no key in the table.
    r[kFigCurrentKey] = rec("CurrentKey", get_CurrentKey, nullptr, 0x380, kVisHidden, kTypeEnum, &g_keys, -1);
    r[kFigCurrentModifier] = conv(rec("CurrentModifier", get_CurrentModifier, nullptr, 0x380, kVisHidden, kTypeInt),
                                  get_CurrentModifier_as_Matrix, nullptr);
    r[kFigCurrentMenu] = obsolete(conv(rec("CurrentMenu", get_CurrentMenu, set_CurrentMenu, 0x3c1, kVisObsolete,
                                           kTypeHandle),
                                       get_Handle_as_Matrix, conv_CurrentMenu),
                                  kCurrentMenuId, kCurrentMenuText);
    r[kFigCurrentMenu].defaultDouble = -1;
    r[kFigCurrentObject] = conv(rec("CurrentObject", get_CurrentObject, set_CurrentObject, 0x3c1, kVisPublic,
                                    kTypeHandle),
                                get_Handle_as_Matrix, conv_Handle);
    // Without this line the default would be 0, which is not the value the getter uses for no
    // object.
    r[kFigCurrentObject].defaultDouble = -1;
    r[kFigCurrentPoint] = initialised(conv(rec("CurrentPoint", get_CurrentPoint, set_CurrentPoint, 0x3c1, kVisPublic,
                                               kTypeRealPoint),
                                           get_RealPoint_as_Matrix, conv_RealPoint),
                                      init_ZeroPoint);
    // Shares the colour map's converters, so a dither table is held to the same shape and range.
    r[kFigDithermap] = initialised(conv(rec("Dithermap", get_Dithermap, set_Dithermap, 0x1ff, kVisPublic, kTypeNReals),
                                        get_Colormap_as_Matrix, set_Colormap_from_Matrix),
                                   init_Dithermap);
    r[kFigDithermapMode] = rec("DithermapMode", get_DithermapMode_raw, set_DithermapMode, 0x1ff, kVisPublic, kTypeEnum,
                               &g_autoManual, 0);
    r[kFigDoubleBuffer] = rec("DoubleBuffer", get_DoubleBuffer, set_DoubleBuffer, kStd, kVisPublic, kTypeEnum, &g_onOff, 0);
    r[kFigFileName] = conv(rec("FileName", get_FileName, set_FileName, kStd, kVisPublic, kTypeString),
                           get_String_as_Matrix, conv_String);
    // The set converter is null although a set function exists: a finished list can be stored, but
    // a matrix is not converted.
    r[kFigFixedColors] = conv(rec("FixedColors", get_FixedColors, set_FixedColors, 0x380, kVisPublic, kTypeNReals),
                              get_Colormap_as_Matrix, nullptr);
    r[kFigHelpFcn] = rec("HelpFcn", get_HelpFcn, set_HelpFcn, kStd, kVisHidden, kTypeCallback);
    r[kFigHelpTopicMap] = conv(rec("HelpTopicMap", get_HelpTopicMap, set_HelpTopicMap, kStd, kVisHidden, kTypeString),
                               get_String_as_Matrix, conv_String);
    r[kFigIntegerHandle] = rec("IntegerHandle", get_IntegerHandle, set_IntegerHandle, kStd, kVisPublic, kTypeEnum,
                               &g_onOffYesNo, 1);
    r[kFigInvertHardcopy] = rec("InvertHardcopy", get_InvertHardcopy, set_InvertHardcopy, kStd, kVisPublic, kTypeEnum,
                                &g_onOff, 1);
    r[kFigKeyPressFcn] = rec("KeyPressFcn", get_KeyPressFcn, set_KeyPressFcn, kStd, kVisPublic, kTypeCallback);
    r[kFigMenuBar] = rec("MenuBar", get_MenuBar, set_MenuBar, kStd, kVisPublic, kTypeEnum, &g_menuBar, 1);
    r[kFigToolBar] = rec("ToolBar", get_ToolBar, set_ToolBar, kStd, kVisHidden, kTypeEnum, &g_toolBar, 2);
    r[kFigMinColormap] = conv(rec("MinColormap", get_MinColormap, set_MinColormap, kStd, kVisPublic, kTypeInt13,
                                  nullptr, 64),
                              get_Int_as_Matrix, conv_NonNegativeInt);
    r[kFigName] = conv(rec("Name", get_Name, set_Name, kStd, kVisPublic, kTypeString), get_String_as_Matrix, conv_String);
    r[kFigNextPlot] = rec("NextPlot", get_NextPlot, set_NextPlot, kStd, kVisPublic, kTypeEnum, &g_nextPlot, 1);
    r[kFigNumberTitle] = rec("NumberTitle", get_NumberTitle, set_NumberTitle_changed, kStd, kVisPublic, kTypeEnum,
                             &g_onOff, 1);
    // Inches, to fit the factory PaperSize of 8.5 by 11 and the factory PaperPosition.
    r[kFigPaperUnits] = rec("PaperUnits", get_PaperUnits, set_PaperUnits, 0x3f7, kVisPublic, kTypeEnum, &g_paperUnits,
                            kUnitsInches);
    r[kFigPaperOrientation] = rec("PaperOrientation", get_PaperOrientation, set_PaperOrientation, kStd, kVisPublic,
                                  kTypeEnum, &g_paperOrientation, 0);
    r[kFigPaperPosition] = initialised(conv(rec("PaperPosition", get_PaperPosition, set_PaperPosition, 0x3f7,
                                                kVisPublic, kTypeRealRect),
                                            get_RealRect_as_Matrix, conv_WidthHeight),
                                       init_PaperPosition);
    // Manual by default, so the factory rectangle is used as given and is not replaced by the
    // centred one.
    r[kFigPaperPositionMode] = rec("PaperPositionMode", get_PaperPositionMode, set_PaperPositionMode, kStd, kVisPublic,
                                   kTypeEnum, &g_autoManual, 0);
    r[kFigPaperSize] = initialised(conv(rec("PaperSize", get_PaperSize, set_PaperSize, kStd, kVisPublic, kTypeRealPoint),
                                        get_RealPoint_as_Matrix, conv_PaperSize),
                                   init_PaperSize);
    // Needed because get_PaperSize allocates a new point at each read. The other position getters
    // return pointers into the figure, which must not be freed.
    r[kFigPaperSize].release = [](void *p, const PropertyRecord *, GObject *) { utFree(p); };
    // Type 0, "usletter", agrees with the factory PaperSize.
    r[kFigPaperType] = rec("PaperType", get_PaperType, set_PaperType, 0x3bf, kVisPublic, kTypeEnum, &g_paperType, 0);
    // Starts as a copy of the record shared by graphics objects. The changes on the next two lines
    // touch the copy, so other classes keep theirs.
    r[kFigParent] = *get_GObject_PropertyList()->records[kGOParent];
    r[kFigParent].visibility = kVisOverride;
    r[kFigParent].flags = 0x3c1;
    r[kFigPointer] = rec("Pointer", get_Pointer, set_Pointer, kStd, kVisPublic, kTypeEnum, &g_pointer, 0);
    r[kFigPointerShapeCData] = initialised(conv(rec("PointerShapeCData", get_PointerShapeCData, set_PointerShapeCData,
                                                    kStd, kVisPublic, kTypeMatrix),
                                                get_Matrix_as_Matrix, conv_PointerShapeCData),
                                           init_PointerShapeCData);
    r[kFigPointerShapeHotSpot] = initialised(conv(rec("PointerShapeHotSpot", get_PointerShapeHotSpot,
                                                      set_PointerShapeHotSpot, kStd, kVisPublic, kTypeMatrix),
                                                  get_Matrix_as_Matrix, conv_PointerShapeHotSpot),
                                             init_PointerShapeHotSpot);
    r[kFigPosition] = initialised(conv(rec("Position", get_Position, set_Position, 0x3b7, kVisPublic, kTypeRealRect),
                                       get_RealRect_as_Matrix, conv_WidthHeight),
                                  init_Position);
    r[kFigOuterPosition] = initialised(conv(rec("OuterPosition", get_OuterPosition, set_OuterPosition, 0x381,
                                                kVisHidden, kTypeRealRect),
                                            get_RealRect_as_Matrix, conv_WidthHeight),
                                       init_ZeroRect);
    r[kFigActivePositionProperty] = rec("ActivePositionProperty", get_ActivePositionProperty,
                                        set_ActivePositionProperty, 0x381, kVisHidden, kTypeEnum, &g_activePosition, 1);
    r[kFigPrintTemplate] = conv(rec("PrintTemplate", get_PrintTemplate, set_PrintTemplate, kStd, kVisHidden,
                                    kTypeMatrix),
                                get_Matrix_as_Matrix, conv_PrintTemplate);
    r[kFigRenderer] = rec("Renderer", get_Renderer, set_Renderer, kStd, kVisPublic, kTypeEnum, &g_renderer,
                          kRendererPainters);
    // Auto by default, so Renderer is open to being chosen until a set of it makes this manual.
    r[kFigRendererMode] = rec("RendererMode", get_RendererMode, set_RendererMode, kStd, kVisPublic, kTypeEnum,
                              &g_autoManual, 1);
    r[kFigResize] = rec("Resize", get_Resize, set_Resize_changed, kStd, kVisPublic, kTypeEnum, &g_onOff, 1);
    r[kFigResizeFcn] = rec("ResizeFcn", get_ResizeFcn, set_ResizeFcn, kStd, kVisPublic, kTypeCallback);
    r[kFigSelectionType] = rec("SelectionType", get_SelectionType, set_SelectionType, 0x3e1, kVisPublic, kTypeEnum,
                               &g_selectionType, 1);
    r[kFigShareColors] = rec("ShareColors", get_ShareColors, set_ShareColors, kStd, kVisPublic, kTypeEnum,
                             &g_onOffYesNo, 1);
    // Pixels, the units in which the factory Position is written.
    r[kFigUnits] = rec("Units", get_Units, set_Units, 0x3f7, kVisPublic, kTypeEnum, &g_units, kUnitsPixels);
    r[kFigVisible] = rec("Visible", get_Visible, set_Visible, 0x3bf, kVisOverride, kTypeEnum, &g_onOff, 1);
    r[kFigWaitStatus] = conv(rec("WaitStatus", get_WaitStatus, set_WaitStatus, 0x3e1, kVisHidden, kTypeMatrix),
                             get_Matrix_as_Matrix, conv_SharedArray);
    r[kFigWindowButtonDownFcn] = rec("WindowButtonDownFcn", get_WindowButtonDownFcn, set_WindowButtonDownFcn, kStd,
                                     kVisPublic, kTypeCallback);
    r[kFigWindowButtonMotionFcn] = rec("WindowButtonMotionFcn", get_WindowButtonMotionFcn, set_WindowButtonMotionFcn,
                                       kStd, kVisPublic, kTypeCallback);
    r[kFigWindowButtonUpFcn] = rec("WindowButtonUpFcn", get_WindowButtonUpFcn, set_WindowButtonUpFcn, kStd, kVisPublic,
                                   kTypeCallback);
    r[kFigWindowStyle] = rec("WindowStyle", get_WindowStyle, set_WindowStyle, kStd, kVisPublic, kTypeEnum,
                             &g_windowStyle, 0);

    /* A set of the value forces its Mode to manual. */
    auto link = [](FigureProp value, FigureProp mode) {
        // Both directions are recorded: from the value one finds the mode to switch, and from the
        // mode the value it governs.
        g_records[value].modeRecord = &g_records[mode];
        g_records[mode].valueRecord = &g_records[value];
    };
    // Linked after the records are filled in, because assigning a whole record later would wipe
    // its link.
    link(kFigRenderer, kFigRendererMode);
    link(kFigDithermap, kFigDithermapMode);
    link(kFigPaperPosition, kFigPaperPositionMode);

    for (int i = 0; i < kFigPropCount; ++i) g_recordPointers[i] = &g_records[i];
    // Set last, since a non-null pointer tells figure_PropertyList that the table is complete.
    g_list = {kFigPropCount, g_recordPointers};
}

}  // namespace

namespace {
// Defined down here because it needs the records; set_Position and set_OuterPosition use it
// through the earlier declaration. prop_SetInt is used instead of writing the field so that
// listeners are told.
void set_active_position(GObject *o, int32_t v) { prop_SetInt(&g_records[kFigActivePositionProperty], o, v); }
}  // namespace

ClassPropertyList *figure_PropertyList() {
    // The table is built on first use and kept, so record addresses stay the same from call to
    // call.
    if (!g_list.records) build_records();
    return &g_list;
}

KD_GET_CONVERTER(get_Colormap_as_Matrix) {
    (void)unused, (void)enums;
    const NReals *m = o ? static_cast<const NReals *>(prop_GetPointer(rec, o)) : static_cast<const NReals *>(value->p);
    // The count covers all three columns: 192 numbers make 64 rows. A missing list gives 0 rows
    // and so a 0-by-0 matrix.
    const int rows = m ? m->count / 3 : 0;
    vxArray *a = vxCreateDoubleMatrix(rows, m && rows ? 3 : 0, vxREAL);
    // List and matrix are both stored by columns, so one copy of the whole block is enough.
    if (rows) std::memcpy(vxGetPr(a), m->values, sizeof(double) * 3 * static_cast<size_t>(rows));
    // What was read through the property is given back through it. A value passed in directly
    // belongs to the caller and is left alone.
    if (o) prop_ReleasePointer(rec, o, const_cast<NReals *>(m));
    return a;
}

// The result may be the input itself, so a caller must compare the two before destroying it.
vxArray *figure_CheckColormapValue(const vxArray *value) { return checked_colormap(value); }

void figure_SetRendererAvailable(int engine, bool available) {
    // Changes just how the word is listed; a figure already set to that engine keeps its value. An
    // engine not in the table changes nothing.
    for (EnumStrsItem &row : g_rendererItems)
        if (row.value == engine) row.status = available ? utENUM_SHOWN : utENUM_HIDDEN;
}

/* ================================================ accessors for other code */

int get_figure_WindowStyle(GObject *f) { return fd(f) ? fd(f)->WindowStyle : 0; }
// An object without figure data reads as 1, "add", the same as the factory value.
int get_figure_NextPlot(GObject *f) { return fd(f) ? fd(f)->NextPlot : 1; }
void set_figure_NextPlot(GObject *f, int v) {
    // Written straight to the field, not through the property record, so no listener is told. The
    // other setters below that assign a field work the same way.
    if (fd(f)) fd(f)->NextPlot = v;
}
int get_figure_DoubleBuffer(GObject *f) { return fd(f) ? fd(f)->DoubleBuffer : 0; }
// The fallback of 1 is "normal", again the factory value.
int get_figure_SelectionType(GObject *f) { return fd(f) ? fd(f)->SelectionType : 1; }
void set_figure_SelectionType(GObject *f, int v) {
    if (fd(f)) fd(f)->SelectionType = v;
}
int get_figure_IntegerHandle(GObject *f) { return fd(f) ? fd(f)->IntegerHandle : 0; }
void set_figure_IntegerHandle(GObject *f, int v) {
    if (fd(f)) fd(f)->IntegerHandle = v != 0;
}
void set_figure_CurrentObject(GObject *f, double h) {
    if (fd(f)) fd(f)->CurrentObject = h;
}
// A null object clears the property by storing -1.
void set_figure_CurrentObjectPtr(GObject *f, GObject *o) { set_figure_CurrentObject(f, o ? hoGetHandle(o) : -1.0); }
// The figure keeps a handle, not a pointer, so the object is looked up at each call and the result
// can be null. Hidden objects are returned too, unlike in get_CurrentObject.
GObject *get_figure_CurrentObjectPtr(GObject *f) { return fd(f) ? handle2gobject(fd(f)->CurrentObject) : nullptr; }
void set_figure_CurrentMenu(GObject *f, double h) {
    if (fd(f)) fd(f)->CurrentMenu = h;
}
// This and the other callback getters return the figure's own value, which a later set replaces,
// so it must not be freed or kept.
MCallback get_figure_KeyPressFcn(GObject *f) { return fd(f) ? fd(f)->KeyPressFcn : nullptr; }
MCallback get_figure_WindowButtonDownFcn(GObject *f) { return fd(f) ? fd(f)->WindowButtonDownFcn : nullptr; }
MCallback get_figure_WindowButtonUpFcn(GObject *f) { return fd(f) ? fd(f)->WindowButtonUpFcn : nullptr; }
MCallback get_figure_WindowButtonMotionFcn(GObject *f) { return fd(f) ? fd(f)->WindowButtonMotionFcn : nullptr; }
MCallback get_figure_HelpFcn(GObject *f) { return fd(f) ? fd(f)->HelpFcn : nullptr; }
MCallback get_figure_CloseRequestFcn(GObject *f) { return fd(f) ? fd(f)->CloseRequestFcn : nullptr; }
MCallback get_figure_ResizeFcn(GObject *f) { return fd(f) ? fd(f)->ResizeFcn : nullptr; }
// Points at the figure's own list, which the next set of Colormap frees.
const NReals *get_figure_Colormap(GObject *f) { return fd(f) ? fd(f)->Colormap : nullptr; }
void set_figure_visible(GObject *f, int on) {
    // Calls the set function itself, so the rules for figures that are not displayed hold here
    // too. It does not look at the record, so null will do.
    if (fd(f)) set_Visible(f, int_cell(on), nullptr);
}
void set_figure_BackingStore(GObject *f, int on) {
    // The value ends as off while figures are not displayed, whatever is passed.
    if (fd(f)) set_BackingStore(f, int_cell(on), nullptr);
}
void set_figure_WindowStyle(GObject *f, int v) {
    if (fd(f)) fd(f)->WindowStyle = v;
}
void set_figure_WindowPlaced(GObject *f, int v) {
    if (fd(f)) fd(f)->WindowPlaced = v != 0;
}

Point get_figure_CurrentPoint_pixels(GObject *f) {
    if (!fd(f)) return Point{0, 0};
    const Rect ref = gf_PixelPosition(f);
    // Converted from a copy, so reading in pixels leaves the stored point and its units as they
    // are.
    vormelRect copy = fd(f)->CurrentPoint;
    Rect out{0, 0, 0, 0};
    vormelRect_to_Rect(&copy, &ref, &out);
    // Left is the horizontal and top the vertical coordinate of the point.
    return Point_from_ints(out.left, out.top);
}

void set_figure_CurrentPoint_pixels(GObject *f, Point p) {
    if (!fd(f)) return;
    const Rect ref = gf_PixelPosition(f);
    // A point is stored as a rectangle one pixel wide and high. With h 10 and v 20 it is {20, 10,
    // 21, 11}, in the order top, left, bottom, right.
    Rect pixel{p.v, p.h, p.v + 1, p.h + 1};
    set_vormelRect_from_Rect(&fd(f)->CurrentPoint, &ref, &pixel);
}
