/* drawing_pending.cpp — stand-ins until the figure and axes records land. */
#include "figure/drawing_pending.h"

int get_figure_Renderer(GObject *) { return 0; }
int get_figure_RendererMode(GObject *) { return 1; }
void set_figure_RendererMode(GObject *, int) {}
void set_figure_RendererData(GObject *, int) {}
int get_figure_DoubleBuffer(GObject *) { return 1; }
RenderEngineInstance *gf_RenderEngine(GObject *) { return nullptr; }
void sf_RenderEngineData(GObject *, RenderEngineInstance *) {}
int gf_RenderEngineState(GObject *) { return -1; }
void sf_RenderEngineState(GObject *, int) {}
void sf_nActiveLights(GObject *, int) {}
void sf_nTrueColorDescendants(GObject *, int) {}
bool gf_TrueColorMovie(GObject *) { return false; }
void figure_SetRendererAvailable(int, bool) {}
int get_axis_scale(GObject *, int) { return 0; }
void set_axis_numlights(GObject *, int) {}
