/* ticks.cpp — tick selection: nice steps, count bounds, linear and decade
 * ticks, tick values and minor ticks, as functions of numbers.
 *
 *   constants and helpers
 *   the nice-step search
 *   count bounds, linear and decade ticks
 *   tick values
 *   automatic limits and ticks
 *   minor ticks
 *
 * The order of the floating-point operations is part of the result: limits
 * and tick values must come out the same to the last bit wherever they are
 * computed, so the arithmetic below is written out step by step. */
#include "axes/ticks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

/* ========================================================== constants */

constexpr double kMantissas[3] = {1.0, 2.0, 5.0};
constexpr double kEmptyHalfWidth = 0.05; /* an empty range opens by this on each side */
constexpr double kStartMargin = 0.005;   /* of a step: how far the first tick may pass lo */
constexpr double kShortDecade = 0.305;   /* fractional decade below which a log range is short */
constexpr int kLinearCountCap = 100;     /* widening of linear bounds stops here */

constexpr double kEps = DBL_EPSILON;

double pow10(double x) { return std::pow(10.0, x); }

/* Double to int, truncating, saturated (NaN gives 0). */
int saturating_int(double x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(x);
}

}  // namespace

/* ==================================================== the nice-step search */

int ard_NiceTicks(double *lo, double *hi, int minCount, int maxCount, int inside) {
    double a = *lo, b = *hi;
    if (!std::isfinite(a) || !std::isfinite(b)) return kTicksFailed;
    if (!(b > a)) {
        const double oldA = a;
        a = b - kEmptyHalfWidth;
        b = oldA + kEmptyHalfWidth;
    }
    if (!std::isfinite(b - a)) return kTicksFailed;

    double best = inside ? DBL_MIN : DBL_MAX;
    int result = 0;
    if (maxCount < minCount) return 0;

    for (int n = minCount; n <= maxCount; ++n) {
        const double rawStep = (b - a) / (n - 1);
        if (!std::isfinite(rawStep) || !(rawStep > 0)) return kTicksFailed;
        const double lg = std::log10(rawStep);
        int e = static_cast<int>(lg);
        if (lg < 0) e -= 1;
        double m = rawStep / pow10(e);
        if (!std::isfinite(m)) return kTicksFailed;
        if (!inside && m > 5) {
            m = m * 0.1;
            e = e + 1;
        }
        int k;
        if (m > 5) {
            k = 2; /* inside only: the largest mantissa, as it stands */
        } else {
            k = 0;
            while (k < 2 && kMantissas[k] < m) ++k;
            if (inside && k > 0) --k;
        }

        double start, end;
        for (;;) {
            const double step = pow10(e) * kMantissas[k];
            start = (inside ? std::ceil(a / step) : std::floor(a / step)) * step;
            bool fellShort = false;
            for (;;) {
                end = start + (n - 1) * step;
                const bool isShort = inside ? b - end > step
                                            : end <= b && b - end > std::fabs(kEps * end);
                if (!isShort) break;
                const double next = start + step;
                /* A step too small to move start cannot close the gap. */
                if (next - a <= kStartMargin * step && next != start && std::isfinite(next) &&
                    std::isfinite(end)) {
                    start = next;
                    continue;
                }
                fellShort = true;
                break;
            }
            if (!fellShort) break;
            if (++k == 3) {
                k = 0;
                ++e;
            }
        }

        if (!std::isfinite(start) || !std::isfinite(end)) return kTicksFailed;
        const double span = end - start;
        bool accept;
        if (!inside) {
            accept = n == minCount || (start <= a && (end > b || std::fabs(b - end) <= std::fabs(kEps * end)) &&
                                       span <= best);
        } else {
            accept = start >= a && (end < b || std::fabs(b - end) <= std::fabs(kEps * b)) && span >= best;
        }
        if (accept) {
            *lo = start;
            *hi = end;
            best = span;
            result = n;
        }
    }
    return result;
}

/* ======================================== count bounds, linear and decade ticks */

TickCountBounds tick_count_bounds(double dx, double dy, double labelWidth, double labelHeight,
                                  bool logScale, bool straddlesZero) {
    const double slope = dx == 0 ? 1.0 : dy / dx;
    double h = labelHeight, w = labelWidth;
    if (logScale) {
        h *= 1.5;
        w *= 1.5;
    }
    if (slope > 0.9) h *= 1.5;
    /* A label without width or height fits any number of times; dividing
     * is left out so that 0/0 never happens. */
    const double fitX = w == 0 ? INFINITY : dx / w;
    const double fitY = h == 0 ? INFINITY : dy / h;
    const double fit = std::max(fitX, fitY);

    TickCountBounds r;
    r.maxCount = static_cast<int>(std::min(std::trunc(fit) + 1.0, double(kMaxAutoTicks)));
    r.maxCount = std::max(r.maxCount, straddlesZero ? 3 : 2);
    if (r.maxCount > 3) {
        r.minCount = 3;
    } else if (r.maxCount == 3) {
        r.minCount = straddlesZero ? 3 : 2;
    } else {
        r.minCount = 2;
        r.maxCount = 3;
    }
    return r;
}

int linear_ticks(double *lo, double *hi, int minCount, int maxCount, int inside) {
    const double a = *lo, b = *hi;
    const int initialMin = minCount, initialMax = maxCount;
    int cap = kMaxAutoTicks, floorCount = 3, k = 0;
    int n = ard_NiceTicks(lo, hi, minCount, maxCount, inside);
    while (n == 0 && cap < kLinearCountCap) {
        *lo = a;
        *hi = b;
        if (maxCount < cap) {
            maxCount = maxCount + 1;
            minCount = maxCount;
        } else if (minCount > floorCount) {
            k = k + 1;
            minCount = initialMin - k;
            maxCount = initialMax;
        } else {
            floorCount = initialMin + 1;
            minCount = initialMax + 1;
            maxCount = cap + 1;
            cap = static_cast<int>(1.5 * cap);
            k = 0;
        }
        n = ard_NiceTicks(lo, hi, minCount, maxCount, inside);
    }
    return n;
}

int ard_LogTicks(double *lo, double *hi, int maxCount, int mode) {
    double a = std::log10(*lo), b = std::log10(*hi);
    int count;
    bool exponentsMoved = false;
    if (std::trunc(a) == std::trunc(b)) {
        count = maxCount - 1;
    } else {
        double fa = std::trunc(a), fb = std::trunc(b);
        if (1.005 * *lo < pow10(fa)) fa -= 1;
        if (0.995 * *hi > pow10(fb)) fb += 1;
        count = saturating_int(fb - fa + 1);
        a = fa;
        b = fb;
        exponentsMoved = true;
    }
    if (count > maxCount) {
        count = ard_NiceTicks(&a, &b, 2, maxCount, 0);
        if (count <= 0) return count;
    }

    if (mode == 0) {
        /* Exponents left as they came give back the limits as they came,
         * not their round trip through log10. */
        if (!exponentsMoved) return count;
        *lo = pow10(a);
        *hi = pow10(b);
        if (*lo == 0) {
            *lo = kEps * DBL_MIN;
            if (!(*hi > *lo)) *hi = 10 * *lo;
        }
        if (std::isinf(*hi)) {
            *hi = DBL_MAX;
            if (!(*lo < *hi)) *lo = *hi / 10;
        }
    } else {
        const double step = count > 1 ? (b - a) / (count - 1) : 0.0;
        if (pow10(a) == 0) {
            a += step;
            --count;
        }
        if (std::isinf(pow10(b))) {
            b -= step;
            --count;
        }
        *lo = a;
        *hi = b;
    }
    return count;
}

/* ============================================================ tick values */

namespace {

void linear_values(std::vector<double> &out, int n, double first, double last, double rlo, double rhi) {
    if (n <= 0) return;
    if (n == 1) {
        out.push_back(first);
        return;
    }
    double step = (last - first) / (n - 1);
    /* The first and last tick as found fit a double; their difference may
     * not, and then the ticks are spaced relative to the first. */
    const bool relative = std::isinf(last - first);
    if (relative) step = ((last / first) - 1) / (n - 1);
    if (!relative && first - rlo >= step) out.push_back(rlo);
    for (int j = 0; j < n; ++j) out.push_back(relative ? (1 + j * step) * first : first + j * step);
    if (!relative && rhi - last >= step) out.push_back(rhi);
}

/* Exponents j / mult for the integers j on the first grid 1/mult fine
 * enough to hold two of them inside [first, last]. */
bool fine_log_values(std::vector<double> &out, int n, double first, double last, bool negative) {
    /* Beyond this the exponents' own resolution gives nothing finer. */
    constexpr double kFinestGrid = 1e15;
    for (double mult = 1; mult <= kFinestGrid; mult *= 10) {
        const double from = std::ceil(mult * first), to = std::floor(mult * last);
        if (!(from < to)) continue;
        const double d0 = to - from;
        double d;
        if (n == 1 || n == 2) {
            d = d0;
        } else if (n == 3) {
            d = std::fmod(d0, 2.0) == 0 && d0 > 1 ? d0 / 2 : d0;
        } else {
            d = std::max(std::ceil((d0 + 1) / n), 1.0);
        }
        out.clear();
        for (double j = from; j <= to; j += d) out.push_back(negative ? -pow10(j / mult) : pow10(j / mult));
        if (negative) std::reverse(out.begin(), out.end());
        return true;
    }
    return false;
}

void log_values(std::vector<double> &out, int n, double first, double last, double rlo, double rhi) {
    const bool negative = rhi < 0;
    const double step = n > 1 ? (last - first) / (n - 1) : 0.0;
    for (int j = 0; j < n; ++j) {
        const double v = negative ? -pow10(first + (n - 1 - j) * step) : pow10(first + j * step);
        if (v >= rlo && v <= rhi) out.push_back(v);
    }
    const double c = std::ceil(first), f = std::floor(last), q = last - f;
    const bool shortRange = q < kShortDecade && (c - first < 0.05 || q > 0.0122);
    if (c > f || (c == f && shortRange)) {
        fine_log_values(out, n, first, last, negative);
    } else if (c == f) {
        out.assign(1, negative ? -pow10(c) : pow10(c));
    }
}

}  // namespace

std::vector<double> make_tick_values(int n, double first, double last, double rlo, double rhi,
                                     bool logScale) {
    std::vector<double> out;
    if (logScale)
        log_values(out, n, first, last, rlo, rhi);
    else
        linear_values(out, n, first, last, rlo, rhi);
    return out;
}

/* ============================================== automatic limits and ticks */

void log_auto_limits(double *lo, double *hi, double smallestPositive, double largestNegative,
                     bool limitAuto, int maxCount) {
    if (*lo <= 0 && *hi > 0) {
        double v = smallestPositive;
        if (!(v > 0)) v = *hi <= 1 ? *hi / 10 : 1;
        if (v >= *hi) {
            if (limitAuto)
                *hi = 10 * v;
            else
                v = *hi / 10;
        }
        *lo = v;
    } else if (*lo < 0 && *hi == 0) {
        double v = largestNegative;
        if (!(v < 0)) v = *lo >= -1 ? *lo / 10 : -1;
        if (v <= *lo) {
            if (limitAuto)
                *lo = 10 * v;
            else
                v = *lo / 10;
        }
        *hi = v;
    }
    if (!limitAuto) return;
    if (*lo > 0 && *hi > 0) {
        ard_LogTicks(lo, hi, maxCount, 0);
    } else if (*lo < 0 && *hi < 0) {
        double a = -*hi, b = -*lo;
        ard_LogTicks(&a, &b, maxCount, 0);
        *lo = -b;
        *hi = -a;
    }
}

std::vector<double> auto_tick_values(double lo, double hi, bool logScale, int minCount,
                                     int maxCount, int inside) {
    double a = lo, b = hi;
    int n;
    if (!logScale) {
        n = linear_ticks(&a, &b, minCount, maxCount, inside);
    } else if (lo > 0 && hi > 0) {
        n = ard_LogTicks(&a, &b, maxCount, 1);
    } else if (lo < 0 && hi < 0) {
        a = -hi;
        b = -lo;
        n = ard_LogTicks(&a, &b, maxCount, 1);
    } else {
        n = 2;
    }
    return make_tick_values(n, a, b, lo, hi, logScale);
}

/* ============================================================ minor ticks */

namespace {

bool is_whole(double x) { return std::fabs(x - std::floor(x + 0.1)) <= 100 * kEps; }

/* The minor step within a major step D: a tenth of it, coarsened while the
 * minor ticks would crowd the axis on screen. */
double minor_step(double D, double range, double relativeLen, double density) {
    constexpr double kDivisors[3] = {2.0, 2.5, 2.0};
    double m = pow10(std::ceil(std::log10(D) - 100 * kEps) - 1);
    int next = 0;
    for (int i = 0; i < 3 && (m / kDivisors[next]) * 10 >= D; ++i) {
        m = m / kDivisors[next];
        next = (next + 1) % 3;
    }
    for (int i = 0; i < 3 && (range / m) / relativeLen > density; ++i) {
        next = (next + 2) % 3;
        m = m * kDivisors[next];
        if (!is_whole(D / m)) {
            m = m / kDivisors[next];
            break;
        }
    }
    return m;
}

}  // namespace

std::vector<double> minor_tick_positions(const MinorTickAxis &axis, const double *values,
                                         const double *t, int n, int *kind) {
    std::vector<double> out;
    if (n <= 0) return out;
    if (axis.logScale) {
        *kind = 1;
        const double lo = axis.lo, hi = axis.hi;
        bool whole;
        double s;
        if (lo > 0 && hi > 0) {
            whole = std::ceil(std::log10(lo)) < std::floor(std::log10(hi)) || n == 1;
            s = 1 / (std::log10(hi) - std::log10(lo));
        } else if (lo < 0 && hi < 0) {
            whole = std::ceil(std::log10(-hi)) <= std::floor(std::log10(-lo));
            s = 1 / (std::log10(-hi) - std::log10(-lo));
        } else {
            return out;
        }
        const double decades = std::trunc(std::log10(std::fabs(hi / lo) + 1e-10));
        if (!whole || !(decades <= n)) return out;
        out.reserve(9 * (n + 1));
        for (int j = 10; j >= 2; --j) out.push_back(t[0] - std::log10(10.0 / j) * s);
        for (int g = 0; g < n; ++g)
            for (int k = 2; k <= 10; ++k) out.push_back(t[g] + std::log10(double(k)) * s);
        return out;
    }

    *kind = 0;
    /* Evenly spaced minor ticks need a major step. */
    if (n < 2) return out;
    const double range = axis.hi - axis.lo;
    const double density = axis.threeD ? 30.0 : 60.0;
    const double relativeLen = axis.relativeLen > 0 ? axis.relativeLen : 1.0;
    out.reserve(9 * (n + 1));
    for (int g = 0; g <= n; ++g) {
        const int base = std::max(g - 1, 0);
        const int interval = std::min(base, n - 2);
        const double m = minor_step(std::fabs(values[interval + 1] - values[interval]), range, relativeLen, density);
        const double dt = m / range;
        for (int j = 1; j <= 9; ++j) out.push_back(g == 0 ? t[0] - j * dt : t[base] + j * dt);
    }
    return out;
}
