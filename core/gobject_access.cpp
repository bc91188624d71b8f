/* gobject_access.cpp — accessors of the generic fields and walks up the
 * tree.
 *
 * Divisions: object model and walks; callbacks, strings and limits; tree
 * and handles; flag word; owned values; limits; property marks; lighting;
 * normals.
 */
#include "core/gobject_access.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/common_messages.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/value_records.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

// Reaches an object's relatives through its zoi link and changes the generic fields so that
// drawing, ownership and the axes stay in step. The tree walks turn links back into objects, and
// the upward ones keep caches that last only for one tree generation. Setters of drawn state
// invalidate before the store and mark dirty after it; the visibility and limit setters also tell
// the axes when there is one. Vertex normals are computed on reading and dropped when the mode
// goes to automatic, so the normal setters and getters depend on each other.
KDInterface *ggo_zoi(const GObject *o) { return o->zoi; }

void sgo_zoi(GObject *o, KDInterface *zoi) {
    o->zoi = zoi;
    if (zoi) zoi->hold();
}

// The parent is found only through links: the object's link, the parent link, then back to an
// object. An object without a link has no parent here.
GObject *ggo_parent(const GObject *o) {
    return o->zoi ? static_cast<GObject *>(zoiGetObject(zoiGetParent(o->zoi))) : nullptr;
}

double ggo_parent_handle(const GObject *o) {
    GObject *p = ggo_parent(o);
    return p ? hoGetHandle(p) : -1.0;
}

// The head anchors the list and is not a child itself; callers step to its next sibling for the
// first child.
ZOInterface *ggo_children(const GObject *o) { return o->zoi ? zoiGetChildren(o->zoi) : nullptr; }

// A list whose next link is missing, or is the head again, counts as empty.
bool ggo_has_children(const GObject *o) {
    ZOInterface *head = ggo_children(o);
    ZOInterface *first = head ? zoiGetNextSibling(head) : nullptr;
    return first && !first->isHead();
}

namespace {

/* The nearest object of a class at or above nodes with children,
 * remembered while the tree's generation stays (zoiTreeGeneration): making
 * or walking a deep tree asks for the ancestors of neighbours, and each
 * answer then costs a step or two instead of the walk to the top. */
struct AncestorCache {
    // The key is a node that has a child, the value its nearest object of the class. A null value
    // is an answer too: no such object above.
    std::unordered_map<const GObject *, GObject *> nearest;
    uint64_t generation = 0;
    /* The last entry used: a drawing asks the same question many times. */
    const GObject *lastAbove = nullptr;
    // Has a meaning only while lastAbove is set; a new generation clears lastAbove alone.
    GObject *lastNearest = nullptr;
};

GObject *nearest_of_class(GObject *o, int32_t cls, AncestorCache &cache) {
    const uint64_t generation = zoiTreeGeneration();
    if (cache.generation != generation) {
        cache.nearest.clear();
        cache.generation = generation;
        cache.lastAbove = nullptr;
    }
    // Siblings share their answer, so a run of children under one parent costs one parent step
    // each. The class test comes first because an object of the class is its own answer, whatever
    // was found for its parent.
    if (o && hoGetClass(o) != cls && cache.lastAbove && ggo_parent(o) == cache.lastAbove) return cache.lastNearest;
    GObject *start = o;
    while (o && hoGetClass(o) != cls) {
        // The start is not looked up: it may be a leaf, and entries hold only for nodes that have
        // a child. Each later node was reached from a child of its own.
        if (o != start) {
            auto it = cache.nearest.find(o);
            if (it != cache.nearest.end()) {
                // May be null when an earlier walk reached the top without a match; the break
                // keeps that answer.
                o = it->second;
                break;
            }
        }
        o = ggo_parent(o);
    }
    /* Kept for the start's parent, which has a child and so cannot move
     * or lose its children without a new generation. */
    if (start && start != o)
        if (GObject *above = ggo_parent(start)) {
            // Past 1,048,576 entries the whole map is dropped rather than trimmed, and the entry
            // stored next is its first again.
            if (cache.nearest.size() > (1u << 20)) cache.nearest.clear();
            cache.nearest[above] = o;
            cache.lastAbove = above;
            cache.lastNearest = o;
        }
    return o;
}

// One cache per class, because an entry does not record which class was asked for; a shared map
// could answer a question about axes with a figure.
AncestorCache g_figureCache, g_axesCache, g_rootCache;

}  // namespace

// The walk starts at the object itself, so a figure is its own parent figure.
GObject *get_parent_figure(GObject *o) { return nearest_of_class(o, FIGURE_object, g_figureCache); }

// Starts one level up, unlike the figure and root walks, so an axes does not find itself.
GObject *get_parent_axes(GObject *o) { return o ? nearest_of_class(ggo_parent(o), AXES_object, g_axesCache) : nullptr; }

GObject *get_parent_root(GObject *o) { return nearest_of_class(o, ROOT_object, g_rootCache); }

GObject *find_child_by_class(GObject *o, int32_t classId) {
    ZOInterface *head = ggo_children(o);
    // The siblings form a ring through the head, so the walk ends on coming back to it.
    for (ZOInterface *c = zoiGetNextSibling(head); c && c != head; c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && hoGetClass(child) == classId && IsHandleVisible(child)) return child;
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

// Copying first lets a caller pass the callback already in the slot, and a failed copy is reported
// while the old one is still in place. A null callback empties the slot.
void replace_callback(MCallback &slot, MCallback cb) {
    MCallback copy = cb ? CopyMCallback(cb) : nullptr;
    if (cb && !copy) vxErrMsg(vxERR_OUT_OF_MEMORY);
    DestroyMCallback(slot);
    slot = copy;
}

// The values lie in pairs: i = 3, j = 1 reads values[7], the maximum of c.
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
    // The same pointer is the stored string itself. A null given to an object that has a tag is
    // stored as an empty string, not as null.
    if (tag == o->tag) return;
    char *copy = utStrdup(tag ? tag : "");
    utFree(o->tag);
    o->tag = copy;
}

void sgo_datalimits(GObject *o, const double *limits) { set_limits(o->dataLimits, limits); }
void sgo_datalimits_nearzero(GObject *o, const double *limits) { set_limits(o->nearZeroLimits, limits); }

/* ======================================================= tree and handles */

namespace {

void set_flag(GObject *o, uint32_t bit, bool on) {
    if (on)
        o->flags |= bit;
    else
        o->flags &= ~bit;
}

/* Unchanged: nothing; else invalidate, store, mark dirty. */
void set_appearance_flag(GObject *o, uint32_t bit, int on) {
    if (((o->flags & bit) != 0) == (on != 0)) return;
    GO_InvalObject(o);
    set_flag(o, bit, on != 0);
    GO_SetDirty(o, 1);
}

// Returns whether the slot was replaced. The test is on the pointer, so equal text at another
// address still counts as a change.
bool replace_string(char *&slot, const char *value) {
    if (value == slot) return false;
    char *copy = utStrdup(value ? value : "");
    utFree(slot);
    slot = copy;
    return true;
}

void replace_array(vxArray *&slot, const vxArray *value) {
    if (value == slot) return;
    vxArray *copy = value ? vxCreateSharedCopyNotOnArrayList(value) : nullptr;
    // Released only after the copy is made, since the new value may share data with the old one.
    releaseVormelArray(slot);
    slot = copy;
}

// k follows the order x, y, z, c, alpha. Any non-zero value becomes 1, so 2 after 1 is no change
// and the axes is not told.
void set_liminclude(GObject *o, int k, int on) {
    uint8_t v = on != 0;
    if (o->limInclude[k] == v) return;
    o->limInclude[k] = v;
    if (get_parent_axes(o)) axis_child_changed(o);
}

void set_lighting(GObject *o, int32_t &slot, int v) {
    if (slot == v) return;
    GO_InvalObject(o);
    slot = v;
    GO_SetDirty(o, 1);
}

void set_strength(GObject *o, double &slot, double v) {
    /* NaN equals only NaN, so 5 -> NaN and NaN -> 5 are changes. */
    if (equal_Double(slot, v)) return;
    GO_InvalObject(o);
    slot = v;
    GO_SetDirty(o, 1);
}

// Gives 0 also outside an axes or when the service is not installed; set_normals then skips the
// redraw.
int axes_light_count(GObject *o) {
    GObject *axes = get_parent_axes(o);
    const RedrawServices &sv = goRedrawServices();
    return axes && sv.axesLightCount ? sv.axesLightCount(axes) : 0;
}

void set_normals(GObject *o, vxArray *&slot, const vxArray *normals) {
    if (normals == slot) return;
    // Read once, before the store, so that invalidating and marking dirty happen together or not
    // at all.
    bool lights = axes_light_count(o) > 0;
    if (lights) GO_InvalObject(o);
    vxArray *copy = normals ? vxCreateSharedCopyNotOnArrayList(normals) : nullptr;
    vxDestroyArray(slot);
    slot = copy;
    if (lights) GO_SetDirty(o, 1);
}

}  // namespace

// Given the head link it finds the first visible child; given its own result it finds the next
// one.
ZOInterface *next_visible_sibling(ZOInterface *link) {
    for (ZOInterface *c = zoiGetNextSibling(link); c && !c->isHead(); c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && IsHandleVisible(child)) return c;
    }
    return nullptr;
}

bool ggo_BeingDeleted(const GObject *o) { return zodIsObjectBeingDeleted(o); }

int ggo_childhandles(GObject *o, const double **handles) {
    ZOInterface *head = ggo_children(o);
    int n = head ? zoiGetNumberOfSiblings(head) : 0;
    // The count includes hidden children, so the cached array is given up only when no child is
    // left.
    if (n == 0) {
        utFree(o->childHandles);
        o->childHandles = nullptr;
        o->childHandleCount = 0;
        *handles = nullptr;
        return 0;
    }
    // Room is made for all children: 5 children with 2 hidden take 5 places and 3 is returned. The
    // array does not shrink while children remain.
    if (o->childHandleCount < n) {
        o->childHandles = static_cast<double *>(utRealloc(o->childHandles, sizeof(double) * n));
        o->childHandleCount = n;
    }
    int k = 0;
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead() && k < n; c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && IsHandleVisible(child)) o->childHandles[k++] = hoGetHandle(child);
    }
    *handles = o->childHandles;
    return k;
}

/* ============================================================= flag word */

void sgo_EraseMode(GObject *o, int mode) {
    // Other bits would spill into the neighbouring flags: 5 becomes 1.
    mode &= static_cast<int>(kFlagEraseModeMask);
    if (ggo_EraseMode(o) == mode) return;
    /* Leaving a non-normal mode: the area is invalidated as a normal object. */
    if (mode == 0) o->flags &= ~kFlagEraseModeMask;
    // Going from 2 to 0 this already sees mode 0; going from 1 to 2 it still sees 1, as the new
    // mode is stored below.
    GO_InvalObject(o);
    o->flags = (o->flags & ~kFlagEraseModeMask) | static_cast<uint32_t>(mode);
    GO_SetDirty(o, 1);
}

void sgo_Selected(GObject *o, int on) { set_appearance_flag(o, kFlagSelected, on); }
void sgo_Clipping(GObject *o, int on) { set_appearance_flag(o, kFlagClipping, on); }

// The area is invalidated on any change, but the object is marked dirty only when it is selected.
void sgo_SelectionHighlight(GObject *o, int on) {
    if (ggo_selectionhighlight(o) == (on != 0)) return;
    GO_InvalObject(o);
    set_flag(o, kFlagSelectionHighlight, on != 0);
    if (ggo_selected(o)) GO_SetDirty(o, 1);
}

void sgo_visible(GObject *o, int on) {
    if (ggo_visible(o) == (on != 0)) return;
    bool redraw = true;
    // A text in normal erase mode without a string needs no redraw, so only its flag changes. If
    // the service is absent, the text is taken to have a string.
    if (hoGetClass(o) == TEXT_object && ggo_EraseMode(o) == 0) {
        const RedrawServices &sv = goRedrawServices();
        redraw = !sv.textHasString || sv.textHasString(o);
    }
    if (redraw) GO_InvalObject(o);
    set_flag(o, kFlagVisible, on != 0);
    if (redraw) GO_SetDirty(o, 1);
    // Runs even when the redraw was skipped, and after the store, so the axes finds the new
    // visibility.
    if (get_parent_axes(o)) axis_child_changed(o);
}

void sgo_visible_raw(GObject *o, int on) { set_flag(o, kFlagVisible, on != 0); }
void sgo_HitTest(GObject *o, int on) { set_flag(o, kFlagHitTest, on != 0); }

/* ========================================================== owned values */

void sgo_HelpTopicKey(GObject *o, const char *key) { replace_string(o->helpTopicKey, key); }
void sgo_UserData(GObject *o, const vxArray *value) { replace_array(o->userData, value); }
void sgo_ApplicationData(GObject *o, const vxArray *value) { replace_array(o->applicationData, value); }

// A stored 0 and a stored -1 both read as no menu.
double ggo_uicontextmenu(const GObject *o) { return o->uiContextMenu == 0 ? -1.0 : o->uiContextMenu; }

void sgo_uicontextmenu(GObject *o, double handle) {
    if (handle != o->uiContextMenu) o->uiContextMenu = handle;
}

void sgo_DestroyCallback(GObject *o, void (*hook)(GObject *)) {
    // Only presence is tested, so setting the same hook twice warns as well, while clearing with
    // null is silent. The new hook is stored in each case.
    if (o->destroyHook && hook) cmWarning(CommonMsg::DestroyHookStomped);
    o->destroyHook = hook;
}

void sgo_WriteCallback(GObject *o, void (*hook)(GObject *, const char *, void *)) {
    if (o->writeHook && hook) cmWarning(CommonMsg::WriteHookStomped);
    o->writeHook = hook;
}

void sgo_bounds(GObject *o, const Rect *r) {
    o->bounds = *r;
    o->invalidated = 0;
    o->oldBounds = *r;
}

/* ================================================================ limits */

void sgo_xliminclude(GObject *o, int on) { set_liminclude(o, 0, on); }
void sgo_yliminclude(GObject *o, int on) { set_liminclude(o, 1, on); }
void sgo_zliminclude(GObject *o, int on) { set_liminclude(o, 2, on); }
void sgo_climinclude(GObject *o, int on) { set_liminclude(o, 3, on); }
void sgo_aliminclude(GObject *o, int on) { set_liminclude(o, 4, on); }

/* ======================================================== property marks */

void init_propmarks(GObject *o, int mode) {
    ClassPropertyTable *table = goGetPropertyTable(o);
    if (!o->propertyMarks || !table) return;
    // Mode 0 tests kPropInitial, mode 1 kPropReset, and a record lacking that flag is marked 1. In
    // any other mode skip is 0 and all marks are cleared.
    uint32_t skip = mode == 0 ? uint32_t{kPropInitial} : mode == 1 ? uint32_t{kPropReset} : 0u;
    for (int i = 0; i < table->count; ++i)
        o->propertyMarks[i] = skip && !(table->records[i]->flags & skip) ? 1 : 0;
}

void alloc_propmarks(GObject *o, int mode) {
    // The old marks go first, so an object without a property table ends with none.
    free_propmarks(o);
    ClassPropertyTable *table = goGetPropertyTable(o);
    if (!table) return;
    o->propertyMarks = static_cast<uint8_t *>(utCalloc(table->count > 0 ? table->count : 1, 1));
    init_propmarks(o, mode);
}

void free_propmarks(GObject *o) {
    utFree(o->propertyMarks);
    o->propertyMarks = nullptr;
}

/* ============================================================== lighting */

void sgo_FaceLighting(GObject *o, int v) { set_lighting(o, o->faceLighting, v); }
void sgo_EdgeLighting(GObject *o, int v) { set_lighting(o, o->edgeLighting, v); }
void sgo_BackFaceLighting(GObject *o, int v) { set_lighting(o, o->backFaceLighting, v); }
void sgo_AmbientStrength(GObject *o, double v) { set_strength(o, o->ambientStrength, v); }
void sgo_DiffuseStrength(GObject *o, double v) { set_strength(o, o->diffuseStrength, v); }
void sgo_SpecularStrength(GObject *o, double v) { set_strength(o, o->specularStrength, v); }
void sgo_SpecularColorReflectance(GObject *o, double v) { set_strength(o, o->specularColorReflectance, v); }
void sgo_SpecularExponent(GObject *o, double v) { set_strength(o, o->specularExponent, v); }

/* =============================================================== normals */

void sgo_auxnormals(GObject *o, const vxArray *normals) { set_normals(o, o->auxNormals, normals); }

void clear_auxnormals(GObject *o) {
    vxDestroyArray(o->auxNormals);
    o->auxNormals = nullptr;
}

vxArray *ggo_VertexNormals(GObject *o) {
    // The work is put off until the normals are read; outside an axes the result can be null.
    if (!o->vertexNormals && get_parent_axes(o)) goCallComputeNormals(o);
    return o->vertexNormals;
}

void sgo_VertexNormals(GObject *o, const vxArray *normals) {
    set_normals(o, o->vertexNormals, normals);
    // Runs even if the array passed was already the stored one, so setting the same normals still
    // switches the mode to manual.
    if (!g_kdFlags.internalSet) {
        o->normalMode = 0;
        clear_auxnormals(o);
    }
}

void clear_VertexNormals(GObject *o) {
    vxDestroyArray(o->vertexNormals);
    o->vertexNormals = nullptr;
}

void sgo_NormalMode(GObject *o, int mode) {
    if (o->normalMode == mode) return;
    o->normalMode = mode;
    // Going to manual keeps the stored normals. Going to automatic drops both arrays, so
    // ggo_VertexNormals computes new ones at the next read in an axes.
    if (mode != 1) return;
    clear_VertexNormals(o);
    clear_auxnormals(o);
    GO_InvalObject(o);
    GO_SetDirty(o, 1);
}

void sgo_selectionhandles(GObject *o, SelectionHandleSet *s) {
    SelectionHandleSet *old = o->selectionHandles;
    // Stored before the old set is destroyed, so the object never points at a destroyed set.
    // Passing the current set again destroys nothing.
    o->selectionHandles = s;
    if (old && old != s) {
        destroySelectionHandleSet(old);
        utFree(old);
    }
}
