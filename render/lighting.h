/* lighting.h — the lighting records the axes and the lit objects fill for
 * the lit slots of the true-colour device, and the lighting model at one
 * point: the lit colour, and its split form without the surface colour for
 * colours known only per pixel.
 *
 * Every position and direction is in the axes' lighting space (data
 * coordinates over the data aspect ratio), so the model needs no transform.
 */
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/* Vector helpers on double[3]. */
inline void vec3Sub(double out[3], const double a[3], const double b[3]) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
inline double vec3Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void vec3Scale(double v[3], double s) {
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}
inline void vec3Normalize(double v[3]) { vec3Scale(v, 1.0 / std::sqrt(vec3Dot(v, v))); } /* no test for zero */

/* The records of one primitive with what does not change from point to
 * point worked out once: the normalised view direction of an orthographic
 * viewer, the normalised directions of the first infinite lights, the
 * ambient and light colours.  Built from the records on every call of the
 * plain entry points, so both give the same bits. */
struct LightingModel {
    static constexpr int kHoisted = 8;
    const LightingMaterial *material;
    const LightingViewer *viewer;
    const LightList *lights;
    const double *ambient;
    double V[3]; /* orthographic viewer only */
    double L[kHoisted][3]; /* infinite lights only */
    const double *lightColour[kHoisted];
    int count;
    bool readsPosition;         /* a perspective viewer or a local light: the terms depend on the point */
    mutable bool sharedChecked; /* lightModelSplitShared has compared the records */
    /* lightPointsQuantised's integer exponent, -1 where it takes the exact
     * model only */
    long bracketPower;
    /* What lightPointsQuantised's float lanes read of the model, converted
     * with bracketPower; usable false where their bounds do not hold. */
    struct FloatTerms {
        bool usable;
        bool grey; /* every light's three components equal */
        float V[3];
        float ambient[3]; /* ambient colour x strength */
        float Kd, Ks, r, kLo, kHi;
        float bNV, bNL[kHoisted], bRV[kHoisted]; /* how far NV, NL and RV may lie from the model's */
        float L[kHoisted][3]; /* infinite lights */
        float lc[kHoisted][3];
    } floatTerms;
};

namespace lighting_detail {
inline const double *colourOf(ColorPtr c) {
    static const double kBlack[3] = {0, 0, 0};
    return c ? ColorRGB(c) : kBlack;
}
inline bool usableNormal(const double n[3]) {
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2])) return false;
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}
}  // namespace lighting_detail

/* Fills lm from the records.  The normalised directions of the last
 * records are remembered by the exact bits of the directions, so the faces
 * of one draw normalise them once. */
void lightModelPrepare(LightingModel &lm, const LightingMaterial *material, const LightingViewer *viewer,
                       const LightList *lights);

/* The same model without the copy where the records are those of the
 * last preparation: the remembered model itself, valid until the next
 * preparation; else lm, prepared.  Not for the shared entry points below,
 * which mark the model they are given. */
const LightingModel &lightModelPrepared(LightingModel &lm, const LightingMaterial *material,
                                        const LightingViewer *viewer, const LightList *lights);

/* The generation of a model that lightModelPrepared returned: the same
 * for the faces of one set of records, new whenever they change; 0 for a
 * model not remembered (more lights than the model holds). */
uint64_t lightModelGeneration(const LightingModel &lm);

/* A prepared model with its own copy of every record it reads, so it
 * lights as the records were when it was taken, whatever they become. */
struct LightingSnapshot {
    LightingMaterial material;
    LightingViewer viewer;
    WMColor ambient;
    LightRecord lights[LightingModel::kHoisted];
    WMColor colours[LightingModel::kHoisted];
    LightList list;
    LightingModel model;
};
/* False for a model of more lights than the snapshot holds. */
bool lightModelSnapshot(LightingSnapshot &s, const LightingModel &lm);

/* The colour of light i. */
inline const double *lightColourOf(const LightingModel &lm, int i) {
    return i < LightingModel::kHoisted ? lm.lightColour[i] : lighting_detail::colourOf(lm.lights->lights[i].color);
}

/* The specular term of a contributing light: the power only where RV is
 * not negative. */
inline double lightSpecularPower(const LightingModel &lm, double RV) {
    return RV < 0 ? 0.0 : std::pow(RV, lm.material->specularExponent);
}

/* The geometry of the model on lanes: one point (double, bool), or two
 * points side by side (LanePair, LaneMask).  Each lane takes the
 * operations of the one-point model in the same order, so a lane's values
 * are the one-point values to the bit. */
namespace lighting_lanes {

inline bool any(bool m) { return m; }
inline bool both(bool a, bool b) { return a && b; }
inline bool no(bool m) { return !m; }
inline double pick(bool m, double a, double b) { return m ? a : b; }
inline double root(double x) { return std::sqrt(x); }
template <typename V>
inline V splat(double x) {
    return x;
}
inline bool usable(const double n[3]) { return lighting_detail::usableNormal(n); }

#if defined(__SSE2__)
struct LanePair {
    __m128d v;
};
struct LaneMask {
    __m128d m;
};
inline LanePair operator+(LanePair a, LanePair b) { return {_mm_add_pd(a.v, b.v)}; }
inline LanePair operator-(LanePair a, LanePair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline LanePair operator*(LanePair a, LanePair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline LanePair operator/(LanePair a, LanePair b) { return {_mm_div_pd(a.v, b.v)}; }
inline LanePair operator-(LanePair a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; } /* as -x: the sign flipped */
inline LaneMask operator<(LanePair a, LanePair b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline bool any(LaneMask m) { return _mm_movemask_pd(m.m) != 0; }
inline LaneMask both(LaneMask a, LaneMask b) { return {_mm_and_pd(a.m, b.m)}; }
inline LaneMask no(LaneMask m) { return {_mm_xor_pd(m.m, _mm_castsi128_pd(_mm_set1_epi32(-1)))}; }
inline LanePair pick(LaneMask m, LanePair a, LanePair b) {
    return {_mm_or_pd(_mm_and_pd(m.m, a.v), _mm_andnot_pd(m.m, b.v))};
}
inline LanePair root(LanePair x) { return {_mm_sqrt_pd(x.v)}; }
template <>
inline LanePair splat<LanePair>(double x) {
    return {_mm_set1_pd(x)};
}
/* Finite and not all zero, per lane. */
inline LaneMask usable(const LanePair n[3]) {
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d inf = _mm_set1_pd(HUGE_VAL), zero = _mm_setzero_pd();
    __m128d finite = _mm_castsi128_pd(_mm_set1_epi32(-1)), nonzero = zero;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        finite = _mm_and_pd(finite, _mm_cmplt_pd(_mm_and_pd(n[k].v, magnitude), inf));
        nonzero = _mm_or_pd(nonzero, _mm_cmpneq_pd(n[k].v, zero));
    }
    return {_mm_and_pd(finite, nonzero)};
}
#endif

/* Always in line, as every template over the lanes: a caller compiled for
 * wider lanes takes them with it. */
template <typename V>
[[gnu::always_inline]] inline V dot(const V a[3], const V b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
/* v x (1 / sqrt(v . v)), as vec3Normalize */
template <typename V>
[[gnu::always_inline]] inline void normalise(V v[3]) {
    const V s = splat<V>(1.0) / root(dot(v, v));
    v[0] = v[0] * s;
    v[1] = v[1] * s;
    v[2] = v[2] * s;
}

/* Calls keep(i, NL, RV, counts) for each light i that contributes on
 * some lane (counts: the lanes it contributes on), in list order.  V and NV
 * are formed once; R only for lights that count (R and RV feed nothing
 * else).  Without kUnitR, R is not normalised and keep also takes R . R and
 * E . E. */
template <typename V, bool kUnitR = true, typename Keep>
[[gnu::always_inline]] inline void eachGeometry(const LightingModel &lm, const V normal[3], const V P[3],
                                                Keep &&keep) {
    const auto live0 = usable(normal);
    if (!any(live0)) return;
    const LightingMaterial &m = *lm.material;
    V N[3] = {normal[0], normal[1], normal[2]};
    normalise(N);
    V E[3]; /* the view direction */
    if (lm.viewer->perspective == 0) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) E[k] = splat<V>(lm.V[k]);
    } else {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) E[k] = splat<V>(lm.viewer->eye[k]) - P[k];
        normalise(E);
    }
    const V NV = dot(N, E);
    const auto behind = NV < splat<V>(0.0);
    const auto live = m.backFaceMode == kBackFaceUnlit ? both(live0, no(behind)) : live0;
    if (!any(live)) return;
    const bool reverseMode = m.backFaceMode == kBackFaceReverseLit;
    for (int i = 0; i < lm.count; ++i) {
        const LightRecord &light = lm.lights->lights[i];
        V L[3];
        if (light.style == kLightInfinite && i < LightingModel::kHoisted) {
#pragma GCC unroll 3
            for (int k = 0; k < 3; ++k) L[k] = splat<V>(lm.L[i][k]);
        } else {
            if (light.style == kLightInfinite) {
#pragma GCC unroll 3
                for (int k = 0; k < 3; ++k) L[k] = splat<V>(light.position[k]);
            } else {
#pragma GCC unroll 3
                for (int k = 0; k < 3; ++k) L[k] = splat<V>(light.position[k]) - P[k];
            }
            normalise(L);
        }
        const V NL = dot(N, L);
        const V NLlit = reverseMode ? pick(behind, -NL, NL) : NL;
        const auto counts = both(live, no(NLlit < splat<V>(0.0)));
        if (!any(counts)) continue;
        /* R from the NL before any reversal */
        const V twoNL = splat<V>(2.0) * NL;
        V R[3] = {twoNL * N[0] - L[0], twoNL * N[1] - L[1], twoNL * N[2] - L[2]};
        if constexpr (kUnitR) {
            normalise(R);
            keep(i, NLlit, dot(R, E), counts);
        } else {
            /* R as it is, for callers that bound RV: with R . R and E . E */
            keep(i, NLlit, dot(R, E), counts, dot(R, R), dot(E, E));
        }
    }
}

}  // namespace lighting_lanes

/* Calls keep(i, NL, RV) for each light i that contributes at the point. */
template <typename Keep>
[[gnu::always_inline]] inline void lightEachGeometry(const LightingModel &lm, const double normal[3],
                                                     const double P[3], Keep &&keep) {
    lighting_lanes::eachGeometry<double>(lm, normal, P, [&](int i, double NL, double RV, bool) { keep(i, NL, RV); });
}

/* Calls add(light colour, NL, spec) for each light that contributes. */
template <typename Add>
[[gnu::always_inline]] inline void lightEachContribution(const LightingModel &lm, const double normal[3],
                                                         const double P[3], Add &&add) {
    lightEachGeometry(lm, normal, P, [&](int i, double NL, double RV) {
        add(lightColourOf(lm, i), NL, lightSpecularPower(lm, RV));
    });
}

/* The geometric half of the model at one point, kept so that many points
 * can be worked out before any of them takes its powers (the points'
 * square roots and divisions then overlap).  For models of at most
 * kHoisted lights. */
struct LightPointTerms {
    int n;
    int light[LightingModel::kHoisted];
    double NL[LightingModel::kHoisted], RV[LightingModel::kHoisted];
};
[[gnu::always_inline]] inline void lightPointTerms(LightPointTerms &t, const LightingModel &lm,
                                                   const double normal[3], const double P[3]) {
    t.n = 0;
    lightEachGeometry(lm, normal, P, [&](int i, double NL, double RV) {
        t.light[t.n] = i;
        t.NL[t.n] = NL;
        t.RV[t.n] = RV;
        ++t.n;
    });
}

/* The specular colour of c: white for reflectance exactly 1, c for exactly
 * 0, else c + (1 - c) x reflectance per component. */
inline void lightSpecularColour(double out[3], const double c[3], double reflectance) {
    for (int k = 0; k < 3; ++k) {
        if (reflectance == 1.0) out[k] = 1.0;
        else if (reflectance == 0.0) out[k] = c[k];
        else out[k] = c[k] + (1 - c[k]) * reflectance;
    }
}

/* c x diffuse + S x specular per component, clamped to 0 .. 1. */
inline void lightCombineSplit(double out[3], const double c[3], const double diffuse[3], const double specular[3],
                              double reflectance) {
    double S[3];
    lightSpecularColour(S, c, reflectance);
    for (int k = 0; k < 3; ++k) {
        const double v = c[k] * diffuse[k] + S[k] * specular[k];
        out[k] = v > 1 ? 1 : (v > 0 ? v : 0);
    }
}

#if defined(__SSE2__)
/* lightPointTerms of two points at once, each as its own call gives them. */
[[gnu::always_inline]] inline void lightPointTermsPair(LightPointTerms &ta, LightPointTerms &tb,
                                                       const LightingModel &lm, const double na[3],
                                                       const double pa[3], const double nb[3], const double pb[3]) {
    using lighting_lanes::LanePair;
    const LanePair N[3] = {{_mm_set_pd(nb[0], na[0])}, {_mm_set_pd(nb[1], na[1])}, {_mm_set_pd(nb[2], na[2])}};
    const LanePair P[3] = {{_mm_set_pd(pb[0], pa[0])}, {_mm_set_pd(pb[1], pa[1])}, {_mm_set_pd(pb[2], pa[2])}};
    ta.n = tb.n = 0;
    lighting_lanes::eachGeometry<LanePair>(lm, N, P, [&](int i, LanePair NL, LanePair RV, lighting_lanes::LaneMask c) {
        const int lanes = _mm_movemask_pd(c.m);
        double nl[2], rv[2];
        _mm_storeu_pd(nl, NL.v);
        _mm_storeu_pd(rv, RV.v);
        LightPointTerms *t[2] = {&ta, &tb};
        for (int k = 0; k < 2; ++k)
            if (lanes & (1 << k)) {
                t[k]->light[t[k]->n] = i;
                t[k]->NL[t[k]->n] = nl[k];
                t[k]->RV[t[k]->n] = rv[k];
                ++t[k]->n;
            }
    });
}
#endif

/* The lit colour of surface colour c, summed light by light: the ambient
 * term first, each contribution in list order, then the clamp at 1. */
class LightColourSum {
public:
    LightColourSum(double out[3], const double c[3], const LightingModel &lm) : out_(out), c_(c) {
        const double *A = lm.ambient;
        const LightingMaterial &m = *lm.material;
        Kd_ = m.diffuseStrength;
        Ks_ = m.specularStrength;
        for (int k = 0; k < 3; ++k) out[k] = c[k] * A[k] * m.ambientStrength;
        lightSpecularColour(S_, c, m.specularColorReflectance);
    }
    void add(const double *lc, double NL, double spec) {
        for (int k = 0; k < 3; ++k) out_[k] += (S_[k] * Ks_ * spec + c_[k] * Kd_ * NL) * lc[k];
    }
    void finish() {
        for (int k = 0; k < 3; ++k)
            if (out_[k] > 1.0) out_[k] = 1.0;
    }

private:
    double *out_;
    const double *c_;
    double S_[3], Kd_, Ks_;
};

/* The lit colour of a point of surface colour `colour` (components 0 .. 1);
 * each output component at most 1. */
[[gnu::always_inline]] inline void lightModelColor(double out[3], const double c[3], const double normal[3],
                                                   const double position[3], const LightingModel &lm) {
    LightColourSum sum(out, c, lm);
    lightEachContribution(lm, normal, position, [&](const double *lc, double NL, double spec) { sum.add(lc, NL, spec); });
    sum.finish();
}

/* The same from a point's kept terms (lightPointTerms). */
[[gnu::always_inline]] inline void lightModelColorFromTerms(double out[3], const double c[3], const LightingModel &lm,
                                                            const LightPointTerms &t) {
    LightColourSum sum(out, c, lm);
    for (int j = 0; j < t.n; ++j) sum.add(lightColourOf(lm, t.light[j]), t.NL[j], lightSpecularPower(lm, t.RV[j]));
    sum.finish();
}

/* For n points, trunc(lit colour x scale) per component (saturating, as a
 * pixel packs it): q[j][k] is toInt(lightModelColor(...)[k] x scale[k]) of
 * point j, colour j.  Point j's normal and position lie at normals + j x
 * stride and positions + j x stride, its colour at colours + 3j. */
void lightPointsQuantised(int (*q)[3], const double *colours, const double *normals, const double *positions,
                          int stride, int n, const LightingModel &lm, const double scale[3]);
/* The pixel of such integers: each one's low eight bits, shifted. */
inline uint32_t lightPackQuantised(const int q[3], const TrueColorPixelInfo &f) {
    return (static_cast<uint32_t>(q[0] & 0xFF) << f.shift[0]) | (static_cast<uint32_t>(q[1] & 0xFF) << f.shift[1]) |
           (static_cast<uint32_t>(q[2] & 0xFF) << f.shift[2]);
}

/* The light terms without the surface colour and without clamping: a
 * colour c is lit as c x diffuse + S x specular, S the specular colour of
 * c (lightSpecularColour). */
[[gnu::always_inline]] inline void lightModelSplit(double outDiffuse[3], double outSpecular[3],
                                                   const double normal[3], const double position[3],
                                                   const LightingModel &lm) {
    const double *A = lm.ambient;
    const LightingMaterial &m = *lm.material;
    const double Ka = m.ambientStrength, Kd = m.diffuseStrength, Ks = m.specularStrength;
    for (int k = 0; k < 3; ++k) {
        outDiffuse[k] = A[k] * Ka;
        outSpecular[k] = 0;
    }
    lightEachContribution(lm, normal, position, [&](const double *lc, double NL, double spec) {
        for (int k = 0; k < 3; ++k) {
            outDiffuse[k] += lc[k] * Kd * NL;
            outSpecular[k] += lc[k] * Ks * spec;
        }
    });
}

/* lightModelSplit for the vertices of a mesh: the terms of a point are
 * remembered, by the exact bits of its normal and position, for as long as
 * what the model reads of the records stays the same, so a vertex that
 * several faces share is lit once. */
void lightModelSplitShared(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingModel &lm);

/* lightModelColor remembered the same way, by the colour, the normal, the
 * position and the specular colour reflectance. */
void lightModelColorShared(double out[3], const double c[3], const double normal[3], const double position[3],
                           const LightingModel &lm);

/* The same from the records, for one point. */
void lightVertexColor(double out[3], const double colour[3], const double normal[3], const double position[3],
                      const LightingMaterial *material, const LightingViewer *viewer, const LightList *lights);
void lightVertexColorSplit(double outDiffuse[3], double outSpecular[3], const double normal[3],
                           const double position[3], const LightingMaterial *material, const LightingViewer *viewer,
                           const LightList *lights);

/* The same for n points under one set of records, each point's values
 * those of the one-point call: normals and positions are n x 3 doubles,
 * out n x 3; colours n x 3 doubles, or one colour for every point when
 * colourStride is 0.  For callers that light each vertex of a mesh once. */
void lightVertexColors(double *out, const double *colours, int colourStride, const double *normals,
                       const double *positions, int n, const LightingMaterial *material, const LightingViewer *viewer,
                       const LightList *lights);
void lightVertexColorsSplit(double *outDiffuse, double *outSpecular, const double *normals, const double *positions,
                            int n, const LightingMaterial *material, const LightingViewer *viewer,
                            const LightList *lights);
