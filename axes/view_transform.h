/* view_transform.h — the chain of 4x4 matrices that carries a data point
 * of an axes to a window pixel and depth, and the camera in box space.
 *
 * Matrices are 16 doubles, column by column (row r, column c at r + 4c),
 * applied to column vectors.  A data coordinate v of axis k reaches N as
 * v' / RenderScale(k) - RenderOffset(k), v' being v or its logarithm.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"

struct AxisRenderData;

struct ARDTransform {
    GObject *owner;
    AxisRenderData *ard;
    double projectedWidth;   /* 2 x the largest |x| of the unit box under P V */
    double projectedHeight;
    double renderOffset[3];
    double renderScale[3];
    double N[16];            /* data normalisation */
    double render[16];       /* W P V N */
    double inverseRender[16];
    double V[16];            /* view */
    double P[16];            /* projection */
    double normRender[16];   /* W P V */
    double W[16];            /* viewport */
    double cameraPosition[3]; /* in box space */
    double cameraTarget[3];
    double cameraUp[3];
    int32_t overflow[3];     /* per axis: the limit range overflows a double */
    uint8_t viewAngleWidth;  /* the automatic view angle was set by the width */
};

ARDTransform *ard_NewTransform(GObject *axes, AxisRenderData *ard);
void ard_FreeTransform(ARDTransform *t);

inline double *ard_RenderScale(ARDTransform *t) { return t->renderScale; }
inline double *ard_RenderOffset(ARDTransform *t) { return t->renderOffset; }
inline double *ard_RenderTransform(ARDTransform *t) { return t->render; }
inline double *ard_InverseRenderTransform(ARDTransform *t) { return t->inverseRender; }
inline double *ard_ViewTransform(ARDTransform *t) { return t->V; }
inline double *ard_ProjectionTransform(ARDTransform *t) { return t->P; }
inline double *ard_NormRenderTransform(ARDTransform *t) { return t->normRender; }
inline double *ard_ViewPortTransform(ARDTransform *t) { return t->W; }
inline int ard_AutoVAXConstraint(const ARDTransform *t) { return t->viewAngleWidth; }

/* The whole pipeline: normalisation, automatic camera, view, projection,
 * viewport (which sets the plot box) and the products and inverse. */
void ComputeARDViewTransform(ARDTransform *t);

/* The steps, in pipeline order. */
void ard_DataNormalization(ARDTransform *t);
void ard_AutoCamera(ARDTransform *t);
void ard_CameraToBoxSpace(ARDTransform *t);
void ard_ViewMatrix(ARDTransform *t);
void ard_ProjectionMatrix(ARDTransform *t);
void ard_ProjectedBoxExtents(ARDTransform *t);
void ard_AutoViewAngle(ARDTransform *t);
void ard_ScaleProjection(ARDTransform *t);
void ard_ViewportMatrix(ARDTransform *t);

/* out = a x b. */
void matrix4_multiply(const double *a, const double *b, double *out);
/* Extents of the eight corners of the unit box under m, each as
 * (x / w, y / w, z). */
void ard_UnitCubeExtents(const double *m, double *x0, double *x1, double *y0, double *y1, double *z0, double *z1);
