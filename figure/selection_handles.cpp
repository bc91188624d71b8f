/* selection_handles.cpp — the selection handles of a selected object: their
 * points in data or pixel space, their extent and their XOR drawing. */
#include "figure/selection_handles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "core/redraw.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "ut.h"

namespace {

// Keeps the small squares that mark a selected object, works out the rectangle they cover and
// paints them in XOR. A set holds its points either directly in pixels or as data coordinates; in
// the second case Points only holds results that ProjectDataPoints recomputes through the owner's
// axes before an extent or a drawing. The Add methods switch the mode and grow the arrays, which
// share one Count and one Capacity. selection_handles_draw ties a set to its object: it takes the
// extent, extends the clip, draws, then widens the object's bounds.
constexpr int kGrowBy = 10;

template <typename T>
T *resized(T *p, int n) {
    // At least one element is asked for, so a capacity of 0 never becomes a zero-size request.
    return static_cast<T *>(utRealloc(p, sizeof(T) * static_cast<size_t>(std::max(n, 1))));
}

// Drops the fraction toward zero, 12.9 to 12 and -12.9 to -12. The clamp comes first because
// casting a double beyond int's range is undefined; 1e12 becomes 2147483647.
int truncated(double v) { return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)); }

}  // namespace

SelectionHandleSet::SelectionHandleSet(GObject *owner)
    : Points(nullptr), DataX(nullptr), DataY(nullptr), DataZ(nullptr), Count(0), Capacity(0), HalfSize(4),
      Owner(owner), Mode(0), Extent{0, 0, 0, 0}, FrameOn(0), Frame{0, 0, 0, 0} {
    SetCapacity(kGrowBy);
}

SelectionHandleSet::~SelectionHandleSet() {
    utFree(Points);
    utFree(DataX);
    utFree(DataY);
    utFree(DataZ);
}

void SelectionHandleSet::SetCapacity(int n) {
    n = std::max(n, 0);
    Points = resized(Points, n);
    // The data arrays are in use only in mode 1, so only then must they follow Points to the new
    // size.
    if (Mode == 1) {
        DataX = resized(DataX, n);
        DataY = resized(DataY, n);
        DataZ = resized(DataZ, n);
    }
    Capacity = n;
    // Shrinking drops points from the end: with Count 12 and n 10 the last two are lost.
    Count = std::min(Count, n);
}

void SelectionHandleSet::SetMode(int m) {
    Mode = m;
    if (m == 1) {
        // Made at the current Capacity, because SetCapacity passes over these arrays in the other
        // modes.
        if (!DataX) DataX = resized<double>(nullptr, Capacity);
        if (!DataY) DataY = resized<double>(nullptr, Capacity);
        if (!DataZ) DataZ = resized<double>(nullptr, Capacity);
        return;
    }
    utFree(DataX);
    utFree(DataY);
    utFree(DataZ);
    DataX = DataY = DataZ = nullptr;
}

void SelectionHandleSet::Grow() {
    // A full set gains ten places, so the eleventh point takes Capacity from 10 to 20.
    if (Count >= Capacity) SetCapacity(Capacity + kGrowBy);
}

void SelectionHandleSet::AddPixelPoint(int x, int y) {
    if (Mode != 2) SetMode(2);
    Grow();
    Points[Count++] = {x, y};
}

void SelectionHandleSet::AddDataPoint(double x, double y, double z) {
    if (Mode != 1) SetMode(1);
    Grow();
    DataX[Count] = x;
    DataY[Count] = y;
    DataZ[Count] = z;
    // A placeholder that keeps Points in step with the data arrays until ProjectDataPoints
    // overwrites it.
    Points[Count++] = {0, 0};
}

void SelectionHandleSet::AddRectHandles(const Rect &r, int flags) {
    if (flags & 1) {
        AddPixelPoint(r.left, r.top);
        AddPixelPoint(r.left, r.bottom);
        AddPixelPoint(r.right, r.top);
        AddPixelPoint(r.right, r.bottom);
    }
    if (flags & 2) {
        // Integer halves: left 10 and right 21 give cx 15.
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        AddPixelPoint(cx, r.top);
        AddPixelPoint(cx, r.bottom);
        AddPixelPoint(r.left, cy);
        AddPixelPoint(r.right, cy);
    }
}

void SelectionHandleSet::SetFrameRect(const Rect &r) {
    Frame = r;
    FrameOn = 1;
}

void SelectionHandleSet::ProjectDataPoints() {
    GObject *axes = Owner ? get_parent_axes(Owner) : nullptr;
    if (Mode != 1 || Count == 0 || !axes) return;
    // Three doubles per point: point 2 has its x at index 6 and its y at 7, and the third value is
    // not used.
    std::vector<double> pixels(3 * static_cast<size_t>(Count));
    gs_data3_to_pixel_array(DataX, DataY, DataZ, axes, pixels.data(), Count);
    for (int k = 0; k < Count; ++k) Points[k] = {truncated(pixels[3 * k]), truncated(pixels[3 * k + 1])};
}

Rect SelectionHandleSet::GetExtent() {
    if (Mode == 1) ProjectDataPoints();
    // Starts inside out, so that the first point or the frame replaces each side. With neither,
    // the result stays inverted, and the min and max in selection_handles_draw leave the bounds as
    // they were.
    Rect e{INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    for (int k = 0; k < Count; ++k) {
        e.top = std::min(e.top, Points[k].y - HalfSize);
        e.left = std::min(e.left, Points[k].x - HalfSize);
        e.bottom = std::max(e.bottom, Points[k].y + HalfSize);
        e.right = std::max(e.right, Points[k].x + HalfSize);
    }
    if (FrameOn) {
        e.top = std::min(e.top, Frame.top);
        e.left = std::min(e.left, Frame.left);
        e.bottom = std::max(e.bottom, Frame.bottom + 1);
        e.right = std::max(e.right, Frame.right + 1);
    }
    Extent = e;
    return e;
}

void SelectionHandleSet::Draw(WindowPtr w) {
    if (!w) return;
    const int mode = wm_GetDrawMode(w);
    const ColorPtr modeColour = copy_ColorPtr(wm_GetDrawModeColor(w));
    wm_SetDrawMode(w, 2, goGetBackgroundColor(Owner));
    wm_SetFGColorPtr(w, goGetContrastColor(Owner));
    if (Mode == 1) ProjectDataPoints();
    for (int k = 0; k < Count; ++k) {
        const SelectionHandlePoint p = Points[k];
        bool repeated = false;
        // Painting the same square twice in XOR would erase it, so a point equal to an earlier one
        // is skipped. The corners of a zero-width rectangle coincide in this way.
        for (int j = 0; j < k && !repeated; ++j) repeated = Points[j].x == p.x && Points[j].y == p.y;
        if (repeated) continue;
        int square[8] = {p.x - HalfSize, p.y - HalfSize, p.x + HalfSize, p.y - HalfSize,
                         p.x + HalfSize, p.y + HalfSize, p.x - HalfSize, p.y + HalfSize};
        const WMPointList outline{square, 4};
        wm_PaintPoly(w, &outline, 0, 0);
    }
    if (FrameOn) {
        wm_SetLineType(w, 1);
        wm_FrameRect(w, &Frame);
    }
    wm_SetDrawMode(w, mode, modeColour);
    destroy_ColorPtr(modeColour);
}

SelectionHandleSet *newSelectionHandleSet(GObject *owner, int capacity) {
    auto *set = new (utMalloc(sizeof(SelectionHandleSet))) SelectionHandleSet(owner);
    if (capacity != 10) set->SetCapacity(capacity);
    return set;
}

void destroySelectionHandleSet(SelectionHandleSet *set) {
    // Only the destructor runs here, freeing the arrays; the block itself came from utMalloc and
    // is left to the caller's utFree.
    if (set) set->~SelectionHandleSet();
}

bool selection_handles_draw(GObject *object, bool addClip) {
    SelectionHandleSet *set = ggo_selectionhandles(object);
    if (!set) return false;
    GObject *figure = get_parent_figure(object);
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    const Rect extent = set->GetExtent();
    if (addClip && figure) {
        figure_AddClipRect(figure, &extent);
        if (w) if (const WMRegion *clip = gf_ClipRegion(figure)) wm_SetClipRegion(w, clip);
    }
    set->Draw(w);
    // Read before sgo_bounds and written back after it, so that widening the bounds for the
    // handles leaves oldbounds unchanged.
    const Rect old = *ggo_oldbounds(object);
    Rect bounds = *ggo_bounds(object);
    bounds.top = std::min(bounds.top, extent.top);
    bounds.left = std::min(bounds.left, extent.left);
    bounds.bottom = std::max(bounds.bottom, extent.bottom);
    bounds.right = std::max(bounds.right, extent.right);
    sgo_bounds(object, &bounds);
    sgo_oldbounds(object, &old);
    return true;
}
