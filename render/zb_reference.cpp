/* zb_reference.cpp — the reference rasterisers: every rule spelt out with
 * plain loops and plain ifs, sharing no code with the fast paths beyond
 * the packing of a colour. */
#include "render/zb_reference.h"

#include "render/lighting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Capacity of the attribute arrays. The number of attributes passed to triangle must not exceed
// it; the largest layout here takes 9 (colour, position, normal).
constexpr int kMaxAttr = 12;

// A vertex snapped to its pixel: whole column and row, depth as an unsigned integer, and the
// attributes that run along the edges beside the depth.
struct RV {
    int x, y;
    uint32_t z;
    double a[kMaxAttr];
};

// Truncates toward zero, so 3.9 gives 3 and -0.5 gives 0. The value must fit an int, since the
// conversion is undefined otherwise.
int trunc_int(double v) { return static_cast<int>(v); }

// Each channel is scaled, truncated and cut to its low 8 bits, not clamped. With a scale of 255,
// 0.5 gives 127, but 1.1 gives 280, which the mask turns into 24; interpolating callers therefore
// clamp first.
uint32_t pack(const TrueColorPixelInfo &f, double r, double g, double b) {
    uint32_t p = 0;
    const double c[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) p |= static_cast<uint32_t>(static_cast<int>(c[k] * f.scale[k]) & 0xFF) << f.shift[k];
    return p;
}

/* For each row from P.y to Q.y - 1, the column of the last pixel the edge
 * visits on that row. */
std::vector<int> edgeColumns(const RV &P, const RV &Q) {
    std::vector<int> cols;
    const int dx = std::abs(Q.x - P.x), dy = Q.y - P.y, sx = Q.x > P.x ? 1 : (Q.x < P.x ? -1 : 0);
    int x = P.x, y = P.y;
    // A level edge owns no row and gives an empty table, so a caller must not index the result
    // before it knows the edge has height.
    if (dy <= 0) return cols;
    cols.assign(dy, 0);
    if (dx < dy) {
        // Steep edge: one column per row, with err deciding when x moves. From (0,0) to (2,4), err
        // starts at 0 and the columns are 0, 0, 1, 1; the end row is left out.
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            cols[y - P.y] = x;
            if (err > 0) {
                x += sx;
                err += 2 * dx - 2 * dy;
            } else {
                err += 2 * dx;
            }
            y += 1;
        }
    } else {
        // Shallow edge: several columns fall on one row and each overwrites the one before, so the
        // last one stays. From (0,0) to (4,2) the columns are 1 and 3.
        int err = 2 * dy - dx;
        while (x != Q.x) {
            // y can reach the end row before x reaches the end column, as from (0,0) to (4,1),
            // where row 0 ends at column 2. Without the test the later columns would be written
            // past the table.
            if (y < Q.y) cols[y - P.y] = x;
            if (err > 0) {
                y += 1;
                err += 2 * dy - 2 * dx;
            } else {
                err += 2 * dy;
            }
            x += sx;
        }
    }
    return cols;
}

/* What a span does with its values: flat (int depth division) or
 * interpolating (1 / n products). */
enum class SpanKind { Flat, Interp };

// Sorts the vertices by row, offsets their depths, walks the long edge T-B against T-M and then
// M-B, and calls put for each pixel between them. The bottom row and the right column of a span
// are left out, so triangles that meet along an edge do not both draw it. put gets a null
// attribute pointer for flat spans.
template <typename Put>
void triangle(RenderBuffer *rb, RBVertex in[3], const double attr[3][kMaxAttr], int na, SpanKind kind, Put put) {
    RV v[3] = {};
    for (int k = 0; k < 3; ++k) {
        v[k].x = trunc_int(in[k][0]);
        v[k].y = trunc_int(in[k][1]);
        v[k].z = static_cast<uint32_t>(static_cast<int64_t>(in[k][2]));
        for (int j = 0; j < na; ++j) v[k].a[j] = attr[k][j];
    }
    // Orders the first two vertices by row, then places the third against them. A third vertex
    // level with either one becomes M, so a flat top gives hTop 0 and a flat bottom gives hTop
    // equal to h.
    RV U = v[0], L = v[1];
    if (v[1].y < v[0].y) {
        U = v[1];
        L = v[0];
    }
    RV T, M, B;
    if (v[2].y < U.y) {
        T = v[2]; M = U; B = L;
    } else if (v[2].y > L.y) {
        T = U; M = L; B = v[2];
    } else {
        T = U; M = v[2]; B = L;
    }
    // Solves the depth plane through the three snapped vertices: a is the depth change per column,
    // b per row, and det is twice the signed area. The larger magnitude is the slope. Vertices on
    // one line give det 0 and keep slope 0, which avoids the division.
    double det = double(M.x - T.x) * (B.y - M.y) - double(B.x - M.x) * (M.y - T.y);
    double slope = 0;
    if (det != 0) {
        double dzTM = double(M.z) - double(T.z), dzMB = double(B.z) - double(M.z);
        double a = (dzTM * (B.y - M.y) - dzMB * (M.y - T.y)) / det;
        double b = (double(M.x - T.x) * dzMB - double(B.x - M.x) * dzTM) / det;
        slope = std::max(std::fabs(a), std::fabs(b));
    }
    // One offset serves the whole triangle. A slope of 3 with factor 2 and bias 0 pushes each
    // vertex 6 depth units back; a positive offset is farther, because the depth test keeps the
    // smaller value.
    double offset = rb->faceOffsetFactor * slope + rb->faceOffsetBias * 16777215.0;
    for (RV *p : {&T, &M, &B}) {
        double z = double(p->z) + offset;
        // Clamping to the range of a non-negative int lets the edge code convert depths to int and
        // subtract any two of them without overflow.
        p->z = z > 2147483647.0 ? 2147483647u : (z < 0 ? 0u : static_cast<uint32_t>(z));
    }
    const int h = B.y - T.y, hTop = M.y - T.y;
    // All three vertices on one row cover nothing, and h is a divisor just below.
    if (h == 0) return;
    std::vector<int> colTM = edgeColumns(T, M), colMB = edgeColumns(M, B), colTB = edgeColumns(T, B);
    // Column of the long edge on M's row. If it lies to the right of M, the two short edges bound
    // the spans on the left. With T (0,0), B (0,10) and M (5,5) it is 0, so the short edges are on
    // the right.
    const double xLong = T.x + (double(B.x - T.x) / h) * hTop;
    const bool midLeft = xLong > M.x;

    struct Side {
        int z;
        double a[kMaxAttr];
    };
    // Value of an edge on its first row, taken at the column where that row's span begins or ends.
    // A shallow edge has already moved along by then: going from column 0 to 4 with its first row
    // ending at column 1, f is 0.25 and a depth running from 0 to 100 starts at 25. A vertical
    // edge starts with the vertex's own values.
    auto start = [&](const RV &S, const RV &E, int col) {
        Side s{int(S.z), {}};
        for (int j = 0; j < na; ++j) s.a[j] = S.a[j];
        int dx = E.x - S.x;
        if (dx != 0) {
            double f = double(col - S.x) / dx;
            s.z = int(S.z) + static_cast<int>(f * (int(E.z) - int(S.z)));
            for (int j = 0; j < na; ++j) s.a[j] = S.a[j] + f * (E.a[j] - S.a[j]);
        }
        return s;
    };
    // Change per row. The depth step is an integer division, so 0 to 100 over 3 rows steps by 33
    // and the remainder is dropped; attributes keep their fraction. A level edge gets zero steps.
    auto step = [&](const RV &S, const RV &E) {
        int dy = E.y - S.y;
        Side s{0, {}};
        if (dy) {
            s.z = (int(E.z) - int(S.z)) / dy;
            for (int j = 0; j < na; ++j) s.a[j] = (E.a[j] - S.a[j]) / dy;
        }
        return s;
    };
    Side longV = start(T, B, colTB[0]), longS = step(T, B);
    Side midV{}, midS = step(T, M);
    // With a flat top colTM is empty and must not be read; the switch to the lower edge at row 0
    // then supplies midV.
    if (hTop > 0) midV = start(T, M, colTM[0]);
    for (int i = 0; i < h; ++i) {
        // At M's row the short side restarts from M itself instead of carrying on from the upper
        // edge's accumulated value. With a flat bottom hTop equals h and this is not reached, so
        // the empty colMB is not read.
        if (i == hTop) {
            midS = step(M, B);
            midV = start(M, B, colMB[0]);
        }
        const int midCol = i < hTop ? colTM[i] : colMB[i - hTop];
        const int left = midLeft ? midCol : colTB[i], right = midLeft ? colTB[i] : midCol;
        const Side &lv = midLeft ? midV : longV, &rv = midLeft ? longV : midV;
        const int y = T.y + i, n = right - left;
        if (n > 0) {
            if (kind == SpanKind::Flat) {
                // Integer division here against a product with 1 / n below is a real difference: a
                // depth change of 49 over 49 pixels steps by 1 here, but 49 * (1.0 / 49) falls
                // just under 1 in doubles and truncates to 0. Merging the two kinds would change
                // depths.
                const int dz = (rv.z - lv.z) / n;
                uint32_t z = static_cast<uint32_t>(lv.z); /* wraps, unused, past the last pixel */
                for (int x = left; x < right; ++x, z += static_cast<uint32_t>(dz)) put(x, y, z, nullptr);
            } else {
                double inv = 1.0 / n;
                int dz = static_cast<int>((rv.z - lv.z) * inv);
                double a[kMaxAttr], da[kMaxAttr];
                // Attributes start at the left edge's value and are stepped by repeated addition,
                // so rounding builds up along the span. The right edge's own value belongs to the
                // column that is not drawn.
                for (int j = 0; j < na; ++j) {
                    a[j] = lv.a[j];
                    da[j] = (rv.a[j] - lv.a[j]) * inv;
                }
                uint32_t z = static_cast<uint32_t>(lv.z);
                for (int x = left; x < right; ++x) {
                    put(x, y, z, a);
                    for (int j = 0; j < na; ++j) a[j] += da[j];
                    z += static_cast<uint32_t>(dz);
                }
            }
        }
        // Both edges advance on each row, including rows whose span is empty, so the values stay
        // in step with the column tables.
        for (int j = 0; j < na; ++j) {
            midV.a[j] += midS.a[j];
            longV.a[j] += longS.a[j];
        }
        /* past the last row, a step can leave the int range: it wraps, unused */
        midV.z = static_cast<int>(static_cast<uint32_t>(midV.z) + static_cast<uint32_t>(midS.z));
        longV.z = static_cast<int>(static_cast<uint32_t>(longV.z) + static_cast<uint32_t>(longS.z));
    }
}

// Draws when the depth is less than or equal to the stored one, so at equal depth the later
// primitive wins. P must match the buffer's pixel size, and the coordinates must lie inside the
// buffer because nothing here checks them.
template <typename P>
void store(RenderBuffer *rb, int x, int y, uint32_t z, P value) {
    size_t e = size_t(y) * rb->width + x;
    if (z <= rb->depthBuffer[e]) {
        rb->depthBuffer[e] = z;
        static_cast<P *>(rb->colourBuffer)[e] = value;
    }
}

// The order of the comparisons sends a NaN to 0, since it fails both.
double clamp01(double v) { return v > 1 ? 1 : (v > 0 ? v : 0); }

}  // namespace

void zbRefTriFlat(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const double rgb[3]) {
    RBVertex in[3] = {a, b, c};
    const double none[3][kMaxAttr] = {};
    const uint32_t p = pack(rb->pixelFormat, rgb[0], rgb[1], rgb[2]);
    triangle(rb, in, none, 0, SpanKind::Flat,
             [&](int x, int y, uint32_t z, const double *) { store<uint32_t>(rb, x, y, z, p); });
}

void zbRefTriIndex8(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, double index) {
    RBVertex in[3] = {a, b, c};
    const double none[3][kMaxAttr] = {};
    // The index is truncated and reduced to its low 8 bits, so 7.9 gives 7 and 257 gives 1.
    const uint8_t p = static_cast<uint8_t>(static_cast<int>(index) & 0xFF);
    triangle(rb, in, none, 0, SpanKind::Flat,
             [&](int x, int y, uint32_t z, const double *) { store<uint8_t>(rb, x, y, z, p); });
}

void zbRefTriVertexColor(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *planes) {
    RBVertex in[3] = {a, b, c};
    double attr[3][kMaxAttr] = {};
    for (int k = 0; k < 3; ++k) {
        attr[k][0] = planes->red[k];
        attr[k][1] = planes->green[k];
        attr[k][2] = planes->blue[k];
    }
    triangle(rb, in, attr, 3, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *v) {
        // Clamped per pixel because the summed steps can drift slightly outside 0 .. 1, and pack
        // would wrap such a value instead of saturating it.
        store<uint32_t>(rb, x, y, z, pack(rb->pixelFormat, clamp01(v[0]), clamp01(v[1]), clamp01(v[2])));
    });
}

void zbRefTriIndexInterp(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, double i0, double i1, double i2) {
    RBVertex in[3] = {a, b, c};
    const double attr[3][kMaxAttr] = {{i0}, {i1}, {i2}};
    const int m = wm_ColortableRows(rb->colours);
    const double *map = wm_ColortableColormap(rb->colours);
    // The index is interpolated and the colour looked up at each pixel, so a triangle passes
    // through the colormap rows between its vertices instead of blending the vertex colours. The
    // index truncates, 2.9 using row 2, and is then held to the first and last row.
    triangle(rb, in, attr, 1, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *v) {
        int k = static_cast<int>(v[0]);
        if (k < 0) k = 0;
        if (k >= m) k = m - 1;
        // The colormap is stored by columns: all reds, then all greens, then all blues. With 64
        // rows, row 5 is read at 5, 69 and 133.
        store<uint32_t>(rb, x, y, z, pack(rb->pixelFormat, map[k], map[k + m], map[k + 2 * m]));
    });
}

void zbRefLineFlat(RenderBuffer *rb, RBVertex a, RBVertex b, const double rgb[3]) {
    const double *s = a, *e = b;
    // Puts the upper end first, and on a shared row the left one, so the pixels do not depend on
    // the order of the ends in these cases. It also means y never decreases, which is why sy is
    // only 0 or 1 while sx can be negative.
    if (a[1] > b[1] || (trunc_int(a[1]) == trunc_int(b[1]) && a[0] > b[0])) std::swap(s, e);
    int x = trunc_int(s[0]), y = trunc_int(s[1]), ex = trunc_int(e[0]), ey = trunc_int(e[1]);
    uint32_t z = static_cast<uint32_t>(static_cast<int64_t>(s[2]));
    const uint32_t ez = static_cast<uint32_t>(static_cast<int64_t>(e[2]));
    const int dx = std::abs(ex - x), dy = std::abs(ey - y);
    const int sx = ex > x ? 1 : (ex < x ? -1 : 0), sy = ey > y ? 1 : 0;
    const bool yMajor = dy > dx;
    const int major = yMajor ? dy : dx, minor = yMajor ? dx : dy;
    const int dz = static_cast<int>((int64_t(ez) - int64_t(z)) / major);
    const uint32_t p = pack(rb->pixelFormat, rgb[0], rgb[1], rgb[2]);
    // Both ends are drawn, major + 1 pixels in all. From (0,0) to (4,2), err starts at 0 and the
    // pixels are (0,0), (1,0), (2,1), (3,1), (4,2). A tie moves along the major axis alone.
    int err = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
        store<uint32_t>(rb, x, y, z, p);
        if (err <= 0) {
            if (yMajor) y += sy; else x += sx;
            err += 2 * minor;
        } else {
            x += sx;
            y += sy;
            err += 2 * minor - 2 * major;
        }
        // A negative step works through unsigned wrap-around. The step was truncated, so the last
        // depth can fall short of the end's: 0 to 10 over 4 steps ends at 8.
        z += static_cast<uint32_t>(dz);
    }
}

/* ------------------------------------------------------ lit references */

namespace {

/* Position and normal of vertex k after `o` attributes. */
void geometryAttr(double attr[3][kMaxAttr], int o, const LitGeometry *g) {
    // Fills six slots from o, position first and then normal, so o + 6 must stay within kMaxAttr.
    // The pixel callbacks read the same offsets.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            attr[k][o + j] = g->positions[k][j];
            attr[k][o + 3 + j] = g->normals[k][j];
        }
}

uint32_t packLit(const TrueColorPixelInfo &f, const double lit[3]) { return pack(f, lit[0], lit[1], lit[2]); }

}  // namespace

void zbRefTriPhong(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const double rgb[3], const LitGeometry *g,
                   const LightingMaterial *m, const LightingViewer *v, const LightList *l) {
    RBVertex in[3] = {a, b, c};
    double attr[3][kMaxAttr] = {};
    geometryAttr(attr, 0, g);
    // Slots 0 to 2 hold the position and 3 to 5 the normal. Both are interpolated linearly and
    // handed to the lighting as they are; the normal is not rescaled to unit length here.
    triangle(rb, in, attr, 6, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *p) {
        double lit[3];
        lightVertexColor(lit, rgb, p + 3, p, m, v, l);
        store<uint32_t>(rb, x, y, z, packLit(rb->pixelFormat, lit));
    });
}

void zbRefTriVertexColorPhong(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, const ColorPlanes *planes,
                              const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v,
                              const LightList *l) {
    RBVertex in[3] = {a, b, c};
    double attr[3][kMaxAttr] = {};
    for (int k = 0; k < 3; ++k) {
        attr[k][0] = planes->red[k];
        attr[k][1] = planes->green[k];
        attr[k][2] = planes->blue[k];
    }
    geometryAttr(attr, 3, g);
    // Slots 0 to 2 hold the colour, 3 to 5 the position and 6 to 8 the normal, hence the pointer
    // offsets in the lighting call.
    triangle(rb, in, attr, 9, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *p) {
        double lit[3];
        lightVertexColor(lit, p, p + 6, p + 3, m, v, l);
        store<uint32_t>(rb, x, y, z, packLit(rb->pixelFormat, lit));
    });
}

void zbRefTriIndexInterpLit(RenderBuffer *rb, RBVertex a, RBVertex b, RBVertex c, double i0, double i1, double i2,
                            const LitGeometry *g, const LightingMaterial *m, const LightingViewer *v,
                            const LightList *l) {
    RBVertex in[3] = {a, b, c};
    double attr[3][kMaxAttr] = {{i0}, {i1}, {i2}};
    const int mm = wm_ColortableRows(rb->colours);
    const double *map = wm_ColortableColormap(rb->colours);
    auto row = [&](double index, double out[3]) {
        int k = static_cast<int>(index);
        if (k < 0) k = 0;
        if (k >= mm) k = mm - 1;
        out[0] = map[k];
        out[1] = map[k + mm];
        out[2] = map[k + 2 * mm];
    };
    /* The combination of split terms, written out. */
    auto combine = [&](const double col[3], const double *dif, const double *spe, double out[3]) {
        // The specular colour S runs from the surface colour at r = 0 to white at r = 1. For a
        // channel of 0.4 with r = 0.5, S is 0.7; with diffuse 0.5 and specular 0.2 the result is
        // 0.2 + 0.14 = 0.34.
        const double r = m->specularColorReflectance;
        for (int k = 0; k < 3; ++k) {
            double S = r == 1.0 ? 1.0 : (r == 0.0 ? col[k] : col[k] + (1 - col[k]) * r);
            out[k] = clamp01(col[k] * dif[k] + S * spe[k]);
        }
    };
    switch (m->lightingMode) {
    case 1: {
        // Lights once, with the face normal at vertex 0's position. The split terms do not contain
        // the surface colour, so one pair serves all pixels while the colour still changes with
        // the index.
        double dif[3], spe[3];
        lightVertexColorSplit(dif, spe, g->faceNormal, g->positions[0], m, v, l);
        triangle(rb, in, attr, 1, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *p) {
            double col[3], out[3];
            row(p[0], col);
            combine(col, dif, spe, out);
            store<uint32_t>(rb, x, y, z, packLit(rb->pixelFormat, out));
        });
        break;
    }
    case 2:
        // Slot 0 keeps the index; the diffuse terms go to slots 1 to 3 and the specular ones to 4
        // to 6. The light terms are interpolated, and the colour from the colormap joins them only
        // at the pixel.
        for (int k = 0; k < 3; ++k)
            lightVertexColorSplit(&attr[k][1], &attr[k][4], g->normals[k], g->positions[k], m, v, l);
        triangle(rb, in, attr, 7, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *p) {
            double col[3], out[3];
            row(p[0], col);
            combine(col, p + 1, p + 4, out);
            store<uint32_t>(rb, x, y, z, packLit(rb->pixelFormat, out));
        });
        break;
    case 3:
        // Geometry starts at slot 1 because the index holds slot 0, so the position is at p + 1
        // and the normal at p + 4.
        geometryAttr(attr, 1, g);
        triangle(rb, in, attr, 7, SpanKind::Interp, [&](int x, int y, uint32_t z, const double *p) {
            double col[3], lit[3];
            row(p[0], col);
            lightVertexColor(lit, col, p + 4, p + 1, m, v, l);
            store<uint32_t>(rb, x, y, z, packLit(rb->pixelFormat, lit));
        });
        break;
    default: zbRefTriIndexInterp(rb, a, b, c, i0, i1, i2); break;
    }
}

void zbRefLinePhong(RenderBuffer *rb, RBVertex a, RBVertex b, const double rgb[3], const LitGeometry *g,
                    const LightingMaterial *m, const LightingViewer *v, const LightList *l) {
    /* Drawing runs from the upper end; the values run with it. */
    const double *s = a, *e = b;
    // Set when drawing starts at the second end. The geometry record keeps its original vertex
    // order, so the flag picks the starting values and the sign of the steps.
    int from = 0;
    if (a[1] > b[1] || (trunc_int(a[1]) == trunc_int(b[1]) && a[0] > b[0])) {
        std::swap(s, e);
        from = 1;
    }
    int x = trunc_int(s[0]), y = trunc_int(s[1]), ex = trunc_int(e[0]), ey = trunc_int(e[1]);
    uint32_t z = static_cast<uint32_t>(static_cast<int64_t>(s[2]));
    const uint32_t ez = static_cast<uint32_t>(static_cast<int64_t>(e[2]));
    const int dx = std::abs(ex - x), dy = std::abs(ey - y);
    const int sx = ex > x ? 1 : (ex < x ? -1 : 0), sy = ey > y ? 1 : 0;
    const bool yMajor = dy > dx;
    const int major = yMajor ? dy : dx, minor = yMajor ? dx : dy;
    // Ends on the same pixel draw nothing; major divides the depth and all six values below.
    if (major == 0) return;
    const int dz = static_cast<int>((int64_t(ez) - int64_t(z)) / major);
    double val[6], step[6];
    for (int j = 0; j < 3; ++j) {
        const double p0 = g->positions[0][j], p1 = g->positions[1][j];
        const double n0 = g->normals[0][j], n1 = g->normals[1][j];
        val[j] = from ? p1 : p0;
        val[j + 3] = from ? n1 : n0;
        // Going from vertex 1 back to vertex 0 reverses the sign: a coordinate of 0 at vertex 0
        // and 8 at vertex 1 over 4 steps starts at 8 and moves by -2, reaching 0 on the last
        // pixel.
        step[j] = from ? -((p1 - p0) / major) : (p1 - p0) / major;
        step[j + 3] = from ? -((n1 - n0) / major) : (n1 - n0) / major;
    }
    int err = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
        size_t k = size_t(y) * rb->width + x;
        // The depth test comes first, so hidden pixels are not lit.
        if (z <= rb->depthBuffer[k]) {
            double lit[3];
            lightVertexColor(lit, rgb, val + 3, val, m, v, l);
            rb->depthBuffer[k] = z;
            static_cast<uint32_t *>(rb->colourBuffer)[k] = packLit(rb->pixelFormat, lit);
        }
        // Stepped for hidden pixels too; otherwise position and normal would lag behind the pixel
        // after a covered stretch.
        for (int j = 0; j < 6; ++j) val[j] += step[j];
        if (err <= 0) {
            if (yMajor) y += sy; else x += sx;
            err += 2 * minor;
        } else {
            x += sx;
            y += sy;
            err += 2 * minor - 2 * major;
        }
        z += static_cast<uint32_t>(dz);
    }
}
