/* plot_records.h — what the patch, surface, image, light and rectangle
 * classes share: their enumerations, the shapes of their property records,
 * the lighting and EraseMode records kept in the common object record, and
 * the small stores every setter of theirs ends with.
 *
 * Divisions: enumerations; record shapes; common-record properties; stores.
 */
#pragma once

#include <cstdint>

#include "core/property.h"
#include "core/value_records.h"
#include "wm.h"

struct vxArray;
struct EnumStrs;

/* ============================================================ enumerations */

extern EnumStrs g_plotMarker;            /* "+" 0 ... "hexagram" 12, "none" 13 */
extern EnumStrs g_plotLineStyle;         /* "-" 0, "--" 1, ":" 2, "-." 3, "none" 4 */
extern EnumStrs g_plotEraseMode;         /* normal, background, xor, none */
extern EnumStrs g_plotLighting;          /* none, flat, gouraud, phong */
extern EnumStrs g_plotBackFaceLighting;  /* unlit, lit, reverselit */
extern EnumStrs g_plotNormalMode;        /* auto 1, manual 0 */
extern EnumStrs g_plotCDataMapping;      /* direct 0, scaled 1 */
extern EnumStrs g_plotAlphaDataMapping;  /* none 2, direct 0, scaled 1 */
extern EnumStrs g_plotEdgeColorModes;    /* none 0, flat 1, interp 2 */
extern EnumStrs g_plotMarkerColorModes;  /* none 0, auto 4, flat 1 */
extern EnumStrs g_plotAlphaModes;        /* flat 0, interp 1 */
extern EnumStrs g_plotNone;              /* none 0 */

constexpr int32_t kMarkerNone = 13;
constexpr int32_t kLineStyleNone = 4;
enum PlotColorMode : int32_t {
    kColorNone = 0,
    kColorFlat = 1,
    kColorInterp = 2,
    kColorTexture = 3,
    kColorAuto = 4,
};
enum PlotAlphaMode : int32_t { kAlphaFlat = 0, kAlphaInterp = 1, kAlphaTexture = 2 };

/* ========================================================== record shapes */

/* Full access: settable, defaults, initial and reset, saved, copied,
 * listened to, compared by value, inspected. */
constexpr uint32_t kPlotFullAccess = 0x3bf;
/* Derived data: settable and inspectable only. */
constexpr uint32_t kPlotDerivedAccess = 0x201;

PropertyRecord plot_EnumRecord(const char *name, PropGetFcn get, PropSetFcn set, EnumStrs *enums, int32_t factory,
                               uint32_t flags = kPlotFullAccess, int visibility = kVisPublic);
PropertyRecord plot_DoubleRecord(const char *name, PropGetFcn get, PropSetFcn set, PropSetConvertFcn convert,
                                 double factory, int visibility = kVisPublic);
/* Host-array records; init makes the factory array (null: none held). */
PropertyRecord plot_ArrayRecord(const char *name, PropGetFcn get, PropSetFcn set, PropSetConvertFcn convert,
                                PropInitDefaultFcn init, uint32_t flags = kPlotFullAccess);
PropertyRecord plot_EnumColorRecord(const char *name, PropGetFcn get, PropSetFcn set, EnumStrs *enums,
                                    PropInitDefaultFcn init);
PropertyRecord plot_EnumRealRecord(const char *name, PropGetFcn get, PropSetFcn set, EnumStrs *enums);

/* Factory values. */
void plot_InitBlackColor(PropertyRecord *rec); /* EnumColor {-1, [0 0 0]} */
void plot_InitWhiteColor(PropertyRecord *rec); /* EnumColor {-1, [1 1 1]} */
void plot_InitFlatColor(PropertyRecord *rec);  /* EnumColor {1, none} */
void plot_InitOpaque(PropertyRecord *rec);     /* EnumReal {-1, 1} */
/* A persistent full double array of m x n values, column by column. */
vxArray *plot_PersistentMatrix(int m, int n, const double *values);

/* ================================================ common-record properties */

/* EraseMode, and the eight lighting properties with VertexNormals and its
 * Mode NormalMode, in this order; each class keeps its own copies. */
PropertyRecord plot_EraseModeRecord();
constexpr int kPlotLightingRecordCount = 10;
void plot_FillLightingRecords(PropertyRecord out[kPlotLightingRecordCount]);
/* Links VertexNormals (out[8]) and NormalMode (out[9]) as value and Mode. */
void plot_LinkNormalRecords(PropertyRecord out[kPlotLightingRecordCount]);

/* ================================================================= stores */

/* Whether a width differs from the held one by more than eps times the new
 * width. */
bool plot_WidthChanged(double held, double width);
/* Replaces a held EnumColor by a copy of the value (its colour an own
 * copy), releasing the old colour's fixed cell in the object's figure and
 * allocating the new one's. */
void plot_StoreEnumColor(GObject *o, EnumColor *held, const EnumColor *value);
void plot_FreeEnumColor(GObject *o, EnumColor *held);
/* The fixed colour cell of a colour in the object's figure window, when it
 * has a colour table. */
void plot_AllocColor(GObject *o, ColorPtr c);
void plot_ReleaseColor(GObject *o, ColorPtr c);
/* Equal EnumColors: the same mode, and for explicit colours the same one. */
bool plot_SameEnumColor(const EnumColor *a, const EnumColor *b);
/* Transparent unless the mode is explicit and the number exactly 1. */
inline bool plot_AlphaIsOpaque(const EnumReal &a) { return a.mode == kEnumExplicit && a.value == 1.0; }
/* The data-limit pair and near-zero pair of one limit (0 x ... 4 alpha)
 * from all elements of an array. */
void plot_SetLimitsFromArray(GObject *o, int limit, const vxArray *a);
void plot_SetLimits(GObject *o, int limit, double lo, double hi, double nearNeg, double nearPos);
/* A shared copy of an array, off the temporary list; null for null. */
vxArray *plot_KeepArray(const vxArray *a);
/* The axes' colormap positions of m-by-n colour data (row by row of the
 * input, -32768 for no colour) in a block the transform result owns
 * (utMalloc, one spare element so that an empty block is not null). */
double *plot_ColormapPositions(const double *data, int m, int n, GObject *axes, bool scaled);
/* The figure's pixels in its window (the figure's bounds without one, all
 * pixels without a figure): the clip of objects drawn unclipped. */
Rect figure_pixels(GObject *figure);
/* Where a Transform writes its n painter's primitives: the room left in
 * the axes' sink (TransformPrimitiveSink), counted as used; null when no
 * primitives are wanted or fewer than n fit, so that nothing is written
 * past the axes' array. */
struct PaintPrimitive;
PaintPrimitive *plot_SinkRecords(void *sink, int n);

/* The creation commands that take only property/value pairs (light,
 * rectangle): make the object, apply its pairs under the current axes,
 * hand out its handle, optionally mark it for redraw before its CreateFcn,
 * and run CreateFcn; on any error the half-made object is destroyed. */
void plot_CreateFromPairs(int nlhs, struct vxArray *plhs[], int nrhs, const struct vxArray *prhs[],
                          HObject *(*make)(), bool markBeforeCreateFcn);
