/* The view transform pipeline: the matrices of View [0 90], [-37.5 30] and
 * a perspective view, the automatic camera, the conditions that stop the
 * axes from being drawn, and View from a view matrix. */
#include <cmath>
#include <cstring>
#include <limits>

#include "axes/axes_camera.h"
#include "axes/axes_properties.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class View : public axestest::FigureAndAxes {
protected:
    // Refreshes the render data before handing them out, so the matrices reflect the properties
    // set so far. After another set it has to be called again.
    AxisRenderData *ard() {
        update_axis_render_data(ax);
        return get_axis_ard(ax);
    }
    void set(const char *name, std::vector<double> v) { axestest::setValues(ax, name, v); }
    void setWord(const char *name, const char *word) { axestest::setWord(ax, name, word); }
};

// The matrices are stored by columns: element (r, c) is at r + 4c, and the translation sits at 12,
// 13 and 14.
double at(const double *m, int r, int c) { return m[r + 4 * c]; }

TEST_F(View, TopViewMatrices) {
    const double *V = GetARDViewTransform(ard());
    // The camera stands at z = 0.5 + 5*sqrt(3), about 9.16, above the middle of the box. The third
    // row turns z into the depth dist - z, which is 0 at the camera and 5*sqrt(3), about 8.66, at
    // the middle of the box.
    const double dist = 0.5 + 5 * std::sqrt(3.0);
    const double want[4][4] = {{1, 0, 0, -0.5}, {0, 1, 0, -0.5}, {0, 0, -1, dist}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(at(V, r, c), want[r][c], 1e-12) << r << "," << c;
    const double *P = GetARDProjectionTransform(ard());
    EXPECT_NEAR(at(P, 0, 0), 1, 1e-12) << "the view angle fits the unit box exactly";
    // A zero here keeps the homogeneous divisor independent of depth, which makes the projection
    // orthographic.
    EXPECT_EQ(at(P, 3, 2), 0);
    EXPECT_EQ(get_axis_dimension(ax), 2);
}

TEST_F(View, ThreeDimensionalViewAndItsAngles) {
    set("View", {-37.5, 30});
    AxisRenderData *a = ard();
    EXPECT_EQ(get_axis_dimension(ax), 3);
    const double *up = get_axis_cameraupvector(ax);
    EXPECT_EQ(up[0], 0);
    EXPECT_EQ(up[1], 0);
    EXPECT_EQ(up[2], 1);
    /* Height limits when the outer box is relatively taller than the
     * projected box. */
    const double w = a->outerBox.right - a->outerBox.left, h = a->outerBox.bottom - a->outerBox.top;
    const bool heightLimits = std::fabs(h / a->transform->projectedHeight) <= std::fabs(w / a->transform->projectedWidth);
    EXPECT_EQ(GetARDAutoVAXConstraint(a), heightLimits ? 0 : 1);
    double angles[2];
    // The angles are recovered from the finished matrix, not from the stored View, so this checks
    // the way there and back.
    view_angles_from_matrix(GetARDViewTransform(a), angles);
    EXPECT_NEAR(angles[0], -37.5, 1e-9);
    EXPECT_NEAR(angles[1], 30, 1e-9);
}

TEST_F(View, ViewAnglesOfMatrices) {
    struct Row {
        double az, el;
    } rows[] = {{0, 90}, {-37.5, 30}, {45, 10}, {120, -20}, {-150, 60}, {90, 0}};
    // The rows cover the top view, views from below, azimuths beyond 90 degrees either way and a
    // level view. In each case the angles must come back in the same form as they were set, not as
    // an equivalent pair.
    for (const Row &r : rows) {
        set("View", {r.az, r.el});
        double angles[2];
        view_angles_from_matrix(GetARDViewTransform(ard()), angles);
        EXPECT_NEAR(angles[0], r.az, 1e-9) << r.az << " " << r.el;
        EXPECT_NEAR(angles[1], r.el, 1e-9) << r.az << " " << r.el;
    }
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double angles[2];
    // The identity's third row is 0 0 1. The direction has no x or y part from which an azimuth
    // could be found, so the azimuth is set to 0.
    view_angles_from_matrix(m, angles);
    EXPECT_EQ(angles[0], 0) << "a third row starting with two zeros";
}

TEST_F(View, XformSetsTheViewItShows) {
    set("View", {-37.5, 30});
    // The array is read in the 3-D view and kept while View goes back to the top view. Setting it
    // then has to bring the old angles back, within rounding, since they are worked out from the
    // matrix.
    vxArray *v = GO_Get(ax, "Xform");
    set("View", {0, 90});
    GO_Set(ax, "Xform", v);
    vxDestroyArray(v);
    EXPECT_NEAR(get_axis_view(ax)->azimuth, -37.5, 1e-9);
    EXPECT_NEAR(get_axis_view(ax)->elevation, 30, 1e-9);
    EXPECT_TRUE(axis_property_is_manual(ax, "Xform"));
    EXPECT_FALSE(axis_property_is_manual(ax, "View"));
}

TEST_F(View, XformEqualityCountsNaNOnlyAsNaN) {
    double a[16], b[16];
    for (int i = 0; i < 16; ++i) a[i] = b[i] = i;
    EXPECT_TRUE(equal_XForm(a, b));
    // In C++ a NaN is unequal even to itself, so a plain comparison would report two identical
    // matrices with a NaN as different. Here a NaN matches a NaN in the same place, but never a
    // number.
    a[5] = kNaN;
    EXPECT_FALSE(equal_XForm(a, b)) << "a set that differs only at a NaN is a change";
    b[5] = kNaN;
    EXPECT_TRUE(equal_XForm(a, b));
    EXPECT_TRUE(equal_XForm(nullptr, nullptr));
    EXPECT_FALSE(equal_XForm(a, nullptr));
}

TEST_F(View, PerspectiveProjection) {
    set("View", {-37.5, 30});
    setWord("Projection", "perspective");
    AxisRenderData *a = ard();
    EXPECT_TRUE(GetARDRenderable(a));
    const double *P = GetARDProjectionTransform(a), *W = GetARDViewPortTransform(a);
    // The last row takes the divisor from the depth alone (1 for depth, 0 for the constant), so
    // distant points are drawn closer together. In the orthographic case the first of these is 0.
    EXPECT_EQ(at(P, 3, 2), 1);
    EXPECT_EQ(at(P, 3, 3), 0);
    /* The inverse is that of Render with its z translation moved by
     * 1e-9 W(2,2). */
    double shifted[16], product[16];
    std::memcpy(shifted, GetARDRenderTransform(a), sizeof shifted);
    // 2 + 12 is the z element of the last column. The inverse times this shifted matrix must give
    // the identity.
    shifted[2 + 12] -= 1e-9 * at(W, 2, 2);
    matrix4_multiply(GetARDInverseRenderTransform(a), shifted, product);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(at(product, r, c), r == c ? 1 : 0, 1e-6) << r << "," << c;
}

TEST_F(View, CameraOnItsTargetIsNotDrawn) {
    vxSetLastWarning("", "");
    set("CameraPosition", {0.5, 0.5, 0.5});
    set("CameraTarget", {0.5, 0.5, 0.5});
    AxisRenderData *a = ard();
    // The layout is complete and counts as valid, only drawing is refused. The inverse is filled
    // with NaN, so that unprojecting through it cannot yield numbers that look usable. The last
    // warning is the second of two; the first is checked in the next test.
    EXPECT_EQ(GetARDValid(a), 1);
    EXPECT_FALSE(GetARDRenderable(a));
    EXPECT_STREQ(vxGetLastWarnMsg(), "Camera UpVector is aligned with the Camera Direction vector... not rendering\n");
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isnan(GetARDInverseRenderTransform(a)[i])) << i;
}

TEST_F(View, EqualTargetAndPositionWarnsFirst) {
    /* Catch the first warning by silencing the second. */
    vxSetLastWarning("", "");
    set("CameraPosition", {0.5, 0.5, 0.5});
    set("CameraTarget", {0.5, 0.5, 0.5});
    vxSetWarningEnabled("all", true);
    // The last-warning record keeps one message, and the up vector's warning replaces the one
    // wanted here. The text written to stderr holds both, so capturing has to start before ard()
    // runs.
    testing::internal::CaptureStderr();
    vxSetWarningStream(stderr);
    ard();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Camera Target and Camera Position are equal... not rendering"), std::string::npos) << out;
}

TEST_F(View, AZeroUpVectorIsNotDrawn) {
    set("View", {-37.5, 30});
    set("CameraUpVector", {0, 0, 0});
    vxSetLastWarning("", "");
    // A zero vector spans no plane with the viewing direction, so it ends in the same warning as
    // an aligned one.
    AxisRenderData *a = ard();
    EXPECT_FALSE(GetARDRenderable(a));
    EXPECT_STREQ(vxGetLastWarnMsg(), "Camera UpVector is aligned with the Camera Direction vector... not rendering\n");
}

TEST_F(View, OverflowingLimitsUseTheRelativeForm) {
    set("XLim", {-1e308, 1e308});
    vxSetLastWarning("", "");
    AxisRenderData *a = ard();
    // The span of 2e308 exceeds the largest double, about 1.8e308, and would be infinite. The
    // lower limit itself then serves as the scale, with an offset of 1, and the overflow flag of x
    // is set.
    EXPECT_EQ(GetARDRenderScale(a)[0], -1e308);
    EXPECT_EQ(GetARDRenderOffset(a)[0], 1);
    EXPECT_EQ(a->transform->overflow[0], 1);
    EXPECT_FALSE(GetARDRenderable(a));
    EXPECT_STREQ(vxGetLastWarnMsg(), "Axes limits too large.  Not rendering...");
}

TEST_F(View, ViewRecomputesTheAutomaticCameraOnly) {
    set("CameraViewAngle", {12});
    set("View", {0, 90});
    EXPECT_EQ(get_axis_cameraviewanglemode(ax), kModeManual) << "the same View changes nothing";
    set("CameraPosition", {3, 3, 3});
    set("View", {45, 30});
    // A View that differs takes the camera position back to automatic, as the camera must stand
    // where the new angles say. The view angle of 12 does not depend on them and stays manual.
    EXPECT_EQ(get_axis_camerapositionmode(ax), kModeAuto);
    EXPECT_EQ(get_axis_cameraviewanglemode(ax), kModeManual);
    EXPECT_EQ(get_axis_cameraviewangle(ax), 12);
}

TEST_F(View, ManualCameraPositionGivesTheView) {
    set("CameraPosition", {0.5, -10, 0.5});
    // The angles are derived from the camera during the refresh, so this call comes first. The
    // camera is level with the middle of the box and looks along positive y, which gives azimuth 0
    // and elevation 0.
    ard();
    EXPECT_NEAR(get_axis_view(ax)->azimuth, 0, 1e-12);
    EXPECT_NEAR(get_axis_view(ax)->elevation, 0, 1e-12);
    EXPECT_EQ(get_axis_dimension(ax), 2);
}

TEST_F(View, DimensionRule) {
    struct Row {
        double az, el;
        int dim;
    } rows[] = {{0, 90, 2}, {90, 0, 2}, {45, 30, 3}, {-37.5, 30, 3}, {90.5, 0, 2}, {-180, -90, 2}};
    // The row with 90.5 shows that a view can count as 2-D without its azimuth being an exact
    // multiple of 90.
    for (const Row &r : rows) EXPECT_EQ(axis_view_dimension(r.az, r.el), r.dim) << r.az << " " << r.el;
}

}  // namespace
