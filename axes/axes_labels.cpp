/* axes_labels.cpp — the axes' x-, y- and z-label and title: texts made on
 * first demand, kept in four slots, hidden from Children while they are
 * labels, given up when they move or go, kept across copies and saved
 * figures; the Children and Visible records that touch them.
 *
 * Divisions: slots; attaching and releasing; making and replacing; the
 * records' functions.
 */
#include "axes/axes_messages.h"
#include "axes/render_data.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/tree_rules.h"
#include "plotobj/plotobj_services.h"
#include "vx.h"

/* ================================================================== slots */

namespace {

constexpr const char *kLabelNames[kAxisLabelCount] = {"XLabel", "YLabel", "ZLabel", "Title"};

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

void detach_axis_label(GObject *text);

/* A child left the axes: it is no label of it any more.  (Deleted
 * children arrive here already gone; their handles name nothing.) */
void forget_label(ZOInterface *child, void *axes, void *, void *) {
    auto *text = static_cast<GObject *>(zoiGetObject(child));
    AxesData *d = axes ? axes_data(static_cast<GObject *>(axes)) : nullptr;
    if (!text || !d) return;
    const double h = hoGetHandle(text);
    for (double &slot : d->labels)
        if (slot == h) {
            slot = kNoAxisLabel;
            detach_axis_label(text);
        }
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

GObject *get_axis_label(GObject *axes, int i) {
    if (!is_axes(axes) || i < 0 || i >= kAxisLabelCount) return nullptr;
    return label_in_slot(axes, i);
}

/* ================================================= attaching and releasing */

namespace {

KDPropertySetListener *g_parentListener = nullptr;

/* A label whose Parent is set stops being a label before it moves. */
void parent_about_to_change(ZOInterface *zoi, void *, void *, void *) {
    if (GObject *text = zodInterfaceToObject(zoi)) release_axis_label(text);
}

void attach_axis_label(GObject *text) {
    sgo_HandleVisibility(text, 2);
    sgo_DestroyCallback(text, release_axis_label);
    sgo_WriteCallback(text, write_axis_label_hook);
    ZOInterface *zoi = ggo_zoi(text);
    if (!zoi) return;
    if (!g_parentListener) g_parentListener = zodAddPreSetListener(zoi, "Parent", parent_about_to_change);
    zodSetAttachment(zoi, text); /* the class-wide listener hears labels only */
}

void detach_axis_label(GObject *text) {
    sgo_HandleVisibility(text, 0);
    sgo_DestroyCallback(text, nullptr);
    sgo_WriteCallback(text, nullptr);
    if (ZOInterface *zoi = ggo_zoi(text)) zodSetAttachment(zoi, nullptr);
}

}  // namespace

void release_axis_label(GObject *text) {
    GObject *axes = text ? ggo_parent(text) : nullptr;
    AxesData *d = is_axes(axes) ? axes_data(axes) : nullptr;
    if (!d) return;
    const double h = hoGetHandle(text);
    bool held = false;
    for (double &slot : d->labels)
        if (slot == h) {
            slot = kNoAxisLabel;
            held = true;
        }
    if (held) detach_axis_label(text);
}

void write_axis_label(GObject *text, const char *name, std::FILE *stream) {
    const int i = get_axis_label_index(text);
    if (i < 0 || !stream || !name) return;
    std::fprintf(stream, "set(get(%s,'Parent'),'%s',%s);\n", name, kLabelNames[i], name);
}

void write_axis_label_hook(GObject *text, const char *name, void *stream) {
    write_axis_label(text, name, static_cast<std::FILE *>(stream));
}

/* ===================================================== making and replacing */

namespace {

GObject *parent_is(GObject *axes) { return axes; }

GObject *new_axis_label_text(GObject *axes) {
    GObject *text = asGObject(new_text_object());
    const double handle = hoGetHandle(text);
    try {
        goApplyCreateArgs(&text, 1, 0, nullptr, parent_is, axes);
        set_text_StringFromString(text, nullptr);
        sgo_Clipping(text, 0);
        set_text_HorizontalAlignment(text, 1);
        attach_axis_label(text);
    } catch (...) { /* out of memory part way: no half-made label stays */
        if (handle2gobject(handle) == text) {
            release_axis_label(text);
            zodDestroyObject(text);
        }
        throw;
    }
    goCallCreateFcn(text);
    return text;
}

}  // namespace

GObject *get_axis_label_object(GObject *axes, int i) {
    if (!is_axes(axes) || i < 0 || i >= kAxisLabelCount) return nullptr;
    if (!label_in_slot(axes, i)) {
        GObject *text = new_axis_label_text(axes);
        /* CreateFcn may have deleted it, or the axes. */
        if (handle2gobject(hoGetHandle(text)) == text && ggo_parent(text) == axes) {
            axes_data(axes)->labels[i] = hoGetHandle(text);
            ard_label_cache_reset(axes, i);
            recompute_axis_render_data(axes);
            if (i < 3) ard_label_set_color(axes, text, i, get_axis_axiscolor(axes, i));
            ard_label_set_visible(axes, text, i, ggo_visible(axes) ? 1 : 0);
        }
    }
    update_axis_render_data(axes);
    return label_in_slot(axes, i);
}

GObject *get_axis_xlabel_object(GObject *axes) { return get_axis_label_object(axes, kAxisXLabel); }

void set_axis_label_object(GObject *axes, int i, GObject *object) {
    if (!is_axes(axes) || i < 0 || i >= kAxisLabelCount) return;
    GObject *current = label_in_slot(axes, i);
    if (object && object == current) return;
    if (object) {
        if (ggo_parent(object) != axes || hoGetClass(object) != TEXT_object)
            axesError(AxesMsg::NotATextChild, kLabelNames[i]);
        release_axis_label(object);
        attach_axis_label(object);
        current = label_in_slot(axes, i);
    }
    if (current) {
        axes_data(axes)->labels[i] = kNoAxisLabel;
        detach_axis_label(current);
        zodDestroyObject(current);
    }
    axes_data(axes)->labels[i] = object ? hoGetHandle(object) : kNoAxisLabel;
    ard_label_cache_reset(axes, i);
}

void set_axis_label_child(GObject *text, int index) {
    if (!text || hoGetClass(text) != TEXT_object || index < 0 || index >= kAxisLabelCount) return;
    GObject *axes = ggo_parent(text);
    if (is_axes(axes)) set_axis_label_object(axes, index, text);
}

/* ====================================================== the records' functions */

namespace {

void label_of(int i, GObject *axes, ValueCell *out) {
    GObject *text = get_axis_label_object(axes, i);
    *out = double_cell(text ? hoGetHandle(text) : -1.0);
}

void set_label(GObject *axes, ValueCell v, int i) { set_axis_label_object(axes, i, handle2gobject(v.d)); }

}  // namespace

ValueCell get_axis_xlabel(GObject *o, const PropertyRecord *) {
    ValueCell v;
    label_of(kAxisXLabel, o, &v);
    return v;
}
ValueCell get_axis_ylabel(GObject *o, const PropertyRecord *) {
    ValueCell v;
    label_of(kAxisYLabel, o, &v);
    return v;
}
ValueCell get_axis_zlabel(GObject *o, const PropertyRecord *) {
    ValueCell v;
    label_of(kAxisZLabel, o, &v);
    return v;
}
ValueCell get_axis_title(GObject *o, const PropertyRecord *) {
    ValueCell v;
    label_of(kAxisTitle, o, &v);
    return v;
}
void set_axis_xlabel(GObject *o, ValueCell v, const PropertyRecord *) { set_label(o, v, kAxisXLabel); }
void set_axis_ylabel(GObject *o, ValueCell v, const PropertyRecord *) { set_label(o, v, kAxisYLabel); }
void set_axis_zlabel(GObject *o, ValueCell v, const PropertyRecord *) { set_label(o, v, kAxisZLabel); }
void set_axis_title(GObject *o, ValueCell v, const PropertyRecord *) { set_label(o, v, kAxisTitle); }

ValueCell get_axis_children(GObject *axes, const PropertyRecord *) {
    GObject *parent = ggo_parent(axes);
    if (!zodIsObjectBeingDeleted(axes) && !(parent && zodIsObjectBeingDeleted(parent)))
        for (int i = 0; i < kAxisLabelCount && handle2gobject(hoGetHandle(axes)) == axes; ++i)
            get_axis_label_object(axes, i);
    static NReals list{0, nullptr};
    const double *handles = nullptr;
    list.count = ggo_childhandles(axes, &handles);
    list.values = const_cast<double *>(handles);
    return pointer_cell(&list);
}

void set_axis_children(GObject *axes, ValueCell v, const PropertyRecord *) {
    sgo_children(axes, static_cast<const NReals *>(v.p));
}

void set_axis_visible(GObject *axes, int on) {
    if ((ggo_visible(axes) ? 1 : 0) == (on ? 1 : 0)) return;
    for (int i = 0; i < kAxisLabelCount; ++i)
        if (GObject *text = label_in_slot(axes, i)) ard_label_set_visible(axes, text, i, on ? 1 : 0);
    sgo_visible(axes, on);
}
