/* Tick selection as numbers in, numbers out: rows of literal cases.  Limits
 * and tick values are compared exactly; they must come out the same bits
 * wherever they are computed. */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "axes/ticks.h"

namespace {

using Values = std::vector<double>;

// inside = 0 lets the limits move outwards to whole steps, and inside = 1 keeps the ticks within
// them. A wanted count of 0 means that no count fitted, and the limits must then come back
// unchanged.
struct NiceCase {
    const char *name;
    double lo, hi;
    int minCount, maxCount, inside;
    int count;
    double wantLo, wantHi;
};

// For 0.13 to 0.87 with up to 11 ticks, a step of 0.1 gives nine ticks from 0.1 to 0.9, the
// tightest cover. With at most 6, steps of 0.2 and 0.5 both span 0 to 1, and the tie goes to six
// ticks over three. With inside set, the 0.1 step keeps only 0.2 to 0.8, seven ticks.
const NiceCase kNiceCases[] = {
    {"smallest span covering the data", 0.13, 0.87, 3, 11, 0, 9, 0.1, 0.9},
    {"equal spans go to the larger count", 0.13, 0.87, 3, 6, 0, 6, 0.0, 1.0},
    {"eleven tens", 1.3, 97, 3, 11, 0, 11, 0.0, 100.0},
    {"across zero", -2.2, 3.7, 3, 8, 0, 8, -3.0, 4.0},
    {"empty range opens by 0.05", 5, 5, 3, 11, 0, 11, 4.95, 5.05},
    {"inside keeps within the limits", 0.13, 0.87, 3, 11, 1, 7, 0.2, 0.8},
    {"inside, one count that does not fit", 0, 1.9, 3, 3, 1, 0, 0, 1.9},
    {"bounds the wrong way round", 0, 1, 5, 4, 0, 0, 0, 1},
    {"contour levels", 0, 1, 5, 11, 0, 11, 0.0, 1.0},
};

TEST(NiceTicks, Table) {
    for (const NiceCase &c : kNiceCases) {
        // The call rewrites the limits through its pointers, so it works on copies and leaves the
        // table constant.
        double lo = c.lo, hi = c.hi;
        const int n = ard_NiceTicks(&lo, &hi, c.minCount, c.maxCount, c.inside);
        EXPECT_EQ(n, c.count) << c.name;
        EXPECT_EQ(lo, c.wantLo) << c.name;
        EXPECT_EQ(hi, c.wantHi) << c.name;
    }
}

TEST(NiceTicks, EndsOrStepsThatAreNotFiniteFailAtOnce) {
    // In the last pair both ends are finite, but their difference overflows to infinity, so
    // checking the ends alone would miss it.
    const double cases[][2] = {{-INFINITY, 1}, {0, INFINITY}, {NAN, 1}, {0, NAN},
                               {-DBL_MAX, DBL_MAX}};
    for (const auto &c : cases) {
        double lo = c[0], hi = c[1];
        EXPECT_EQ(ard_NiceTicks(&lo, &hi, 3, 11, 0), kTicksFailed) << c[0] << " " << c[1];
        // A failed call must leave the limits as they were; the second half is needed because NaN
        // is unequal to itself.
        EXPECT_TRUE(lo == c[0] || (std::isnan(lo) && std::isnan(c[0])));
        EXPECT_NE(kTicksFailed, 3);
    }
    /* A single count has no step. */
    double lo = 0, hi = 1;
    EXPECT_EQ(ard_NiceTicks(&lo, &hi, 1, 1, 0), kTicksFailed);
}

TEST(TickCountBounds, Table) {
    // The number of labels that fit is rounded down and one more is allowed, up to eleven: 130 /
    // 40 = 3.25 gives 3 to 4. The minimum is 3, or 2 when fewer than three fit, unless the range
    // straddles zero. In the last row the quotient overflows to infinity, so it must be capped
    // before it is converted to int.
    struct Row {
        double dx, dy, w, h;
        bool log, straddle;
        int minCount, maxCount;
    } rows[] = {
        {400, 0, 40, 16, false, false, 3, 11},   /* room for more than eleven */
        {100, 0, 40, 16, false, false, 2, 3},    /* two labels fit: 2..3 */
        {100, 0, 40, 16, false, true, 3, 3},     /* across zero: at least three */
        {130, 0, 40, 16, false, false, 3, 4},
        {130, 0, 40, 16, true, false, 2, 3},     /* log labels are wider */
        {0, 150, 40, 16, false, false, 3, 7},    /* vertical: 150 / (1.5 x 16) = 6.25 */
        {0, 0, 40, 16, false, false, 2, 3},      /* end-on */
        {0, 0, 0, 0, false, false, 3, 11},       /* no font: never 0/0 */
        {1e300, 0, 1e-300, 16, false, false, 3, 11}, /* a fit beyond int */
    };
    for (const Row &r : rows) {
        const TickCountBounds b = tick_count_bounds(r.dx, r.dy, r.w, r.h, r.log, r.straddle);
        EXPECT_EQ(b.minCount, r.minCount) << r.dx << " " << r.dy;
        EXPECT_EQ(b.maxCount, r.maxCount) << r.dx << " " << r.dy;
    }
}

TEST(LinearTicks, BoundsWidenWhileNoCountFits) {
    // The same limits and counts make ard_NiceTicks return 0 in the table above. Here the bounds
    // are widened until four ticks, 0, 0.5, 1 and 1.5, fit inside.
    double lo = 0, hi = 1.9;
    EXPECT_EQ(linear_ticks(&lo, &hi, 3, 3, 1), 4);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.5);
    // Widening the counts cannot help limits that are not numbers, so a failure has to end the
    // search.
    lo = NAN, hi = 1;
    EXPECT_EQ(linear_ticks(&lo, &hi, 3, 11, 1), kTicksFailed);
}

// Mode 0 gives the limits back as values and mode 1 as exponents of ten, so wantLo and wantHi
// change meaning with the mode.
struct LogCase {
    const char *name;
    double lo, hi;
    int maxCount, mode;
    int count;
    double wantLo, wantHi;
};

// 0.05 to 20 snaps out to exponents -2 to 2, five decades. The logarithm of 0.0999 is about
// -1.0004, which a plain floor would take to -2; it counts as -1. From 1e-5 to 1e5 there are
// eleven decades, too many for 5, so exponents -5, 0 and 5 remain.
const LogCase kLogCases[] = {
    {"one decade keeps its limits", 0.5, 2, 11, 0, 10, 0.5, 2},
    {"snapped out to decades", 0.05, 20, 11, 0, 5, 0.01, 100},
    {"exponents of decades", 1, 1000, 11, 1, 4, 0, 3},
    {"half a percent short of a decade counts as one", 0.0999, 1000, 11, 1, 5, -1, 3},
    {"too many decades: nice steps of exponents", 1e-5, 1e5, 5, 1, 3, -5, 5},
    {"too many decades, as values", 1e-5, 1e5, 5, 0, 3, 1e-5, 1e5},
    {"same integer part of exponents", 2, 8, 11, 1, 10, std::log10(2.0), std::log10(8.0)},
};

TEST(LogTicks, Table) {
    for (const LogCase &c : kLogCases) {
        double lo = c.lo, hi = c.hi;
        EXPECT_EQ(ard_LogTicks(&lo, &hi, c.maxCount, c.mode), c.count) << c.name;
        EXPECT_EQ(lo, c.wantLo) << c.name;
        EXPECT_EQ(hi, c.wantHi) << c.name;
    }
}

TEST(LogTicks, PowersOutsideDoublesStayInside) {
    // Snapping this smallest positive double down a decade gives 10^-324, which rounds to zero and
    // has no logarithm. Likewise 1.7e308 would snap up to 10^309, which is infinite, so DBL_MAX is
    // expected there.
    double lo = 5e-324, hi = 1;
    ard_LogTicks(&lo, &hi, 11, 0);
    EXPECT_GT(lo, 0.0);
    EXPECT_GT(hi, lo);
    lo = 1, hi = 1.7e308;
    ard_LogTicks(&lo, &hi, 11, 0);
    EXPECT_EQ(hi, DBL_MAX);
    EXPECT_LT(lo, hi);

    // In exponent mode the caller raises ten to the limits itself, so the exponents must stay
    // where that power is neither zero nor infinite.
    lo = 5e-324, hi = 1.7e308;
    const int n = ard_LogTicks(&lo, &hi, 11, 1);
    ASSERT_GT(n, 1);
    EXPECT_GT(std::pow(10.0, lo), 0.0);
    EXPECT_TRUE(std::isfinite(std::pow(10.0, hi)));
}

// For log rows first and last are exponents, while rlo and rhi are always plain axis values.
struct ValuesCase {
    const char *name;
    int n;
    double first, last, rlo, rhi;
    bool log;
    Values want;
};

// Whole steps left free inside the range are filled, so ticks 0 and 1 on [-1, 1] gain -1. Log
// ranges without a full set of decades use tenths of exponents: 2 to 8 spans 0.301 to 0.903,
// giving 0.4 to 0.9. Negative ranges mirror the powers and reverse them so that the values still
// ascend.
const ValuesCase kValueCases[] = {
    {"nine tenths", 9, 0.1, 0.9, 0.1, 0.9, false, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
    {"a whole step left below", 2, 0, 1, -1, 1, false, {-1, 0, 1}},
    {"a whole step left above", 2, 0, 1, 0, 2, false, {0, 1, 2}},
    {"a difference beyond doubles", 3, -1e308, 1e308, -1e308, 1e308, false, {-1e308, 0, 1e308}},
    {"decades", 4, 0, 3, 1, 1000, true, {1, 10, 100, 1000}},
    {"negative decades ascend", 4, 0, 3, -1000, -1, true, {-1000, -100, -10, -1}},
    {"no decade inside: tenths of decades", 10, std::log10(2.0), std::log10(8.0), 2, 8, true,
     {std::pow(10.0, 0.4), std::pow(10.0, 0.5), std::pow(10.0, 0.6), std::pow(10.0, 0.7),
      std::pow(10.0, 0.8), std::pow(10.0, 0.9)}},
    {"a short decade: tenths", 10, std::log10(0.5), std::log10(2.0), 0.5, 2, true,
     {std::pow(10.0, -0.3), std::pow(10.0, -0.2), std::pow(10.0, -0.1), 1, std::pow(10.0, 0.1),
      std::pow(10.0, 0.2), std::pow(10.0, 0.3)}},
    {"one decade not short: its power", 5, std::log10(0.8), std::log10(5.0), 0.8, 5, true, {1}},
    {"one tick gives two on the finer grid", 1, std::log10(2.0), std::log10(8.0), 2, 8, true,
     {std::pow(10.0, 0.4), std::pow(10.0, 0.9)}},
    {"limits across zero", 2, -1, 1, -1, 1, true, {0.1}},
    {"an empty range has no finer grid", 3, 0.5, 0.5, std::pow(10.0, 0.5), std::pow(10.0, 0.5), true,
     {std::pow(10.0, 0.5), std::pow(10.0, 0.5), std::pow(10.0, 0.5)}},
    {"no ticks", kTicksFailed, 0, 1, 0, 1, false, {}},
};

TEST(TickValues, Table) {
    for (const ValuesCase &c : kValueCases) {
        const Values got = make_tick_values(c.n, c.first, c.last, c.rlo, c.rhi, c.log);
        // The size check has to stop the test, because the loop below indexes both vectors by the
        // same position.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t j = 0; j < got.size(); ++j) EXPECT_DOUBLE_EQ(got[j], c.want[j]) << c.name << " #" << j;
    }
}

TEST(LogAutoLimits, Table) {
    // pos and neg carry the data's values nearest zero on each side, with NAN for none. A lower
    // limit of 0 cannot be drawn on a log axis, so it is replaced: by 0.5 from the data, then
    // snapped to 0.1, or, for manual limits, by 0.5 / 10 = 0.05. Only automatic limits are snapped
    // to decades.
    struct Row {
        const char *name;
        double lo, hi, pos, neg;
        bool autoLim;
        double wantLo, wantHi;
    } rows[] = {
        {"from the smallest positive value", 0, 10, 0.5, NAN, true, 0.1, 10},
        {"no positive data, above 1", 0, 10, NAN, NAN, true, 1, 10},
        {"no positive data, below 1", 0, 0.5, NAN, NAN, true, 0.01, 1},
        {"manual: a tenth of the upper limit", 0, 0.5, 2, NAN, false, 0.05, 0.5},
        {"automatic: the upper limit moves", 0, 0.5, 2, NAN, true, 1, 100},
        {"touching zero from below", -10, 0, NAN, NAN, true, -10, -1},
        {"negative decades", -1000, -1, NAN, NAN, true, -1000, -1},
        {"one decade stays", 0.5, 2, NAN, NAN, true, 0.5, 2},
        {"out to decades", 0.05, 20, NAN, NAN, true, 0.01, 100},
        {"manual limits are not snapped", 0.05, 20, NAN, NAN, false, 0.05, 20},
    };
    for (const Row &r : rows) {
        double lo = r.lo, hi = r.hi;
        log_auto_limits(&lo, &hi, r.pos, r.neg, r.autoLim, 11);
        EXPECT_EQ(lo, r.wantLo) << r.name;
        EXPECT_EQ(hi, r.wantHi) << r.name;
    }
}

TEST(AutoTicks, Table) {
    // Limits go in and finished values come out, so these rows join the count search to the making
    // of values. Log rows return values, not exponents, and limits that are not numbers give an
    // empty list instead of an error.
    struct Row {
        const char *name;
        double lo, hi;
        bool log;
        int inside;
        Values want;
    } rows[] = {
        {"manual limits: ticks inside", 0.13, 0.87, false, 1, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}},
        {"automatic limits on whole steps", 0, 1, false, 0, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        {"decades", 1, 1000, true, 0, {1, 10, 100, 1000}},
        {"negative decades", -1000, -1, true, 0, {-1000, -100, -10, -1}},
        {"a log range across zero", -1, 1, true, 0, {0.1}},
        {"limits that are not numbers", NAN, 1, false, 0, {}},
    };
    for (const Row &r : rows) {
        const Values got = auto_tick_values(r.lo, r.hi, r.log, 3, 11, r.inside);
        ASSERT_EQ(got.size(), r.want.size()) << r.name;
        for (size_t j = 0; j < got.size(); ++j) EXPECT_DOUBLE_EQ(got[j], r.want[j]) << r.name << " #" << j;
    }
}

/* Minor positions of group g, as multiples of the normalised minor step. */
Values group(const Values &all, int g) { return Values(all.begin() + 9 * g, all.begin() + 9 * g + 9); }

TEST(MinorTicks, LinearStepIsATenthUnlessTooDense) {
    const Values values = {0, 0.2, 0.4, 0.6, 0.8, 1.0};
    const Values &t = values; /* limits [0 1] */
    // The major step is 0.2, so a tenth is 0.02. A shorter axis or a 3-D view makes that too dense
    // and selects a coarser step, up to 0.2 itself in the last row.
    struct Row {
        bool threeD;
        double rel, step;
    } rows[] = {{false, 1.0, 0.02}, {false, 0.5, 0.05}, {true, 1.0, 0.05}, {true, 0.25, 0.2}};
    for (const Row &r : rows) {
        // Starting from -1, which is neither 0 for linear nor 1 for logarithmic, shows that the
        // call really wrote the kind.
        int kind = -1;
        const Values pos = minor_tick_positions({false, 0, 1, r.threeD, r.rel}, values.data(), t.data(), 6, &kind);
        EXPECT_EQ(kind, 0);
        // Six ticks give seven groups of nine: one running down from the first tick and one
        // running up from each tick.
        ASSERT_EQ(pos.size(), 63u);
        EXPECT_DOUBLE_EQ(group(pos, 0)[0], -r.step) << r.rel;
        EXPECT_DOUBLE_EQ(group(pos, 1)[0], r.step) << r.rel;
        // Positions are not clipped to the axis; with a step of 0.02 the last one is 1.18, so
        // whoever draws them has to drop those outside 0 to 1.
        EXPECT_DOUBLE_EQ(group(pos, 6)[8], 1 + 9 * r.step) << r.rel;
    }
}

TEST(MinorTicks, LogarithmicWithinWholeDecades) {
    const Values values = {1, 10, 100, 1000};
    // Three decades share the unit length, so one decade is 1/3 and a factor of 2 moves log10(2) /
    // 3, about 0.1.
    const Values t = {0, 1.0 / 3, 2.0 / 3, 1};
    int kind = -1;
    const Values pos = minor_tick_positions({true, 1, 1000, false, 1}, values.data(), t.data(), 4, &kind);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(pos.size(), 45u);
    EXPECT_DOUBLE_EQ(group(pos, 0)[0], 0.0);                    /* 10/10 below the first tick */
    EXPECT_DOUBLE_EQ(group(pos, 0)[8], -std::log10(5.0) / 3);   /* 10/2 */
    EXPECT_DOUBLE_EQ(group(pos, 1)[0], std::log10(2.0) / 3);
    // Groups after a tick run from 2 to 10 times its value, so the ninth position falls on the
    // next major tick.
    EXPECT_DOUBLE_EQ(group(pos, 2)[8], 2.0 / 3);                /* 10 x the second tick */

    /* Negative decades run the other way. */
    const Values nvalues = {-1000, -100, -10, -1};
    const Values nt = {0, 1.0 / 3, 2.0 / 3, 1};
    const Values npos = minor_tick_positions({true, -1000, -1, false, 1}, nvalues.data(), nt.data(), 4, &kind);
    ASSERT_EQ(npos.size(), 45u);
    // Group 2 belongs to -100 at 1/3, but its multiples grow away from zero and so move back
    // towards 0: -200 lies at (3 - 2.301) / 3, about 0.233.
    EXPECT_DOUBLE_EQ(group(npos, 2)[0], (1 - std::log10(2.0)) / 3); /* -200 */

    /* Not a whole decade apart: none. */
    const Values fvalues = {2, 4, 8};
    EXPECT_TRUE(minor_tick_positions({true, 2, 8, false, 1}, fvalues.data(), fvalues.data(), 3, &kind).empty());
    /* A single linear tick has no step. */
    EXPECT_TRUE(minor_tick_positions({false, 0, 1, false, 1}, values.data(), t.data(), 1, &kind).empty());
}

}  // namespace
