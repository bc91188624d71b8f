/* The layout of an axes: the plot box, render limits following a child's
 * data, the automatic camera and the pixel projection of a 2-D view. */
#include <cmath>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "sv.h"

namespace {

class Layout : public axestest::FigureAndAxes {
protected:
    AxisRenderData *ard() { return get_axis_ard(ax); }
};

/* View [0 90] with the factory limits: the plot box is the Position box
 * (one pixel larger on the right and bottom while CorrectMath is off), the
 * camera sits above the box centre at 5 |PlotBoxAspectRatio|, and the
 * limits' corners land on the box's corners. */
TEST_F(Layout, TwoDimensionalFactoryAxes) {
    const Rect *box = get_axis_smallbounds(ax);
    ASSERT_NE(box, nullptr);
    const Rect &outer = ard()->outerBox;
    EXPECT_EQ(outer.top, 32);
    EXPECT_EQ(outer.left, 73);
    EXPECT_EQ(outer.bottom, 374);
    EXPECT_EQ(outer.right, 507);
    EXPECT_EQ(box->top, 32);
    EXPECT_EQ(box->left, 73);
    EXPECT_EQ(box->bottom, 375);
    EXPECT_EQ(box->right, 508);
    EXPECT_EQ(GetARDValid(ard()), 1);
    EXPECT_TRUE(GetARDRenderable(ard()));

    const double *cp = get_axis_cameraposition(ax);
    EXPECT_DOUBLE_EQ(cp[0], 0.5);
    EXPECT_DOUBLE_EQ(cp[1], 0.5);
    EXPECT_DOUBLE_EQ(cp[2], 0.5 + 5 * std::sqrt(3.0));
    const double *up = get_axis_cameraupvector(ax);
    EXPECT_EQ(up[0], 0);
    EXPECT_EQ(up[1], 1);
    EXPECT_EQ(up[2], 0);

    const double x[3] = {0, 1, 0.5}, y[3] = {0, 1, 0.5};
    PixelRecord r[3];
    gs_data3_to_pixel_array(x, y, nullptr, ax, r, 3);
    EXPECT_NEAR(r[0].x, 73, 1e-9);
    EXPECT_NEAR(r[0].y, 374, 1e-9);
    EXPECT_NEAR(r[1].x, 507, 1e-9);
    EXPECT_NEAR(r[1].y, 32, 1e-9);
    EXPECT_NEAR(r[2].x, 290, 1e-9);
    EXPECT_NEAR(r[2].y, 203, 1e-9);
    EXPECT_NEAR(r[0].depth, 16777215.0, 1e-3) << "the z = 0 plane is the farthest";
}

}  // namespace

namespace {

class LayoutEdges : public kdtest::Started {};

TEST_F(LayoutEdges, WithoutAFigureNothingIsLaidOut) {
    GObject *ax = kdtest::makeChild(AXES_object, nullptr);
    update_axis_render_data(ax);
    EXPECT_EQ(GetARDValid(get_axis_ard(ax)), 0);
    zodDestroyObject(ax);
}

TEST_F(LayoutEdges, CorrectMathKeepsTheProjectedBox) {
    GObject *fig = axestest::makeFigure(root);
    GObject *ax = kdtest::makeChild(AXES_object, fig);
    const int previous = svSetFeature("CorrectMath", 1);
    const Rect box = *get_axis_smallbounds(ax);
    svSetFeature("CorrectMath", previous);
    EXPECT_EQ(box.bottom, 374);
    EXPECT_EQ(box.right, 507);
}

TEST_F(LayoutEdges, TheClipRegionGoesWithTheAxesWhereverItIs) {
    /* Laid out in a figure, then taken out of it before it is destroyed:
     * its clip region is freed all the same (the leak checker sees it). */
    GObject *fig = axestest::makeFigure(root);
    GObject *ax = kdtest::makeChild(AXES_object, fig);
    update_axis_render_data(ax);
    ASSERT_NE(GetARDClipRegion(get_axis_ard(ax)), nullptr);
    zoiSetParent(ggo_zoi(ax), nullptr);
    zodDestroyObject(ax);
}

TEST_F(LayoutEdges, AnUnrenderableViewStopsAfterTheFirstPass) {
    GObject *fig = axestest::makeFigure(root);
    GObject *ax = kdtest::makeChild(AXES_object, fig);
    vxArray *same = vxCreateDoubleMatrix(1, 3, vxREAL);
    for (int k = 0; k < 3; ++k) vxGetPr(same)[k] = 0.5;
    GO_Set(ax, "CameraPosition", same);
    GO_Set(ax, "CameraTarget", same);
    vxDestroyArray(same);
    update_axis_render_data(ax);
    AxisRenderData *ard = get_axis_ard(ax);
    EXPECT_EQ(GetARDValid(ard), 1);
    EXPECT_FALSE(GetARDRenderable(ard));
    EXPECT_EQ(GetARDClipRegion(ard), nullptr) << "no clip region, ticks or labels";
}

}  // namespace
