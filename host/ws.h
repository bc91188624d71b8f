/* ws.h — the window system: screen, pointer, user events and event
 * processing.
 *
 * The screen is a fixed setting (so results are the same on every
 * machine) that tests may change; events come from one queue that the host
 * shell and tests post to, with a hard bound per processing call so that a
 * runaway loop fails instead of hanging.
 */
#pragma once

#include <cstddef>

#include "wm.h"

/* --------------------------------------------------------------- screen */
struct WSScreenSettings {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    double pixelsPerInch = 96.0;
    int zPolygonMinimum = 2000;
};
WSScreenSettings &ws_ScreenSettings();
int ws_ScreenWidth();
int ws_ScreenHeight();
double ws_DefaultScreenPixelsPerInch();
void ws_SetScreenPixelsPerPoint(double ppp);
double ws_GetScreenPixelsPerPoint();

/* --------------------------------------------------------------- events */

/* User events: a handler and its data, registered once, posted by id. */
int ws_CreateUserEvent(void (*handler)(void *), void *data);
void ws_PostUserEvent(int event);

/* Posts a function to run when events are next processed. */
void ws_PostEvent(void (*handler)(void *), void *data);
size_t ws_PendingEventCount();
/* Runs pending events: at most max of them (-1: every event pending when
 * the call began, and those they post, up to the hard bound).  Returns the
 * number run; raises a host error when the bound is reached. */
int ws_ProcessPendingEvents(int max);
constexpr int kWSEventBound = 100000;
