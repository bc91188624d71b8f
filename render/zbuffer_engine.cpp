/* zbuffer_engine.cpp — the built-in engines: the z-buffer engine, which
 * keeps a render device from frame to frame, and the painter's engine,
 * which draws through the objects' Render methods. */
#include "core/objects.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "ut.h"

/* =================================================== the z-buffer engine */

void ZBufferRenderEngineRegister() {
    RenderEngineRegister(kRenderEngineZbuffer, ZBufferEngineCreate, ZBufferEngineRender, ZBufferEngineDestroy,
                         nullptr, nullptr, nullptr);
    RenderEngineSetWindowFcn(kRenderEngineZbuffer, ZBufferEngineSetWindow);
}

RenderEngineInstance *ZBufferEngineCreate(GObject *) {
    // The memory comes from an allocator, not from new, so no constructor runs and both fields
    // have to be set by hand.
    auto *z = static_cast<ZBufferEngineInstance *>(utMallocWithCheck(sizeof(ZBufferEngineInstance)));
    z->engine = kRenderEngineZbuffer;
    z->buffer = nullptr;
    return reinterpret_cast<RenderEngineInstance *>(z);
}

namespace {
// Gives null both for a null instance and for one whose tag names another engine, so callers need
// a single test before they touch the fields.
ZBufferEngineInstance *asZBuffer(RenderEngineInstance *instance) {
    return instance && instance->engine == kRenderEngineZbuffer ? reinterpret_cast<ZBufferEngineInstance *>(instance)
                                                                : nullptr;
}
}  // namespace

void ZBufferEngineRender(RenderEngineInstance *instance, GObject *figure) {
    ZBufferEngineInstance *z = asZBuffer(instance);
    if (!z || !figure) return;
    const bool trueColour = RenderPrepareDithering(figure);
    const int kind = trueColour ? kRenderBufferTrueColor : kRenderBufferIndexed;
    // The device outlives a frame, so a switch between true colour and indexed has to drop it; the
    // null pointer then leads into the creation branch below.
    if (z->buffer && z->buffer->kind != kind) {
        z->buffer->Destroy(z->buffer);
        z->buffer = nullptr;
    }
    if (!z->buffer) {
        const Rect &b = figure->bounds;
        const int width = b.right - b.left, height = b.bottom - b.top;
        ColortablePtr colours = figure_get_ColortablePtr(figure);
        z->buffer = trueColour ? RenderBufferNewTrueColor(width, height, colours)
                               : RenderBufferNewIndexed(width, height, colours);
        // ZBufferEngineSetWindow has nowhere to keep a window while there is no device, so a new
        // device takes its window from the figure.
        if (z->buffer) z->buffer->window = gf_window(figure);
    }
    // If no device could be made, nothing is drawn; buffer is still null, so the next call tries
    // again.
    if (z->buffer) {
        goFreeTransformResult(goCallTransform(figure, nullptr, nullptr));
        goCallZbufferRender(figure, nullptr, z->buffer);
    }
}

void ZBufferEngineDestroy(RenderEngineInstance *instance) {
    ZBufferEngineInstance *z = asZBuffer(instance);
    if (!z) return;
    // Goes before utFree, because the pointer to the device is read from z.
    if (z->buffer) z->buffer->Destroy(z->buffer);
    utFree(z);
}

void *ZBufferEngineSetWindow(RenderEngineInstance *instance, WindowPtr window) {
    ZBufferEngineInstance *z = asZBuffer(instance);
    if (!z) return nullptr;
    if (z->buffer) z->buffer->window = window;
    return z->buffer;
}

// Lends out the device, which the engine still owns. The pointer goes stale when a render changes
// the buffer kind or the engine is destroyed, so fetch it again rather than keep it.
RenderBuffer *ZBufferEngineRenderBuffer(RenderEngineInstance *instance) {
    ZBufferEngineInstance *z = asZBuffer(instance);
    return z ? z->buffer : nullptr;
}

/* =================================================== the painter's engine */

void PaintersRenderEngineRegister() {
    RenderEngineRegister(kRenderEnginePainters, PaintersEngineCreate, PaintersEngineRender, PaintersEngineDestroy,
                         nullptr, nullptr, nullptr);
}

RenderEngineInstance *PaintersEngineCreate(GObject *) {
    auto *p = static_cast<PaintersEngineInstance *>(utMallocWithCheck(sizeof(PaintersEngineInstance)));
    p->engine = kRenderEnginePainters;
    return reinterpret_cast<RenderEngineInstance *>(p);
}

void PaintersEngineRender(RenderEngineInstance *, GObject *figure) {
    if (!figure) return;
    // The result is ignored, as this engine has no device whose kind would depend on it.
    RenderPrepareDithering(figure);
    goFreeTransformResult(goCallTransform(figure, nullptr, nullptr));
    goRenderObject(figure, 1, nullptr, nullptr);
}

void PaintersEngineDestroy(RenderEngineInstance *instance) { utFree(instance); }
