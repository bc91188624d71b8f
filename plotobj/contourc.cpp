/* contourc.cpp — the contourc command: contour levels of a matrix, every
 * level line traced through the grid cells with linear interpolation along
 * the cell edges, packed into one 2-row contour matrix.
 *
 *   the tracing state and edge flags
 *   crossings and steps through the cells
 *   lines and levels
 *   the command
 */
#include "plotobj/contourc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "axes/ticks.h"
#include "core/command_handlers.h"
#include "plotobj/plotobj_messages.h"

namespace {

/* ================================================= the tracing state and edge flags */

/* Edge flags, one byte per grid point: a row edge (columns c, c + 1 of row
 * r) is bit kRowEdge of byte c x M + r, a column edge (rows r, r + 1 of
 * column c) bit kColumnEdge of byte c x (M - 1) + r. */
constexpr unsigned char kRowEdge = 1;
constexpr unsigned char kColumnEdge = 2;

/* Interrupts are polled this often along one line, and once in this many
 * interrupt checks. */
constexpr size_t kPollEvery = 1u << 16;
constexpr int kPollStride = 1024;

/* The cursor names a cell (column i, row j, of the flipped grid) and one of
 * its sides: 0 the column edge on column i, 1 the row edge on row j + 1,
 * 2 the column edge on column i + 1, 3 the row edge on row j. */
struct ContourState {
    /* The grid with its rows in reverse order, so that the tracing runs
     * from the last row of Z up; yf[r] is the y of flipped row r. */
    std::vector<double> zf;
    std::vector<double> yf;
    const double *x = nullptr;
    int m = 0, n = 0;
    std::vector<unsigned char> flags;
    std::vector<std::pair<int, int>> nanPoints; /* (column, row) of the NaNs, column by column */
    /* One line's points, x and y interleaved.  No line is longer than one
     * point per edge plus the closing point. */
    std::vector<double> line;
    size_t lineCapacity = 0; /* in points */
    double level = 0;
    double realMax = 0;
    bool interruptSeen = false;
    bool interruptsWereEnabled = false;
    int pollCountdown = 0;
    int i = 0, j = 0, d = 0;

    double z(int r, int c) const { return zf[size_t(c) * m + r]; }
};

void contour_FlipRows(ContourState &s, const ContourGrid &g) {
    s.m = int(g.m);
    s.n = int(g.n);
    s.zf.resize(g.m * g.n);
    for (size_t c = 0; c < g.n; ++c)
        for (size_t r = 0; r < g.m; ++r) s.zf[c * g.m + r] = g.z[c * g.m + (g.m - 1 - r)];
    for (int c = 0; c < s.n; ++c)
        for (int r = 0; r < s.m; ++r)
            if (std::isnan(s.z(r, c))) s.nanPoints.emplace_back(c, r);
    s.yf.resize(g.m);
    for (size_t r = 0; r < g.m; ++r) s.yf[r] = g.y[g.m - 1 - r];
    s.x = g.x;
}

/* The flag byte and bit of side d of cell (i, j). */
unsigned char &contour_EdgeFlagByte(ContourState &s, int i, int j, int d, unsigned char *bit) {
    switch (d) {
    case 0: *bit = kColumnEdge; return s.flags[size_t(i) * (s.m - 1) + j];
    case 1: *bit = kRowEdge; return s.flags[size_t(i) * s.m + (j + 1)];
    case 2: *bit = kColumnEdge; return s.flags[size_t(i + 1) * (s.m - 1) + j];
    default: *bit = kRowEdge; return s.flags[size_t(i) * s.m + j];
    }
}

bool contour_EdgeVisited(ContourState &s, int d) {
    unsigned char bit;
    return (contour_EdgeFlagByte(s, s.i, s.j, d, &bit) & bit) != 0;
}

void contour_MarkEdge(ContourState &s, int d) {
    unsigned char bit;
    contour_EdgeFlagByte(s, s.i, s.j, d, &bit) |= bit;
}

bool contour_InterruptCheck(ContourState &s) {
    if (s.interruptSeen) return true;
    if (!s.interruptsWereEnabled) return false;
    /* Asking the host costs more than a start; ask once per stride. */
    if (s.pollCountdown-- > 0) return false;
    s.pollCountdown = kPollStride;
    /* Interrupts stay held off while tracing; they are polled here only. */
    utRestoreInterruptEnabled(true);
    s.interruptSeen = utHandlePendingInterrupt();
    utSetInterruptEnabled(false);
    return s.interruptSeen;
}

/* ============================================ crossings and steps through the cells */

/* Where the current level crosses side d of the cursor's cell: -1 a NaN at
 * an end, 0 no crossing, 1 crossed (the point written).  A value equal to
 * the level counts as above it. */
int contour_EdgeCrossing(const ContourState &s, int d, double *px, double *py) {
    int ra, ca, rb, cb;
    switch (d) {
    case 0: ra = s.j, ca = s.i, rb = s.j + 1, cb = s.i; break;
    case 1: ra = s.j + 1, ca = s.i, rb = s.j + 1, cb = s.i + 1; break;
    case 2: ra = s.j, ca = s.i + 1, rb = s.j + 1, cb = s.i + 1; break;
    default: ra = s.j, ca = s.i, rb = s.j, cb = s.i + 1; break;
    }
    double a = s.z(ra, ca), b = s.z(rb, cb);
    if (std::isnan(a) || std::isnan(b)) return -1;
    if (std::isinf(a)) a = a > 0 ? s.realMax : -s.realMax;
    if (std::isinf(b)) b = b > 0 ? s.realMax : -s.realMax;
    const double level = s.level;
    if (!(std::min(a, b) < level && level <= std::max(a, b))) return 0;
    const bool rowEdge = d == 1 || d == 3;
    const double ua = rowEdge ? s.x[ca] : s.yf[ra];
    const double ub = rowEdge ? s.x[cb] : s.yf[rb];
    const double span = b - a;
    double u;
    if (std::isfinite(span)) {
        u = ua + (level - a) * (ub - ua) / span;
        /* Values near realmax overflow the product; the fraction first
         * keeps the point on the edge. */
        if (!std::isfinite(u)) u = ua + ((level - a) / span) * (ub - ua);
    } else {
        /* Ends of opposite sign near realmax: halved, their span fits. */
        u = ua + ((level / 2 - a / 2) / (b / 2 - a / 2)) * (ub - ua);
    }
    if (rowEdge) {
        *px = u;
        *py = s.yf[ra];
    } else {
        *px = s.x[ca];
        *py = u;
    }
    return 1;
}

/* Steps across side d into the neighbouring cell, entering it by the
 * opposite side; false at the grid boundary. */
bool contour_StepToNeighbour(ContourState &s, int d) {
    switch (d) {
    case 0: s.i -= 1; break;
    case 1: s.j += 1; break;
    case 2: s.i += 1; break;
    default: s.j -= 1; break;
    }
    s.d = (d + 2) & 3;
    return s.i >= 0 && s.i <= s.n - 2 && s.j >= 0 && s.j <= s.m - 2;
}

/* The next point of the line from the cell the cursor entered: -1 a NaN
 * reached (no point), 0 the line ends with the point written (the grid
 * boundary, or a visited edge that closes a loop), 1 it goes on. */
int contour_NextEdge(ContourState &s, double *px, double *py) {
    const int d0 = s.d;
    const int s1 = (d0 + 1) & 3, s3 = (d0 + 3) & 3;
    double qx, qy;
    int c = contour_EdgeCrossing(s, s1, &qx, &qy);
    if (c < 0) return -1;
    bool saddle = false;
    if (c == 1) {
        const int c3 = contour_EdgeCrossing(s, s3, &qx, &qy);
        if (c3 < 0) return -1;
        saddle = c3 == 1;
    }
    int exitSide = -1;
    if (!saddle) {
        for (int k = 1; k <= 3; ++k) {
            const int side = (d0 + k) & 3;
            c = contour_EdgeCrossing(s, side, px, py);
            if (c < 0) return -1;
            if (c == 1) {
                exitSide = side;
                break;
            }
        }
    } else {
        const double mean = (s.z(s.j, s.i) + s.z(s.j, s.i + 1) + s.z(s.j + 1, s.i) + s.z(s.j + 1, s.i + 1)) / 4;
        const double corner = s.z(s.j, s.i);
        const bool same = (corner < mean && s.level < mean) || (corner >= mean && s.level >= mean);
        if (d0 == 0 || d0 == 2)
            exitSide = same ? s3 : s1;
        else
            exitSide = same ? s1 : s3;
        c = contour_EdgeCrossing(s, exitSide, px, py);
        if (c < 0) return -1;
        if (c == 0) exitSide = -1;
    }
    /* An entered cell always has a second crossed side unless a NaN
     * intervened; ending here without a point is the safe answer. */
    if (exitSide < 0) return -1;
    if (contour_EdgeVisited(s, exitSide)) return 0;
    contour_MarkEdge(s, exitSide);
    return contour_StepToNeighbour(s, exitSide) ? 1 : 0;
}

/* ====================================================== lines and levels */

/* One line from the cursor's edge into s.line; false when nothing was
 * traced (a visited edge, no crossing, or an interrupt). */
bool contour_TraceFrom(ContourState &s) {
    if (contour_EdgeVisited(s, s.d)) return false;
    double px, py;
    if (contour_EdgeCrossing(s, s.d, &px, &py) != 1) return false;
    contour_MarkEdge(s, s.d);
    s.line.clear();
    s.line.push_back(px);
    s.line.push_back(py);
    size_t count = 1;
    while (!s.interruptSeen) {
        const int r = contour_NextEdge(s, &px, &py);
        if (r < 0) break;
        if (count == s.lineCapacity) vxErrMsg(29);
        s.line.push_back(px);
        s.line.push_back(py);
        ++count;
        if (r == 0) break;
        if (count % kPollEvery == 0) {
            s.pollCountdown = 0;
            contour_InterruptCheck(s);
        }
    }
    return !s.interruptSeen;
}

void contour_AppendLine(double level, const std::vector<double> &points, std::vector<double> &result) {
    const size_t count = points.size() / 2;
    if (count == 0) return;
    result.push_back(level);
    result.push_back(double(count));
    result.insert(result.end(), points.begin(), points.end());
}

void contour_StartAt(ContourState &s, std::vector<double> &result, int i, int j, int d) {
    s.i = i;
    s.j = j;
    s.d = d;
    if (contour_TraceFrom(s)) contour_AppendLine(s.level, s.line, result);
}

void contour_TraceLevel(ContourState &s, std::vector<double> &result) {
    const int m = s.m, n = s.n;
    /* Lines that end at NaN holes first, from the ring of edges around each
     * hole: (row offset, column offset, side). */
    static constexpr int kRing[8][3] = {{-2, -1, 1}, {-2, 0, 1}, {-1, 1, 0}, {0, 1, 0},
                                         {1, -1, 3}, {1, 0, 3},  {0, -2, 2}, {-1, -2, 2}};
    for (const auto &hole : s.nanPoints) {
        const int i = hole.first, j = hole.second;
        for (const auto &e : kRing) {
            const int ci = i + e[1], cj = j + e[0];
            if (ci < 0 || ci > n - 2 || cj < 0 || cj > m - 2) continue;
            if (contour_InterruptCheck(s)) return;
            contour_StartAt(s, result, ci, cj, e[2]);
        }
    }
    /* Then lines that start on the bottom and top rows. */
    for (int i = 0; i <= n - 2; ++i) {
        if (contour_InterruptCheck(s)) return;
        contour_StartAt(s, result, i, 0, 3);
        if (contour_InterruptCheck(s)) return;
        contour_StartAt(s, result, i, m - 2, 1);
    }
    /* Then every column, from the outside in; what is left are the
     * closed lines and those that start on the side columns. */
    for (int e = 0; e < n; ++e) {
        const int cell = e % 2 == 0 ? e / 2 : n - 2 - e / 2;
        const int side = e % 2 == 0 ? 0 : 2;
        const double *col = &s.zf[size_t(side == 0 ? cell : cell + 1) * m];
        for (int j = 0; j <= m - 2; ++j) {
            /* Most edges are not crossed: finite ends on one side of the
             * level start nothing. */
            const double a = col[j], b = col[j + 1];
            if (std::isfinite(a) && std::isfinite(b) && (a < s.level) == (b < s.level)) continue;
            if (contour_InterruptCheck(s)) return;
            contour_StartAt(s, result, cell, j, side);
        }
    }
}

}  // namespace

double ContourLevels::at(double k) const {
    if (values) return values[size_t(k)];
    const double kk = k + 1;
    return ((count + 1 - kk) * lo + kk * hi) / (count + 1);
}

bool contour_trace(const ContourGrid &grid, const ContourLevels &levels, std::vector<double> &out) {
    if (grid.m < 2 || grid.n < 2) return true;
    ContourState s;
    contour_FlipRows(s, grid);
    s.realMax = utGetRealMax();
    s.flags.assign(grid.m * grid.n, 0);
    s.lineCapacity = grid.m * (grid.n - 1) + grid.n * (grid.m - 1) + 1;
    s.interruptsWereEnabled = utIsInterruptEnabled();
    utInterruptGuard hold;
    for (double k = 0; k < levels.count; ++k) {
        if (contour_InterruptCheck(s)) break;
        const double level = levels.at(k);
        if (k > 0 && level == s.level) continue;
        std::fill(s.flags.begin(), s.flags.end(), 0);
        s.level = level;
        contour_TraceLevel(s, out);
    }
    return !s.interruptSeen;
}

/* ============================================================ the command */

namespace {

const double *doubles_of(const vxArray *a) { return vxGetPr(vxMustBeFullDouble(a)); }

}  // namespace

KD_GATEWAY(contourc) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 6);
    plhs[0] = vxCreateDoubleMatrix(2, 0, vxREAL);

    int chars = 0;
    while (chars < nrhs && vxIsChar(prhs[nrhs - 1 - chars])) ++chars;
    const int nargs = nrhs - chars;
    if (chars > 1 || nargs > 4) vxErrMsg(15);
    if (nargs == 0) vxCheckNumArgs(nlhs, 1, 0, 1, 6);

    const bool withXY = nargs >= 3;
    const vxArray *zArg = prhs[withXY ? 2 : 0];
    const vxArray *levelArg = nargs == 2 ? prhs[1] : nargs == 4 ? prhs[3] : nullptr;
    const size_t m = vxGetM(zArg), n = vxGetN(zArg);

    if (withXY) {
        const bool xWrong = vxGetNumberOfElements(prhs[0]) != n;
        const bool yWrong = vxGetNumberOfElements(prhs[1]) != m;
        if (xWrong && yWrong) plotError(PlotMsg::ContourXYLengths);
        if (xWrong) plotError(PlotMsg::ContourXLength);
        if (yWrong) plotError(PlotMsg::ContourYLength);
    }

    const double *levelValues = nullptr;
    size_t levelCount = 0;
    if (levelArg) {
        levelCount = vxGetNumberOfElements(levelArg);
        if (levelCount == 0) return;
        levelValues = doubles_of(levelArg);
        if (levelCount == 1 && levelValues[0] < 0) plotError(PlotMsg::ContourNegativeLevels);
        for (size_t k = 0; k < levelCount; ++k)
            if (!std::isfinite(levelValues[k])) plotError(PlotMsg::ContourLevelsNotFinite);
    }

    if (vxGetNumberOfDimensions(zArg) > 2) plotError(PlotMsg::ContourNot2D);
    if (m < 2 || n < 2) return;
    const double *z = doubles_of(zArg);

    double lo = INFINITY, hi = -INFINITY;
    for (size_t k = 0; k < m * n; ++k) {
        if (!std::isfinite(z[k])) continue;
        lo = std::min(lo, z[k]);
        hi = std::max(hi, z[k]);
    }
    if (lo > hi) plotError(PlotMsg::ContourNoFiniteValues);

    std::vector<double> xs, ys;
    const double *x, *y;
    if (withXY) {
        x = doubles_of(prhs[0]);
        y = doubles_of(prhs[1]);
    } else {
        xs.resize(n);
        ys.resize(m);
        for (size_t c = 0; c < n; ++c) xs[c] = double(c + 1);
        for (size_t r = 0; r < m; ++r) ys[r] = double(r + 1);
        x = xs.data();
        y = ys.data();
    }

    /* Evenly spaced levels strictly inside [lo, hi]: the interior ticks of
     * [lo, hi] widened to whole steps, or as many as asked for. */
    ContourLevels levels{nullptr, 0, lo, hi};
    if (levelCount >= 2) {
        levels.values = levelValues;
        levels.count = double(levelCount);
    } else if (!levelArg) {
        const int ticks = ard_NiceTicks(&levels.lo, &levels.hi, 5, 11, 0);
        levels.count = ticks > 2 ? ticks - 2 : 0;
    } else {
        levels.count = std::trunc(levelValues[0]);
    }

    std::vector<double> result;
    const bool finished = contour_trace({z, m, n, x, y}, levels, result);

    if (!result.empty()) {
        vxArray *out = vxCreateDoubleMatrix(2, result.size() / 2, vxREAL);
        std::memcpy(vxGetPr(out), result.data(), result.size() * sizeof(double));
        vxDestroyArray(plhs[0]);
        plhs[0] = out;
    }
    if (!finished) vxThrowException();
}
