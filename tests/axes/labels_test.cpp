/* The axes' label slots: a copied axes keeps its copied labels, and a text
 * that leaves its axes (moved away or deleted) is no label of it. */
#include "axes/axes_services.h"
#include "axes_fixture.h"
#include "core/kd_fixture.h"
#include "core/tree_rules.h"
#include "axes/render_data.h"
#include "core/kd_property_api.h"
#include "plotobj/plotobj_services.h"

namespace {

class Labels : public axestest::FigureAndAxes {
protected:
    GObject *text() { return kdtest::makeChild(TEXT_object, ax); }
};

TEST_F(Labels, ACopiedAxesKeepsItsCopiedLabels) {
    GObject *title = text(), *xlabel = text(), *plain = text();
    set_axis_label_child(title, 3);
    set_axis_label_child(xlabel, 0);
    EXPECT_EQ(get_axis_label(ax, 3), title);
    EXPECT_EQ(get_axis_label_index(title), 3);
    EXPECT_EQ(get_axis_label_index(plain), -1);

    GObject *copy = goCopyObjectTree(ax, fig);
    ASSERT_NE(copy, ax);
    GObject *copiedTitle = get_axis_label(copy, 3);
    ASSERT_NE(copiedTitle, nullptr);
    EXPECT_NE(copiedTitle, title) << "the copy's own text";
    EXPECT_EQ(ggo_parent(copiedTitle), copy);
    EXPECT_EQ(get_axis_label_index(copiedTitle), 3);
    ASSERT_NE(get_axis_label(copy, 0), nullptr);
    EXPECT_EQ(ggo_parent(get_axis_label(copy, 0)), copy);
    EXPECT_EQ(get_axis_label(copy, 1), nullptr);
    EXPECT_EQ(get_axis_label(copy, 2), nullptr);
    EXPECT_EQ(kdtest::childCount(copy), 3) << "the plain text is copied as a plain text";
    EXPECT_EQ(get_axis_label(ax, 3), title) << "the source keeps its own";
}

TEST_F(Labels, ALabelThatIsNotCopiedLeavesTheSlotEmpty) {
    GObject *title = text();
    set_axis_label_child(title, 3);
    sgo_Serializable(title, 0);
    GObject *copy = goCopyObjectTree(ax, fig);
    EXPECT_EQ(get_axis_label(copy, 3), nullptr);
    EXPECT_EQ(kdtest::childCount(copy), 0);
}

TEST_F(Labels, ATextThatLeavesIsForgotten) {
    GObject *ax2 = kdtest::makeChild(AXES_object, fig);
    GObject *title = text(), *ylabel = text();
    set_axis_label_child(title, 3);
    set_axis_label_child(ylabel, 1);
    /* Moved away and back: no label any more. */
    ASSERT_TRUE(GO_SetParent(title, ax2));
    EXPECT_EQ(get_axis_label(ax, 3), nullptr);
    EXPECT_EQ(get_axis_label_index(title), -1);
    ASSERT_TRUE(GO_SetParent(title, ax));
    EXPECT_EQ(get_axis_label(ax, 3), nullptr);
    /* Deleted. */
    HO_Delete(ylabel);
    EXPECT_EQ(get_axis_label(ax, 1), nullptr);
    /* One text, one slot; only texts, only within the range. */
    set_axis_label_child(title, 0);
    set_axis_label_child(title, 2);
    EXPECT_EQ(get_axis_label(ax, 0), nullptr);
    EXPECT_EQ(get_axis_label(ax, 2), title);
    GObject *line = kdtest::makeChild(LINE_object, ax);
    set_axis_label_child(line, 1);
    EXPECT_EQ(get_axis_label(ax, 1), nullptr);
    set_axis_label_child(text(), 4);
    set_axis_label_child(text(), -1);
    EXPECT_EQ(get_axis_label(ax, 4), nullptr);
    EXPECT_EQ(get_axis_label(ax, -1), nullptr);
    EXPECT_EQ(get_axis_label(fig, 0), nullptr) << "a figure has no labels";
    EXPECT_EQ(get_axis_label_index(nullptr), -1);
    /* An axes deleted with its labels leaves nothing behind (the
     * listener goes with it). */
    HO_Delete(ax);
    EXPECT_EQ(get_axis_label(ax2, 3), nullptr);
}

}  // namespace

namespace {

/* The label cache: the layout's colour reaches a label until the user
 * gives the label one of its own. */
TEST_F(Labels, AxisColourReachesALabelUntilTheUserSetsOne) {
    GObject *xlabel = text();
    set_axis_label_child(xlabel, 0);
    auto colour = [](double r, double g, double b) {
        vxArray *a = vxCreateDoubleMatrix(1, 3, vxREAL);
        vxGetPr(a)[0] = r, vxGetPr(a)[1] = g, vxGetPr(a)[2] = b;
        return a;
    };
    vxArray *red = colour(1, 0, 0), *green = colour(0, 1, 0), *blue = colour(0, 0, 1);
    GO_Set(ax, "XColor", red);
    EXPECT_EQ(ColorRGB(get_text_Color(xlabel))[0], 1);
    GO_Set(xlabel, "Color", green);
    GO_Set(ax, "XColor", blue);
    EXPECT_EQ(ColorRGB(get_text_Color(xlabel))[1], 1) << "the user's colour stays";
    ard_label_cache_reset(ax, 0);
    GO_Set(ax, "XColor", red);
    EXPECT_EQ(ColorRGB(get_text_Color(xlabel))[0], 1) << "after a reset the layout's colour comes back";
    vxDestroyArray(red);
    vxDestroyArray(green);
    vxDestroyArray(blue);
}

}  // namespace
