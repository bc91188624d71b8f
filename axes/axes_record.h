/* axes_record.h — the axes' private record, shared by the files of the
 * axes class.  Only the parts built so far: the layout's valid word, the
 * four label slots, the fonts and the lighting records. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/gobject_access.h"
#include "core/property.h"
#include "render/lighting.h"
#include "wm.h"

class KDChildListener;

/* Label slots, in the order get_axis_label counts them. */
enum AxisLabel : int { kAxisXLabel, kAxisYLabel, kAxisZLabel, kAxisTitle, kAxisLabelCount };

struct AxesData {
    uint32_t layoutValid; /* the layout's valid word; 0 lays out again on next use */
    /* The label texts by their handles, kNoAxisLabel for none.  A handle
     * that no longer names a text child of the axes counts as none, so a
     * deleted label needs no notice; one moved away is forgotten at once
     * by labelWatch, so that moving it back does not make it a label
     * again. */
    double labels[kAxisLabelCount];
    KDChildListener *labelWatch; /* child-removed listener of the axes */
    FontPtr font;                /* FontAngle, FontName, FontSize, FontUnits, FontWeight */
    FontPtr expFont;             /* the "x 10" exponent labels; follows font */
    /* Lighting records, filled just before lit children are drawn. */
    LightList lights;            /* records owned, with their colours */
    LightingViewer viewer;
    LightingMaterial material;
    LitGeometry lightwork;
    int32_t numLights;           /* lights counted by the renderer statistics */
};

constexpr double kNoAxisLabel = -1.0;

inline AxesData *axes_data(GObject *axes) { return static_cast<AxesData *>(ggo_private(axes)); }

/* The label slots of a new axes: empty, and watched. */
void axes_init_labels(GObject *axes);
/* Stops watching; the axes is being destroyed. */
void axes_free_labels(GObject *axes);
/* The two fonts of a new axes (before its factory values go in), and
 * what the fonts and lighting records hold, given back at Destroy. */
void axes_init_fonts(GObject *axes);
void axes_free_fonts_and_lights(GObject *axes);
/* The records of the label, font, Children and Visible properties. */
ClassPropertyList *axes_label_font_records();
