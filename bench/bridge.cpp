/* Cost of the object-model path: typed get and set of one published
 * property through the object model beside the record's own functions
 * (the ratio is what counts), with and without a listener, and findobj
 * over a tree of 100,000 objects. */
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

// Times integer reads and writes and a pointer read on one line object, each directly through its
// record and through the object model, and then searches with kdFindobj. The benchmarks share one
// Scene, which starts the library on first use. Record lookups and tree building are done before
// the timed loops, so they do not count. BigTree hangs its figures under the same root and keeps
// them, so anything run after it shares the process with the large tree.
bool accept_commands(int, const vxBuiltinRow *) { return true; }

// The parent is set before activation, so activation finds the object already in its place in the
// tree.
GObject *make(int32_t cls, GObject *parent) {
    GObject *o = asGObject(utCreateQNObject(cls));
    zoiSetParent(ggo_zoi(o), ggo_zoi(parent));
    zoiActivate(ggo_zoi(o));
    return o;
}

/* The library started once, with a figure, an axes and one line. */
struct Scene {
    GObject *figure, *axes, *line;
    Scene() {
        vxSetWarningStream(nullptr);
        vxSetRegisterInternalFcnsFcn(accept_commands);
        kdInitialize();
        figure = make(FIGURE_object, get_root_object());
        axes = make(AXES_object, figure);
        line = make(LINE_object, axes);
    }
};
Scene &scene() {
    static Scene s;
    return s;
}

/* The line's own copy of a common record. */
PropertyRecord *record_of(GObject *o, const char *name) {
    PropertyRecord *rec = nullptr;
    FindPropertyByName(goGetPropertyTable(o), name, &rec, nullptr);
    return rec;
}

void BM_GetInt(benchmark::State &state, bool viaObjectModel) {
    GObject *line = scene().line;
    PropertyRecord *rec = record_of(line, "Visible");
    for (auto _ : state) benchmark::DoNotOptimize(prop_GetIntEx(rec, line, viaObjectModel, 0));
}
BENCHMARK_CAPTURE(BM_GetInt, native, false);
BENCHMARK_CAPTURE(BM_GetInt, objectModel, true);

void BM_SetInt(benchmark::State &state, bool viaObjectModel) {
    GObject *line = scene().line;
    PropertyRecord *rec = record_of(line, "HitTest");
    int v = 0;
    // v alternates 1, 0, 1, so each set after the first differs from the one before, and a
    // shortcut for unchanged values could not hide the cost.
    for (auto _ : state) prop_SetIntEx(rec, line, v ^= 1, viaObjectModel, 0);
}
BENCHMARK_CAPTURE(BM_SetInt, native, false);
BENCHMARK_CAPTURE(BM_SetInt, objectModel, true);

// client must point to a live long; BM_SetIntListened supplies its local counter as the line's
// attachment.
void count_set(ZOInterface *, void *client, void *, void *) { ++*static_cast<long *>(client); }

/* The same set with a post-set listener on the class, as the window
 * layers and the line's listeners add them. */
void BM_SetIntListened(benchmark::State &state) {
    GObject *line = scene().line;
    PropertyRecord *rec = record_of(line, "HitTest");
    long heard = 0;
    // The attachment is set before the first timed set and cleared only after the last, so
    // count_set has its counter throughout the loop. Clearing it also keeps the shared line from
    // holding the address of a local that is about to go away.
    KDPropertySetListener *l = zodAddPostSetListener(ggo_zoi(line), "HitTest", count_set);
    zodSetAttachment(ggo_zoi(line), &heard);
    int v = 0;
    for (auto _ : state) prop_SetIntEx(rec, line, v ^= 1, true, 0);
    // Shows that the listener really ran: one call per set gives 1, and 0 would mean the timing
    // covers unheard sets.
    state.counters["heard/op"] = static_cast<double>(heard) / static_cast<double>(state.iterations());
    zodSetAttachment(ggo_zoi(line), nullptr);
    zodDeleteListener(l);
}
BENCHMARK(BM_SetIntListened);

void BM_GetPointer(benchmark::State &state, bool viaObjectModel) {
    GObject *line = scene().line;
    PropertyRecord *rec = record_of(line, "Tag");
    // Each get is paired with a release through the same path, so the time covers both.
    for (auto _ : state) {
        void *p = prop_GetPointerEx(rec, line, viaObjectModel, 0);
        benchmark::DoNotOptimize(p);
        prop_ReleasePointerEx(rec, line, p, viaObjectModel, 0);
    }
}
BENCHMARK_CAPTURE(BM_GetPointer, native, false);
BENCHMARK_CAPTURE(BM_GetPointer, objectModel, true);

/* 100 figures of 10 axes of 99 lines, and the root: 100,101 objects. */
struct BigTree {
    std::vector<GObject *> figures;
    BigTree() {
        // The library must be running before any object is made, even when only the search
        // benchmarks are selected.
        scene();
        for (int f = 0; f < 100; ++f) {
            GObject *fig = make(FIGURE_object, get_root_object());
            figures.push_back(fig);
            for (int a = 0; a < 10; ++a) {
                GObject *ax = make(AXES_object, fig);
                for (int l = 0; l < 99; ++l) {
                    GObject *line = make(LINE_object, ax);
                    // One line in each axes is tagged, 100 x 10 = 1000 in all, so a search for the
                    // tag matches about one object in a hundred.
                    if (l == 0) GO_Set(line, "Tag", vxCreateString("first"));
                }
            }
        }
    }
};
BigTree &big_tree() {
    static BigTree t;
    return t;
}

void BM_Findobj(benchmark::State &state, std::vector<const char *> words) {
    big_tree();
    size_t found = 0;
    for (auto _ : state) {
        // The scope is opened anew in each iteration, so creating the argument strings is timed
        // along with the search. The result is counted before the scope closes.
        vxTemporaryScope command;
        std::vector<const vxArray *> args;
        for (const char *w : words) args.push_back(vxCreateString(w));
        vxArray *out[1] = {nullptr};
        kdFindobj(1, out, static_cast<int>(args.size()), args.data());
        found = vxGetNumberOfElements(out[0]);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["objects/s"] =
        benchmark::Counter(100101.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Findobj, everything, std::vector<const char *>{})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Findobj, tag, std::vector<const char *>{"Tag", "first"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Findobj, typeOrTag, std::vector<const char *>{"Type", "axes", "-or", "Tag", "first"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Findobj, regexp, std::vector<const char *>{"-regexp", "Tag", "^fi"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
