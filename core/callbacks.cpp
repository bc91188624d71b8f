/* callbacks.cpp — running the users' callbacks: nesting depth, the
 * object as first argument, failures reported with class and property. */
#include "core/callbacks.h"

#include <cstdio>

#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/startup.h"
#include "ut.h"
#include "vx.h"

namespace {

int g_callbackDepth = 0;
bool g_queueMade = false;

enum CallbackResult { kRanOk = 0, kRaisedError = 2 };

void release_payload(GObject *o, double handle, void *payload, CallbackPayloadFreeFcn freePayload) {
    if (!payload) return;
    if (freePayload)
        freePayload(handle2gobject(handle) == o ? o : nullptr, payload);
    else
        utFree(payload);
}

/* A failed callback is reported, never raised into the request that ran it. */
void ReportCallbackError(int code, int32_t classId, const char *propertyName) {
    if (code != kRaisedError) return;
    std::fprintf(stderr, "%s\nError while evaluating %s %s\n", vxGetLastErrMsg(), utGetClassName(classId),
                 propertyName);
    std::fflush(stderr);
}

int ExecuteCallbackNow(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall,
                       void *payload, CallbackPayloadFreeFcn freePayload) {
    double handle = hoGetHandle(o);
    int32_t classId = hoGetClass(o);
    int result = kRanOk;
    if (!kdIsTerminating()) {
        if (preCall) {
            utInterruptGuard hold;
            preCall(o, payload);
        }
        if (cb) {
            ++g_callbackDepth;
            {
                vxTemporaryScope scope;
                const vxArray *args[2] = {vxCreateDoubleScalar(handle), vxCreateDoubleMatrix(0, 0, vxREAL)};
                if (ExecuteMCallback(cb, 2, args) != 0) result = kRaisedError;
            }
            --g_callbackDepth;
        }
    }
    release_payload(o, handle, payload, freePayload);
    ReportCallbackError(result, classId, propertyName);
    return result;
}

}  // namespace

void InitCallbackQueue() { g_queueMade = true; }

int goCallbackDepth() { return g_callbackDepth; }

bool goCallInternalCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall,
                            void *payload, CallbackPayloadFreeFcn freePayload) {
    if (!cb && !preCall) {
        release_payload(o, hoGetHandle(o), payload, freePayload);
        return true;
    }
    return ExecuteCallbackNow(o, cb, propertyName, preCall, payload, freePayload) == kRanOk;
}
