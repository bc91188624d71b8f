/* axes_services.h — what the rest of the library asks of the axes class. */
#pragma once

#include "core/gobject.h"
#include "core/units.h"

HObject *new_axes_object();
void register_axes_class();
GObject *axes_default_parent(GObject *arg);
/* A child's data, parent or visibility changed: lay the axes out again. */
void axis_child_changed(GObject *o);
/* Clears the layout's valid word: the axes lay themselves out again on
 * next use. */
void recompute_axis_render_data(GObject *axes);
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

/* ------------------------------------------------------------------ class */

struct AxisRenderData;
struct NColorPtr;
struct LineStyles;
struct View;

/* The axes' Transform: lays them out when the layout is not valid. */
TransformResult *update_axis_render_data(GObject *axes, void *unused1, void *unused2);
/* Clears the layout's valid word: the next use lays the axes out again. */
void recompute_axis_render_data(GObject *axes);
/* True when any of the five limit modes is auto. */
bool axis_any_limmode_auto(GObject *axes);
bool axes_ObjectInRect(GObject *axes, const Rect *rect);
void axes_PixelsPerInchChanged(GObject *axes);

/* ------------------------------------------------------------ accessors
 * Those marked "lays out" run the layout first when it is not valid. */

AxisRenderData *get_axis_ard(GObject *axes);
NColorPtr *get_axis_colorOrder(GObject *axes);
Rect *get_axis_smallbounds(GObject *axes);   /* lays out; the plot box */
WMRegion *get_axis_smallboundsclip(GObject *axes); /* lays out */
int get_axis_units(GObject *axes);
void set_axis_units(GObject *axes, int units);
/* Position in its units, a pending unit change resolved first. */
vormelRect *get_axis_position(GObject *axes);
/* Position in pixels of the figure window: a buffer valid until the next
 * call. */
const Rect *get_axis_PixelPosition(GObject *axes);
int get_axis_dimension(GObject *axes);
const double *get_axis_xlim(GObject *axes); /* lays out */
const double *get_axis_ylim(GObject *axes); /* lays out */
const double *get_axis_lim(GObject *axes, int i); /* lays out */
int get_axis_xscale(GObject *axes);
int get_axis_yscale(GObject *axes);
int get_axis_zscale(GObject *axes);
int get_axis_scale(GObject *axes, int i);
int get_axis_xdir(GObject *axes);
int get_axis_ydir(GObject *axes);
int get_axis_zdir(GObject *axes);
int get_axis_dir(GObject *axes, int i);
int get_axis_tickmode(GObject *axes, int i);
int get_axis_ticklabelmode(GObject *axes, int i);
int get_axis_minortick(GObject *axes, int i);
int get_axis_limmode(GObject *axes, int i);
int get_axis_grid(GObject *axes, int i);
int get_axis_minorgrid(GObject *axes, int i);
ColorPtr get_axis_axiscolor(GObject *axes, int i);
View *get_axis_view(GObject *axes);
const double *get_axis_dataaspectratio(GObject *axes);    /* lays out */
const double *get_axis_plotboxaspectratio(GObject *axes); /* lays out */
int get_axis_warptofill(GObject *axes);                   /* lays out */
const double *get_axis_cameraposition(GObject *axes);     /* lays out */
const double *get_axis_cameratarget(GObject *axes);       /* lays out */
const double *get_axis_cameraupvector(GObject *axes);     /* lays out */
double get_axis_cameraviewangle(GObject *axes);           /* lays out */
int get_axis_camerapositionmode(GObject *axes);
int get_axis_cameratargetmode(GObject *axes);
int get_axis_cameraupvectormode(GObject *axes);
int get_axis_cameraviewanglemode(GObject *axes);
int get_axis_projection(GObject *axes);
int get_axis_tickdir(GObject *axes); /* lays out */
int get_axis_tickdirmode(GObject *axes);
double get_axis_ticklength_current(GObject *axes);
ColorPtr get_axis_color(GObject *axes);
ColorPtr get_axis_ambientlightcolor(GObject *axes);
double get_axis_linewidth(GObject *axes);
int get_axis_box(GObject *axes);
int get_axis_layer(GObject *axes);
int get_axis_gridlinestyle(GObject *axes);
int get_axis_minorgridlinestyle(GObject *axes);
int get_axis_nextplot(GObject *axes);
LineStyles *get_axis_linestyleorder(GObject *axes);
int get_axis_contentsvisible(GObject *axes);
int get_axis_numlights(GObject *axes);
void set_axis_numlights(GObject *axes, int n);
const double *get_axis_renderoffset(GObject *axes);          /* lays out */
const double *get_axis_renderscale(GObject *axes);           /* lays out */
const double *get_axis_rendertransform(GObject *axes);       /* lays out */
const double *get_axis_inverserendertransform(GObject *axes); /* lays out */
int get_axis_draw_layout_frame(GObject *axes); /* lays out */
int get_axis_draw_test_pattern(GObject *axes); /* lays out */
int get_axis_paint_bounds(GObject *axes);      /* lays out */
/* The five render-limit pairs; lays out. */
const double *get_axis_render_limits(GObject *axes);
/* Box through its property (the plot commands turn it on). */
void set_axis_box(GObject *axes, int on);

/* What the texts ask of their axes: the dimension, an axis' Dir (0 normal, 1 reverse), the five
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
