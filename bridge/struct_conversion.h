/* struct_conversion.h — trees of objects as host structure arrays and back:
 * the commands handle2struct and struct2handle, and the reader that the
 * figure-file loader shares with struct2handle.
 *
 * One element per object, with the fields, in this order:
 *   type        the class name (a foreign class: "package.class")
 *   handle      the handle the object had when it was saved
 *   properties  a 1-by-1 structure of what is worth saving, or []:
 *                 class properties not at their default ("Units"-like
 *                 names first), "i_<name>" for instance properties, then
 *                 "Default<class><property>" for the object's own defaults;
 *                 handle objects inside values are marked complex doubles
 *   children    the saved children, last child first, or []
 *   special     axes: the 1-based positions in children of the title,
 *               x-, y- and z-label (0 for none); uicontextmenu: the
 *               handles of the saved objects that use it; else []
 *
 * Argument and format errors are the library's own exception
 * (kd::CKDException), which the commands turn into the host error
 * "VORMEL:Kodavine:kdError".
 */
#pragma once

#include <cstddef>

struct GObject;
struct NReals;
struct vxArray;

/* The names of an element's fields, in their fixed order. */
inline constexpr int kObjectStructFieldCount = 5;
extern const char *const kObjectStructFields[kObjectStructFieldCount];

/* Whether handle2struct writes the object: always with all, else while
 * its Serializable is on. */
bool handle2struct_isSaved(const GObject *o, bool all);

/* The N-by-1 structure array of the objects named by the handles, in
 * their order, objects that are not saved left out.  Raises
 * KD_InvalidObjectHandle for a handle that names no object and
 * KD_FigFileUnrelatedObjectHandles when one kept object lies in the tree
 * of another (or is named twice). */
vxArray *handle2struct_objects(const double *handles, size_t count, bool all);

/* Makes the objects of a structure array under the parents, one handle
 * for every element (count 1) or one for each; a list without handles puts
 * every element under the root.  With convert, saved handles inside
 * property values that name saved objects are mapped to the new objects.
 * Returns the new handles in element order, skipped elements left out
 * (free_NReals).  On any error the objects made so far are deleted. */
NReals *struct_to_objects(const vxArray *s, const NReals *parents, bool convert, bool all);

/* Deepest nesting of "children" the reader takes; deeper structures are
 * not in the format.  The walks keep no depth on the call stack, so this
 * only bounds what a structure may ask for. */
inline constexpr int kMaxObjectStructDepth = 16000;
