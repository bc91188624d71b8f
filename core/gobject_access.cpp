/* gobject_access.cpp — accessors of the generic fields and walks up the
 * tree. */
#include "core/gobject_access.h"

#include <cmath>
#include <limits>

#include "bridge/zo_bridge.h"
#include "core/objects.h"
#include "ut.h"
#include "vx.h"

KDInterface *ggo_zoi(const GObject *o) { return o->zoi; }

void sgo_zoi(GObject *o, KDInterface *zoi) {
    o->zoi = zoi;
    if (zoi) zoi->hold();
}

GObject *ggo_parent(const GObject *o) {
    return o->zoi ? static_cast<GObject *>(zoiGetObject(zoiGetParent(o->zoi))) : nullptr;
}

double ggo_parent_handle(const GObject *o) {
    GObject *p = ggo_parent(o);
    return p ? hoGetHandle(p) : -1.0;
}

ZOInterface *ggo_children(const GObject *o) { return o->zoi ? zoiGetChildren(o->zoi) : nullptr; }

GObject *get_parent_figure(GObject *o) {
    while (o && hoGetClass(o) != FIGURE_object) o = ggo_parent(o);
    return o;
}

GObject *get_parent_axes(GObject *o) {
    for (o = o ? ggo_parent(o) : nullptr; o && hoGetClass(o) != AXES_object;) o = ggo_parent(o);
    return o;
}

GObject *get_parent_root(GObject *o) {
    while (o && hoGetClass(o) != ROOT_object) o = ggo_parent(o);
    return o;
}

GObject *find_child_by_class(GObject *o, int32_t classId) {
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && hoGetClass(child) == classId && ggo_HandleVisibility(child) == 0) return child;
    }
    return nullptr;
}

void sgo_flat2d(GObject *o, bool flat) {
    if (flat)
        o->flags |= kFlagFlat;
    else
        o->flags &= ~kFlagFlat;
}

namespace {

void replace_callback(MCallback &slot, MCallback cb) {
    MCallback copy = cb ? CopyMCallback(cb) : nullptr;
    if (cb && !copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    DestroyMCallback(slot);
    slot = copy;
}

void set_limits(double (*limits)[2], const double *values) {
    for (int i = 0; i < kLimitCount; ++i)
        for (int j = 0; j < 2; ++j)
            limits[i][j] = values ? values[2 * i + j] : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void sgo_ButtonDownFcn(GObject *o, MCallback cb) { replace_callback(o->buttonDownFcn, cb); }
void sgo_CreateFcn(GObject *o, MCallback cb) { replace_callback(o->createFcn, cb); }
void sgo_DeleteFcn(GObject *o, MCallback cb) { replace_callback(o->deleteFcn, cb); }

void sgo_Tag(GObject *o, const char *tag) {
    if (tag == o->tag) return;
    char *copy = utStrdup(tag ? tag : "");
    utFree(o->tag);
    o->tag = copy;
}

void sgo_datalimits(GObject *o, const double *limits) { set_limits(o->dataLimits, limits); }
void sgo_datalimits_nearzero(GObject *o, const double *limits) { set_limits(o->nearZeroLimits, limits); }
