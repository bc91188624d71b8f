/* renderer_choice.h — the scene statistics a figure's engine is chosen
 * from, the automatic choice, and the switch between engine instances. */
#pragma once

#include <cstdint>

#include "core/gobject.h"

#include "figure/figure_record.h" /* RendererType */

/* The scene statistics, counters in this order (ORDER RenderStat). */
enum RenderStat : int {
    kStatFlatPrims,          /* primitives of patches and surfaces drawn without interpolation */
    kStatActiveLights,       /* visible lights in axes that hold a lit patch or surface */
    kStatInterpPrims,        /* primitives of interpolated or texture-mapped patches and surfaces */
    kStatTrueColor,          /* true-colour axes children and controls */
    kStatTransparent,        /* transparent axes children */
    kStatTrueColorImages,    /* the part of kStatTrueColor that are images or controls */
    kStatMarkerPrims,        /* primitives of lines with markers */
    kStatPatches,
    kStatSurfaces,
    kStatImages,
    kStatLargestFace,        /* most columns of a patch's Faces */
    kStatTextureFaces,
    kStatUicontrols,
    kStatUipushtools,
    kStatUitoggletools,
    kStatLogScales,
    kStatPhongLit,
    kRenderStatCount
};
static_assert(kRenderStatCount == 17, "RenderStats holds 17 counters");

struct RenderStats {
    int32_t count[kRenderStatCount];
};

/* Fills stats from the object's children (it is not zeroed here); for a
 * figure, stores the light and true-colour counts in its window. */
void figure_GatherRenderStats(GObject *object, RenderStats *stats);
/* The automatic choice, from the statistics alone (exposed for tests). */
RendererType renderer_ChooseFromStats(GObject *figure, RenderStats *stats, int zmin);
RendererType gf_DetermineBestRenderMode(GObject *figure, int zmin);
RendererType gf_DetermineRenderMode(GObject *figure, int zmin);
void InitializeFigureRenderEngine(GObject *figure);
bool figure_SwitchRenderEngine(GObject *figure, int engine);
struct RenderEngineInstance;
/* Stores the instance in the figure's window and applies DoubleBuffer for
 * the engine being installed. */
void figure_InstallRenderEngine(GObject *figure, RenderEngineInstance *instance);
/* Off-screen drawing exactly when DoubleBuffer is on and the engine is the
 * painter's. */
void figure_ApplyDoubleBuffer(GObject *figure, int engine);
/* What the Renderer and RendererMode handlers do once a value is stored:
 * OpenGL without the plug-in becomes zbuffer (with a warning); auto
 * chooses again at once. */
void figure_SetRenderer(GObject *figure, int value);
void figure_SetRendererMode(GObject *figure, int value);
