/* axes_render.h — what the axes' two render paths share: the box tables,
 * the face mask, the tick-label, power-of-ten and exponent labels, the
 * minor ticks, and the class method slots 7 (painter's) and 8 (z-buffer).
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"

struct AxisRenderData;
struct RenderBuffer;

/* Class method slots of the axes. */
void axes_Render(GObject *axes, int part, void *transformed, void *passThrough);
void axes_ZbufferRender(GObject *axes, void *transformed, void *device);

/* The box: corner k = 4 ix + 2 iy + iz.  Face k lists its corners in
 * drawing order and the two edges whose cross product tells its side. */
struct BoxFace {
    int corners[4];
    int a, b; /* first edge a to b */
    int c, d; /* second edge c to d */
};
extern const BoxFace kBoxFaces[6];
/* The twelve edges of the z-buffer path, each with the axis it runs along. */
struct BoxEdge {
    int from, to, axis;
};
extern const BoxEdge kBoxEdges[12];
/* The painter's path: four edges parallel to each axis (corner pairs). */
extern const int kAxisBoxEdges[3][8];

/* The eight box corners as (x, y, depth) triples. */
const double (*ard_corners(AxisRenderData *ard))[3];

/* Recomputes and stores the mask of the faces that turn away. */
uint32_t ard_compute_back_faces(AxisRenderData *ard);
/* The mask of the faces turning away, from the eight corners (x, y, depth). */
uint32_t box_back_face_mask(const double corners[8][3]);

/* Whether axis i has room for its n ticks' labels on screen. */
bool axes_room_for_ticks(GObject *axes, AxisRenderData *ard, int axis, const int32_t *tickPixels, int n);
/* The text of tick k of axis i: "" (painter's) or " " (z-buffer) for an
 * empty list; manual labels continue from the first tick in range. */
const char *axes_tick_label_text(GObject *axes, AxisRenderData *ard, int axis, int k, bool zbuffer);
/* The base of a log axis' labels: "10", "-10" or "--". */
const char *axes_log_base(AxisRenderData *ard, int axis);
/* Whether tick labels of the log axis are drawn as powers of ten. */
bool axes_log_labels_are_powers(GObject *axes, AxisRenderData *ard, int axis);

/* Device null: the window manager's primitives (painter's path). */
void axes_draw_power_label(GObject *axes, const int anchor[2], const char *base, const char *exponent,
                           RenderBuffer *device, const double *colour);
void axes_draw_exponent_label(AxisRenderData *ard, int axis, RenderBuffer *device, const double *colour);
void axes_draw_minor_ticks(AxisRenderData *ard, int axis, const int32_t *minorPixels, int interval,
                           RenderBuffer *device, const double *colour, int behind, int lines);

/* How a Transform is asked for its painter's primitives: the object's slot
 * goes in the first argument (-1: no primitives wanted), this sink in the
 * second.  The Transform writes at most `capacity` records from `records`
 * on and adds the number written to `used`. */
struct PaintPrimitive;
struct TransformPrimitiveSink {
    PaintPrimitive *records;
    int capacity;
    int used;
};
inline void *transformSlot(int slot) { return reinterpret_cast<void *>(static_cast<intptr_t>(slot)); }
