/* render_engines.h — the render-engine registry (painter's 0, z-buffer 1,
 * the OpenGL plug-in 2), the wrappers through which figures create, run and
 * destroy an engine instance, the loader of the plug-in, and the z-buffer
 * engine. */
#pragma once

#include <cstdint>

#include "render/render_buffer.h"
#include "wm.h"

struct GObject;
struct vxArray;
struct RenderStats; /* the figure's scene statistics; passed through unread */

enum RenderEngineNumber : int {
    kRenderEnginePainters = 0,
    kRenderEngineZbuffer = 1,
    kRenderEngineOpenGL = 2,
    kRenderEngineCount
};

/* Every engine's instance begins with its engine number. */
struct RenderEngineInstance {
    int engine;
};

using RenderEngineCreateFcn = RenderEngineInstance *(*)(GObject *figure);
using RenderEngineRenderFcn = void (*)(RenderEngineInstance *, GObject *figure);
using RenderEngineDestroyFcn = void (*)(RenderEngineInstance *);
using RenderEngineInfoFcn = intptr_t (*)(RenderEngineInstance *);
using RenderEngineDataFcn = vxArray *(*)(RenderEngineInstance *);
using RenderEngineHookFcn = void *(*)(RenderEngineInstance *, WindowPtr);
using RenderEngineAcceptFcn = bool (*)(GObject *figure, RenderStats *);

/* One row of the registry: seven operations in this order.  An empty
 * create slot means the engine is not loaded. */
struct RenderEngineEntry {
    RenderEngineCreateFcn create;   /* 0 */
    RenderEngineRenderFcn render;   /* 1 */
    RenderEngineDestroyFcn destroy; /* 2 */
    RenderEngineInfoFcn info;       /* 3 */
    RenderEngineDataFcn data;       /* 4 */
    RenderEngineHookFcn hook;       /* 5 */
    RenderEngineAcceptFcn accept;   /* 6 */
};

/* ----------------------------------------------------------- the registry */

/* Stores slots 0-4 and 6 of the engine's row (null allowed); the hook stays. */
extern "C" void RenderEngineRegister(int engine, RenderEngineCreateFcn create, RenderEngineRenderFcn render,
                                     RenderEngineDestroyFcn destroy, RenderEngineInfoFcn info,
                                     RenderEngineDataFcn data, RenderEngineAcceptFcn accept);
void RenderEngineSetWindowFcn(int engine, RenderEngineHookFcn hook);
/* Fills the engine's row: 0 and 1 register the built-in engines, 2 loads
 * the plug-in (warning on failure when reportErrors); false for any other. */
bool RenderEngineLoad(int engine, bool reportErrors);
bool isOpenGLEngineLoaded();
/* The start-up load of the plug-in: quiet, true when it registered. */
bool RenderEngineLoadOpenGLQuietly();
/* A copy of the engine's row (all null for an unknown number). */
RenderEngineEntry RenderEngineGetEntry(int engine);
/* Loads a plug-in library by file name (looked up by the dynamic loader,
 * then beside this library) or by path, and calls its registration entry. */
bool RenderEngineLoadPlugin(const char *file, bool reportErrors);
/* The plug-in's file name, as the dynamic loader looks it up. */
extern const char kOpenGLPluginName[];

/* ----------------------------------------------------------- the wrappers */

RenderEngineInstance *RenderEngineCreate(int engine, GObject *figure);
void RenderEngineRender(RenderEngineInstance *instance, GObject *figure); /* nothing for null */
void RenderEngineDestroy(RenderEngineInstance *instance);
intptr_t RenderEngineInfo(RenderEngineInstance *instance);  /* 0 for an empty slot */
vxArray *RenderEngineData(RenderEngineInstance *instance);  /* null for an empty slot */
bool RenderEngineAccept(GObject *figure, int engine, RenderStats *stats);

/* Whether the figure draws into a true-colour buffer; installs the
 * window's dither map on the way. */
bool RenderPrepareDithering(GObject *figure);

/* --------------------------------------------------------- built-in engines */

struct ZBufferEngineInstance {
    int engine; /* 1 */
    RenderBuffer *buffer; /* owned; null until the first render */
};
struct PaintersEngineInstance {
    int engine; /* 0 */
};

void ZBufferRenderEngineRegister();
RenderEngineInstance *ZBufferEngineCreate(GObject *figure);
void ZBufferEngineRender(RenderEngineInstance *instance, GObject *figure);
void ZBufferEngineDestroy(RenderEngineInstance *instance);
void *ZBufferEngineSetWindow(RenderEngineInstance *instance, WindowPtr window);
RenderBuffer *ZBufferEngineRenderBuffer(RenderEngineInstance *instance);

void PaintersRenderEngineRegister();
RenderEngineInstance *PaintersEngineCreate(GObject *figure);
void PaintersEngineRender(RenderEngineInstance *instance, GObject *figure);
void PaintersEngineDestroy(RenderEngineInstance *instance);
