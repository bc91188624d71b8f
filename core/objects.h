/* objects.h — object lifetimes, class registration, class methods and the
 * tree walkers.
 *
 * Every object is made by its class constructor through goNewObject (or its
 * own larger record and goInitObject), lives with a handle and an
 * object-model interface, and is deleted through that interface: the
 * being-destroyed listener erases it and runs DeleteFcn, the children go,
 * then goDestroyObject tears it down.
 */
#pragma once

#include <cstdio>

#include "core/gobject.h"

/* ----------------------------------------------------- records and classes */
GObject *goNewObject();
void goInitObject(GObject *o);
/* Frees an object whose making failed before it was linked or alive (out
 * of memory part way): through its interface once it has one, as deletion
 * does, else directly.  Constructors call it before they raise. */
void goAbandonObject(GObject *o);
void hoInitObject(HObject *o);
void goSetClassAndInterface(GObject *o, int32_t classId);

double hoGetHandle(const HObject *o);
void hoSetHandle(HObject *o, double handle);
void hoReleaseHandle(HObject *o);
int32_t hoGetClass(const HObject *o);
void hoSetClass(HObject *o, int32_t classId);
inline double hoGetHandle(const GObject *o) { return o->base.handle; }
inline int32_t hoGetClass(const GObject *o) { return o->base.classId; }

bool IsClassGraphicalComponent(int32_t classId);
/* The object of a handle when it is a live graphics object, else null. */
GObject *handle2gobject(double handle);
/* The class name of an object, as the class registry knows it. */
const char *goClassName(const GObject *o);

/* The function table that goInitObject fills for objects without a record
 * of their own. */
HObjectFunctionTable *goSharedFunctionTable();

/* ----------------------------------------------------------- class methods */
ClassMethods *newMethodTable();
void setTransformMethod(ClassMethods *m, TransformResult *(*f)(GObject *, void *, void *));
void setDestroyMethod(ClassMethods *m, void (*f)(GObject *));
void setObjectInRectMethod(ClassMethods *m, bool (*f)(GObject *, const Rect *));
void setComputeNormalsMethod(ClassMethods *m, void (*f)(GObject *));
void setLeaveFigureMethod(ClassMethods *m, void (*f)(GObject *));
void setEnterFigureMethod(ClassMethods *m, void (*f)(GObject *));
void setPixelsPerInchMethod(ClassMethods *m, void (*f)(GObject *));
void setRenderMethod(ClassMethods *m, void (*f)(GObject *, int, void *, void *));
void setZbufferRenderMethod(ClassMethods *m, void (*f)(GObject *, void *, void *));
void setOkToRenderMethod(ClassMethods *m, bool (*f)(GObject *, int));
void setGetSubobjPolyMethod(ClassMethods *m, SubobjPoly *(*f)(GObject *, int, void *));
bool goMethodFalse(GObject *, int);

TransformResult *goCallTransform(GObject *o, void *a, void *b);
void goFreeTransformResult(TransformResult *r);
void GO_TransformObject(GObject *o);
bool goCallObjectInRect(GObject *o, const Rect *r);
void goCallComputeNormals(GObject *o);
bool GO_OkToRender(GObject *o, int a);
void goRenderObject(GObject *o, int a, void *b, void *c);
void GO_RenderObject(GObject *o);
void goCallZbufferRender(GObject *o, void *a, void *b);
void goCallCreateFcn(GObject *o);

/* --------------------------------------------------------------- lifecycle */
void goApplyInitialValues(GObject *o, int mode);
bool goIsApplyingInitialValues(const GObject *o);
/* Raises "Root object may not be deleted" unless the library terminates;
 * every deletion path asks before it touches anything. */
void goRefuseRootDeletion(const GObject *o);
void HO_Delete(GObject *o);
void hoDestroy(GObject *o);
void goDeleteChildren(GObject *o);
void goDestroyObject(GObject *o);
void GO_Delete(GObject *o);
class ZOInterface;
/* The being-destroyed listener's callback of every object. */
void goZODestroyHook(ZOInterface *zoi, void *clientData, void *value, void *eventValue);
/* A copy of the object and its serializable subtree under the new parent
 * (copyobj): properties copied with the internal-set flag raised, Parent
 * set last, children copied from the last to the first. */
GObject *goCopyObjectTree(GObject *source, GObject *newParent);
int goCountLiveChildren(GObject *o);
/* DeleteFcn cleared on the object and every descendant. */
void goClearDeleteFcnInTree(GObject *o);
/* Class method slot 4 on every descendant (children first), then on the object. */
void GO_LeaveFigure(GObject *o);
/* GO_LeaveFigure as the destroy hook runs it: once per subtree of a deletion. */
void goLeaveFigureForDeletion(GObject *o);

/* ------------------------------------------------------------------ walkers */
/* Depth first over the descendants (not the object itself): parent before
 * children, or children before their parent. */
void to_all_in_family_tree(GObject *o, void (*visitor)(GObject *, void *, void *), void *a, void *b);
void to_all_in_family_tree_children_first(GObject *o, void (*visitor)(GObject *, void *, void *), void *a,
                                          void *b);
bool goToEachNodeInTree(double handle, bool (*visitor)(double, void *), void *data);
/* fn(value, data) on the UserData and then the ApplicationData of every
 * object of the subtree, its root included; a true result ends the walk
 * and is returned. */
bool goToEachUserDataInTree(double handle, bool (*fn)(vxArray *value, void *data), void *data);

/* ------------------------------------------------------------------- writer */
/* One creation statement per serializable object of the subtree, as the
 * figure writer's M-file has them: "h<depth> = <class>(...);", a child's
 * list opening with ('Parent',h<depth - 1>; children from the last to the
 * first.  An object with Serializable off is left out with its subtree. */
void goWriteObjectScript(GObject *o, std::FILE *stream);
/* The depth of the statement being written (0 outside a write). */
int goScriptDepth();

/* ----------------------------------------------------- process-wide flags */
struct KDFlags {
    uint8_t erasePending;
    int32_t drawNow;
    uint8_t inSet;
    uint8_t internalSet;
    uint8_t propertyErrors = 1;
    uint8_t terminating;
};
extern KDFlags g_kdFlags;
