/* lighting.cpp — the lighting model at one point from the records: the
 * model of lighting.h prepared for the one call. */
#include "render/lighting.h"

void lightVertexColor(double out[3], const double c[3], const double normal[3], const double position[3],
                      const LightingMaterial *material, const LightingViewer *viewer, const LightList *lights) {
    LightingModel lm;
    lightModelPrepare(lm, material, viewer, lights);
    lightModelColor(out, c, normal, position, lm);
}

void lightVertexColorSplit(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingMaterial *material, const LightingViewer *viewer,
                           const LightList *lights) {
    LightingModel lm;
    lightModelPrepare(lm, material, viewer, lights);
    lightModelSplit(outDiffuse, outSpecular, normal, position, lm);
}
