/* axes_services.h — what the rest of the library asks of the axes class. */
#pragma once

#include "core/gobject.h"

HObject *new_axes_object();
void register_axes_class();
GObject *axes_default_parent(GObject *arg);
/* A child's data, parent or visibility changed: lay the axes out again. */
void axis_child_changed(GObject *o);
