/* uicontrol.h — what the uicontrol class and its window layer share: the
 * control's private record, its styles, and the steps each side calls on
 * the other. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/units.h"
#include "core/value_records.h"
#include "wm.h"

struct vxArray;
struct WSControl;
class ZOInterface;

/* Style values (the enumeration's, not its order). */
enum UicontrolStyle : int32_t {
    kStylePushbutton = 0,
    kStyleSlider = 1,
    kStyleRadiobutton = 2,
    kStyleCheckbox = 3,
    kStyleEdit = 4,
    kStyleText = 5,
    kStyleFrame = 6,
    kStylePopupmenu = 7,
    kStyleListbox = 8,
    kStyleTogglebutton = 9,
};

struct UicontrolData {
    int32_t style;
    uint8_t invalid;  /* the check failed while the control had a native control */
    uint8_t warned;   /* the current failure has been reported */
    double min;
    double max;
    NReals *value;    /* never null after creation */
    int32_t enable;   /* on 1, off 0, inactive 2 */
    ColorPtr foreground;
    ColorPtr background;
    MCallback callback;
    NStrings *string;
    int32_t halign;   /* left 0, center 1, right 2 */
    vormelRect position; /* its units are the Units property */
    double extent[4];
    FontPtr font;
    double *sliderStep; /* [line page] */
    int32_t listboxTop;
    char *tooltip;
    vxArray *cdata;   /* a shared copy, or null */
    int32_t fontReference; /* the pixel height the font was last told of */
};

UicontrolData *control_data(GObject *control);
/* The style's name as the Style property spells it. */
const char *control_StyleName(int32_t style);

/* Whether the control may be shown (warn: report a failure once). */
bool check_control_parameters(GObject *control, int warn);
/* A popup menu's or list's single row splits at "|"; other styles split
 * every string at its newlines. */
void control_SplitString(const UicontrolData *d, NStrings *strings);
/* The pixel position grown by 5 pixels on every side. */
void control_outline_rect(GObject *control, Rect *out);
FontPtr get_control_font(GObject *control);
void control_SetFont(GObject *control, FontPtr font);

/* ------------------------------------------------------------ window layer */

/* Position as a window pixel rectangle in the parent figure; keeps the
 * font's height reference at the control's pixel height. */
void get_control_PixelPosition(GObject *control, Rect *out);
/* The font the window system draws the control with. */
FontPtr get_control_device_font(GObject *control);
/* The control's font's height reference: its pixel height, the one
 * reference every path keeps (a normalized font is a fraction of it). */
bool control_SetFontReference(GObject *control, const Rect *pixels); /* true when it changed */
void update_control_wsd_font(double handle);
void control_CreateDisplay(ZOInterface *zoi);
/* Removes the native control and forgets it. */
void control_RemoveNative(GObject *control);
