/* render_data.h — AxisRenderData: the result of laying an axes out (the
 * limits drawn, the plot box, the box corners, ticks and their labels, the
 * label caches), its accessors, and the layout driver.
 *
 * The layout is lazy: setters clear the valid word
 * (recompute_axis_render_data); the next update_axis_render_data lays the
 * axes out again in a fixed order and sets it.
 */
#pragma once

#include <cstdint>

#include "axes/view_transform.h"
#include "core/gobject.h"
#include "core/value_records.h"

struct WMRegion;

/* The last value of each placement property that the layout gave a label
 * text, so that a value the user set since survives later layouts. */
struct ARDLabelCache {
    uint32_t visible;
    uint8_t visibleSet;
    int32_t rotation;
    uint8_t rotationSet;
    ColorPtr color;
    uint8_t colorSet;
    double position[3];
    uint8_t positionSet;
    uint32_t horizontalAlignment;
    uint8_t horizontalAlignmentSet;
    uint32_t verticalAlignment;
    uint8_t verticalAlignmentSet;
};

struct BoxCorner {
    double x, y, depth;
};

struct AxisRenderData {
    GObject *owner;
    ARDTransform *transform;
    int32_t sortMode;            /* 0 as listed, 1 by depth, 2 painter's sort */
    Rect plotBox;
    Rect outerBox;
    WMRegion *clipRegion;
    Rect bounds;
    BoxCorner boxCorners[8];     /* bit 2 x upper, bit 1 y upper, bit 0 z upper */
    int16_t ticksInRange[3];
    int16_t offsetToGoodTick[3];
    double renderLimits[5][2];
    int32_t tickDirSigns[3][3];
    NStrings tickLabels[3];
    int32_t tickLabelExponent[3];
    int32_t exponentLabelPos[3][2];
    NReals *tickValues[3];
    int32_t *tickPixels[3];      /* eight (x, y) pairs per tick in range */
    int32_t *minorTickPixels[3];
    int32_t minorTickKind[3];
    int32_t valid;
    uint8_t renderable;
    uint32_t faceMask;
    uint8_t axisEndOn[3];
    ARDLabelCache labelCaches[4];
    int32_t singleValued[5];
    int32_t intercepts[3][3];
    uint8_t stretched[3];
    uint8_t exactDecades[3];
};

/* ------------------------------------------------ construction, teardown */

AxisRenderData *ard_new(GObject *axes);
void ard_free(AxisRenderData *ard);

/* -------------------------------------------------------------- accessors */

inline double *GetArdRenderLimits(AxisRenderData *a) { return &a->renderLimits[0][0]; }
inline NStrings *GetARDTickLabels(AxisRenderData *a, int i) { return &a->tickLabels[i]; }
/* Frees axis i's labels and takes over the given list's strings (the
 * record itself stays the caller's); null only frees. */
void SetARDTickLabels(AxisRenderData *a, int i, NStrings *list);
inline int32_t GetARDTickLabelScaleFactorExponent(AxisRenderData *a, int i) { return a->tickLabelExponent[i]; }
int64_t GetARDTickLabelScaleFactorExpPos(AxisRenderData *a, int i);
inline int32_t GetARDValid(const AxisRenderData *a) { return a->valid; }
inline void SetARDValid(AxisRenderData *a, int32_t v) { a->valid = v; }
inline NReals **GetARDTicks(AxisRenderData *a) { return a->tickValues; }
/* Frees axis i's old tick record and takes the new one over. */
void SetARDTicks(AxisRenderData *a, int i, NReals *values);
inline Rect *GetARDSmallBounds(AxisRenderData *a) { return &a->plotBox; }
inline WMRegion *GetARDClipRegion(AxisRenderData *a) { return a->clipRegion; }
inline double *GetARDNormRenderTransform(AxisRenderData *a) { return ard_NormRenderTransform(a->transform); }
inline double *GetARDRenderTransform(AxisRenderData *a) { return ard_RenderTransform(a->transform); }
inline double *GetARDViewTransform(AxisRenderData *a) { return ard_ViewTransform(a->transform); }
inline double *GetARDProjectionTransform(AxisRenderData *a) { return ard_ProjectionTransform(a->transform); }
inline double *GetARDViewPortTransform(AxisRenderData *a) { return ard_ViewPortTransform(a->transform); }
inline double *GetARDRenderOffset(AxisRenderData *a) { return ard_RenderOffset(a->transform); }
inline double *GetARDRenderScale(AxisRenderData *a) { return ard_RenderScale(a->transform); }
inline double *GetARDInverseRenderTransform(AxisRenderData *a) { return ard_InverseRenderTransform(a->transform); }
inline int GetARDAutoVAXConstraint(AxisRenderData *a) { return ard_AutoVAXConstraint(a->transform); }
inline int16_t *GetARDNumTicksInRange(AxisRenderData *a) { return a->ticksInRange; }
inline int16_t *GetARDOffsetToGoodTick(AxisRenderData *a) { return a->offsetToGoodTick; }
inline bool GetARDRenderable(const AxisRenderData *a) { return a->renderable; }
inline void ClearARDRenderable(AxisRenderData *a) { a->renderable = 0; }
inline Rect *GetARDPositionRect(AxisRenderData *a) { return &a->outerBox; }
inline int32_t *GetARDMinorTickCounts(AxisRenderData *a) { return a->minorTickKind; }
inline int32_t **GetARDTickPixels(AxisRenderData *a) { return a->tickPixels; }
inline int32_t **GetARDMinorTickPixels(AxisRenderData *a) { return a->minorTickPixels; }
inline int32_t *getARDMainAxesIntercepts(AxisRenderData *a, int i) { return a->intercepts[i]; }
void copyARDMainAxesIntercepts(AxisRenderData *a, int i, int out[3]);
inline uint8_t *GetARDStretchedLimits(AxisRenderData *a) { return a->stretched; }
inline BoxCorner *GetARDBoxCorners(AxisRenderData *a) { return a->boxCorners; }
inline int32_t GetARDSortMode(const AxisRenderData *a) { return a->sortMode; }
/* Azimuth 322.5, elevation 30: the View the 3-D plot commands give an
 * axes whose View is [0 90]. */
const double *get_default_3d_view();
/* Whether pixel (x, y) lies inside the bounding rectangle (inclusive) of
 * the two projected ends of axis i. */
bool getARDonAxis(GObject *axes, int i, int x, int y);
void ard_label_cache_reset(GObject *axes, int index);

/* ----------------------------------------------------------- the driver */

/* The axes' Transform method: lays the axes out when the layout is not
 * valid; returns null. */
TransformResult *update_axis_render_data(GObject *axes, void *unused1 = nullptr, void *unused2 = nullptr);
void compute_axis_position_rect(AxisRenderData *ard);
void set_axis_font_reference(GObject *axes, const Rect *rect);
/* A host warning without identifier, only while the axes' figure window
 * has an expose pending, so that layouts run by queries stay silent. */
void warn_if_expose_pending(GObject *axes, const char *text);
/* The pixel rectangle the axes' Position is measured in: the figure
 * window's drawable area, or the figure's default size without a window. */
void axes_reference_rect(GObject *figure, Rect *out);
/* The depth of the running layout (0 outside one). */
int axes_layout_depth();

/* The steps the driver runs, each in the file of its idea. */
void compute_axis_data_limits(AxisRenderData *ard);
void enforce_min_axis_range(AxisRenderData *ard);
void solve_axis_aspect_ratio(AxisRenderData *ard);
/* Tick selection, placement and labels. */
void ard_ComputeAutoLimits(AxisRenderData *ard);
void ard_ComputeTicks(AxisRenderData *ard);
void layout_axis_ticks(AxisRenderData *ard);

/* Label-cache operations: each gives a label text a placement value unless
 * the user changed that value since the layout last gave it. */
void ard_label_set_visible(GObject *axes, GObject *text, int index, int on);
void ard_label_set_rotation(GObject *axes, GObject *text, int index, int degrees);
void ard_label_set_position(GObject *axes, GObject *text, int index, const double position[3]);
void ard_label_set_color(GObject *axes, GObject *text, int index, ColorPtr color);
void ard_label_set_halign(GObject *axes, GObject *text, int index, int value);
void ard_label_set_valign(GObject *axes, GObject *text, int index, int value);
