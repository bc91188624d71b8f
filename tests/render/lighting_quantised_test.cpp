/* lighting_quantised_test.cpp — the quantised lit colours of many points
 * against the one-point model and its truncation, over millions of random
 * points and models and over tables of edges: colours one double either
 * side of an integer step, decisions (NV, NL, RV) at zero, huge and tiny
 * coordinates, NaN and infinities, zero normals, every light style, back
 * face mode, exponent, reflectance and viewer. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lighting_fixture.h"
#include "render/lighting.h"

using rtest::plainQuantised;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

/* Records of up to eight lights, changed in place. */
struct Records {
    // The list, the viewer and the lights point at members of this same object. A copy keeps
    // pointing into the object it came from until its pointers are turned, as the bisection in
    // ColoursAtAStepOfTheIntegers does.
    WMColor ambient{{1, 1, 1}};
    // There is room for eight lights and add does not check it, so callers keep the count within
    // that: randomRecords adds at most eight and the table of edges three.
    WMColor colours[8];
    LightRecord lights[8];
    LightList list{lights, 0};
    LightingMaterial material{kLightingPhong, kBackFaceReverseLit, 0.3, 0.6, 0.9, 1.0, 10};
    LightingViewer viewer{&ambient, {0, 0, 1}, 0};
    // Just under 256, so a lit 1 packs to 255 and the 256 integers share the range 0 to 1 almost
    // evenly.
    double scale[3] = {255.999, 255.999, 255.999};

    void add(double x, double y, double z, int style, double r = 1, double g = 1, double b = 1) {
        const int i = list.count++;
        colours[i] = {{r, g, b}};
        lights[i] = {{x, y, z}, &colours[i], style};
    }
    std::string describe() const {
        std::ostringstream s;
        // Seventeen digits bring back the exact double when read again, which matters where a
        // mismatch hangs on the last bit of a strength or a scale.
        s.precision(17);
        s << "mode " << material.backFaceMode << " Ka " << material.ambientStrength << " Kd "
          << material.diffuseStrength << " Ks " << material.specularStrength << " r "
          << material.specularColorReflectance << " n " << material.specularExponent << " perspective "
          << viewer.perspective << " eye " << viewer.eye[0] << "," << viewer.eye[1] << "," << viewer.eye[2]
          << " scale " << scale[0] << "," << scale[1] << "," << scale[2];
        for (int i = 0; i < list.count; ++i)
            s << " | light " << lights[i].style << " at " << lights[i].position[0] << "," << lights[i].position[1]
              << "," << lights[i].position[2] << " colour " << colours[i].rgb[0] << "," << colours[i].rgb[1] << ","
              << colours[i].rgb[2];
        return s.str();
    }
};

/* Points in rows of a position, its normal and two spare doubles (the
 * normals at positions + 3, as the batches lay them out), or in three
 * separate arrays. */
struct Points {
    // rows holds eight doubles a point: position at 0 to 2, normal at 3 to 5, zeros at 6 and 7.
    // The other arrays hold three a point, and colours serves both layouts. The four grow together
    // in add, so n is right for each.
    std::vector<double> rows, normals, positions, colours;
    int n = 0;
    void clear() {
        rows.clear();
        normals.clear();
        positions.clear();
        colours.clear();
        n = 0;
    }
    void add(const double c[3], const double nm[3], const double p[3]) {
        for (int k = 0; k < 3; ++k) rows.push_back(p[k]);
        for (int k = 0; k < 3; ++k) rows.push_back(nm[k]);
        rows.push_back(0);
        rows.push_back(0);
        for (int k = 0; k < 3; ++k) {
            normals.push_back(nm[k]);
            positions.push_back(p[k]);
            colours.push_back(c[k]);
        }
        ++n;
    }
};

/* Every point of pts, quantised in batches of many sizes from 1 to the
 * whole (both layouts; or, with a size given, that and the whole),
 * against the one-point model; counts the points compared, reports the
 * first few mismatches. */
long compareAll(const Records &r, const Points &pts, int &failures, int oneSize = 0) {
    // One model serves the expected integers and all batches, so a difference can come only from
    // how the points are grouped or computed. failures is added to and not reset, which lets
    // callers stop their loops on it.
    LightingModel lm;
    lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
    std::vector<int> want(3 * pts.n);
    for (int j = 0; j < pts.n; ++j)
        plainQuantised(&want[3 * j], &pts.colours[3 * j], &pts.normals[3 * j], &pts.positions[3 * j], lm, r.scale);
    long compared = 0;
    std::vector<int> got(3 * pts.n);
    // The sizes lie on and around 8 and 16, so runs with and without a remainder both occur. The
    // last entry of either table is the whole set.
    const int every[] = {1, 2, 3, 5, 7, 8, 9, 16, 17, pts.n}, two[] = {oneSize, pts.n};
    const int *sizes = oneSize > 0 ? two : every, count = oneSize > 0 ? 2 : 10;
    for (int layout = 0; layout < 2; ++layout)
        for (const int *it = sizes; it != sizes + count; ++it) {
            const int size = *it;
            // A size above the number of points would only repeat the whole run. Six points are
            // taken in batches of 1, 2, 3, 5 and 6.
            if (size > pts.n) continue;
            for (int from = 0; from < pts.n; from += size) {
                // The last batch takes what is left: 20 points by 8 go as 8, 8 and 4.
                const int count = std::min(size, pts.n - from);
                // got is a flat array of three ints a point, seen here as rows of three from the
                // batch's first point on. Each pass writes all points again, so no result of an
                // earlier size is left to be compared.
                auto *q = reinterpret_cast<int(*)[3]>(&got[3 * from]);
                if (layout == 0)
                    lightPointsQuantised(q, &pts.colours[3 * from], &pts.rows[8 * from + 3], &pts.rows[8 * from], 8,
                                         count, lm, r.scale);
                else
                    lightPointsQuantised(q, &pts.colours[3 * from], &pts.normals[3 * from],
                                         &pts.positions[3 * from], 3, count, lm, r.scale);
            }
            // The check waits until all batches of this size are written, so a batch that wrote
            // past its own points and spoilt an earlier result would be caught as well.
            for (int j = 0; j < pts.n; ++j) {
                ++compared;
                if (std::memcmp(&got[3 * j], &want[3 * j], 3 * sizeof(int)) == 0) continue;
                // The count goes on after the fifth report, so the caller still learns of all
                // mismatches while the output stays short.
                if (++failures <= 5)
                    ADD_FAILURE() << r.describe() << "\n point " << j << " of " << pts.n << " (batches of " << size
                                  << ", layout " << layout << "): colour " << pts.colours[3 * j] << ","
                                  << pts.colours[3 * j + 1] << "," << pts.colours[3 * j + 2] << " normal "
                                  << pts.normals[3 * j] << "," << pts.normals[3 * j + 1] << ","
                                  << pts.normals[3 * j + 2] << " position " << pts.positions[3 * j] << ","
                                  << pts.positions[3 * j + 1] << "," << pts.positions[3 * j + 2] << ": "
                                  << want[3 * j] << " " << want[3 * j + 1] << " " << want[3 * j + 2] << " against "
                                  << got[3 * j] << " " << got[3 * j + 1] << " " << got[3 * j + 2];
            }
        }
    // Each point counts once for each layout and size: two sizes in two layouts give four
    // comparisons a point.
    return compared;
}

struct Random {
    // Each test seeds its own generator with a constant, so its draws do not depend on which tests
    // ran before it.
    std::mt19937_64 rng;
    explicit Random(uint64_t seed) : rng(seed) {}
    double u(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    // Gives 0 to n - 1. n must be above 0, as the remainder by 0 is undefined; callers that pass a
    // computed n make sure of that first.
    int pick(int n) { return static_cast<int>(rng() % n); }
    // True about once in the given number of calls: one(8) holds for an eighth of them.
    bool one(int in) { return pick(in) == 0; }
};

/* A model such as the axes make, now and then with a value at an edge. */
void randomRecords(Random &g, Records &r) {
    // Setting the count to 0 is enough to drop the old lights, as add writes over their places.
    r.list.count = 0;
    // pick(9) gives 0 to 8 lights, the most that Records can hold, and now and then none at all.
    const int count = g.pick(9);
    const bool grey = g.one(2);
    for (int i = 0; i < count; ++i) {
        // One light in eight gets style 2, which is neither of the two that pick(2) draws.
        // DecisionsAtZero reckons any style but kLightInfinite as local.
        const int style = g.one(8) ? 2 : g.pick(2);
        const double x = g.u(-2, 2), y = g.u(-2, 2), z = g.u(-1, 3);
        if (grey) {
            // In a grey model each light has three equal components, and a quarter of the lights
            // are exactly 1; other models draw each component by itself.
            const double v = g.one(4) ? 1 : g.u(0, 1);
            r.add(x, y, z, style, v, v, v);
        } else {
            // Green is 0 for one light in five and blue may pass 1, up to 1.5, so a light can lack
            // a component or be brighter than white.
            r.add(x, y, z, style, g.u(0, 1), g.one(5) ? 0 : g.u(0, 1), g.u(0, 1.5));
        }
    }
    // The value 10 stands three times to be drawn more often. 1024 and 1025 are neighbours, and
    // 2.5 and 0 are the values that are not positive whole numbers.
    const double exponents[] = {1, 2, 3, 5, 10, 10, 10, 20, 37, 128, 1024, 1025, 2.5, 0};
    LightingMaterial &m = r.material;
    m.backFaceMode = g.pick(3);
    m.ambientStrength = g.one(6) ? 0 : g.u(0, 1);
    m.diffuseStrength = g.one(6) ? 0 : g.u(0, 1);
    m.specularStrength = g.one(6) ? 0 : g.u(0, 1);
    // The three ways are equally likely: 1 in a third of the models, 0 in half of the other two
    // thirds, and a value between in the last third.
    m.specularColorReflectance = g.one(3) ? 1.0 : g.one(2) ? 0.0 : g.u(0, 1);
    m.specularExponent = exponents[g.pick(sizeof exponents / sizeof *exponents)];
    r.ambient = {{g.u(0, 1), g.u(0, 1), g.one(3) ? 1 : g.u(0, 1)}};
    r.viewer.perspective = g.pick(2);
    // In perspective the eye is a point and its z of 2 to 9 keeps it beyond the points, which lie
    // within -1 to 1. Otherwise it gives a direction, and z stays above 0 so that it cannot be the
    // zero vector.
    if (r.viewer.perspective) {
        r.viewer.eye[0] = g.u(-3, 3);
        r.viewer.eye[1] = g.u(-3, 3);
        r.viewer.eye[2] = g.u(2, 9);
    } else {
        r.viewer.eye[0] = g.u(-1, 1);
        r.viewer.eye[1] = g.u(-1, 1);
        r.viewer.eye[2] = g.u(0.2, 2);
    }
    const double scales[] = {255.999, 255, 31, 63.999, 65535};
    // Each component draws its own scale, so neighbours often differ, such as 31 for red next to
    // 65535 for green.
    for (double &s : r.scale) s = scales[g.pick(5)];
}

void randomPoint(Random &g, Points &pts) {
    double c[3], n[3], p[3];
    for (int k = 0; k < 3; ++k) {
        // One component in ten is exactly 0 or 1, the ends of the colour range, which a uniform
        // draw would hardly ever hit.
        c[k] = g.one(10) ? (g.one(2) ? 0.0 : 1.0) : g.u(0, 1);
        n[k] = g.u(-1, 1);
        p[k] = g.u(-1, 1);
    }
    // Only z is replaced. Times 1e3 the normal is at least 500 long and runs almost along +z;
    // times 1e-3 z is at most 0.001 and the normal lies nearly in the xy plane.
    if (g.one(8)) n[2] = g.u(0.5, 1) * (g.one(2) ? 1e3 : 1e-3); /* long and short normals */
    pts.add(c, n, p);
}

}  // namespace

/* Millions of random points under thousands of random models. */
TEST(LightingQuantisedRandom, MillionsOfPointsAsTheOnePointModel) {
    Random g(20261228);
    Records r;
    Points pts;
    int failures = 0;
    long compared = 0;
    long points = 0;
    // The loop ends with the first model that fails, as the reports then all describe that one
    // model.
    for (int model = 0; model < 20000 && failures == 0; ++model) {
        randomRecords(g, r);
        pts.clear();
        const int n = 1 + g.pick(128);
        for (int j = 0; j < n; ++j) randomPoint(g, pts);
        points += n;
        // One random batch size from 1 to 17 and the whole set keep a model cheap, so that many
        // models fit in. A size above n is passed over and leaves the whole run alone.
        compared += compareAll(r, pts, failures, 1 + g.pick(17));
    }
    // A model has 64.5 points on average, so 20000 of them give about 1.29 million, and up to four
    // comparisons a point about 5 million. The bounds lie below that and catch a run that stopped
    // early or skipped its batches.
    EXPECT_GT(points, 1000000);
    EXPECT_GT(compared, 4000000);
}

/* The benchmark's records (four white lights, two local, exponent 10) on
 * points along a lit surface, as the batches give them. */
TEST(LightingQuantisedRandom, PointsOfALitSurfaceAsTheOnePointModel) {
    Records r;
    const double at[4][3] = {{0.5, 0.5, 1}, {-1, 0.2, 1}, {0.3, -0.8, 0.5}, {0, 0, 1}};
    // i % 2 alternates the two styles, so the local and the infinite lights are interleaved and
    // not grouped.
    for (int i = 0; i < 4; ++i) r.add(at[i][0], at[i][1], at[i][2], i % 2);
    Random g(77);
    Points pts;
    int failures = 0;
    for (int pass = 0; pass < 40 && failures == 0; ++pass) {
        // The mode goes round in three and the viewer in two, so six passes meet each pairing once
        // and forty meet each at least six times.
        r.material.backFaceMode = pass % 3;
        r.viewer.perspective = pass % 2;
        r.viewer.eye[2] = r.viewer.perspective ? 5 : 1;
        pts.clear();
        for (int j = 0; j < 1000; ++j) {
            const double x = g.u(0, 1), y = g.u(0, 1);
            // Colour, normal and position are smooth functions of x and y, with the normal leaning
            // by up to 0.3 either way, so the points resemble one gently curved surface and not
            // unrelated directions.
            const double c[3] = {x, 0.5, 1 - y}, n[3] = {0.3 * std::cos(7 * x), 0.3 * std::sin(5 * y), 1},
                         p[3] = {x, y, 0.5 + 0.4 * std::sin(3 * x) * std::cos(2 * y)};
            pts.add(c, n, p);
        }
        // Without a size all ten are run in both layouts, which makes 20 x 1000 comparisons a
        // pass.
        compareAll(r, pts, failures);
    }
}

/* A colour component one double either side of where the model's integer
 * steps (and a few doubles further), found by bisection on the colour, on
 * the specular strength and on the scale: where the bracket must fall
 * back. */
TEST(LightingQuantisedEdges, ColoursAtAStepOfTheIntegers) {
    Random g(99);
    Records r;
    int failures = 0;
    for (int trial = 0; trial < 1500 && failures == 0; ++trial) {
        randomRecords(g, r);
        if (trial % 5 == 0) r.list.count = 0; /* the ambient term alone: only the roundings widen it */
        else if (r.list.count == 0) r.add(0.3, 0.2, 1, kLightInfinite);
        // The exponent follows the knob: 1 where the colour is turned, 10 where the specular
        // strength or the scale is.
        r.material.specularExponent = trial % 3 == 0 ? 1 : 10;
        Points base;
        randomPoint(g, base);
        double c[3] = {base.colours[0], base.colours[1], base.colours[2]};
        // These point into base's vectors, which is sound because base gets no further point;
        // another add could move their storage.
        const double *n = &base.normals[0], *p = &base.positions[0];
        const int knob = trial % 3; /* 0: colour, 1: specular strength, 2: scale */
        // Gives the model's red integer with the chosen knob at x. The strength and the scale are
        // changed in a copy of r, but the colour in the outer c, which therefore keeps the last x
        // tried and is set again before use.
        auto value = [&](double x) {
            Records s = r;
            // The copied pointers still lead into r, so the list, the ambient colour and each
            // light's colour are turned to the copy's own members.
            s.list.lights = s.lights;
            s.viewer.ambientColor = &s.ambient;
            for (int i = 0; i < s.list.count; ++i) s.lights[i].color = &s.colours[i];
            if (knob == 0) c[0] = x;
            else if (knob == 1) s.material.specularStrength = x;
            else s.scale[0] = x;
            LightingModel lm;
            lightModelPrepare(lm, &s.material, &s.viewer, &s.list);
            int q[3];
            plainQuantised(q, c, n, p, lm, s.scale);
            return q[0];
        };
        double lo = 0, hi = knob == 2 ? 255.999 : 1;
        const int a = value(lo), b = value(hi);
        // The knob may change nothing, as the specular strength does without lights; there is then
        // no step to look for.
        if (a == b) continue;
        // Any integer above a and up to b can be the step looked for: a = 10 and b = 13 give 11,
        // 12 or 13. As a and b differ, pick is not handed 0.
        const int target = a + 1 + g.pick(b - a);
        for (;;) {
            const double mid = lo + (hi - lo) / 2;
            // The loop ends when the middle rounds to lo or hi. These are then neighbouring
            // doubles, with the integer below target at lo and at or above it at hi.
            if (mid == lo || mid == hi) break;
            (value(mid) < target ? lo : hi) = mid;
        }
        Points pts;
        /* lo and hi, and the two doubles either side of them */
        for (double x : {std::nextafter(std::nextafter(lo, -1.0), -1.0), std::nextafter(lo, -1.0), lo, hi,
                         std::nextafter(hi, 2e9), std::nextafter(std::nextafter(hi, 2e9), 2e9)}) {
            // For the colour knob the six points differ by single doubles in red. For the others c
            // stays as it is and the six points are equal, since there the model changes and not
            // the point.
            if (knob == 0) c[0] = x;
            pts.add(c, n, p);
        }
        if (knob == 0) {
            compareAll(r, pts, failures);
            continue;
        }
        // The strength and the scale belong to the whole model, so each side of the step needs a
        // run of its own. r need not be restored, as randomRecords fills in both again at the next
        // trial.
        for (double x : {lo, hi}) {
            if (knob == 1) r.material.specularStrength = x;
            else r.scale[0] = x;
            compareAll(r, pts, failures);
        }
    }
}

/* Normals turned through the points where NV, NL or RV of the model is
 * zero, and the doubles about them. */
TEST(LightingQuantisedEdges, DecisionsAtZero) {
    Random g(31);
    Records r;
    int failures = 0;
    for (int trial = 0; trial < 1200 && failures == 0; ++trial) {
        randomRecords(g, r);
        // A model needs at least one light here, both for NL and RV and because pick is called
        // with the number of lights.
        if (r.list.count == 0) r.add(g.u(-1, 1), g.u(-1, 1), 1, g.pick(2));
        // A random strength may be 0, and a wrong decision on the specular term would then leave
        // no trace in the colour.
        r.material.specularStrength = 0.9;
        const double c[3] = {g.u(0, 1), g.u(0, 1), g.u(0, 1)}, p[3] = {g.u(-1, 1), g.u(-1, 1), g.u(-1, 1)};
        const int which = trial % 3; /* NV, NL or RV */
        const int light = g.pick(r.list.count);
        // This takes every second NL trial: 1, 7, 13 and so on.
        if (which == 1 && trial % 2) {
            /* a light from behind the surface, so that R at NL = 0 (-L)
             * faces the viewer and whether the light counts shows */
            LightRecord &l = r.lights[light];
            l.style = kLightInfinite;
            for (int k = 0; k < 3; ++k)
                l.position[k] = (r.viewer.perspective ? p[k] - r.viewer.eye[k] : -r.viewer.eye[k]) + g.u(-0.3, 0.3);
            // An exponent of 1 to 3 gives a broad highlight, so the term is still large when R is
            // some way off the viewer.
            r.material.specularExponent = 1 + g.pick(3);
        }
        // The model is prepared after the light and the material have been changed, and decision
        // reads its directions from it.
        LightingModel lm;
        lightModelPrepare(lm, &r.material, &r.viewer, &r.list);
        double n0[3], d[3];
        for (int k = 0; k < 3; ++k) {
            n0[k] = g.u(-1, 1);
            d[k] = g.u(-1, 1);
        }
        /* the decision's value along n0 + s d, by the model's operations */
        auto decision = [&](double s) {
            double N[3] = {n0[0] + s * d[0], n0[1] + s * d[1], n0[2] + s * d[2]};
            vec3Normalize(N);
            double E[3] = {lm.V[0], lm.V[1], lm.V[2]};
            if (r.viewer.perspective) {
                vec3Sub(E, r.viewer.eye, p);
                vec3Normalize(E);
            }
            if (which == 0) return vec3Dot(N, E);
            double L[3] = {lm.L[light][0], lm.L[light][1], lm.L[light][2]};
            if (r.lights[light].style != kLightInfinite) {
                vec3Sub(L, r.lights[light].position, p);
                vec3Normalize(L);
            }
            const double NL = vec3Dot(N, L);
            if (which == 1) return NL;
            // The light's direction mirrored about the normal: N = (0, 0, 1) and L = (0.6, 0, 0.8)
            // give NL = 0.8 and R = (-0.6, 0, 0.8).
            double R[3] = {2 * NL * N[0] - L[0], 2 * NL * N[1] - L[1], 2 * NL * N[2] - L[2]};
            vec3Normalize(R);
            return vec3Dot(R, E);
        };
        double lo = -4, hi = 4;
        const double a = decision(lo), b = decision(hi);
        // The ends must have strictly opposite signs, or there is no crossing to close in on. A
        // NaN fails both comparisons and skips the trial too.
        if (!(a < 0 && b > 0) && !(a > 0 && b < 0)) continue;
        // Tells which end is the negative one. When rising, a negative middle moves lo, otherwise
        // it moves hi; a value of exactly 0 goes with the positive side.
        const bool rising = a < 0;
        for (;;) {
            const double mid = lo + (hi - lo) / 2;
            if (mid == lo || mid == hi) break;
            const double v = decision(mid);
            // A normal or a mirrored direction that cannot be normalised may give a NaN, which has
            // no side; the points are then taken about the interval reached so far.
            if (std::isnan(v)) break;
            ((v < 0) == rising ? lo : hi) = mid;
        }
        Points pts;
        for (double s : {lo, hi, std::nextafter(lo, -8.0), std::nextafter(hi, 8.0), lo - 1e-9, hi + 1e-9, lo - 1e-6,
                         hi + 1e-6}) {
            // Written as in decision, so the same s gives the same normal, bit for bit, as in the
            // search.
            const double n[3] = {n0[0] + s * d[0], n0[1] + s * d[1], n0[2] + s * d[2]};
            pts.add(c, n, p);
        }
        compareAll(r, pts, failures);
    }
}

/* Points and models at the edges of every range the fast paths assume. */
TEST(LightingQuantisedEdges, ValuesAtTheEdgesOfTheRanges) {
    // An ordinary point, put around each odd one below to show whether an odd point disturbs its
    // neighbours in a batch.
    const double c0[3] = {0.8, 0.5, 0.3}, n0[3] = {0.3, 0.2, 1}, p0[3] = {0.1, -0.2, 0.3};
    struct PointCase {
        double c[3], n[3], p[3];
    };
    // Their squares leave the range of a double: 1e-600 underflows to 0 and 1e600 overflows to
    // infinity, so a plain length of such a vector is useless.
    const double tiny = 1e-300, huge = 1e300;
    const PointCase points[] = {
        {{0.8, 0.5, 0.3}, {0.3, 0.2, 1}, {0.1, -0.2, 0.3}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {{1, 1, 1}, {0, 0, -1}, {0, 0, 0}},
        {{0.5, 0.5, 0.5}, {0, 0, 0}, {0, 0, 0}},                 /* zero normal */
        {{0.5, 0.5, 0.5}, {kNaN, 0, 1}, {0, 0, 0}},              /* NaN normal */
        {{0.5, 0.5, 0.5}, {kInf, 0, 1}, {0, 0, 0}},              /* infinite normal */
        {{0.5, 0.5, 0.5}, {tiny, tiny, tiny}, {0, 0, 0}},        /* tiny normals */
        {{0.5, 0.5, 0.5}, {1e-30, 2e-30, 1e-30}, {0, 0, 0}},
        {{0.5, 0.5, 0.5}, {1e-20, 0, 3e-20}, {0, 0, 0}},
        {{0.5, 0.5, 0.5}, {huge, huge, huge}, {0, 0, 0}},        /* huge normals */
        {{0.5, 0.5, 0.5}, {1e30, 2e30, 3e30}, {0, 0, 0}},
        {{0.5, 0.5, 0.5}, {1e20, 0, 3e20}, {0, 0, 0}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {kNaN, 0, 0}},          /* NaN position */
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {kInf, 0, 0}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {1e30, -1e30, 1e30}},   /* far positions */
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {huge, 0, huge}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {1e8, 2e8, 3e5}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {tiny, -tiny, tiny}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {0.5, 0.5, 1}},         /* at the first local light */
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {0.5, 0.5, 1 + 1e-12}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1}, {0, 0, 5}},             /* at the perspective eye */
        {{kNaN, 0.5, 0.5}, {0.3, 0.2, 1}, {0, 0, 0}},            /* colours out of 0 .. 1 */
        {{-0.1, 0.5, 0.5}, {0.3, 0.2, 1}, {0, 0, 0}},
        {{1.1, 0.5, 2}, {0.3, 0.2, 1}, {0, 0, 0}},
        {{-tiny, tiny, 1 + 1e-16}, {0.3, 0.2, 1}, {0, 0, 0}},
        {{1e-40, 1e-45, 0}, {0.3, 0.2, 1}, {0, 0, 0}},
        {{kInf, -kInf, 0.5}, {0.3, 0.2, 1}, {0, 0, 0}},
        {{0.5, 0.5, 0.5}, {0.3, 0.2, 1e-9}, {0, 0, 0}},          /* grazing */
        {{0.5, 0.5, 0.5}, {1, 0, 0}, {0, 0, 0}},
    };
    struct ModelCase {
        const char *what;
        double Ka, Kd, Ks, r, n;
        // ambient sets red and green of the ambient colour, whose blue stays 1. lc0 is the whole
        // colour of the first light, and lc1 is red and blue of the second, whose green stays 1.
        double ambient, lc0, lc1;
        double scale;
        // The direction of the second light, which has the infinite style in all runs; the last
        // four models spoil it.
        double infinite[3];
    };
    // Most rows change one thing from the plain model, so the name in a report points at the
    // cause. With scale 2^31 a lit 1 gives 2147483648, past the largest int, and plainQuantised
    // holds it at 2147483647.
    const ModelCase models[] = {
        {"plain", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 255.999, {0, 0, 1}},
        {"exponent 1, reflectance 0", 0.3, 0.6, 0.9, 0, 1, 1, 1, 0.5, 255.999, {0, 0, 1}},
        {"exponent 1024, reflectance 0.4", 0.3, 0.6, 0.9, 0.4, 1024, 1, 0.7, 1, 255, {0.1, 0.2, 1}},
        {"exponent 1025", 0.3, 0.6, 0.9, 0.4, 1025, 1, 1, 1, 255, {0, 0, 1}},
        {"exponent 1e6", 0.3, 0.6, 0.9, 0.4, 1e6, 1, 1, 1, 255, {0, 0, 1}},
        {"exponent 2^30", 0.3, 0.6, 0.9, 0.4, 0x1p30, 1, 1, 1, 255, {0, 0, 1}},
        {"fractional exponent", 0.3, 0.6, 0.9, 0.4, 2.5, 1, 1, 1, 255, {0, 0, 1}},
        {"zero strengths", 0, 0, 0, 0.4, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"tiny strengths", 1e-300, 1e-41, 1e-39, 1e-300, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"huge strengths", 1e20, 1e5, 7e4, 0.5, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"strengths at 2^16", 0x1p16, 0x1p16, 0x1p16, 1, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"negative specular", 0.3, 0.6, -0.9, 0.5, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"negative diffuse", 0.3, -0.6, 0.9, 0.5, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"reflectance above 1", 0.3, 0.6, 0.9, 1.5, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"NaN reflectance", 0.3, 0.6, 0.9, kNaN, 10, 1, 1, 1, 255, {0, 0, 1}},
        {"black lights", 0.3, 0.6, 0.9, 0.5, 10, 0, 0, 0, 255, {0, 0, 1}},
        {"tiny and huge light colours", 0.3, 0.6, 0.9, 0.5, 10, 1e-300, 1e-42, 1e30, 255, {0, 0, 1}},
        {"negative light colour", 0.3, 0.6, 0.9, 0.5, 10, 1, -1, 1, 255, {0, 0, 1}},
        {"NaN light colour", 0.3, 0.6, 0.9, 0.5, 10, 1, kNaN, 1, 255, {0, 0, 1}},
        {"zero scale", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 0, {0, 0, 1}},
        {"tiny scale", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 1e-300, {0, 0, 1}},
        {"scale 2^24", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 0x1p24, {0, 0, 1}},
        {"scale 2^31", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 0x1p31, {0, 0, 1}},
        {"scale 2^40", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 0x1p40, {0, 0, 1}},
        {"zero infinite light", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 255, {0, 0, 0}},
        {"huge infinite light", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 255, {1e300, 1e300, 0}},
        {"tiny infinite light", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 255, {1e-300, 0, 1e-300}},
        {"NaN infinite light", 0.3, 0.6, 0.9, 1, 10, 1, 1, 1, 255, {kNaN, 0, 1}},
    };
    int failures = 0;
    for (const ModelCase &mc : models)
        for (int mode = 0; mode < 3; ++mode)
            for (int perspective = 0; perspective < 2; ++perspective)
                for (int style : {int(kLightInfinite), int(kLightLocal), 7}) {
                    Records r;
                    // The order is lighting mode, back face mode, the three strengths, reflectance
                    // and exponent; the loop over mode covers the same three values that
                    // randomRecords draws.
                    r.material = {kLightingPhong, mode, mc.Ka, mc.Kd, mc.Ks, mc.r, mc.n};
                    r.ambient = {{mc.ambient, mc.ambient, 1}};
                    r.viewer.perspective = perspective;
                    r.viewer.eye[2] = perspective ? 5 : 1;
                    // Blue keeps the default 255.999, so an extreme scale in red and green stands
                    // next to an ordinary one.
                    r.scale[0] = r.scale[1] = mc.scale;
                    // The first light takes each style in turn, 7 being a value outside the named
                    // ones. As a local light it sits exactly on one of the points above, where the
                    // direction to it has length 0.
                    r.add(0.5, 0.5, 1, style, mc.lc0, mc.lc0, mc.lc0);
                    r.add(mc.infinite[0], mc.infinite[1], mc.infinite[2], kLightInfinite, mc.lc1, 1, mc.lc1);
                    // A local light in each run, so a model whose first light is infinite still
                    // has directions that depend on the position.
                    r.add(-1, 0.2, 1, kLightLocal);
                    Points pts;
                    // First the odd points side by side, then each again between two ordinary
                    // ones: 29 + 3 x 29 = 116 points, in batches of 1 to 17 and whole.
                    for (const PointCase &pc : points) pts.add(pc.c, pc.n, pc.p);
                    /* and the same among ordinary points */
                    for (const PointCase &pc : points) {
                        pts.add(c0, n0, p0);
                        pts.add(pc.c, pc.n, pc.p);
                        pts.add(c0, n0, p0);
                    }
                    compareAll(r, pts, failures);
                    EXPECT_EQ(failures, 0) << mc.what << ", mode " << mode << ", perspective " << perspective
                                           << ", style " << style;
                    // failures is not reset between models, so going on would blame each later
                    // model for this one's mismatch.
                    if (failures) return;
                }
}
