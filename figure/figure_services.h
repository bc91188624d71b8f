/* figure_services.h — what the rest of the library asks of the figure and
 * user-interface classes: constructors, class publication, default
 * parents, renderer choices and the figure's window. */
#pragma once

#include "core/gobject.h"
#include "vx.h"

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

/* Frees the four arrays of an object's selection handles; the holder frees
 * the set itself. */
void destroySelectionHandleSet(SelectionHandleSet *set);

/* The figure's window; 0 while it has none. */
WindowPtr gf_window(GObject *figure);
GObject *win_to_figure(WindowPtr w);
bool figure_IsFORMAFigure(GObject *figure);
bool figure_CloseRequest(WindowPtr w);

/* What the texts ask of their figure: the two window events that began an edit, and asking the next update pass
 * to start a text's edit. */
const void *gf_EditEvent1(GObject *figure);
const void *gf_EditEvent2(GObject *figure);
void sf_PendingEditObject(double figure, double object);
