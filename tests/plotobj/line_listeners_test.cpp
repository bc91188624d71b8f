/* line_listeners_test.cpp — what the line's listeners keep up to date:
 * data limits, the flat mark, the primitive count, redraw marks around a
 * LineWidth change; and the readiness check's warnings. */
#include <cmath>

#include "core/kd_fixture.h"
#include "core/property.h"
#include "core/value_records.h"
#include "plotobj/line_record.h"
#include "plotobj/plotobj_services.h"
#include "figure/figure_render_services.h"
#include "render/painters.h"
#include "ut.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// Sets properties on a real line object and reads back the values its listeners derive while
// GO_Set runs. Most tests use the fixture's line, which has no parent; within a test the sets
// build on each other, so their order matters. The colour test makes its own figure, axes and
// line, because it counts cells in a figure's colortable.
class LineListeners : public Started {
protected:
    void SetUp() override {
        Started::SetUp();
        line = makeChild(LINE_object, nullptr);
    }
    // Takes ownership of value: it is destroyed after the set, so pass a fresh array and do not
    // use it again.
    void set(const char *name, vxArray *value) {
        GO_Set(line, name, value);
        vxDestroyArray(value);
    }
    vxArray *row(std::initializer_list<double> v) {
        vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
        size_t i = 0;
        for (double d : v) vxGetPr(a)[i++] = d;
        return a;
    }
    // Six numbers, a low and a high for x, then y, then z.
    const double *limits() const { return ggo_datalimits(line); }
    GObject *line = nullptr;
};

TEST_F(LineListeners, NewLineHasUnitLimitsAndIsFlat) {
    EXPECT_EQ(std::vector<double>(limits(), limits() + 6), (std::vector<double>{0, 1, 0, 1, 0, 0}));
    EXPECT_TRUE(ggo_flat2d(line));
    EXPECT_EQ(ggo_nprims(line), 2);
}

TEST_F(LineListeners, DataLimitsFollowTheData) {
    set("XData", row({3, -2, NAN, 7}));
    // The NaN is skipped: 3, -2 and 7 give -2 and 7.
    EXPECT_EQ(limits()[0], -2);
    EXPECT_EQ(limits()[1], 7);
    // This pair holds the values closest to zero on each side: -2 is the negative one, and 3 beats
    // 7 as the positive one.
    EXPECT_EQ(ggo_datalimits_nearzero(line)[0], -2);
    EXPECT_EQ(ggo_datalimits_nearzero(line)[1], 3);
    EXPECT_EQ(ggo_nprims(line), 4);
    set("XData", row({NAN, INFINITY, -INFINITY}));
    // With no finite value the limits stay inverted, low above high, which marks them as empty.
    EXPECT_EQ(limits()[0], utGetRealMax());
    EXPECT_EQ(limits()[1], -utGetRealMax());
    EXPECT_EQ(ggo_nprims(line), 3) << "the count is the vector's length";
}

TEST_F(LineListeners, ZDataDecidesTheFlatMark) {
    set("ZData", row({0, 0}));
    EXPECT_TRUE(ggo_flat2d(line)) << "zeros are flat";
    set("ZData", row({0, 2}));
    EXPECT_FALSE(ggo_flat2d(line));
    EXPECT_EQ(limits()[5], 2);
    set("ZData", vxCreateDoubleMatrix(0, 0, vxREAL));
    EXPECT_TRUE(ggo_flat2d(line));
    EXPECT_EQ(limits()[4], 0);
    EXPECT_EQ(limits()[5], 0);
}

TEST_F(LineListeners, WidthWithinEpsNeitherStoresNorRedraws) {
    set("LineWidth", vxCreateDoubleScalar(2));
    EXPECT_EQ(get_line_LineWidth(line), 2);
    // Cleared by hand, so a redraw mark found below can come just from the second set.
    line->flags &= ~kFlagNeedsRedraw;
    set("LineWidth", vxCreateDoubleScalar(2 + utGetEps()));
    EXPECT_EQ(get_line_LineWidth(line), 2);
    EXPECT_FALSE(ggo_dirty(line)) << "an unchanged width is not redrawn";
}

TEST_F(LineListeners, OkToRenderWarnsOnlyWhenAsked) {
    vxSetLastWarning("", "");
    set("XData", row({1, 2, 3}));
    // The second argument chooses whether a refusal also warns; the answer is false either way.
    // YData still has the new line's two values.
    EXPECT_FALSE(line->methods->okToRender(line, 0));
    EXPECT_STREQ(vxGetLastWarnMsg(), "");
    EXPECT_FALSE(line->methods->okToRender(line, 1));
    EXPECT_STREQ(vxGetLastWarnMsg(), "line XData length (3) and YData length (2) must be equal");
    set("YData", row({1, 2, 3}));
    set("ZData", row({1}));
    EXPECT_FALSE(line->methods->okToRender(line, 1));
    EXPECT_STREQ(vxGetLastWarnMsg(),
                 "line XData length (3), YData length (3),\nand ZData length (1) must be equal");
    set("ZData", row({1, 2, 3}));
    EXPECT_TRUE(line->methods->okToRender(line, 1));
    set("Visible", vxCreateString("off"));
    // The lengths agree here, so the refusal comes from Visible alone.
    EXPECT_FALSE(line->methods->okToRender(line, 1));
}

TEST_F(LineListeners, SubobjPolyOfOneSegment) {
    // Points are x, y, z triples with one word each; the word -1 makes the third point a break.
    double pts[] = {1, 2, 3, 4, 5, 6, -32768, 0, 0, 7, 8, 9};
    int32_t words[] = {0, 1, -1, 3};
    TransformResult r{pts, words};
    // Set by hand to match the four points, since the line's own data has two.
    sgo_nprims(line, 4);
    auto vertices = [&](int part) {
        SubobjPoly *p = line_GetSubobjPoly(line, part, &r);
        // A null result becomes -1, and the count is read before the polygon is freed.
        const int n = p ? p->count : -1;
        freeSubobjPoly(p);
        return n;
    };
    EXPECT_EQ(vertices(0), 2);
    EXPECT_EQ(vertices(1), 1) << "the next point is a break";
    EXPECT_EQ(vertices(2), 1) << "a break loses its own vertex";
    EXPECT_EQ(vertices(3), 1) << "the last point";
    EXPECT_EQ(vertices(4), -1);
}

}  // namespace

namespace {

TEST_F(LineListeners, FixedColourCellsFollowTheLineColour) {
    GObject *figure = makeChild(FIGURE_object, root);
    GObject *axes = makeChild(AXES_object, figure);
    GObject *l = makeChild(LINE_object, axes);
    ColortablePtr ct = figure_get_ColortablePtr(figure);
    ASSERT_NE(ct, nullptr);
    const double red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
    vxArray *r = vxCreateString("r");
    GO_Set(l, "Color", r);
    vxDestroyArray(r);
    // Other objects may use red too, so the test compares with this count instead of expecting
    // zero later.
    const int redUses = wm_FixedColorUses(ct, red);
    EXPECT_GE(redUses, 1) << "the new colour has a cell";
    vxArray *g = vxCreateString("g");
    GO_Set(l, "Color", g);
    vxDestroyArray(g);
    EXPECT_EQ(wm_FixedColorUses(ct, red), redUses - 1) << "the old colour's cell is given back";
    EXPECT_GE(wm_FixedColorUses(ct, green), 1);
}

}  // namespace
