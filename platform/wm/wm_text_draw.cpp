/* wm_text_draw.cpp — the font height the painter's labels step by. */
#include "wm.h"

int wm_StringHeight(WindowPtr w, const char *) { return wm_StringAscent(w) + wm_StringDescent(w); }
