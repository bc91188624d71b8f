/* What the object model sees of the layout's own writes: automatic
 * limits and camera values and the WarpToFill rule arrive as property
 * events, while their Modes stay auto. */
#include <cmath>
#include <string>
#include <vector>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "bridge/zo_bridge.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"

namespace {

// Records the property events raised while the axes computes values of its own, and checks how
// many arrive and in which order. Both listeners append a word to one global vector: a single set
// leaves "pre" and then "post", so a size of 2 means one announcement. The tests that watch events
// call listen before the change, then run the layout or switch a mode and read the property back.
std::vector<std::string> g_seen;

void record_pre(ZOInterface *, void *, void *, void *) { g_seen.push_back("pre"); }
void record_post(ZOInterface *, void *, void *, void *) { g_seen.push_back("post"); }

class Events : public axestest::FigureAndAxes {
protected:
    int attachment = 0;
    void SetUp() override {
        FigureAndAxes::SetUp();
        zodSetAttachment(ggo_zoi(ax), &attachment);
        // The vector outlives a test, so entries left by an earlier one would be counted without
        // this.
        g_seen.clear();
    }
    void listen(const char *name) {
        zodAddPreSetListener(ggo_zoi(ax), name, record_pre);
        zodAddPostSetListener(ggo_zoi(ax), name, record_post);
    }
};

TEST_F(Events, AutomaticLimitsAreAnnounced) {
    listen("XLim");
    GObject *child = kdtest::makeChild(LINE_object, ax);
    const double lim[10] = {2, 3, 0, 1, NAN, NAN, NAN, NAN, NAN, NAN};
    sgo_datalimits(child, lim);
    recompute_axis_render_data(ax);
    update_axis_render_data(ax);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], "pre");
    EXPECT_EQ(g_seen[1], "post");
    EXPECT_EQ(goGetInt(ax, "XLimMode"), 1) << "the mode stays auto";
    g_seen.clear();
    // The child still reports x from 2 to 3, so the second layout arrives at the pair XLim already
    // holds.
    recompute_axis_render_data(ax);
    update_axis_render_data(ax);
    EXPECT_TRUE(g_seen.empty()) << "an unchanged pair is not announced";
}

TEST_F(Events, TheCameraIsAnnouncedOnce) {
    listen("CameraPosition");
    update_axis_render_data(ax);
    EXPECT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(goGetInt(ax, "CameraPositionMode"), 1);
}

TEST_F(Events, TheWarpToFillRuleFollowsTheModes) {
    listen("WarpToFill");
    goSetInt(ax, "DataAspectRatioMode", 0);
    EXPECT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(goGetInt(ax, "WarpToFill"), 0);
    goSetInt(ax, "DataAspectRatioMode", 1);
    EXPECT_EQ(goGetInt(ax, "WarpToFill"), 1);
    goSetInt(ax, "CameraViewAngleMode", 0);
    EXPECT_EQ(goGetInt(ax, "WarpToFill"), 0);
    goSetInt(ax, "WarpToFillMode", 0);
    // The aspect ratio and view angle modes are both auto again, which gave 1 earlier; now the
    // value stays at the 0 it had.
    goSetInt(ax, "CameraViewAngleMode", 1);
    EXPECT_EQ(goGetInt(ax, "WarpToFill"), 0) << "a manual WarpToFillMode stops the rule";
}

TEST_F(Events, HitTestOfTheSelectionBox) {
    update_axis_render_data(ax);
    Rect bounds{100, 100, 200, 200};
    sgo_bounds(ax, &bounds);
    // Each probe has equal opposite sides and so is a single point; 40 and 80 both lie outside the
    // bounds of 100 to 200.
    const Rect inside{150, 150, 150, 150}, outsideBounds{40, 80, 40, 80};
    EXPECT_TRUE(axes_ObjectInRect(ax, &inside));
    EXPECT_FALSE(axes_ObjectInRect(ax, &outsideBounds));
    goSetInt(ax, "Selected", 1);
    goSetInt(ax, "SelectionHighlight", 1);
    EXPECT_TRUE(axes_ObjectInRect(ax, &outsideBounds)) << "inside the Position box while selected";
}

}  // namespace
