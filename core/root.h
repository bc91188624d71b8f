/* root.h — the root object: handle 0, parent of every figure, keeper of
 * the screen, the root window, the device font cache, the process-wide
 * settings users reach as root properties, and the update database.
 *
 * Divisions: the record and its lifetime; the current figure; settings;
 * the update database; messages.
 */
#pragma once

#include "core/gobject.h"
#include "wm.h"

struct ListenerList;
struct UpdateListener;
struct ClassPropertyList;

/* ================================================= the record, lifetime */

struct RootData {
    WindowPtr window;              /* 1 */
    Rect *screenRect;              /* 2: (0, 0) to the screen's size */
    int32_t units;                 /* 3: start 4, pixels */
    uint8_t hideUndocumented;      /* 4: start 1 */
    uint8_t showHiddenHandles;     /*    start 0 */
    int32_t screenDepth;           /* 5 */
    double screenPixelsPerInch;    /* 6 */
    vxArray *callbackObject;       /* 7: a persistent shared copy, or null */
    ListenerList *updateListeners; /* 8 */
    uint8_t updatePending;         /* 9 */
    char *fixedWidthFontName;      /* 10 */
    char *language;                /* 11: the whole value, own copy */
    Point commandWindowSize;       /* 12: v rows, h columns */
};

GObject *new_root_object();
/* The same, in the form the class registry calls constructors. */
HObject *new_root_object_for_registry();
GObject *get_root_object();
RootData *get_root_data(GObject *root); /* null for null */
void register_root_class();
/* The root's 23 records, in the class's order. */
ClassPropertyList *get_root_PropertyList();

WindowPtr get_root_window(GObject *root);
const Rect *get_root_ScreenRect(GObject *root);
/* The device font cache, made on first use; root_DestroyFontCache frees it. */
WMFontCache *get_root_FontCache();
void root_DestroyFontCache();
/* The root's PixelsPerInch method: a new font cache, the window system
 * told the pixels per point, every descendant told. */
void root_RebuildFontCache(GObject *root);

/* ====================================================== the current figure */

/* The first figure child in stacking order whose handle the caller may see. */
GObject *get_root_CurrentFigureDontCreate(GObject *root);
/* The same, made by the figure command when there is none. */
GObject *get_root_CurrentFigure(GObject *root);
/* Makes the figure current (first among the root's children) and shows
 * its window; "Object must be a figure" for any other object. */
void set_root_CurrentFigure(GObject *root, GObject *figure);
/* The same without showing its window; null does nothing. */
void set_root_CurrentFigureNoRaise(GObject *root, GObject *figure);
/* The figure whose window is under the pointer, else the fallback. */
GObject *figureUnderPointer(GObject *fallback);

/* ================================================================ settings */

/* The language as stored (lower case unless it is "C"); "" without a root. */
const char *get_root_Language(GObject *root);
/* Nothing when the value equals the stored one ignoring case; else the
 * value is stored whole and the host told. */
void set_root_Language(GObject *root, const char *value);
/* The root's HideUndocumented (listings leave hidden words out while on). */
bool get_root_HideUndocumented();
/* The callback object: what the running callback was called for.  The
 * set stores a persistent shared copy (null clears it). */
const vxArray *root_GetCallbackObject();
void root_SetCallbackObject(const vxArray *value);
/* The word beside the root class: AutomaticFileUpdates. */
int32_t root_AutomaticFileUpdates();

/* ===================================================== the update database */

void markDatabaseUpdatePending();
bool isDatabaseUpdatePending();
/* The status of addListenerToList: 0 added, 2 null or not an update
 * listener, 4 no memory, 5 no root. */
int addUpdateListener(UpdateListener *listener);
/* 0 removed, 3 not in the list, 5 no root; safe while the list runs. */
int removeUpdateListener(UpdateListener *listener);
/* commitAllDatabaseUpdates: kd_property_api.h. */

/* ================================================================ messages */

enum class RootMsg : int {
    NotAFigure,          /* "Object must be a figure" */
    NotAFigureHandle,    /* CurrentFigure: no object */
    WrongClassForFigure, /* CurrentFigure: the class name */
    Count
};
[[noreturn]] void rootError(RootMsg m, const char *arg = "");
