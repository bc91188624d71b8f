/* zb_reference.h — plain per-pixel reference rasterisers, written for
 * clarity rather than speed: the tests run seeded random primitives through
 * them and through the device's slots and compare every pixel and depth.
 * They take primitives that need no clipping (inside the clip rectangle,
 * depths in range). */
#pragma once

#include "render/render_buffer.h"

/* Triangles of the true-colour device: flat colour, per-vertex colour and
 * per-vertex colormap index. */
void zbRefTriFlat(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const double rgb[3]);
void zbRefTriVertexColor(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *planes);
void zbRefTriIndexInterp(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, double i0, double i1, double i2);
/* The flat triangle of the colour-index device. */
void zbRefTriIndex8(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, double index);
/* One-pixel flat line of the true-colour device (its ends inside the
 * shrunk clip rectangle, not one pixel). */
void zbRefLineFlat(RenderBuffer *rb, RBVertex a, RBVertex b, const double rgb[3]);

/* Lit triangles of the true-colour device (records as the lit slots take
 * them): per-pixel lighting of a face colour and of vertex colours, and an
 * interpolated colormap index lit in the material's mode (1 flat split
 * terms, 2 split terms per vertex, 3 per pixel, other unlit). */
void zbRefTriPhong(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const double rgb[3], const LitGeometry *g,
                   const LightingMaterial *m, const LightingViewer *v, const LightList *l);
void zbRefTriVertexColorPhong(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *planes,
                              const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v,
                              const LightList *l);
void zbRefTriIndexInterpLit(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, double i0, double i1, double i2,
                            const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v,
                            const LightList *l);
/* The one-pixel per-pixel lit line of a flat colour (ends as for
 * zbRefLineFlat). */
void zbRefLinePhong(RenderBuffer *rb, RBVertex a, RBVertex b, const double rgb[3], const LitGeometry *g,
                    const LightingMaterial *m, const LightingViewer *v, const LightList *l);
