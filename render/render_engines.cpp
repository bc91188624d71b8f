/* render_engines.cpp — the engine registry and the OpenGL plug-in loader. */
#include "render/render_engines.h"

#include "ut.h"

const char kOpenGLPluginName[] = "libkolvane.so";

namespace {
RenderEngineRow g_engines[kRenderEngineCount];
bool g_registered[kRenderEngineCount];
}  // namespace

extern "C" void RenderEngineRegister(int engine, const RenderEngineRow *row) {
    if (engine < 0 || engine >= kRenderEngineCount || !row) return;
    g_engines[engine] = *row;
    g_registered[engine] = true;
}

bool RenderEngineIsRegistered(int engine) {
    return engine >= 0 && engine < kRenderEngineCount && g_registered[engine];
}

bool RenderEngineLoadOpenGLQuietly() {
    if (g_registered[kRenderEngineOpenGL]) return true;
    void *lib = utLoadLibrary(kOpenGLPluginName);
    if (!lib) return false;
    using RegisterFcn = void (*)();
    auto reg = reinterpret_cast<RegisterFcn>(utGetProcAddress(lib, "GLRenderEngineRegister"));
    if (!reg) {
        utFreeLibrary(lib);
        return false;
    }
    reg();
    return g_registered[kRenderEngineOpenGL];
}
