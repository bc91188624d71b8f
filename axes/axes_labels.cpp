/* axes_labels.cpp — the axes' x-, y- and z-label and title: which text
 * child holds each slot, kept across copies of the axes and forgotten when
 * the text leaves. */
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/objects.h"

namespace {

/* The text in slot i, or null (and the slot emptied) when its handle no
 * longer names a text child of the axes. */
GObject *label_in_slot(GObject *axes, int i) {
    AxesData *d = axes_data(axes);
    if (!d || d->labels[i] == kNoAxisLabel) return nullptr;
    GObject *text = handle2gobject(d->labels[i]);
    if (text && hoGetClass(text) == TEXT_object && ggo_parent(text) == axes) return text;
    d->labels[i] = kNoAxisLabel;
    return nullptr;
}

/* A child left the axes: it is no label of it any more.  (Deleted
 * children arrive here already gone; their handles name nothing.) */
void forget_label(ZOInterface *child, void *axes, void *, void *) {
    auto *text = static_cast<GObject *>(zoiGetObject(child));
    AxesData *d = axes ? axes_data(static_cast<GObject *>(axes)) : nullptr;
    if (!text || !d) return;
    const double h = hoGetHandle(text);
    for (double &slot : d->labels)
        if (slot == h) slot = kNoAxisLabel;
}

}  // namespace

void axes_init_labels(GObject *axes) {
    AxesData *d = axes_data(axes);
    for (double &slot : d->labels) slot = kNoAxisLabel;
    d->labelWatch = zodAddChildRemovedListener(ggo_zoi(axes), forget_label, axes);
}

void axes_free_labels(GObject *axes) {
    if (AxesData *d = axes_data(axes)) {
        zodDeleteListener(d->labelWatch);
        d->labelWatch = nullptr;
    }
}

int get_axis_label_index(GObject *text) {
    GObject *axes = text ? ggo_parent(text) : nullptr;
    if (!is_axes(axes)) return -1;
    for (int i = 0; i < kAxisLabelCount; ++i)
        if (label_in_slot(axes, i) == text) return i;
    return -1;
}

void set_axis_label_child(GObject *text, int index) {
    if (!text || hoGetClass(text) != TEXT_object || index < 0 || index >= kAxisLabelCount) return;
    GObject *axes = ggo_parent(text);
    if (!is_axes(axes)) return;
    AxesData *d = axes_data(axes);
    const double h = hoGetHandle(text);
    /* One text holds one slot. */
    for (double &slot : d->labels)
        if (slot == h) slot = kNoAxisLabel;
    d->labels[index] = h;
}

GObject *get_axis_label(GObject *axes, int i) {
    if (!is_axes(axes) || i < 0 || i >= kAxisLabelCount) return nullptr;
    return label_in_slot(axes, i);
}
