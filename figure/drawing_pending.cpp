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
ColorPtr gf_BackgroundColorPtr(GObject *) { return nullptr; }
Rect gf_PixelPosition(GObject *figure) { return figure ? figure->bounds : Rect{0, 0, 0, 0}; }
ColorPtr gf_BlackColorPtr(GObject *) { return nullptr; }
ColorPtr gf_WhiteColorPtr(GObject *) { return nullptr; }
ColorPtr gf_CrosshairColorPtr(GObject *) { return nullptr; }
void sf_CrosshairColorPtr(GObject *, ColorPtr) {}
ColorPtr gf_CrosshairXorColorPtr(GObject *) { return nullptr; }
ColorPtr sf_CrosshairXorColorPtr(GObject *, ColorPtr c) { return c; }
const Point *gf_last_pointer_pos(GObject *) {
    static const Point none{-1, -1};
    return &none;
}
void sf_last_pointer_pos(GObject *, Point) {}
ColorPtr get_axis_color(GObject *) { return nullptr; }
AxisRenderData *get_axis_ard(GObject *) { return nullptr; }
bool GetARDRenderable(AxisRenderData *) { return false; }
double (*GetARDBoxCorners(AxisRenderData *))[3] {
    static double corners[8][3];
    return corners;
}
int16_t *GetARDNumTicksInRange(AxisRenderData *) {
    static int16_t n[3];
    return n;
}
int16_t *GetARDOffsetToGoodTick(AxisRenderData *) {
    static int16_t n[3];
    return n;
}
int32_t **GetARDTickPixels(AxisRenderData *) {
    static int32_t *p[3];
    return p;
}
int32_t **GetARDMinorTickPixels(AxisRenderData *) {
    static int32_t *p[3];
    return p;
}
NStrings *GetARDTickLabels(AxisRenderData *, int) { return nullptr; }
int GetARDTickLabelScaleFactorExponent(AxisRenderData *, int) { return 0; }
int64_t GetARDTickLabelScaleFactorExpPos(AxisRenderData *, int) { return 0; }
double (*GetArdRenderLimits(AxisRenderData *))[2] {
    static double limits[5][2];
    return limits;
}
void copyARDMainAxesIntercepts(AxisRenderData *, int, int out[3]) { out[0] = out[1] = out[2] = 0; }
uint8_t *GetARDAxisEndOn(AxisRenderData *) {
    static uint8_t n[3];
    return n;
}
uint8_t *GetARDExactDecades(AxisRenderData *) {
    static uint8_t n[3];
    return n;
}
void SetARDFaceMask(AxisRenderData *, uint32_t) {}
int GetARDSortMode(AxisRenderData *) { return 0; }
void SetARDSortMode(AxisRenderData *, int) {}
bool getARDonAxis(GObject *, int, int, int) { return true; }
bool axis_has_room_for_ticks(AxisRenderData *, int, const int32_t *, int) { return true; }
int update_axis_render_data(GObject *) { return 0; }
int get_axis_dimension(GObject *) { return 2; }
int get_axis_layer(GObject *) { return 1; }
int get_axis_box(GObject *) { return 0; }
double get_axis_linewidth(GObject *) { return 0.5; }
ColorPtr get_axis_axiscolor(GObject *, int) { return nullptr; }
int get_axis_grid(GObject *, int) { return 0; }
int get_axis_minorgrid(GObject *, int) { return 0; }
int get_axis_minortick(GObject *, int) { return 0; }
int get_axis_gridlinestyle(GObject *) { return 2; }
int get_axis_minorgridlinestyle(GObject *) { return 2; }
int get_axis_tickmode(GObject *, int) { return 1; }
int get_axis_ticklabelmode(GObject *, int) { return 1; }
int get_axis_projection(GObject *) { return 0; }
int get_axis_contentsvisible(GObject *) { return 1; }
FontPtr get_axis_font(GObject *) { return nullptr; }
FontPtr get_axis_exp_font(GObject *) { return nullptr; }
const double *get_axis_cameraposition(GObject *) {
    static const double p[3] = {0, 0, 1};
    return p;
}
const double *get_axis_cameratarget(GObject *) {
    static const double p[3] = {0, 0, 0};
    return p;
}
const double *get_axis_dataaspectratio(GObject *) {
    static const double p[3] = {1, 1, 1};
    return p;
}
ColorPtr get_axis_ambientlightcolor(GObject *) { return nullptr; }
LightList *get_axis_lights(GObject *) { return nullptr; }
LightingViewer *get_axis_lightviewer(GObject *) { return nullptr; }
LightingMaterial *get_axis_material(GObject *) { return nullptr; }
int get_axis_numlights(GObject *) { return 0; }
const WMRegion *get_axis_smallboundsclip(GObject *) { return nullptr; }
double get_text_Position_z(GObject *) { return 0; }
GObject *ard_owner(AxisRenderData *) { return nullptr; }
const double *get_light_position(GObject *) {
    static const double p[3] = {1, 0, 1};
    return p;
}
ColorPtr get_light_color(GObject *) { return nullptr; }
int get_light_style(GObject *) { return 0; }
bool selection_handles_draw(GObject *, bool) { return false; }
