/* axes_camera.h — the writers of the camera, view and aspect values that
 * the layout and the property setters share. */
#pragma once

#include <functional>

#include "core/gobject.h"

struct View;

/* Sends the pre-set event of the named axes property with the new value,
 * runs store, then sends the post-set event; no set function, no Mode. */
void axes_notify_write(GObject *axes, const char *name, void *value, const std::function<void()> &store);

/* Notifying writers of the automatic camera (nothing for an equal value). */
void set_axis_cameratarget_notify(GObject *axes, const double *v);
void set_axis_cameraposition_notify(GObject *axes, const double *v);
void set_axis_cameraupvector_notify(GObject *axes, const double *v);
void set_axis_cameraviewangle_notify(GObject *axes, double v);
/* View from a manual camera: stored with the dimension rule, no event. */
void set_axis_view_quiet(GObject *axes, double azimuth, double elevation);
void set_axis_aspectratio_cache(GObject *axes, double a1, double a2);

void set_axis_view(GObject *axes, double azimuth, double elevation);
void set_axis_view(GObject *axes, const View *view);
void set_axis_camerapositionmode(GObject *axes, int mode);
void set_axis_cameratargetmode(GObject *axes, int mode);
void set_axis_cameraupvectormode(GObject *axes, int mode);

/* The front and back points where the line of sight through window pixel
 * (h, v) meets the limit box, per axis as (front, back) pairs. */
void compute_axis_currentpoint(double x[2], double y[2], double z[2], GObject *axes, int h, int v);
