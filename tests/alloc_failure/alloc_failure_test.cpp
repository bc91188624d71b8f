/* The allocation-failure walk: a representative sequence (start-up, objects
 * made with defaults, set and get of each value type, a figure built and
 * drawn, delete, shut-down) is run once for every allocation it makes, with
 * that allocation failing.
 * Each failure must raise the out-of-memory host error, leave the tree
 * consistent and the library usable, and leak nothing.
 *
 * The library starts once per process, so every run is a child process
 * forked from a test that has not started it; the child reports through a
 * pipe, and LeakSanitizer checks it before it exits.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/command_handlers.h"
#include "fuzz/fuzz_support.h"
#include "interp.h"
#include "ut/ut_alloc.h"

#if defined(__SANITIZE_ADDRESS__)
#define KD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KD_LEAK_CHECK 1
#endif
#endif
#ifdef KD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const char kOutOfMemory[] = "Out of memory. Type HELP MEMORY for your options";

/* ======================================================= the sequence */

/* Host arrays for the gateways, on the current list. */
vxArray *num(double v) { return vxCreateDoubleScalar(v); }
vxArray *str(const char *s) { return vxCreateString(s); }
vxArray *row(std::initializer_list<double> v) {
    vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
    size_t i = 0;
    for (double x : v) vxGetPr(a)[i++] = x;
    return a;
}
vxArray *cellOf(std::initializer_list<vxArray *> v) {
    vxArray *c = vxCreateCellMatrix(1, v.size());
    size_t i = 0;
    for (vxArray *a : v) vxSetCell(c, i++, a);
    return c;
}

/* One command as the host runs it: its own temporary scope, one output. */
void command(vxGatewayFcn fcn, std::initializer_list<std::function<vxArray *()>> makers, int nlhs = 0) {
    vxTemporaryScope scope;
    std::vector<const vxArray *> args;
    for (const auto &make : makers) args.push_back(make());
    vxArray *out[1] = {nullptr};
    fcn(nlhs, out, static_cast<int>(args.size()), args.data());
}

/* The same, returning the command's one output as a handle. */
double commandHandle(vxGatewayFcn fcn, std::initializer_list<std::function<vxArray *()>> makers = {}) {
    vxTemporaryScope scope;
    std::vector<const vxArray *> args;
    for (const auto &make : makers) args.push_back(make());
    vxArray *out[1] = {nullptr};
    fcn(1, out, static_cast<int>(args.size()), args.data());
    return out[0] ? vxGetScalar(out[0]) : -1;
}

/* plot asks the script library's newplot for its axes, and there is no
 * script library here: this one gives the axes made last. */
double g_plotAxes = -1;
void newplot(int nlhs, vxArray *plhs[], int, const vxArray *[]) {
    if (nlhs >= 1) plhs[0] = num(g_plotAxes);
}

/* An object of the class under the parent, the way a creation command
 * makes one: defaults applied, then the property/value pairs. */
double create(int32_t classId, double parent, std::initializer_list<std::function<vxArray *()>> pairs = {}) {
    vxTemporaryScope scope;
    std::vector<const vxArray *> args{str("Parent"), num(parent)};
    for (const auto &make : pairs) args.push_back(make());
    GObject *o = asGObject(utCreateQNObject(classId));
    try {
        goApplyCreateArgs(&o, 1, static_cast<int>(args.size()), args.data(), nullptr, nullptr);
    } catch (...) { /* a creation that fails leaves nothing behind */
        if (!zoiIsDestroyed(ggo_zoi(o))) HO_Delete(o);
        throw;
    }
    return hoGetHandle(o);
}

struct Handles {
    double figure = -1, axes = -1, line = -1, text = -1, menu = -1;
};
Handles g_h;

bool recordRegistration(int, const vxBuiltinRow *) { return true; }

struct Step {
    const char *name;
    void (*run)();
};

const Step kSteps[] = {
    {"start-up",
     [] {
         vxSetRegisterInternalFcnsFcn(recordRegistration);
         vxSetLastWarning("", "");
         /* start-up that cannot register its messages warns and returns a
          * code instead of raising: the warning is the report */
         if (kdInitialize() != 0) vxErrMsgIdAndTxt("kd:test", "%s", vxGetLastWarnMsg());
     }},
    {"objects with defaults",
     [] {
         command(kdSet, {[] { return num(0); }, [] { return str("DefaultLineTag"); }, [] { return str("dflt"); },
                         [] { return str("DefaultLineUserData"); }, [] { return row({1, 2, 3}); },
                         [] { return str("DefaultTextVisible"); }, [] { return str("off"); }});
         g_h.figure = create(FIGURE_object, 0);
         command(kdSet, {[] { return num(g_h.figure); }, [] { return str("DefaultLineHitTest"); },
                         [] { return str("off"); }});
         g_h.axes = create(AXES_object, g_h.figure);
         g_h.line = create(LINE_object, g_h.axes, {[] { return str("Clipping"); }, [] { return str("off"); }});
         g_h.text = create(TEXT_object, g_h.axes, {[] { return str("Tag"); }, [] { return str("words"); }});
         g_h.menu = create(UICONTEXTMENU_object, g_h.figure);
     }},
    {"set and get of each value type",
     [] {
         auto line = [] { return num(g_h.line); };
         auto getOf = [&](const char *name) { command(kdGet, {line, [name] { return str(name); }}, 1); };
         /* string, enumeration, host array, callbacks, handles */
         command(kdSet, {line, [] { return str("Tag"); }, [] { return str("a line"); }});
         getOf("Tag");
         command(kdSet, {line, [] { return str("vis"); }, [] { return str("off"); }});
         getOf("Visible");
         command(kdSet, {line, [] { return str("UserData"); }, [] { return cellOf({num(1), str("two")}); }});
         getOf("UserData");
         command(kdSet, {line, [] { return str("ButtonDownFcn"); }, [] { return str("disp(1)"); }});
         command(kdSet, {line, [] { return str("DeleteFcn"); },
                         [] { return cellOf({vxCreateFunctionHandle("disp"), num(2)}); }});
         getOf("DeleteFcn");
         command(kdSet, {line, [] { return str("UIContextMenu"); }, [] { return num(g_h.menu); }});
         getOf("UIContextMenu");
         command(kdSet, {[] { return num(g_h.text); }, [] { return str("Parent"); }, [] { return num(g_h.axes); }});
         command(kdGet, {[] { return num(g_h.axes); }, [] { return str("Children"); }}, 1);
         /* names and values in a structure and in cells, several objects */
         command(kdSet, {[] { return row({g_h.line, g_h.text}); },
                         [] { return cellOf({str("Tag"), str("HitTest")}); },
                         [] {
                             vxArray *c = vxCreateCellMatrix(2, 2);
                             vxSetCell(c, 0, str("x"));
                             vxSetCell(c, 1, str("y"));
                             vxSetCell(c, 2, str("on"));
                             vxSetCell(c, 3, str("off"));
                             return c;
                         }});
         command(kdSet, {line, [] {
                             const char *names[] = {"Tag", "Selected"};
                             vxArray *s = vxCreateStructMatrix(1, 1, 2, names);
                             vxSetFieldByNumber(s, 0, 0, str("s"));
                             vxSetFieldByNumber(s, 0, 1, str("on"));
                             return s;
                         }});
         /* the root's numbers, points and settings */
         auto root = [] { return num(0); };
         command(kdSet, {root, [] { return str("PointerLocation"); }, [] { return row({10, 20}); },
                         [] { return str("ScreenPixelsPerInch"); }, [] { return num(96); },
                         [] { return str("RecursionLimit"); }, [] { return num(300); }});
         command(kdGet, {root, [] { return str("PointerLocation"); }}, 1);
         /* every property at once, defaults and factory values, listings */
         command(kdGet, {line}, 1);
         command(kdGet, {[] { return num(0); }}, 1);
         command(kdGet, {[] { return num(0); }, [] { return str("DefaultLineTag"); }}, 1);
         command(kdGet, {[] { return num(0); }, [] { return str("FactoryLineVisible"); }}, 1);
         command(kdGet, {[] { return num(g_h.figure); }, [] { return str("Default"); }}, 1);
         command(kdSet, {line, [] { return str("HandleVisibility"); }}, 1);
         command(kdSet, {line}, 1);
         command(kdReset, {line});
         command(kdIshandle, {[] { return row({g_h.line, 0, 12345, g_h.text}); }}, 1);
     }},
    {"a figure drawn",
     [] {
         inRegisterCommand("newplot", newplot);
         commandHandle(kdFigure);
         g_plotAxes = commandHandle(axes_command);
         command(kdPlot, {[] { return row({1, 2, 3, 4}); }, [] { return row({2, 4, 1, 3}); }}, 1);
         command(kdGetframe, {}, 1);
     }},
    {"delete",
     [] {
         command(kdDeleteCmd, {[] { return num(g_h.text); }});
         command(kdDeleteCmd, {[] { return num(g_h.figure); }});
     }},
    {"shut-down", [] { kdTerminate(); }},
};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];
constexpr int kShutDown = kStepCount - 1;

/* ============================================================ a child run */

/* What a child run reports: the allocations each step made (when nothing
 * was made to fail), or what went wrong. */
struct Report {
    bool exited = false;
    int status = -1;
    std::string text;
};

/* The library still answers a command after a failure. */
void probe() {
    command(kdSet, {[] { return num(0); }, [] { return str("Tag"); }, [] { return str("after"); }});
    command(kdGet, {[] { return num(0); }, [] { return str("Tag"); }}, 1);
}

/* Runs the sequence with allocation n failing (0: none).  Writes one line
 * per step count when n is 0, else "ok" or the problem.  Returns the exit
 * status. */
int runChild(uint64_t n, bool persistent, FILE *out) {
    vxSetWarningStream(nullptr);
    utSetOutputStream(std::fopen("/dev/null", "w"));
    utx::failAllocation(n, persistent);
    int failedStep = -1;
    std::string problem;
    for (int s = 0; s < kStepCount && failedStep < 0; ++s) {
        uint64_t before = utAllocationCount();
        try {
            kSteps[s].run();
        } catch (const HostError &e) {
            failedStep = s;
            if (e.message() != kOutOfMemory)
                problem = std::string("raised \"") + e.message() + "\" instead of running out of memory";
        }
        if (n == 0) std::fprintf(out, "%llu\n", static_cast<unsigned long long>(utAllocationCount() - before));
    }
    uint64_t injected = utx::injectedFailures();
    utx::failAllocation(0);
    if (n && problem.empty()) {
        if (injected == 0) problem = "the allocation was never made";
        else if (failedStep < 0) problem = "the failure was swallowed: no error reached the caller";
    }
    const bool started = get_root_object() != nullptr;
    /* a root given up half-way must not keep handle 0 */
    if (problem.empty() && !started && handle2pointer(0.0))
        problem = "a half-made root is still bound to handle 0";
    if (problem.empty() && started) {
        kdfuzz::checkTree(); /* aborts on a fault */
        if (failedStep != kShutDown) {
            try {
                probe();
            } catch (const HostError &e) {
                problem = std::string("the library is unusable afterwards: ") + e.message();
            }
        }
    }
    if (started && get_root_object()) kdTerminate();
#ifdef KD_LEAK_CHECK
    if (problem.empty() && __lsan_do_recoverable_leak_check() != 0) problem = "leaks (reported above)";
#endif
    if (n) {
        if (problem.empty()) std::fprintf(out, "ok\n");
        else std::fprintf(out, "step \"%s\": %s\n", failedStep >= 0 ? kSteps[failedStep].name : "none",
                          problem.c_str());
    }
    std::fflush(out);
    return problem.empty() ? 0 : 1;
}

Report forked(uint64_t n, bool persistent) {
    int fds[2];
    Report r;
    if (pipe(fds) != 0) return r;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FILE *out = fdopen(fds[1], "w");
        _exit(runChild(n, persistent, out));
    }
    close(fds[1]);
    char buf[512];
    ssize_t k;
    while ((k = read(fds[0], buf, sizeof buf)) > 0) r.text.append(buf, static_cast<size_t>(k));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    r.status = r.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return r;
}

/* The allocations of each step, from a run where none fails. */
std::vector<uint64_t> stepCounts() {
    Report r = forked(0, false);
    std::vector<uint64_t> counts;
    if (!r.exited || r.status != 0) return counts;
    size_t at = 0;
    while (at < r.text.size()) {
        size_t end = r.text.find('\n', at);
        counts.push_back(std::stoull(r.text.substr(at, end - at)));
        at = end + 1;
    }
    return counts;
}

/* ========================================================== the tests */

/* A step's allocations are walked in parts, so that each part of a long
 * step stays within the time a test may take. */
struct Part {
    int step, part, parts;
};
/* Enough parts that each stays well inside the test timeout on a loaded
 * machine (under the sanitizers, a child run per allocation). */
constexpr int kPartsOfStep[kStepCount] = {1, 8, 6, 8, 2, 1};
const std::vector<Part> kParts = [] {
    std::vector<Part> parts;
    for (int step = 0; step < kStepCount; ++step)
        for (int part = 0; part < kPartsOfStep[step]; ++part) parts.push_back({step, part, kPartsOfStep[step]});
    return parts;
}();

class AllocationFailure : public ::testing::TestWithParam<Part> {};

/* Walks every allocation of one part of a step, one child run per
 * allocation, in both modes: only that allocation failing, and every one
 * from it on. */
TEST_P(AllocationFailure, EveryAllocationOfTheStep) {
    const Part part = GetParam();
    const int step = part.step;
    std::vector<uint64_t> counts = stepCounts();
    ASSERT_EQ(counts.size(), static_cast<size_t>(kStepCount)) << "the sequence fails without any failure injected";
    uint64_t start = 1;
    for (int s = 0; s < step; ++s) start += counts[s];
    if (counts[step] == 0) GTEST_SKIP() << kSteps[step].name << " allocates nothing";
    const uint64_t first = start + counts[step] * static_cast<uint64_t>(part.part) / static_cast<uint64_t>(part.parts);
    const uint64_t last = start + counts[step] * static_cast<uint64_t>(part.part + 1) / static_cast<uint64_t>(part.parts);
    if (first == last) GTEST_SKIP() << "this part of " << kSteps[step].name << " has no allocation";
    std::printf("%s: allocations %llu to %llu, each failing once and from then on\n", kSteps[step].name,
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(last - 1));
    int failures = 0;
    for (bool persistent : {false, true}) {
        for (uint64_t n = first; n < last; ++n) {
            Report r = forked(n, persistent);
            if (r.exited && r.status == 0) continue;
            ADD_FAILURE() << (persistent ? "allocations from " : "allocation ") << n << " (of " << kSteps[step].name
                          << ", " << n - start + 1 << " of " << counts[step] << ") failing: "
                          << (r.exited ? r.text : "the run died (signal " + std::to_string(r.status) + ")");
            if (++failures >= 10) return; /* the rest are likely the same fault */
        }
    }
}

std::string stepTestName(const ::testing::TestParamInfo<Part> &info) {
    static const char *const kNames[kStepCount] = {"StartUp", "ObjectsWithDefaults", "SetAndGet", "FigureDrawn",
                                                   "Delete", "ShutDown"};
    const Part &p = info.param;
    std::string name = kNames[p.step];
    if (p.parts > 1) name += "_" + std::to_string(p.part + 1) + "of" + std::to_string(p.parts);
    return name;
}
INSTANTIATE_TEST_SUITE_P(Steps, AllocationFailure, ::testing::ValuesIn(kParts), stepTestName);

/* The setting itself: the nth allocation from now fails, once or from then
 * on, and a failed request still counts. */
TEST(FailAllocation, FailsTheNthOnceOrFromThenOn) {
    utx::failAllocation(3);
    void *a = utTryMalloc(8), *b = utTryMalloc(8), *c = utTryMalloc(8), *d = utTryMalloc(8);
    EXPECT_TRUE(a && b && !c && d);
    EXPECT_EQ(utx::injectedFailures(), 1u);
    utFree(a), utFree(b), utFree(d);

    uint64_t before = utAllocationCount();
    utx::failAllocation(2, true);
    a = utTryMalloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(utTryMalloc(8), nullptr);
    EXPECT_EQ(utTryCalloc(2, 8), nullptr);
    EXPECT_EQ(utTryRealloc(a, 64), nullptr) << "a failed resize leaves the block";
    EXPECT_EQ(utx::injectedFailures(), 3u);
    EXPECT_EQ(utAllocationCount(), before + 4);
    try {
        utMalloc(8);
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), kOutOfMemory);
    }
    utx::failAllocation(0);
    EXPECT_EQ(utx::injectedFailures(), 0u);
    void *e = utTryMalloc(8);
    EXPECT_NE(e, nullptr);
    utFree(a), utFree(e);
}

TEST(FailAllocation, LargestAllocationIsASetting) {
    utx::setLargestAllocation(100);
    EXPECT_EQ(utTryMalloc(101), nullptr);
    void *p = utTryMalloc(100);
    EXPECT_NE(p, nullptr);
    utFree(p);
    utx::setLargestAllocation(0);
    p = utTryMalloc(101);
    EXPECT_NE(p, nullptr);
    utFree(p);
}

}  // namespace
