/* lighting_fixture.h — the four lighting records of a small lit scene for
 * the lit slots: an ambient light, up to four lights, a material and the
 * geometry of one primitive; and the quantised colour of the plain model. */
#pragma once

#include <cmath>
#include <cstdint>

#include "render/lighting.h"

namespace rtest {

struct LitScene {
    WMColor ambient{{1, 1, 1}};
    WMColor colours[4] = {{{1, 1, 1}}, {{1, 1, 1}}, {{1, 1, 1}}, {{1, 1, 1}}};
    LightRecord records[4] = {};
    LightList lights{records, 0};
    LightingMaterial material{kLightingFlat, kBackFaceLit, 0.3, 0.6, 0.9, 1.0, 10};
    LightingViewer viewer{&ambient, {0, 0, 1}, 0};
    LitGeometry geometry{};

    LitScene() { light(0, 0, 1); }
    /* Replaces the lights with one. */
    LitScene &light(double x, double y, double z, int style = kLightInfinite, double r = 1, double g = 1,
                    double b = 1) {
        lights.count = 0;
        return addLight(x, y, z, style, r, g, b);
    }
    LitScene &addLight(double x, double y, double z, int style = kLightInfinite, double r = 1, double g = 1,
                       double b = 1) {
        const int k = lights.count++;
        colours[k] = {{r, g, b}};
        records[k] = {{x, y, z}, &colours[k], style};
        return *this;
    }
    /* Every vertex at its screen position (scaled into lighting space), all
     * normals n. */
    LitScene &facing(const double *const p[], int count, const double n[3]) {
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < 3; ++j) {
                geometry.positions[k][j] = j < 2 ? p[k][j] / 64.0 : 0.0;
                geometry.normals[k][j] = n[j];
            }
        for (int j = 0; j < 3; ++j) geometry.faceNormal[j] = n[j];
        return *this;
    }
    LitGeometry *g() { return &geometry; }
    LightingMaterial *m() { return &material; }
    LightingViewer *v() { return &viewer; }
    LightList *l() { return &lights; }
};

/* toInt(lit colour x scale) of one point by the one-point model, the
 * integers the quantised lighting must give. */
inline void plainQuantised(int q[3], const double c[3], const double n[3], const double p[3], const LightingModel &lm,
                           const double scale[3]) {
    double out[3];
    lightModelColor(out, c, n, p, lm);
    for (int k = 0; k < 3; ++k) {
        const double v = out[k] * scale[k];
        q[k] = std::isnan(v) ? 0 : v <= -2147483648.0 ? INT32_MIN : v >= 2147483647.0 ? INT32_MAX : int(v);
    }
}

}  // namespace rtest
