/* axes_record.h — the axes' private record, shared by the files of the
 * axes class.  Only the parts built so far: the layout's valid word and
 * the four label slots. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/gobject_access.h"

class KDChildListener;

/* Label slots, in the order get_axis_label counts them. */
enum AxisLabel : int { kAxisXLabel, kAxisYLabel, kAxisZLabel, kAxisTitle, kAxisLabelCount };

struct AxesData {
    uint32_t layoutValid; /* the layout's valid word; 0 lays out again on next use */
    /* The label texts by their handles, kNoAxisLabel for none.  A handle
     * that no longer names a text child of the axes counts as none, so a
     * deleted label needs no notice; one moved away is forgotten at once
     * by labelWatch, so that moving it back does not make it a label
     * again. */
    double labels[kAxisLabelCount];
    KDChildListener *labelWatch; /* child-removed listener of the axes */
};

constexpr double kNoAxisLabel = -1.0;

inline AxesData *axes_data(GObject *axes) { return static_cast<AxesData *>(ggo_private(axes)); }

/* The label slots of a new axes: empty, and watched. */
void axes_init_labels(GObject *axes);
/* Stops watching; the axes is being destroyed. */
void axes_free_labels(GObject *axes);
