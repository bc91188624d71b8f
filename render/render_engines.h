/* render_engines.h — the registry of render engines: painter's, z-buffer
 * and the OpenGL engine of the plug-in library. */
#pragma once

enum RenderEngineNumber : int {
    kRenderEnginePainters = 0,
    kRenderEngineZbuffer = 1,
    kRenderEngineOpenGL = 2,
    kRenderEngineCount
};

/* One engine's operations; the plug-in registers its row by number. */
struct RenderEngineRow {
    void *(*create)(void *figure);
    void (*render)(void *instance);
    void (*destroy)(void *instance);
    void (*info)(void *instance);
    void (*data)(void *instance);
    void (*hook)(void *instance);
    int (*accept)(void *instance, const void *stats);
};

extern "C" void RenderEngineRegister(int engine, const RenderEngineRow *row);
bool RenderEngineIsRegistered(int engine);
/* Loads the OpenGL plug-in by name and lets it register itself; false,
 * without a word, when the library or its entry is absent. */
bool RenderEngineLoadOpenGLQuietly();
/* The plug-in's file name, as the dynamic loader looks it up. */
extern const char kOpenGLPluginName[];
