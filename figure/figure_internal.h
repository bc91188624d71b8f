/* figure_internal.h — what the files of the figure class call on each
 * other: the property list and its converters, the window layer's steps
 * and the pieces whose drawing and event halves live in other files. */
#pragma once

#include "core/converters.h"
#include "figure/figure_record.h"
#include "wm.h"

struct ClassPropertyList;
class ZOInterface;

/* ------------------------------------------------------ property table */

/* The figure's 55 records, in the class's order (made once). */
ClassPropertyList *figure_PropertyList();
KD_GET_CONVERTER(get_Colormap_as_Matrix);
/* A set colour or callback replaces the held one; the copy is made first,
 * since the new value may be the held one. */
inline void replace_color(ColorPtr &held, ValueCell v) {
    ColorPtr copy = copy_ColorPtr(static_cast<ColorPtr>(v.p));
    destroy_ColorPtr(held);
    held = copy;
}
inline void replace_callback(MCallback &held, ValueCell v) {
    MCallback copy = CopyMCallback(static_cast<MCallback>(v.p));
    DestroyMCallback(held);
    held = copy;
}
/* The redraw services the figure's window answers. */
void figure_InstallRedrawServices();
/* Paper geometry: the factory PaperSize and PaperPosition. */
void figure_InitPaper(FigureData *d);

/* ------------------------------------------------------ window layer */

/* The figure's display, made on the root's child-added event. */
void figure_CreateDisplay(ZOInterface *figureZoi);
/* The "Figure" property map and the update pass, once. */
void figwin_InitPropertyMap();
/* The figure window's class-wide listeners, in registration order. */
std::span<const LayerListener> figwin_ClassListeners();
void figwin_InitialSync(ZOInterface *figureZoi, DisplayRecord *record);
void figwin_ChildAdded(ZOInterface *child, void *record, void *, void *);
void figwin_ChildRemoved(ZOInterface *child, void *record, void *, void *);
void figwin_BuiltinToolBar(double figureHandle, bool on);
void figwin_BuiltinMenuBar(double figureHandle, bool on);
void axes_CreateDisplay(ZOInterface *axesZoi);
void axes_FreeDisplay(ZOInterface *axesZoi);
/* Class data of a window (null for another window or none). */
FigureWinClsData *figwin_ClsData(WindowPtr w);

/* ---------------------------------- the drawing and event halves (other files) */

void figure_Render(GObject *figure, int part, void *result, void *pass);
void figure_ZbufferRender(GObject *figure, void *result, void *device);
void figure_Expose(WindowPtr w);
void figure_Resize(WindowPtr w);
void figure_KeyPress(WindowPtr w, WMEvent *e);
void figure_ButtonDown(WindowPtr w, WMEvent *e);
void figure_ButtonMotion(WindowPtr w, WMEvent *e);
void figure_ButtonUp(WindowPtr w, WMEvent *e);
void figure_update_pointer(GObject *figure, const Point *point);
void figwin_SetDoubleBuffer(ZOInterface *zoi, void *record, void *value, void *);
void figwin_SetRenderer(ZOInterface *zoi, void *record, void *value, void *);
void figwin_SetRendererMode(ZOInterface *zoi, void *record, void *value, void *);
void InitializeFigureRenderEngine(GObject *figure);

/* ------------------------- window layers of menus, controls and toolbars */

void menu_Realize(GObject *menu);
void menu_Unrealize(GObject *menu);
void contextmenu_Realize(GObject *menu);
/* A context menu shown at a point of the screen (as window events give it). */
void figure_ShowContextMenu(GObject *menu, Point screen);
void realize_control_wsd(GObject *control);
void destroy_control_wsd(GObject *control);
void control_RefreshCData(GObject *control);
/* The drawing pass's turn of a uicontrol: its check, with warnings, and
 * its Transform, which realises or unrealises it. */
void control_Redraw(GObject *control);
void toolbar_Realize(GObject *toolbar);
void toolbar_Unrealize(GObject *toolbar);
void toolbar_Update(GObject *toolbar);
void tool_RefreshCData(GObject *tool);
/* The CData check of uicontrols and tools (set-converter). */
KD_SET_CONVERTER(conv_ControlCData);
/* Colour data as the window system takes it: the array itself, or a copy
 * (copied set; the caller destroys it) whose NaN pixels of the first plane
 * hold the factory uicontrol background colour in all three planes. */
vxArray *tool_CDataToWinSys(const vxArray *cdata, bool *copied);

/* The built-in figure file's first variable, when it is the structure the
 * built-in objects are made from; null otherwise (no file, unreadable,
 * another kind of value).  Read from the installed data folder. */
vxArray *figwin_LoadFigFile(const char *name);
/* The same for a file by its path. */
vxArray *figwin_ReadFigFile(const char *path);
/* For tests: forget the variables read so far. */
void figwin_ForgetFigFiles();
WindowPtr figure_CreateWindow(GObject *figure);
void displayMgr_Release();
/* The Renderer row of an engine: shown, or hidden while its engine cannot
 * be had (OpenGL without its plug-in). */
void figure_SetRendererAvailable(int engine, bool available);
