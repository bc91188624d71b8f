/* gobject_access.h — the ggo_* and sgo_* accessors of the generic fields of
 * a graphics object, and the walks up the tree.  Nothing else reads or
 * writes GObject fields.
 *
 * Setters of appearance follow one pattern: unchanged, nothing; else
 * GO_InvalObject, store, GO_SetDirty.  Setters of owned values (callbacks,
 * strings, host arrays) copy the new value before they free the old one, so
 * setting a value to itself never reads freed memory.
 */
#pragma once

#include "core/gobject.h"

class ZOInterface;

/* object model */
KDInterface *ggo_zoi(const GObject *o);
void sgo_zoi(GObject *o, KDInterface *zoi); /* takes a reference */
GObject *ggo_parent(const GObject *o);
double ggo_parent_handle(const GObject *o);
ZOInterface *ggo_children(const GObject *o); /* the head link of the child list */
bool ggo_has_children(const GObject *o);
GObject *get_parent_figure(GObject *o);
GObject *get_parent_axes(GObject *o);
GObject *get_parent_root(GObject *o);
/* The first child of the class whose handle is visible, else null. */
GObject *find_child_by_class(GObject *o, int32_t classId);
/* The first link after link whose object's handle is visible, else null. */
ZOInterface *next_visible_sibling(ZOInterface *link);
/* The object-model being-deleted state of the object. */
bool ggo_BeingDeleted(const GObject *o);
/* The handles of the children whose handles are visible, in stacking order,
 * in the object's cached array (valid until the next call); returns the
 * count. */
int ggo_childhandles(GObject *o, const double **handles);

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
void sgo_EraseMode(GObject *o, int mode);
void sgo_Selected(GObject *o, int on);
void sgo_SelectionHighlight(GObject *o, int on);
void sgo_Clipping(GObject *o, int on);
void sgo_visible(GObject *o, int on);
void sgo_visible_raw(GObject *o, int on); /* toolbar and tool buttons: store only */
void sgo_HitTest(GObject *o, int on);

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
inline const char *ggo_HelpTopicKey(const GObject *o) { return o->helpTopicKey; }
inline vxArray *ggo_UserData(const GObject *o) { return o->userData; }
inline vxArray *ggo_ApplicationData(const GObject *o) { return o->applicationData; }
inline SelectionHandleSet *ggo_selectionhandles(const GObject *o) { return o->selectionHandles; }
/* The object takes the set over and destroys the one it replaces. */
void sgo_selectionhandles(GObject *o, SelectionHandleSet *s);

/* callbacks: the old one is destroyed, a copy of the new one stored */
void sgo_ButtonDownFcn(GObject *o, MCallback cb);
void sgo_CreateFcn(GObject *o, MCallback cb);
void sgo_DeleteFcn(GObject *o, MCallback cb);
void sgo_Tag(GObject *o, const char *tag);
void sgo_HelpTopicKey(GObject *o, const char *key);
/* Host-array values: a persistent shared copy of the new value is stored
 * and the old one given back. */
void sgo_UserData(GObject *o, const vxArray *value);
void sgo_ApplicationData(GObject *o, const vxArray *value);

/* UIContextMenu: -1 while none is stored */
double ggo_uicontextmenu(const GObject *o);
void sgo_uicontextmenu(GObject *o, double handle);

/* destroy and write hooks; replacing a set hook by another warns */
void sgo_DestroyCallback(GObject *o, void (*hook)(GObject *));
void sgo_WriteCallback(GObject *o, void (*hook)(GObject *, const char *, void *));

/* pixel bounds; sgo_bounds also clears the invalidated byte and keeps a copy
 * as the previous bounds */
inline Rect *ggo_bounds(GObject *o) { return &o->bounds; }
inline Rect *ggo_oldbounds(GObject *o) { return &o->oldBounds; }
void sgo_bounds(GObject *o, const Rect *r);
inline void sgo_oldbounds(GObject *o, const Rect *r) { o->oldBounds = *r; }
inline bool ggo_invalidated(const GObject *o) { return o->invalidated; }

/* limits: ten doubles (five minimum/maximum pairs) or null for all NaN */
void sgo_datalimits(GObject *o, const double *limits);
void sgo_datalimits_nearzero(GObject *o, const double *limits);
inline const double *ggo_datalimits(const GObject *o) { return &o->dataLimits[0][0]; }
inline const double *ggo_datalimits_nearzero(const GObject *o) { return &o->nearZeroLimits[0][0]; }
/* LimInclude bytes: x, y, z, c, alpha */
inline const uint8_t *ggo_liminclude(const GObject *o) { return o->limInclude; }
inline bool ggo_xliminclude(const GObject *o) { return o->limInclude[0]; }
inline bool ggo_yliminclude(const GObject *o) { return o->limInclude[1]; }
inline bool ggo_zliminclude(const GObject *o) { return o->limInclude[2]; }
inline bool ggo_climinclude(const GObject *o) { return o->limInclude[3]; }
inline bool ggo_aliminclude(const GObject *o) { return o->limInclude[4]; }
void sgo_xliminclude(GObject *o, int on);
void sgo_yliminclude(GObject *o, int on);
void sgo_zliminclude(GObject *o, int on);
void sgo_climinclude(GObject *o, int on);
void sgo_aliminclude(GObject *o, int on);

/* property marks: one byte per class-table record while initial values or
 * defaults are applied (alloc_propmarks, free_propmarks: property.h) */
inline uint8_t *ggo_propmarks(const GObject *o) { return o->propertyMarks; }
void init_propmarks(GObject *o, int mode);

/* lighting of patches and surfaces */
inline int ggo_FaceLighting(const GObject *o) { return o->faceLighting; }
inline int ggo_EdgeLighting(const GObject *o) { return o->edgeLighting; }
inline int ggo_BackFaceLighting(const GObject *o) { return o->backFaceLighting; }
void sgo_FaceLighting(GObject *o, int v);
void sgo_EdgeLighting(GObject *o, int v);
void sgo_BackFaceLighting(GObject *o, int v);
inline double ggo_AmbientStrength(const GObject *o) { return o->ambientStrength; }
inline double ggo_DiffuseStrength(const GObject *o) { return o->diffuseStrength; }
inline double ggo_SpecularStrength(const GObject *o) { return o->specularStrength; }
inline double ggo_SpecularColorReflectance(const GObject *o) { return o->specularColorReflectance; }
inline double ggo_SpecularExponent(const GObject *o) { return o->specularExponent; }
void sgo_AmbientStrength(GObject *o, double v);
void sgo_DiffuseStrength(GObject *o, double v);
void sgo_SpecularStrength(GObject *o, double v);
void sgo_SpecularColorReflectance(GObject *o, double v);
void sgo_SpecularExponent(GObject *o, double v);

/* normals */
inline vxArray *ggo_auxnormals(const GObject *o) { return o->auxNormals; }
void sgo_auxnormals(GObject *o, const vxArray *normals);
void clear_auxnormals(GObject *o);
/* Computes the normals first (class method slot 3) when none is stored and
 * the object is in an axes. */
vxArray *ggo_VertexNormals(GObject *o);
inline vxArray *ggo_VertexNormals_raw(const GObject *o) { return o->vertexNormals; }
/* As sgo_auxnormals; then, unless the internal-set flag is raised,
 * NormalMode manual and the auxiliary normals cleared. */
void sgo_VertexNormals(GObject *o, const vxArray *normals);
void clear_VertexNormals(GObject *o);
inline int ggo_NormalMode(const GObject *o) { return o->normalMode; } /* 0 manual, 1 auto */
void sgo_NormalMode(GObject *o, int mode);
inline void sgo_NormalMode_raw(GObject *o, int mode) { o->normalMode = mode; }
