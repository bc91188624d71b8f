/* axes_properties.h — the axes' 112 property records and what the files
 * that define them share: the record list in table order, the value types
 * the axes contribute, and the small helpers of their setters.
 *
 * Each record is defined in the file of its idea: plain properties in
 * axes_properties.cpp, camera, view and aspect in axes_camera.cpp, ticks,
 * limits, scales and grids in axes_axis_properties.cpp, and labels, fonts,
 * Children and Visible with the labels and fonts.
 */
#pragma once

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "core/redraw.h"
#include "core/converters.h"
#include "core/property.h"

/* ORDER of the class's property list. */
#define KD_AXES_RECORDS(X)                                                                                        \
    X(ALim) X(ALimMode) X(AmbientLightColor) X(AspectRatio) X(Box) X(CameraPosition) X(CameraPositionMode)        \
    X(CameraTarget) X(CameraTargetMode) X(CameraUpVector) X(CameraUpVectorMode) X(CameraViewAngle)                \
    X(CameraViewAngleMode) X(Children) X(CLim) X(CLimMode) X(Color) X(ContentsVisible) X(CurrentPoint)            \
    X(ColorOrder) X(DataAspectRatio) X(DataAspectRatioMode) X(DrawMode) X(ExpFontAngle) X(ExpFontName)            \
    X(ExpFontSize) X(ExpFontStrikeThrough) X(ExpFontUnderline) X(ExpFontUnits) X(ExpFontWeight) X(FontAngle)      \
    X(FontName) X(FontSize) X(FontStrikeThrough) X(FontUnderline) X(FontUnits) X(FontWeight) X(GridLineStyle)    \
    X(Layer) X(LineStyleOrder) X(LineWidth) X(MinorGridLineStyle) X(NextPlot) X(PlotBoxAspectRatio)               \
    X(PlotBoxAspectRatioMode) X(Projection) X(Position) X(RenderLimits) X(TickLength) X(TickDir) X(TickDirMode)   \
    X(Title) X(Units) X(View) X(WarpToFill) X(WarpToFillMode) X(Visible) X(XColor) X(XDir) X(Xform)               \
    X(x_ViewTransform) X(x_ProjectionTransform) X(x_NormRenderTransform) X(x_ViewPortTransform)                    \
    X(x_RenderTransform) X(x_RenderScale) X(x_RenderOffset) X(XGrid) X(XLabel) X(XAxisLocation) X(XLim)           \
    X(XLimMode) X(XMinorGrid) X(XMinorTick) X(XMinorTicks) X(XScale) X(XTick) X(XTickLabel) X(XTickLabels)        \
    X(XTickLabelMode) X(XTickMode) X(YColor) X(YDir) X(YGrid) X(YLabel) X(YAxisLocation) X(YLim) X(YLimMode)      \
    X(YMinorGrid) X(YMinorTick) X(YMinorTicks) X(YScale) X(YTick) X(YTickLabel) X(YTickLabels) X(YTickLabelMode)  \
    X(YTickMode) X(ZColor) X(ZDir) X(ZGrid) X(ZLabel) X(ZLim) X(ZLimMode) X(ZMinorGrid) X(ZMinorTick)             \
    X(ZMinorTicks) X(ZScale) X(ZTick) X(ZTickLabel) X(ZTickLabels) X(ZTickLabelMode) X(ZTickMode)

#define KD_AXES_DECLARE_RECORD(n) extern PropertyRecord axesRecord_##n;
KD_AXES_RECORDS(KD_AXES_DECLARE_RECORD)
#undef KD_AXES_DECLARE_RECORD

constexpr int kAxesPropertyCount = 112;
extern PropertyRecord *g_axesPropertyRecords[kAxesPropertyCount];

/* Links each value record to its Mode record and back; once, before the
 * class table is built. */
void axes_link_mode_records();
void axes_Destroy(GObject *axes);

/* ------------------------------------------------- flags and enumerations */

constexpr uint32_t kAxesFlagsUsual = 0x3ff;
constexpr uint32_t kAxesFlagsReadOnly = 0x380;
constexpr uint32_t kAxesFlagsNoDefaults = 0x3c1; /* settable, abort, listen, compare, inspect */

extern EnumStrs g_axesAutoManual;
extern EnumStrs g_axesLineStyle; /* "-" "--" ":" "-." "none" */

/* The record's axis or limit index from its name's first letter (X, Y, Z,
 * C, A); -1 for any other. */
int axes_record_index(const PropertyRecord *rec);

/* The usual tail of a setter that changes how the axes look: invalidated
 * before the change, re-laid out when it touches the layout, dirty after. */
template <typename F>
void axes_change(GObject *axes, bool layout, F store) {
    GO_InvalObject(axes);
    store();
    if (layout) recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

/* The fixed colours of the axes' colours in their figure window's colour
 * table: allocated when a colour comes, given back when it goes (nothing
 * without a window). */
void axes_allocate_fixed_colors(GObject *axes, ColorPtr *colors, int n);
void axes_release_fixed_colors(GObject *axes, ColorPtr *colors, int n);

int axes_set_or_store_int(int32_t v, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                          const char *defaultName);

/* ------------------------------------------------- value types of the axes */

/* View (19). */
ValueCell raw_View(const vxArray *value, const PropertyRecord *rec);
/* XForm (20): 16 doubles or null; equal when both are null or all 16
 * values are equal, a NaN equal only to a NaN. */
void *copy_XForm(const void *p, const PropertyRecord *rec);
bool equal_XForm(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_XForm(const double *a, const double *b);
ValueCell raw_XForm(const vxArray *value, const PropertyRecord *rec);
/* NColorPtr (29). */
NColorPtr *copy_NColorPtr_list(const NColorPtr *p);
void free_NColorPtr_list(NColorPtr *p);
void *copy_NColorPtr(const void *p, const PropertyRecord *rec);
void free_NColorPtr(void *p, const PropertyRecord *rec);
ValueCell raw_NColorPtr(const vxArray *value, const PropertyRecord *rec);
NColorPtr *Matrix_to_NColorPtr(const vxArray *value);
/* LineStyles (32). */
LineStyles *copy_LineStyles(const LineStyles *p);
void free_LineStyles(LineStyles *p);
void *copy_LineStyles(const void *p, const PropertyRecord *rec);
void free_LineStyles(void *p, const PropertyRecord *rec);
ValueCell raw_LineStyles(const vxArray *value, const PropertyRecord *rec);
/* The specifications split at "|" and parsed; null when one does not
 * parse or gives neither a line style nor a marker, or none is given. */
LineStyles *Matrix_to_LineStyles(const vxArray *value);

