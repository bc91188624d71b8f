/* lighting.cpp — the lighting model at one point from the records: the
 * model of lighting.h prepared for the one call. */
#include "render/lighting.h"

#include "render/zb_common.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

/* Coefficients below this in magnitude keep every sum and product of the
 * colour finite (none reaches 2^300), so no NaN arises between the bracket's
 * two colours and the exact one. */
constexpr double kBounded = 0x1p64;
constexpr double kLowFactor = 1 - 0x1p-28, kHighFactor = 1 + 0x1p-28, kTiny = 0x1p-900, kRVMargin = 0x1p-36;

bool bounded(double x) { return (x > -kBounded) & (x < kBounded); }
/* A light colour bounded and not negative: the colour rises with the power. */
bool bracketableColour(const double c[3]) {
    return (c[0] >= 0) & (c[0] < kBounded) & (c[1] >= 0) & (c[1] < kBounded) & (c[2] >= 0) & (c[2] < kBounded);
}

/* The exponent when the model's colours can be bracketed, else -1. */
long bracketExponent(const LightingModel &lm) {
    const LightingMaterial &m = *lm.material;
    const double e = m.specularExponent;
    if (!(e >= 1 && e <= 0x1p20) || e != static_cast<double>(static_cast<long>(e)) ||
        lm.count > LightingModel::kHoisted)
        return -1;
    bool ok = bounded(m.ambientStrength) & bounded(m.diffuseStrength) & bounded(m.specularStrength) &
              bounded(m.specularColorReflectance) & bounded(lm.ambient[0]) & bounded(lm.ambient[1]) &
              bounded(lm.ambient[2]);
    for (int i = 0; i < lm.count; ++i) ok &= bracketableColour(lm.lightColour[i]);
    return ok ? static_cast<long>(e) : -1;
}

constexpr double kU = 0x1p-24; /* a float rounding */

bool floatConstant(double x) { return x == 0 || (x >= 0x1p-40 && x <= 0x1p16); }
bool nearUnit(const double v[3]) {
    const double d = vec3Dot(v, v);
    return d > 1 - 0x1p-40 && d < 1 + 0x1p-40;
}

/* The float lanes' terms of a bracketed model (see the float lanes below); false
 * where the model leaves the ranges of their bounds. */
bool floatTerms(LightingModel::FloatTerms &f, const LightingModel &lm) {
    const LightingMaterial &m = *lm.material;
    const double r = m.specularColorReflectance, n = static_cast<double>(lm.bracketPower);
    bool ok = n <= 1024 && floatConstant(m.ambientStrength) && floatConstant(m.diffuseStrength) &&
              floatConstant(m.specularStrength) && floatConstant(r) && r <= 1 &&
              (lm.viewer->perspective != 0 || nearUnit(lm.V));
    for (int k = 0; k < 3; ++k) {
        ok = ok && floatConstant(lm.ambient[k]);
        f.V[k] = static_cast<float>(lm.V[k]);
        f.ambient[k] = static_cast<float>(lm.ambient[k] * m.ambientStrength);
    }
    /* how far a unit vector lies from the model's: normalised in floats,
     * or the model's own converted; 1.05 for the second order terms */
    const double aN = 6.6 * kU, aHoisted = 1.01 * kU, aE = lm.viewer->perspective ? aN : aHoisted, dot = 3.03 * kU;
    f.bNV = static_cast<float>(1.05 * (aN + aE + dot));
    f.grey = true;
    for (int i = 0; i < lm.count && ok; ++i) {
        const double *c = lm.lightColour[i];
        const bool infinite = lm.lights->lights[i].style == kLightInfinite;
        ok = floatConstant(c[0]) && floatConstant(c[1]) && floatConstant(c[2]) && (!infinite || nearUnit(lm.L[i]));
        f.grey = f.grey && c[0] == c[1] && c[1] == c[2];
        const double aL = infinite ? aHoisted : aN, bNL = aN + aL + dot;
        f.bNL[i] = static_cast<float>(1.05 * bNL);
        f.bRV[i] = static_cast<float>(1.05 * (2 * bNL + 2 * aN + aL + 3.03 * kU + aE + dot));
        for (int k = 0; k < 3; ++k) {
            f.lc[i][k] = static_cast<float>(c[k]);
            f.L[i][k] = static_cast<float>(lm.L[i][k]);
        }
    }
    f.Kd = static_cast<float>(m.diffuseStrength);
    f.Ks = static_cast<float>(m.specularStrength);
    f.r = static_cast<float>(r);
    const double rho = 1.02 * (lm.count + 14 + 2 * n) * kU;
    f.kLo = static_cast<float>(1 - rho - kU); /* rounded at most u/2 up */
    f.kHi = static_cast<float>(1 + rho + 2 * kU);
    return ok;
}

/* The records of the last model prepared, by address and by the bits of
 * everything the model reads of them when prepared: the faces of a draw
 * pass the same records, and comparing them costs less than preparing. */
struct PreparedRecords {
    bool valid = false;
    const LightingMaterial *material;
    const LightingViewer *viewer;
    const LightList *lights;
    const LightRecord *records;
    int count;
    LightingMaterial materialBits;
    ColorPtr ambientColor;
    double ambient[3], eye[3];
    int perspective;
    struct Light {
        double position[3];
        ColorPtr color;
        double colour[3];
        int style;
    } light[LightingModel::kHoisted];
    LightingModel model;
    uint64_t generation = 0;
};
PreparedRecords g_prepared;

bool sameDoubles(const double *a, const double *b) { return std::memcmp(a, b, 3 * sizeof(double)) == 0; }

bool samePrepared(const PreparedRecords &r, const LightingMaterial *material, const LightingViewer *viewer,
                  const LightList *lights) {
    const LightRecord *records = lights ? lights->lights : nullptr;
    if (!r.valid || !material || r.material != material || r.viewer != viewer || r.lights != lights ||
        r.records != records || (records && r.count != lights->count))
        return false;
    if (std::memcmp(&r.materialBits, material, sizeof *material) != 0 || r.ambientColor != viewer->ambientColor ||
        r.perspective != viewer->perspective || !sameDoubles(r.eye, viewer->eye) ||
        (r.ambientColor && !sameDoubles(r.ambient, ColorRGB(r.ambientColor))))
        return false;
    for (int i = 0; i < r.model.count; ++i) {
        const LightRecord &light = records[i];
        const PreparedRecords::Light &k = r.light[i];
        if (k.color != light.color || k.style != light.style || !sameDoubles(k.position, light.position) ||
            (k.color && !sameDoubles(k.colour, ColorRGB(k.color))))
            return false;
    }
    return true;
}

void rememberPrepared(const LightingModel &lm) {
    PreparedRecords &r = g_prepared;
    r.valid = lm.material && lm.count >= 0 && lm.count <= LightingModel::kHoisted;
    if (!r.valid) return;
    r.material = lm.material;
    r.viewer = lm.viewer;
    r.lights = lm.lights;
    r.records = lm.lights ? lm.lights->lights : nullptr;
    r.count = r.records ? lm.lights->count : 0;
    std::memcpy(&r.materialBits, lm.material, sizeof r.materialBits);
    r.ambientColor = lm.viewer->ambientColor;
    if (r.ambientColor) std::memcpy(r.ambient, ColorRGB(r.ambientColor), sizeof r.ambient);
    std::memcpy(r.eye, lm.viewer->eye, sizeof r.eye);
    r.perspective = lm.viewer->perspective;
    for (int i = 0; i < lm.count; ++i) {
        const LightRecord &light = r.records[i];
        PreparedRecords::Light &k = r.light[i];
        std::memcpy(k.position, light.position, sizeof k.position);
        k.color = light.color;
        if (k.color) std::memcpy(k.colour, ColorRGB(k.color), sizeof k.colour);
        k.style = light.style;
    }
    std::memcpy(&r.model, &lm, sizeof lm);
    ++r.generation;
}

/* The model's values field by field, the hoisted ones only for its
 * lights: a copy of the whole record takes a string move, slow to start. */
void copyPrepared(LightingModel &lm, const LightingModel &from) {
    lm.material = from.material;
    lm.viewer = from.viewer;
    lm.lights = from.lights;
    lm.ambient = from.ambient;
    std::memcpy(lm.V, from.V, sizeof lm.V);
    lm.count = from.count;
    for (int i = 0; i < from.count; ++i) {
        std::memcpy(lm.L[i], from.L[i], sizeof lm.L[i]);
        lm.lightColour[i] = from.lightColour[i];
    }
    lm.readsPosition = from.readsPosition;
    lm.sharedChecked = false;
    lm.bracketPower = from.bracketPower;
    LightingModel::FloatTerms &f = lm.floatTerms;
    const LightingModel::FloatTerms &g = from.floatTerms;
    f.usable = g.usable;
    f.grey = g.grey;
    std::memcpy(f.V, g.V, sizeof f.V);
    std::memcpy(f.ambient, g.ambient, sizeof f.ambient);
    f.Kd = g.Kd;
    f.Ks = g.Ks;
    f.r = g.r;
    f.kLo = g.kLo;
    f.kHi = g.kHi;
    f.bNV = g.bNV;
    for (int i = 0; i < from.count; ++i) {
        f.bNL[i] = g.bNL[i];
        f.bRV[i] = g.bRV[i];
        std::memcpy(f.L[i], g.L[i], sizeof f.L[i]);
        std::memcpy(f.lc[i], g.lc[i], sizeof f.lc[i]);
    }
}

}  // namespace

void lightModelPrepare(LightingModel &lm, const LightingMaterial *material, const LightingViewer *viewer,
                       const LightList *lights) {
    if (samePrepared(g_prepared, material, viewer, lights)) {
        copyPrepared(lm, g_prepared.model);
        return;
    }
    lm.material = material;
    lm.viewer = viewer;
    lm.lights = lights;
    lm.ambient = lighting_detail::colourOf(viewer->ambientColor);
    lm.count = lights && lights->lights ? lights->count : 0;
    lm.sharedChecked = false;
    lm.readsPosition = viewer->perspective != 0;
    /* The directions a model does not use are zeros, so a copy reads no
     * value left unset. */
    if (viewer->perspective == 0) normaliseRemembered(lm.V, viewer->eye, g_normalised[0]);
    else lm.V[0] = lm.V[1] = lm.V[2] = 0;
    for (int i = 0; i < lm.count; ++i) {
        const LightRecord &light = lights->lights[i];
        if (light.style != kLightInfinite) lm.readsPosition = true;
        if (i >= LightingModel::kHoisted) continue;
        lm.lightColour[i] = lighting_detail::colourOf(light.color);
        if (light.style == kLightInfinite) normaliseRemembered(lm.L[i], light.position, g_normalised[1 + i]);
        else lm.L[i][0] = lm.L[i][1] = lm.L[i][2] = 0;
    }
    lm.bracketPower = material ? bracketExponent(lm) : -1;
    lm.floatTerms.usable = lm.bracketPower >= 0 && floatTerms(lm.floatTerms, lm);
    rememberPrepared(lm);
}

const LightingModel &lightModelPrepared(LightingModel &lm, const LightingMaterial *material,
                                        const LightingViewer *viewer, const LightList *lights) {
    if (samePrepared(g_prepared, material, viewer, lights)) return g_prepared.model;
    lightModelPrepare(lm, material, viewer, lights);
    return lm;
}

uint64_t lightModelGeneration(const LightingModel &lm) {
    return &lm == &g_prepared.model && g_prepared.valid ? g_prepared.generation : 0;
}

bool lightModelSnapshot(LightingSnapshot &s, const LightingModel &lm) {
    if (lm.count > LightingModel::kHoisted) return false;
    s.material = *lm.material;
    s.viewer = *lm.viewer;
    if (s.viewer.ambientColor) {
        s.ambient = *s.viewer.ambientColor;
        s.viewer.ambientColor = &s.ambient;
    }
    for (int i = 0; i < lm.count; ++i) {
        s.lights[i] = lm.lights->lights[i];
        if (s.lights[i].color) {
            s.colours[i] = *s.lights[i].color;
            s.lights[i].color = &s.colours[i];
        }
    }
    s.list = {s.lights, lm.count};
    s.model = lm;
    s.model.material = &s.material;
    s.model.viewer = &s.viewer;
    s.model.lights = &s.list;
    s.model.ambient = lighting_detail::colourOf(s.viewer.ambientColor);
    for (int i = 0; i < lm.count; ++i) s.model.lightColour[i] = lighting_detail::colourOf(s.lights[i].color);
    return true;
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

/* ================================================ quantised lit colours */

/* A pixel sees the lit colour only as trunc(colour x scale), so the powers
 * need not be exact where the exact ones would give the same integers.
 * For an integer exponent n the power is taken by squaring, and the
 * colour is worked out twice, with a power just below and one just above
 * the exact one: when both give the same integers, so does the exact
 * power, since every step after it is non-decreasing in it (see
 * bracketedChunk).  Other points take the exact model.
 *
 * The bracket: RV is known within a margin (see bracketedChunk), and the
 * power p is taken by squaring, which forms x^n with at most n - 1
 * roundings, within (n - 1) 2^-53 of x^n relatively for 1 <= n <= 2^20,
 * that is within 2^-33, while std::pow is within an ulp of x^n; the
 * bracket is p (1 -+ 2^-28) -+ (2^-900 + the margin's move), the 2^-900
 * for powers in the subnormal range, whose roundings are absolute (at most
 * 2^-1074 each, never grown by factors of at most 1 + 2^-20). */

namespace lighting_lanes {

inline int bitsOf(bool m) { return m ? 1 : 0; }
inline bool either(bool a, bool b) { return a || b; }
template <typename V>
constexpr int kWidth = 1;
/* Lane w from p + min(w, lanes - 1) x stride: a short group's last lanes
 * repeat its last point. */
template <typename V>
inline V gather(const double *p, ptrdiff_t, int) {
    return *p;
}
/* The points' normals and positions on lanes, as gather lays them out.
 * The lane types' overloads load rows whole where they can. */
template <typename V>
[[gnu::always_inline]] inline void gatherEach(V N[3], V P[3], const double *normals, const double *positions,
                                              ptrdiff_t stride, int lanes) {
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        N[k] = gather<V>(normals + k, stride, lanes);
        P[k] = gather<V>(positions + k, stride, lanes);
    }
}
template <typename V>
[[gnu::always_inline]] inline void gatherGeometry(V N[3], V P[3], const double *normals, const double *positions,
                                                  ptrdiff_t stride, int lanes) {
    gatherEach(N, P, normals, positions, stride, lanes);
}
/* The lanes whose truncations of lo and hi agree in all three components,
 * each lane's truncations of lo stored at t[k][w] (both in int range). */
inline int sameTruncations(const double lo[3], const double hi[3], int t[3][4]) {
    for (int k = 0; k < 3; ++k)
        if (!(-2147483647.0 < lo[k] && hi[k] < 2147483647.0)) { /* converts only in range */
            for (int j = 0; j < 3; ++j) t[j][0] = 0;
            return 0;
        }
    int same = 1;
    for (int k = 0; k < 3; ++k) {
        t[k][0] = static_cast<int>(lo[k]);
        same &= t[k][0] == static_cast<int>(hi[k]);
    }
    return same;
}
/* v where m, else 0 (what a NaN or an infinity was included) */
inline double only(bool m, double v) { return m ? v : 0.0; }
inline double lesser(double a, double b) { return b < a ? b : a; } /* neither NaN */

#if defined(__SSE2__)
inline int bitsOf(LaneMask m) { return _mm_movemask_pd(m.m); }
inline LaneMask either(LaneMask a, LaneMask b) { return {_mm_or_pd(a.m, b.m)}; }
template <>
constexpr int kWidth<LanePair> = 2;
template <>
inline LanePair gather<LanePair>(const double *p, ptrdiff_t stride, int lanes) {
    return {_mm_set_pd(p[lanes > 1 ? stride : 0], p[0])};
}
/* cvttpd truncates as the conversion does for values in int range. */
inline int sameTruncations(const LanePair lo[3], const LanePair hi[3], int t[3][4]) {
    __m128i same = _mm_set1_epi32(-1);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const __m128i l = _mm_cvttpd_epi32(lo[k].v);
        same = _mm_and_si128(same, _mm_cmpeq_epi32(l, _mm_cvttpd_epi32(hi[k].v)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(t[k]), l);
    }
    return _mm_movemask_ps(_mm_castsi128_ps(same)) & 3;
}
/* Rows that hold a position and then its normal (normals at positions +
 * 3) loaded whole and transposed: the same values as the gathers, in
 * fewer loads. */
[[gnu::always_inline]] inline void gatherGeometry(LanePair N[3], LanePair P[3], const double *normals,
                                                  const double *positions, ptrdiff_t stride, int lanes) {
    if (normals != positions + 3) {
        gatherEach(N, P, normals, positions, stride, lanes);
        return;
    }
    const double *a = positions, *b = positions + (lanes > 1 ? stride : 0);
    __m128d ra[3], rb[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        ra[k] = _mm_loadu_pd(a + 2 * k);
        rb[k] = _mm_loadu_pd(b + 2 * k);
    }
    /* a row: p0 p1 | p2 n0 | n1 n2 */
    P[0].v = _mm_unpacklo_pd(ra[0], rb[0]);
    P[1].v = _mm_unpackhi_pd(ra[0], rb[0]);
    P[2].v = _mm_unpacklo_pd(ra[1], rb[1]);
    N[0].v = _mm_unpackhi_pd(ra[1], rb[1]);
    N[1].v = _mm_unpacklo_pd(ra[2], rb[2]);
    N[2].v = _mm_unpackhi_pd(ra[2], rb[2]);
}
inline LanePair only(LaneMask m, LanePair v) { return {_mm_and_pd(m.m, v.v)}; }
inline LanePair lesser(LanePair a, LanePair b) { return {_mm_min_pd(a.v, b.v)}; }
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define KD_LIGHTING_AVX 1
/* Four points side by side, for machines with AVX: only functions compiled
 * for it (and chosen at run time) use them.  No fused multiply-add: each
 * lane rounds as the one-point model does. */
struct Lane4 {
    __m256d v;
};
struct Mask4 {
    __m256d m;
};
[[gnu::target("avx")]] inline Lane4 operator+(Lane4 a, Lane4 b) { return {_mm256_add_pd(a.v, b.v)}; }
[[gnu::target("avx")]] inline Lane4 operator-(Lane4 a, Lane4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
[[gnu::target("avx")]] inline Lane4 operator*(Lane4 a, Lane4 b) { return {_mm256_mul_pd(a.v, b.v)}; }
[[gnu::target("avx")]] inline Lane4 operator/(Lane4 a, Lane4 b) { return {_mm256_div_pd(a.v, b.v)}; }
[[gnu::target("avx")]] inline Lane4 operator-(Lane4 a) { return {_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))}; }
[[gnu::target("avx")]] inline Mask4 operator<(Lane4 a, Lane4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OS)}; }
[[gnu::target("avx")]] inline bool any(Mask4 m) { return _mm256_movemask_pd(m.m) != 0; }
[[gnu::target("avx")]] inline int bitsOf(Mask4 m) { return _mm256_movemask_pd(m.m); }
[[gnu::target("avx")]] inline Mask4 both(Mask4 a, Mask4 b) { return {_mm256_and_pd(a.m, b.m)}; }
[[gnu::target("avx")]] inline Mask4 either(Mask4 a, Mask4 b) { return {_mm256_or_pd(a.m, b.m)}; }
[[gnu::target("avx")]] inline Mask4 no(Mask4 m) {
    return {_mm256_xor_pd(m.m, _mm256_castsi256_pd(_mm256_set1_epi32(-1)))};
}
[[gnu::target("avx")]] inline Lane4 pick(Mask4 m, Lane4 a, Lane4 b) { return {_mm256_blendv_pd(b.v, a.v, m.m)}; }
[[gnu::target("avx")]] inline Lane4 root(Lane4 x) { return {_mm256_sqrt_pd(x.v)}; }
template <>
[[gnu::target("avx")]] inline Lane4 splat<Lane4>(double x) {
    return {_mm256_set1_pd(x)};
}
template <>
constexpr int kWidth<Lane4> = 4;
template <>
[[gnu::target("avx")]] inline Lane4 gather<Lane4>(const double *p, ptrdiff_t stride, int lanes) {
    return {_mm256_set_pd(p[(lanes > 3 ? 3 : lanes - 1) * stride], p[(lanes > 2 ? 2 : lanes - 1) * stride],
                          p[lanes > 1 ? stride : 0], p[0])};
}
[[gnu::target("avx")]] inline int sameTruncations(const Lane4 lo[3], const Lane4 hi[3], int t[3][4]) {
    __m128i same = _mm_set1_epi32(-1);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const __m128i l = _mm256_cvttpd_epi32(lo[k].v);
        same = _mm_and_si128(same, _mm_cmpeq_epi32(l, _mm256_cvttpd_epi32(hi[k].v)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(t[k]), l);
    }
    return _mm_movemask_ps(_mm_castsi128_ps(same));
}
/* As gatherGeometry of a pair, four rows (not forced in line: a function
 * for AVX cannot be forced into the generic chunk). */
[[gnu::target("avx")]] inline void gatherGeometry(Lane4 N[3], Lane4 P[3], const double *normals,
                                                  const double *positions, ptrdiff_t stride, int lanes) {
    if (normals != positions + 3) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            N[k] = gather<Lane4>(normals + k, stride, lanes);
            P[k] = gather<Lane4>(positions + k, stride, lanes);
        }
        return;
    }
    __m256d front[4], back[4]; /* a row's p0 p1 p2 n0, and its p2 n0 n1 n2 */
#pragma GCC unroll 4
    for (int w = 0; w < 4; ++w) {
        const double *row = positions + (w < lanes ? w : lanes - 1) * stride;
        front[w] = _mm256_loadu_pd(row);
        back[w] = _mm256_loadu_pd(row + 2);
    }
    /* lo(x, y) = x0 y0 x2 y2, hi(x, y) = x1 y1 x3 y3; then the halves joined */
    const __m256d f0 = _mm256_unpacklo_pd(front[0], front[1]), f1 = _mm256_unpackhi_pd(front[0], front[1]),
                  f2 = _mm256_unpacklo_pd(front[2], front[3]), f3 = _mm256_unpackhi_pd(front[2], front[3]);
    const __m256d b0 = _mm256_unpacklo_pd(back[0], back[1]), b1 = _mm256_unpackhi_pd(back[0], back[1]),
                  b2 = _mm256_unpacklo_pd(back[2], back[3]), b3 = _mm256_unpackhi_pd(back[2], back[3]);
    P[0].v = _mm256_permute2f128_pd(f0, f2, 0x20);
    P[1].v = _mm256_permute2f128_pd(f1, f3, 0x20);
    P[2].v = _mm256_permute2f128_pd(f0, f2, 0x31);
    N[0].v = _mm256_permute2f128_pd(b1, b3, 0x20);
    N[1].v = _mm256_permute2f128_pd(b0, b2, 0x31);
    N[2].v = _mm256_permute2f128_pd(b1, b3, 0x31);
}
[[gnu::target("avx")]] inline Lane4 only(Mask4 m, Lane4 v) { return {_mm256_and_pd(m.m, v.v)}; }
[[gnu::target("avx")]] inline Lane4 lesser(Lane4 a, Lane4 b) { return {_mm256_min_pd(a.v, b.v)}; }
/* Finite and not all zero, per lane, as usable(LanePair). */
[[gnu::target("avx")]] inline Mask4 usable(const Lane4 n[3]) {
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d inf = _mm256_set1_pd(HUGE_VAL), zero = _mm256_setzero_pd();
    __m256d finite = _mm256_castsi256_pd(_mm256_set1_epi32(-1)), nonzero = zero;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        finite = _mm256_and_pd(finite, _mm256_cmp_pd(_mm256_and_pd(n[k].v, magnitude), inf, _CMP_LT_OS));
        nonzero = _mm256_or_pd(nonzero, _mm256_cmp_pd(n[k].v, zero, _CMP_NEQ_UQ));
    }
    return {_mm256_and_pd(finite, nonzero)};
}
#endif

}  // namespace lighting_lanes

namespace {

/* x replaced by x^n for n >= 1, by squaring; the products of a known n
 * in line. */
template <typename V>
[[gnu::always_inline]] inline void raise(V &x, unsigned long n) {
    V r = lighting_lanes::splat<V>(1.0);
#pragma GCC unroll 24
    for (; n > 1; n >>= 1) {
        if (n & 1) r = r * x;
        x = x * x;
    }
    x = r * x;
}

void exactPoint(int q[3], const double *c, const double *normal, const double *position, const LightingModel &lm,
                const double scale[3]) {
    double out[3];
    lightModelColor(out, c, normal, position, lm);
    for (int k = 0; k < 3; ++k) q[k] = zb::toInt(out[k] * scale[k]);
}

/* The bracketed colours of kWidth<V> points, the first `lanes` of them
 * given and the rest copies of the last (q has room for all); returns the
 * lanes whose integers it settled (in q).  With a = S x Ks >= 0 and light colours
 * >= 0, each light adds ((a x spec + c x Kd x NL) x lc) in the model's
 * order, every rounding of which is non-decreasing in spec, as are the
 * clamp, the scaling and the truncation: the exact colour's integers lie
 * between the two computed here.  A lane whose values leave the bounds
 * (NaN included) is not settled. */
template <typename V>
[[gnu::always_inline]] inline int bracketedChunk(int (*q)[3], const double *colours, const double *normals,
                                                 const double *positions, ptrdiff_t stride, int lanes,
                                                 const LightingModel &lm, const double scale[3],
                                                 unsigned long exponent) {
    using namespace lighting_lanes;
    constexpr int W = kWidth<V>;
    using Mask = decltype(splat<V>(0.0) < splat<V>(0.0));
    /* The loops over the components and lanes are unrolled, so the lanes'
     * values stay in registers. */
    V N[3], P[3], c[3];
    gatherGeometry(N, P, normals, positions, stride, lanes);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) c[k] = gather<V>(colours + k, 3, lanes);
    const LightingMaterial &m = *lm.material;
    const double r = m.specularColorReflectance;
    const V one = splat<V>(1.0), zero = splat<V>(0.0), bound = splat<V>(kBounded);
    Mask ok = no(zero < zero);
    V lo[3], hi[3], a[3], cd[3];
    const V widen = splat<V>(kTiny + 8.0 * static_cast<double>(exponent) * kRVMargin);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        ok = both(ok, both(-bound < c[k], c[k] < bound));
        lo[k] = hi[k] = c[k] * splat<V>(lm.ambient[k]) * splat<V>(m.ambientStrength);
        const V S = r == 1.0 ? one : (r == 0.0 ? c[k] : c[k] + (one - c[k]) * splat<V>(r));
        a[k] = S * splat<V>(m.specularStrength);
        ok = both(ok, no(a[k] < zero)); /* finite where c is bounded */
        cd[k] = c[k] * splat<V>(m.diffuseStrength);
    }
    /* RV from R before its normalisation, which is within 2^-36 of the
     * model's RV where R . R is within 2^-40 of 1 and |E| <= 2: R's scale
     * moves RV by at most |E| (2^-40 + 4 ulp), the roundings of the two dot
     * products by 11 ulp of |E| between them.  The lambda is always in line:
     * it is not compiled for wider lanes on its own. */
    eachGeometry<V, false>(
        lm, N, P,
        [&](int i, const V &NL, const V &RV, const Mask &counts, const V &RR, const V &EE)
            __attribute__((always_inline)) {
                /* spec = f(RV), f(x) = x^n for x >= 0, else 0, which moves by
                 * at most 8 n |dx| for x up to 1 + 2^-19: f at the RV found,
                 * widened by the margin's move and the power's roundings. */
                const Mask inRange =
                    both(both(splat<V>(-2.0) < NL, NL < splat<V>(2.0)), RV < splat<V>(1.0 + 0x1p-20));
                const Mask unitR = both(splat<V>(1 - 0x1p-40) < RR, RR < splat<V>(1 + 0x1p-40));
                ok = both(ok, either(no(counts), both(both(inRange, unitR), EE < splat<V>(4.0))));
                V p = only(no(RV < zero), RV);
                raise(p, exponent);
                const V low = p * splat<V>(kLowFactor) - widen;
                const V specLow = only(no(low < zero), low), specHigh = p * splat<V>(kHighFactor) + widen;
                const double *lc = lightColourOf(lm, i);
#pragma GCC unroll 3
                for (int k = 0; k < 3; ++k) {
                    const V d = cd[k] * NL, l = splat<V>(lc[k]);
                    /* + 0 where the light does not count: the same value */
                    lo[k] = lo[k] + only(counts, (a[k] * specLow + d) * l);
                    hi[k] = hi[k] + only(counts, (a[k] * specHigh + d) * l);
                }
            });
    const V limit = splat<V>(2147483647.0);
    V vl[3], vh[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const V s = splat<V>(scale[k]);
        vl[k] = lesser(lo[k], one) * s;
        vh[k] = lesser(hi[k], one) * s; /* NaN lanes are not settled */
        ok = both(ok, both(-limit < vl[k], vh[k] < limit)); /* vl <= vh */
    }
    /* The lanes out of range truncate to some int and are not settled. */
    int t[3][4];
    const int settled = bitsOf(ok) & sameTruncations(vl, vh, t);
#pragma GCC unroll 4
    for (int w = 0; w < W; ++w)
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) q[w][k] = t[k][w];
    return settled;
}

/* Points from `from` on, kWidth<V> at a time while they fill the lanes
 * (or, with `pad`, the last lanes of a short last group filled with copies
 * of its last point); returns the first point not done. */
template <typename V>
[[gnu::always_inline]] inline int quantiseRun(int (*q)[3], const double *colours, const double *normals,
                                              const double *positions, int stride, int from, int n, bool pad,
                                              const LightingModel &lm, const double scale[3],
                                              unsigned long exponent) {
    constexpr int W = lighting_lanes::kWidth<V>;
    int j = from;
    for (; j < n; j += W) {
        const int lanes = n - j < W ? n - j : W;
        if (lanes < W && !pad) break;
        const ptrdiff_t at = static_cast<ptrdiff_t>(j) * stride;
        int settled;
        if (lanes == W) {
            settled = bracketedChunk<V>(q + j, colours + 3 * j, normals + at, positions + at, stride, W, lm, scale,
                                        exponent);
        } else {
            int qq[W][3];
            settled = bracketedChunk<V>(qq, colours + 3 * j, normals + at, positions + at, stride, lanes, lm, scale,
                                        exponent);
#pragma GCC unroll 4
            for (int w = 0; w < lanes; ++w)
#pragma GCC unroll 3
                for (int k = 0; k < 3; ++k) q[j + w][k] = qq[w][k]; /* in line: a call costs more */
        }
#pragma GCC unroll 4
        for (int w = 0; w < lanes; ++w)
            if (!(settled >> w & 1))
                exactPoint(q[j + w], colours + 3 * (j + w), normals + at + w * stride, positions + at + w * stride,
                           lm, scale);
    }
    return j;
}

using QuantiseFn = void (*)(int (*)[3], const double *, const double *, const double *, int, int,
                            const LightingModel &, const double *, unsigned long);

void quantisePlain(int (*q)[3], const double *colours, const double *normals, const double *positions, int stride,
                   int n, const LightingModel &lm, const double *scale, unsigned long exponent) {
#if defined(__SSE2__)
    quantiseRun<lighting_lanes::LanePair>(q, colours, normals, positions, stride, 0, n, true, lm, scale, exponent);
#else
    quantiseRun<double>(q, colours, normals, positions, stride, 0, n, true, lm, scale, exponent);
#endif
}

#if defined(KD_LIGHTING_AVX)
/* ------------------------------------------- eight points on float lanes
 *
 * The same bracket with the whole model on floats, eight points a lane
 * register: the geometry and the colour are worked out once, and bounds
 * on how far each float value may lie from the model's double one turn
 * it into a low and a high colour.  u = 2^-24, a float rounding's bound;
 * every product and sum is rounded on its own (no fused multiply-add).
 *
 * Ranges (else the model takes the double bracket, or the lane does):
 * the strengths, ambient and light colours and the reflectance 0 or in
 * [2^-40, 2^16], the reflectance at most 1, the scale 0 or in [2^-40,
 * 2^24), the exponent n at most 1024, the hoisted directions of length 1
 * within 2^-40; per point, v . v of each vector normalised within
 * (2^-100, 2^100) and the colour within [0, 1] as floats (the doubles
 * within 2^-150 of [0, 1 + 2^-24]).  Then no float overflows, and what
 * underflows costs less than 2^-96 in all (below).
 *
 * Geometry (floatTerms works the bounds out per light, times 1.05 for the
 * second order terms and the model's own roundings, below 2^-40).  A unit
 * vector lies within a of the model's: a = 1.01u for the model's own
 * hoisted ones converted; 6.6u for those normalised in floats (the
 * components converted turn the direction by 2u; the normalisation, a
 * dot product 3u, the root half of it and u, the division and the
 * products u each, moves it by 4.5u more).  The light and view vectors of
 * local lights and of perspective are the model's own double differences,
 * converted.  X . Y then lies within aX + aY + 3.03u (the float dot) of
 * the model's: bNV, bNL.  R = 2 NL N - L, not normalised, lies within
 * 2 bNL + 2 aN + aL + 3.03u (its roundings) of the model's unit R, which
 * is within 2^-45 of the same form of the model's values; RV = R . E
 * within that + aE + 3.03u: bRV.
 *
 * Decisions.  Behind (where the mode reads it) and whether each light
 * counts on a live lane are the model's where |NV| > bNV, |NL| > bNL;
 * other lanes are not settled.
 *
 * Colour.  The model's colour is c A Ka + sum (S Ks spec + c Kd NL) lc
 * over the lights that count, every term >= 0 here (within the
 * underflow budget for a colour just below 0), and rises with each NL
 * and spec.  So it lies between the same sums with NL -+ bNL and spec =
 * max(RV -+ bRV, 0)^n (the model's pow is within an ulp of RV^n).  The
 * floats take them as c A Ka + c Kd Dsum + S Ks Ssum, Dsum and Ssum the
 * sums of NL lc and spec lc: non-negative terms, each within (1 + u)^k
 * of its real value, k its conversions and roundings, at most count + 9 +
 * 2n (S 4u; the power n from its rounded base and n - 1 from squaring).
 * The low colour is that times kLo <= 1 - rho - u/2, the high one times
 * kHi >= 1 + rho + u, rho = 1.02 (count + 14 + 2n) u: enough for the
 * chain, the product's rounding and the model's (2^-40).  Underflow: at
 * most 2^-150 a rounding, grown by at most 2^32 and summed over fewer
 * than 2^8 of them, with the powers' (2^-134 each) grown by 2^35: below
 * 2^-96, less than u of a colour above 2^-70; colours below that scale
 * below 1 and truncate to 0, as the model's do.
 *
 * Scale.  The clamp at 1 is monotone.  lo x scale (1 - 2^-22) and hi x
 * scale (1 + 2^-22), as floats and rounded, lie below and above the
 * model's rounded double product: where they truncate alike, so does the
 * model's.  That product is at most the scale, and the scale itself
 * where the low colour reaches 1: there the low one may be raised to
 * trunc(scale), and the high one may always be lowered to the scale
 * rounded up. */

/* The scale as floats just below and above it (sLo = sHi = 0 for 0);
 * false for scales out of the bounds' range. */
struct FloatScale {
    float lo[3], hi[3];
    float whole[3]; /* trunc(scale) */
    float top[3];   /* the scale rounded up */
};
bool floatScale(FloatScale &s, const double scale[3]) {
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        ok &= scale[k] == 0 || (scale[k] >= 0x1p-40 && scale[k] < 0x1p24);
        s.lo[k] = static_cast<float>(scale[k] * (1 - 0x1p-22));
        s.hi[k] = static_cast<float>(scale[k] * (1 + 0x1p-22));
        s.whole[k] = ok ? static_cast<float>(std::trunc(scale[k])) : 0; /* exact below 2^24 */
        s.top[k] = static_cast<float>(scale[k] * (1 + 0x1p-23)); /* rounded at most 2^-24 down */
    }
    return ok;
}

[[gnu::target("avx")]] inline __m256 splat8(float x) { return _mm256_set1_ps(x); }
[[gnu::target("avx")]] inline __m256 dot8(const __m256 a[3], const __m256 b[3]) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a[0], b[0]), _mm256_mul_ps(a[1], b[1])),
                         _mm256_mul_ps(a[2], b[2]));
}
/* Two groups of four doubles as eight floats. */
[[gnu::target("avx")]] inline __m256 floats8(__m256d a, __m256d b) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(a)), _mm256_cvtpd_ps(b), 1);
}
/* v normalised; the lanes whose v . v lies within the bounds' range */
[[gnu::target("avx")]] inline __m256 normalise8(__m256 v[3]) {
    const __m256 vv = dot8(v, v);
    const __m256 s = _mm256_div_ps(splat8(1.0f), _mm256_sqrt_ps(vv));
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) v[k] = _mm256_mul_ps(v[k], s);
    return _mm256_and_ps(_mm256_cmp_ps(vv, splat8(0x1p-100f), _CMP_GT_OQ),
                         _mm256_cmp_ps(vv, splat8(0x1p100f), _CMP_LT_OQ));
}
/* |x| > b, per lane (NaN not) */
[[gnu::target("avx")]] inline __m256 clearOf(__m256 x, float b) {
    return _mm256_cmp_ps(_mm256_andnot_ps(splat8(-0.0f), x), splat8(b), _CMP_GT_OQ);
}
/* The light vectors of a local light or a perspective viewer: the model's
 * double differences to the points, as floats. */
[[gnu::target("avx")]] inline void towards8(__m256 out[3], const double at[3], const lighting_lanes::Lane4 P0[3],
                                            const lighting_lanes::Lane4 P1[3]) {
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const __m256d a = _mm256_set1_pd(at[k]);
        out[k] = floats8(_mm256_sub_pd(a, P0[k].v), _mm256_sub_pd(a, P1[k].v));
    }
}

/* Eight points' three integers (as floats' bits, per component) to their
 * rows q[w][k]: per half, r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3. */
[[gnu::target("avx")]] inline void storeRows(int (*q)[3], __m256 r, __m256 g, __m256 b) {
    const __m256 rg = _mm256_unpacklo_ps(r, g), rgHigh = _mm256_unpackhi_ps(r, g), br = _mm256_unpacklo_ps(b, r),
                 brHigh = _mm256_unpackhi_ps(b, r), gb = _mm256_unpacklo_ps(g, b),
                 gbHigh = _mm256_unpackhi_ps(g, b);
    const __m256 row[3] = {_mm256_shuffle_ps(rg, br, _MM_SHUFFLE(3, 0, 1, 0)),
                           _mm256_shuffle_ps(gb, rgHigh, _MM_SHUFFLE(1, 0, 3, 2)),
                           _mm256_shuffle_ps(brHigh, gbHigh, _MM_SHUFFLE(3, 2, 3, 0))};
    float *out = reinterpret_cast<float *>(q[0]);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        _mm_storeu_ps(out + 4 * k, _mm256_castps256_ps128(row[k]));
        _mm_storeu_ps(out + 12 + 4 * k, _mm256_extractf128_ps(row[k], 1));
    }
}

/* The bracketed colours of eight points, as bracketedChunk's (C = 1: grey
 * lights, one sum for the three components). */
template <int C>
[[gnu::target("avx"), gnu::always_inline]] inline int floatChunk(int (*q)[3], const double *colours,
                                                                 const double *normals, const double *positions,
                                                                 ptrdiff_t stride, int lanes,
                                                                 const LightingModel &lm, const FloatScale &scale,
                                                                 unsigned long exponent) {
    const LightingModel::FloatTerms &f = lm.floatTerms;
    using namespace lighting_lanes;
    /* the last lanes of a short group repeat its last point */
    const int first = lanes < 4 ? lanes : 4, from = lanes > 4 ? 4 : lanes - 1, second = lanes > 4 ? lanes - 4 : 1;
    Lane4 N0[3], P0[3], N1[3], P1[3];
    gatherGeometry(N0, P0, normals, positions, stride, first);
    gatherGeometry(N1, P1, normals + from * stride, positions + from * stride, stride, second);
    const __m256 zero = _mm256_setzero_ps(), one = splat8(1.0f);
    __m256 N[3], c[3];
    __m256 ok = _mm256_cmp_ps(zero, zero, _CMP_EQ_OQ);
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        N[k] = floats8(N0[k].v, N1[k].v);
        c[k] = floats8(gather<Lane4>(colours + k, 3, first).v, gather<Lane4>(colours + 3 * from + k, 3, second).v);
        ok = _mm256_and_ps(ok, _mm256_and_ps(_mm256_cmp_ps(c[k], zero, _CMP_GE_OQ),
                                             _mm256_cmp_ps(c[k], one, _CMP_LE_OQ)));
    }
    ok = _mm256_and_ps(ok, normalise8(N));
    __m256 E[3];
    if (lm.viewer->perspective == 0) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) E[k] = splat8(f.V[k]);
    } else {
        towards8(E, lm.viewer->eye, P0, P1);
        ok = _mm256_and_ps(ok, normalise8(E));
    }
    const int mode = lm.material->backFaceMode;
    __m256 live = _mm256_cmp_ps(zero, zero, _CMP_EQ_OQ), flip = zero; /* flip: the sign of a reversed NL */
    if (mode == kBackFaceUnlit || mode == kBackFaceReverseLit) {
        const __m256 NV = dot8(N, E);
        ok = _mm256_and_ps(ok, clearOf(NV, f.bNV));
        const __m256 behind = _mm256_cmp_ps(NV, zero, _CMP_LT_OQ);
        if (mode == kBackFaceUnlit) live = _mm256_andnot_ps(behind, live);
        else flip = _mm256_and_ps(behind, splat8(-0.0f));
    }
    __m256 Dlo[C], Dhi[C], Slo[C], Shi[C];
#pragma GCC unroll 3
    for (int j = 0; j < C; ++j) Dlo[j] = Dhi[j] = Slo[j] = Shi[j] = zero;
    for (int i = 0; i < lm.count; ++i) {
        __m256 L[3];
        const LightRecord &light = lm.lights->lights[i];
        if (light.style != kLightInfinite) {
            towards8(L, light.position, P0, P1);
            ok = _mm256_and_ps(ok, normalise8(L));
        } else {
#pragma GCC unroll 3
            for (int k = 0; k < 3; ++k) L[k] = splat8(f.L[i][k]);
        }
        const __m256 NL = dot8(N, L), NLlit = _mm256_xor_ps(NL, flip);
        ok = _mm256_andnot_ps(_mm256_andnot_ps(clearOf(NL, f.bNL[i]), live), ok);
        const __m256 counts = _mm256_and_ps(live, _mm256_cmp_ps(NLlit, zero, _CMP_NLT_UQ));
        if (_mm256_movemask_ps(counts) == 0) continue;
        const __m256 twoNL = _mm256_add_ps(NL, NL); /* R from the NL before any reversal */
        __m256 R[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) R[k] = _mm256_sub_ps(_mm256_mul_ps(twoNL, N[k]), L[k]);
        const __m256 RV = dot8(R, E), bRV = splat8(f.bRV[i]), bNL = splat8(f.bNL[i]);
        /* max takes its second operand for NaN: such lanes are not ok */
        __m256 sl = _mm256_max_ps(_mm256_sub_ps(RV, bRV), zero), sh = _mm256_max_ps(_mm256_add_ps(RV, bRV), zero);
        {
            __m256 rl = one, rh = one;
            unsigned long e = exponent;
#pragma GCC unroll 24
            for (; e > 1; e >>= 1) {
                if (e & 1) {
                    rl = _mm256_mul_ps(rl, sl);
                    rh = _mm256_mul_ps(rh, sh);
                }
                sl = _mm256_mul_ps(sl, sl);
                sh = _mm256_mul_ps(sh, sh);
            }
            sl = _mm256_and_ps(counts, _mm256_mul_ps(rl, sl));
            sh = _mm256_and_ps(counts, _mm256_mul_ps(rh, sh));
        }
        const __m256 nl = _mm256_and_ps(counts, _mm256_sub_ps(NLlit, bNL)),
                     nh = _mm256_and_ps(counts, _mm256_add_ps(NLlit, bNL));
#pragma GCC unroll 3
        for (int j = 0; j < C; ++j) {
            const __m256 lc = splat8(f.lc[i][j]);
            Dlo[j] = _mm256_add_ps(Dlo[j], _mm256_mul_ps(nl, lc));
            Dhi[j] = _mm256_add_ps(Dhi[j], _mm256_mul_ps(nh, lc));
            Slo[j] = _mm256_add_ps(Slo[j], _mm256_mul_ps(sl, lc));
            Shi[j] = _mm256_add_ps(Shi[j], _mm256_mul_ps(sh, lc));
        }
    }
    const double r = lm.material->specularColorReflectance;
    const __m256 Kd = splat8(f.Kd), Ks = splat8(f.Ks), kLo = splat8(f.kLo), kHi = splat8(f.kHi);
    __m256i t[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const int j = C == 1 ? 0 : k;
        const __m256 S = r == 1.0   ? one
                         : r == 0.0 ? c[k]
                                    : _mm256_add_ps(c[k], _mm256_mul_ps(_mm256_sub_ps(one, c[k]), splat8(f.r)));
        const __m256 a = _mm256_mul_ps(S, Ks), cd = _mm256_mul_ps(c[k], Kd),
                     A = _mm256_mul_ps(c[k], splat8(f.ambient[k]));
        __m256 lo = _mm256_add_ps(_mm256_add_ps(A, _mm256_mul_ps(cd, Dlo[j])), _mm256_mul_ps(a, Slo[j]));
        __m256 hi = _mm256_add_ps(_mm256_add_ps(A, _mm256_mul_ps(cd, Dhi[j])), _mm256_mul_ps(a, Shi[j]));
        lo = _mm256_mul_ps(lo, kLo);
        hi = _mm256_mul_ps(hi, kHi);
        /* The model's product is at most the scale, and at the clamp (the
         * low colour at 1) the scale itself: the low one at least its
         * integer there, the high one at most the scale.  (No blend: a
         * compiler takes the lanes of one apart without AVX2.) */
        const __m256 top = _mm256_and_ps(_mm256_cmp_ps(lo, one, _CMP_GE_OQ), splat8(scale.whole[k]));
        lo = _mm256_max_ps(_mm256_mul_ps(_mm256_min_ps(lo, one), splat8(scale.lo[k])), top);
        hi = _mm256_min_ps(_mm256_mul_ps(_mm256_min_ps(hi, one), splat8(scale.hi[k])), splat8(scale.top[k]));
        const __m256 same = _mm256_cmp_ps(_mm256_round_ps(lo, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
                                          _mm256_round_ps(hi, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), _CMP_EQ_OQ);
        ok = _mm256_and_ps(ok, _mm256_and_ps(same, _mm256_cmp_ps(hi, splat8(0x1p31f), _CMP_LT_OQ)));
        t[k] = _mm256_cvttps_epi32(lo);
    }
    storeRows(q, _mm256_castsi256_ps(t[0]), _mm256_castsi256_ps(t[1]), _mm256_castsi256_ps(t[2]));
    return _mm256_movemask_ps(ok);
}

/* Points the float lanes left, by index (at most 8), through the double
 * bracket, gathered into rows. */
[[gnu::target("avx")]] void bracketPoints(int (*q)[3], const int *index, int m, const double *colours,
                                          const double *normals, const double *positions, int stride,
                                          const LightingModel &lm, const double *scale, unsigned long exponent) {
    double rows[8][8], c[8][3];
    int qq[8][3];
    for (int w = 0; w < m; ++w) {
        const ptrdiff_t at = static_cast<ptrdiff_t>(index[w]) * stride;
        std::memcpy(rows[w], positions + at, 3 * sizeof(double));
        std::memcpy(rows[w] + 3, normals + at, 3 * sizeof(double));
        std::memcpy(c[w], colours + 3 * index[w], sizeof c[w]);
    }
    if (m <= 2)
        quantiseRun<lighting_lanes::LanePair>(qq, c[0], rows[0] + 3, rows[0], 8, 0, m, true, lm, scale, exponent);
    else
        quantiseRun<lighting_lanes::Lane4>(qq, c[0], rows[0] + 3, rows[0], 8, 0, m, true, lm, scale, exponent);
    for (int w = 0; w < m; ++w) std::memcpy(q[index[w]], qq[w], sizeof qq[w]);
}

/* Points 8 at a time, the last group padded; the lanes not settled take
 * the double bracket, eight at a time. */
template <int C>
[[gnu::target("avx"), gnu::always_inline]] inline void floatRun(int (*q)[3], const double *colours,
                                                               const double *normals, const double *positions,
                                                               int stride, int n, const LightingModel &lm,
                                                               const FloatScale &fs, const double *scale,
                                                               unsigned long exponent) {
    int left[8], m = 0;
    for (int j = 0; j < n; j += 8) {
        const int lanes = n - j < 8 ? n - j : 8;
        const ptrdiff_t at = static_cast<ptrdiff_t>(j) * stride;
        int settled;
        if (lanes == 8) {
            settled = floatChunk<C>(q + j, colours + 3 * j, normals + at, positions + at, stride, 8, lm, fs, exponent);
        } else {
            int qq[8][3];
            settled = floatChunk<C>(qq, colours + 3 * j, normals + at, positions + at, stride, lanes, lm, fs,
                                    exponent);
            std::memcpy(q + j, qq, sizeof qq[0] * lanes);
        }
        for (int bits = ~settled & ((1 << lanes) - 1); bits != 0; bits &= bits - 1) {
            left[m++] = j + __builtin_ctz(bits);
            if (m == 8) {
                bracketPoints(q, left, m, colours, normals, positions, stride, lm, scale, exponent);
                m = 0;
            }
        }
    }
    if (m > 0) bracketPoints(q, left, m, colours, normals, positions, stride, lm, scale, exponent);
}

template <int C>
[[gnu::target("avx")]] void quantiseFloat(int (*q)[3], const double *colours, const double *normals,
                                          const double *positions, int stride, int n, const LightingModel &lm,
                                          const FloatScale &fs, const double *scale, unsigned long exponent) {
    /* the default exponent's powers as a known run of products */
    if (exponent == 10) floatRun<C>(q, colours, normals, positions, stride, n, lm, fs, scale, 10);
    else floatRun<C>(q, colours, normals, positions, stride, n, lm, fs, scale, exponent);
}

[[gnu::target("avx")]] void quantiseAvx(int (*q)[3], const double *colours, const double *normals,
                                        const double *positions, int stride, int n, const LightingModel &lm,
                                        const double *scale, unsigned long exponent) {
    /* Three points and more on float lanes where their bounds hold: one or
     * two take no longer in a pair of doubles. */
    FloatScale fs;
    if (n > 2 && lm.floatTerms.usable && floatScale(fs, scale)) {
        if (lm.floatTerms.grey) quantiseFloat<1>(q, colours, normals, positions, stride, n, lm, fs, scale, exponent);
        else quantiseFloat<3>(q, colours, normals, positions, stride, n, lm, fs, scale, exponent);
        return;
    }
    /* One or two points in a pair: four lanes' roots and divisions cost
     * twice two on some machines; three points and more fill four lanes,
     * the last group padded. */
    auto run = [&](unsigned long power) __attribute__((always_inline)) {
        if (n <= 2)
            quantiseRun<lighting_lanes::LanePair>(q, colours, normals, positions, stride, 0, n, true, lm, scale,
                                                  power);
        else
            quantiseRun<lighting_lanes::Lane4>(q, colours, normals, positions, stride, 0, n, true, lm, scale, power);
    };
    /* The default specular exponent's powers as a known run of products,
     * the same products the loop takes. */
    if (exponent == 10) run(10);
    else run(exponent);
}
#endif

QuantiseFn quantiser() {
#if defined(KD_LIGHTING_AVX)
    static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (avx) return quantiseAvx;
#endif
    return quantisePlain;
}

}  // namespace

void lightPointsQuantised(int (*q)[3], const double *colours, const double *normals, const double *positions,
                          int stride, int n, const LightingModel &lm, const double scale[3]) {
    /* without a branch per test: they all pass */
    bool bracketed = lm.bracketPower >= 0;
    for (int k = 0; k < 3; ++k) bracketed &= (scale[k] >= 0) & (scale[k] < kBounded);
    if (!bracketed) {
        for (int j = 0; j < n; ++j) {
            const ptrdiff_t at = static_cast<ptrdiff_t>(j) * stride;
            exactPoint(q[j], colours + 3 * j, normals + at, positions + at, lm, scale);
        }
        return;
    }
    static const QuantiseFn quantise = quantiser();
    quantise(q, colours, normals, positions, stride, n, lm, scale, static_cast<unsigned long>(lm.bracketPower));
}
