/* callbacks.cpp — one run of a callback, BusyAction and Interruptible, the
 * deferred queue and its drain, and the report of a failed run.
 *
 * The nesting depth, the uninterruptible flag and the queue are the only
 * serialisation: everything runs on the host's interpreter thread, and a
 * callback arrives while another runs only through commands that process
 * events.
 *
 * Divisions: messages and state; payloads; one run; reports; requests;
 * the queue.
 */
#include "core/callbacks.h"

#include <cstring>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "core/startup.h"
#include "sv.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"

/* ===================================================== messages and state */

namespace {

enum class CallbackMsg : int { ErrorWhileEvaluating, InterruptWhileEvaluating, Count };
struct CallbackMessage {
    CallbackMsg msg;
    const char *identifier;
    const char *text; /* class name, property name */
};
constexpr CallbackMessage kMessages[] = {
    {CallbackMsg::ErrorWhileEvaluating, "", "Error while evaluating %s %s"},
    {CallbackMsg::InterruptWhileEvaluating, "", "Interrupt while evaluating %s %s"},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(CallbackMsg::Count),
              "kMessages must have one row per CallbackMsg");

/* The busy bit of the host's graphics status while a callback runs. */
constexpr unsigned kBusyBit = 4;
/* Pointer motion comes too often to mark the graphics busy. */
constexpr const char *kMotionCallbackName = "WindowButtonMotionFcn";

int32_t g_depth = 0;
uint8_t g_uninterruptible = 0;
vnQHeader g_queue;
bool g_queueMade = false;

vnQHeader *queue() {
    if (!g_queueMade) InitCallbackQueue();
    return &g_queue;
}

}  // namespace

void InitCallbackQueue() {
    if (g_queueMade) return;
    vnQInitHeader(&g_queue, 0);
    g_queueMade = true;
}

int goCallbackDepth() { return g_depth; }

uint8_t SetUninterruptibleFlag(uint8_t on) {
    uint8_t previous = g_uninterruptible;
    g_uninterruptible = on;
    return previous;
}

bool goIsUninterruptible() { return g_uninterruptible != 0; }

/* =============================================================== payloads */

namespace {

/* The free function gets the object only while the handle still names it. */
void release_payload(double handle, GObject *o, void *payload, CallbackPayloadFreeFcn freePayload) {
    if (!payload) return;
    GObject *alive = o && handle2gobject(handle) == o ? o : nullptr;
    if (freePayload)
        freePayload(alive, payload);
    else
        utFree(payload);
}

/* Releases the payload when the run is left, however it is left. */
class PayloadRelease {
public:
    PayloadRelease(double handle, GObject *o, void *payload, CallbackPayloadFreeFcn freePayload)
        : handle_(handle), o_(o), payload_(payload), free_(freePayload) {}
    ~PayloadRelease() { release(); }
    void release() {
        void *p = payload_;
        payload_ = nullptr;
        release_payload(handle_, o_, p, free_);
    }
    PayloadRelease(const PayloadRelease &) = delete;
    PayloadRelease &operator=(const PayloadRelease &) = delete;

private:
    double handle_;
    GObject *o_;
    void *payload_;
    CallbackPayloadFreeFcn free_;
};

/* Drops every queued request, releasing each payload. */
void drop_queue() {
    while (CallbackQueueEntry *e = DequeueCallback()) {
        GObject *o = handle2gobject(e->handle);
        void *payload = e->payload;
        e->payload = nullptr;
        struct Free {
            CallbackQueueEntry *e;
            ~Free() { FreeQueuedCallback(e); }
        } free{e};
        release_payload(e->handle, o, payload, e->freePayload);
    }
}

}  // namespace

/* ================================================================ one run */

namespace {

/* What a running callback changes and must give back: the depth, the
 * uninterruptible flag, the busy bit it set, the root's callback object,
 * and its reference to the callback. */
class RunningCallback {
public:
    RunningCallback(GObject *o, MCallback cb, const char *propertyName)
        : savedUninterruptible_(g_uninterruptible) {
        if (!ggo_interruptible(o)) g_uninterruptible = 1;
        ref_ = GetMCallbackReference(cb);
        if (!ref_) {
            g_uninterruptible = savedUninterruptible_;
            vxErrMsg(vxERR_OUT_OF_MEMORY);
        }
        ++g_depth;
        if (utStrcmp(propertyName, kMotionCallbackName) != 0 && !(vnGetKDStatus() & kBusyBit)) {
            vnSetKDStatus(kBusyBit);
            setBusy_ = true;
        }
        if (const vxArray *previous = root_GetCallbackObject())
            savedCallbackObject_ = vxCreateSharedCopyNotOnArrayList(previous);
    }
    ~RunningCallback() {
        root_SetCallbackObject(savedCallbackObject_);
        vxDestroyArray(savedCallbackObject_);
        vnClearKDStatus(setBusy_ ? kBusyBit : 0);
        DestroyMCallback(ref_);
        --g_depth;
        g_uninterruptible = savedUninterruptible_;
    }
    MCallback reference() const { return ref_; }
    RunningCallback(const RunningCallback &) = delete;
    RunningCallback &operator=(const RunningCallback &) = delete;

private:
    uint8_t savedUninterruptible_;
    MCallback ref_ = nullptr;
    bool setBusy_ = false;
    vxArray *savedCallbackObject_ = nullptr;
};

/* The callback's two arguments: the object as a host value (a handle, or
 * its "handle" value while DoubleHandles is off) and an empty event-data
 * array. */
int run_callback(GObject *o, MCallback cb, const char *propertyName) {
    RunningCallback running(o, cb, propertyName);
    vxTemporaryScope scope;
    vxArray *object = zodObjectToVxArray(o);
    root_SetCallbackObject(object);
    const vxArray *args[2] = {object, vxCreateDoubleMatrix(0, 0, vxREAL)};
    return ExecuteMCallback(running.reference(), 2, args) != 0 ? kCallbackFailed : kCallbackOk;
}

}  // namespace

int ExecuteCallbackNow(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall, void *payload,
                       CallbackPayloadFreeFcn freePayload) {
    if (!o) {
        release_payload(0, nullptr, payload, freePayload);
        return kCallbackOk;
    }
    const double handle = hoGetHandle(o);
    const int32_t classId = hoGetClass(o);
    int result = kCallbackOk;
    PayloadRelease payloadRelease(handle, o, payload, freePayload);
    bool interruptHandled = false;
    if (!kdIsTerminating()) {
        /* Nothing runs and nothing is reported; the payload is still
         * released, as it was handed over with the request. */
        if (utIsInterruptPending()) return kCallbackInterrupted;
        utSetInterruptHandled(false);
        if (preCall) {
            utInterruptGuard hold;
            preCall(o, payload);
        }
        if (!utHandlePendingInterrupt() && IsMCallbackExecutable(cb)) result = run_callback(o, cb, propertyName);
        interruptHandled = utWasInterruptHandled();
    }
    payloadRelease.release();
    if (!kdIsTerminating()) {
        if (!interruptHandled && inIsDbquitSet()) {
            result = kCallbackQuit;
        } else if (interruptHandled) {
            drop_queue();
            result = kCallbackInterrupted;
        }
    }
    ReportCallbackError(result, classId, propertyName);
    return result;
}

/* ================================================================ reports */

void ReportCallbackError(int code, int32_t classId, const char *propertyName) {
    if (code == kCallbackOk) return;
    vxTemporaryScope lists;
    const int savedMode = vxSetErrorMode(1);
    struct RestoreMode {
        int mode;
        ~RestoreMode() { vxSetErrorMode(mode); }
    } restore{savedMode};
    const char *className = utGetClassName(classId);
    const char *name = propertyName ? propertyName : "";
    try {
        switch (code) {
        case kCallbackFailed: {
            /* The callback's own error first, then what failed. */
            vxDisplayError(vxGetLastErrId(), vxGetLastErrMsg());
            const CallbackMessage &m = kMessages[static_cast<int>(CallbackMsg::ErrorWhileEvaluating)];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            vxErrMsgIdAndTxt(m.identifier, m.text, className, name);
        }
        case kCallbackInterrupted: {
            const CallbackMessage &m = kMessages[static_cast<int>(CallbackMsg::InterruptWhileEvaluating)];
            vxErrMsgIdAndTxt(m.identifier, m.text, className, name);
#pragma GCC diagnostic pop
        }
        case kCallbackQuit:
            vxThrowException();
        default:
            return;
        }
    } catch (const HostError &e) {
        vxDisplayError(e.identifier().c_str(), e.message().c_str());
    }
}

/* =============================================================== requests */

void object_ExecuteCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall,
                            void *payload, CallbackPayloadFreeFcn freePayload) {
    if (!o) {
        release_payload(0, nullptr, payload, freePayload);
        return;
    }
    if (!cb && !preCall) {
        release_payload(hoGetHandle(o), o, payload, freePayload);
        return;
    }
    utSetInterruptHandled(false);
    int result = kCallbackOk;
    if (!g_uninterruptible)
        result = ExecuteCallbackNow(o, cb, propertyName, preCall, payload, freePayload);
    else if (ggo_BusyAction(o) == 0)
        EnqueueCallback(o, cb, propertyName, preCall, payload, freePayload);
    else
        release_payload(hoGetHandle(o), o, payload, freePayload);

    if (!utWasInterruptHandled() && result != kCallbackQuit)
        DrainCallbackQueue();
    else if (g_depth > 0)
        vxThrowException(); /* the outer callbacks unwind too */
}

bool goCallInternalCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall,
                            void *payload, CallbackPayloadFreeFcn freePayload) {
    if (!o) {
        release_payload(0, nullptr, payload, freePayload);
        return true;
    }
    if (!cb && !preCall) {
        release_payload(hoGetHandle(o), o, payload, freePayload);
        return true;
    }
    return ExecuteCallbackNow(o, cb, propertyName, preCall, payload, freePayload) == kCallbackOk;
}

/* ============================================================== the queue */

void EnqueueCallback(GObject *o, MCallback cb, const char *propertyName, CallbackPreCallFcn preCall, void *payload,
                     CallbackPayloadFreeFcn freePayload) {
    auto *e = static_cast<CallbackQueueEntry *>(utCalloc(1, sizeof(CallbackQueueEntry)));
    e->handle = hoGetHandle(o);
    e->callback = CopyMCallback(cb);
    e->propertyName = utStrdup(propertyName ? propertyName : "");
    e->preCall = preCall;
    e->payload = payload;
    e->freePayload = freePayload;
    vnQEnqueue(queue(), &e->link);
}

CallbackQueueEntry *DequeueCallback() {
    vnQLink *link = vnQDequeue(queue());
    return link ? reinterpret_cast<CallbackQueueEntry *>(link) : nullptr;
}

void FreeQueuedCallback(CallbackQueueEntry *entry) {
    if (!entry) return;
    DestroyMCallback(entry->callback);
    utFree(entry->propertyName);
    utFree(entry);
}

size_t goCallbackQueueLength() { return vnQLength(queue()); }

void DrainCallbackQueue() {
    if (g_depth > 0) return;
    utSetInterruptHandled(false);
    bool failed = false;
    /* Bounded: a request that queues another leaves it for the next drain. */
    for (size_t n = goCallbackQueueLength(); n > 0; --n) {
        CallbackQueueEntry *e = DequeueCallback();
        if (!e) break;
        struct Free {
            CallbackQueueEntry *e;
            ~Free() { FreeQueuedCallback(e); }
        } free{e};
        GObject *o = handle2gobject(e->handle);
        void *payload = e->payload;
        e->payload = nullptr;
        if (o) {
            if (ExecuteCallbackNow(o, e->callback, e->propertyName, e->preCall, payload, e->freePayload) !=
                kCallbackOk)
                failed = true;
        } else {
            release_payload(e->handle, nullptr, payload, e->freePayload);
        }
        if (failed && svIsRuntimeMode()) vxThrowException();
    }
}

static_assert(offsetof(CallbackQueueEntry, link) == 0, "an entry's address is its queue link's");
