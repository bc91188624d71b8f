/* drawing_pending.h — functions of the figure and axes records that the
 * drawing code calls; declared here until their branches land. */
#pragma once

#include "core/gobject.h"

struct RenderEngineInstance;

/* the figure record and its window */
int get_figure_Renderer(GObject *figure);
int get_figure_RendererMode(GObject *figure);
void set_figure_RendererMode(GObject *figure, int mode);
void set_figure_RendererData(GObject *figure, int value);
int get_figure_DoubleBuffer(GObject *figure);
RenderEngineInstance *gf_RenderEngine(GObject *figure);
void sf_RenderEngineData(GObject *figure, RenderEngineInstance *instance);
int gf_RenderEngineState(GObject *figure);
void sf_RenderEngineState(GObject *figure, int state);
void sf_nActiveLights(GObject *figure, int n);
void sf_nTrueColorDescendants(GObject *figure, int n);
bool gf_TrueColorMovie(GObject *figure);
/* The Renderer enumeration row's unavailable status. */
void figure_SetRendererAvailable(int engine, bool available);

/* the axes */
int get_axis_scale(GObject *axes, int axis);
void set_axis_numlights(GObject *axes, int n);
