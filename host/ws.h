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

