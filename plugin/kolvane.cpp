/* kolvane.cpp — the OpenGL render engine's plug-in: registers engine 2
 * with the library when loaded.  This stand-in draws as the z-buffer
 * engine does, always in true colour, so that figures asking for OpenGL
 * still show. */
#include "core/objects.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "ut.h"
#include "vx.h"

namespace {

// Registers a set of functions as the OpenGL engine, although the drawing is done in software by
// the z-buffer renderer into a true-colour buffer. The instance made by glCreate travels as an
// opaque pointer through the other calls and owns the buffer, which glRender makes when first
// needed and glDestroy releases.
struct GLInstance {
    int engine; /* 2 */
    RenderBuffer *buffer;
};

RenderEngineInstance *glCreate(GObject *) {
    auto *gl = static_cast<GLInstance *>(utMallocWithCheck(sizeof(GLInstance)));
    gl->engine = kRenderEngineOpenGL;
    gl->buffer = nullptr;
    return reinterpret_cast<RenderEngineInstance *>(gl);
}

void glRender(RenderEngineInstance *instance, GObject *figure) {
    auto *gl = reinterpret_cast<GLInstance *>(instance);
    if (!gl || !figure) return;
    RenderPrepareDithering(figure);
    // The buffer waits until now because its size and colour table come from the figure; later
    // renders reuse it.
    if (!gl->buffer) {
        const Rect &b = figure->bounds;
        gl->buffer = RenderBufferNewTrueColor(b.right - b.left, b.bottom - b.top, figure_get_ColortablePtr(figure));
        if (!gl->buffer) return;
        gl->buffer->window = gf_window(figure);
    }
    // The transform runs before drawing, and its result is freed unread.
    goFreeTransformResult(goCallTransform(figure, nullptr, nullptr));
    goCallZbufferRender(figure, nullptr, gl->buffer);
}

void glDestroy(RenderEngineInstance *instance) {
    auto *gl = reinterpret_cast<GLInstance *>(instance);
    if (!gl) return;
    // An instance destroyed before its first render has no buffer.
    if (gl->buffer) gl->buffer->Destroy(gl->buffer);
    utFree(gl);
}

intptr_t glInfo(RenderEngineInstance *) { return kRenderEngineOpenGL; }

vxArray *glData(RenderEngineInstance *) {
    const char *fields[] = {"Version", "Vendor", "Renderer"};
    vxArray *s = vxCreateStructMatrix(1, 1, 3, fields);
    vxSetField(s, 0, "Version", vxCreateString("1.1"));
    vxSetField(s, 0, "Vendor", vxCreateString("kd"));
    vxSetField(s, 0, "Renderer", vxCreateString("software"));
    return s;
}

// Accepts any figure, whatever its statistics.
bool glAccept(GObject *, RenderStats *) { return true; }

}  // namespace

extern "C" __attribute__((visibility("default"))) void GLRenderEngineRegister() {
    RenderEngineRegister(kRenderEngineOpenGL, glCreate, glRender, glDestroy, glInfo, glData, glAccept);
}
