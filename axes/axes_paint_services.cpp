/* axes_paint_services.cpp — the axes' plot box as the painter's engine
 * reads it. */
#include "axes/axes_paint_services.h"

#include <type_traits>

static_assert(sizeof(Rect) == 4 * sizeof(int) && std::is_standard_layout_v<Rect>,
              "a Rect is read as four ints top, left, bottom, right");

int *get_axis_smallbounds(GObject *axes) {
    if (!axes) return nullptr;
    return &axes->bounds.top;
}
