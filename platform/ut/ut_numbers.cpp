/* ut_numbers.cpp — IEEE values, conversions to integers, degree
 * trigonometry and clocks.
 */
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>

#include "ut.h"

// Gives the host its special floating-point values, conversions, trigonometry in degrees and
// clocks, mostly as thin layers over the standard library. The functions share no state and can be
// called in any order. Where the code adds its own rules, they settle the edge cases: non-finite
// input, values beyond int, and exact quarter turns.
double utGetNaN() { return std::numeric_limits<double>::quiet_NaN(); }
double utGetInf() { return std::numeric_limits<double>::infinity(); }
double utGetEps() { return DBL_EPSILON; }
double utGetRealMax() { return DBL_MAX; }
double utGetPI() { return 3.14159265358979323846; }
bool utIsNaN(double x) { return std::isnan(x); }
bool utIsInf(double x) { return std::isinf(x); }
bool utIsFinite(double x) { return std::isfinite(x); }
bool utFinite(double x) { return std::isfinite(x); }

// Saturates, since converting a double beyond int's range is undefined: 3e9 gives INT_MAX. Within
// the range it cuts toward zero, so -2.9 gives -2.
int utDbl2Int(double x) {
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(x);
}

double utRound(double x) { return std::round(x); }

/* Whole quarter turns give exact results, so that 90 degrees has a cosine
 * of 0 rather than 6e-17. */
double utSinD(double degrees) {
    if (!std::isfinite(degrees)) return utGetNaN();
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its argument: -90 becomes 270 and gives -1.
    if (r < 0) r += 360.0;
    if (r == 0.0 || r == 180.0) return 0.0;
    if (r == 90.0) return 1.0;
    if (r == 270.0) return -1.0;
    return std::sin(r * utGetPI() / 180.0);
}

double utCosD(double degrees) {
    if (!std::isfinite(degrees)) return utGetNaN();
    // Shifting by a quarter turn reuses the exact cases: 90 becomes 180 and gives 0.
    return utSinD(degrees + 90.0);
}

double utFdlibm_atan2(double y, double x) { return std::atan2(y, x); }
double utFdlibm_floor(double x) { return std::floor(x); }
double utFdlibm_asin(double x) { return std::asin(x); }

bool utEqualWithinEps(double a, double b) {
    // Settles equal infinities, which the next line would refuse.
    if (a == b) return true;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    // The tolerance scales with the larger value, so 1e-20 and 0 are not equal.
    return std::fabs(a - b) <= DBL_EPSILON * std::fmax(std::fabs(a), std::fabs(b));
}

void utWallClock(double out[6]) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Taken from the same reading as tm, so the fraction belongs to that second.
    double frac = duration<double>(now.time_since_epoch()).count();
    frac -= std::floor(frac);
    out[0] = tm.tm_year + 1900;
    out[1] = tm.tm_mon + 1;
    out[2] = tm.tm_mday;
    out[3] = tm.tm_hour;
    out[4] = tm.tm_min;
    out[5] = tm.tm_sec + frac;
}

double utCPUtime() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
