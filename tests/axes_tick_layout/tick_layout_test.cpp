/* The tick steps of an axes' layout, through the properties users set and
 * read: automatic limits and ticks, manual ticks in range, decade ticks,
 * tick labels with their power of ten, tick marks on screen and minor
 * ticks.  Where a count depends on the labels' room on screen, manual
 * limits or ticks keep the cases from depending on fonts. */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "core/kd_fixture.h"
#include "core/property.h"
#include "vx.h"

namespace {

using Values = std::vector<double>;
using Strings = std::vector<std::string>;

class TickLayout : public kdtest::Started {
protected:
    GObject *fig = nullptr, *ax = nullptr;
    void SetUp() override {
        // The base class comes first: the figure is made under root, and the axes under the
        // figure.
        kdtest::Started::SetUp();
        fig = kdtest::makeChild(FIGURE_object, root);
        ax = kdtest::makeChild(AXES_object, fig);
    }
    // Returns the render data as they stand, without a refresh. The tests first read a property
    // through GO_Get, often by calling values() and ignoring the result, to have the layout
    // computed.
    AxisRenderData *ard() { return get_axis_ard(ax); }
    void set(const char *name, const Values &v) {
        vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
        for (size_t k = 0; k < v.size(); ++k) vxGetPr(a)[k] = v[k];
        GO_Set(ax, name, a);
    }
    void set(const char *name, const char *text) { GO_Set(ax, name, vxCreateString(text)); }
    void setCell(const char *name, const Strings &strings) {
        vxArray *c = vxCreateCellMatrix(1, strings.size());
        for (size_t k = 0; k < strings.size(); ++k) vxSetCell(c, k, vxCreateString(strings[k].c_str()));
        GO_Set(ax, name, c);
    }
    Values values(const char *name) {
        vxArray *a = GO_Get(ax, name);
        return Values(vxGetPr(a), vxGetPr(a) + vxGetNumberOfElements(a));
    }
    /* Tick labels as a char matrix, one label a row, trailing blanks off. */
    Strings labels(const char *name) {
        vxArray *a = GO_Get(ax, name);
        Strings out;
        if (vxIsCell(a)) {
            for (size_t k = 0; k < vxGetNumberOfElements(a); ++k) out.push_back(vxArrayToString(vxGetCell(a, k)));
            return out;
        }
        const size_t m = vxGetM(a), n = vxGetN(a);
        const vxChar *c = vxGetChars(a);
        for (size_t r = 0; r < m; ++r) {
            std::string s;
            // Characters are stored by columns: with m rows, character k of row r is at k * m + r.
            // With two rows, the second character of the second label is at index 3.
            for (size_t k = 0; k < n; ++k) s += char(c[k * m + r]);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            out.push_back(s);
        }
        return out;
    }
};

void expect_values(const Values &got, const Values &want, const char *what) {
    // A failed ASSERT leaves only this function. That keeps the loop from reading past the shorter
    // list, while the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_DOUBLE_EQ(got[k], want[k]) << what << " #" << k;
}

/* Automatic ticks of the factory limits: from 0 to 1 in a nice step, as
 * many as the labels' room allows, each labelled with its value. */
TEST_F(TickLayout, FactoryAxesHaveTicksFromZeroToOneAndTheirLabels) {
    for (const char *axis : {"XTick", "YTick", "ZTick"}) {
        const Values t = values(axis);
        ASSERT_GE(t.size(), 2u) << axis;
        EXPECT_EQ(t.front(), 0) << axis;
        EXPECT_DOUBLE_EQ(t.back(), 1) << axis;
    }
    const Values t = values("XTick");
    Strings want;
    // The step depends on the room on screen, so the expected labels are built from the ticks
    // found instead of a fixed list. This works because the exponent is 0 and the labels show the
    // plain values.
    for (double v : t) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        want.push_back(buf);
    }
    EXPECT_EQ(labels("XTickLabel"), want);
    EXPECT_EQ(GetARDNumTicksInRange(ard())[0], int(t.size()));
    EXPECT_EQ(GetARDTickLabelScaleFactorExponent(ard(), 0), 0);
}

TEST_F(TickLayout, ManualLimitsKeepTheirTicksInside) {
    set("XLim", {0.13, 0.87});
    expect_values(values("XLim"), {0.13, 0.87}, "XLim");
    // Manual limits are not widened to round numbers. The ticks are the multiples of 0.1 between
    // them, and 0.1 and 0.9 fall outside.
    expect_values(values("XTick"), {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}, "XTick");
}

TEST_F(TickLayout, LargeValuesShareAPowerOfTen) {
    set("XLim", {0, 20000});
    const Values ticks = values("XTick");
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(GetARDTickLabelScaleFactorExponent(ard(), 0), 4);
    // With exponent 4 each label is its tick divided by 10000: the step of 2000 reads 0.2 and the
    // last tick, 20000, reads 2.
    EXPECT_EQ(labels("XTickLabel"), (Strings{"0", "0.2", "0.4", "0.6", "0.8", "1", "1.2", "1.4", "1.6", "1.8", "2"}));
}

TEST_F(TickLayout, ManualTicksAreCountedInRangeFromTheFirstInRange) {
    set("XLim", {0, 2.5});
    set("XTick", {-1, 1, 2, 3});
    EXPECT_EQ(std::string(vxArrayToString(GO_Get(ax, "XTickMode"))), "manual");
    // Read only to have the layout computed. Of -1, 1, 2 and 3, the limits 0 to 2.5 admit 1 and 2,
    // so the count is 2 and the offset of 1 skips -1.
    values("XLim");
    EXPECT_EQ(GetARDNumTicksInRange(ard())[0], 2);
    EXPECT_EQ(GetARDOffsetToGoodTick(ard())[0], 1);
}

TEST_F(TickLayout, ManualLabelsAreReusedInTurn) {
    set("XLim", {0, 4});
    set("XTick", {0, 1, 2, 3, 4});
    setCell("XTickLabel", {"a", "b"});
    EXPECT_EQ(labels("XTickLabel"), (Strings{"a", "b"})) << "the user's list stays as given";
    // The record is not padded to the five ticks, so code that looks up a label by tick number has
    // to wrap the index at count.
    EXPECT_EQ(GetARDTickLabels(ard(), 0)->count, 2);
}

TEST_F(TickLayout, LogarithmicAxes) {
    set("YScale", "log");
    set("YLim", {1, 1000});
    expect_values(values("YTick"), {1, 10, 100, 1000}, "decades");
    EXPECT_EQ(labels("YTickLabel"), (Strings{"0", "1", "2", "3"})) << "the exponents of the powers of 10";
    EXPECT_EQ(GetARDMinorTickCounts(ard())[1], 1);
    EXPECT_NE(GetARDMinorTickPixels(ard())[1], nullptr) << "a log axis always has minor ticks";

    set("YLim", {2, 8});
    const Values within = values("YTick");
    // No power of ten lies between 2 and 8, so the ticks go by tenths of the exponent. 10^0.3 is
    // 1.995 and just misses the lower limit; 0.4 to 0.9 fit, from about 2.51 to 7.94, which makes
    // six.
    ASSERT_EQ(within.size(), 6u);
    EXPECT_DOUBLE_EQ(within.front(), std::pow(10.0, 0.4));
    EXPECT_EQ(labels("YTickLabel").front(), "0.4");
    EXPECT_EQ(GetARDNumTicksInRange(ard())[1], 6) << "the values made, not the count asked for";

    set("YLim", {-1000, -1});
    expect_values(values("YTick"), {-1000, -100, -10, -1}, "negative decades");

    set("YLimMode", "auto");
    set("YLim", {1, 1000});
    set("YTick", {1, 2, 5, 10});
    set("YTickLabelMode", "auto");
    EXPECT_EQ(labels("YTickLabel"), (Strings{"1", "2", "5", "10"})) << "manual ticks that are not decades";
    set("YTick", {1, 10, 100});
    // Each tick is a power of ten again, so the automatic labels return to exponents. One tick
    // such as 2 or 5 is enough to make all labels plain values.
    EXPECT_EQ(labels("YTickLabel"), (Strings{"0", "1", "2"}));
    EXPECT_TRUE(ard()->exactDecades[1]);
}

TEST_F(TickLayout, TickMarksOfTheStandard2DView) {
    set("XLim", {0, 1});
    values("XTick");
    const Rect box = *GetARDSmallBounds(ard());
    const int32_t *px = GetARDTickPixels(ard())[0];
    ASSERT_NE(px, nullptr);
    const int n = GetARDNumTicksInRange(ard())[0];
    /* Foot of the first tick on the lower left corner of the box; tips
     * below the box (TickDir in: above). */
    const int32_t *last = px + 16 * (n - 1);
    // Each tick takes 16 integers, beginning with the foot's x and y and then the tip's. The box's
    // right and bottom edges lie one past its last pixel, hence the - 1, and rounding is allowed
    // one pixel more. y grows downwards, so a tip inside the box has the smaller y.
    EXPECT_NEAR(px[0], box.left, 1);
    EXPECT_NEAR(px[1], box.bottom - 1, 1);
    EXPECT_LT(px[3], px[1]) << "TickDir in: the tip points into the box";
    EXPECT_NEAR(last[0], box.right - 1, 1);
    EXPECT_EQ(ard()->tickDirSigns[0][1], -1);
    EXPECT_EQ(ard()->tickDirSigns[1][0], -1);
    // The first index is the axis, the second the direction across it: 0 places the x axis at the
    // lower end of y, 1 at the upper. Moving it to the top also flips the sign of its tick
    // direction.
    EXPECT_EQ(ard()->intercepts[0][1], 0);

    set("XAxisLocation", "top");
    values("XTick");
    EXPECT_EQ(ard()->intercepts[0][1], 1);
    EXPECT_EQ(ard()->tickDirSigns[0][1], 1);
    // The tick pixels are fetched anew because the layout has been redone since px was read. box
    // is a copy, so it can still be used for comparison.
    EXPECT_NEAR(GetARDTickPixels(ard())[0][1], box.top, 1);
}

TEST_F(TickLayout, MinorTicksFollowTheSwitch) {
    values("XTick");
    EXPECT_EQ(GetARDMinorTickPixels(ard())[0], nullptr);
    set("XMinorTick", "on");
    values("XTick");
    EXPECT_NE(GetARDMinorTickPixels(ard())[0], nullptr);
    // Whether there are minor ticks shows in the pixel pointer, not in this count. It stays 0 on
    // this linear axis with minor ticks on, while the log axis above has 1.
    EXPECT_EQ(GetARDMinorTickCounts(ard())[0], 0);
}

TEST_F(TickLayout, TickDirFollowsTheDimension) {
    // TickDir has not been set, so it follows the view: "in" for the 2-D factory view and "out"
    // once View is three-dimensional.
    EXPECT_EQ(std::string(vxArrayToString(GO_Get(ax, "TickDir"))), "in");
    set("View", {-37.5, 30});
    EXPECT_EQ(std::string(vxArrayToString(GO_Get(ax, "TickDir"))), "out");
    EXPECT_EQ(ard()->intercepts[2][1], 1) << "Z on the far y side";
}

}  // namespace
