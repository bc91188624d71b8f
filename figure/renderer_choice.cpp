/* renderer_choice.cpp — which renderers this process can offer, and the
 * feature-switch callbacks that report or set the OpenGL choice. */
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "vx.h"

namespace {
bool g_openGLAvailable = false;
int g_openGLMode = 2;          /* 0 never, 1 advise, 2 automatic */
bool g_openGLAdviceGiven = false;
}  // namespace

void figure_InitRendererChoices() { g_openGLAvailable = RenderEngineLoadOpenGLQuietly(); }

bool figure_IsOpenGLAvailable() { return g_openGLAvailable; }

int kdSetOpenGLMode(int mode) {
    g_openGLMode = mode;
    if (mode == 1) g_openGLAdviceGiven = false;
    return g_openGLMode;
}
