/* text_pending.cpp — stand-ins for the figure's window services that the
 * texts call, until that branch is merged. */
#include "figure/figure_services.h"

const void *gf_EditEvent1(GObject *) { return nullptr; }
const void *gf_EditEvent2(GObject *) { return nullptr; }
void sf_PendingEditObject(double, double) {}
