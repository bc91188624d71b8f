/* lighting.cpp — the lighting model at one point: ambient, then diffuse
 * and specular per light with the back-face rules, in the lit form and in
 * the split form without the surface colour. */
#include "render/lighting.h"

#include <cmath>

/* ========================================================= vector helpers */

void vec3Sub(double out[3], const double a[3], const double b[3]) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

double vec3Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void vec3Normalize(double v[3]) { vec3Scale(v, 1.0 / std::sqrt(vec3Dot(v, v))); }

void vec3Scale(double v[3], double s) {
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

/* ============================================================== the model */

namespace {

const double kBlack[3] = {0, 0, 0};

inline const double *colourOf(ColorPtr c) { return c ? ColorRGB(c) : kBlack; }

inline bool usableNormal(const double n[3]) {
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2])) return false;
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

/* Calls add(light colour, NL, spec) for each light that contributes.  V
 * and NV are formed once; the power is taken only where it counts. */
template <typename Add>
void eachContribution(const double normal[3], const double P[3], const LightingMaterial &m, const LightingViewer &v,
                      const LightList *lights, Add &&add) {
    if (!usableNormal(normal)) return;
    double N[3] = {normal[0], normal[1], normal[2]};
    vec3Normalize(N);
    double V[3];
    if (v.perspective == 0) {
        V[0] = v.eye[0];
        V[1] = v.eye[1];
        V[2] = v.eye[2];
    } else {
        vec3Sub(V, v.eye, P);
    }
    vec3Normalize(V);
    const double NV = vec3Dot(N, V);
    const bool behind = NV < 0;
    if (behind && m.backFaceMode == kBackFaceUnlit) return;
    const int n = lights ? lights->count : 0;
    for (int i = 0; i < n; ++i) {
        const LightRecord &light = lights->lights[i];
        double L[3];
        if (light.style == kLightInfinite) {
            L[0] = light.position[0];
            L[1] = light.position[1];
            L[2] = light.position[2];
        } else {
            vec3Sub(L, light.position, P);
        }
        vec3Normalize(L);
        double NL = vec3Dot(N, L);
        double R[3] = {2 * NL * N[0] - L[0], 2 * NL * N[1] - L[1], 2 * NL * N[2] - L[2]};
        vec3Normalize(R);
        const double RV = vec3Dot(R, V);
        if (behind && m.backFaceMode == kBackFaceReverseLit) NL = -NL;
        if (NL < 0) continue;
        const double spec = RV < 0 ? 0.0 : std::pow(RV, m.specularExponent);
        add(colourOf(light.color), NL, spec);
    }
}

}  // namespace

void lightSpecularColour(double out[3], const double c[3], double reflectance) {
    for (int k = 0; k < 3; ++k) {
        if (reflectance == 1.0) out[k] = 1.0;
        else if (reflectance == 0.0) out[k] = c[k];
        else out[k] = c[k] + (1 - c[k]) * reflectance;
    }
}

void lightCombineSplit(double out[3], const double c[3], const double diffuse[3], const double specular[3],
                       double reflectance) {
    double S[3];
    lightSpecularColour(S, c, reflectance);
    for (int k = 0; k < 3; ++k) {
        const double v = c[k] * diffuse[k] + S[k] * specular[k];
        out[k] = v > 1 ? 1 : (v > 0 ? v : 0);
    }
}

void lightVertexColor(double out[3], const double c[3], const double normal[3], const double position[3],
                      const LightingMaterial *material, const LightingViewer *viewer, const LightList *lights) {
    const double *A = colourOf(viewer->ambientColor);
    const double Ka = material->ambientStrength, Kd = material->diffuseStrength, Ks = material->specularStrength;
    for (int k = 0; k < 3; ++k) out[k] = c[k] * A[k] * Ka;
    double S[3];
    lightSpecularColour(S, c, material->specularColorReflectance);
    eachContribution(normal, position, *material, *viewer, lights, [&](const double *lc, double NL, double spec) {
        for (int k = 0; k < 3; ++k) out[k] += (S[k] * Ks * spec + c[k] * Kd * NL) * lc[k];
    });
    for (int k = 0; k < 3; ++k)
        if (out[k] > 1.0) out[k] = 1.0;
}

void lightVertexColorSplit(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingMaterial *material, const LightingViewer *viewer,
                           const LightList *lights) {
    const double *A = colourOf(viewer->ambientColor);
    const double Ka = material->ambientStrength, Kd = material->diffuseStrength, Ks = material->specularStrength;
    for (int k = 0; k < 3; ++k) {
        outDiffuse[k] = A[k] * Ka;
        outSpecular[k] = 0;
    }
    eachContribution(normal, position, *material, *viewer, lights, [&](const double *lc, double NL, double spec) {
        for (int k = 0; k < 3; ++k) {
            outDiffuse[k] += lc[k] * Kd * NL;
            outSpecular[k] += lc[k] * Ks * spec;
        }
    });
}
