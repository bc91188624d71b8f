/* Cost of property traffic by name: the lookup of a name, get and set of
 * one property on one object, and one set command over 10,000 objects. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/startup.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace {

bool accept_commands(int, const vxBuiltinRow *) { return true; }

/* The library started once for the process, with a figure and an axes. */
struct Scene {
    GObject *axes = nullptr;
    Scene() {
        vxSetWarningStream(nullptr);
        vxSetRegisterInternalFcnsFcn(accept_commands);
        kdInitialize();
        GObject *fig = make(FIGURE_object, get_root_object());
        axes = make(AXES_object, fig);
    }
    // Makes an object, links it below its parent and only then activates it, so that it is already
    // in the tree when it becomes active. The caller deletes it.
    static GObject *make(int32_t cls, GObject *parent) {
        GObject *o = asGObject(utCreateQNObject(cls));
        zoiSetParent(ggo_zoi(o), ggo_zoi(parent));
        zoiActivate(ggo_zoi(o));
        return o;
    }
};
Scene &scene() {
    static Scene s;
    return s;
}

// Turns the growth of the running lookup totals since the snapshot into averages per iteration.
// Call it after the loop and before any further property access, which would be counted too.
void add_lookup_counters(benchmark::State &state, const PropLookupStats &before) {
    const PropLookupStats &now = prop_LookupStats();
    double n = static_cast<double>(state.iterations());
    state.counters["searches/op"] = static_cast<double>(now.searches - before.searches) / n;
    state.counters["probes/op"] = static_cast<double>(now.probes - before.probes) / n;
}

void BM_GetByName(benchmark::State &state, const char *name) {
    GObject *line = Scene::make(LINE_object, scene().axes);
    // The snapshot is a copy, taken after the line is made, so lookups done while creating it are
    // left out.
    PropLookupStats before = prop_LookupStats();
    for (auto _ : state) {
        // A scope per iteration stands for one command, so temporaries made by the get don't
        // gather over the whole run.
        vxTemporaryScope command;
        benchmark::DoNotOptimize(GO_Get(line, name));
    }
    add_lookup_counters(state, before);
    HO_Delete(line);
}
BENCHMARK_CAPTURE(BM_GetByName, Tag, "Tag");
// A shortened, lower-case name makes the lookup resolve an abbreviation, to compare with the exact
// name above.
BENCHMARK_CAPTURE(BM_GetByName, abbreviated, "vis");

/* The name's lookup alone, without the value's way out. */
void BM_LookupByName(benchmark::State &state, const char *name) {
    GObject *line = Scene::make(LINE_object, scene().axes);
    for (auto _ : state) {
        // The reference and its storage are new in each pass, so nothing found earlier is carried
        // over.
        PropertyReference storage, *ref = nullptr;
        benchmark::DoNotOptimize(hoLookupPropertyIn(line, name, &storage, &ref));
        benchmark::DoNotOptimize(ref);
    }
    HO_Delete(line);
}
BENCHMARK_CAPTURE(BM_LookupByName, Tag, "Tag");
BENCHMARK_CAPTURE(BM_LookupByName, abbreviated, "vis");

void BM_SetByName(benchmark::State &state, const char *name) {
    GObject *line = Scene::make(LINE_object, scene().axes);
    vxArray *values[2] = {vxCreateString("off"), vxCreateString("on")};
    // Takes the values out of temporary scope, so they outlive the scope opened in each iteration;
    // in return they must be destroyed by hand below.
    for (vxArray *v : values) vxSetArrayScope(v, 0);
    PropLookupStats before = prop_LookupStats();
    int k = 0;
    for (auto _ : state) {
        vxTemporaryScope command;
        // The index flips before use, giving "on", "off", "on" and so on, so no set repeats the
        // value of the one before.
        GO_Set(line, name, values[k ^= 1]);
    }
    add_lookup_counters(state, before);
    for (vxArray *v : values) vxDestroyArray(v);
    HO_Delete(line);
}
BENCHMARK_CAPTURE(BM_SetByName, Visible, "Visible");
BENCHMARK_CAPTURE(BM_SetByName, abbreviated, "vis");

/* set(h, 'Tag', value) through the command, h holding many lines. */
void BM_SetCommandOnManyObjects(benchmark::State &state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<GObject *> lines;
    vxArray *handles = vxCreateDoubleMatrix(1, n, vxREAL);
    vxSetArrayScope(handles, 0);
    for (size_t i = 0; i < n; ++i) {
        lines.push_back(Scene::make(LINE_object, scene().axes));
        // Handles are collected in a single row vector, so one command reaches all n lines.
        vxGetPr(handles)[i] = hoGetHandle(lines.back());
    }
    vxArray *name = vxCreateString("Tag");
    vxArray *values[2] = {vxCreateString("odd"), vxCreateString("even")};
    vxSetArrayScope(name, 0);
    for (vxArray *v : values) vxSetArrayScope(v, 0);
    int k = 0;
    for (auto _ : state) {
        vxTemporaryScope command;
        // The arguments stand as in the command itself: handles, property name, value. The two
        // tags alternate, so each call stores a different value from the last.
        const vxArray *in[3] = {handles, name, values[k ^= 1]};
        vxArray *out[1] = {nullptr};
        kdSet(0, out, 3, in);
    }
    // One item is one object set, so a pass over 10,000 lines counts as 10,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    // The axes is shared by all benchmarks here, so the lines are removed to keep them from
    // burdening later runs.
    for (GObject *l : lines) HO_Delete(l);
    vxDestroyArray(handles);
    vxDestroyArray(name);
    for (vxArray *v : values) vxDestroyArray(v);
}
BENCHMARK(BM_SetCommandOnManyObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
