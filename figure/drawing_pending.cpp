/* drawing_pending.cpp — stand-ins until the figure and axes records land. */
#include "figure/drawing_pending.h"

#include "ws.h"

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
GObject *get_figure_CurrentAxis(GObject *) { return nullptr; }
double get_figure_ButtonDownObjectHandle(GObject *) { return -1; }
void set_figure_ButtonDownObjectHandle(GObject *, double) {}
void set_figure_CurrentModifier(GObject *, uint16_t) {}
void set_figure_CurrentKey(GObject *, uint32_t) {}
void set_figure_CurrentCharacter(GObject *, uint16_t) {}
uint16_t get_figure_CurrentCharacter(GObject *) { return 0; }
bool get_figure_PendingLeadByte(GObject *) { return false; }
void set_figure_PendingLeadByte(GObject *, bool) {}
MCallback get_figure_KeyPressFcn(GObject *) { return nullptr; }
MCallback get_figure_HelpFcn(GObject *) { return nullptr; }
MCallback get_figure_WindowButtonDownFcn(GObject *) { return nullptr; }
MCallback get_figure_WindowButtonUpFcn(GObject *) { return nullptr; }
MCallback get_figure_WindowButtonMotionFcn(GObject *) { return nullptr; }
MCallback get_figure_ResizeFcn(GObject *) { return nullptr; }
MCallback get_figure_CloseRequestFcn(GObject *) { return nullptr; }
void set_figure_CurrentPoint_pixels(GObject *, Point) {}
void set_figure_SelectionType(GObject *, int) {}
int get_figure_SelectionType(GObject *) { return 1; }
void set_figure_CurrentObjectPtr(GObject *, GObject *) {}
GObject *get_figure_CurrentObjectPtr(GObject *) { return nullptr; }
void set_figure_CurrentAxes(GObject *, GObject *) {}
bool get_figure_WindowPlaced(GObject *) { return false; }
Rect gf_LastWindowRect(GObject *) { return Rect{0, 0, 0, 0}; }
void sf_LastWindowRect(GObject *, Rect) {}
Rect gf_LastOuterRect(GObject *) { return Rect{0, 0, 0, 0}; }
void sf_LastOuterRect(GObject *, Rect) {}
void figure_StorePositionFromWindow(GObject *, const Rect *, bool) {}
EventPtr win_LastButtonDownEvent(WindowPtr) { return nullptr; }
void win_SetLastButtonDownEvent(WindowPtr, EventPtr copy) { wm_free_event(copy); }
void win_SetEditEvent1(WindowPtr, EventPtr) {}
void win_SetEditEvent2(WindowPtr, EventPtr) {}
bool win_InPositionUpdate(WindowPtr) { return false; }
void win_SetInPositionUpdate(WindowPtr, bool) {}
bool win_InResizeFcn(WindowPtr) { return false; }
void win_SetInResizeFcn(WindowPtr, bool) {}
bool win_InCloseRequestFcn(WindowPtr) { return false; }
void win_SetInCloseRequestFcn(WindowPtr, bool) {}
void wm_GetWindowRect(WindowPtr w, Rect *out) {
    if (!ws_GetWindowScreenRect(w, out)) *out = Rect{0, 0, 0, 0};
}
void wm_GetWindowOuterRect(WindowPtr w, Rect *out) { wm_GetWindowRect(w, out); }
MCallback get_uicontextmenu_Callback(GObject *) { return nullptr; }
void ws_ShowContextMenu(WindowPtr, GObject *, Point) {}
void recompute_axis_render_data(GObject *) {}
