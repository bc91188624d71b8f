/* lighting.cpp — the lighting model at one point from the records: the
 * model of lighting.h prepared for the one call. */
#include "render/lighting.h"

#include <cstdint>
#include <cstring>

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

/* ============================================ terms of shared vertices */

namespace {

/* Everything the split terms read of the records, by value; compared as
 * bytes (the record is cleared first, so padding compares too). */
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

struct SharedPoint {
    double point[6]; /* normal, position */
    double terms[6]; /* diffuse, specular */
    uint32_t generation;
};

constexpr int kSharedBits = 13;
SharedPoint g_points[1 << kSharedBits];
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

/* A new generation when the records differ from the remembered ones. */
void checkRecords(const LightingModel &lm) {
    ModelKey k;
    keyOf(lm, k);
    if (g_generation != 0 && std::memcmp(&k, &g_key, sizeof k) == 0) return;
    g_key = k;
    if (++g_generation == 0) {
        for (SharedPoint &p : g_points) p.generation = 0;
        g_generation = 1;
    }
}

size_t slotOf(const double point[6]) {
    uint64_t h = 0;
    for (int j = 0; j < 6; ++j) {
        uint64_t bits;
        std::memcpy(&bits, &point[j], sizeof bits);
        h = (h ^ bits) * 0x9E3779B97F4A7C15ull;
    }
    return static_cast<size_t>(h >> (64 - kSharedBits));
}

}  // namespace

void lightModelSplitShared(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingModel &lm) {
    if (lm.count > LightingModel::kHoisted) {
        lightModelSplit(outDiffuse, outSpecular, normal, position, lm);
        return;
    }
    if (!lm.sharedChecked) {
        checkRecords(lm);
        lm.sharedChecked = true;
    }
    const double point[6] = {normal[0], normal[1], normal[2], position[0], position[1], position[2]};
    SharedPoint &e = g_points[slotOf(point)];
    if (e.generation != g_generation || std::memcmp(e.point, point, sizeof point) != 0) {
        lightModelSplit(e.terms, e.terms + 3, normal, position, lm);
        std::memcpy(e.point, point, sizeof point);
        e.generation = g_generation;
    }
    for (int j = 0; j < 3; ++j) {
        outDiffuse[j] = e.terms[j];
        outSpecular[j] = e.terms[3 + j];
    }
}
