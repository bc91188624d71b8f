/* gobject_access.h — the ggo_* and sgo_* accessors of the generic fields of
 * a graphics object, and the walks up the tree.  Nothing else reads or
 * writes GObject fields. */
#pragma once

#include "core/gobject.h"

class ZOInterface;

/* object model */
KDInterface *ggo_zoi(const GObject *o);
void sgo_zoi(GObject *o, KDInterface *zoi); /* takes a reference */
GObject *ggo_parent(const GObject *o);
double ggo_parent_handle(const GObject *o);
ZOInterface *ggo_children(const GObject *o); /* the head link of the child list */
GObject *get_parent_figure(GObject *o);
GObject *get_parent_axes(GObject *o);
GObject *get_parent_root(GObject *o);
/* The first child of the class whose handle is visible, else null. */
GObject *find_child_by_class(GObject *o, int32_t classId);

/* flag word */
inline int ggo_EraseMode(const GObject *o) { return static_cast<int>(o->flags & kFlagEraseModeMask); }
inline bool ggo_visible(const GObject *o) { return o->flags & kFlagVisible; }
inline bool ggo_clipping(const GObject *o) { return o->flags & kFlagClipping; }
inline bool ggo_selected(const GObject *o) { return o->flags & kFlagSelected; }
inline bool ggo_selectionhighlight(const GObject *o) { return o->flags & kFlagSelectionHighlight; }
inline bool ggo_HitTest(const GObject *o) { return o->flags & kFlagHitTest; }
inline bool ggo_dirty(const GObject *o) { return o->flags & kFlagNeedsRedraw; }
inline bool ggo_flat2d(const GObject *o) { return o->flags & kFlagFlat; }
void sgo_flat2d(GObject *o, bool flat);

/* plain fields */
inline int ggo_HandleVisibility(const GObject *o) { return o->handleVisibility; }
inline void sgo_HandleVisibility(GObject *o, int v) { o->handleVisibility = v; }
inline bool ggo_interruptible(const GObject *o) { return o->interruptible; }
inline void sgo_Interruptible(GObject *o, int v) { o->interruptible = v != 0; }
inline bool ggo_Serializable(const GObject *o) { return o->serializable; }
inline void sgo_Serializable(GObject *o, int v) { o->serializable = v != 0; }
inline bool ggo_TrueColor(const GObject *o) { return o->trueColor; }
inline void sgo_TrueColor(GObject *o, int v) { o->trueColor = static_cast<uint8_t>(v); }
inline bool ggo_Transparent(const GObject *o) { return o->transparent; }
inline void sgo_Transparent(GObject *o, int v) { o->transparent = static_cast<uint8_t>(v); }
inline int ggo_BusyAction(const GObject *o) { return o->busyAction; }
inline void sgo_BusyAction(GObject *o, int v) { o->busyAction = v; }
inline void *ggo_private(const GObject *o) { return o->privateRecord; }
inline void sgo_private(GObject *o, void *p) { o->privateRecord = p; }
inline void sgo_methods(GObject *o, ClassMethods *m) { o->methods = m; }
inline void sgo_proptable(GObject *o, PropertyRecord **records) { o->ownRecords = records; }
inline void sgo_nprops(GObject *o, int n) { o->ownRecordCount = n; }
inline int ggo_nprims(const GObject *o) { return o->primitiveCount; }
inline void sgo_nprims(GObject *o, int n) { o->primitiveCount = n; }
inline double ggo_hitz(const GObject *o) { return o->hitZ; }
inline void sgo_hitz(GObject *o, double z) { o->hitZ = z; }
inline DefaultValueNode *ggo_defaults(const GObject *o) { return o->defaults; }
inline MCallback ggo_ButtonDownFcn(const GObject *o) { return o->buttonDownFcn; }
inline MCallback ggo_CreateFcn(const GObject *o) { return o->createFcn; }
inline MCallback ggo_DeleteFcn(const GObject *o) { return o->deleteFcn; }
inline const char *ggo_Tag(const GObject *o) { return o->tag; }
inline vxArray *ggo_UserData(const GObject *o) { return o->userData; }
inline vxArray *ggo_ApplicationData(const GObject *o) { return o->applicationData; }
inline SelectionHandleSet *ggo_selectionhandles(const GObject *o) { return o->selectionHandles; }
inline void sgo_selectionhandles(GObject *o, SelectionHandleSet *s) { o->selectionHandles = s; }

/* callbacks: the old one is destroyed, a copy of the new one stored */
void sgo_ButtonDownFcn(GObject *o, MCallback cb);
void sgo_CreateFcn(GObject *o, MCallback cb);
void sgo_DeleteFcn(GObject *o, MCallback cb);
void sgo_Tag(GObject *o, const char *tag);

/* limits: ten doubles (five minimum/maximum pairs) or null for all NaN */
void sgo_datalimits(GObject *o, const double *limits);
void sgo_datalimits_nearzero(GObject *o, const double *limits);
