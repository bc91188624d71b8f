/* callbacks.h — running the users' callbacks of objects. */
#pragma once

#include "core/gobject.h"

using CallbackPreCallFcn = void (*)(GObject *, void *payload);
using CallbackPayloadFreeFcn = void (*)(GObject *, void *payload);

/* Made with the first object. */
void InitCallbackQueue();
/* The number of callbacks running now. */
int goCallbackDepth();
/* Runs the callback now, whatever the interruption state; true when it ran
 * without error or there was nothing to run.  An error is reported as a
 * warning, not raised. */
bool goCallInternalCallback(GObject *o, MCallback cb, const char *propertyName,
                            CallbackPreCallFcn preCall, void *payload,
                            CallbackPayloadFreeFcn freePayload);
