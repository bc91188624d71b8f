/* child_walk.h — the walks over an object's children that drawing, hit
 * testing and the renderer choice make: first to last (the first child is
 * the top of the stacking order) and last to first (drawing order).
 * Destroyed children are passed over, and a child may go while visited. */
#pragma once

#include "core/gobject.h"
#include "core/gobject_access.h"
#include "zo.h"

namespace walk_detail {
template <class F>
bool visit(void *object, void *context) {
    return (*static_cast<F *>(context))(static_cast<GObject *>(object));
}
}  // namespace walk_detail

/* f(child) -> bool: true stops the walk; the result says whether it stopped. */
template <class F>
bool forEachChildUntil(GObject *o, F f) {
    ZOInterface *head = o ? ggo_children(o) : nullptr;
    return head && zoiToEachSiblingObject(head, walk_detail::visit<F>, &f);
}

template <class F>
bool forEachChildBackwardUntil(GObject *o, F f) {
    ZOInterface *head = o ? ggo_children(o) : nullptr;
    return head && zoiToEachSiblingObjectBackward(head, walk_detail::visit<F>, &f);
}

template <class F>
void forEachChild(GObject *o, F f) {
    forEachChildUntil(o, [&f](GObject *c) {
        f(c);
        return false;
    });
}

template <class F>
void forEachChildBackward(GObject *o, F f) {
    forEachChildBackwardUntil(o, [&f](GObject *c) {
        f(c);
        return false;
    });
}

inline bool hasChildren(GObject *o) {
    return forEachChildUntil(o, [](GObject *) { return true; });
}
