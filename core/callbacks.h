/* callbacks.h — running the users' callbacks of objects: the object as
 * first argument, the nesting depth, Interruptible and BusyAction, the
 * queue of deferred callbacks and its drain, and failures reported with
 * class and property name.
 *
 * A callback of an object whose Interruptible is off holds the others off
 * while it runs: a request arriving meanwhile is queued (BusyAction queue)
 * or dropped (cancel), and the queue is drained, in order, by the next
 * request made with no callback running.  A failing callback is reported
 * ("Error while evaluating line ButtonDownFcn") and never unwinds the
 * request that ran it.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gobject.h"
#include "interp.h"

using CallbackPreCallFcn = void (*)(GObject *, void *payload);
/* Called with the object when it still exists, else with null; a null
 * free function frees the payload with utFree. */
using CallbackPayloadFreeFcn = void (*)(GObject *, void *payload);

/* Results of one run. */
enum CallbackResult : int {
    kCallbackOk = 0,          /* ran without error, or nothing to run */
    kCallbackFailed = 2,      /* the callback raised an error */
    kCallbackQuit = 3,        /* the host's debugger asked to quit */
    kCallbackInterrupted = 4,
};

/* One deferred request.  It owns a copy of the callback and of the
 * property name, so it outlives whatever the requester passed. */
struct CallbackQueueEntry {
    vnQLink link; /* written by the host queue */
    double handle; /* the requester's handle when it asked */
    MCallback callback;
    char *propertyName;
    CallbackPreCallFcn preCall;
    void *payload;
    CallbackPayloadFreeFcn freePayload;
};

/* Made with the first object. */
void InitCallbackQueue();
/* The number of callbacks running now. */
int goCallbackDepth();
/* Stores the uninterruptible flag and returns the previous one. */
uint8_t SetUninterruptibleFlag(uint8_t on);
bool goIsUninterruptible();

/* Runs the callback now, or queues or drops it by the object's BusyAction
 * while an uninterruptible callback runs; then drains the queue. */
void object_ExecuteCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall,
                            void *payload, CallbackPayloadFreeFcn freePayload);
/* Runs the callback now, whatever the interruption state, without the
 * queue; true when it ran without error or there was nothing to run. */
bool goCallInternalCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall,
                            void *payload, CallbackPayloadFreeFcn freePayload);
/* One run; releases the payload and reports a failure.  Returns a
 * CallbackResult. */
int ExecuteCallbackNow(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall, void *payload,
                       CallbackPayloadFreeFcn freePayload);

/* The queue. */
void EnqueueCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall, void *payload,
                     CallbackPayloadFreeFcn freePayload);
CallbackQueueEntry *DequeueCallback(); /* null when empty */
void FreeQueuedCallback(CallbackQueueEntry *entry);
size_t goCallbackQueueLength();
/* Runs the requests queued when it starts (later ones wait for the next
 * drain), only while no callback runs. */
void DrainCallbackQueue();
/* Reports a result other than kCallbackOk; never raises. */
void ReportCallbackError(int code, int32_t classId, const char *propertyName);
