/* patch_painters.cpp — the patch's drawing in the painter's engine. */
#include "core/gobject.h"

void patch_Render(GObject *, int, void *, void *) {}
