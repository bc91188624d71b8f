/* lines_pending.cpp — what the plot commands still call under a name of
 * their own: the current figure, made when there is none. */
#include "core/root.h"
#include "plotobj/lines_pending.h"

GObject *lines_CurrentFigure() { return get_root_CurrentFigure(get_root_object()); }
