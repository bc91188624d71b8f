/* drawing_pending.cpp — stand-ins until the figure and axes records land. */
#include "figure/drawing_pending.h"

#include "axes/tick_labels.h"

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
uint8_t *GetARDAxisEndOn(AxisRenderData *ard) { return ard->axisEndOn; }
uint8_t *GetARDExactDecades(AxisRenderData *ard) { return ard->exactDecades; }
void SetARDFaceMask(AxisRenderData *ard, uint32_t mask) { ard->faceMask = mask; }
void SetARDSortMode(AxisRenderData *ard, int mode) { ard->sortMode = mode; }
bool axis_has_room_for_ticks(AxisRenderData *ard, int i, const int32_t *tickPixels, int n) {
    double corners[8][3];
    for (int k = 0; k < 8; ++k)
        corners[k][0] = ard->boxCorners[k].x, corners[k][1] = ard->boxCorners[k].y, corners[k][2] = ard->boxCorners[k].depth;
    return axis_has_room_for_ticks(wm_PixelWidthPerIn(nullptr), tickPixels, n, corners, i);
}
const double *get_light_position(GObject *) {
    static const double p[3] = {1, 0, 1};
    return p;
}
ColorPtr get_light_color(GObject *) { return nullptr; }
int get_light_style(GObject *) { return 0; }
bool selection_handles_draw(GObject *, bool) { return false; }
GObject *ard_owner(AxisRenderData *ard) { return ard ? ard->owner : nullptr; }
