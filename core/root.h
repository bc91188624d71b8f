/* root.h — the root object: handle 0, parent of every figure, keeper of
 * the screen, the root window, the device font cache and the update
 * database. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

struct RootData {
    WindowPtr window;            /* 1 */
    Rect *screenRect;            /* 2 */
    int32_t units;               /* 3: 4 pixels */
    uint8_t hideUndocumented;    /* 4 */
    uint8_t showHiddenHandles;
    int32_t screenDepth;         /* 5 */
    double screenPixelsPerInch;  /* 6 */
    vxArray *callbackObject;     /* 7 */
    void *updateListeners;       /* 8 */
    uint8_t updatePending;       /* 9 */
    char *fixedWidthFontName;    /* 10 */
    char language[32];           /* 11 */
    Point commandWindowSize;     /* 12 */
};

GObject *new_root_object();
/* The same, in the form the class registry calls constructors. */
HObject *new_root_object_for_registry();
GObject *get_root_object();
void register_root_class();

WindowPtr get_root_window(GObject *root);
const Rect *get_root_ScreenRect(GObject *root);
/* The device font cache, made on first use; root_DestroyFontCache frees it. */
WMFontCache *get_root_FontCache();
void root_DestroyFontCache();

GObject *get_root_CurrentFigureDontCreate(GObject *root);
/* The current figure, made by the figure command when there is none. */
GObject *get_root_CurrentFigure(GObject *root);
void set_root_CurrentFigureNoRaise(GObject *root, GObject *figure);

/* The root's HideUndocumented (listings leave hidden words out while on). */
bool get_root_HideUndocumented();

void markDatabaseUpdatePending();
bool isDatabaseUpdatePending();
