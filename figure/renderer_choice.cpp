/* renderer_choice.cpp — how a figure's render engine is chosen: the scene
 * statistics gathered from its objects, the automatic choice, the OpenGL
 * selection mode, the switch between engine instances and the handlers of
 * Renderer, RendererMode and DoubleBuffer.
 *
 * Divisions: start-up and OpenGL mode; gathering; the choice; switching;
 * property handlers.
 */
#include "figure/renderer_choice.h"

#include <cmath>

#include "axes/animated_drawing.h"
#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/property.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "core/value_records.h"
#include "figure/child_walk.h"
#include "figure/figure_messages.h"
#include "figure/figure_internal.h"
#include "figure/figure_paint_services.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "vx.h"
#include "ws.h"

/* ======================================================= start-up and mode */

namespace {
// Holds the result of the one quiet load attempt at start-up. figure_IsOpenGLAvailable also asks
// isOpenGLEngineLoaded, so an engine loaded later still counts as available.
bool g_openGLAvailable = false;
int g_openGLMode = 2;      /* 0 never, 1 advise, 2 automatic */
bool g_openGLAdvised = false; /* the advice of mode 1 was given since it was armed */
}  // namespace

void figure_InitRendererChoices() {
    g_openGLAvailable = RenderEngineLoadOpenGLQuietly();
    figure_SetRendererAvailable(kRendererOpenGL, g_openGLAvailable);
    /* every processing of window events brings the pending updates in
     * first, so that an expose finds its figure's engine chosen */
    ws_SetProcessPrologue(commitAllDatabaseUpdates);
    // The redraw services are edited in a local copy and handed back whole, so entries not
    // assigned here pass through as they were.
    RedrawServices services = goRedrawServices();
    services.exposePending = wm_IsExposePending;
    services.causeExpose = [](WindowPtr w) { wm_SetExposePending(w, 1); };
    services.addClipRect = figure_AddClipRect;
    services.renderAnimated = renderAnimatedObject;
    goSetRedrawServices(services);
}

bool figure_IsOpenGLAvailable() { return g_openGLAvailable || isOpenGLEngineLoaded(); }

// Stores the mode and returns the one just stored, not the previous one. Setting mode 1 again
// re-arms the advice, so the next suitable figure triggers the warning once more.
int kdSetOpenGLMode(int mode) {
    g_openGLMode = mode;
    if (mode == 1) g_openGLAdvised = false;
    return g_openGLMode;
}

/* =============================================================== gathering */

namespace {

/* EnumColor modes of FaceColor and EdgeColor. */
constexpr int kColorNone = 0, kColorInterp = 2, kColorTexture = 3;
constexpr int kLightingNone = 0, kLightingPhong = 3;
constexpr int kMarkerNone = 13;

// Reads the mode out before the pointer is released, because the record must not be touched
// afterwards. A property with no record reads as none, so that part is treated as not drawn.
int colorMode(GObject *o, const char *name) {
    auto *c = static_cast<EnumColor *>(goGetPointer(o, name));
    if (!c) return kColorNone;
    const int mode = c->mode;
    goReleasePointer(o, name, c);
    return mode;
}

int faceColumns(GObject *patch) {
    vxTemporaryScope scope;
    vxArray *faces = GO_Get(patch, "Faces");
    return faces ? static_cast<int>(vxGetN(faces)) : 0;
}

// A true-colour control raises both true-colour counters. renderer_ChooseFromStats looks at their
// difference, so such a control never rules out painters by itself.
void countControl(GObject *o, RenderStat which, RenderStats *s) {
    ++s->count[which];
    if (ggo_TrueColor(o)) {
        ++s->count[kStatTrueColor];
        ++s->count[kStatTrueColorImages];
    }
}

/* Patches and surfaces: lit when a drawn part has lighting. */
void countShaded(GObject *o, RenderStats *s, bool *axesLit) {
    const int face = colorMode(o, "FaceColor"), edge = colorMode(o, "EdgeColor");
    const int faceLight = ggo_FaceLighting(o), edgeLight = ggo_EdgeLighting(o);
    // Lighting matters only on a part that has a colour. With FaceColor none, FaceLighting phong
    // and EdgeLighting none, the object is not lit.
    const bool lit = (face != kColorNone && faceLight != kLightingNone) ||
                     (edge != kColorNone && edgeLight != kLightingNone);
    if (lit) {
        if (faceLight == kLightingPhong || edgeLight == kLightingPhong) ++s->count[kStatPhongLit];
        *axesLit = true;
    }
    if (face == kColorTexture) ++s->count[kStatTextureFaces];
    const bool interp = face == kColorInterp || face == kColorTexture || edge == kColorInterp;
    // All primitives of the object go into one counter. A surface of 200 primitives with
    // interpolated faces adds 200 to kStatInterpPrims and nothing to kStatFlatPrims, even if its
    // edges are plain.
    s->count[interp ? kStatInterpPrims : kStatFlatPrims] += ggo_nprims(o);
}

void gatherAxes(GObject *axes, RenderStats *s) {
    for (int i = 0; i < 3; ++i)
        if (get_axis_scale(axes, i) == 1) ++s->count[kStatLogScales];
    // Lights are tallied locally and added only after the walk, since a light may come before the
    // lit object among the children.
    int lights = 0;
    bool lit = false;
    forEachChild(axes, [&](GObject *c) {
        // Hidden children add nothing: a hidden light is not counted, and a hidden lit surface
        // does not make the axes lit.
        if (!ggo_visible(c)) return;
        const int32_t cls = hoGetClass(c);
        if (ggo_TrueColor(c)) {
            ++s->count[kStatTrueColor];
            if (cls == IMAGE_object) ++s->count[kStatTrueColorImages];
        }
        if (ggo_Transparent(c)) ++s->count[kStatTransparent];
        if (cls == LIGHT_object) {
            ++lights;
        } else if (cls == IMAGE_object) {
            ++s->count[kStatImages];
        } else if (cls == LINE_object) {
            // Lines without markers add no primitives, so plain lines do not raise the load
            // however long they are.
            if (goGetInt(c, "Marker") != kMarkerNone) s->count[kStatMarkerPrims] += ggo_nprims(c);
        } else if (cls == SURFACE_object) {
            ++s->count[kStatSurfaces];
            countShaded(c, s, &lit);
        } else if (cls == PATCH_object) {
            ++s->count[kStatPatches];
            s->count[kStatLargestFace] = std::max(s->count[kStatLargestFace], faceColumns(c));
            countShaded(c, s, &lit);
        }
    });
    // Two visible lights beside unlit surfaces add 0; one lit patch makes them count as 2. The
    // same figure is stored in the axes, so gathering also updates the scene and is not a pure
    // read.
    if (lit) s->count[kStatActiveLights] += lights;
    set_axis_numlights(axes, lit ? lights : 0);
}

}  // namespace

// Adds to the caller's counters, recursing into toolbars so that their buttons are counted in the
// same statistics. Controls are counted whether visible or not, unlike axes children.
void figure_GatherRenderStats(GObject *object, RenderStats *stats) {
    if (!object || !stats) return;
    forEachChild(object, [&](GObject *c) {
        const int32_t cls = hoGetClass(c);
        if (cls == UITOOLBAR_object)
            figure_GatherRenderStats(c, stats);
        else if (cls == UICONTROL_object)
            countControl(c, kStatUicontrols, stats);
        else if (cls == UIPUSHTOOL_object)
            countControl(c, kStatUipushtools, stats);
        else if (cls == UITOGGLETOOL_object)
            countControl(c, kStatUitoggletools, stats);
        else if (cls == AXES_object)
            gatherAxes(c, stats);
    });
    // Only a call on the figure itself stores totals; the recursive call for a toolbar skips this.
    // A true-colour movie adds one to the stored count but not to the statistics, so the choice
    // does not see it.
    if (hoGetClass(object) == FIGURE_object) {
        sf_nActiveLights(object, stats->count[kStatActiveLights]);
        sf_nTrueColorDescendants(object, stats->count[kStatTrueColor] + (gf_TrueColorMovie(object) ? 1 : 0));
    }
}

/* ============================================================== the choice */

RendererType renderer_ChooseFromStats(GObject *figure, RenderStats *s, int zmin) {
    // The load weighs primitives by kind: 1000 marker, 40 interpolated and 100 flat primitives
    // give 300 + 200 + 100 = 600.
    const double load = s->count[kStatMarkerPrims] * 0.3 + s->count[kStatInterpPrims] * 5.0 + s->count[kStatFlatPrims];
    // Painters needs every condition at once. The load is truncated first, so 600.7 still passes a
    // zmin of 600 while 601 does not. One transparent child, one active light or one true-colour
    // object other than an image or control is enough to rule it out.
    if (std::trunc(load) <= zmin && s->count[kStatTransparent] <= 0 && s->count[kStatActiveLights] <= 0 &&
        s->count[kStatTrueColor] - s->count[kStatTrueColorImages] <= 0)
        return kRendererPainters;
    // RenderEngineAccept is asked only when the mode permits OpenGL and the engine is loaded. Mode
    // 2 then takes OpenGL; mode 1 warns once and still falls through to zbuffer.
    if (g_openGLMode != 0 && isOpenGLEngineLoaded() && RenderEngineAccept(figure, kRendererOpenGL, s)) {
        if (g_openGLMode == 2) return kRendererOpenGL;
        if (g_openGLMode == 1 && !g_openGLAdvised) {
            g_openGLAdvised = true;
            figWarning(FigureMsg::OpenGLAdvised);
        }
    }
    return kRendererZbuffer;
}

RendererType gf_DetermineBestRenderMode(GObject *figure, int zmin) {
    RenderStats stats{};
    figure_GatherRenderStats(figure, &stats);
    return renderer_ChooseFromStats(figure, &stats, zmin);
}

RendererType gf_DetermineRenderMode(GObject *figure, int zmin) {
    // Mode 0 keeps the stored Renderer whatever the scene holds. The gathering still runs for its
    // side effects, the light and true-colour counts kept in the figure and its axes.
    if (get_figure_RendererMode(figure) == 0) {
        RenderStats stats{};
        figure_GatherRenderStats(figure, &stats); /* keeps the stored counts current */
        return static_cast<RendererType>(get_figure_Renderer(figure));
    }
    return gf_DetermineBestRenderMode(figure, zmin);
}

/* =============================================================== switching */

namespace {

const char *rendererName(int engine) {
    switch (engine) {
    case kRendererPainters: return "painters";
    case kRendererZbuffer: return "zbuffer";
    default: return "OpenGL";
    }
}

// Reports the engine actually in use, which can differ from the stored Renderer property; -1 means
// there is no instance yet.
int engineOf(GObject *figure) {
    RenderEngineInstance *instance = gf_RenderEngine(figure);
    return instance ? instance->engine : -1;
}

}  // namespace

void InitializeFigureRenderEngine(GObject *figure) {
    WindowPtr w = gf_window(figure);
    if (!w) return;
    const RendererType choice = gf_DetermineRenderMode(figure, wm_GetZPolyMin(w));
    if (engineOf(figure) == choice) return;
    // The mode is sampled before the switch so that, if switching leaves it changed, an automatic
    // figure is put back to automatic.
    const bool automatic = get_figure_RendererMode(figure) == 1;
    figure_SwitchRenderEngine(figure, choice);
    if (automatic && get_figure_RendererMode(figure) != 1) set_figure_RendererMode(figure, 1);
}

bool figure_SwitchRenderEngine(GObject *figure, int engine) {
    if (!figure || zodIsObjectBeingDeleted(figure)) return false;
    const int state = gf_RenderEngineState(figure);
    // State 0 marks a switch in progress, so a nested call made while the new engine is being
    // created is refused. Every failure path below restores the earlier state; otherwise later
    // switches would be refused too.
    if (state != -1 && state != 1) return false;
    RenderEngineInstance *old = gf_RenderEngine(figure);
    sf_RenderEngineState(figure, 0);
    RenderEngineInstance *instance = nullptr;
    try {
        instance = RenderEngineCreate(engine, figure);
    } catch (...) {
        sf_RenderEngineState(figure, state);
        throw;
    }
    if (!instance) {
        /* The figure keeps drawing with the engine it has, and says so:
         * Renderer reads what is in use, never the one that failed. */
        sf_RenderEngineState(figure, state);
        // Without an old instance there is no engine in use to report, so the stored Renderer is
        // kept.
        const int inUse = old ? old->engine : get_figure_Renderer(figure);
        set_figure_RendererData(figure, inUse);
        figWarning(FigureMsg::RendererSwitchFailed, rendererName(engine), rendererName(inUse));
        return false;
    }
    figure_SetRendererAvailable(engine, true);
    // The new instance is installed before the old one is destroyed, so the figure's window does
    // not keep pointing at a destroyed engine.
    figure_InstallRenderEngine(figure, instance);
    set_figure_RendererData(figure, engine);
    if (old) RenderEngineDestroy(old);
    sf_RenderEngineState(figure, 1);
    // Requests a redraw, since what is on screen was drawn by the previous engine.
    GO_InvalObject(figure);
    return true;
}

void figure_InstallRenderEngine(GObject *figure, RenderEngineInstance *instance) {
    sf_RenderEngineData(figure, instance);
    // A null instance is stored but leaves off-screen drawing as it is, because there is no engine
    // to decide it by.
    if (gf_window(figure) && instance) figure_ApplyDoubleBuffer(figure, instance->engine);
}

/* ======================================================= property handlers */

void figure_ApplyDoubleBuffer(GObject *figure, int engine) {
    WindowPtr w = gf_window(figure);
    if (!w) return;
    /* Decided by the engine being installed: the Renderer stored at this
     * moment is still the old one. */
    wm_EnableOffscreenDrawing(w, get_figure_DoubleBuffer(figure) && engine == kRendererPainters ? 1 : 0);
}

void figure_SetRenderer(GObject *figure, int value) {
    // The substitution comes before the comparison below. Asking for OpenGL without the plug-in on
    // a figure already using zbuffer therefore only warns and stores zbuffer, without building a
    // new engine.
    if (value == kRendererOpenGL && !isOpenGLEngineLoaded()) {
        figWarning(FigureMsg::OpenGLNotAvailable);
        value = kRendererZbuffer;
    }
    if (engineOf(figure) == value) {
        // The property may hold a value other than the engine in use, so it is written even though
        // no switch is needed.
        set_figure_RendererData(figure, value);
        return;
    }
    figure_SwitchRenderEngine(figure, value);
}

void figure_SetRendererMode(GObject *figure, int value) {
    // The listener passes the value already stored, so this writes only for direct callers. It
    // must precede the choice below, which reads the mode from the figure.
    if (get_figure_RendererMode(figure) != value) set_figure_RendererMode(figure, value);
    WindowPtr w = gf_window(figure);
    if (value != 1 || !w) return;
    const RendererType choice = gf_DetermineRenderMode(figure, wm_GetZPolyMin(w));
    if (choice != get_figure_Renderer(figure)) {
        figure_SetRenderer(figure, choice);
        // Sets automatic again after the engine change, so that a choice made here does not leave
        // the figure in manual mode.
        set_figure_RendererMode(figure, 1);
    }
}

/* The object-model post-set listeners: the value is stored by then. */
void figwin_SetDoubleBuffer(ZOInterface *zoi, void *, void *, void *) {
    GObject *figure = zoi ? zodInterfaceToObject(zoi) : nullptr;
    RenderEngineInstance *instance = figure ? gf_RenderEngine(figure) : nullptr;
    // The running engine takes precedence over the stored Renderer, which is used only while the
    // figure has no instance.
    if (figure) figure_ApplyDoubleBuffer(figure, instance ? instance->engine : get_figure_Renderer(figure));
}

void figwin_SetRenderer(ZOInterface *zoi, void *, void *, void *) {
    GObject *figure = zoi ? zodInterfaceToObject(zoi) : nullptr;
    // Without a window the value just stays stored and no engine is created.
    if (figure && gf_window(figure)) figure_SetRenderer(figure, get_figure_Renderer(figure));
}

void figwin_SetRendererMode(ZOInterface *zoi, void *, void *, void *) {
    GObject *figure = zoi ? zodInterfaceToObject(zoi) : nullptr;
    if (figure) figure_SetRendererMode(figure, get_figure_RendererMode(figure));
}
