/* uimenu_internal.h — the private records of uimenus and uicontextmenus,
 * their display record, and what the class file and the window layer
 * (uimenu.cpp, uimenu_window.cpp) call on each other. */
#pragma once

#include "core/gobject.h"
#include "figure/window_layer.h"
#include "wm.h"

struct WSMenu;

struct UimenuData {
    MCallback callback;
    char *label;       /* as shown: mnemonic marker gone, "&&" made "&" */
    char *realLabel;   /* the Label as set */
    char mnemonic;     /* a space for none */
    char accelerator;  /* 0 for none */
    int32_t position;  /* requested Position still to apply; -1 once applied */
    ColorPtr foreground;
    ColorPtr background;
    int32_t enable;
    int32_t separator;
    int32_t checked;
};

struct UicontextmenuData {
    double position[2]; /* x, y in figure pixels from the bottom left */
    MCallback callback;
};

/* One layout for uimenus, uicontextmenus and the items of context menus. */
struct MenuDisplayRecord {
    LayerRecordListeners listeners;
    uint8_t context;   /* made for a uicontextmenu or an item of one */
    WSMenu *nativeMenu;
};

UimenuData *uimenu_data(GObject *menu);
UicontextmenuData *uicontextmenu_data(GObject *menu);
bool is_uimenu(const GObject *o);
const double *get_uicontextmenu_Position(GObject *menu);

/* Menu order: from the bottom of the parent's child list up. */
GObject *first_menu_child(GObject *parent);
/* 1 plus the uimenu siblings below the menu; -1 without parent. */
int menu_CountPosition(GObject *menu);
/* Applies the menu's pending Position request (keepNative: no native
 * item is taken away or made). */
void menu_Reorder(GObject *menu, bool keepNative);

/* The window layer. */
MenuDisplayRecord *menu_CreateDisplay(GObject *menu);
void uicontextmenu_Show(GObject *menu);
