/* ws_internal.h — the event queue as the window system's own loops see
 * it (ws.cpp keeps it; the modal loops of ws_loops.cpp take from it). */
#pragma once

#include <deque>

#include "ws.h"

namespace wsx {

/* A posted function, or a window event (window set) kept by value; a
 * window event's point is on the screen. */
struct QueuedEvent {
    void (*handler)(void *);
    void *data;
    WindowPtr window = nullptr;
    WMEvent event{};
};

std::deque<QueuedEvent> &queue();
/* Runs one event taken from the queue, as processing does. */
void runQueuedEvent(QueuedEvent &e);
/* The library's prologue, as every processing call runs it first. */
void runPrologue();

/* Where the last button or motion event that ran (or was taken by a loop)
 * left the pointer, on the screen; the pointer itself before any. */
void notePointerEvent(Point screen);
Point lastPointerEventPoint();

}  // namespace wsx
