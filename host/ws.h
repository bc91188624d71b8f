/* ws.h — the window system: screen, pointer, user events and event
 * processing.
 *
 * The screen is a fixed setting (so results are the same on every
 * machine) that tests may change; events come from one queue that the host
 * shell and tests post to, with a hard bound per processing call so that a
 * runaway loop fails instead of hanging.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "wm.h"

/* --------------------------------------------------------------- screen */
struct WSScreenSettings {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    double pixelsPerInch = 96.0;
    int zPolygonMinimum = 2000;
    /* The host's command window, in characters. */
    int commandRows = 24;
    int commandColumns = 80;
};
WSScreenSettings &ws_ScreenSettings();
int ws_ScreenWidth();
int ws_ScreenHeight();
double ws_DefaultScreenPixelsPerInch();
void ws_SetScreenPixelsPerPoint(double ppp);
double ws_GetScreenPixelsPerPoint();
/* The whole screen as a window rectangle: {0, 0, height, width}. */
void ws_GetScreenRect(Rect *out);

/* The size of the host's command window (the settings above); at least 1
 * each. */
int ioGetNumWindowRows();
int ioGetNumWindowColumns();

/* -------------------------------------------------- windows and pointer */

/* Where windows are on the screen: each window that shows has a screen
 * rectangle (top-down pixels) and a place in the stacking order; the
 * latest placed or raised is on top.  A window never placed (the root
 * window among them) covers nothing and stands at the screen's origin. */
void ws_PlaceWindow(WindowPtr w, const Rect *screenRect); /* adds on top, or moves */
void ws_RaiseWindow(WindowPtr w);
void ws_RemoveWindow(WindowPtr w); /* null and unknown windows allowed */
bool ws_GetWindowScreenRect(WindowPtr w, Rect *out); /* false when not placed */
/* The topmost placed window whose rectangle holds the screen point (v row,
 * h column, bottom and right exclusive), or null. */
WindowPtr ws_FindWindow(Point screenPoint);

/* The pointer is a position on the screen, starting at (0, 0); it moves
 * only when warped.  Both calls take the point relative to the window's
 * top-left corner (the screen's for windows never placed); results beyond
 * the 16-bit range are held at its ends. */
void ws_FindPointer(WindowPtr relativeTo, Point *out);
void ws_WarpPointer(WindowPtr relativeTo, Point where);
/* The same in screen pixels, without the 16-bit limit (for tests). */
void ws_GetPointerScreenPosition(int *h, int *v);

/* --------------------------------------------------------------- events */

/* User events: a handler and its data, registered once, posted by id. */
int ws_CreateUserEvent(void (*handler)(void *), void *data);
void ws_PostUserEvent(int event);

/* Posts a function to run when events are next processed. */
void ws_PostEvent(void (*handler)(void *), void *data);
size_t ws_PendingEventCount();
/* Runs pending events: at most max of them (-1: every event pending when
 * the call began, and those they post, up to the hard bound).  Returns the
 * number run; raises a host error when the bound is reached. */
int ws_ProcessPendingEvents(int max);
constexpr int kWSEventBound = 100000;

/* -------------------------------------------------------- window events */

/* Posts a copy of the event to the window: it runs the window's handler
 * when events are processed, unless the window is gone by then.  The
 * event's time is set from the window system's clock. */
void ws_PostWindowEvent(WindowPtr w, const WMEvent *e);
/* Drops the window's pending events (its window is going). */
void ws_DiscardWindowEvents(WindowPtr w);
/* Runs the pending expose events of one window only; returns their number. */
int ws_ProcessExposeEvents(WindowPtr w);
/* Window coordinates of a screen point (the window's top-left corner on
 * the screen subtracted), held to the 16-bit range. */
void ws_GlobalToLocal(WindowPtr w, Point *p);
void ws_LocalToGlobal(WindowPtr w, Point *p);
/* Run at the start of every processing call, before the first event:
 * the library brings its pending updates in (returns the previous one). */
using WSProcessPrologue = void (*)();
WSProcessPrologue ws_SetProcessPrologue(WSProcessPrologue f);

/* ---------------------------------------------- scripted modal answers */

/* Modal loops (rubber-band box, drag) and dialogs answer from a script of
 * answers, one queue per kind; an empty queue answers as a cancelling
 * user would.  Answers are persistent copies of host arrays. */
void ws_PushAnswer(const char *kind, const vxArray *answer);
/* The next answer of the kind, which the caller destroys; null when none. */
vxArray *ws_PopAnswer(const char *kind);
void ws_ClearAnswers();

/* ------------------------------------------------------ modal loops */

/* The user's drags and waits.  Headless, the script plays the user: a loop
 * ends at the release point a scripted answer gives (kind "drag" for
 * drag_rects and no_dynamics, "rubberband" for rubber_band_box: [x y] in
 * pixels of the loop's window from its bottom-left corner, x from 1, as a
 * figure's CurrentPoint reads them), else at the first button release
 * waiting in the event queue (the motions before it are taken with it;
 * other events stay).  With neither, or with any other answer, the user
 * has pressed Ctrl-C: the host interrupt is made pending and the loop ends
 * where it began.  The pointer is left at the release point. */

/* Outlines to drag, in the drag window's pixels; drag_rects forgets them. */
void add_rect_to_drag(const Rect *r);
/* Drags the outlines from the start point (in w's pixels).  The point
 * becomes the end point, in the pixels of the window under it, which
 * *endWindow receives (null: none, the point on the screen).  The
 * displacement goes in whole steps of xstep and ystep pixels. */
void drag_rects(WindowPtr w, Point *point, double xstep, double ystep, WindowPtr *endWindow);
/* Drags the corner of the box opposite the fixed point (with a second
 * fixed point, the edge opposite the fixed edge from fixed to second) by
 * the pointer's displacement since where the last button or motion event
 * left it; no displacement leaves the box as it was.  aspect > 0 asks for
 * a fixed width-to-height ratio, which the stand-in does not keep. */
void rubber_band_box(WindowPtr w, Rect *box, Point fixed, const Point *second, double xstep, double ystep,
                     double aspect);
/* Follows the pointer until the button is released, drawing nothing. */
void no_dynamics();
/* Waits for a key press or a button press: the events before it run as
 * processing runs them, and it is taken out of the queue unrun (the
 * pointer moved to a button press's point).  A new copy (wm_free_event),
 * or null when the queue ran dry, the host interrupt made pending. */
WMEvent *ws_WaitForKeyOrButtonpress();

/* ------------------------------------------------------------ dialogs */

/* The standard dialogs answer from the scripted answers above, one kind
 * each: "uigetfile" (an open request of wsSelectFile), "uiputfile" (a save
 * request), "uigetdir", "uisetcolor" and "uisetfont".  No answer, 0 or []
 * is a cancelling user; an answer of the wrong form raises a host error. */

/* A file or directory request; the window system fills the last three. */
struct WSFileRequest {
    std::string title;
    int x = 0, y = 0;
    std::optional<std::string> directory; /* initial directory */
    std::optional<std::string> file;      /* initial file name */
    std::vector<std::string> patterns;
    std::optional<std::vector<std::string>> descriptions;
    int filterCount = 0;
    int reserved = 0;
    int kind = 2;            /* 2 open, 1 save */
    std::string chosenDirectory;
    std::string chosenFile;
    int chosenFilter = 0;    /* from 0 */
};
/* Both answer 0 when cancelled.  A file answer is the name, or a cell
 * {name, directory} or {name, directory, filter number from 1}; a bare
 * name lies in the initial directory.  A directory answer is its text. */
int wsSelectFile(WSFileRequest *request);
int wsSelectDir(WSFileRequest *request);
/* The colour dialog starts from *r, *g, *b and leaves the chosen colour
 * there; the answer is [r g b], each 0 to 1. */
int ws_getrgb(double *r, double *g, double *b, const char *title);
/* The font dialog edits the font (a default one when hasInitial is 0);
 * the answer is a structure whose fields FontName, FontUnits, FontSize,
 * FontWeight and FontAngle, those present, replace the font's. */
int ws_getfont(int hasInitial, FontPtr font, const char *title);

/* The last dialog opened, as it was asked, for tests: its kind (one of the
 * answer kinds), its title, and the request of a file dialog, the
 * starting colour of the colour dialog or the starting font of the font
 * dialog. */
struct WSDialogRecord {
    std::string kind;
    std::string title;
    WSFileRequest file;
    double rgb[3] = {0, 0, 0};
    bool hasFont = false;
    std::string fontName;
    int fontUnits = 0, fontWeight = 0, fontAngle = 0;
    double fontSize = 0;
    int opened = 0; /* dialogs opened since start */
};
const WSDialogRecord &ws_LastDialog();

/* -------------------------------------------------------------- the clock */

/* A monotonic clock in seconds (never the calendar) and a sleep on it, for
 * what paces itself (movie playback).  Tests replace both with a clock of
 * their own; null members put the system's back.  Returns the previous. */
struct WSClock {
    double (*now)() = nullptr;
    void (*sleep)(double seconds) = nullptr;
};
WSClock ws_SetClock(WSClock clock);
double ws_ClockSeconds();
void ws_ClockSleep(double seconds); /* non-positive or NaN: returns at once */

/* ------------------------------------------- drawing progress, animation */

/* Counters the window system shows while a figure draws; the stand-in
 * keeps them for tests. */
void ws_SetCurrentAxis(int n);
int ws_GetCurrentAxis();
void UIW_SetAxisTotal(int n);
void UIW_IncAxisTotal();
int UIW_GetAxisTotal();
void UIW_SetRenderTotal(int total, int kind);
void UIW_SetRenderIncrement(int n);
void UIW_InstallPalette(WindowPtr w);
/* Animation brackets; UIW_AnimateDepth tells whether they pair. */
void UIW_BeginAnimate(WindowPtr w);
void UIW_EndAnimate(WindowPtr w);
int UIW_AnimateDepth();
void ws_FlushDriverQueue();

/* -------------------------------------------------- in-place text edits */

/* One edit at a time per window: the editor stands over an object (a
 * text) and holds the string being typed.  It asks the library for the
 * object's string, font, colours, alignment and bounds through the info
 * callback when it starts and when it is told the object changed, and
 * hands the typed string (null when cancelled) to the finish callback
 * when it ends.  Headless, the typing comes from posted events
 * (ws_PostTextEditKeys, ws_PostTextEditEnd), so that scripts drive an edit
 * as a user would. */
struct WSTextEditInfo {
    WindowPtr window;
    char *string;      /* the object's lines joined by newlines; the editor frees it (utFree) */
    FontPtr font;      /* the device font; the editor keeps a copy */
    ColorPtr color;    /* copied */
    ColorPtr background;
    int horizontal;    /* alignment codes of the text */
    int vertical;
    Rect bounds;
};
using WSTextEditInfoFcn = void (*)(void *object, WSTextEditInfo *info);
using WSTextEditFinishFcn = void (*)(void *object, const char *edited);
/* The library installs its two callbacks once. */
void ws_SetTextEditCallbacks(WSTextEditInfoFcn info, WSTextEditFinishFcn finish);
/* Starts editing the object in the window, ending the window's current
 * edit first; the two events are the ones that began it (kept, unused). */
void ws_StartTextEdit(WindowPtr w, void *object, const void *event1, const void *event2);
/* Ends the window's edit, handing the typed string to the finish callback. */
void ws_FinishTextEdit(WindowPtr w);
/* The object changed: the editor asks for its information again (with
 * stringChanged non-zero the typed string becomes the object's). */
void ws_UpdateTextEditProperties(WindowPtr w, int stringChanged);
/* The object being edited in the window, or null. */
void *wm_GetCurrentEdit(WindowPtr w);
/* What the window's editor shows: its string and bounds (false when none). */
bool ws_GetTextEdit(WindowPtr w, const char **string, Rect *bounds);
/* Posts typing: the keys are appended to the edited string ("\b" erases
 * the last character).  Posts the end of the edit: commit (the typed
 * string) or cancel (null). */
void ws_PostTextEditKeys(WindowPtr w, const char *keys);
void ws_PostTextEditEnd(WindowPtr w, bool commit);
/* ---------------------------------------------------------- native menus */

/* The native items of figure menu bars and of context menus.  Headless, an
 * item is a record of what a user would see (its label as shown, mnemonic,
 * accelerator, checks, colour) and of its place among its siblings, so
 * that tests can read it.  The library's menus are opaque objects here: the
 * window system learns about them through the callbacks the library
 * installs once, and never keeps an object it was not told about. */
struct WSMenu {
    void *object = nullptr;   /* the library's menu (compared, never read) */
    double id = 0;            /* the menu's handle, for clicks */
    WSMenu *parent = nullptr; /* null: an item of a menu bar or a popup's root */
    WindowPtr window = nullptr; /* the menu bar's window (top-level items) */
    std::string label;
    char mnemonic = ' ';      /* a space for none */
    char accelerator = 0;     /* 0 for none */
    bool checked = false, enabled = true, separator = false, visible = true;
    double color[3] = {0, 0, 0};
    std::vector<WSMenu *> items; /* in menu order */
};
struct WSMenuInfo {
    double id;
    const char *label; /* valid until the callback is called again */
    char mnemonic;
    char accelerator;
    bool checked, enabled, separator, visible;
    double color[3];
};
struct WSMenuCallbacks {
    void (*describe)(void *menu, WSMenuInfo *info);
    /* The library's record of the native item (null: it went). */
    void (*setNative)(void *menu, WSMenu *item);
    /* The figure window of a menu's parent when the parent is a figure,
     * else null. */
    WindowPtr (*barWindow)(void *parent);
    /* The first uimenu child in menu order, and the next sibling in menu
     * order (null for none). */
    void *(*firstItem)(void *menu);
    void *(*nextItem)(void *menu);
    /* A click on the item of the menu of handle id. */
    void (*activate)(double id);
};
void ws_SetMenuCallbacks(const WSMenuCallbacks &callbacks);

/* Makes the menu's native item under its parent (a figure: the window's
 * menu bar; a menu: its native item), before the native item of the next
 * menu in menu order that has one, and tells the library (setNative).
 * Nothing when the parent has no place for it. */
void ws_AddMenu(void *menu, void *parent);
/* Removes the menu's native item and what is left below it. */
void ws_RemoveMenu(void *menu);
void ws_ChangeMenuColor(void *menu); /* the colour is described again */
void ws_SetMenuSensitive(void *menu, int on);
void ws_SetMenuAccelerator(void *menu, char accelerator);
void ws_SetMenuSeparator(void *menu, int on);
void ws_SetMenuLabel(void *menu, const char *label);
void ws_SetMenuChecked(void *menu, int on);
void ws_SetMenuVisible(void *menu, int on);
/* The menu's native item, or null. */
const WSMenu *ws_GetMenuItem(void *menu);
/* The native items of a window's menu bar, in order. */
const std::vector<WSMenu *> &ws_GetMenuBar(WindowPtr w);

/* Shows a context menu at a screen point: its popup is built from the
 * menu's items as they are now and stays up until one of its items is
 * clicked or another context menu is shown. */
void ws_ShowContextMenu(void *menu, int16_t h, int16_t v);
/* The popup up now (null for none): its root stands for the context menu,
 * its items are the menu's; where it was shown, and how many popups have
 * been shown so far. */
const WSMenu *ws_GetContextMenu(Point *where);
int ws_ContextMenuCount();

/* Posts a click on the item of the menu of handle id; it runs when events
 * are processed, on the menu bar item or the item of the popup up then,
 * and only when that item and the items above it are enabled and visible.
 * Returns whether such an item is there now. */
bool ws_PostMenuClick(double id);

/* ------------------------------------------------ accessors of window events */

/* What a figure window installs as its event accessors; a null event
 * answers 0, (0, 0), false or null. */
int get_event_type(const WMEvent *e);
Point get_event_point(const WMEvent *e);
int get_event_char(const WMEvent *e);
double get_event_time(const WMEvent *e);
bool get_event_shift_key(const WMEvent *e);
int get_event_select_type(const WMEvent *e);
unsigned get_event_modifier_keys(const WMEvent *e);
int get_event_keycode(const WMEvent *e);
WMEvent *copy_event(const WMEvent *e);


/* ------------------------------------------------------ native controls */

/* The native controls of figure windows (push buttons, sliders, lists,
 * ...).  Headless, a native control is a record of what it shows; the
 * library says when it changes, and the record reads the control's
 * values back through the callbacks the library installs.  Clicks, typing
 * and scrolling are posted by the host shell, which then calls the
 * library's activation entries. */
struct WSControl;
using WSControlPtr = WSControl *;

/* What a native control shows. */
struct WSControlState {
    WindowPtr window = nullptr;
    int serial = 0;             /* order of making, from 1 */
    int style = 0;              /* the control's Style value */
    double min = 0, max = 1;
    std::vector<double> value;
    double sliderStep[2] = {0, 0};
    std::vector<std::string> strings;
    double listboxTop = 1;
    std::string tooltip;
    int visible = 1, enable = 1, horizontalAlignment = 1;
    std::string fontName;
    double fontPoints = 0;      /* the font's size in points */
    int fontWeight = 1, fontAngle = 0;
    double foreground[3] = {0, 0, 0}, background[3] = {0, 0, 0};
    Rect position{};            /* window pixels */
    vxArray *cdata = nullptr;   /* a persistent copy, or null */
    int selectionType = 1;      /* of the last click: 1 normal, 2 open, 3 extend, 4 alt */
};

/* What the library tells the window system about a control (read when a
 * native control is made, and for the parts a change names). */
struct WSControlInfo {
    WindowPtr window;
    int style;
    double min, max;
    const double *value;
    int valueCount;
    double sliderStep[2];
    const char *const *strings;
    int stringCount;
    double listboxTop;
    const char *tooltip;
    int visible, enable, horizontalAlignment;
    FontPtr font;
    ColorPtr foreground, background;
    Rect position;
    const vxArray *cdata;       /* may be null; ws_SetControlCData follows then */
};
struct WSControlCallbacks {
    /* Where the library keeps a control's native control. */
    WSControlPtr (*getNative)(void *control);
    void (*setNative)(void *control, WSControlPtr native);
    /* Fills in what the control holds; the pointers stay good until the
     * next call of the library. */
    void (*info)(void *control, WSControlInfo *out);
};
void ws_SetControlCallbacks(const WSControlCallbacks &callbacks);

/* The system's control colours (red, green, blue). */
void ws_GetSystemControlColor(double rgb[3]);
void ws_GetSystemControlFGColor(double rgb[3]);

/* Makes the control's native control in the figure's window and hands it
 * to the library (setNative); a control that has one gets a new one. */
void ws_AddControl(void *figure, void *control);
/* Removes the control's native control (none: nothing).  The library
 * forgets it itself. */
void ws_RemoveControl(void *control);
/* Each does nothing for a control without a native control. */
void ws_ChangeControlValue(void *control);    /* Value, Min, Max, SliderStep */
void ws_ChangeControlColor(void *control);    /* ForegroundColor, BackgroundColor */
void ws_ChangeControlPosition(void *control);
void ws_ChangeControlTextAlign(void *control);
void ws_ChangeControlFont(void *control, FontPtr font);
void ws_SetControlName(void *control, const char *const *strings, int count);
void ws_SetControlListboxTop(void *control, double top);
/* The list's top line as the native list shows it; -1 without a native
 * control or for one that is not a list box (Style 8). */
double ws_GetControlListboxTop(void *control);
void ws_SetControlTooltip(void *control, const char *tooltip);
void ws_SetControlCData(void *control, const vxArray *cdata);
void ws_SetControlEnable(void *control, int enable);
void ws_SetControlVisible(void *control, int visible);
/* The selection type of the click that activated the control (1 normal). */
int ws_GetControlSelectionType(void *control);

/* For the host shell and tests: what a native control shows (null for
 * none or one removed), what a user does to it, and the native controls
 * alive. */
const WSControlState *ws_GetControlState(WSControlPtr native);
void ws_SetControlSelectionType(WSControlPtr native, int selectionType);
void ws_ScrollControlList(WSControlPtr native, double top);
int ws_ControlCount();
