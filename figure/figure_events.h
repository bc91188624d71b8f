/* figure_events.h — the seven window handlers of a figure, their state
 * and payload functions, and the hit test. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

void figure_Expose(WindowPtr w);
void figure_Resize(WindowPtr w);
void figure_KeyPress(WindowPtr w, WMEvent *e);
void figure_ButtonDown(WindowPtr w, WMEvent *e);
void figure_ButtonMotion(WindowPtr w, WMEvent *e);
void figure_ButtonUp(WindowPtr w, WMEvent *e);
/* figure_CloseRequest: figure_services.h */

void figure_KeyState(GObject *figure, void *payload);
/* The key payload figure_KeyState reads (utFree). */
void *figure_KeyPayload(WMEvent *e);
void *figure_ButtonPayload(WMEvent *e);
void figure_UpdateCurrentState(GObject *figure, void *payload);
void figure_ButtonDownFree(GObject *figure, void *payload);
void figure_ButtonUpState(GObject *object, void *payload);
void figure_ButtonUpFree(GObject *object, void *payload);
void *figure_MotionPayload(WMEvent *e);
void figure_MotionState(GObject *figure, void *payload);

/* The object under the window point (window pixels), or null. */
GObject *figure_HitTest(Point point, GObject *object);
void object_ButtonDown(GObject *object, WMEvent *e);
GObject *figure_ButtonDownObject(GObject *figure);
void set_figure_ButtonDownObject(GObject *figure, GObject *object);
/* Clears the layout of every axes among the object's descendants. */
void recompute_subtree_axes(GObject *object);
