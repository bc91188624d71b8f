/* markers.h — marker drawing through the z-buffer's render device, shared
 * by lines, patches and surfaces, and the resolution of marker face and
 * edge colours. */
#pragma once

#include <cstdint>

#include "core/gobject.h"

struct RenderBuffer;

/* Draws the markers of rows x columns transformed points (point k = j x
 * rows + i), fills first, outlines over them, each at its point's depth;
 * mask (one byte per point, 0 for no marker) may be null.  The device's
 * clip and face offsets are as they were on return. */
void draw_markers(GObject *o, const TransformResult *record, RenderBuffer *rb, int rows, int columns,
                  const uint8_t *mask);
/* The colour markers are filled / outlined with, or null; *perVertex is
 * set when each marker takes its own point's colour. */
ColorPtr resolveMarkerFaceColor(GObject *o, bool *perVertex);
ColorPtr resolveMarkerEdgeColor(GObject *o, bool *perVertex);
