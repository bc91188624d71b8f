/* text_pending.cpp — the label caches without a layout: each value goes to
 * the text as it comes, until the axes' layout is merged. */
#include "axes/text_pending.h"

#include "core/gobject_access.h"
#include "core/value_records.h"
#include "plotobj/plotobj_services.h"

void ard_label_cache_reset(GObject *, int) {}
void recompute_axis_render_data(GObject *) {}
void ard_label_set_visible(GObject *, GObject *text, int, int on) { sgo_visible(text, on); }
void ard_label_set_rotation(GObject *, GObject *text, int, int degrees) { set_text_Rotation(text, degrees); }
void ard_label_set_position(GObject *, GObject *text, int, const double position[3]) {
    const int units = get_text_Units(text);
    set_text_Units(text, 4);
    const RealPoint3 p{position[0], position[1], position[2]};
    set_text_Position(text, &p);
    set_text_Units(text, units);
}
void ard_label_set_color(GObject *, GObject *text, int, ColorPtr colour) {
    if (colour) set_text_Color(text, colour);
}
void ard_label_set_halign(GObject *, GObject *text, int, int value) { set_text_HorizontalAlignment(text, value); }
void ard_label_set_valign(GObject *, GObject *text, int, int value) { set_text_VerticalAlignment(text, value); }
