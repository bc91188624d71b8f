/* axes_record.h — the axes' private record and the value types the axes
 * contribute, shared by the files of the axes class.
 *
 * Numbering used throughout: axis 0 X, 1 Y, 2 Z; limit 0 X, 1 Y, 2 Z, 3 C
 * (colour), 4 A (alpha); label 0 XLabel, 1 YLabel, 2 ZLabel, 3 Title.
 * Every Mode field holds 1 for auto and 0 for manual.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/units.h"
#include "core/value_records.h"

class KDChildListener;
struct AxisRenderData;

/* Label slots, in the order get_axis_label counts them. */
enum AxisLabel : int { kAxisXLabel, kAxisYLabel, kAxisZLabel, kAxisTitle, kAxisLabelCount };

enum AxisIndex : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2, kAxisCount = 3 };
enum LimitIndex : int { kLimX = 0, kLimY = 1, kLimZ = 2, kLimC = 3, kLimA = 4, kLimCount = 5 };
constexpr int kModeAuto = 1;
constexpr int kModeManual = 0;

/* The line-style cycle of the plot commands: the specifications as given
 * (the list first, so that it compares as a LineStyleListHead), and per
 * entry its line-style code (0 "-", 1 "--", 2 ":", 3 "-.", 4 none) and
 * marker code (0 to 12, 13 none). */
struct LineStyles {
    NStrings *specs;
    int32_t *lineStyles;
    int32_t *markers;
};
constexpr int kLineStyleNone = 4;
constexpr int kMarkerNone = 13;

struct AxesData {
    /* The label texts by their handles, kNoAxisLabel for none.  A handle
     * that no longer names a text child of the axes counts as none, so a
     * deleted label needs no notice; one moved away is forgotten at once
     * by labelWatch, so that moving it back does not make it a label
     * again. */
    double labels[kAxisLabelCount];
    KDChildListener *labelWatch; /* child-removed listener of the axes */

    vormelRect position;         /* Position with its Units */
    double *xform;               /* the last Xform given, 16 doubles; null until set */
    View *view;                  /* azimuth, elevation in degrees */
    int32_t viewSource;          /* 0 View set last, 1 Xform set last */
    double aspectRatio[2];       /* the obsolete AspectRatio pair */
    double *dataAspectRatio;     /* three doubles */
    int32_t dataAspectRatioMode;
    double *plotBoxAspectRatio;  /* three doubles */
    int32_t plotBoxAspectRatioMode;
    ColorPtr color;              /* null for "none" */
    ColorPtr ambientLightColor;
    uint32_t nextPlot : 2;       /* 0 new, 1 add, 2 replace, 3 replacechildren */
    double tickLength[2];        /* 2-D, 3-D */
    NColorPtr *colorOrder;
    LineStyles *lineStyleOrder;
    int32_t gridLineStyle;       /* 0 "-", 1 "--", 2 ":", 3 "-.", 4 "none" */
    int32_t minorGridLineStyle;
    double lineWidth;            /* points */
    int32_t drawMode;            /* 0 normal, 1 fast */
    int32_t layer;               /* 0 top, 1 bottom */
    int32_t box;
    int32_t dimension;           /* 2 or 3 */
    int32_t tickDir;             /* 1 in, 0 out */
    int32_t tickDirMode;
    int32_t scale[kAxisCount];   /* 0 linear, 1 log */
    int32_t tickMode[kAxisCount];
    int32_t tickLabelMode[kAxisCount];
    int32_t minorTick[kAxisCount];
    int32_t limMode[kLimCount];
    double lim[kLimCount][2];
    int32_t grid[kAxisCount];
    int32_t minorGrid[kAxisCount];
    int32_t dir[kAxisCount];     /* 0 normal, 1 reverse */
    ColorPtr axisColor[kAxisCount];
    double currentPoint[kAxisCount][2]; /* per axis (front, back): the 2-by-3 value column by column */
    int32_t warpToFill;
    int32_t warpToFillMode;
    int32_t contentsVisible;
    int32_t yAxisLocation;       /* 0 left, 1 right */
    int32_t xAxisLocation;       /* 0 top, 1 bottom */
    double cameraTarget[3];
    double cameraPosition[3];
    double cameraUpVector[3];
    double cameraViewAngle;      /* degrees */
    int32_t cameraPositionMode;
    int32_t cameraTargetMode;
    int32_t cameraUpVectorMode;
    int32_t cameraViewAngleMode;
    int32_t projection;          /* 0 orthographic, 1 perspective */
    int32_t drawLayoutFrame;     /* diagnostic switches, no property sets them */
    int32_t drawTestPattern;
    int32_t paintBounds;
    int32_t lightCount;          /* set by the renderer statistics */
    AxisRenderData *ard;
};

constexpr double kNoAxisLabel = -1.0;

inline AxesData *axes_data(GObject *axes) { return static_cast<AxesData *>(ggo_private(axes)); }
inline bool is_axes(const GObject *o) { return o && hoGetClass(o) == AXES_object; }

/* The label slots of a new axes: empty, and watched. */
void axes_init_labels(GObject *axes);
/* Stops watching; the axes is being destroyed. */
void axes_free_labels(GObject *axes);

/* The dimension rule: 2 when both angles, truncated toward zero, are
 * multiples of 90. */
int axis_view_dimension(double azimuth, double elevation);
