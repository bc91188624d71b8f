/* wm_string_height.cpp — the height of a string of the window's font over
 * its base line, which is where labels placed by their top stand. */
#include "wm.h"

int wm_StringHeight(WindowPtr w, const char *) { return wm_StringAscent(w); }
