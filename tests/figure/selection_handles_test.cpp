/* selection_handles_test.cpp — the handle set's points, growth, extent and
 * data-space projection. */
#include <climits>
#include <vector>

#include "axes/projection.h"
#include "core/kd_fixture.h"
#include "figure/figure_services.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// The tests build a handle set directly, feed it pixel points, rectangles or data points, and read
// back its count, capacity, points and extent. The wrapper owns the set: leaving scope calls
// destroySelectionHandleSet first and then frees the set itself, so a case can fail early without
// leaking. The points helper turns the stored handles into x, y pairs that compare as one list.
// The last test needs a started root with a figure, axes and line, because data points are
// projected through the axes above the owner.
struct HandleSet {
    SelectionHandleSet *set;
    explicit HandleSet(GObject *owner = nullptr, int capacity = 10) : set(newSelectionHandleSet(owner, capacity)) {}
    ~HandleSet() {
        destroySelectionHandleSet(set);
        utFree(set);
    }
    SelectionHandleSet *operator->() { return set; }
};

std::vector<std::pair<int, int>> points(const SelectionHandleSet *s) {
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < s->Count; ++k) out.emplace_back(s->Points[k].x, s->Points[k].y);
    return out;
}

TEST(SelectionHandles, StartsEmptyInNoMode) {
    HandleSet h;
    EXPECT_EQ(h->Count, 0);
    EXPECT_EQ(h->Capacity, 10);
    EXPECT_EQ(h->GetHandleSize(), 4);
    EXPECT_EQ(h->Mode, 0);
    EXPECT_EQ(h->DataX, nullptr);
}

TEST(SelectionHandles, RectHandlesCornersThenEdgeMiddles) {
    // The rectangle lists vertical before horizontal, while the pairs are x, y: top 10 and left 20
    // give the corner {20, 10}. The middles use integer halves, (20 + 101) / 2 = 60 and (10 + 51)
    // / 2 = 30.
    const Rect r{10, 20, 51, 101}; /* top, left, bottom, right */
    const std::vector<std::pair<int, int>> corners{{20, 10}, {20, 51}, {101, 10}, {101, 51}};
    const std::vector<std::pair<int, int>> middles{{60, 10}, {60, 51}, {20, 30}, {101, 30}};
    struct Case {
        int flags;
        std::vector<std::pair<int, int>> want;
    };
    std::vector<std::pair<int, int>> both = corners;
    both.insert(both.end(), middles.begin(), middles.end());
    // Bit 1 asks for corners and bit 2 for middles; with both, corners come first, so the order of
    // the list matters. Flags 0 adds no points, and its mode is left unchecked.
    for (const Case &c : {Case{1, corners}, Case{2, middles}, Case{3, both}, Case{0, {}}}) {
        HandleSet h(nullptr, 8);
        h->AddRectHandles(r, c.flags);
        EXPECT_EQ(points(h.set), c.want) << "flags " << c.flags;
        if (c.flags) {
            EXPECT_EQ(h->Mode, 2);
        }
    }
}

TEST(SelectionHandles, GrowsByTenWhenFull) {
    HandleSet h(nullptr, 8);
    for (int k = 0; k < 8; ++k) h->AddPixelPoint(k, k);
    EXPECT_EQ(h->Capacity, 8);
    h->AddPixelPoint(8, 8);
    EXPECT_EQ(h->Capacity, 18);
    // Points 9 to 18 bring the count to 19, one past the capacity of 18, so a second step of ten
    // gives 28.
    for (int k = 9; k < 19; ++k) h->AddPixelPoint(k, k);
    EXPECT_EQ(h->Capacity, 28);
    EXPECT_EQ(h->Count, 19);
    EXPECT_EQ(h->Points[18].x, 18);
    h->SetCapacity(5);
    EXPECT_EQ(h->Count, 5) << "shrinking clamps the count";
}

TEST(SelectionHandles, ExtentWithAndWithoutFrame) {
    HandleSet h;
    Rect e = h->GetExtent();
    // An empty set yields an inverted rectangle, which a minimum and maximum over later points
    // would replace at once.
    EXPECT_EQ(e.top, INT_MAX);
    EXPECT_EQ(e.left, INT_MAX);
    EXPECT_EQ(e.bottom, -INT_MAX);
    EXPECT_EQ(e.right, -INT_MAX);
    h->AddPixelPoint(10, 20);
    h->AddPixelPoint(30, 40);
    e = h->GetExtent();
    // Each side is the outermost point moved out by the handle size of 4: 20 - 4 = 16 and 10 - 4 =
    // 6, then 40 + 4 = 44 and 30 + 4 = 34.
    EXPECT_EQ(e.top, 16);
    EXPECT_EQ(e.left, 6);
    EXPECT_EQ(e.bottom, 44);
    EXPECT_EQ(e.right, 34);
    h->SetFrameRect(Rect{0, 2, 50, 31});
    e = h->GetExtent();
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.left, 2);
    EXPECT_EQ(e.bottom, 51) << "the frame's bottom plus one";
    EXPECT_EQ(e.right, 34) << "the handles reach further than the frame";
    EXPECT_EQ(h->Extent.bottom, 51);
    // Clearing the flag takes the frame out of the extent, so the bottom falls back from 51 to the
    // handles' 44.
    h->SetFrameFlag(false);
    EXPECT_EQ(h->GetExtent().bottom, 44);
}

TEST(SelectionHandles, ModeSwitchesOwnTheDataArrays) {
    HandleSet h;
    h->AddDataPoint(1, 2, 3);
    ASSERT_NE(h->DataX, nullptr);
    EXPECT_EQ(h->DataZ[0], 3);
    // Twelve points pass the initial capacity of 10, so index 11 exists only if the data arrays
    // grew too.
    for (int k = 1; k < 12; ++k) h->AddDataPoint(k, k, k);
    EXPECT_EQ(h->DataY[11], 11) << "the data arrays grow with the points";
    h->SetMode(2);
    EXPECT_EQ(h->DataX, nullptr);
    EXPECT_EQ(h->DataZ, nullptr);
}

class SelectionHandlesOnAxes : public Started {};

TEST_F(SelectionHandlesOnAxes, DataPointsProjectThroughTheParentAxes) {
    GObject *figure = makeChild(FIGURE_object, root);
    GObject *axes = makeChild(AXES_object, figure);
    GObject *line = makeChild(LINE_object, axes);
    const double x[2] = {0.25, 0.75}, y[2] = {0.5, 1.0};
    PixelRecord want[2];
    gs_data3_to_pixel_array(x, y, nullptr, axes, want, 2);
    HandleSet h(line);
    h->AddDataPoint(x[0], y[0], 0);
    h->AddDataPoint(x[1], y[1], 0);
    // The extent is asked for before the points are read, so the checks do not depend on whether
    // projection happens on adding or on measuring.
    const Rect e = h->GetExtent();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(h->Points[k].x, static_cast<int>(want[k].x));
        EXPECT_EQ(h->Points[k].y, static_cast<int>(want[k].y));
    }
    EXPECT_EQ(e.left, static_cast<int>(want[0].x) - 4);
    EXPECT_EQ(e.top, static_cast<int>(want[1].y) - 4) << "y grows downwards";
}

}  // namespace
