/* figure_render_services.cpp — a figure's colour table and the counts the
 * render engines read, found from the figure's window and its tree. */
#include "figure/figure_render_services.h"

#include "core/objects.h"
#include "figure/figure_services.h"

namespace {

void count_true_colour(GObject *o, void *count, void *) {
    if (o->trueColor) ++*static_cast<int *>(count);
}

void count_lights(GObject *o, void *count, void *) {
    if (hoGetClass(o) == LIGHT_object && (o->flags & kFlagVisible)) ++*static_cast<int *>(count);
}

}  // namespace

int gf_nTrueColorDescendants(GObject *figure) {
    int n = 0;
    if (figure) to_all_in_family_tree(figure, count_true_colour, &n, nullptr);
    return n;
}

int gf_nActiveLights(GObject *figure) {
    int n = 0;
    if (figure) to_all_in_family_tree(figure, count_lights, &n, nullptr);
    return n;
}
