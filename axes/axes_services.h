/* axes_services.h — what the rest of the library asks of the axes class. */
#pragma once

#include <cstdio>

#include "core/gobject.h"

HObject *new_axes_object();
void register_axes_class();
GObject *axes_default_parent(GObject *arg);
/* A child's data, parent or visibility changed: lay the axes out again. */
void axis_child_changed(GObject *o);
/* Whether the named property (a whole name) is under manual control: its
 * Mode is manual, or it has none.  XTick, YTick, ZTick follow their
 * TickMode; XTickLabel(s) and twins their TickLabelMode; XLim, YLim, ZLim,
 * CLim, ALim their LimMode; DataAspectRatio, PlotBoxAspectRatio, TickDir,
 * CameraPosition, CameraTarget and CameraViewAngle their own Mode; View
 * and Xform whether each was the one set last.  Any other name, a letter
 * naming no axis, and a Mode the axes do not carry answer true. */
bool axis_property_is_manual(GObject *axes, const char *name);
/* The axes' labels, numbered 0 XLabel, 1 YLabel, 2 ZLabel, 3 Title: the
 * text's label number in its parent axes (-1 for none); makes the text
 * that label of its parent axes; the axes' label i, or null. */
int get_axis_label_index(GObject *text);
void set_axis_label_child(GObject *text, int index);
GObject *get_axis_label(GObject *axes, int i);

/* What the texts ask of their axes (the plot box is
 * axes_paint_services.h's): the dimension, an axis' Dir (0 normal, 1 reverse), the five
 * render-limit pairs, data points to window pixels and depth (three
 * doubles each; -32768 in x and y for a point that cannot be shown) and
 * back, and which axis runs across or down the screen in 2-D. */
int get_axis_dimension(GObject *axes);
int get_axis_dir(GObject *axes, int i);
const double *get_axis_render_limits(GObject *axes);
void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, double *out, int n);
void gs_pixel_to_data_points(const double *x, const double *y, const double *z, GObject *axes, double *out, int n);
bool axis_is_horizontal_2d(GObject *axes, int i);
bool axis_is_vertical_2d(GObject *axes, int i);

/* The labels and title (numbered as above): made on first demand and
 * laid out; replaced by a text child of the axes (null: removed), which
 * raises "%s must be an existing text child of axes" for any other
 * object; given up by a text (its slot emptied, its handle shown again);
 * the figure writer's line that makes a re-read text the label again. */
GObject *get_axis_label_object(GObject *axes, int i);
GObject *get_axis_xlabel_object(GObject *axes);
void set_axis_label_object(GObject *axes, int i, GObject *object);
void release_axis_label(GObject *text);
void write_axis_label(GObject *text, const char *name, std::FILE *stream);
void write_axis_label_hook(GObject *text, const char *name, void *stream);
/* Visible of the axes, passed on to its labels through their caches. */
void set_axis_visible(GObject *axes, int on);

/* The axes font and the exponent font that follows it (min(s, max(2s/3,
 * 6)) for a size s); the uisetfont font taken over; the layout's copies
 * of both fonts, put in place and taken back around a layout. */
FontPtr get_axis_font(GObject *axes);
FontPtr get_axis_exp_font(GObject *axes);
double exp_font_size(double size);
void set_axis_fonts_from(GObject *axes, FontPtr font);
void set_axis_layout_fonts(GObject *axes);
void restore_axis_layout_fonts(GObject *axes);

/* The lighting records the lit drawing reads, and the light count. */
struct LightList;
struct LightingViewer;
struct LightingMaterial;
struct LitGeometry;
LightList *get_axis_lights(GObject *axes);
LightingViewer *get_axis_lightviewer(GObject *axes);
LightingMaterial *get_axis_material(GObject *axes);
LitGeometry *get_axis_lightwork(GObject *axes);
int get_axis_numlights(GObject *axes);
void set_axis_numlights(GObject *axes, int n);
