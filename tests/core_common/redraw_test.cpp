/* Invalidation, dirty marking and the colours behind objects, against a
 * figure that has a window and recording stand-ins of the figure, axes and
 * plot-object services. */
#include <string>
#include <vector>

#include "core/kd_fixture.h"
#include "core/redraw.h"
#include "core/value_records.h"
#include "figure/figure_services.h"

using kdtest::makeChild;
using kdtest::Started;

// Stands outside the unnamed namespace because the test library's templates find it by
// argument-dependent lookup, which looks in the namespace of Rect itself.
inline bool operator==(const Rect &a, const Rect &b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

namespace {

struct Log {
    std::vector<Rect> clips;
    int exposes = 0;
    int animated = 0;
    int margin = 0;
    bool textHasString = true;
    bool pending = false;
    ColorPtr figureColor = nullptr;
    ColorPtr axesColor = nullptr;
};
Log g_log;

bool fake_pending(WindowPtr) { return g_log.pending; }
void fake_expose(WindowPtr) { ++g_log.exposes; }
// Copies the rectangle, as the pointer belongs to the caller and may not outlast the call.
void fake_clip(GObject *, const Rect *r) { g_log.clips.push_back(*r); }
void fake_animated(GObject *) { ++g_log.animated; }
int fake_margin(GObject *) { return g_log.margin; }
bool fake_text(GObject *) { return g_log.textHasString; }
ColorPtr fake_figure_color(GObject *) { return g_log.figureColor; }
ColorPtr fake_axes_color(GObject *) { return g_log.axesColor; }
bool always_render(GObject *, int) { return true; }

// Takes top, left, bottom, right, the order in which the tests write rectangles, while guiSetRect
// wants left, top, right, bottom. Swapping the two orders would silently turn the expected areas
// round.
Rect rect(int top, int left, int bottom, int right) {
    Rect r;
    guiSetRect(&r, left, top, right, bottom);
    return r;
}

/* A figure with its window. */
class Redraw : public Started {
protected:
    void SetUp() override {
        Started::SetUp();
        g_log = Log{};
        RedrawServices sv{};
        sv.exposePending = fake_pending;
        sv.causeExpose = fake_expose;
        sv.addClipRect = fake_clip;
        sv.renderAnimated = fake_animated;
        sv.pixelMargin = fake_margin;
        sv.textHasString = fake_text;
        sv.figureColor = fake_figure_color;
        sv.axesColor = fake_axes_color;
        white = make_ColorPtr(1, 1, 1);
        black = make_ColorPtr(0, 0, 0);
        sv.white = white;
        sv.black = black;
        // The replaced services are kept so that TearDown can put them back.
        previous = goSetRedrawServices(sv);
        fig = makeChild(FIGURE_object, root);
        window = gf_window(fig);
        ax = makeChild(AXES_object, fig);
        // The axes cover rows 10 to 110 and columns 10 to 210, which is the area the clipped lines
        // in the tests are cut to.
        Rect axBounds = rect(10, 10, 110, 210);
        sgo_bounds(ax, &axBounds);
    }
    void TearDown() override {
        // The services hold the white and black pointers, so they are taken out before those
        // colours are destroyed.
        goSetRedrawServices(previous);
        destroy_ColorPtr(white);
        destroy_ColorPtr(black);
        Started::TearDown();
    }
    GObject *lineWithBounds(const Rect &r) {
        GObject *l = makeChild(LINE_object, ax);
        sgo_bounds(l, &r);
        return l;
    }
    RedrawServices previous{};
    GObject *fig = nullptr;
    GObject *ax = nullptr;
    WindowPtr window = nullptr;
    ColorPtr white = nullptr, black = nullptr;
};

// The added area is the line's bounds cut to the axes: top max(0, 10) = 10, left max(50, 10) = 50,
// bottom min(60, 110) = 60, right min(300, 210) = 210.
TEST_F(Redraw, ClippedLineAddsItsBoundsInsideTheAxesGrownByItsMargin) {
    GObject *l = lineWithBounds(rect(0, 50, 60, 300));
    GO_InvalObject(l);
    ASSERT_EQ(g_log.clips.size(), 1u);
    EXPECT_EQ(g_log.clips[0], rect(10, 50, 60, 210)) << "a line without markers of width 1 is not grown";
    EXPECT_EQ(g_log.exposes, 1);
    EXPECT_TRUE(ggo_invalidated(l));

    GO_InvalObject(l);
    EXPECT_EQ(g_log.clips.size(), 1u) << "already invalidated";
    // Storing the same bounds again is enough to clear the mark, which lets the next invalidation
    // add an area once more.
    sgo_bounds(l, ggo_bounds(l));
    EXPECT_FALSE(ggo_invalidated(l)) << "new bounds clear the mark";

    g_log.margin = 3;
    GO_InvalObject(l);
    ASSERT_EQ(g_log.clips.size(), 2u);
    // The margin is applied after the cut: 10 - 3, 50 - 3, 60 + 3 and 210 + 3. The right edge
    // therefore lies 3 beyond the axes, which growing first and cutting afterwards would not give.
    EXPECT_EQ(g_log.clips[1], rect(7, 47, 63, 213));
}

TEST_F(Redraw, UnclippedAndOutsideObjects) {
    GObject *l = lineWithBounds(rect(0, 50, 60, 300));
    sgo_Clipping(l, 0);
    // Turning clipping off has itself invalidated the line, so both the recorded areas and the
    // marks are cleared before the call under test.
    g_log.clips.clear();
    goValidateDescendents(fig);
    GO_InvalObject(l);
    ASSERT_EQ(g_log.clips.size(), 1u);
    EXPECT_EQ(g_log.clips[0], rect(0, 50, 60, 300)) << "Clipping off: its own bounds";

    // Starts at 500, past the axes' bottom of 110 and right edge of 210, and this line still has
    // clipping on.
    GObject *far = lineWithBounds(rect(500, 500, 600, 600));
    GO_InvalObject(far);
    EXPECT_EQ(g_log.clips.size(), 1u) << "an empty intersection adds nothing";
}

TEST_F(Redraw, NothingToInvalidateWithoutWindowVisibilityOrForMenus) {
    GObject *l = lineWithBounds(rect(20, 20, 30, 30));
    sgo_visible_raw(l, 0);
    GO_InvalObject(l);
    EXPECT_TRUE(g_log.clips.empty());
    GObject *cm = makeChild(UICONTEXTMENU_object, fig);
    GObject *menu = makeChild(UIMENU_object, cm);
    // Drops anything recorded while the menus were being made, so the check sees only the
    // invalidation of the menu.
    g_log.clips.clear();
    GO_InvalObject(menu);
    EXPECT_TRUE(g_log.clips.empty());
    // With no parent there is no figure above it and so no window to send an area to.
    GObject *lonely = makeChild(LINE_object, nullptr);
    GO_InvalObject(lonely);
    GO_SetDirty(lonely, 1);
    EXPECT_TRUE(g_log.clips.empty());
    EXPECT_EQ(g_log.exposes, 0);
    EXPECT_TRUE(ggo_dirty(lonely)) << "the mark is stored even without a window";
    HO_Delete(lonely);
}

TEST_F(Redraw, InvalidationVisitsChildrenButNotBelowAFigure) {
    GObject *l1 = lineWithBounds(rect(20, 20, 30, 30));
    GObject *l2 = lineWithBounds(rect(40, 40, 50, 50));
    GO_InvalObject(ax);
    // One area for the axes and one for each of the two lines.
    EXPECT_EQ(g_log.clips.size(), 3u);
    EXPECT_TRUE(ggo_invalidated(l1) && ggo_invalidated(l2));
    goValidateDescendents(fig);
    EXPECT_FALSE(ggo_invalidated(ax) || ggo_invalidated(l1) || ggo_invalidated(l2));
}

TEST_F(Redraw, XorObjectsAreErasedOnTheirOwn) {
    GObject *l = lineWithBounds(rect(20, 20, 30, 30));
    GObject *child = makeChild(TEXT_object, ax);
    ClassMethods *lineMethods = l->methods;
    // The change is made to a copy so that it affects this one line and not others of its class.
    // The copy lives on the stack, so the original methods have to be back before the test ends.
    ClassMethods renders = *lineMethods;
    setOkToRenderMethod(&renders, always_render);
    sgo_methods(l, &renders);
    // Writing the bit directly avoids the redraw work a setter might do, which would upset the
    // counts below.
    l->flags |= 2; /* EraseMode xor, set raw */
    (void)child;

    GO_InvalObject(l);
    EXPECT_TRUE(g_log.clips.empty()) << "erase-pending lowered: nothing at all";
    EXPECT_EQ(g_log.animated, 0);

    // The flag allows one erase: the invalidation draws the line through renderAnimated, adds no
    // area, and lowers the flag again.
    g_kdFlags.erasePending = 1;
    GO_InvalObject(l);
    EXPECT_EQ(g_log.animated, 1) << "erased at once";
    EXPECT_EQ(g_kdFlags.erasePending, 0);
    EXPECT_TRUE(g_log.clips.empty());

    /* With the draw-now flag lowered, marking dirty neither exposes nor visits children. */
    GO_SetDirty(l, 1);
    EXPECT_EQ(g_log.exposes, 0);
    g_kdFlags.drawNow = 1;
    GO_SetDirty(l, 1);
    EXPECT_EQ(g_log.animated, 2) << "drawn at once";
    EXPECT_EQ(g_log.exposes, 0);
    // Lowered again so that the pending expose alone decides what happens in the last part.
    g_kdFlags.drawNow = 0;

    /* With an expose pending the update region serves it like any object. */
    g_log.pending = true;
    GO_InvalObject(l);
    EXPECT_EQ(g_log.clips.size(), 1u);
    GO_SetDirty(l, 1);
    // One expose from the invalidation and one from the dirty mark; renderAnimated takes no part
    // in either.
    EXPECT_EQ(g_log.exposes, 2);
    sgo_methods(l, lineMethods);
}

TEST_F(Redraw, SetDirtyExposesAndMarksTheSubtree) {
    GObject *l = lineWithBounds(rect(20, 20, 30, 30));
    GO_SetDirty(ax, 1);
    EXPECT_TRUE(ggo_dirty(ax) && ggo_dirty(l));
    // One expose for the axes and one for the line below it.
    EXPECT_EQ(g_log.exposes, 2);
    GO_SetDirty(ax, 0);
    EXPECT_FALSE(ggo_dirty(ax));
    EXPECT_TRUE(ggo_dirty(l)) << "flag 0 does not travel down";
}

TEST_F(Redraw, AppearanceSettersInvalidateOnlyOnChange) {
    GObject *l = lineWithBounds(rect(20, 20, 30, 30));
    struct Row {
        const char *name;
        void (*set)(GObject *, int);
        int value;
    };
    const Row rows[] = {{"Selected", sgo_Selected, 1}, {"Clipping", sgo_Clipping, 0}, {"Visible", sgo_visible, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Marks and log are reset for each row, since an object still marked invalidated adds
        // nothing and would make the count too low.
        goValidateDescendents(fig);
        g_log = Log{};
        r.set(l, r.value);
        // Selected and Clipping cause two exposes each, while turning Visible off causes just one.
        EXPECT_EQ(g_log.exposes, r.value == 0 && r.set == sgo_visible ? 1 : 2);
        int exposes = g_log.exposes;
        // The marks are cleared before the repeat, so an unchanged count shows that the setter
        // compared values and was not merely stopped by an old mark.
        goValidateDescendents(fig);
        r.set(l, r.value);
        EXPECT_EQ(g_log.exposes, exposes) << "unchanged: nothing";
        // Puts the old value back so that the next row starts from an ordinary line; a hidden one
        // would not be invalidated.
        r.set(l, !r.value);
    }
}

TEST_F(Redraw, TextWithoutStringIsNeitherInvalidatedNorMarked) {
    GObject *t = makeChild(TEXT_object, ax);
    Rect r = rect(20, 20, 30, 30);
    sgo_bounds(t, &r);
    // Clears the mark the text may carry from its creation, so that a dirty mark found below can
    // only come from the setter.
    t->flags &= ~kFlagNeedsRedraw;
    g_log.textHasString = false;
    sgo_visible(t, 0);
    EXPECT_FALSE(ggo_visible(t));
    EXPECT_TRUE(g_log.clips.empty());
    EXPECT_EQ(g_log.exposes, 0);
    EXPECT_FALSE(ggo_dirty(t));
    g_log.textHasString = true;
    sgo_visible(t, 1);
    EXPECT_TRUE(ggo_dirty(t));
    EXPECT_EQ(g_log.exposes, 1);
}

TEST_F(Redraw, BackgroundAndContrastColours) {
    ColorPtr dark = make_ColorPtr(0.1, 0.2, 0.3);
    ColorPtr light = make_ColorPtr(0.9, 0.9, 0.2);
    g_log.figureColor = dark;
    GObject *l = lineWithBounds(rect(20, 20, 30, 30));
    GObject *control = makeChild(UICONTROL_object, fig);
    EXPECT_EQ(goGetBackgroundColor(root), nullptr);
    EXPECT_EQ(goGetBackgroundColor(fig), dark);
    EXPECT_EQ(goGetBackgroundColor(ax), dark) << "an axes of colour 'none' shows its figure";
    EXPECT_EQ(goGetBackgroundColor(l), dark);
    // Dark weighs 0.3 * 0.1 + 0.6 * 0.2 + 0.1 * 0.3 = 0.18, so the contrasting colour is white.
    EXPECT_EQ(goGetContrastColor(l), white);
    // From here the axes have a colour of their own, which hides the figure's from the axes and
    // the line but not from the control.
    g_log.axesColor = light;
    EXPECT_EQ(goGetBackgroundColor(ax), light);
    EXPECT_EQ(goGetBackgroundColor(l), light);
    EXPECT_EQ(goGetBackgroundColor(control), dark) << "controls sit on the figure";
    EXPECT_EQ(goGetContrastColor(l), black) << "0.3 * 0.9 + 0.6 * 0.9 + 0.1 * 0.2 = 0.83";
    sgo_visible_raw(ax, 0);
    EXPECT_EQ(goGetBackgroundColor(l), dark) << "an invisible axes lends no colour";
    g_log.figureColor = nullptr;
    EXPECT_EQ(goGetContrastColor(fig), white) << "no colour counts as dark";
    destroy_ColorPtr(dark);
    destroy_ColorPtr(light);
}

}  // namespace
