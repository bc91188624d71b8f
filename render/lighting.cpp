/* lighting.cpp — the lighting model at one point from the records: the
 * model of lighting.h prepared for the one call. */
#include "render/lighting.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

/* ==================================================== the prepared model */

namespace {

/* A direction normalised lately, by the exact bits it had. */
struct Normalised {
    double in[3];
    double out[3];
    bool valid;
};
Normalised g_normalised[1 + LightingModel::kHoisted]; /* the view, then the lights */

void normaliseRemembered(double out[3], const double in[3], Normalised &r) {
    if (!r.valid || std::memcmp(r.in, in, sizeof r.in) != 0) {
        std::memcpy(r.in, in, sizeof r.in);
        std::memcpy(r.out, in, sizeof r.out);
        vec3Normalize(r.out);
        r.valid = true;
    }
    std::memcpy(out, r.out, sizeof r.out);
}

}  // namespace

void lightModelPrepare(LightingModel &lm, const LightingMaterial *material, const LightingViewer *viewer,
                       const LightList *lights) {
    lm.material = material;
    lm.viewer = viewer;
    lm.lights = lights;
    lm.ambient = lighting_detail::colourOf(viewer->ambientColor);
    lm.count = lights && lights->lights ? lights->count : 0;
    lm.sharedChecked = false;
    lm.readsPosition = viewer->perspective != 0;
    if (viewer->perspective == 0) normaliseRemembered(lm.V, viewer->eye, g_normalised[0]);
    for (int i = 0; i < lm.count; ++i) {
        const LightRecord &light = lights->lights[i];
        if (light.style != kLightInfinite) lm.readsPosition = true;
        if (i >= LightingModel::kHoisted) continue;
        lm.lightColour[i] = lighting_detail::colourOf(light.color);
        if (light.style == kLightInfinite) normaliseRemembered(lm.L[i], light.position, g_normalised[1 + i]);
    }
}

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

void lightVertexColors(double *out, const double *colours, int colourStride, const double *normals,
                       const double *positions, int n, const LightingMaterial *material, const LightingViewer *viewer,
                       const LightList *lights) {
    LightingModel lm;
    lightModelPrepare(lm, material, viewer, lights);
    for (int i = 0; i < n; ++i)
        lightModelColor(out + 3 * i, colours + static_cast<ptrdiff_t>(colourStride) * i, normals + 3 * i,
                        positions + 3 * i, lm);
}

void lightVertexColorsSplit(double *outDiffuse, double *outSpecular, const double *normals, const double *positions,
                            int n, const LightingMaterial *material, const LightingViewer *viewer,
                            const LightList *lights) {
    LightingModel lm;
    lightModelPrepare(lm, material, viewer, lights);
    for (int i = 0; i < n; ++i)
        lightModelSplit(outDiffuse + 3 * i, outSpecular + 3 * i, normals + 3 * i, positions + 3 * i, lm);
}

/* ============================================ terms of shared vertices */

namespace {

/* Everything the split terms read of the records, by value. */
struct ModelKey {
    double strengths[3];
    double exponent;
    int backFaceMode;
    int perspective;
    double ambient[3];
    double eye[3];
    int count;
    struct Light {
        double position[3];
        double colour[3];
        int style;
    } lights[LightingModel::kHoisted];
};

/* Remembered values by the exact bits of their point (K doubles). */
template <int K, int V>
struct SharedEntry {
    double point[K];
    double value[V];
    uint32_t generation;
};

constexpr int kSharedBits = 13;
SharedEntry<6, 6> g_points[1 << kSharedBits];  /* normal, position -> diffuse, specular */
SharedEntry<10, 3> g_colours[1 << kSharedBits]; /* colour, normal, position, reflectance -> lit colour */
ModelKey g_key;
/* Entries of other generations are empty; 0 is never current. */
uint32_t g_generation = 0;

void keyOf(const LightingModel &lm, ModelKey &k) {
    std::memset(&k, 0, sizeof k);
    const LightingMaterial &m = *lm.material;
    k.strengths[0] = m.ambientStrength;
    k.strengths[1] = m.diffuseStrength;
    k.strengths[2] = m.specularStrength;
    k.exponent = m.specularExponent;
    k.backFaceMode = m.backFaceMode;
    k.perspective = lm.viewer->perspective;
    for (int j = 0; j < 3; ++j) {
        k.ambient[j] = lm.ambient[j];
        k.eye[j] = lm.viewer->eye[j];
    }
    k.count = lm.count;
    for (int i = 0; i < lm.count; ++i) {
        const LightRecord &light = lm.lights->lights[i];
        for (int j = 0; j < 3; ++j) {
            k.lights[i].position[j] = light.position[j];
            k.lights[i].colour[j] = lm.lightColour[i][j];
        }
        k.lights[i].style = light.style;
    }
}

bool sameBits(const double *a, const double *b, size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

/* The remembered key against the records, field by field: the faces of a
 * draw all pass, and building a key costs more than comparing one. */
bool keyMatches(const LightingModel &lm) {
    const ModelKey &k = g_key;
    const LightingMaterial &m = *lm.material;
    const double strengths[3] = {m.ambientStrength, m.diffuseStrength, m.specularStrength};
    if (!sameBits(k.strengths, strengths, 3) || !sameBits(&k.exponent, &m.specularExponent, 1) ||
        k.backFaceMode != m.backFaceMode || k.perspective != lm.viewer->perspective || k.count != lm.count ||
        !sameBits(k.ambient, lm.ambient, 3) || !sameBits(k.eye, lm.viewer->eye, 3))
        return false;
    for (int i = 0; i < lm.count; ++i) {
        const LightRecord &light = lm.lights->lights[i];
        if (k.lights[i].style != light.style || !sameBits(k.lights[i].position, light.position, 3) ||
            !sameBits(k.lights[i].colour, lm.lightColour[i], 3))
            return false;
    }
    return true;
}

/* A new generation when the records differ from the remembered ones. */
void checkRecords(const LightingModel &lm) {
    if (g_generation != 0 && keyMatches(lm)) return;
    keyOf(lm, g_key);
    if (++g_generation == 0) {
        for (auto &p : g_points) p.generation = 0;
        for (auto &p : g_colours) p.generation = 0;
        g_generation = 1;
    }
}

template <int K>
size_t slotOf(const double point[K]) {
    uint64_t h = 0;
    for (int j = 0; j < K; ++j) {
        uint64_t bits;
        std::memcpy(&bits, &point[j], sizeof bits);
        h = (h ^ bits) * 0x9E3779B97F4A7C15ull;
    }
    return static_cast<size_t>(h >> (64 - kSharedBits));
}

/* The entry of point, worked out by compute(value) unless remembered. */
template <int K, int V, typename Compute>
const double *remembered(SharedEntry<K, V> *table, const double point[K], const LightingModel &lm, Compute &&compute) {
    if (!lm.sharedChecked) {
        checkRecords(lm);
        lm.sharedChecked = true;
    }
    SharedEntry<K, V> &e = table[slotOf<K>(point)];
    if (e.generation != g_generation || std::memcmp(e.point, point, sizeof e.point) != 0) {
        compute(e.value);
        std::memcpy(e.point, point, sizeof e.point);
        e.generation = g_generation;
    }
    return e.value;
}

/* The point's position, or zeros where the terms do not depend on it. */
void positionKey(double out[3], const double position[3], const LightingModel &lm) {
    for (int j = 0; j < 3; ++j) out[j] = lm.readsPosition ? position[j] : 0;
}

}  // namespace

void lightModelSplitShared(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingModel &lm) {
    if (lm.count > LightingModel::kHoisted) {
        lightModelSplit(outDiffuse, outSpecular, normal, position, lm);
        return;
    }
    double point[6] = {normal[0], normal[1], normal[2]};
    positionKey(point + 3, position, lm);
    const double *terms = remembered(g_points, point, lm, [&](double *value) {
        lightModelSplit(value, value + 3, normal, position, lm);
    });
    for (int j = 0; j < 3; ++j) {
        outDiffuse[j] = terms[j];
        outSpecular[j] = terms[3 + j];
    }
}

void lightModelColorShared(double out[3], const double c[3], const double normal[3], const double position[3],
                           const LightingModel &lm) {
    if (lm.count > LightingModel::kHoisted) {
        lightModelColor(out, c, normal, position, lm);
        return;
    }
    double point[10] = {c[0], c[1], c[2], normal[0], normal[1], normal[2], 0, 0, 0,
                        lm.material->specularColorReflectance};
    positionKey(point + 6, position, lm);
    const double *lit = remembered(g_colours, point, lm, [&](double *value) {
        lightModelColor(value, c, normal, position, lm);
    });
    for (int j = 0; j < 3; ++j) out[j] = lit[j];
}
