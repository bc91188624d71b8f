/* wm_colors.cpp — colours of the window manager. */
#include "wm.h"

ColorPtr create_ColorPtr() { return new WMColor{{0, 0, 0}}; }
/* A copy is a colour of its own: not allocated until it is. */
ColorPtr copy_ColorPtr(ColorPtr c) { return c ? new WMColor{{c->rgb[0], c->rgb[1], c->rgb[2]}} : nullptr; }
void destroy_ColorPtr(ColorPtr c) { delete c; }
void set_ColorPtr_red(ColorPtr c, double v) { c->rgb[0] = v; }
void set_ColorPtr_green(ColorPtr c, double v) { c->rgb[1] = v; }
void set_ColorPtr_blue(ColorPtr c, double v) { c->rgb[2] = v; }
double get_ColorPtr_red(ColorPtr c) { return c->rgb[0]; }
double get_ColorPtr_green(ColorPtr c) { return c->rgb[1]; }
double get_ColorPtr_blue(ColorPtr c) { return c->rgb[2]; }
