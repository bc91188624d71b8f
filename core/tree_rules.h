/* tree_rules.h — which class may live below which, which handles users may
 * see, class ids by name, and moving objects in the tree: reparenting,
 * restacking of children, and the tree-wide class-method calls.
 *
 * IsValidParentClass, IsValidAncestorClass, IsHandleVisible and
 * ClassIdFromName are declared in property.h.
 */
#pragma once

#include "core/gobject.h"

class ZOInterface;

/* ----------------------------------------------------------------- rules */

/* The sixteen built-in graphics classes (root, figure, ui, axes, plot). */
bool IsBuiltinGraphicsClass(int32_t classId);
/* The parent rules on two objects: the class rule, and never the object
 * itself or one of its descendants (that would make a cycle). */
bool IsValidParent(GObject *child, GObject *parent);
/* True when a is o or one of o's ancestors. */
bool goIsSelfOrAncestor(const GObject *a, const GObject *o);
/* Classes derived from the object-model proxy class accept any child; -1
 * until that class is registered. */
extern int32_t ZOProxy_class;

/* ------------------------------------------------------------ reparenting */

/* Moves the object under the new parent (null detaches): leaves the old
 * figure, relinks the defaults, tells the axes, marks dirty, enters the new
 * figure.  A parent that would make a cycle is refused (false). */
bool GO_SetParent(GObject *o, GObject *newParent);
/* GO_SetParent with the object of the handle; false when the handle names
 * no graphics object or the move is refused. */
bool sgo_parent_handle(GObject *o, double handle);

/* --------------------------------------------------------------- stacking */

struct NReals;
/* Reorders the children to the list of handles (each naming a child of o)
 * and restacks those that moved. */
void sgo_children(GObject *o, const NReals *list);
/* Shows a visible figure's window, re-attaches a ui object, invalidates an
 * axes or an object inside one. */
void GO_Restack(GObject *o);
void GO_MoveToFront(GObject *o);

/* ------------------------------------------------ tree-wide class methods */

/* Class method slot 5 on the object, then on every descendant. */
void GO_EnterFigure(GObject *o);
/* Class method slot 6 on the object, then on every descendant. */
void GO_PixelsPerInchChanged(GObject *o);
