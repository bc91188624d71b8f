/* DeleteFcn during deletion: order, objects made or deleted by it, and the
 * loop protection.  Callbacks are function handles that the test's own
 * interpreter hooks resolve to C++ functions. */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/handle_table.h"
#include "interp.h"
#include "kd_fixture.h"

using kdtest::childCount;
using kdtest::makeChild;

namespace {

// Test callbacks by function handle name. The name is looked up when the callback runs, and the
// stored lambdas may hold references to a test's locals.
std::map<std::string, std::function<void(double)>> g_functions;

// Runs a function handle by its name, passing the first argument as a number, or -1 when there is
// none. The error for an unknown name must not return, since the next line uses the iterator.
void call_function_value(const vxArray *fcn, int, vxArray *[], int nrhs, const vxArray *prhs[]) {
    auto it = g_functions.find(vxGetFunctionHandleName(fcn));
    if (it == g_functions.end()) vxErrMsgIdAndTxt("test:undefined", "undefined callback");
    it->second(nrhs > 0 ? vxGetScalar(prhs[0]) : -1);
}

class DeleteFcn : public kdtest::Started {
protected:
    void SetUp() override {
        Started::SetUp();
        inHooks hooks{nullptr, call_function_value, nullptr};
        inSetHooks(&hooks);
    }
    void TearDown() override {
        // Termination comes first, while the hooks and functions are still in place, so a
        // DeleteFcn that runs during it can still be resolved.
        Started::TearDown();
        inSetHooks(nullptr);
        g_functions.clear();
    }
    // Both the handle and the callback made from it are destroyed before returning, so a later
    // deletion works only with what the object itself holds.
    static void setDeleteFcn(GObject *o, const char *name) {
        vxArray *fh = vxCreateFunctionHandle(name);
        MCallback cb = MatrixToMCallback(fh);
        sgo_DeleteFcn(o, cb);
        DestroyMCallback(cb);
        vxDestroyArray(fh);
    }
    std::vector<std::string> log;
};

TEST_F(DeleteFcn, ParentCallbackRunsBeforeChildren) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    GObject *line = makeChild(LINE_object, ax);
    std::map<double, std::string> names = {
        {hoGetHandle(fig), "figure"}, {hoGetHandle(ax), "axes"}, {hoGetHandle(line), "line"}};
    g_functions["logit"] = [&](double h) {
        // A handle missing from the map logs an empty string, so a callback given the wrong handle
        // fails the comparison below.
        log.push_back(names[h]);
        GObject *o = handle2gobject(h);
        ASSERT_NE(o, nullptr) << "the object still exists while its DeleteFcn runs";
        EXPECT_TRUE(zodIsObjectBeingDeleted(o));
    };
    for (GObject *o : {fig, ax, line}) setDeleteFcn(o, "logit");
    HO_Delete(fig);
    EXPECT_EQ(log, (std::vector<std::string>{"figure", "axes", "line"}));
}

TEST_F(DeleteFcn, CreatingSiblingsForeverIsStopped) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    int made = 0;
    // Each run gives the axes another line with the same callback, so without a limit its children
    // would never run out.
    g_functions["spawn"] = [&](double) {
        GObject *sibling = makeChild(LINE_object, ax);
        setDeleteFcn(sibling, "spawn");
        ++made;
    };
    for (int i = 0; i < 3; ++i) setDeleteFcn(makeChild(LINE_object, ax), "spawn");
    double hax = hoGetHandle(ax);
    vxSetLastWarning("", "");
    HO_Delete(ax);
    EXPECT_STREQ(vxGetLastWarnMsg(),
                 "Too many objects created while deleting axes children;\n"
                 "removing DeleteFcn of all descendants to prevent infinite loop");
    EXPECT_EQ(handle2pointer(hax), nullptr);
    // The three lines made at the start each run the callback once, hence at least 3. The upper
    // bound leaves the exact limit open.
    EXPECT_GE(made, 3);
    EXPECT_LE(made, 10);
    EXPECT_EQ(childCount(fig), 0);
}

TEST_F(DeleteFcn, DeletingTheParentFromAChildCallback) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    GObject *l1 = makeChild(LINE_object, ax);
    GObject *l2 = makeChild(LINE_object, ax);
    const double hax = hoGetHandle(ax), h1 = hoGetHandle(l1), h2 = hoGetHandle(l2);
    // The figure's deletion has already reached the axes when this runs, so HO_Delete is entered
    // again for an object being deleted. The lookup by handle skips an axes that is already gone.
    g_functions["killparent"] = [&](double) {
        if (GObject *a = handle2gobject(hax)) HO_Delete(a);
    };
    setDeleteFcn(l2, "killparent"); /* l2 is the first child */
    HO_Delete(fig);
    for (double h : {hax, h1, h2}) EXPECT_EQ(handle2pointer(h), nullptr);
    EXPECT_EQ(childCount(root), 0);
}

TEST_F(DeleteFcn, AFailingCallbackDoesNotStopTheDeletion) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *line = makeChild(LINE_object, makeChild(AXES_object, fig));
    double hl = hoGetHandle(line);
    g_functions["fail"] = [](double) { vxErrMsgIdAndTxt("test:fail", "callback failed"); };
    setDeleteFcn(line, "fail");
    // The failure is reported on stderr, so the stream pointer is swapped for a temporary file,
    // which works where stderr is an assignable variable, as in glibc. It is put back before the
    // expectations, whose own output must not land there.
    std::FILE *sink = std::tmpfile();
    std::FILE *saved = stderr;
    stderr = sink;
    HO_Delete(fig);
    stderr = saved;
    std::rewind(sink);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, sink);
    std::fclose(sink);
    EXPECT_NE(std::string(buf, n).find("Error while evaluating line DeleteFcn"), std::string::npos);
    EXPECT_EQ(handle2pointer(hl), nullptr);
}

}  // namespace
