/* surface_zbuffer.cpp — the surface's drawing through the z-buffer device. */
#include "plotobj/surface_data.h"

void surface_ZbufferRender(GObject *, void *, void *) {}
