/* The plain properties' rules that users cannot see from a script: which
 * properties count as manual for the figure writer, the LineWidth change
 * test, and the axis locations of a 3-D view. */
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"

namespace {

class Properties : public axestest::FigureAndAxes {
protected:
    void setWord(const char *name, const char *word) {
        vxArray *a = vxCreateString(word);
        GO_Set(ax, name, a);
        vxDestroyArray(a);
    }
    void setNumbers(const char *name, std::vector<double> v) {
        vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
        for (size_t i = 0; i < v.size(); ++i) vxGetPr(a)[i] = v[i];
        GO_Set(ax, name, a);
        vxDestroyArray(a);
    }
    // Reads the flag without refreshing the layout, so it tells whether the last property set made
    // the layout invalid.
    bool valid() { return GetARDValid(get_axis_ard(ax)) != 0; }
};

TEST_F(Properties, WhatCountsAsManualForTheWriter) {
    // Answers expected on an untouched axes. The lower-case ytick and the XTickLabels spelling
    // must be understood like the usual names. WLim, Color and LineWidth count as manual although
    // nobody has set them.
    struct Row {
        const char *name;
        bool manual;
    } factory[] = {
        {"XTick", false},          {"ytick", false},          {"ZTickLabel", false}, {"XTickLabels", false},
        {"CLim", false},           {"ALim", false},           {"View", true},        {"Xform", false},
        {"DataAspectRatio", false}, {"PlotBoxAspectRatio", false}, {"TickDir", false},
        {"CameraPosition", false}, {"CameraTarget", false},   {"CameraViewAngle", false},
        {"WLim", true},            {"Color", true},           {"LineWidth", true},
    };
    for (const Row &r : factory) EXPECT_EQ(axis_property_is_manual(ax, r.name), r.manual) << r.name;
    // Setting a value makes CLim, YTick and CameraViewAngle manual, while ZTickLabel gets there
    // through its mode alone, with no labels given.
    setNumbers("CLim", {0, 2});
    setNumbers("YTick", {0, 1});
    setWord("ZTickLabelMode", "manual");
    setNumbers("CameraViewAngle", {20});
    for (const char *name : {"CLim", "YTick", "ZTickLabel", "ZTickLabels", "CameraViewAngle"})
        EXPECT_TRUE(axis_property_is_manual(ax, name)) << name;
    vxArray *v = GO_Get(ax, "Xform");
    // Setting even the matrix just read counts as a set. It moves the manual state from View to
    // Xform, so the writer sees only one of the two as manual.
    GO_Set(ax, "Xform", v);
    vxDestroyArray(v);
    EXPECT_TRUE(axis_property_is_manual(ax, "Xform"));
    EXPECT_FALSE(axis_property_is_manual(ax, "View")) << "Xform was set last";
}

TEST_F(Properties, LineWidthChangesOnlyBeyondEps) {
    update_axis_render_data(ax);
    // With the redraw flag cleared, ggo_dirty answers only for the LineWidth sets that follow. The
    // refresh before it gives the last check a valid layout to start from.
    ax->flags &= ~kFlagNeedsRedraw;
    setNumbers("LineWidth", {0.5 * (1 + 1e-17)});
    EXPECT_FALSE(ggo_dirty(ax)) << "within eps of the stored value: no redraw";
    setNumbers("LineWidth", {2});
    EXPECT_TRUE(ggo_dirty(ax));
    EXPECT_TRUE(valid()) << "the layout stays valid";
}

TEST_F(Properties, AxisLocationOfA3DViewKeepsTheLayout) {
    setNumbers("View", {-37.5, 30});
    // The refresh takes in the View change first, so that valid() afterwards answers for
    // XAxisLocation alone. The second half does the same for YAxisLocation.
    update_axis_render_data(ax);
    setWord("XAxisLocation", "top");
    EXPECT_TRUE(valid());
    EXPECT_EQ(axes_data(ax)->xAxisLocation, 0);
    setNumbers("View", {0, 90});
    update_axis_render_data(ax);
    setWord("YAxisLocation", "right");
    EXPECT_FALSE(valid()) << "a 2-D view is laid out again";
}

TEST_F(Properties, ScaleTurnsMinorGridAndTicksOnce) {
    setWord("XGrid", "on");
    // Going from linear to log while the grid is on switches on both the minor grid and the minor
    // ticks. Only a real change of scale does this, so the later repeat of log leaves the user's
    // "off" alone.
    setWord("XScale", "log");
    EXPECT_EQ(goGetInt(ax, "XMinorGrid"), 1);
    EXPECT_EQ(goGetInt(ax, "XMinorTick"), 1);
    setWord("XMinorGrid", "off");
    setWord("XScale", "log");
    EXPECT_EQ(goGetInt(ax, "XMinorGrid"), 0) << "the same scale again does nothing";
    // Switching the grid off and on again on a log axis brings the minor grid back, in spite of
    // the earlier explicit "off".
    setWord("XGrid", "off");
    setWord("XGrid", "on");
    EXPECT_EQ(goGetInt(ax, "XMinorGrid"), 1) << "on a log axis the grid takes the minor grid along";
}

TEST_F(Properties, ManualTickModeAlwaysHasARecord) {
    setWord("ZTickMode", "manual");
    // Index 2 is the z axis. Manual mode without any ticks given must still leave a record, an
    // empty one, so that its count can be read without a null test.
    ASSERT_NE(GetARDTicks(get_axis_ard(ax))[2], nullptr);
    EXPECT_EQ(GetARDTicks(get_axis_ard(ax))[2]->count, 0);
}

}  // namespace
