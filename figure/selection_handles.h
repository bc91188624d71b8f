/* selection_handles.h — the small squares (and optional frame) drawn around
 * a selected object.  A set is made with newSelectionHandleSet, held by its
 * object (sgo_selectionhandles) and torn down with destroySelectionHandleSet
 * and utFree. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "wm.h"

struct SelectionHandlePoint {
    int32_t x, y;
};

struct SelectionHandleSet {
    SelectionHandlePoint *Points;
    double *DataX, *DataY, *DataZ;
    int32_t Count;
    int32_t Capacity;
    int32_t HalfSize;
    GObject *Owner;
    int32_t Mode; /* 0 none, 1 data points, 2 pixel points */
    Rect Extent;
    uint8_t FrameOn;
    Rect Frame;

    explicit SelectionHandleSet(GObject *owner);
    ~SelectionHandleSet();
    SelectionHandleSet(const SelectionHandleSet &) = delete;
    SelectionHandleSet &operator=(const SelectionHandleSet &) = delete;

    void SetCapacity(int n);
    void SetMode(int m);
    int GetHandleSize() const { return HalfSize; }
    void AddPixelPoint(int x, int y);
    void AddDataPoint(double x, double y, double z);
    /* bit 0: the four corners; bit 1: the four edge mid-points */
    void AddRectHandles(const Rect &r, int flags);
    void SetFrameFlag(bool on) { FrameOn = on; }
    void SetFrameRect(const Rect &r);
    void ProjectDataPoints();
    Rect GetExtent();
    void Draw(WindowPtr w);

private:
    void Grow();
};

/* The object's handles: extent added to the figure's clip when asked, drawn,
 * and the object's bounds widened by them; true when it has a set. */
bool selection_handles_draw(GObject *object, bool addClip);
