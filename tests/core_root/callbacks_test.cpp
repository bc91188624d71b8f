/* Callbacks: the object as first argument, Interruptible and BusyAction,
 * the queue and its drain, failures and interrupts reported, the busy bit,
 * the nesting depth and the callback object.  Callbacks are function
 * handles that the test's interpreter hooks resolve to C++ functions. */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "core/kd_fixture.h"
#include "core/root.h"
#include "interp.h"
#include "support/host_capture.h"

namespace {

std::map<std::string, std::function<void(double)>> g_functions;

void call_function_value(const vxArray *fcn, int, vxArray *[], int nrhs, const vxArray *prhs[]) {
    auto it = g_functions.find(vxGetFunctionHandleName(fcn));
    if (it == g_functions.end()) vxErrMsgIdAndTxt("test:undefined", "undefined callback");
    it->second(nrhs > 0 ? vxGetScalar(prhs[0]) : -1);
}

/* Payloads that say how and with what they were freed. */
struct Payload {
    std::vector<std::string> *log;
    std::string name;
};
void free_payload(GObject *o, void *p) {
    auto *payload = static_cast<Payload *>(p);
    payload->log->push_back("free " + payload->name + (o ? " with object" : " without object"));
    delete payload;
}

class Callbacks : public kdtest::Started {
protected:
    void SetUp() override {
        Started::SetUp();
        inHooks hooks{nullptr, call_function_value, nullptr};
        inSetHooks(&hooks);
        fig = kdtest::makeChild(FIGURE_object, root);
        ax = kdtest::makeChild(AXES_object, fig);
        queued = kdtest::makeChild(LINE_object, ax);
        cancelled = kdtest::makeChild(LINE_object, ax);
        sgo_BusyAction(queued, 0);
        sgo_BusyAction(cancelled, 1);
    }
    void TearDown() override {
        for (MCallback cb : made) DestroyMCallback(cb);
        Started::TearDown();
        inSetHooks(nullptr);
        g_functions.clear();
    }
    /* A callback that runs the named function. */
    MCallback callback(const char *name) {
        vxArray *fh = vxCreateFunctionHandle(name);
        MCallback cb = MatrixToMCallback(fh);
        vxDestroyArray(fh);
        made.push_back(cb);
        return cb;
    }
    void request(GObject *o, const char *fn, Payload *payload = nullptr) {
        object_ExecuteCallback(o, callback(fn), "ButtonDownFcn", nullptr, payload, payload ? free_payload : nullptr);
    }
    Payload *payload(const char *name) { return new Payload{&log, name}; }

    GObject *fig = nullptr, *ax = nullptr, *queued = nullptr, *cancelled = nullptr;
    std::vector<MCallback> made;
    std::vector<std::string> log;
};

/* cb-1: while an uninterruptible callback runs, a queue request waits and
 * runs when it is done; a cancel request never runs and its payload goes
 * at once. */
TEST_F(Callbacks, BusyActionQueueAndCancel) {
    sgo_Interruptible(fig, 0);
    g_functions["outer"] = [&](double) {
        log.push_back("outer starts");
        request(queued, "line", payload("queued"));
        request(cancelled, "line", payload("cancelled"));
        EXPECT_EQ(goCallbackQueueLength(), 1u);
        log.push_back("outer ends");
    };
    g_functions["line"] = [&](double h) { log.push_back(h == hoGetHandle(queued) ? "queued runs" : "cancelled runs"); };
    request(fig, "outer");
    EXPECT_EQ(log, (std::vector<std::string>{"outer starts", "free cancelled with object", "outer ends", "queued runs",
                                             "free queued with object"}));
    EXPECT_EQ(goCallbackQueueLength(), 0u);
    EXPECT_FALSE(goIsUninterruptible()) << "given back after the callback";
}

/* cb-2: an interruptible callback lets a request run inside it. */
TEST_F(Callbacks, InterruptibleRunsNestedRequestsAtOnce) {
    g_functions["outer"] = [&](double) {
        log.push_back("outer starts");
        EXPECT_EQ(goCallbackDepth(), 1);
        request(queued, "inner");
        log.push_back("outer ends");
    };
    g_functions["inner"] = [&](double) {
        EXPECT_EQ(goCallbackDepth(), 2);
        log.push_back("inner");
    };
    request(fig, "outer");
    EXPECT_EQ(log, (std::vector<std::string>{"outer starts", "inner", "outer ends"}));
    EXPECT_EQ(goCallbackDepth(), 0);
}

/* cb-3: a failing callback is reported with class and property name and
 * does not unwind the request. */
TEST_F(Callbacks, FailureIsReportedNotRaised) {
    g_functions["fails"] = [&](double) { vxErrMsgIdAndTxt("test:boom", "it broke"); };
    EXPECT_NO_THROW(request(queued, "fails"));
    EXPECT_STREQ(vxGetLastErrMsg(), "Error while evaluating line ButtonDownFcn");
    EXPECT_FALSE(goCallInternalCallback(fig, callback("fails"), "CreateFcn", nullptr, nullptr, nullptr));
    EXPECT_STREQ(vxGetLastErrMsg(), "Error while evaluating figure CreateFcn");
    EXPECT_EQ(goCallbackDepth(), 0);
    EXPECT_EQ(vnGetKDStatus() & 4u, 0u);
}

/* cb-4: a queued request whose object went meanwhile does not run; its
 * payload is freed without the object. */
TEST_F(Callbacks, DeletedRequesterOnlyFreesThePayload) {
    sgo_Interruptible(fig, 0);
    g_functions["outer"] = [&](double) {
        request(queued, "line", payload("orphan"));
        HO_Delete(queued);
    };
    g_functions["line"] = [&](double) { log.push_back("ran"); };
    request(fig, "outer");
    EXPECT_EQ(log, (std::vector<std::string>{"free orphan without object"}));
}

/* cb-5: a queued request keeps its own copy of the property name. */
TEST_F(Callbacks, QueuedRequestKeepsItsOwnName) {
    sgo_Interruptible(fig, 0);
    g_functions["fails"] = [&](double) { vxErrMsgTxt("it broke"); };
    g_functions["outer"] = [&](double) {
        auto name = std::make_unique<std::string>("WindowButtonUpFcn");
        object_ExecuteCallback(queued, callback("fails"), name->c_str(), nullptr, nullptr, nullptr);
        name->assign("XXXXXXXXXXXXXXXXX");
        name.reset(); /* the caller's name is gone before the drain */
    };
    request(fig, "outer");
    EXPECT_STREQ(vxGetLastErrMsg(), "Error while evaluating line WindowButtonUpFcn");
}

/* cb-6: the busy bit is raised while a callback runs, except for pointer
 * motion, and left alone when it was raised already. */
TEST_F(Callbacks, BusyBit) {
    unsigned seen = 0;
    g_functions["look"] = [&](double) { seen = vnGetKDStatus(); };
    object_ExecuteCallback(fig, callback("look"), "ButtonDownFcn", nullptr, nullptr, nullptr);
    EXPECT_EQ(seen & 4u, 4u);
    EXPECT_EQ(vnGetKDStatus() & 4u, 0u);
    object_ExecuteCallback(fig, callback("look"), "WindowButtonMotionFcn", nullptr, nullptr, nullptr);
    EXPECT_EQ(seen & 4u, 0u);
    vnSetKDStatus(4);
    object_ExecuteCallback(fig, callback("look"), "ButtonDownFcn", nullptr, nullptr, nullptr);
    EXPECT_EQ(vnGetKDStatus() & 4u, 4u) << "not this run's to clear";
    vnClearKDStatus(4);
}

/* cb-7: nothing to run frees the payload and succeeds; the pre-call runs
 * first with the payload; the callback object is the object while it runs. */
TEST_F(Callbacks, PreCallPayloadAndCallbackObject) {
    EXPECT_TRUE(goCallInternalCallback(fig, nullptr, "CreateFcn", nullptr, payload("idle"), free_payload));
    EXPECT_EQ(log, (std::vector<std::string>{"free idle with object"}));
    log.clear();
    static std::vector<std::string> *s_log = &log;
    s_log = &log;
    auto preCall = [](GObject *, void *p) { s_log->push_back("pre " + static_cast<Payload *>(p)->name); };
    double object = -1;
    g_functions["who"] = [&](double) {
        const vxArray *cbo = root_GetCallbackObject();
        object = cbo ? vxGetScalar(cbo) : -2;
        log.push_back("callback");
    };
    object_ExecuteCallback(queued, callback("who"), "ButtonDownFcn", preCall, payload("event"), free_payload);
    EXPECT_EQ(log, (std::vector<std::string>{"pre event", "callback", "free event with object"}));
    EXPECT_EQ(object, hoGetHandle(queued));
    EXPECT_EQ(root_GetCallbackObject(), nullptr) << "given back afterwards";
}

/* cb-8: a pending interrupt runs nothing; one handled while a callback
 * runs drops the queue and is reported. */
TEST_F(Callbacks, Interrupts) {
    g_functions["line"] = [&](double) { log.push_back("ran"); };
    utSetInterruptPending(true);
    EXPECT_EQ(ExecuteCallbackNow(queued, callback("line"), "ButtonDownFcn", nullptr, nullptr, nullptr),
              kCallbackInterrupted);
    EXPECT_TRUE(log.empty());
    utSetInterruptPending(false);

    sgo_Interruptible(fig, 0);
    g_functions["outer"] = [&](double) {
        request(queued, "line", payload("dropped"));
        utSetInterruptPending(true);
        utHandlePendingInterrupt(); /* what the interpreter does at its next check */
        vxThrowException();
    };
    EXPECT_NO_THROW(request(fig, "outer"));
    EXPECT_EQ(log, (std::vector<std::string>{"free dropped with object"}));
    EXPECT_EQ(goCallbackQueueLength(), 0u);
    EXPECT_STREQ(vxGetLastErrMsg(), "Interrupt while evaluating figure ButtonDownFcn");
}

/* cb-9: the drain runs what was queued when it began; a request that keeps
 * queueing itself waits for the next drain instead of looping. */
TEST_F(Callbacks, DrainIsBounded) {
    sgo_Interruptible(fig, 0);
    sgo_Interruptible(queued, 0);
    int runs = 0;
    g_functions["again"] = [&](double) {
        ++runs;
        request(queued, "again");
    };
    g_functions["outer"] = [&](double) { request(queued, "again"); };
    request(fig, "outer");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(goCallbackQueueLength(), 1u);
    request(cancelled, "nothing-here"); /* runs (and fails), then drains one */
    EXPECT_EQ(runs, 2);
    while (CallbackQueueEntry *e = DequeueCallback()) FreeQueuedCallback(e);
}

}  // namespace
