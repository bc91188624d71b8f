/* plotobj_services.h — what the rest of the library asks of the plot-object
 * classes (text, line, patch, surface, rectangle, light, image). */
#pragma once

#include "core/gobject.h"

struct NReals;
struct EnumColor;

HObject *new_text_object();
HObject *new_line_object();
HObject *new_patch_object();
HObject *new_surface_object();
HObject *new_rectangle_object();
HObject *new_light_object();
HObject *new_image_object();

void register_text_class();
void register_line_class();
void register_patch_class();
void register_surface_class();
void register_rectangle_class();
void register_light_class();
void register_image_class();

GObject *defaultParentAxes(GObject *arg);

/* ---------------------------------------------------------------- lines */

/* Fields of a line's record, read in place. */
NReals *get_line_XData(GObject *line);
NReals *get_line_YData(GObject *line);
NReals *get_line_ZData(GObject *line);
ColorPtr get_line_Color(GObject *line);
EnumColor *get_line_MarkerEdgeColor(GObject *line);
EnumColor *get_line_MarkerFaceColor(GObject *line);
int get_line_PixelMargin(GObject *line);
double get_line_LineWidth(GObject *line);
double get_line_MarkerSize(GObject *line);
/* Codes, through the property records. */
int get_line_LineStyle(GObject *line);
int get_line_Marker(GObject *line);
/* Sets through the property records, as a user's set: Mode handling,
 * object-model events and the line's listeners run. */
void set_line_XData(GObject *line, const NReals *data);
void set_line_YData(GObject *line, const NReals *data);
void set_line_ZData(GObject *line, const NReals *data);
void set_line_Color(GObject *line, ColorPtr colour);
void set_line_LineStyle(GObject *line, int style);
void set_line_Marker(GObject *line, int marker);
