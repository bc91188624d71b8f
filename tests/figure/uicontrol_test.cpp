/* uicontrols: frames restacked to the bottom under the compatibility
 * switch, the window system's colour data, and Extent outside a figure. */
#include <cmath>
#include <string>
#include <vector>

#include "core/command_handlers.h"
#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/property.h"
#include "figure/figure_internal.h"
#include "figure/figure_services.h"
#include "figure/uicontrol.h"
#include "vx.h"
#include "ws.h"

namespace {

class Uicontrol : public kdtest::Started {
protected:
    /* uicontrol(figure, pairs...) through the command. */
    GObject *command(GObject *figure, std::vector<std::string> pairs) {
        std::vector<const vxArray *> args;
        args.push_back(vxCreateDoubleScalar(hoGetHandle(figure)));
        for (const std::string &s : pairs) args.push_back(vxCreateString(s.c_str()));
        vxArray *out[1] = {nullptr};
        kdUicontrol(1, out, static_cast<int>(args.size()), args.data());
        return handle2gobject(vxGetScalar(out[0]));
    }
    static int serial(GObject *control) {
        const WSControlState *s = ws_GetControlState(get_control_wsd(control));
        return s ? s->serial : 0;
    }
    static std::vector<GObject *> children(GObject *o) {
        std::vector<GObject *> out;
        ZOInterface *head = ggo_children(o);
        for (ZOInterface *l = zoiGetNextSibling(head); l && l != head; l = zoiGetNextSibling(l))
            out.push_back(static_cast<GObject *>(zoiGetObject(l)));
        return out;
    }
    void TearDown() override {
        kdSetForceFramesOnBottom(0);
        kdtest::Started::TearDown();
    }
};

/* A new frame goes below every child but the older frames, and the
 * controls above it get their native controls again, after the frame's. */
TEST_F(Uicontrol, FramesToBottomRestackTheNewFrame) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *axes = kdtest::makeChild(AXES_object, fig);
    GObject *b1 = command(fig, {});
    GObject *b2 = command(fig, {});
    kdSetForceFramesOnBottom(1);
    EXPECT_NE(std::string(vxGetLastWarnMsg()).find("enabling the forced restacking"), std::string::npos);
    GObject *frame = command(fig, {"Style", "frame"});
    const std::vector<GObject *> order = children(fig);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), frame) << "at the bottom";
    EXPECT_EQ(order[2], axes);
    ASSERT_NE(serial(frame), 0);
    EXPECT_GT(serial(b1), serial(frame));
    EXPECT_GT(serial(b2), serial(frame));

    /* An older frame stays the lowest. */
    GObject *frame2 = command(fig, {"Style", "frame"});
    const std::vector<GObject *> again = children(fig);
    EXPECT_EQ(again.back(), frame);
    EXPECT_EQ(again[again.size() - 2], frame2);
}

/* With nothing but frames there is nothing to go below: the new frame
 * stays where it was made. */
TEST_F(Uicontrol, AFrameAmongFramesOnlyStaysPut) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    kdSetForceFramesOnBottom(1);
    GObject *older = command(fig, {"Style", "frame"});
    GObject *newer = command(fig, {"Style", "frame"});
    const std::vector<GObject *> order = children(fig);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], newer);
    EXPECT_EQ(order[1], older);
    EXPECT_NE(get_control_wsd(newer), nullptr);
    EXPECT_NE(get_control_wsd(older), nullptr);
}

/* Only a copy is reported, and only NaN pixels change. */
TEST_F(Uicontrol, CDataForTheWindowSystem) {
    bool copied = true;
    EXPECT_EQ(tool_CDataToWinSys(nullptr, &copied), nullptr);
    EXPECT_FALSE(copied);
    vxArray *bytes = vxCreateNumericMatrix(1, 3, vxUINT8_CLASS, vxREAL);
    EXPECT_EQ(tool_CDataToWinSys(bytes, &copied), bytes);
    EXPECT_FALSE(copied);
    const size_t dims[3] = {1, 2, 3};
    vxArray *plain = vxCreateNumericArray(3, dims, vxDOUBLE_CLASS, vxREAL);
    EXPECT_EQ(tool_CDataToWinSys(plain, &copied), plain);
    EXPECT_FALSE(copied);
    vxGetPr(plain)[1] = NAN;
    vxArray *out = tool_CDataToWinSys(plain, &copied);
    ASSERT_NE(out, plain);
    EXPECT_TRUE(copied);
    double rgb[3];
    ws_GetSystemControlColor(rgb);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(vxGetPr(out)[1 + 2 * c], rgb[c]) << "plane " << c;
        EXPECT_DOUBLE_EQ(vxGetPr(out)[2 * c], 0.0);
    }
    EXPECT_TRUE(std::isnan(vxGetPr(plain)[1])) << "the value itself is left alone";
    vxDestroyArray(out);
}

/* Outside a figure nothing can be measured: Extent keeps what it held. */
TEST_F(Uicontrol, ExtentWithoutAFigureIsLeftAlone) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *b = command(fig, {"String", "text"});
    auto *e = static_cast<RealRect *>(goGetPointer(b, "Extent"));
    const RealRect measured = *e;
    goReleasePointer(b, "Extent", e);
    EXPECT_GT(measured.c, 4.0);
    zoiSetParent(ggo_zoi(b), nullptr);
    UicontrolData *d = control_data(b);
    d->extent[2] = 123;
    e = static_cast<RealRect *>(goGetPointer(b, "Extent"));
    EXPECT_EQ(e->c, 123.0);
    goReleasePointer(b, "Extent", e);
    zodDestroyObject(b);
}

std::vector<std::string> g_events;

void record_pre(ZOInterface *, void *, void *value, void *) {
    g_events.push_back("pre " + std::to_string(value ? *static_cast<double *>(value) : -1));
}
void record_post(ZOInterface *, void *, void *value, void *) {
    g_events.push_back("post " + std::to_string(value ? *static_cast<double *>(value) : -1));
}

/* A FontUnits change is a FontSize change to its listeners: the same
 * physical size, in the number of the new units, before and after. */
TEST_F(Uicontrol, FontUnitsSendFontSizeEvents) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *b = command(fig, {});
    goSetDouble(b, "FontSize", 12);
    g_events.clear();
    KDPropertySetListener *pre = zodAddPreSetListener(ggo_zoi(b), "FontSize", record_pre);
    KDPropertySetListener *post = zodAddPostSetListener(ggo_zoi(b), "FontSize", record_post);
    goSetInt(b, "FontUnits", 4);
    const double pixels = 12 * ws_GetScreenPixelsPerPoint();
    EXPECT_EQ(g_events, (std::vector<std::string>{"pre " + std::to_string(pixels), "post " + std::to_string(pixels)}));
    EXPECT_DOUBLE_EQ(goGetDouble(b, "FontSize"), pixels);
    zodDeleteListener(pre);
    zodDeleteListener(post);
}

/* A selected control that may be shown has its corner and edge handles
 * around its pixel rectangle; a failing one has none. */
TEST_F(Uicontrol, SelectionHandlesFollowTheCheck) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *s = command(fig, {"Style", "slider"});
    goSetInt(s, "Selected", 1);
    ASSERT_TRUE(check_control_parameters(s, 0));
    SelectionHandleSet *set = ggo_selectionhandles(s);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Count, 8);
    Rect pixels;
    get_control_PixelPosition(s, &pixels);
    EXPECT_EQ(set->Points[0].x, pixels.left);
    goSetDouble(s, "Min", 1);
    EXPECT_EQ(ggo_selectionhandles(s), nullptr);
    Rect inside{pixels.top + 1, pixels.left + 1, pixels.top + 2, pixels.left + 2};
    Rect away{pixels.bottom + 20, pixels.right + 20, pixels.bottom + 30, pixels.right + 30};
    EXPECT_TRUE(goCallObjectInRect(s, &inside));
    EXPECT_FALSE(goCallObjectInRect(s, &away));
}

}  // namespace
