/* light.cpp — the light class: a position, a colour and a style that the
 * axes gather when they light patches and surfaces.  A light is never
 * drawn or hit; a change of it redraws its axes. */
#include <cmath>

#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "plotobj/light_data.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"

namespace {

// Keeps a light's position, colour and style in a private record and publishes them as three
// properties. Each setter compares the given value with the stored one, and a real change ends in
// redraw_axes, since the light itself is never rendered. The accessors further down hand the
// stored values out without copying them. The class is assembled on the first call of light_class,
// which both the constructor and the registration go through.
LightData *light_data(GObject *o) { return static_cast<LightData *>(ggo_private(o)); }

void redraw_axes(GObject *o) {
    GObject *axes = get_parent_axes(o);
    if (!axes) return;
    GO_InvalObject(axes);
    GO_SetDirty(axes, 1);
}

ValueCell get_Position(GObject *o, const PropertyRecord *) { return pointer_cell(light_data(o)->position); }
// A null pointer leaves the position alone. The NaN test comes before the block is allocated or
// written, so the stored coordinates are still untouched when the error is raised.
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *p = static_cast<const double *>(v.p);
    if (!p) return;
    if (std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2])) plotError(PlotMsg::LightPositionNaN);
    double *&held = light_data(o)->position;
    // The block is allocated once and reused by later sets. It starts zeroed, so the comparison
    // below reads defined values even on the first set.
    if (!held) held = static_cast<double *>(utCalloc(3, sizeof(double)));
    if (held[0] == p[0] && held[1] == p[1] && held[2] == p[2]) return;
    copy_Real3(held, p);
    redraw_axes(o);
}

ValueCell get_Color(GObject *o, const PropertyRecord *) { return pointer_cell(light_data(o)->color); }
void set_Color(GObject *o, ValueCell v, const PropertyRecord *) {
    LightData *d = light_data(o);
    auto c = static_cast<ColorPtr>(v.p);
    if (d->color && c && equal_ColorPtr(d->color, c)) return;
    // The copy is made before the old colour is destroyed, so a failure while copying leaves the
    // record with a colour it still owns.
    ColorPtr copy = copy_ColorPtr(c);
    destroy_ColorPtr(d->color);
    d->color = copy;
    redraw_axes(o);
}

ValueCell get_Style(GObject *o, const PropertyRecord *) { return int_cell(light_data(o)->style); }
void set_Style(GObject *o, ValueCell v, const PropertyRecord *) {
    LightData *d = light_data(o);
    if (d->style == v.i) return;
    d->style = v.i;
    redraw_axes(o);
}

void init_Position(PropertyRecord *rec) {
    auto *p = static_cast<RealPoint3 *>(utMalloc(sizeof(RealPoint3)));
    *p = RealPoint3{1, 0, 1};
    rec->defaultPointer = p;
}

EnumStrsItem g_styleItems[] = {{"infinite", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"local", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_style = {2, g_styleItems};

PropertyRecord g_records[3];
PropertyRecord *g_recordPointers[3];

// The list returned points into the static arrays, so it stays valid after the call. The count 3
// appears in both array sizes, the loop and the result; a further property has to change them all.
ClassPropertyList build_records() {
    g_records[0] = prop_WithConverters(prop_Record("Color", get_Color, set_Color, kPlotFullAccess, kVisPublic, kTypeColor),
                                       get_Color_as_Matrix, conv_Color);
    g_records[0].initDefault = initDefault_White;
    g_records[1] = prop_WithConverters(
        prop_Record("Position", get_Position, set_Position, kPlotFullAccess, kVisPublic, kTypeRealPoint3),
        get_RealPoint3_as_Matrix, conv_RealVector3);
    g_records[1].initDefault = init_Position;
    g_records[2] = plot_EnumRecord("Style", get_Style, set_Style, &g_style, 0);
    for (int k = 0; k < 3; ++k) g_recordPointers[k] = &g_records[k];
    return {3, g_recordPointers};
}

// The position block and the colour belong to the record, so they go before it does; once the
// record is freed their pointers can't be reached.
void light_Destroy(GObject *o) {
    if (LightData *d = light_data(o)) {
        utFree(d->position);
        destroy_ColorPtr(d->color);
    }
    goFreePrivateRecord(o);
}

void light_methods(ClassMethods *m) {
    setDestroyMethod(m, light_Destroy);        /* 1 */
    setObjectInRectMethod(m, [](GObject *, const Rect *) { return false; }); /* 2: never hit */
    setOkToRenderMethod(m, goMethodFalse);     /* 9: never drawn */
}

GraphicsClass &light_class() {
    static GraphicsClass cls{&LIGHT_object, {0, nullptr}, sizeof(LightData), light_methods, nullptr};
    // An empty list marks the first call; later calls reuse the records already built.
    if (!cls.list.records) cls.list = build_records();
    return cls;
}


}  // namespace

// The pointer leads to the light's own block, which later sets overwrite in place.
const double *get_light_Position(GObject *light) { return light_data(light)->position; }
// This is the stored colour itself, not a copy. set_Color destroys it when the colour changes, so
// a caller must not keep it across a set.
ColorPtr get_light_Color(GObject *light) { return light_data(light)->color; }
int get_light_Style(GObject *light) { return light_data(light)->style; }

HObject *new_light_object() {
    GObject *o = goNewClassObject(light_class());
    sgo_nprims(o, 1);
    sgo_flat2d(o, true);
    return asHObject(o);
}

void register_light_class() { goPublishClass(light_class(), defaultParentAxes); }

KD_GATEWAY(kdLight) { plot_CreateFromPairs(nlhs, plhs, nrhs, prhs, new_light_object, false); }
