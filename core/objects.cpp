/* objects.cpp — generic creation, class registration, class method tables,
 * deletion and teardown, and the tree walkers.
 *
 * Divisions: class words and registration; method tables; creation;
 * class-method calls; deletion; walkers.
 */
#include "core/objects.h"

#include <cmath>
#include <deque>
#include <vector>

#include "axes/axes_services.h"
#include "bridge/figure_writer.h"
#include "bridge/kd_trap.h"
#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/core_messages.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_assert.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"
#include "core/properties.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/startup.h"
#include "figure/figure_services.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

int32_t FIGURE_object = -1, UIMENU_object = -1, UICONTROL_object = -1, AXES_object = -1,
        TEXT_object = -1, LINE_object = -1, PATCH_object = -1, SURFACE_object = -1,
        RECTANGLE_object = -1, LIGHT_object = -1, IMAGE_object = -1, UICONTEXTMENU_object = -1,
        UITOOLBAR_object = -1, UIPUSHTOOL_object = -1, UITOGGLETOOL_object = -1, ROOT_object = -1,
        GObject_class = -1, HObject_class = -1, Bean_class = -1;

KDFlags g_kdFlags;

/* ============================================ class words and registration */

namespace {

HObjectFunctionTable g_sharedFunctions;
ClassMethods *g_gobjectMethods = nullptr;

ZOInterface *handleToZOInterface(double handle) {
    HObject *h = handle2pointer(handle);
    if (!h || !utInstanceOf(h->classId, GObject_class)) return nullptr;
    return ggo_zoi(asGObject(h));
}

/* Registers every class in the order IsClassGraphicalComponent relies on,
 * then publishes each to the object model. */
void register_all_classes() {
    struct Registration {
        int32_t *word;
        const char *name;
        utObjectConstructor constructor;
        const int32_t *parent;
    };
    const Registration classes[] = {
        {&FIGURE_object, "figure", new_figure_object, &GObject_class},
        {&UIMENU_object, "uimenu", new_uimenu_object, &GObject_class},
        {&UICONTROL_object, "uicontrol", new_uicontrol_object, &GObject_class},
        {&AXES_object, "axes", new_axes_object, &GObject_class},
        {&TEXT_object, "text", new_text_object, &GObject_class},
        {&LINE_object, "line", new_line_object, &GObject_class},
        {&PATCH_object, "patch", new_patch_object, &GObject_class},
        {&SURFACE_object, "surface", new_surface_object, &GObject_class},
        {&RECTANGLE_object, "rectangle", new_rectangle_object, &GObject_class},
        {&LIGHT_object, "light", new_light_object, &GObject_class},
        {&IMAGE_object, "image", new_image_object, &GObject_class},
        {&UICONTEXTMENU_object, "uicontextmenu", new_uicontextmenu_object, &GObject_class},
        {&UITOOLBAR_object, "uitoolbar", new_uitoolbar_object, &GObject_class},
        {&UIPUSHTOOL_object, "uipushtool", new_uipushtool_object, &GObject_class},
        {&UITOGGLETOOL_object, "uitoggletool", new_uitoggletool_object, &UIPUSHTOOL_object},
        {&ROOT_object, "root", new_root_object_for_registry, &GObject_class},
    };
    GObject_class = utRegisterObjectClass("GObject", HObject_class, nullptr);
    for (const Registration &r : classes) *r.word = utRegisterObjectClass(r.name, *r.parent, r.constructor);

    kdRegisterZOClass(-1, GObject_class, get_GObject_PropertyList(), nullptr, nullptr);
    void (*const publications[])() = {
        register_root_class,         register_figure_class,  register_uimenu_class,
        register_uicontextmenu_class, register_uicontrol_class, register_uitoolbar_class,
        register_uipushtool_class,   register_uitoggletool_class, register_axes_class,
        register_text_class,         register_line_class,    register_patch_class,
        register_surface_class,      register_rectangle_class, register_light_class,
        register_image_class,
    };
    for (auto publish : publications) publish();

    zoiSetHandleToZOInterfaceConverter(handleToZOInterface);
}

}  // namespace

bool IsClassGraphicalComponent(int32_t classId) { return classId > AXES_object && classId <= IMAGE_object; }

GObject *handle2gobject(double handle) {
    HObject *h = handle2pointer(handle);
    return h && GObject_class >= 0 && utInstanceOf(h->classId, GObject_class) ? asGObject(h) : nullptr;
}

const char *goClassName(const GObject *o) { return utGetClassName(hoGetClass(o)); }

HObjectFunctionTable *goSharedFunctionTable() { return &g_sharedFunctions; }

/* ========================================================= method tables */

namespace {

void warn_unset(const char *method, GObject *o) { kdWarning(CoreMsg::MethodNotSet, method, goClassName(o)); }
void warn_gobject(GObject *o) { kdWarning(CoreMsg::ClassFunctionsNotSet, goClassName(o)); }

TransformResult *unset_transform(GObject *o, void *, void *) { return warn_unset("Transform", o), nullptr; }
void unset_destroy(GObject *o) { warn_unset("Destroy", o); }
bool unset_objectInRect(GObject *o, const Rect *) { return warn_unset("ObjectInRect", o), false; }
void unset_computeNormals(GObject *o) { warn_unset("ComputeNormals", o); }
void do_nothing(GObject *) {}
void unset_render(GObject *o, int, void *, void *) { warn_unset("Render", o); }
void unset_zbufferRender(GObject *o, void *, void *) { warn_unset("Zbuffer Renderer", o); }
bool unset_okToRender(GObject *o, int) { return warn_unset("OkToRender", o), false; }
SubobjPoly *unset_getSubobjPoly(GObject *o, int, void *) { return warn_unset("GetSubobjPoly", o), nullptr; }

TransformResult *gobject_transform(GObject *o, void *, void *) { return warn_gobject(o), nullptr; }
void gobject_destroy(GObject *o) { warn_gobject(o); }
bool gobject_objectInRect(GObject *o, const Rect *) { return warn_gobject(o), false; }
void gobject_render(GObject *o, int, void *, void *) { warn_gobject(o); }
bool gobject_okToRender(GObject *o, int) { return warn_gobject(o), false; }
SubobjPoly *gobject_getSubobjPoly(GObject *o, int, void *) { return warn_gobject(o), nullptr; }

ClassMethods *gobject_methods() {
    if (!g_gobjectMethods) {
        ClassMethods *m = newMethodTable();
        setTransformMethod(m, gobject_transform);
        setDestroyMethod(m, gobject_destroy);
        setObjectInRectMethod(m, gobject_objectInRect);
        setRenderMethod(m, gobject_render);
        setOkToRenderMethod(m, gobject_okToRender);
        setGetSubobjPolyMethod(m, gobject_getSubobjPoly);
        g_gobjectMethods = m;
        InitCallbackQueue();
    }
    return g_gobjectMethods;
}

}  // namespace

ClassMethods *newMethodTable() {
    auto *m = static_cast<ClassMethods *>(utMalloc(sizeof(ClassMethods)));
    *m = ClassMethods{
        unset_transform,      /* 0 Transform */
        unset_destroy,        /* 1 Destroy */
        unset_objectInRect,   /* 2 ObjectInRect */
        unset_computeNormals, /* 3 ComputeNormals */
        do_nothing,           /* 4 LeaveFigure */
        do_nothing,           /* 5 EnterFigure */
        do_nothing,           /* 6 PixelsPerInch */
        unset_render,         /* 7 Render */
        unset_zbufferRender,  /* 8 Zbuffer Renderer */
        unset_okToRender,     /* 9 OkToRender */
        unset_getSubobjPoly,  /* 10 GetSubobjPoly */
    };
    return m;
}

void setTransformMethod(ClassMethods *m, TransformResult *(*f)(GObject *, void *, void *)) { m->transform = f; }
void setDestroyMethod(ClassMethods *m, void (*f)(GObject *)) { m->destroy = f; }
void setObjectInRectMethod(ClassMethods *m, bool (*f)(GObject *, const Rect *)) { m->objectInRect = f; }
void setComputeNormalsMethod(ClassMethods *m, void (*f)(GObject *)) { m->computeNormals = f; }
void setLeaveFigureMethod(ClassMethods *m, void (*f)(GObject *)) { m->leaveFigure = f; }
void setEnterFigureMethod(ClassMethods *m, void (*f)(GObject *)) { m->enterFigure = f; }
void setPixelsPerInchMethod(ClassMethods *m, void (*f)(GObject *)) { m->pixelsPerInch = f; }
void setRenderMethod(ClassMethods *m, void (*f)(GObject *, int, void *, void *)) { m->render = f; }
void setZbufferRenderMethod(ClassMethods *m, void (*f)(GObject *, void *, void *)) { m->zbufferRender = f; }
void setOkToRenderMethod(ClassMethods *m, bool (*f)(GObject *, int)) { m->okToRender = f; }
void setGetSubobjPolyMethod(ClassMethods *m, SubobjPoly *(*f)(GObject *, int, void *)) { m->getSubobjPoly = f; }
bool goMethodFalse(GObject *, int) { return false; }

/* ============================================================== creation */

void hoInitObject(HObject *o) {
    o->handle = -1; /* none until bound: giving up a half-made object must not give back handle 0 */
    if (HObject_class == -1) HObject_class = utRegisterObjectClass("HObject", -1, nullptr);
    o->classId = HObject_class;
    o->handle = new_handle(o);
}

double hoGetHandle(const HObject *o) { return o->handle; }
void hoSetHandle(HObject *o, double handle) { o->handle = handle; }
int32_t hoGetClass(const HObject *o) { return o->classId; }
void hoSetClass(HObject *o, int32_t classId) { o->classId = classId; }

void hoReleaseHandle(HObject *o) {
    if (o->handle >= 0) destroy_handle(o->handle);
}

GObject *goNewObject() {
    auto *o = static_cast<GObject *>(utCalloc(1, sizeof(GObject)));
    o->functions = &g_sharedFunctions;
    try {
        goInitObject(o);
    } catch (...) {
        goAbandonObject(o);
        throw;
    }
    return o;
}

void goAbandonObject(GObject *o) {
    /* The GObject methods' destroy warns about a class that forgot its own;
     * an object given up before its class finished it has none to forget. */
    if (o->methods && o->methods == g_gobjectMethods) {
        static ClassMethods quiet = [] {
            ClassMethods m = *g_gobjectMethods;
            m.destroy = do_nothing;
            return m;
        }();
        o->methods = &quiet;
    }
    if (ggo_zoi(o)) zodDestroyObject(o);
    else GO_Delete(o);
}

void goInitObject(GObject *o) {
    hoInitObject(asHObject(o));
    if (GObject_class == -1) register_all_classes();
    o->base.classId = GObject_class;
    goSetTypeEnumeration(utGetQNTClassesEnumStrs());
    ClassMethods *methods = gobject_methods();
    goFillFunctionTable(o->functions);
    o->methods = methods;
    o->defaults = defaults_NewNode();
    o->invalidated = 0;
    o->trueColor = 0;
    o->interruptible = 1;
    o->serializable = 1;
    o->flags |= kFlagVisible | kFlagHitTest;
    o->applicationData = new_empty_struct();
    o->busyAction = 0;
    o->handleVisibility = 0;
    o->flags |= kFlagSelectionHighlight | kFlagClipping;
    sgo_datalimits(o, nullptr);
    sgo_datalimits_nearzero(o, nullptr);
    for (uint8_t &b : o->limInclude) b = 1;
    setupKDZOInterface(o);
    o->destroyedListener = zodAddDestroyedListener(ggo_zoi(o), goZODestroyHook, nullptr);
}

void goSetClassAndInterface(GObject *o, int32_t classId) {
    o->base.classId = classId;
    setupKDZOInterface(o);
}

void goApplyInitialValues(GObject *o, int mode) {
    o->flags |= kFlagApplyingInitialValues;
    goApplyInitialValuesOfTable(o, mode);
    o->flags &= ~kFlagApplyingInitialValues;
}

bool goIsApplyingInitialValues(const GObject *o) { return o->flags & kFlagApplyingInitialValues; }

/* ==================================================== class-method calls */

TransformResult *goCallTransform(GObject *o, void *a, void *b) { return o->methods->transform(o, a, b); }

void goFreeTransformResult(TransformResult *r) {
    if (!r) return;
    utFree(r->first);
    utFree(r->second);
    utFree(r);
}

void GO_TransformObject(GObject *o) { goFreeTransformResult(goCallTransform(o, nullptr, nullptr)); }
bool goCallObjectInRect(GObject *o, const Rect *r) { return o->methods->objectInRect(o, r); }
void goCallComputeNormals(GObject *o) { o->methods->computeNormals(o); }
bool GO_OkToRender(GObject *o, int a) { return o->methods->okToRender(o, a); }

void goRenderObject(GObject *o, int a, void *b, void *c) {
    if (!get_parent_root(o) || zodIsObjectBeingDeleted(o)) return;
    WindowPtr w = nullptr;
    if (GObject *fig = get_parent_figure(o)) {
        w = gf_window(fig);
        if (w) set_current_Window(w);
    }
    if (ggo_EraseMode(o) == 2) {
        wm_SetDrawMode(w, 2, goGetBackgroundColor(o));
        o->methods->render(o, a, b, c);
        wm_SetDrawMode(w, 0, goGetBackgroundColor(o));
    } else {
        o->methods->render(o, a, b, c);
    }
}

void GO_RenderObject(GObject *o) { goRenderObject(o, 1, nullptr, nullptr); }

void goCallZbufferRender(GObject *o, void *a, void *b) {
    o->methods->zbufferRender(o, a, b);
    o->flags &= ~kFlagNeedsRedraw;
}

void goCallCreateFcn(GObject *o) {
    goCallInternalCallback(o, o->createFcn, "CreateFcn", nullptr, nullptr, nullptr);
}

/* ============================================================== deletion */

namespace {

void leave_figure_visit(GObject *o, void *, void *) { o->methods->leaveFigure(o); }

}  // namespace

/* A walk along the tree's own links, so that no depth of tree can exhaust
 * the stack; nothing here runs user code that could change the links. */
void goClearDeleteFcnInTree(GObject *top) {
    ZOInterface *stop = ggo_zoi(top);
    sgo_DeleteFcn(top, nullptr);
    ZOInterface *node = stop;
    for (;;) {
        ZOInterface *head = zoiGetChildren(node);
        ZOInterface *next = head ? zoiGetNextSibling(head) : nullptr;
        if (!next || next == head) {
            /* no children: the next sibling of the nearest ancestor that has one */
            next = nullptr;
            while (node && node != stop) {
                ZOInterface *sib = zoiGetNextSibling(node);
                if (sib && !sib->isHead()) {
                    next = sib;
                    break;
                }
                node = zoiGetParent(node);
            }
            if (!next) return;
        }
        node = next;
        if (auto *o = static_cast<GObject *>(zoiGetObject(node))) sgo_DeleteFcn(o, nullptr);
    }
}

void goRefuseRootDeletion(const GObject *o) {
    /* A root that never finished starting is not the root yet: start-up
     * gives it up like any other half-made object. */
    if (hoGetClass(o) == ROOT_object && o == get_root_object() && !kdIsTerminating())
        kdError(CoreMsg::RootMayNotBeDeleted);
}

void HO_Delete(GObject *o) { zodDestroyObject(o); }

void hoDestroy(GObject *o) {
    o->functions->destroy(o);
    markDatabaseUpdatePending();
}

int goCountLiveChildren(GObject *o) {
    int n = 0;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && !zodIsObjectBeingDeleted(child)) ++n;
    }
    return n;
}

namespace {

/* Deleting a deep tree nests one deletion per level.  Past this depth the
 * children are cut off and deleted from the outermost level instead, so
 * that the call stack stays bounded whatever the depth. */
constexpr int kDeferredDeletionDepth = 64;
std::vector<GObject *> children_of(GObject *o);
int g_deletionDepth = 0;
bool g_drainingDeferred = false;
std::deque<double> g_deferredDeletions;

void defer_children(GObject *o) {
    for (GObject *child : children_of(o)) {
        if (zodIsObjectBeingDeleted(child)) continue;
        g_deferredDeletions.push_back(hoGetHandle(child));
        defaults_SetParent(child->defaults, nullptr);
        zoiSetParent(ggo_zoi(child), nullptr);
    }
}

/* quietly: while an error is on its way out, that error is the one told */
void drain_deferred_deletions(bool quietly) {
    g_drainingDeferred = true;
    struct Done {
        ~Done() { g_drainingDeferred = false; }
    } done;
    while (!g_deferredDeletions.empty()) {
        const double h = g_deferredDeletions.front();
        g_deferredDeletions.pop_front();
        GObject *c = handle2gobject(h);
        if (!c) continue;
        if (!quietly) {
            zodDestroyObject(c);
            continue;
        }
        try {
            zodDestroyObject(c);
        } catch (...) {
        }
    }
}

void delete_children(GObject *o);

}  // namespace

void goDeleteChildren(GObject *o) {
    if (g_deletionDepth >= kDeferredDeletionDepth) {
        defer_children(o);
        return;
    }
    ++g_deletionDepth;
    try {
        delete_children(o);
    } catch (...) {
        --g_deletionDepth;
        if (g_deletionDepth == 0 && !g_drainingDeferred) drain_deferred_deletions(true);
        throw;
    }
    --g_deletionDepth;
    if (g_deletionDepth == 0 && !g_drainingDeferred) drain_deferred_deletions(false);
}

namespace {

void delete_children(GObject *o) {
    ZOInterface *head = ggo_children(o);
    int n = zoiGetNumberOfSiblings(head);
    int count = 0;
    double handle = hoGetHandle(o);
    ZOInterface *cursor = head;
    for (;;) {
        ZOInterface *next = zoiGetNextSibling(cursor);
        if (!next || next == head) break;
        auto *child = static_cast<GObject *>(zoiGetObject(next));
        if (!child || zodIsObjectBeingDeleted(child)) {
            if (cursor != head) zoiSetParent(cursor, nullptr);
            cursor = next;
            continue;
        }
        zodDestroyObject(child);
        if (handle2pointer(handle) != asHObject(o)) return; /* a DeleteFcn deleted the parent */
        if (++count > n) {
            int m = goCountLiveChildren(o);
            if (m >= n) {
                kdWarning(CoreMsg::TooManyObjectsWhileDeleting, goClassName(o));
                goClearDeleteFcnInTree(o);
            } else {
                n = m;
            }
            count = 0;
        }
        if (cursor == head) cursor = head = ggo_children(o);
    }
    if (cursor != head) {
        if (auto *last = static_cast<GObject *>(zoiGetObject(cursor))) defaults_SetParent(last->defaults, nullptr);
        zoiSetParent(cursor, nullptr);
    }
}

}  // namespace

void goZODestroyHook(ZOInterface *zoi, void *, void *, void *) {
    GObject *o = kdInterfaceObject(zoi);
    if (!o) return;
    zodSetObjectBeingDeleted(o, false);
    if (hoGetClass(o) == FIGURE_object) {
        if (WindowPtr w = gf_window(o)) {
            set_current_Window(w);
            wm_HideWindow(w);
        }
    } else {
        g_kdFlags.erasePending = 1;
        GO_InvalObject(o);
        g_kdFlags.erasePending = 0;
    }
    zodSetObjectBeingDeleted(o, true);
    zodDeleteListener(o->destroyedListener);
    o->destroyedListener = nullptr;
    goLeaveFigureForDeletion(o);
    goCallInternalCallback(o, o->deleteFcn, "DeleteFcn", nullptr, nullptr, nullptr);
}

void GO_LeaveFigure(GObject *o) {
    to_all_in_family_tree_children_first(o, leave_figure_visit, nullptr, nullptr);
    o->methods->leaveFigure(o);
}

void goDestroyObject(GObject *o) {
    goRefuseRootDeletion(o);
    if (o->destroyHook) o->destroyHook(o);
    if (o->methods && o->methods->destroy) o->methods->destroy(o);
    if (ggo_visible(o) && get_parent_axes(o)) axis_child_changed(o);
    if (o->selectionHandles) {
        destroySelectionHandleSet(o->selectionHandles);
        utFree(o->selectionHandles);
        o->selectionHandles = nullptr;
    }
    DestroyMCallback(o->buttonDownFcn);
    DestroyMCallback(o->createFcn);
    DestroyMCallback(o->deleteFcn);
    o->buttonDownFcn = o->createFcn = o->deleteFcn = nullptr;
    utFree(o->helpTopicKey);
    utFree(o->tag);
    utFree(o->childHandles);
    o->helpTopicKey = o->tag = nullptr;
    o->childHandles = nullptr;
    o->childHandleCount = 0;
    releaseVormelArray(o->userData);
    releaseVormelArray(o->applicationData);
    o->userData = o->applicationData = nullptr;
    if (o->zoi) {
        ZOInterface *head = ggo_children(o);
        for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c))
            if (auto *child = static_cast<GObject *>(zoiGetObject(c))) defaults_SetParent(child->defaults, nullptr);
    }
    defaults_FreeList(o->defaults);
    o->defaults = nullptr;
    if (o->zoi) {
        zodReleaseInterface(o->zoi);
        o->zoi = nullptr;
    }
    forgetFigureSavedAsFigFile(o);
    hoReleaseHandle(asHObject(o));
}

void GO_Delete(GObject *o) {
    goDestroyObject(o);
    utFree(o);
}

/* ================================================================ copying */

namespace {

/* One object of a copy: the new object, linked and alive, without children. */
GObject *copy_one(GObject *source, GObject *newParent) {
    GObject *copy = asGObject(utCreateQNObject(hoGetClass(source)));
    if (!copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    try {
        defaults_CopyOwn(ggo_defaults(source), ggo_defaults(copy));
        {
            struct InternalSet {
                bool previous = goSetInternalSet(true);
                ~InternalSet() { goSetInternalSet(previous); }
            } internal;
            prop_CopyProperties(copy, source);
        }
        goSetHandle(copy, "Parent", hoGetHandle(newParent));
    } catch (...) { /* not linked yet (out of memory, say): the copy goes */
        goAbandonObject(copy);
        throw;
    }
    /* Alive from here on, and announced to its parent once linked; an
     * error of a listener told of it reaches the caller as a host error. */
    try {
        zoiActivate(ggo_zoi(copy));
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
    return copy;
}

}  // namespace

GObject *goCopyObjectTree(GObject *source, GObject *newParent) {
    /* Children are taken from the last to the first, so that the copies
     * stack as the originals do; each list is read when the copy of its
     * object is made, since copying runs property listeners.  A stack of
     * its own keeps deep trees off the call stack. */
    struct Level {
        double copy;
        bool axes;
        std::vector<double> kids;
        size_t next;
    };
    auto level_of = [](GObject *from, GObject *copy) {
        Level level{hoGetHandle(copy), hoGetClass(from) == AXES_object, {}, 0};
        ZOInterface *head = ggo_children(from);
        for (ZOInterface *c = zoiGetPreviousSibling(head); c && !c->isHead(); c = zoiGetPreviousSibling(c))
            if (auto *child = static_cast<GObject *>(zoiGetObject(c))) level.kids.push_back(hoGetHandle(child));
        return level;
    };
    GObject *top = copy_one(source, newParent);
    std::vector<Level> stack;
    stack.push_back(level_of(source, top));
    while (!stack.empty()) {
        Level &level = stack.back();
        GObject *copy = handle2gobject(level.copy);
        if (level.next == level.kids.size() || !copy) { /* done, or a listener deleted the copy */
            stack.pop_back();
            continue;
        }
        GObject *child = handle2gobject(level.kids[level.next++]);
        if (!child || !ggo_Serializable(child) || zodIsObjectBeingDeleted(child)) continue;
        /* A copied label is the same label of the copied axes. */
        const int label = level.axes ? get_axis_label_index(child) : -1;
        GObject *childCopy = copy_one(child, copy);
        if (label >= 0) set_axis_label_child(childCopy, label);
        stack.push_back(level_of(child, childCopy)); /* level is not used after this */
    }
    return top;
}

/* =============================================================== walkers */

namespace {

std::vector<GObject *> children_of(GObject *o) {
    std::vector<GObject *> kids;
    if (!o->zoi) return kids;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c))
        if (auto *child = static_cast<GObject *>(zoiGetObject(c))) kids.push_back(child);
    return kids;
}

/* Depth first with a stack of its own, so that no depth of tree exhausts
 * the call stack.  Each object's children are read when its turn comes;
 * skip (when given) leaves out an object and everything below it. */
template <class Pre, class Post, class Skip>
void walk_descendants(GObject *top, Pre pre, Post post, Skip skip) {
    struct Level {
        std::vector<GObject *> kids;
        size_t next = 0;
        GObject *self;
    };
    std::vector<Level> stack;
    stack.push_back({children_of(top), 0, top});
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next == level.kids.size()) {
            GObject *done = level.self;
            stack.pop_back();
            if (done != top) post(done);
            continue;
        }
        GObject *child = level.kids[level.next++];
        if (skip(child)) continue;
        pre(child);
        stack.push_back({children_of(child), 0, child});
    }
}

}  // namespace

void to_all_in_family_tree(GObject *o, void (*visitor)(GObject *, void *, void *), void *a, void *b) {
    walk_descendants(o, [&](GObject *c) { visitor(c, a, b); }, [](GObject *) {}, [](GObject *) { return false; });
}

void to_all_in_family_tree_children_first(GObject *o, void (*visitor)(GObject *, void *, void *), void *a,
                                          void *b) {
    walk_descendants(o, [](GObject *) {}, [&](GObject *c) { visitor(c, a, b); }, [](GObject *) { return false; });
}

/* What the destroy hook runs: a subtree whose LeaveFigure already ran in
 * the walk of an ancestor being deleted is not walked again, so that
 * deleting a tree costs its size, not its size times its depth.  Objects
 * put below such a subtree afterwards run their own in their own hook. */
void goLeaveFigureForDeletion(GObject *o) {
    if (o->flags & kFlagLeftFigure) return;
    walk_descendants(
        o, [](GObject *) {},
        [](GObject *c) {
            c->methods->leaveFigure(c);
            c->flags |= kFlagLeftFigure;
        },
        [](GObject *c) { return (c->flags & kFlagLeftFigure) != 0; });
    o->methods->leaveFigure(o);
    o->flags |= kFlagLeftFigure;
}

namespace {

struct UserDataWalk {
    bool (*fn)(vxArray *, void *);
    void *data;
};

/* Each value is read for the call and given back after it, so fn may
 * change the tree but must not keep the value. */
bool visit_user_data(double handle, void *walk) {
    const auto *w = static_cast<const UserDataWalk *>(walk);
    for (const char *name : {"UserData", "ApplicationData"}) {
        if (!handle2gobject(handle)) return false;
        auto *value = static_cast<vxArray *>(hGetPointer(handle, name));
        const bool stop = w->fn(value, w->data);
        hReleasePointer(handle, name, value);
        if (stop) return true;
    }
    return false;
}

}  // namespace

bool goToEachUserDataInTree(double handle, bool (*fn)(vxArray *value, void *data), void *data) {
    UserDataWalk walk{fn, data};
    return goToEachNodeInTree(handle, visit_user_data, &walk);
}

bool goToEachNodeInTree(double handle, bool (*visitor)(double, void *), void *data) {
    /* Handles, looked up when their turn comes: the visitor may change the
     * tree.  A stack of its own keeps deep trees off the call stack. */
    std::vector<double> pending{handle};
    while (!pending.empty()) {
        const double h = pending.back();
        pending.pop_back();
        if (visitor(h, data)) return true;
        GObject *o = handle2gobject(h);
        if (!o) continue;
        std::vector<GObject *> kids = children_of(o);
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) pending.push_back(hoGetHandle(*k));
    }
    return false;
}
