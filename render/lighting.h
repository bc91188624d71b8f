/* lighting.h — the lighting records the axes and the lit objects fill for
 * the lit slots of the true-colour device, and the lighting model at one
 * point: the lit colour, and its split form without the surface colour for
 * colours known only per pixel.
 *
 * Every position and direction is in the axes' lighting space (data
 * coordinates over the data aspect ratio), so the model needs no transform.
 */
#pragma once

#include "wm.h"

/* One primitive, up to three vertices. */
struct LitGeometry {
    double positions[3][3]; /* x, y, z of vertices 0, 1, 2 */
    double normals[3][3];   /* normals of vertices 0, 1, 2, any length */
    double faceNormal[3];   /* normal of the whole primitive */
};

/* How an object lights: its lighting mode and material. */
enum LightingMode : int { kLightingNone = 0, kLightingFlat = 1, kLightingGouraud = 2, kLightingPhong = 3 };
enum BackFaceMode : int { kBackFaceUnlit = 0, kBackFaceLit = 1, kBackFaceReverseLit = 2 };
struct LightingMaterial {
    int lightingMode; /* LightingMode; any other value draws unlit */
    int backFaceMode; /* BackFaceMode (BackFaceLighting) */
    double ambientStrength;
    double diffuseStrength;
    double specularStrength;
    double specularColorReflectance; /* 0 .. 1 */
    double specularExponent;
};

/* The axes: ambient light and the eye. */
struct LightingViewer {
    ColorPtr ambientColor; /* AmbientLightColor; null counts as black */
    double eye[3];         /* camera position (perspective), else position minus target */
    int perspective;       /* non-zero when the Projection is perspective */
};

/* One visible light. */
enum LightStyle : int { kLightInfinite = 0, kLightLocal = 1 };
struct LightRecord {
    double position[3]; /* infinite: the direction towards the light */
    ColorPtr color;     /* null counts as black */
    int style;          /* LightStyle */
};
struct LightList {
    const LightRecord *lights;
    int count;
};

/* The lit colour of a point of surface colour `colour` (components 0 .. 1);
 * each output component at most 1. */
void lightVertexColor(double out[3], const double colour[3], const double normal[3], const double position[3],
                      const LightingMaterial *material, const LightingViewer *viewer, const LightList *lights);
/* The light terms without the surface colour and without clamping: a
 * colour c is lit as c x diffuse + S x specular, S the specular colour of
 * c (lightSpecularColour). */
void lightVertexColorSplit(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingMaterial *material, const LightingViewer *viewer,
                           const LightList *lights);
/* The specular colour of c: white for reflectance exactly 1, c for exactly
 * 0, else c + (1 - c) x reflectance per component. */
void lightSpecularColour(double out[3], const double c[3], double reflectance);
/* c x diffuse + S x specular per component, clamped to 0 .. 1. */
void lightCombineSplit(double out[3], const double c[3], const double diffuse[3], const double specular[3],
                       double reflectance);

/* Vector helpers on double[3]. */
void vec3Sub(double out[3], const double a[3], const double b[3]);
double vec3Dot(const double a[3], const double b[3]);
void vec3Normalize(double v[3]); /* no test for zero */
void vec3Scale(double v[3], double s);
