/* rectangle_data.h — the rectangle's private record and its shape maths. */
#pragma once

#include "core/gobject.h"
#include "core/value_records.h"
#include "wm.h"

struct RectangleData {
    double position[4];  /* x, y, width, height in data units */
    NReals *curvature;   /* one or two values in [0, 1] */
    ColorPtr edgeColor;  /* null: none */
    ColorPtr faceColor;
    int32_t lineStyle;
    double lineWidth;
    uint8_t squareCorners;
    uint8_t ellipseShape;
    int32_t cornerWidth;  /* 2 cw + 1 pixels */
    int32_t cornerHeight; /* 2 ch + 1 pixels */
};

/* The corner ellipse of a rounded W x H pixel rectangle. */
void rectangle_CornerSize(int W, int H, const NReals *curvature, int *cornerWidth, int *cornerHeight);
/* The outline of a rounded (or elliptic) rectangle: 4n points (x, y pairs)
 * of corner arcs of radii rx, ry, from the top of the top-left arc down the
 * left side, along the bottom, up the right and back along the top. */
void rectangle_Outline(double left, double top, double right, double bottom, int rx, int ry, int n, double *xy);
