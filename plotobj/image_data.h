/* image_data.h — the image record: the GObject record first, then the
 * image's own fields. */
#pragma once

#include "core/gobject.h"
#include "core/value_records.h"

struct ImageObject {
    GObject base;
    int32_t cdataMapping;     /* 0 direct, 1 scaled */
    vxArray *cdata;           /* M x N or M x N x 3: double, logical, uint8, uint16 */
    int32_t alphaDataMapping; /* 0 direct, 1 scaled, 2 none */
    vxArray *alphaData;
    double range[2];          /* of the CData values */
    NReals xData;             /* count 0: not set */
    NReals yData;
    double visiblePart[4];    /* left column, top row, right column, bottom row */
    Rect visibleRect;
};

inline ImageObject *image_of(GObject *o) { return reinterpret_cast<ImageObject *>(o); }

extern "C" void ComputeImageEdges(const NReals *positions, int n, double *low, double *high);
bool image_AxesSeenFromAbove(GObject *axes);
