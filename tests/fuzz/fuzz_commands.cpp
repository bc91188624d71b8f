/* fuzz_commands.cpp — the command gateway: set, get, reset, delete,
 * ishandle, the tree commands (findobj, copyobj, setappdata, rmappdata,
 * waitfor), the structure commands (handle2struct, struct2handle),
 * contourc, axes, the plot family, figure, text, the surface,
 * image, light, rectangle and patch commands, the interaction commands,
 * uicontrol, the dialogs and movie
 * called with argument lists built from the fuzz input, on a small live
 * tree, the tree checked after every call.
 *
 * Each input makes the tree afresh (a figure, an axes with plot objects,
 * the figure's user-interface objects), then runs commands until the input
 * ends.  Arguments are handles of the tree (live, deleted, the root's,
 * arrays of them), property names and abbreviations, default and factory
 * names, and host arrays of any class.  The input may also make one
 * allocation of a call fail.  A host error is an answer; a crash, a leak,
 * a sanitizer report or an inconsistent tree is a finding.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "core/command_handlers.h"
#include "core/property_access.h"
#include "fuzz/fuzz_support.h"
#include "lang/interpreter.h"
#include "lang/kdlang.h"
#include "ut/ut_alloc.h"
#include "ws.h"

namespace {

using kdfuzz::Input;

struct Command {
    const char *name;
    vxGatewayFcn fcn;
};
/* Later commands join this table as they land. */
const Command kCommands[] = {
    {"set", kdSet},           {"get", kdGet},           {"reset", kdReset},     {"delete", kdDeleteCmd},
    {"ishandle", kdIshandle}, {"findobj", kdFindobj},   {"copyobj", kdCopyobj}, {"setappdata", kdSetappdata},
    {"rmappdata", kdRmappdata}, {"waitfor", kdWaitfor},
    /* the creation commands' share: a class name, then pairs */
    {"kdfuzz_object", kdfuzz::kdfuzz_object},
    {"handle2struct", handle2struct}, {"struct2handle", struct2handle},
    {"contourc", contourc}, {"axes", axes_command},
    /* the plot family */
    {"line", kdLine},         {"plot", kdPlot},         {"plot3", kdPlot3},     {"loglog", kdLoglog},
    {"semilogx", kdSemilogx}, {"semilogy", kdSemilogy},
    {"figure", kdFigure},
    /* texts */
    {"text", kdText},
    /* surfaces, images, lights, rectangles and patches */
    {"surface", kdSurface},   {"image", kdImage},       {"light", kdLight},     {"rectangle", kdRectangle},
    {"patch", kdPatch},       {"fill", kdFill},         {"fill3", kdFill3},
    /* the interaction commands: with nothing scripted their loops end as
     * a Ctrl-C would */
    {"dragrect", kdDragrect}, {"hittest", kdHittest},   {"rbbox", kdRbbox},
    {"gs_get_buttonmotion", kdGsGetButtonmotion},       {"waitforbuttonpress", kdWaitforbuttonpress},
    {"selectmoveresize", kdSelectmoveresize},
    /* user-interface objects */
    {"uicontrol", kdUicontrol},
    /* dialogs (no answers scripted: each is cancelled) and movie */
    {"uigetfile", kdUigetfile}, {"uiputfile", kdUiputfile}, {"uigetdir", kdUigetdir},
    {"uisetcolor", kdUisetcolor}, {"uisetfont", kdUisetfont}, {"trmginput", kdTrmginput}, {"movie", kdMovie},
    /* toolbars and tools */
    {"uitoolbar", kdUitoolbar}, {"uipushtool", kdUipushtool}, {"uitoggletool", kdUitoggletool},
    /* menus */
    {"uimenu", kdUimenu},     {"uimenufcn", kdUimenufcn}, {"uicontextmenu", kdUicontextmenu},
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

/* Handles of the input's tree, in creation order, kept after deletion so
 * that stale handles are passed too. */
std::vector<double> g_handles;

/* Property names of the tree's classes, from their tables. */
std::vector<std::string> g_names;

void collectNames(const std::vector<GObject *> &tree) {
    std::set<std::string> names;
    for (GObject *o : tree)
        if (ClassPropertyTable *t = goGetPropertyTable(o))
            for (int i = 0; i < t->count; ++i) names.insert(t->records[i]->name);
    g_names.assign(names.begin(), names.end());
}

double handleOf(Input &in) {
    switch (in.below(8)) {
    case 0: return 0; /* the root */
    case 1: return in.number();
    default: return g_handles[in.below(g_handles.size())];
    }
}

const char *className(Input &in) {
    static const char *kClasses[] = {"", "root", "figure", "axes", "line", "text", "patch", "surface",
                                     "image", "light", "rectangle", "uicontrol", "uimenu",
                                     "uicontextmenu", "uitoolbar", "uipushtool", "uitoggletool", "fig", "li"};
    return kClasses[in.below(sizeof kClasses / sizeof *kClasses)];
}

std::string nameOf(Input &in) {
    std::string n = g_names.empty() ? "Tag" : g_names[in.below(g_names.size())];
    switch (in.below(10)) {
    case 0: n.resize(in.below(n.size()) + 1); break; /* abbreviation, perhaps ambiguous */
    case 1: for (char &c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); break;
    case 2: n = std::string(in.flip() ? "Default" : "Factory") + className(in) + n; break;
    case 3: n = kdfuzz::word(in); break;
    default: break;
    }
    return n;
}

/* A tree as handle2struct writes it, one value somewhere in it perhaps
 * replaced. */
vxArray *savedTree(Input &in) {
    const vxArray *h = vxCreateDoubleScalar(handleOf(in));
    vxArray *out[1] = {nullptr};
    try {
        handle2struct(1, out, 1, &h);
    } catch (const HostError &) { /* a stale handle: the root's tree then */
        h = vxCreateDoubleScalar(0);
        handle2struct(1, out, 1, &h);
    }
    for (vxArray *at = out[0]; at && vxIsStruct(at) && !vxIsEmpty(at) && vxGetNumberOfFields(at) && in.flip();) {
        size_t e = in.below(vxGetNumberOfElements(at));
        int f = static_cast<int>(in.below(static_cast<size_t>(vxGetNumberOfFields(at))));
        vxArray *next = vxGetFieldByNumber(at, e, f);
        if (!next || in.flip()) {
            vxSetFieldByNumber(at, e, f, kdfuzz::array(in));
            break;
        }
        at = next;
    }
    return out[0];
}

/* One argument: a handle, handles, a name, a value, names and values in
 * cells or a structure, or a saved tree. */
vxArray *argument(Input &in) {
    switch (in.below(11)) {
    case 0:
    case 1: return vxCreateDoubleScalar(handleOf(in));
    case 2: {
        size_t n = in.below(5);
        vxArray *a = vxCreateDoubleMatrix(in.flip() ? 1 : n, in.flip() ? n : 1, vxREAL);
        for (size_t i = 0; i < vxGetNumberOfElements(a); ++i) vxGetPr(a)[i] = handleOf(in);
        return a;
    }
    case 3:
    case 4: return vxCreateString(nameOf(in).c_str());
    case 5: { /* names cell and values cell */
        size_t n = in.below(4);
        vxArray *c = vxCreateCellMatrix(in.flip() ? 1 : n, in.flip() ? n : 1);
        for (size_t i = 0; i < vxGetNumberOfElements(c); ++i)
            vxSetCell(c, i, in.below(6) ? vxCreateString(nameOf(in).c_str()) : kdfuzz::array(in));
        return c;
    }
    case 6: { /* a structure of property names */
        size_t n = 1 + in.below(3);
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i) names.push_back(nameOf(in));
        std::vector<const char *> ptrs;
        for (const std::string &s : names) ptrs.push_back(s.c_str());
        vxArray *s;
        try {
            s = vxCreateStructMatrix(1, in.flip() ? 1 : 2, static_cast<int>(n), ptrs.data());
        } catch (const HostError &) {
            return vxCreateStructMatrix(1, 1, 0, nullptr);
        }
        for (size_t e = 0; e < vxGetNumberOfElements(s); ++e)
            for (int f = 0; f < static_cast<int>(n); ++f)
                if (in.below(4)) vxSetFieldByNumber(s, e, f, kdfuzz::array(in));
        return s;
    }
    case 10: return savedTree(in);
    default: return kdfuzz::array(in);
    }
}

/* KDFUZZ_VERBOSE=1 lists the calls of an input, to read a finding. */
void trace(const char *command, uint64_t failAt, const char *error) {
    static const bool verbose = std::getenv("KDFUZZ_VERBOSE") != nullptr;
    if (!verbose) return;
    std::fprintf(stderr, "kdfuzz: %s", command);
    if (failAt) std::fprintf(stderr, " (allocation %llu failing)", static_cast<unsigned long long>(failAt));
    std::fprintf(stderr, "%s%s\n", *error ? ": " : "", error);
}

void start() {
    vxSetWarningStream(nullptr);
    utSetOutputStream(std::fopen("/dev/null", "w"));
    if (kdlang::startHost() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    if (size > 2048) return 0;
    Input in(data, size);
    /* A shell answers the library's calls into the interpreter, so that
     * callback strings of the input run (DeleteFcn during delete, ...),
     * all of them within one step budget. */
    kdlang::Shell shell;
    shell.interpreter().setOutput(kdlang::ShellOutput{[](std::string_view) {}, [](std::string_view) {}});
    shell.setStepBudget(2000);

    kdfuzz::forgetHandles();
    kdfuzz::restartClock();
    std::vector<GObject *> tree = kdfuzz::makeTree();
    if (g_names.empty()) collectNames(tree);
    g_handles.clear();
    for (GObject *o : tree) g_handles.push_back(hoGetHandle(o));
    kdfuzz::checkTree();

    for (int call = 0; call < 32 && !in.empty(); ++call) {
        const Command &c = kCommands[in.below(kCommandCount)];
        uint8_t outputs = in.byte();
        int nlhs = outputs % 3;
        /* the top of the outputs byte makes one allocation of the call fail */
        uint64_t failAt = outputs >= 240 ? 1 + in.byte() : 0;
        size_t nrhs = in.below(7);
        vxTemporaryScope scope;
        try {
            std::vector<const vxArray *> args;
            if (c.fcn == kdfuzz::kdfuzz_object) args.push_back(vxCreateString(className(in)));
            if (c.fcn == kdDragrect || c.fcn == kdRbbox || c.fcn == kdGsGetButtonmotion ||
                c.fcn == kdSelectmoveresize) { /* the user lets go somewhere, or presses Ctrl-C */
                if (in.flip()) {
                    vxArray *release = kdfuzz::array(in);
                    ws_PushAnswer("drag", release);
                    ws_PushAnswer("rubberband", release);
                }
            }
            if (c.fcn == struct2handle && in.below(4)) { /* mostly a tree and a parent */
                args.push_back(savedTree(in));
                args.push_back(vxCreateDoubleScalar(handleOf(in)));
            }
            for (size_t i = 0; i < nrhs; ++i) args.push_back(argument(in));
            vxArray *out[2] = {nullptr, nullptr};
            utx::failAllocation(failAt);
            c.fcn(nlhs, out, static_cast<int>(args.size()), args.data());
            trace(c.name, failAt, "");
        } catch (const HostError &e) {
            /* a clear host error is the expected answer to bad input, and to
             * running out of memory */
            trace(c.name, failAt, e.message().c_str());
        }
        utx::failAllocation(0);
        ws_ClearAnswers();
        utSetInterruptPending(false);
        kdfuzz::checkTree();
    }
    kdfuzz::clearTree();
    kdfuzz::resetRoot();
    kdfuzz::checkTree();
    return 0;
}
