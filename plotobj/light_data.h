/* light_data.h — the light's private record and what the axes read of it. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

struct LightData {
    double *position; /* x, y, z; own block */
    ColorPtr color;   /* own copy */
    int32_t style;    /* 0 infinite, 1 local */
};

const double *get_light_Position(GObject *light);
ColorPtr get_light_Color(GObject *light);
int get_light_Style(GObject *light);
