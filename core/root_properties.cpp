/* root_properties.cpp — the root's 23 properties: the screen and the
 * pointer, the current figure, the host interpreter's settings that pass
 * straight through to the host, and the root's own switches.
 *
 * ScreenSize and PointerLocation are computed on every get and handed out
 * as fresh values that the record's release function frees, so two gets
 * never share storage.
 *
 * Divisions: enumerations; the screen and the pointer; the current
 * figure; host settings; the root's own values; the records.
 */
#include <cmath>
#include <cstring>

#include "bridge/zo_bridge.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "core/units.h"
#include "core/value_messages.h"
#include "core/value_records.h"
#include "interp.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

/* ============================================================ enumerations */

namespace {



/* The host's display formats; the host numbers them from 1. */
EnumStrsItem g_formatItems[] = {
    {"short", 0, utENUM_SHOWN, nullptr, nullptr},  {"long", 1, utENUM_SHOWN, nullptr, nullptr},
    {"shortE", 2, utENUM_SHOWN, nullptr, nullptr}, {"longE", 3, utENUM_SHOWN, nullptr, nullptr},
    {"shortG", 4, utENUM_SHOWN, nullptr, nullptr}, {"longG", 5, utENUM_SHOWN, nullptr, nullptr},
    {"hex", 6, utENUM_SHOWN, nullptr, nullptr},    {"bank", 7, utENUM_SHOWN, nullptr, nullptr},
    {"+", 8, utENUM_SHOWN, nullptr, nullptr},      {"rational", 9, utENUM_SHOWN, nullptr, nullptr},
};
// The count must match the rows above, and kFormatCount too, since it bounds the values that
// get_Format and set_Format accept.
EnumStrs g_format = {10, g_formatItems};
constexpr int kFormatCount = 10;

EnumStrsItem g_spacingItems[] = {{"loose", 0, utENUM_SHOWN, nullptr, nullptr},
                                 {"compact", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_spacing = {2, g_spacingItems};

EnumStrsItem g_unitsItems[] = {
    {"inches", kUnitsInches, utENUM_SHOWN, nullptr, nullptr},
    {"centimeters", kUnitsCentimeters, utENUM_SHOWN, nullptr, nullptr},
    {"normalized", kUnitsNormalized, utENUM_SHOWN, nullptr, nullptr},
    {"points", kUnitsPoints, utENUM_SHOWN, nullptr, nullptr},
    {"pixels", kUnitsPixels, utENUM_SHOWN, nullptr, nullptr},
    {"characters", kUnitsCharacters, utENUM_SHOWN, nullptr, nullptr},
};
EnumStrs g_units = {6, g_unitsItems};

// Being outside RootData, it can be read without a root and keeps its value when a root is
// destroyed.
int32_t g_automaticFileUpdates = 1; /* kept beside the root class word */

RootData *data(GObject *root) { return get_root_data(root); }

// A null string value reads as empty, so the setters that use this can pass the result on without
// a test.
const char *text_of(const ValueCell &v) { return v.p ? static_cast<const char *>(v.p) : ""; }

// Gives utFree the shape of a record's release function. It suits only values whose getter
// allocates a new block on every call.
void release_block(void *p, const PropertyRecord *, GObject *) { utFree(p); }

/* ============================================== the screen and the pointer */

/* The screen in the root's units, as x, y, width, height. */
void screen_size(GObject *root, double out[4]) {
    RootData *d = data(root);
    Rect system;
    ws_GetScreenRect(&system);
    Rect packed;
    // The result is a position, not corners, kept in a Rect: left and bottom hold x and y, right
    // and top hold width and height. That is why the fields are read in this order on the next
    // line.
    Rect_to_pixelPosition(d->screenRect, &packed, &system);
    set_Real_rect(out, packed.left, packed.bottom, packed.right, packed.top);
    // Pixels are what the steps above produce, so conversion is needed only for other units.
    if (d->units != kUnitsPixels) gsConvertVormelRect(d->window, out, kUnitsPixels, d->units, d->screenRect);
}

ValueCell get_ScreenSize(GObject *o, const PropertyRecord *) {
    // The block passes to the caller and is freed by release_block, which the ScreenSize record
    // names.
    auto *r = static_cast<double *>(utMalloc(4 * sizeof(double)));
    screen_size(o, r);
    return pointer_cell(r);
}

ValueCell get_PointerLocation(GObject *o, const PropertyRecord *) {
    RootData *d = data(o);
    set_current_Window(d->window);
    Point p;
    ws_FindPointer(d->window, &p);
    vormelRect r{};
    r.units = kUnitsPixels;
    // The window system counts from 0 at the top left, the property from 1 at the bottom left. On
    // a screen 1080 high, h 99 and v 80 give (100, 1000). The size of 1 by 1 only fills the
    // rectangle; x and y alone are returned.
    set_vormelRect_values(&r, p.h + 1.0, static_cast<double>(ws_ScreenHeight()) - p.v, 1, 1);
    // The rectangle is labelled as pixels first, so this call converts from pixels to the root's
    // units.
    if (d->units != kUnitsPixels) set_vormelRect_units(&r, d->units, d->screenRect);
    auto *point = static_cast<RealPoint *>(utMalloc(sizeof(RealPoint)));
    *point = RealPoint{r.x, r.y};
    return pointer_cell(point);
}

void set_PointerLocation(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *given = static_cast<const RealPoint *>(v.p);
    RootData *d = data(o);
    if (!given) return;
    vormelRect r{};
    // The given numbers are in the root's units and must be labelled so before the conversion to
    // pixels, the reverse of the getter.
    r.units = d->units;
    set_vormelRect_values(&r, given->x, given->y, 1, 1);
    set_vormelRect_units(&r, kUnitsPixels, d->screenRect);
    if (r.pending) return; /* not reachable in pixels with this screen */
    set_current_Window(d->window);
    // Undoes the getter's arithmetic: on a screen 1080 high, (100, 1000) goes back to h 99 and v
    // 80. The subtraction is done in long long, so taking 1 from the lowest int cannot overflow.
    const long long h = static_cast<long long>(utDbl2Int(r.x)) - 1;
    const long long vv = utDbl2Int(static_cast<double>(ws_ScreenHeight()) - r.y);
    ws_WarpPointer(d->window, Point_from_ints(h, vv));
}

/* The pointer only goes to finite places. */
KD_SET_CONVERTER(conv_PointerLocation) {
    // Only a real numeric pair is checked here; a value of another kind or size goes on to
    // conv_RealPoint, which deals with it.
    if (value && vxIsNumeric(value) && !vxIsComplex(value) && vxGetNumberOfElements(value) == 2) {
        vxArray *d = vxMustBeFullDouble(value);
        const bool finite = std::isfinite(vxGetPr(d)[0]) && std::isfinite(vxGetPr(d)[1]);
        // vxMustBeFullDouble may return the value itself, which is not ours to free. A temporary
        // array is freed before the error is raised, because valueError would leave it behind; the
        // finite test has been stored by then.
        if (d != value) vxDestroyArray(d);
        if (!finite) valueError(ValueMsg::ValuesMustBeFinite);
    }
    return conv_RealPoint(value, o, rec, list, defaultName, enums);
}

ValueCell get_PointerWindow(GObject *o, const PropertyRecord *) {
    // Waiting events are handled first, so the answer reflects windows that have just moved,
    // opened or closed.
    ws_ProcessPendingEvents(-1);
    // The root is its own fallback, so the result is 0 when the pointer is over no figure.
    return double_cell(hoGetHandle(figureUnderPointer(o)));
}

ValueCell get_ScreenDepth(GObject *o, const PropertyRecord *) { return int_cell(data(o)->screenDepth); }
void set_ScreenDepth(GObject *o, ValueCell v, const PropertyRecord *) {
    RootData *d = data(o);
    // 0 asks the window for its real depth; another value is stored as given. Only the recorded
    // number changes, not the display.
    d->screenDepth = v.i == 0 ? wm_GetScreenDepth(d->window) : v.i;
}

// Has no storage of its own: it is on exactly when the recorded depth is 1. Setting ScreenDepth to
// 1 therefore turns it on, and setting ScreenDepth to 24 turns it off.
ValueCell get_BlackAndWhite(GObject *o, const PropertyRecord *) { return int_cell(data(o)->screenDepth == 1); }
void set_BlackAndWhite(GObject *o, ValueCell v, const PropertyRecord *) {
    RootData *d = data(o);
    // Turning it off reads the depth from the window again, so a depth set by hand before is not
    // restored.
    d->screenDepth = v.i ? 1 : wm_GetScreenDepth(d->window);
}

ValueCell get_ScreenPixelsPerInch(GObject *o, const PropertyRecord *) {
    return double_cell(data(o)->screenPixelsPerInch);
}
void set_ScreenPixelsPerInch(GObject *o, ValueCell v, const PropertyRecord *) {
    RootData *d = data(o);
    // NaN, infinity, zero and negative values are ignored without an error. An unchanged value
    // stops here too, which spares a rebuild of the font cache and the calls to the children.
    if (!std::isfinite(v.d) || !(v.d > 0) || v.d == d->screenPixelsPerInch) return;
    // Stored before the rebuild, which reads the new value from the record.
    d->screenPixelsPerInch = v.d;
    root_RebuildFontCache(o);
}
// The default depends on the screen and is known only at run time, so it is filled in by a
// function instead of a constant in the row.
void init_ScreenPixelsPerInch(PropertyRecord *rec) { rec->defaultDouble = ws_DefaultScreenPixelsPerInch(); }

ValueCell get_Units(GObject *o, const PropertyRecord *) { return int_cell(data(o)->units); }

/* ScreenSize changes with Units: its listeners hear the change with the
 * value in the new units, the pre-set event while the old units stand. */
void set_Units(GObject *o, ValueCell v, const PropertyRecord *) {
    RootData *d = data(o);
    // A value outside the enumeration leaves the units alone and sends no event.
    if (v.i < 0 || v.i >= kUnitsCount) return;
    const int32_t old = d->units;
    // The new units are put in place for a moment so that screen_size computes the value in them.
    d->units = v.i;
    double size[4];
    screen_size(o, size);
    ZOInterface *zoi = ggo_zoi(o);
    ZOPropInfo *prop = zoi ? zoiGetPropertyByName(zoi, "ScreenSize") : nullptr;
    // With no property to report on, the units are already the new ones, so nothing more is
    // needed.
    if (!prop) return;
    // From pixels to inches, both events carry the size in inches, but a listener that reads Units
    // sees pixels during the first and inches during the second. The size lies in a local array,
    // so the pointer is good only while the events run.
    d->units = old;
    zoiSendPropertyPreSetEvent(zoi, prop, size, ZODatabaseClient::getExternalClient());
    d->units = v.i;
    zoiSendPropertyPostSetEvent(zoi, prop, size, ZODatabaseClient::getExternalClient());
}

ValueCell get_CommandWindowSize(GObject *o, const PropertyRecord *) {
    RootData *d = data(o);
    // Asked of the host on every get. The pointer returned leads into the root's record, so the
    // caller must not free it, and the next get overwrites it.
    d->commandWindowSize = Point_from_ints(ioGetNumWindowColumns(), ioGetNumWindowRows());
    return pointer_cell(&d->commandWindowSize);
}

/* ======================================================= the current figure */

ValueCell get_CurrentFigure(GObject *o, const PropertyRecord *) {
    GObject *fig = get_root_CurrentFigureDontCreate(o);
    // -1 stands for no current figure; unlike get_root_CurrentFigure, reading the property never
    // makes one.
    return double_cell(fig ? hoGetHandle(fig) : -1.0);
}

void set_CurrentFigure(GObject *, ValueCell v, const PropertyRecord *) {
    // conv_CurrentFigure passes -1 for an empty value, meaning no change.
    if (v.d == -1.0) return;
    // A handle with no object behind it is ignored. The class is not tested here:
    // conv_CurrentFigure and set_root_CurrentFigure test it before the value arrives.
    if (GObject *fig = handle2gobject(v.d)) GO_MoveToFront(fig);
}

/* Empty leaves the current figure as it is. */
KD_SET_CONVERTER(conv_CurrentFigure) {
    (void)list, (void)defaultName, (void)enums;
    if (!o) return kConvertRejected;
    if (!value || vxIsEmpty(value)) {
        // The set still goes through the property with -1, which set_CurrentFigure then ignores.
        prop_SetDouble(rec, o, -1.0);
        return kConvertDone;
    }
    GObject *target = nullptr;
    // Accepts one real number or one handle object. Anything else leaves the target null and ends
    // in the error for an invalid figure handle.
    if ((vxIsNumeric(value) || vxIsA(value, "handle")) && !vxIsComplex(value) && vxGetNumberOfElements(value) == 1) {
        vxArray *d = vxMustBeFullDouble(value);
        const double h = vxGetPr(d)[0];
        if (d != value) vxDestroyArray(d);
        // NaN names no object, so it is not looked up and leads to the same error.
        target = std::isnan(h) ? nullptr : handle2gobject(h);
    }
    if (!target) rootError(RootMsg::NotAFigureHandle);
    // The object exists but is of another class, so this message can name that class. rootError
    // does not return, so the set below receives only a figure.
    if (hoGetClass(target) != FIGURE_object) rootError(RootMsg::WrongClassForFigure, goClassName(target));
    prop_SetDouble(rec, o, hoGetHandle(target));
    return kConvertDone;
}

/* ============================================================ host settings */

ValueCell get_Diary(GObject *, const PropertyRecord *) { return int_cell(nmIsDiaryEnabled()); }
void set_Diary(GObject *, ValueCell v, const PropertyRecord *) { nmDiaryFcn(v.i ? "on" : "off"); }

// The string belongs to the host and the record has no release function, so nothing frees it after
// the get.
ValueCell get_DiaryFile(GObject *, const PropertyRecord *) { return pointer_cell(nmGetDiaryFile()); }
void set_DiaryFile(GObject *, ValueCell v, const PropertyRecord *) { nmSetDiaryFile(text_of(v)); }

ValueCell get_Echo(GObject *, const PropertyRecord *) { return int_cell(inGetEcho()); }
void set_Echo(GObject *, ValueCell v, const PropertyRecord *) { inEcho(v.i != 0); }

ValueCell get_ErrorMessage(GObject *, const PropertyRecord *) { return pointer_cell(vxGetLastErrMsg()); }
// Only the text can be set this way; the error identifier becomes empty along with it.
void set_ErrorMessage(GObject *, ValueCell v, const PropertyRecord *) { vxSetLastErrIdAndMsg("", text_of(v)); }

ValueCell get_Format(GObject *, const PropertyRecord *) {
    // The host counts formats from 1 and the enumeration from 0: host number 5 reads as 4,
    // "shortG". A number outside the ten formats reads as "short".
    const int f = GetPrtfmt() - 1;
    return int_cell(f >= 0 && f < kFormatCount ? f : 0);
}
void set_Format(GObject *, ValueCell v, const PropertyRecord *) {
    // Out-of-range values are dropped, so the host never receives a number from here outside 1 to
    // 10.
    if (v.i >= 0 && v.i < kFormatCount) SetPrtfmt(v.i + 1);
}

ValueCell get_FormatSpacing(GObject *, const PropertyRecord *) {
    // The host keeps the spacing as the string it prints for a blank line: a newline is loose, and
    // any other string reads as compact.
    return int_cell(std::strcmp(GetNewline(), "\n") == 0 ? 0 : 1);
}
void set_FormatSpacing(GObject *, ValueCell v, const PropertyRecord *) { SetNewline(v.i == 0 ? "\n" : ""); }

ValueCell get_More(GObject *, const PropertyRecord *) { return int_cell(ioIsMoreOn()); }
// The host call takes the opposite sense: 0 for on and 1 for off.
void set_More(GObject *, ValueCell v, const PropertyRecord *) { ioMoreControl(v.i ? 0 : 1); }

ValueCell get_RecursionLimit(GObject *, const PropertyRecord *) { return int_cell(inGetMaxFrameCount()); }
void set_RecursionLimit(GObject *, ValueCell v, const PropertyRecord *) { inSetMaxFrameCount(v.i); }

ValueCell get_Language(GObject *o, const PropertyRecord *) { return pointer_cell(get_root_Language(o)); }
void set_Language(GObject *o, ValueCell v, const PropertyRecord *) { set_root_Language(o, text_of(v)); }

/* ======================================================= the root's own values */

ValueCell get_CallbackObject(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->callbackObject); }

ValueCell get_FixedWidthFontName(GObject *o, const PropertyRecord *) {
    return pointer_cell(data(o)->fixedWidthFontName);
}
void set_FixedWidthFontName(GObject *o, ValueCell v, const PropertyRecord *) {
    RootData *d = data(o);
    // Setting the stored pointer back changes nothing, so both the copy and the font cache rebuild
    // are skipped.
    if (v.p && v.p == d->fixedWidthFontName) return;
    // Copied before the old name is freed, so running out of memory leaves the old name in place.
    char *copy = utTryStrdup(text_of(v));
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    utFree(d->fixedWidthFontName);
    d->fixedWidthFontName = copy;
    // Fonts in the cache may have been chosen under the old name, so the cache is made anew and
    // the root's children are told.
    root_RebuildFontCache(o);
}

ValueCell get_HideUndocumented(GObject *o, const PropertyRecord *) { return int_cell(data(o)->hideUndocumented); }
void set_HideUndocumented(GObject *o, ValueCell v, const PropertyRecord *) { data(o)->hideUndocumented = v.i != 0; }

ValueCell get_ShowHiddenHandles(GObject *o, const PropertyRecord *) { return int_cell(data(o)->showHiddenHandles); }
void set_ShowHiddenHandles(GObject *o, ValueCell v, const PropertyRecord *) {
    data(o)->showHiddenHandles = v.i != 0;
}

ValueCell get_AutomaticFileUpdates(GObject *, const PropertyRecord *) { return int_cell(g_automaticFileUpdates); }
void set_AutomaticFileUpdates(GObject *, ValueCell v, const PropertyRecord *) {
    g_automaticFileUpdates = v.i != 0;
}

/* ================================================================ records */

enum RootProp : int {
    // The values index g_records, so they must stay in the order of its rows.
    // get_root_PropertyList also uses two of them to reach single rows; a shifted value would put
    // a default on the wrong property.
    kRootBlackAndWhite,
    kRootCallbackObject,
    kRootCommandWindowSize,
    kRootCurrentFigure,
    kRootDiary,
    kRootDiaryFile,
    kRootEcho,
    kRootErrorMessage,
    kRootFixedWidthFontName,
    kRootFormat,
    kRootFormatSpacing,
    kRootHideUndocumented,
    kRootLanguage,
    kRootMore,
    kRootPointerLocation,
    kRootPointerWindow,
    kRootRecursionLimit,
    kRootScreenDepth,
    kRootScreenPixelsPerInch,
    kRootScreenSize,
    kRootShowHiddenHandles,
    kRootUnits,
    kRootAutomaticFileUpdates,
    kRootPropCount
};
// Checks only the enumeration's count; adding a property also needs a row at the matching place in
// g_records.
static_assert(kRootPropCount == 23, "the root has 23 properties of its own");

// Takes and returns the record by value, so it can wrap a row inside the initialiser of g_records.
PropertyRecord released(PropertyRecord r, PropReleaseFcn release) {
    r.release = release;
    return r;
}

// A null setter makes a row read-only, as with CallbackObject and ScreenSize. Only PointerLocation
// and ScreenSize have release_block, because their getters allocate; putting it on a row whose
// getter returns borrowed storage, such as DiaryFile, would free memory still in use.
PropertyRecord g_records[kRootPropCount] = {
    /* kRootBlackAndWhite */
    prop_Record("BlackAndWhite", get_BlackAndWhite, set_BlackAndWhite, 0x3f1, kVisHidden, kTypeEnum, &g_onOff, 0),
    /* kRootCallbackObject */
    prop_WithConverters(prop_Record("CallbackObject", get_CallbackObject, nullptr, 0x380, kVisPublic, kTypeMatrix),
              get_Matrix_as_Matrix, nullptr),
    /* kRootCommandWindowSize */
    prop_WithConverters(prop_Record("CommandWindowSize", get_CommandWindowSize, nullptr, 0x380, kVisPublic, kTypePoint),
              get_Point_as_Matrix, nullptr),
    /* kRootCurrentFigure */
    prop_WithConverters(prop_Record("CurrentFigure", get_CurrentFigure, set_CurrentFigure, 0x381, kVisPublic, kTypeHandle),
              get_Handle_as_Matrix, conv_CurrentFigure),
    /* kRootDiary */ prop_Record("Diary", get_Diary, set_Diary, 0x3f1, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kRootDiaryFile */
    prop_WithConverters(prop_Record("DiaryFile", get_DiaryFile, set_DiaryFile, 0x3f1, kVisPublic, kTypeString),
              get_String_as_Matrix, conv_String),
    /* kRootEcho */ prop_Record("Echo", get_Echo, set_Echo, 0x3f1, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kRootErrorMessage */
    prop_WithConverters(prop_Record("ErrorMessage", get_ErrorMessage, set_ErrorMessage, 0x3f1, kVisHidden, kTypeString),
              get_String_as_Matrix, conv_String),
    /* kRootFixedWidthFontName */
    prop_WithConverters(prop_Record("FixedWidthFontName", get_FixedWidthFontName, set_FixedWidthFontName, 0x3f5, kVisPublic,
                     kTypeString),
              get_String_as_Matrix, conv_String),
    /* kRootFormat */ prop_Record("Format", get_Format, set_Format, 0x3f1, kVisPublic, kTypeEnum, &g_format, 0),
    /* kRootFormatSpacing */
    prop_Record("FormatSpacing", get_FormatSpacing, set_FormatSpacing, 0x3f1, kVisPublic, kTypeEnum, &g_spacing, 0),
    /* kRootHideUndocumented */
    prop_Record("HideUndocumented", get_HideUndocumented, set_HideUndocumented, 0x3ff, kVisHidden, kTypeEnum,
           &g_onOffYesNo, 1),
    /* kRootLanguage */
    prop_WithConverters(prop_Record("Language", get_Language, set_Language, 0x3f1, kVisPublic, kTypeString), get_String_as_Matrix,
              conv_String),
    /* kRootMore */ prop_Record("More", get_More, set_More, 0x3f1, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kRootPointerLocation */
    released(prop_WithConverters(prop_Record("PointerLocation", get_PointerLocation, set_PointerLocation, 0x3e1, kVisPublic,
                              kTypeRealPoint),
                       get_RealPoint_as_Matrix, conv_PointerLocation),
             release_block),
    /* kRootPointerWindow */
    prop_WithConverters(prop_Record("PointerWindow", get_PointerWindow, nullptr, 0x380, kVisPublic, kTypeHandle),
              get_Handle_as_Matrix, nullptr),
    /* kRootRecursionLimit */
    prop_WithConverters(prop_Record("RecursionLimit", get_RecursionLimit, set_RecursionLimit, 0x3ff, kVisPublic, kTypeInt, nullptr,
                     2147483647),
              get_Int_as_Matrix, conv_NonNegativeInt),
    /* kRootScreenDepth */
    prop_WithConverters(prop_Record("ScreenDepth", get_ScreenDepth, set_ScreenDepth, 0x3e1, kVisPublic, kTypeInt),
              get_Int_as_Matrix, conv_NonNegativeInt),
    /* kRootScreenPixelsPerInch */
    prop_WithConverters(prop_Record("ScreenPixelsPerInch", get_ScreenPixelsPerInch, set_ScreenPixelsPerInch, 0x3ff, kVisHidden,
                     kTypeDouble),
              get_Real_as_Matrix, conv_PositiveDouble),
    /* kRootScreenSize */
    released(prop_WithConverters(prop_Record("ScreenSize", get_ScreenSize, nullptr, 0x380, kVisPublic, kTypeRealRect),
                       get_RealRect_as_Matrix, nullptr),
             release_block),
    /* kRootShowHiddenHandles */
    prop_Record("ShowHiddenHandles", get_ShowHiddenHandles, set_ShowHiddenHandles, 0x3ff, kVisPublic, kTypeEnum,
           &g_onOffYesNo, 0),
    /* kRootUnits */ prop_Record("Units", get_Units, set_Units, 0x3f1, kVisPublic, kTypeEnum, &g_units, kUnitsInches),
    /* kRootAutomaticFileUpdates */
    prop_Record("AutomaticFileUpdates", get_AutomaticFileUpdates, set_AutomaticFileUpdates, 0x3f1, kVisGrandfathered,
           kTypeEnum, &g_onOff, 1),
};

PropertyRecord *g_recordPointers[kRootPropCount];
ClassPropertyList g_rootList = {0, nullptr};

}  // namespace

ClassPropertyList *get_root_PropertyList() {
    // The null record pointer means the list is not set up yet, so the work is done on the first
    // call and later calls return the same list.
    if (!g_rootList.records) {
        for (int i = 0; i < kRootPropCount; ++i) g_recordPointers[i] = &g_records[i];
        // These two fields are not passed to prop_Record in the table, so they are filled in here.
        // build_root fetches the list before it builds the property table, so the defaults are in
        // place by then.
        g_records[kRootFixedWidthFontName].defaultString = "Courier";
        g_records[kRootScreenPixelsPerInch].initDefault = init_ScreenPixelsPerInch;
        // Set last, as this is what marks the list as ready.
        g_rootList = {kRootPropCount, g_recordPointers};
    }
    return &g_rootList;
}

int32_t root_AutomaticFileUpdates() { return g_automaticFileUpdates; }
