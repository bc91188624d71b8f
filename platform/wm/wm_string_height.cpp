/* wm_string_height.cpp — the height of the window's font as labels placed
 * by their top need it: ascent plus descent. */
#include "wm.h"

int wm_StringHeight(WindowPtr w, const char *) { return wm_StringAscent(w) + wm_StringDescent(w); }
