/* render_engines.cpp — the engine registry, its wrappers, the loader of
 * the OpenGL plug-in and the choice of buffer kind.
 *
 * Divisions: the table; loading; wrappers; dithering.
 */
#include "render/render_engines.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "render/render_messages.h"
#include "ut.h"

// Keeps a table of function pointers for the render engines and sends calls on an engine instance
// to the row its engine number selects. Creation is the entry point: when a row has no create
// function, the engine is loaded first, which for OpenGL means opening a shared library whose
// entry function does the registering. Rendering and destroying then go through the same row, so
// an instance must carry the number it was registered under. A separate routine at the end sets up
// a window's dithermap from what the figure contains.
const char kOpenGLPluginName[] = "libkolvane.so";

/* ============================================================== the table */

namespace {

// The argument only supplies the signature to deduce, so passing a still null member yields an
// empty operation of exactly its type.
template <typename R, typename... A>
constexpr auto noop(R (*)(A...)) -> R (*)(A...) {
    return &rbEmptyOperation<R, A...>;
}

RenderEngineEntry freshRow() {
    RenderEngineEntry e{};
    e.render = noop(e.render);
    e.destroy = noop(e.destroy);
    e.hook = noop(e.hook);
    return e;
}

// One freshRow per engine: a larger count would leave the extra rows zeroed, with a null render
// and destroy that the wrappers call untested.
RenderEngineEntry RenderEngineTable[kRenderEngineCount] = {freshRow(), freshRow(), freshRow()};
bool g_openGLLoaded = false;

const RenderEngineEntry *rowOf(int engine) {
    return engine >= 0 && engine < kRenderEngineCount ? &RenderEngineTable[engine] : nullptr;
}

}  // namespace

extern "C" void RenderEngineRegister(int engine, RenderEngineCreateFcn create, RenderEngineRenderFcn render,
                                     RenderEngineDestroyFcn destroy, RenderEngineInfoFcn info,
                                     RenderEngineDataFcn data, RenderEngineAcceptFcn accept) {
    // The hook is left alone, so one set earlier survives registration. Render and destroy must
    // not be null here, because they replace the empty operations.
    if (engine < 0 || engine >= kRenderEngineCount) return;
    RenderEngineEntry &row = RenderEngineTable[engine];
    row.create = create;
    row.render = render;
    row.destroy = destroy;
    row.info = info;
    row.data = data;
    row.accept = accept;
}

void RenderEngineSetWindowFcn(int engine, RenderEngineHookFcn hook) {
    if (engine >= 0 && engine < kRenderEngineCount) RenderEngineTable[engine].hook = hook;
}

RenderEngineEntry RenderEngineGetEntry(int engine) {
    const RenderEngineEntry *row = rowOf(engine);
    // The caller gets a copy, which does not follow later registrations. An engine out of range
    // gives an entry without the empty operations.
    return row ? *row : RenderEngineEntry{};
}

bool isOpenGLEngineLoaded() { return g_openGLLoaded; }

/* ================================================================ loading */

namespace {

/* The plug-in is built beside this library; the loader's own search does
 * not look there when the lookup starts from another library. */
std::string besideThisLibrary(const char *name) {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&RenderEngineLoad), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    // The slash is kept, so /opt/lib/libx.so gives /opt/lib/ plus name; a path without one gives
    // an empty string, which the caller skips.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + name;
}

}  // namespace

bool RenderEngineLoadPlugin(const char *file, bool reportErrors) {
    int error = 0;
    void *handle = utLoadLibrary(file, &error);
    // Only a bare file name gets the second try; one with a slash already says where to look.
    if (error && file && !std::strchr(file, '/')) {
        std::string beside = besideThisLibrary(file);
        if (!beside.empty()) {
            error = 0;
            handle = utLoadLibrary(beside.c_str(), &error);
        }
    }
    if (error) {
        if (reportErrors) rdWarning(RenderMsg::OpenGLLoadFailed, utLastLibraryError());
    } else {
        using Entry = void (*)();
        auto entry = reinterpret_cast<Entry>(utFindSymbolInLibrary(handle, "GLRenderEngineRegister"));
        if (entry) {
            // The library stays open from here on, since the table may now point at functions
            // inside it.
            entry();
            g_openGLLoaded = true;
            return true;
        }
        if (reportErrors) rdWarning(RenderMsg::OpenGLRegistrationMissing, utLastLibraryError());
    }
    if (handle) utUnloadLibrary(handle);
    g_openGLLoaded = false;
    return false;
}

bool RenderEngineLoad(int engine, bool reportErrors) {
    switch (engine) {
    case kRenderEnginePainters: PaintersRenderEngineRegister(); return true;
    case kRenderEngineZbuffer: ZBufferRenderEngineRegister(); return true;
    case kRenderEngineOpenGL: return RenderEngineLoadPlugin(kOpenGLPluginName, reportErrors);
    default: return false;
    }
}

bool RenderEngineLoadOpenGLQuietly() { return RenderEngineLoad(kRenderEngineOpenGL, false); }

/* =============================================================== wrappers */

RenderEngineInstance *RenderEngineCreate(int engine, GObject *figure) {
    const RenderEngineEntry *row = rowOf(engine);
    if (!row) return nullptr;
    // A null create marks an engine not yet loaded. The row points into the table itself, so the
    // test below sees what loading has just registered.
    if (!row->create && !RenderEngineLoad(engine, true)) return nullptr;
    return row->create ? row->create(figure) : nullptr;
}

void RenderEngineRender(RenderEngineInstance *instance, GObject *figure) {
    if (!instance) return;
    if (const RenderEngineEntry *row = rowOf(instance->engine)) row->render(instance, figure);
}

void RenderEngineDestroy(RenderEngineInstance *instance) {
    if (!instance) return;
    if (const RenderEngineEntry *row = rowOf(instance->engine)) row->destroy(instance);
}

intptr_t RenderEngineInfo(RenderEngineInstance *instance) {
    const RenderEngineEntry *row = instance ? rowOf(instance->engine) : nullptr;
    // Unlike render and destroy, info has no empty operation to start with, so it is tested and 0
    // stands for no answer.
    return row && row->info ? row->info(instance) : 0;
}

vxArray *RenderEngineData(RenderEngineInstance *instance) {
    const RenderEngineEntry *row = instance ? rowOf(instance->engine) : nullptr;
    return row && row->data ? row->data(instance) : nullptr;
}

bool RenderEngineAccept(GObject *figure, int engine, RenderStats *stats) {
    const RenderEngineEntry *row = rowOf(engine);
    // Nothing is loaded here: an engine that has not registered an accept function refuses the
    // figure.
    return row && row->accept ? row->accept(figure, stats) : false;
}

/* ============================================================== dithering */

bool RenderPrepareDithering(GObject *figure) {
    WindowPtr window = gf_window(figure);
    const bool trueVisual = wm_GetVisualType(window) == 2;
    const bool wanted = gf_nTrueColorDescendants(figure) > 0 || gf_nActiveLights(figure) > 0;
    ColortablePtr colours = figure_get_ColortablePtr(figure);
    // With two active lights and a visual type other than 2, the dithermap goes in and the result
    // is true; without lights or true-colour descendants it is false. Type 2 gives true either
    // way, with 0 passed below.
    if (wanted && !trueVisual) {
        wm_InstallWindowDithermap(window, colours, 1);
        return true;
    }
    wm_InstallWindowDithermap(window, colours, 0);
    return trueVisual;
}
