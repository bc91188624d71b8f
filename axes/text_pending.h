/* text_pending.h — the layout's label caches, as the labels and their
 * placement call them, until the axes' layout is merged (text_pending.cpp
 * stands in for them). */
#pragma once

#include "core/gobject.h"
#include "figure/drawing_pending.h"

void ard_label_cache_reset(GObject *axes, int index);
void recompute_axis_render_data(GObject *axes);
void ard_label_set_visible(GObject *axes, GObject *text, int index, int on);
void ard_label_set_rotation(GObject *axes, GObject *text, int index, int degrees);
void ard_label_set_position(GObject *axes, GObject *text, int index, const double position[3]);
void ard_label_set_color(GObject *axes, GObject *text, int index, ColorPtr colour);
void ard_label_set_halign(GObject *axes, GObject *text, int index, int value);
void ard_label_set_valign(GObject *axes, GObject *text, int index, int value);
