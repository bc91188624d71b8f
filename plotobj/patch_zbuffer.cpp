/* patch_zbuffer.cpp — the patch's drawing through the z-buffer device. */
#include "core/gobject.h"

void patch_ZbufferRender(GObject *, void *, void *) {}
