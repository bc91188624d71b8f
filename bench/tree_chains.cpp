/* Whole-tree commands on chains of nested menus (each the only child of
 * the one before): delete, copyobj, handle2struct and struct2handle should
 * cost in proportion to the number of objects, whatever the depth.  Also
 * setappdata with many names and findobj -regexp over many objects. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/startup.h"
#include "bridge/zo_bridge.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace {

// Accepts the table of commands without keeping it; the benchmarks reach the command functions
// directly through call().
bool accept_commands(int, const vxBuiltinRow *) { return true; }

void start() {
    // The initialiser of the static runs once, however many benchmarks call start(). The warning
    // stream and the registration function are set before kdInitialize runs.
    static bool started = [] {
        vxSetWarningStream(nullptr);
        vxSetRegisterInternalFcnsFcn(accept_commands);
        kdInitialize();
        return true;
    }();
    (void)started;
}

// Passes the parent as a "Parent" name and value pair. The argument arrays are not destroyed here,
// so the caller must hold a vxTemporaryScope.
GObject *create(int32_t cls, GObject *parent) {
    GObject *o = asGObject(utCreateQNObject(cls));
    const vxArray *args[2] = {vxCreateString("Parent"), vxCreateDoubleScalar(hoGetHandle(parent))};
    goApplyCreateArgs(&o, 1, 2, args, nullptr, nullptr);
    return o;
}

/* A figure holding a chain of n menus; returns the figure. */
GObject *chain(size_t n) {
    vxTemporaryScope scope;
    GObject *fig = create(FIGURE_object, get_root_object());
    GObject *p = fig;
    // Each new menu becomes the parent of the next, so n is the depth of the tree and n = 0 gives
    // a bare figure.
    for (size_t i = 0; i < n; ++i) p = create(UIMENU_object, p);
    return fig;
}

// The vector is taken by value because a command wants a non-const array of pointers. The result
// is null when the command stores no output.
vxArray *call(void (*command)(int, vxArray **, int, const vxArray **), std::vector<const vxArray *> in,
              int nlhs = 1) {
    vxArray *out = nullptr;
    command(nlhs, &out, static_cast<int>(in.size()), in.data());
    return out;
}

void destroy(GObject *o) {
    vxTemporaryScope scope;
    const vxArray *h = vxCreateDoubleScalar(hoGetHandle(o));
    call(kdDeleteCmd, {h}, 0);
}

void BM_DeleteChain(benchmark::State &state) {
    start();
    const auto n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // Building the chain is kept off the clock, so only the deletion is measured.
        state.PauseTiming();
        GObject *fig = chain(n);
        state.ResumeTiming();
        destroy(fig);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_CopyChain(benchmark::State &state) {
    start();
    const auto n = static_cast<size_t>(state.range(0));
    GObject *fig = chain(n);
    GObject *target = chain(0);
    // The first child is one sibling step past what ggo_children returns. It is the top of the
    // menu chain, so the copy takes in n menus but not the figure.
    auto *first = static_cast<GObject *>(zoiGetObject(zoiGetNextSibling(ggo_children(fig))));
    for (auto _ : state) {
        vxTemporaryScope scope;
        vxArray *copy = call(kdCopyobj, {vxCreateDoubleScalar(hoGetHandle(first)), vxCreateDoubleScalar(hoGetHandle(target))});
        // The copy is deleted off the clock, so that target is empty again before the next one and
        // does not grow from iteration to iteration.
        state.PauseTiming();
        call(kdDeleteCmd, {copy}, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    destroy(fig);
    destroy(target);
}

void BM_Handle2StructChain(benchmark::State &state) {
    start();
    const auto n = static_cast<size_t>(state.range(0));
    GObject *fig = chain(n);
    for (auto _ : state) {
        vxTemporaryScope scope;
        benchmark::DoNotOptimize(call(handle2struct, {vxCreateDoubleScalar(hoGetHandle(fig))}));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    destroy(fig);
}

void BM_Struct2HandleChain(benchmark::State &state) {
    start();
    const auto n = static_cast<size_t>(state.range(0));
    GObject *fig = chain(n);
    vxArray *saved = nullptr;
    {
        vxTemporaryScope scope;
        // The saved struct has to outlive this scope and serve all iterations, so it is kept as a
        // copy off the temporary list and destroyed by hand after the loop.
        saved = vxCreateSharedCopyNotOnArrayList(call(handle2struct, {vxCreateDoubleScalar(hoGetHandle(fig))}));
    }
    // The source figure is no longer needed once the struct is taken; without it the loop works
    // only on trees it makes itself.
    destroy(fig);
    for (auto _ : state) {
        vxTemporaryScope scope;
        vxArray *made = call(struct2handle, {saved, vxCreateDoubleScalar(0)});
        // Removing the restored tree is not part of the measurement, but it keeps objects from
        // piling up between iterations.
        state.PauseTiming();
        call(kdDeleteCmd, {made}, 0);
        state.ResumeTiming();
    }
    vxDestroyArray(saved);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

// A fixed count stops the library from adding iterations until the timed part is long enough,
// which would repeat the untimed building and clearing as well.
BENCHMARK(BM_DeleteChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopyChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Handle2StructChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
/* struct2handle takes nesting up to kMaxObjectStructDepth */
BENCHMARK(BM_Struct2HandleChain)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(2);

/* setappdata with n different names on one object. */
void BM_SetappdataNames(benchmark::State &state) {
    start();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<std::string> names;
    // The names are made ahead of the loop so that formatting them is not timed.
    for (size_t i = 0; i < n; ++i) names.push_back("key" + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        // A new figure each time means that each call adds a name; on a used figure the second
        // iteration would only replace values.
        GObject *fig = chain(0);
        state.ResumeTiming();
        for (size_t i = 0; i < n; ++i) {
            // One scope per call keeps the arguments of up to 64000 calls from piling up.
            vxTemporaryScope scope;
            call(kdSetappdata, {vxCreateDoubleScalar(hoGetHandle(fig)), vxCreateString(names[i].c_str()),
                                vxCreateDoubleScalar(static_cast<double>(i))},
                 0);
        }
        state.PauseTiming();
        destroy(fig);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_SetappdataNames)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond)->Iterations(2);

/* findobj -regexp on Tag over n menus side by side under one figure. */
void BM_FindobjRegexp(benchmark::State &state) {
    start();
    const auto n = static_cast<size_t>(state.range(0));
    GObject *fig = chain(0);
    {
        vxTemporaryScope scope;
        for (size_t i = 0; i < n; ++i) {
            GObject *m = create(UIMENU_object, fig);
            const std::string tag = "menu" + std::to_string(i);
            const vxArray *args[2] = {vxCreateString("Tag"), vxCreateString(tag.c_str())};
            goApplyCreateArgs(&m, 1, 2, args, nullptr, nullptr);
        }
    }
    // The search leaves the tree as it is, so one figure serves all iterations.
    for (auto _ : state) {
        vxTemporaryScope scope;
        // The pattern takes tags whose number ends in 7, one in ten: with n = 1000 these are
        // menu7, menu17 and so on to menu997, 100 in all.
        benchmark::DoNotOptimize(call(kdFindobj, {vxCreateDoubleScalar(hoGetHandle(fig)), vxCreateString("-regexp"),
                                                  vxCreateString("Tag"), vxCreateString("^menu\\d*7$")}));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    destroy(fig);
}
BENCHMARK(BM_FindobjRegexp)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
