/* wm_colors.cpp — colours of the window manager. */
#include "wm.h"

struct WMColor {
    double red = 0;
    double green = 0;
    double blue = 0;
};

ColorPtr create_ColorPtr() { return new WMColor; }
ColorPtr copy_ColorPtr(ColorPtr c) { return c ? new WMColor(*c) : nullptr; }
void destroy_ColorPtr(ColorPtr c) { delete c; }
void set_ColorPtr_red(ColorPtr c, double v) { c->red = v; }
void set_ColorPtr_green(ColorPtr c, double v) { c->green = v; }
void set_ColorPtr_blue(ColorPtr c, double v) { c->blue = v; }
double get_ColorPtr_red(ColorPtr c) { return c->red; }
double get_ColorPtr_green(ColorPtr c) { return c->green; }
double get_ColorPtr_blue(ColorPtr c) { return c->blue; }
