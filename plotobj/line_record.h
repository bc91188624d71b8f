/* line_record.h — the line's private record and what the files of the line
 * class share: its property records by name, the marker drawing and the
 * pixel helpers of its drawing and hit test. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/property.h"
#include "core/value_records.h"
#include "plotobj/plot_records.h"

struct LineData {
    NReals XData;
    NReals YData;
    NReals ZData; /* count 0: a 2-D line */
    int32_t LineStyle; /* 0 "-", 1 "--", 2 ":", 3 "-.", 4 "none" */
    ColorPtr Color;    /* never null once the factory value is applied */
    double MarkerSize; /* points */
    double LineWidth;  /* points */
    int32_t Marker;    /* 0..12, 13 "none" */
    EnumColor MarkerEdgeColor; /* -1 explicit, 0 "none", 4 "auto" */
    EnumColor MarkerFaceColor;
    int32_t PixelMargin; /* written by Transform, read by the invalidation */
};

inline LineData *line_data(GObject *line) { return static_cast<LineData *>(ggo_private(line)); }

constexpr int kEnumColorNone = 0;
constexpr int kEnumColorAuto = 4;
/* A pixel x of a point that cannot be drawn, and a break in a polyline. */
constexpr double kBreakX = -32768.0;

/* The line's records, in the order of its property table. */
enum LineProp : int {
    kLineColor,
    kLineEraseMode,
    kLineLineStyle,
    kLineLineWidth,
    kLineMarker,
    kLineMarkerSize,
    kLineMarkerEdgeColor,
    kLineMarkerFaceColor,
    kLineXData,
    kLineYData,
    kLineZData,
    kLinePropCount
};
PropertyRecord *line_record(LineProp which);
ClassPropertyList *get_line_PropertyList();

/* The stored LineWidth before the set in progress, kept by the pre-set
 * listener for the post-set one. */
double line_LineWidthBeforeSet(GObject *line);
void line_RememberLineWidth(GObject *line, double width);

/* Methods of the class (line_render.cpp). */
TransformResult *line_Transform(GObject *o, void *slot, void *descriptors);
void line_Render(GObject *o, int part, void *result, void *unused);
void line_ZbufferRender(GObject *o, void *result, void *device);
bool line_ObjectInRect(GObject *o, const Rect *r);
SubobjPoly *line_GetSubobjPoly(GObject *o, int part, void *result);

/* The handle positions of a selected line of n points: at most 16, evenly
 * spread, first and last included; returns how many were written. */
int line_SelectionHandleIndices(int n, int out[16]);
