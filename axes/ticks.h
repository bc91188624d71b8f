/* ticks.h — where the ticks of an axis go: steps of 1, 2 or 5 times a power
 * of ten for a range and a bound on the tick count, decade ticks, the tick
 * values, and the minor ticks between them.
 *
 * Everything here is a function of numbers.  The layout feeds it the render
 * limits, the count bounds that the labels' room on screen allows, and the
 * axis' modes, and stores what comes back in the axis render data. */
#pragma once

#include <vector>

/* The failure answer of the tick searches: an end or a step that is not a
 * finite positive number.  Distinct from every count, 0 included. */
constexpr int kTicksFailed = -1;

/* The automatic tick counts, smallest and largest. */
constexpr int kMinAutoTicks = 3;
constexpr int kMaxAutoTicks = 11;

/* Chooses a step of 1, 2 or 5 times a power of ten and a tick count in
 * [minCount, maxCount].  Outward (inside 0): the ticks cover [lo, hi] and
 * their ends become the new limits; the smallest span wins.  Inside: the
 * ticks lie within [lo, hi]; the largest span wins.  Ties go to the larger
 * count.  Returns the count (lo and hi then hold the first and last tick),
 * 0 when no count fits, kTicksFailed for ends or steps that are not finite
 * (lo and hi unchanged in both cases). */
int ard_NiceTicks(double *lo, double *hi, int minCount, int maxCount, int inside);

/* The bounds on the tick count from how many labels fit along an axis that
 * spans dx by dy pixels.  labelWidth and labelHeight are the font's six
 * "0"s and its height plus two descents. */
struct TickCountBounds {
    int minCount;
    int maxCount;
};
TickCountBounds tick_count_bounds(double dx, double dy, double labelWidth, double labelHeight,
                                  bool logScale, bool straddlesZero);

/* Ticks of a linear axis: ard_NiceTicks, and while no count fits, wider
 * bounds up to a cap of 100.  Returns the count, 0 or kTicksFailed. */
int linear_ticks(double *lo, double *hi, int minCount, int maxCount, int inside);

/* Decade ticks of a positive range.  mode 0: lo and hi become the first and
 * last tick (snapped to decades); mode 1: their base-10 exponents.  Returns
 * the count, or what ard_NiceTicks answers when the decades are too many. */
int ard_LogTicks(double *lo, double *hi, int maxCount, int mode);

/* The tick values of n ticks from first to last (exponents on a
 * logarithmic axis), for the render limits [rlo, rhi].  Linear: evenly
 * spaced, with a render limit added where the ticks stop a whole step
 * short of it.  Logarithmic: the powers inside the limits, or a finer grid
 * of fractional exponents when the range holds no decade or a short one.
 * Every value is in range; their number is the ticks in range. */
std::vector<double> make_tick_values(int n, double first, double last, double rlo, double rhi,
                                     bool logScale);

/* Automatic limits of a logarithmic axis whose range touches or crosses 0,
 * from the nearest data values on either side of 0 (NaN for none); then,
 * for automatic limits only, snapped to decades.  maxCount is the upper
 * count bound. */
void log_auto_limits(double *lo, double *hi, double smallestPositive, double largestNegative,
                     bool limitAuto, int maxCount);

/* The automatic ticks of an axis with render limits [lo, hi].  inside
 * follows the linear rule (manual or stretched limits).  A logarithmic
 * range that touches or crosses 0 gets two ticks made from the limits. */
std::vector<double> auto_tick_values(double lo, double hi, bool logScale, int minCount,
                                     int maxCount, int inside);

/* Minor ticks.  Positions along the normalised axis (0 at lo, 1 at hi) in
 * n + 1 groups of nine: group 0 below the first tick, group g above tick
 * g - 1.  values are the first n tick values in data units and t the same
 * normalised.  Empty when no minor ticks go on the axis.  kind receives 0
 * for evenly spaced and 1 for logarithmic minor ticks. */
struct MinorTickAxis {
    bool logScale;
    double lo, hi;      /* render limits */
    bool threeD;        /* the density limit is 30 minor steps in 3-D, 60 in 2-D */
    double relativeLen; /* the axis' screen length relative to the longest */
};
std::vector<double> minor_tick_positions(const MinorTickAxis &axis, const double *values,
                                         const double *t, int n, int *kind);
