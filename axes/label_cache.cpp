/* label_cache.cpp — the layout's placement of the axis labels and the
 * title through their caches: a value the user set on the text since the
 * layout last gave one is left alone; otherwise the layout's value is set
 * and remembered.
 */
#include <cmath>

#include "axes/axes_record.h"
#include "axes/render_data.h"
#include "core/gobject_access.h"
#include "core/value_records.h"
#include "plotobj/plotobj_services.h"

namespace {

// Gives an axes' texts their automatic visibility, rotation, position, colour and alignment
// without overriding what the user chose. Each setter finds the cache for label 0 to 3, compares
// the text's present value with the one remembered, and returns if they differ; otherwise it sets
// the new value and records it. A flag per property marks whether anything is remembered, so the
// first call sets the value unconditionally. A null object, an index out of range or a parent that
// is not an axes yields no cache, and the setter does nothing.
ARDLabelCache *cache_of(GObject *axes, GObject *text, int index) {
    AxisRenderData *ard = axes && text && index >= 0 && index < 4 && is_axes(axes) ? axes_data(axes)->ard : nullptr;
    return ard ? &ard->labelCaches[index] : nullptr;
}

}  // namespace

void ard_label_set_visible(GObject *axes, GObject *text, int index, int on) {
    ARDLabelCache *c = cache_of(axes, text, index);
    if (!c) return;
    const uint32_t current = ggo_visible(text) ? 1 : 0;
    // The cache keeps its old value here, so the user's choice holds on later layouts too. If 1
    // was remembered and the text is now 0, it stays 0 until someone sets it back to 1.
    if (c->visibleSet && current != c->visible) return;
    sgo_visible(text, on);
    c->visible = on ? 1 : 0;
    c->visibleSet = 1;
}

void ard_label_set_rotation(GObject *axes, GObject *text, int index, int degrees) {
    ARDLabelCache *c = cache_of(axes, text, index);
    if (!c) return;
    if (c->rotationSet && get_text_Rotation(text) != static_cast<double>(c->rotation)) return;
    set_text_Rotation(text, degrees);
    c->rotation = degrees;
    c->rotationSet = 1;
}

void ard_label_set_position(GObject *axes, GObject *text, int index, const double position[3]) {
    ARDLabelCache *c = cache_of(axes, text, index);
    if (!c) return;
    const RealPoint3 now = get_text_Position(text);
    // The comparison is exact and in the text's own units, the same units the remembered position
    // was read back in.
    if (c->positionSet && !(now.x == c->position[0] && now.y == c->position[1] && now.z == c->position[2])) return;
    /* Set in pixels, then back to the text's own units, which converts. */
    const int units = get_text_Units(text);
    set_text_Units(text, 4);
    const RealPoint3 p{position[0], position[1], position[2]};
    set_text_Position(text, &p);
    set_text_Units(text, units);
    // Converting to and from pixels may round, so the value read back is remembered rather than
    // the one passed in; otherwise the next exact comparison could mistake rounding for a user's
    // change.
    const RealPoint3 back = get_text_Position(text);
    c->position[0] = back.x;
    c->position[1] = back.y;
    c->position[2] = back.z;
    c->positionSet = 1;
}

void ard_label_set_color(GObject *axes, GObject *text, int index, ColorPtr colour) {
    ARDLabelCache *c = cache_of(axes, text, index);
    if (!c || !colour) return;
    if (c->colorSet && !equal_ColorPtr(get_text_Color(text), c->color)) return;
    set_text_Color(text, colour);
    const double *rgb = ColorRGB(colour);
    // The components are copied into the cache's own colour, so the caller's colour is not held on
    // to.
    set_ColorPtr_red(c->color, rgb[0]);
    set_ColorPtr_green(c->color, rgb[1]);
    set_ColorPtr_blue(c->color, rgb[2]);
    c->colorSet = 1;
}

void ard_label_set_halign(GObject *axes, GObject *text, int index, int value) {
    ARDLabelCache *c = cache_of(axes, text, index);
    if (!c) return;
    // The value is cast to unsigned as it was when stored, so both sides compare alike.
    if (c->horizontalAlignmentSet && static_cast<uint32_t>(get_text_HorizontalAlignment(text)) != c->horizontalAlignment)
        return;
    set_text_HorizontalAlignment(text, value);
    c->horizontalAlignment = static_cast<uint32_t>(value);
    c->horizontalAlignmentSet = 1;
}

void ard_label_set_valign(GObject *axes, GObject *text, int index, int value) {
    ARDLabelCache *c = cache_of(axes, text, index);
    if (!c) return;
    if (c->verticalAlignmentSet && static_cast<uint32_t>(get_text_VerticalAlignment(text)) != c->verticalAlignment)
        return;
    set_text_VerticalAlignment(text, value);
    c->verticalAlignment = static_cast<uint32_t>(value);
    c->verticalAlignmentSet = 1;
}
