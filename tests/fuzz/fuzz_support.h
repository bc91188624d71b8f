/* fuzz_support.h — what the fuzz harnesses (and the allocation-failure
 * walk) share: reading choices out of the fuzz input, host arrays built
 * from it, a small live object tree, the check that the tree is
 * consistent, and kdfuzz_object, which makes objects as a command.
 *
 * Divisions: the input; host arrays; the tree and its check.
 */
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/startup.h"
#include "interp.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

namespace kdfuzz {

/* ============================================================== the input */

/* Choices read off the front of the fuzz input; past its end every read
 * gives zero, so a short input still makes a whole (small) case. */
class Input {
public:
    Input(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}

    bool empty() const { return p_ >= end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }

    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    /* 0 .. n-1 (n > 0). */
    size_t below(size_t n) { return n <= 256 ? byte() % n : u32() % n; }
    bool flip() { return byte() & 1; }

    /* The doubles that break numeric code more often than random bits do. */
    double number() {
        static const double kSpecial[] = {
            0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 4.0, 10.0, 255.0, 256.0, -256.0, 1e-300,
            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 2147483647.0,
            2147483648.0, -2147483649.0, 4294967296.0, 9007199254740993.0, 1e300, 0.1, 1.0 / 8192.0};
        constexpr size_t kCount = sizeof kSpecial / sizeof kSpecial[0];
        uint8_t b = byte();
        if (b < 128) return kSpecial[b % kCount];
        if (b < 224) return static_cast<double>(static_cast<int8_t>(byte()));
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    /* Up to max bytes as text; a 0 byte ends it early. */
    std::string text(size_t max) {
        size_t n = below(max + 1);
        std::string s;
        while (n-- && !empty()) {
            char c = static_cast<char>(byte());
            if (c == 0) break;
            s += c;
        }
        return s;
    }
    /* Everything that is left. */
    std::string rest() {
        std::string s(reinterpret_cast<const char *>(p_), left());
        p_ = end_;
        return s;
    }

private:
    const uint8_t *p_;
    const uint8_t *end_;
};

/* ============================================================ host arrays */

/* Words the property layer matches on, so that built text reaches past the
 * first comparison more often than random bytes would. */
inline const std::vector<const char *> &words() {
    static const std::vector<const char *> kWords = {
        "", " ", "on", "off", "none", "flat", "interp", "auto", "manual", "r", "g", "b", "c", "m", "y", "k",
        "w", "red", "green", "blue", "white", "black", "yellow", "magenta", "cyan", "-", "--", ":", "-.", "o",
        "+", "*", ".", "x", "s", "d", "^", "v", ">", "<", "p", "h", "square", "diamond", "pentagram",
        "hexagram", "r--o", "b:", "k-.", "gs", "default", "factory", "remove", "Tag", "Visible", "Parent",
        "Children", "UserData", "Color", "Type", "HandleVisibility", "ButtonDownFcn", "DeleteFcn",
        "CreateFcn", "Selected", "Clipping", "Interruptible", "BusyAction", "HitTest", "UIContextMenu",
        "SelectionHighlight", "BeingDeleted", "Units", "Position", "LineStyle", "Marker", "LineWidth",
        "DefaultLineColor", "DefaultFigureColor", "FactoryLineColor", "DefaultAxesTag", "Default",
        "Factory", "ShowHiddenHandles", "CurrentFigure", "ScreenDepth", "disp(1)", "error('x')", "\\", "'",
        "%", "\n",
        /* callbacks that change the tree while the library is at work on it */
        "delete(get(0, 'Children'))", "k = get(get(0, 'Children'), 'Children'); delete(k{1})",
        "set(get(0, 'Children'), 'Tag', 'cb')", "set(0, 'DefaultLineTag', 'cb')",
        "error('kd:fuzz:callback', 'from a callback')", "while true, end",
        /* findobj's options */
        "-depth", "-flat", "-property", "-regexp", "-not", "-and", "-or", "-xor", "^l.*", "[", "(a|b)*c",
        /* the line's own properties */
        "XData", "YData", "ZData", "MarkerSize", "MarkerFaceColor", "MarkerEdgeColor", "EraseMode"};
    return kWords;
}

inline std::string word(Input &in) {
    if (in.below(4) == 0) return in.text(24);
    std::string w = words()[in.below(words().size())];
    switch (in.below(8)) {
    case 0: for (char &c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c))); break;
    case 1: if (!w.empty()) w.resize(in.below(w.size()) + 1); break; /* an abbreviation */
    case 2: w += words()[in.below(words().size())]; break;
    default: break;
    }
    return w;
}

/* A host array of any class and shape, values from the input.  Sizes stay
 * small except when the input asks for an empty or a long dimension. */
inline vxArray *array(Input &in, int depth = 0) {
    static const vxClassID kClasses[] = {vxDOUBLE_CLASS, vxDOUBLE_CLASS, vxCHAR_CLASS,   vxCHAR_CLASS,
                                         vxLOGICAL_CLASS, vxSINGLE_CLASS, vxINT8_CLASS,  vxUINT8_CLASS,
                                         vxINT16_CLASS,  vxUINT16_CLASS, vxINT32_CLASS,  vxUINT32_CLASS,
                                         vxINT64_CLASS,  vxUINT64_CLASS, vxCELL_CLASS,   vxSTRUCT_CLASS,
                                         vxFUNCTION_CLASS};
    vxClassID cls = kClasses[in.below(sizeof kClasses / sizeof kClasses[0])];
    if (depth > 2 && (cls == vxCELL_CLASS || cls == vxSTRUCT_CLASS)) cls = vxDOUBLE_CLASS;

    size_t ndim = 2 + (in.below(8) == 0 ? in.below(3) : 0);
    std::vector<size_t> dims(ndim);
    size_t total = 1;
    for (size_t &d : dims) {
        uint8_t b = in.byte();
        d = b < 200 ? b % 5 : (b < 250 ? 1 : 300 + in.below(700)); /* 0..4, 1, or long */
        total *= d;
    }
    if (total > 4096) { /* keep each case quick */
        for (size_t &d : dims) d = std::min<size_t>(d, 1);
        total = 1;
    }

    if (cls == vxCHAR_CLASS && in.below(2) == 0) return vxCreateString(word(in).c_str());
    if (cls == vxFUNCTION_CLASS) return vxCreateFunctionHandle(word(in).c_str());
    if (cls == vxCELL_CLASS) {
        vxArray *c = vxCreateCellArray(ndim, dims.data());
        for (size_t i = 0; i < total && !in.empty(); ++i)
            if (in.below(4)) vxSetCell(c, i, array(in, depth + 1));
        return c;
    }
    if (cls == vxSTRUCT_CLASS) {
        size_t nfields = in.below(4);
        std::vector<std::string> names;
        for (size_t f = 0; f < nfields; ++f) {
            std::string w = word(in);
            if (w.empty() || !std::isalpha(static_cast<unsigned char>(w[0]))) w = "F" + std::to_string(f);
            names.push_back(w);
        }
        std::vector<const char *> ptrs;
        for (const std::string &n : names) ptrs.push_back(n.c_str());
        vxArray *s;
        try {
            s = vxCreateStructArray(ndim, dims.data(), static_cast<int>(ptrs.size()), ptrs.data());
        } catch (const HostError &) { /* repeated or unusable field names */
            s = vxCreateStructArray(ndim, dims.data(), 0, nullptr);
            nfields = 0;
        }
        for (size_t i = 0; i < total && !in.empty(); ++i)
            for (size_t f = 0; f < nfields; ++f)
                if (in.below(4)) vxSetFieldByNumber(s, i, static_cast<int>(f), array(in, depth + 1));
        return s;
    }

    bool complex = cls != vxCHAR_CLASS && cls != vxLOGICAL_CLASS && in.below(16) == 0;
    vxArray *a;
    if (cls == vxCHAR_CLASS) a = vxCreateCharArray(ndim, dims.data());
    else if (cls == vxLOGICAL_CLASS) a = vxCreateLogicalArray(ndim, dims.data());
    else a = vxCreateNumericArray(ndim, dims.data(), cls, complex ? vxCOMPLEX : vxREAL);
    size_t es = vxGetElementSize(a);
    auto fill = [&](void *block) {
        auto *bytes = static_cast<uint8_t *>(block);
        for (size_t i = 0; i < total && !in.empty(); ++i) {
            uint8_t *at = bytes + i * es;
            if (cls == vxCHAR_CLASS) {
                *at = in.byte();
                continue;
            }
            if (cls == vxLOGICAL_CLASS) {
                *at = in.byte() & 1;
                continue;
            }
            double v = in.number();
            switch (cls) {
            case vxDOUBLE_CLASS: std::memcpy(at, &v, 8); break;
            case vxSINGLE_CLASS: { float f = static_cast<float>(v); std::memcpy(at, &f, 4); break; }
            default: { /* integer classes: the low bytes of the saturated value */
                int64_t k = std::isnan(v) ? 0 : static_cast<int64_t>(std::fmax(std::fmin(v, 9.2e18), -9.2e18));
                std::memcpy(at, &k, es);
            }
            }
        }
    };
    if (total) {
        fill(vxGetData(a));
        if (complex) fill(vxGetImagData(a));
    }
    return a;
}

/* ======================================================= tree and its check */

[[noreturn]] inline void inconsistent(const char *what, double handle) {
    std::fprintf(stderr, "kdfuzz: inconsistent tree: %s (handle %.17g)\n", what, handle);
    std::abort();
}

/* Handles seen alive by an earlier check of this input, to prove that dead
 * ones stay dead.  Each input starts with none (forgetHandles), so that
 * memory stays flat from one input to the next. */
inline std::set<double> &seenHandles() {
    static std::set<double> seen;
    return seen;
}
inline void forgetHandles() { std::set<double>().swap(seenHandles()); }

/* Walks the tree from the root: each child's parent is the node whose list
 * holds it, each list is well linked, each live object's handle maps back
 * to it, no handle-table entry maps to an object outside the tree, and no
 * handle seen alive before and gone now maps to anything.  Aborts on the
 * first fault. */
#if defined(__clang__)
#define KDFUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KDFUZZ_NO_COVERAGE
#endif
/* The check is the harnesses' own code: its branches would only crowd the
 * fuzzer's view of the library's. */
KDFUZZ_NO_COVERAGE inline void checkTree() {
    GObject *root = get_root_object();
    if (!root) inconsistent("no root", -1);
    std::set<const void *> live;
    std::set<double> handles;
    std::vector<GObject *> stack{root};
    live.insert(root);
    while (!stack.empty()) {
        GObject *o = stack.back();
        stack.pop_back();
        double h = hoGetHandle(o);
        handles.insert(h);
        if (zoiIsDestroyed(ggo_zoi(o))) inconsistent("destroyed object in the tree", h);
        if (handle2pointer(h) != asHObject(o)) inconsistent("handle does not map to its object", h);
        ZOInterface *head = ggo_children(o);
        if (!head) continue;
        /* the head links the first and the last child; the ends link null */
        ZOInterface *previous = nullptr;
        int count = 0;
        for (ZOInterface *c = zoiGetNextSibling(head); c; c = zoiGetNextSibling(c)) {
            if (++count > 100000) inconsistent("child list does not end", h);
            if (zoiGetPreviousSibling(c) != previous) inconsistent("sibling links disagree", h);
            if (zoiGetParent(c) != ggo_zoi(o)) inconsistent("child node's parent is not the list's owner", h);
            previous = c;
            auto *child = static_cast<GObject *>(zoiGetObject(c));
            if (!child) continue; /* a node without an object (being made or destroyed) */
            if (ggo_zoi(child) != c) inconsistent("object and its interface disagree", hoGetHandle(child));
            if (ggo_parent(child) != o) inconsistent("child's parent is not the node that holds it",
                                                     hoGetHandle(child));
            if (!live.insert(child).second) inconsistent("object in two places", hoGetHandle(child));
            stack.push_back(child);
        }
        if (zoiGetPreviousSibling(head) != previous) inconsistent("the list's last link is wrong", h);
        if (zoiGetNumberOfSiblings(head) != count) inconsistent("child count disagrees with the list", h);
    }
    /* fractional handles live in slots; the root and figures are integers */
    for (int slot = 0; slot < 2 * kHandlePageSize; ++slot)
        if (HObject *p = handle2pointerIgnoreReuseCount(slot))
            if (!live.count(p)) inconsistent("handle-table slot maps to an object outside the tree", slot);
    for (double h : seenHandles())
        if (!handles.count(h) && handle2pointer(h)) inconsistent("dead handle maps to an object", h);
    seenHandles().insert(handles.begin(), handles.end());
}

/* A new object of the class under the parent, alive: what a creation
 * command does before it applies its arguments. */
inline GObject *makeChild(int32_t classId, GObject *parent) {
    GObject *o = asGObject(utCreateQNObject(classId));
    if (!o) return nullptr;
    if (parent) zoiSetParent(ggo_zoi(o), ggo_zoi(parent));
    zoiActivate(ggo_zoi(o));
    return o;
}

/* The small tree the command and converter harnesses work on: a figure
 * with an axes, the axes' plot objects and the figure's user-interface
 * objects.  Returns them in creation order, the root first. */
inline std::vector<GObject *> makeTree() {
    GObject *root = get_root_object();
    std::vector<GObject *> all{root};
    auto add = [&all](int32_t cls, GObject *parent) {
        GObject *o = makeChild(cls, parent);
        if (o) all.push_back(o);
        return o;
    };
    GObject *fig = add(FIGURE_object, root);
    GObject *ax = add(AXES_object, fig);
    for (int32_t cls : {LINE_object, TEXT_object, PATCH_object, SURFACE_object, IMAGE_object, LIGHT_object,
                        RECTANGLE_object})
        add(cls, ax);
    add(UICONTROL_object, fig);
    GObject *menu = add(UIMENU_object, fig);
    add(UIMENU_object, menu);
    GObject *context = add(UICONTEXTMENU_object, fig);
    add(UIMENU_object, context);
    GObject *bar = add(UITOOLBAR_object, fig);
    add(UIPUSHTOOL_object, bar);
    add(UITOGGLETOOL_object, bar);
    return all;
}

/* Where an object goes without a Parent: the first object of the tree,
 * breadth first, that may hold it, as the current figure or axes would. */
inline GObject *defaultParent(GObject *o) {
    std::vector<GObject *> queue{get_root_object()};
    for (size_t i = 0; i < queue.size(); ++i) {
        if (IsValidParentClass(hoGetClass(o), hoGetClass(queue[i]))) return queue[i];
        for (ZOInterface *c = zoiGetNextSibling(ggo_children(queue[i])); c; c = zoiGetNextSibling(c))
            if (auto *child = static_cast<GObject *>(zoiGetObject(c))) queue.push_back(child);
    }
    return get_root_object();
}

/* kdfuzz_object(class, property/value pairs...): makes an object of any
 * class the way a creation command will, for the harnesses to call as a
 * command until the creation commands land. */
inline void kdfuzz_object(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 1000);
    char *name = vxArrayToString(prhs[0]);
    int32_t cls = name ? utGetClassNum(name) : -1;
    vxFree(name);
    if (cls < 0 || cls == ROOT_object) vxErrMsgIdAndTxt("kd:fuzz", "kdfuzz_object: no such class");
    GObject *o = asGObject(utCreateQNObject(cls));
    if (!o) vxErrMsgIdAndTxt("kd:fuzz", "kdfuzz_object: no constructor");
    try {
        goApplyCreateArgs(&o, 1, nrhs - 1, prhs + 1, defaultParent, o);
    } catch (...) { /* a creation that fails leaves nothing behind */
        if (!zoiIsDestroyed(ggo_zoi(o))) HO_Delete(o);
        throw;
    }
    plhs[0] = vxCreateDoubleScalar(hoGetHandle(o));
}

/* Deletes every child of the root, as closing everything would. */
inline void clearTree() {
    GObject *root = get_root_object();
    for (int guard = 0; guard < 10000; ++guard) {
        ZOInterface *first = zoiGetNextSibling(ggo_children(root));
        if (!first) return;
        auto *o = static_cast<GObject *>(zoiGetObject(first));
        if (!o) inconsistent("a child of the root without an object", -1);
        try {
            HO_Delete(o);
        } catch (const HostError &) {
            /* a DeleteFcn that raises: the object goes all the same */
        }
        if (zoiGetNextSibling(ggo_children(root)) == first && !zoiIsDestroyed(first))
            inconsistent("a deleted child of the root is still there", hoGetHandle(o));
    }
    inconsistent("the root's children do not go", 0);
}

/* The recursion limit the host's interpreter starts with. */
constexpr int kShellRecursionLimit = 500;

/* Gives the root its factory values and drops its defaults and its
 * application data (which reset leaves), so that one input's settings do
 * not carry over into the next. */
inline void resetRoot() {
    GObject *root = get_root_object();
    defaults_FreeOwn(root->defaults);
    sgo_ApplicationData(root, nullptr);
    try {
        hoReset(root);
    } catch (const HostError &) {
    }
    inSetMaxFrameCount(kShellRecursionLimit); /* the factory value is the interpreter's largest */
}

/* The case's own clock for what paces itself (movie): sleeping on it costs
 * nothing, and a case that keeps waiting on or reading it is stopped by the
 * user's interrupt, so that a long movie cannot hold the fuzzer. */
struct CaseClock {
    static inline double time = 0;
    static inline unsigned reads = 0;
    static void charge() { /* past the budget every look interrupts again */
        if (++reads >= 20000) utSetInterruptPending(true);
    }
    static double now() {
        charge();
        return time;
    }
    static void sleep(double seconds) {
        charge();
        time += seconds;
    }
};
/* At the start of each case. */
inline void restartClock() {
    CaseClock::reads = 0;
    utSetInterruptPending(false);
    ws_SetClock({CaseClock::now, CaseClock::sleep});
}

}  // namespace kdfuzz
