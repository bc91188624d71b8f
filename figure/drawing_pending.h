/* drawing_pending.h — functions of the figure and axes records that the
 * drawing code calls; declared here until their branches land. */
#pragma once

#include <cstdint>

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

/* the axes */
ColorPtr get_axis_color(GObject *axes); /* null for none */

/* the axes' layout (AxisRenderData) and properties */
struct AxisRenderData;
struct NStrings;
struct LightList;
struct LightingViewer;
struct LightingMaterial;
AxisRenderData *get_axis_ard(GObject *axes);
bool GetARDRenderable(AxisRenderData *ard);
double (*GetARDBoxCorners(AxisRenderData *ard))[3];
int16_t *GetARDNumTicksInRange(AxisRenderData *ard);
int16_t *GetARDOffsetToGoodTick(AxisRenderData *ard);
int32_t **GetARDTickPixels(AxisRenderData *ard);
int32_t **GetARDMinorTickPixels(AxisRenderData *ard);
NStrings *GetARDTickLabels(AxisRenderData *ard, int i);
int GetARDTickLabelScaleFactorExponent(AxisRenderData *ard, int i);
int64_t GetARDTickLabelScaleFactorExpPos(AxisRenderData *ard, int i);
double (*GetArdRenderLimits(AxisRenderData *ard))[2];
void copyARDMainAxesIntercepts(AxisRenderData *ard, int i, int out[3]);
uint8_t *GetARDAxisEndOn(AxisRenderData *ard);
uint8_t *GetARDExactDecades(AxisRenderData *ard);
void SetARDFaceMask(AxisRenderData *ard, uint32_t mask);
int GetARDSortMode(AxisRenderData *ard);
void SetARDSortMode(AxisRenderData *ard, int mode);
bool getARDonAxis(GObject *axes, int i, int x, int y);
bool axis_has_room_for_ticks(AxisRenderData *ard, int i, const int32_t *tickPixels, int n);
int update_axis_render_data(GObject *axes);
int get_axis_dimension(GObject *axes);
int get_axis_layer(GObject *axes); /* 0 top, 1 bottom */
int get_axis_box(GObject *axes);
double get_axis_linewidth(GObject *axes);
ColorPtr get_axis_axiscolor(GObject *axes, int i);
int get_axis_grid(GObject *axes, int i);
int get_axis_minorgrid(GObject *axes, int i);
int get_axis_minortick(GObject *axes, int i);
int get_axis_gridlinestyle(GObject *axes);
int get_axis_minorgridlinestyle(GObject *axes);
int get_axis_tickmode(GObject *axes, int i);
int get_axis_ticklabelmode(GObject *axes, int i);
int get_axis_projection(GObject *axes);
int get_axis_contentsvisible(GObject *axes);
FontPtr get_axis_font(GObject *axes);
FontPtr get_axis_exp_font(GObject *axes);
const double *get_axis_cameraposition(GObject *axes);
const double *get_axis_cameratarget(GObject *axes);
const double *get_axis_dataaspectratio(GObject *axes);
ColorPtr get_axis_ambientlightcolor(GObject *axes);
LightList *get_axis_lights(GObject *axes);
LightingViewer *get_axis_lightviewer(GObject *axes);
LightingMaterial *get_axis_material(GObject *axes);
int get_axis_numlights(GObject *axes);
const WMRegion *get_axis_smallboundsclip(GObject *axes);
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
