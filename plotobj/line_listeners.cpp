/* line_listeners.cpp — how a line follows changes of its drawing
 * properties: thirteen listeners shared by every line, attached to the
 * line class when it is published.  Before a change the line's area is
 * erased; after it the data limits, the flat mark, the primitive count,
 * the parent axes' layout and the fixed colour cells are brought up to
 * date and the line is marked for redraw.
 *
 * Divisions: the listener classes; the instances; publication.
 */
#include <cmath>
#include <cstring>

#include "axes/axes_services.h"
#include "bridge/kd_trap.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "plotobj/line_record.h"
#include "axes/data_limits.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ==================================================== the listener classes */

namespace {

/* The line a property event is about; null when there is none. */
GObject *event_line(ZOEvent *event) {
    ZOInterface *zoi = event ? event->getSourceInterface() : nullptr;
    // An interface already being destroyed may no longer have a usable object behind it, so its
    // state is checked before the object is asked for.
    if (!zoi || zoi->getState() >= ZO_STATE_DESTROYED) return nullptr;
    GObject *o = kdInterfaceObject(zoi);
    // The listeners cast the private record to a line's, so both the class and the presence of the
    // record are checked here, once for all of them.
    return o && hoGetClass(o) == LINE_object && ggo_private(o) ? o : nullptr;
}

/* Host errors leave a listener as the object model's own exceptions. */
template <typename Body>
bool on_line(ZOEvent *event, Body &&body) {
    // Returns false when the event has no usable line, and otherwise what the body returned. The
    // body receives a checked line and need not test it again.
    GObject *o = event_line(event);
    if (!o) return false;
    bool handled = true;
    kdRunAsObjectModelCode([&] { handled = body(o); });
    return handled;
}

// Attached to the pre-set event, when the record still holds the old values, so the area
// invalidated is the one the line covers now.
class UndrawListener : public ZOListener {
public:
    bool processEvent(ZOEvent *e) override {
        return on_line(e, [](GObject *o) {
            GO_InvalObject(o);
            return true;
        });
    }
};

// Attached to the post-set event, so the line is marked for redraw with its new values in place.
class RedrawListener : public ZOListener {
public:
    bool processEvent(ZOEvent *e) override {
        return on_line(e, [](GObject *o) {
            GO_SetDirty(o, 1);
            return true;
        });
    }
};

/* The new width of a set event. */
bool event_width(ZOEvent *e, double *v) {
    // The cast gives null for an event that is not a set event, and the caller then does nothing.
    auto *se = dynamic_cast<ZOPropertySetEvent *>(e);
    if (!se || !se->getValue()) return false;
    *v = *static_cast<const double *>(se->getValue());
    return true;
}

// The same test as in set_LineWidth, with the tolerance scaled by the new width. The two must stay
// alike: otherwise a stored change could go without a redraw, or an ignored one could erase the
// line.
bool width_changes(double from, double to) { return std::fabs(from - to) > std::fabs(utGetEps() * to); }

// Runs before the store. It saves the old width even when nothing will change, so that the
// post-set listener always compares against this set and not an earlier one.
class LineWidthUndrawListener : public ZOListener {
public:
    bool processEvent(ZOEvent *e) override {
        double v;
        if (!event_width(e, &v)) return false;
        return on_line(e, [v](GObject *o) {
            const double w = get_line_LineWidth(o);
            line_RememberLineWidth(o, w);
            if (!width_changes(w, v)) return false;
            GO_InvalObject(o);
            return true;
        });
    }
};

// By now the record holds the new width, so the comparison needs the saved one. Going from 0.5 to
// 2, the first listener saves 0.5, the setter stores 2, and this one compares 0.5 with 2 and marks
// the line dirty.
class LineWidthRedrawListener : public ZOListener {
public:
    bool processEvent(ZOEvent *e) override {
        double v;
        if (!event_width(e, &v)) return false;
        return on_line(e, [v](GObject *o) {
            const bool changed = width_changes(line_LineWidthBeforeSet(o), v);
            // The memory is cleared before the early return, so a saved width never outlives its
            // set.
            line_RememberLineWidth(nullptr, 0.0);
            if (!changed) return false;
            GO_SetDirty(o, 1);
            return true;
        });
    }
};

/* Limits and near-zero pair of one dimension, written in place. */
void store_limits(GObject *o, int dim, const double range[2], const double nearZero[2]) {
    // Both arrays are read whole and written back whole, which keeps the other dimensions as they
    // were. Dimension 1, for instance, touches only entries 2 and 3.
    double limits[2 * kLimitCount], nears[2 * kLimitCount];
    std::memcpy(limits, ggo_datalimits(o), sizeof limits);
    std::memcpy(nears, ggo_datalimits_nearzero(o), sizeof nears);
    limits[2 * dim] = range[0], limits[2 * dim + 1] = range[1];
    nears[2 * dim] = nearZero[0], nears[2 * dim + 1] = nearZero[1];
    sgo_datalimits(o, limits);
    sgo_datalimits_nearzero(o, nears);
}

// Brings the line's limits in one dimension up to date after its data has changed. The accessor
// and the dimension are fixed per instance; the line comes from the event.
class AxisDataChangeListener : public ZOListener {
public:
    AxisDataChangeListener(NReals *(*data)(GObject *), int dim) : data_(data), dim_(dim) {}
    bool processEvent(ZOEvent *e) override {
        return on_line(e, [this](GObject *o) {
            const NReals *d = data_(o);
            double range[2], nearZero[2];
            NReals_to_DataLimits(d, range, nearZero);
            store_limits(o, dim_, range, nearZero);
            // The axes are told after the new limits are stored, so that a layout reading them
            // finds the current ones.
            axis_child_changed(o);
            sgo_nprims(o, d->count);
            return true;
        });
    }

protected:
    NReals *(*data_)(GObject *);
    int dim_;
};

class XDataChangeListener : public AxisDataChangeListener {
public:
    XDataChangeListener() : AxisDataChangeListener(get_line_XData, 0) {}
};
class YDataChangeListener : public AxisDataChangeListener {
public:
    YDataChangeListener() : AxisDataChangeListener(get_line_YData, 1) {}
};
class ZDataChangeListener : public AxisDataChangeListener {
public:
    ZDataChangeListener() : AxisDataChangeListener(get_line_ZData, 2) {}
    // Replaces the shared version because ZData may be empty. Its limits are then 0 and 0, and the
    // primitive count set by the other data is kept.
    bool processEvent(ZOEvent *e) override {
        return on_line(e, [](GObject *o) {
            const NReals *z = get_line_ZData(o);
            double range[2] = {0, 0}, nearZero[2] = {0, 0};
            if (z->count > 0) NReals_to_DataLimits(z, range, nearZero);
            store_limits(o, 2, range, nearZero);
            const double big = utGetRealMax();
            // Flat means all z are zero or the range is the inverted pair (big, -big), which
            // contains no value. Data 0, 0, 0 is flat; data 0, 1 gives the range 0 to 1 and is
            // not.
            sgo_flat2d(o, (range[0] == 0 && range[1] == 0) || (range[0] == big && range[1] == -big));
            axis_child_changed(o);
            if (z->count > 0) sgo_nprims(o, z->count);
            return true;
        });
    }
};

/* The fixed colour cells of one colour field follow the colour: released
 * before it changes (UnAlloc, pre-set), allocated after (Alloc, post-set). */
class ColorCellListener : public ZOListener {
public:
    ColorCellListener(ColorPtr *(*field)(GObject *), bool allocate) : field_(field), allocate_(allocate) {}
    bool processEvent(ZOEvent *e) override {
        return on_line(e, [this](GObject *o) {
            GObject *figure = get_parent_figure(o);
            ColortablePtr table = figure ? figure_get_ColortablePtr(figure) : nullptr;
            WindowPtr w = figure ? gf_window(figure) : nullptr;
            // The field's address is resolved at each event, since the setter replaces the
            // pointer: before the set it leads to the old colour, after it to the new one.
            ColorPtr *colour = field_(o);
            // A marker colour of none or auto has a null pointer and holds no cells, so there is
            // nothing to allocate or release.
            if (*colour && table) {
                if (allocate_) wm_AllocateFixedColors(w, colour, 1, table);
                else wm_DeallocateFixedColors(w, colour, 1, table);
            }
            return true;
        });
    }

private:
    ColorPtr *(*field_)(GObject *);
    bool allocate_;
};

ColorPtr *fg_field(GObject *o) { return &line_data(o)->Color; }
ColorPtr *edge_field(GObject *o) { return &line_data(o)->MarkerEdgeColor.color; }
ColorPtr *face_field(GObject *o) { return &line_data(o)->MarkerFaceColor.color; }

class AllocColorListener : public ColorCellListener {
public:
    explicit AllocColorListener(ColorPtr *(*field)(GObject *)) : ColorCellListener(field, true) {}
};
class UnAllocColorListener : public ColorCellListener {
public:
    explicit UnAllocColorListener(ColorPtr *(*field)(GObject *)) : ColorCellListener(field, false) {}
};

/* ============================================================ the instances */

UndrawListener g_undraw;
// One instance of each listener serves every line, so none may keep data about a particular line
// between events. The saved width is the one exception and is kept apart, in line.cpp.
RedrawListener g_redraw;
LineWidthUndrawListener g_widthUndraw;
LineWidthRedrawListener g_widthRedraw;
XDataChangeListener g_xData;
YDataChangeListener g_yData;
ZDataChangeListener g_zData;
AllocColorListener g_allocFg(fg_field);
AllocColorListener g_allocEdge(edge_field);
AllocColorListener g_allocFace(face_field);
UnAllocColorListener g_unallocFg(fg_field);
UnAllocColorListener g_unallocEdge(edge_field);
UnAllocColorListener g_unallocFace(face_field);

// Up to two listeners before and two after a set; a null marks an unused place.
struct Wiring {
    const char *property;
    ZOListener *pre[2];
    ZOListener *post[2];
};
// Order within a row matters. Before a set the area is invalidated while the old colour still has
// its cells; after it, limits or cells are renewed before the line is marked for redraw. EraseMode
// has no row, so setting it triggers none of these listeners.
const Wiring kWiring[] = {
    {"XData", {&g_undraw, nullptr}, {&g_xData, &g_redraw}},
    {"YData", {&g_undraw, nullptr}, {&g_yData, &g_redraw}},
    {"ZData", {&g_undraw, nullptr}, {&g_zData, &g_redraw}},
    {"Marker", {&g_undraw, nullptr}, {&g_redraw, nullptr}},
    {"MarkerSize", {&g_undraw, nullptr}, {&g_redraw, nullptr}},
    {"LineStyle", {&g_undraw, nullptr}, {&g_redraw, nullptr}},
    {"LineWidth", {&g_widthUndraw, nullptr}, {&g_widthRedraw, nullptr}},
    {"Color", {&g_undraw, &g_unallocFg}, {&g_allocFg, &g_redraw}},
    {"MarkerEdgeColor", {&g_undraw, &g_unallocEdge}, {&g_allocEdge, &g_redraw}},
    {"MarkerFaceColor", {&g_undraw, &g_unallocFace}, {&g_allocFace, &g_redraw}},
};

/* The invalidation grows a line's area by its pixel margin. */
int plot_pixel_margin(GObject *o) { return hoGetClass(o) == LINE_object ? get_line_PixelMargin(o) : 0; }

}  // namespace

/* ============================================================= publication */

void register_line_class() {
    // The class has to be registered before it is looked up by name below, and its property list
    // must be complete so that each name in the table is found.
    kdRegisterZOClass(GObject_class, LINE_object, get_line_PropertyList(), defaultParentAxes, nullptr);
    ZOClass *cls = zodGetClassByName(utGetClassName(LINE_object));
    try {
        for (const Wiring &w : kWiring) {
            ZOPropInfo *prop = cls ? cls->getProperty(w.property) : nullptr;
            // A class that was not found leaves prop null as well, so both failures end in this
            // exception.
            if (!prop) throw InvalidPropertyException(w.property, utGetClassName(LINE_object));
            for (ZOListener *l : w.pre)
                if (l) cls->addListener(l, prop, ZOPropInfo::propertyPreSetEvent());
            for (ZOListener *l : w.post)
                if (l) cls->addListener(l, prop, ZOPropInfo::propertyPostSetEvent());
        }
    } catch (const InvalidPropertyException &e) {
        vxErrMsgTxt("%s\n", e.getMessage());
    }
    // The current services are read, extended and written back, so the other entries survive. A
    // pixel margin function already installed is left in place.
    RedrawServices services = goRedrawServices();
    if (!services.pixelMargin) {
        services.pixelMargin = plot_pixel_margin;
        goSetRedrawServices(services);
    }
}
