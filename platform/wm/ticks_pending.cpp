/* ticks_pending.cpp — the window font's height for the tick labels, until
 * the text branch's string metrics are merged. */
#include "wm.h"

int wm_StringHeight(WindowPtr w, const char *) { return wm_StringAscent(w) + wm_StringDescent(w); }
