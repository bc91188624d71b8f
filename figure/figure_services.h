/* figure_services.h — what the rest of the library asks of the figure and
 * user-interface classes: constructors, class publication, default
 * parents, renderer choices and the figure's window. */
#pragma once

#include "core/gobject.h"
#include "figure/selection_handles.h"
#include "vx.h"

struct vormelRect;
struct NReals;
struct DisplayRecord;
struct RenderEngineInstance;

/* Class constructors, handed to the class registry. */
HObject *new_figure_object();
HObject *new_uimenu_object();
HObject *new_uicontrol_object();
HObject *new_uicontextmenu_object();
HObject *new_uitoolbar_object();
HObject *new_uipushtool_object();
HObject *new_uitoggletool_object();

/* Publication to the object model, once each, in this order. */
void register_figure_class();
void register_uimenu_class();
void register_uicontextmenu_class();
void register_uicontrol_class();
void register_uitoolbar_class();
void register_uipushtool_class();
void register_uitoggletool_class();

/* Default parents. */
GObject *figure_DefaultParent(GObject *arg);
GObject *uicontrol_DefaultParent(GObject *arg);
GObject *uimenu_DefaultParent(GObject *arg);
GObject *uitoolbar_DefaultParent(GObject *arg);
GObject *uicontextmenu_DefaultParent(GObject *arg);
GObject *uitool_DefaultParent(GObject *arg);

/* Renderer choices: the OpenGL engine is tried quietly at start-up. */
void figure_InitRendererChoices();
bool figure_IsOpenGLAvailable();
void kdRenderEngineGetInfo(int nlhs, vxArray *plhs[]);
void kdRenderEngineGetData(int nlhs, vxArray *plhs[]);
int kdSetOpenGLMode(int mode);

/* The selection handles of a selected object: a new set with room for
 * capacity points (utFree after destroySelectionHandleSet), and the teardown
 * that frees its four arrays; the holder frees the set itself. */
SelectionHandleSet *newSelectionHandleSet(GObject *owner, int capacity);
void destroySelectionHandleSet(SelectionHandleSet *set);

/* ---------------------------------------------------- the figure class */

/* The figure's window; 0 while it has none. */
WindowPtr gf_window(GObject *figure);
void sf_window(GObject *figure, WindowPtr w);
GObject *win_to_figure(WindowPtr w);
WindowPtr recreate_figure_window(GObject *figure);
bool figure_IsFORMAFigure(GObject *figure);
/* The window's close request (CloseRequestFcn); whether it ran cleanly. */
bool figure_CloseRequest(WindowPtr w);

/* The figure command; other code calls it with one output and no input
 * for a new figure. */
void kdFigure(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);
/* newplot by name: with the object's handle and no output; with no input
 * and one output, which must be an axes ("newplot did not return axis
 * handle"). */
void call_newplot(GObject *o);
GObject *newplot_axes();
/* The current axes: the stored one while it is a visible axes child, else
 * the first visible axes child; get_figure_CurrentAxis makes one when
 * there is none. */
GObject *get_figure_CurrentAxes_object(GObject *figure);
GObject *get_figure_CurrentAxis(GObject *figure);
void set_figure_CurrentAxes_object(GObject *figure, GObject *axes);
void useJavaFigures();

/* Geometry (values, not shared buffers): Position in screen pixels (the
 * window's own rectangle once it has a native part), and Position and
 * OuterPosition converted without asking the window. */
Rect gf_PixelPosition(GObject *figure);
Rect gf_PixelPositionFast(GObject *figure);
Rect gf_PixelOuterPositionFast(GObject *figure);
vormelRect *get_figure_PositionRect(GObject *figure);
vormelRect *get_figure_OuterPositionRect(GObject *figure);
/* New colours the caller destroys; null when the default is no colour. */
ColorPtr gf_DefaultMenuBackgroundColor(GObject *figure);
ColorPtr gf_DefaultMenuForegroundColor(GObject *figure);
WMEvent *gf_EditEvent1(GObject *figure);
WMEvent *gf_EditEvent2(GObject *figure);

/* Renderer fields: plain stores, and a store that sends the object
 * model's set events of Renderer. */
int get_figure_Renderer(GObject *figure);
void set_figure_Renderer(GObject *figure, int renderer);
int get_figure_RendererMode(GObject *figure);
void set_figure_RendererMode(GObject *figure, int mode);
void set_figure_RendererData(GObject *figure, int renderer);

/* Property accessors other subsystems read and write. */
int get_figure_WindowStyle(GObject *figure);
int get_figure_NextPlot(GObject *figure);
void set_figure_NextPlot(GObject *figure, int v);
int get_figure_DoubleBuffer(GObject *figure);
int get_figure_SelectionType(GObject *figure);
void set_figure_SelectionType(GObject *figure, int v);
int get_figure_IntegerHandle(GObject *figure);
void set_figure_IntegerHandle(GObject *figure, int v);
void set_figure_CurrentObject(GObject *figure, double handle);
void set_figure_CurrentObjectPtr(GObject *figure, GObject *o);
GObject *get_figure_CurrentObjectPtr(GObject *figure);
void set_figure_CurrentMenu(GObject *figure, double handle);
MCallback get_figure_KeyPressFcn(GObject *figure);
MCallback get_figure_WindowButtonDownFcn(GObject *figure);
MCallback get_figure_WindowButtonUpFcn(GObject *figure);
MCallback get_figure_WindowButtonMotionFcn(GObject *figure);
MCallback get_figure_HelpFcn(GObject *figure);
MCallback get_figure_CloseRequestFcn(GObject *figure);
MCallback get_figure_ResizeFcn(GObject *figure);
/* Colormap as a count of doubles (3 per row) and the values; null for none. */
const NReals *get_figure_Colormap(GObject *figure);
/* The checks of a Colormap value (ColorOrder is checked the same way): a
 * full double copy, or the value itself when it is one already. */
vxArray *figure_CheckColormapValue(const vxArray *value);
void set_figure_visible(GObject *figure, int on);
void set_figure_BackingStore(GObject *figure, int on);
void set_figure_WindowStyle(GObject *figure, int v);
void set_figure_WindowPlaced(GObject *figure, int v);
/* CurrentPoint as a window pixel point, and set from one. */
Point get_figure_CurrentPoint_pixels(GObject *figure);
void set_figure_CurrentPoint_pixels(GObject *figure, Point p);
/* The effective figure colour (the display's copy), null for none. */
ColorPtr gf_BackgroundColorPtr(GObject *figure);

/* ------------------------------------------------------ paper geometry */

void figurePaperSize(GObject *figure, int units, double out[2]);
void figurePaperPos(GObject *figure, int units, double out[4]);
void figureCustomSize(GObject *figure, double out[2]);
Rect figure_PaperRectPixels(GObject *figure);
Rect gf_PaperPositionInPixels(GObject *figure);
vormelRect gf_boundingbox(GObject *figure);

/* ------------------------------------------- the display manager, window */

void displayMgrBind(double handle, void *record);
void *displayMgrLookup(double handle);
void displayMgrUnbind(double handle);
void displayMgrRebindHandle(double oldHandle, double newHandle);
/* Gives the object (the root) the listener that makes every new figure's
 * display. */
void displayMgrAttachDisplay(double handle);
int displayMgr_ClassIndex(int32_t classId);

ColortablePtr win_ColortablePtr(WindowPtr w);
const WMRegion *gf_ClipRegion(GObject *figure);
void sf_ClipRegion(GObject *figure, WMRegion *region);
RenderEngineInstance *gf_RenderEngineData(GObject *figure);
RenderEngineInstance *gf_RenderEngine(GObject *figure);
void sf_RenderEngineData(GObject *figure, RenderEngineInstance *instance);
int gf_RenderEngineState(GObject *figure);
void sf_RenderEngineState(GObject *figure, int state);
void sf_nTrueColorDescendants(GObject *figure, int n);
void sf_nActiveLights(GObject *figure, int n);
bool gf_TrueColorMovie(GObject *figure);
void sf_TrueColorMovie(GObject *figure, bool on);

bool win_InCloseRequestFcn(WindowPtr w);
void win_SetInCloseRequestFcn(WindowPtr w, bool on);
bool win_InResizeFcn(WindowPtr w);
void win_SetInResizeFcn(WindowPtr w, bool on);
bool win_InPositionUpdate(WindowPtr w);
void win_SetInPositionUpdate(WindowPtr w, bool on);
WMEvent *win_LastButtonDownEvent(WindowPtr w);
/* Stores a copy the caller made; the caller frees the old one. */
void win_SetLastButtonDownEvent(WindowPtr w, WMEvent *copy);
WMEvent *win_EditEvent1(WindowPtr w);
WMEvent *win_EditEvent2(WindowPtr w);
/* Free the old copy and keep a copy of the event (null clears). */
void win_SetEditEvent1(WindowPtr w, const WMEvent *e);
void win_SetEditEvent2(WindowPtr w, const WMEvent *e);

ColorPtr gf_BlackColorPtr(GObject *figure);
ColorPtr gf_WhiteColorPtr(GObject *figure);
ColorPtr gf_CrosshairColorPtr(GObject *figure);
void sf_CrosshairColorPtr(GObject *figure, ColorPtr c);
ColorPtr gf_CrosshairXorColorPtr(GObject *figure);
void sf_CrosshairXorColorPtr(GObject *figure, ColorPtr c);
Rect *gf_last_rendered_pos(GObject *figure);
Point *gf_last_pointer_pos(GObject *figure);
void sf_last_pointer_pos(GObject *figure, Point p);
uint8_t figure_MarkMenusDirty(double figureHandle);
void figure_SetRebuildingChildren(double figureHandle, bool on);
void sf_PendingEditObject(double figureHandle, double objectHandle);
void FigureHandlePaletteChange(GObject *figure);

void gf_DestroyWindow(GObject *figure);
void gf_FreeDisplayRecord(GObject *figure);

/* ------------------------------------------------------------- menus */

struct WSMenu;
/* The label as shown, the Label as set, and the mnemonic (a space for
 * none). */
const char *get_menu_label(GObject *menu);
const char *get_real_menu_label(GObject *menu);
char get_menu_mnemonic(GObject *menu);
/* The next uimenu in menu order among the menu's siblings, or null. */
GObject *get_next_menu(GObject *menu);
/* The menu's native item (null for none); storing one makes the menu's
 * record when it has none. */
WSMenu *get_menu_wsd(GObject *menu);
void set_menu_wsd(GObject *menu, WSMenu *native);
/* A click on a menu item: its Callback runs, then pending updates. */
void goMenuActivated(GObject *menu);
MCallback get_uicontextmenu_Callback(GObject *menu);

/* ----------------------------------------- window listeners, update pass */

void gf_SyncWindowPosition(GObject *figure);
void gf_UpdateWindowTitle(GObject *figure);
/* The title for a figure handle ("Figure No. 1: Name"), at most 1023
 * characters. */
const char *gf_WindowTitleString(double handle, char buffer[1024]);
void figwin_RebuildChildren(GObject *figure, bool add);
void figwin_UpdatePass();

/* Lets go of what the figures keep for the process (listeners, the
 * display table, the built-in figure files), once the root is gone. */
void figure_ReleaseProcessState();

/* ------------------------------------------------------------ uicontrols */

/* What the window system calls back: where a control's native control is
 * kept, a new Value from the native control, and its activation (the
 * Callback run). */
struct WSControl;
WSControl *get_control_wsd(GObject *control);
void set_control_wsd(GObject *control, WSControl *native);
double get_control_value(GObject *control);
void set_control_value(GObject *control, double value);
void goControlActivated(GObject *control);
/* Factory colours and font of new controls, and the frames-to-bottom
 * switch. */
ColorPtr DefaultUIControlBGColor();
ColorPtr DefaultUIControlFGColor();
void UpdateFactoryControlColor(double red, double green, double blue);
void UpdateFactoryControlFont(const char *name, double size, int i1, int i2);
void kdSetForceFramesOnBottom(uint8_t on);

/* ------------------------------------------------------ toolbars */

/* The click interface of a realised tool's native button (null while the
 * tool has none), for the window system's posted clicks. */
class WMToolClick;
WMToolClick *tool_NativeClick(double toolHandle);
