/* drawing_pending.h — functions of the figure and axes records that the
 * drawing code calls; declared here until their branches land. */
#pragma once

#include <cstdint>

#include "axes/axes_services.h"
#include "axes/render_data.h"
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

/* the figure's display record */
ColorPtr gf_BackgroundColorPtr(GObject *figure);
Rect gf_PixelPosition(GObject *figure);
ColorPtr gf_BlackColorPtr(GObject *figure);
ColorPtr gf_WhiteColorPtr(GObject *figure);
ColorPtr gf_CrosshairColorPtr(GObject *figure);
void sf_CrosshairColorPtr(GObject *figure, ColorPtr colour);
ColorPtr gf_CrosshairXorColorPtr(GObject *figure);
/* Stores the colour (owned by the record from now on); returns the one
 * it replaces, which the caller destroys. */
ColorPtr sf_CrosshairXorColorPtr(GObject *figure, ColorPtr colour);
const Point *gf_last_pointer_pos(GObject *figure);
void sf_last_pointer_pos(GObject *figure, Point p);

/* the axes' layout beyond what the axes offer so far */
uint8_t *GetARDAxisEndOn(AxisRenderData *ard);
uint8_t *GetARDExactDecades(AxisRenderData *ard);
void SetARDFaceMask(AxisRenderData *ard, uint32_t mask);
void SetARDSortMode(AxisRenderData *ard, int mode);
GObject *ard_owner(AxisRenderData *ard);
bool axis_has_room_for_ticks(AxisRenderData *ard, int i, const int32_t *tickPixels, int n);
/* the text's Position z, for the depth order */
double get_text_Position_z(GObject *text);
GObject *ard_owner(AxisRenderData *ard);
/* the light class */
const double *get_light_position(GObject *light);
ColorPtr get_light_color(GObject *light);
int get_light_style(GObject *light);
/* the selection handles: extent added to the clip when asked, drawn, and
 * the object's bounds widened by them; true when drawn */
bool selection_handles_draw(GObject *object, bool addClip);
/* The box corners as rows of three doubles (x, y, depth), and the render
 * limits as five pairs. */
static_assert(sizeof(BoxCorner) == 3 * sizeof(double), "a box corner is three doubles");
inline double (*ard_box_corners(AxisRenderData *a))[3] { return reinterpret_cast<double (*)[3]>(GetARDBoxCorners(a)); }
inline double (*ard_render_limit_pairs(AxisRenderData *a))[2] {
    return reinterpret_cast<double (*)[2]>(GetArdRenderLimits(a));
}
