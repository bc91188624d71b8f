/* plotobj_services.h — what the rest of the library asks of the plot-object
 * classes (text, line, patch, surface, rectangle, light, image). */
#pragma once

#include "core/gobject.h"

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
