/* startup.cpp — kdInitialize, the shut-down query and kdTerminate, the
 * library's message table, its feature switches and kd::CKDException.
 *
 * Divisions: message table and exception; feature switches; start-up;
 * shut-down.
 */
#include "core/startup.h"

#include <cstdarg>
#include <cstdio>

#include "bridge/zo_bridge.h"
#include "core/core_messages.h"
#include "core/gobject_access.h"
#include "core/kd_exception.h"
#include "core/objects.h"
#include "core/root.h"
#include "figure/figure_services.h"
#include "sv.h"
#include "ut.h"
#include "ws.h"
#include "zo.h"

// Brings the library up, answers the host's shut-down question and takes the library down again.
// Start-up registers the message table first and stops there if that fails; then come the
// commands, callback service, renderer choices and features, and last the root object with its
// display. The host receives the shut-down query and the terminate function as a pair: the query
// closes the root's children and may refuse, while terminate destroys the root and then the font
// caches. Both find the tree through the root object.
const char libqnkd_version[] = "0.1";
const char libqnkd_build_date[] = __DATE__;

/* ========================================== message table and exception */

namespace {

// Ids, names and texts are parallel arrays: index 2 is the invalid parent handle message in all
// three. A new message needs a row at the same position in each, and kKDMessageCount raised with
// them; a short list would leave zero or null rows at the end.
constexpr int32_t kMessageIds[kKDMessageCount] = {
    KD_OutOfMemory,
    KD_InvalidObjectHandle,
    KD_InvalidParentHandle,
    KD_FigFileOptArgMustBeAll,
    KD_FigFileOptArgMustBeConvertOrAll,
    KD_FigFileUnrelatedObjectHandles,
    KD_FigFileInvalidStruct,
    KD_FigFileParentStructSizeMismatch,
    KD_FigFileArgMustBeArrayOfParents,
};
const char *const kMessageNames[kKDMessageCount] = {
    "KD_OutOfMemory",
    "KD_InvalidObjectHandle",
    "KD_InvalidParentHandle",
    "KD_FigFileOptArgMustBeAll",
    "KD_FigFileOptArgMustBeConvertOrAll",
    "KD_FigFileUnrelatedObjectHandles",
    "KD_FigFileInvalidStruct",
    "KD_FigFileParentStructSizeMismatch",
    "KD_FigFileArgMustBeArrayOfParents",
};
const char *const kMessageTexts[kKDMessageCount] = {
    "Out of memory. Type HELP MEMORY for your options",
    "Invalid graphics object handle",
    "Invalid parent handle",
    "The optional argument must be 'all'",
    "The optional arguments must be 'convert' and/or 'all'",
    "Handles must belong to unrelated objects",
    "Invalid structure format for graphical object",
    "Size of parent array must agree with size of structure array",
    "Second argument must be an array of parent handles",
};

const utMessageTable kMessageTable = {
    kKDMessageCount, kKDFacility, kMessageIds, kMessageNames, kMessageTexts, "Kodavine",
};

bool g_terminating = false;

}  // namespace

int kdRegisterMessageTable() {
    utMessageContext *ctx = utGetMessageContext();
    utMessageDetail detail{};
    int code = ut_add_primary_message_table(ctx, &kMessageTable, utRealloc, &detail);
    if (code != 0) {
        /* The failure is reported and its code returned: start-up ends
         * without unwinding into the host. */
        try {
            ut_handle_message_context_error(ctx, ut_error, nullptr, code, &detail);
        } catch (const HostError &e) {
            vxWarningMsgIdAndTxt(e.identifier().c_str(), "%s", e.message().c_str());
        }
    }
    return code;
}

namespace kd {

// The text is formatted here because the variable arguments can't be read once the constructor has
// returned.
CKDException::CKDException(uint32_t id, ...) : id_(id) {
    va_list ap;
    va_start(ap, id);
    ut_vsprintm(text_, sizeof text_, utGetMessageContext(), id, ap);
    va_end(ap);
}

CKDException::~CKDException() = default;

}  // namespace kd

/* ==================================================== feature switches */

void kdRegisterFeatures() {
    struct Feature {
        const char *name;
        int initial;
        svFeatureSetFcn set;
        svFeatureQueryFcn query;
    };
    // Each row gives name, initial value, set function and query function. OpenGLMode is the one
    // switch with a set function; the two GetOpenGL rows answer through a query function.
    static const Feature kFeatures[] = {
        {"FigureTools", 1, nullptr, nullptr},
        {"GetOpenGLInfo", 1, nullptr, kdRenderEngineGetInfo},
        {"GetOpenGLData", 1, nullptr, kdRenderEngineGetData},
        {"OpenGLMode", 2, kdSetOpenGLMode, nullptr},
        {"UseGenericOpenGL", 0, nullptr, nullptr},
        {"ClipLines", 0, nullptr, nullptr},
        {"NewMovieFormat", 1, nullptr, nullptr},
        {"CorrectMath", 0, nullptr, nullptr},
        {"DoubleHandles", 1, nullptr, nullptr},
        {"HitTestHonorZ", 1, nullptr, nullptr},
    };
    for (const Feature &f : kFeatures) svRegisterFeature(f.name, f.initial, f.set, f.query);
}

/* ============================================================ start-up */

bool kdIsTerminating() { return g_terminating; }

int kdInitialize() {
    vxRegisterInternalFcnsFcn registerFcns = vxGetRegisterInternalFcnsFcn();

    int code = kdRegisterMessageTable();
    if (code != 0) return code;

    // A missing or failing registration function only warns and start-up goes on, unlike a failed
    // message table, whose code is returned at once.
    if (!registerFcns || !registerFcns(kBuiltinCommandCount, kdBuiltinCommands))
        kdWarning(CoreMsg::BuiltinRegistrationFailed);

    vtInitializeCallbackServiceFromEventLoop(ws_CreateUserEvent, ws_PostUserEvent);
    figure_InitRendererChoices();
    kdRegisterFeatures();
    // Both functions cope with a missing root, so they can be registered before it is made: the
    // query then answers true and terminate skips the destruction.
    svRegisterShutdownFcn(kdShutdownQuery, kdTerminate);

    GObject *root = new_root_object();
    zoiActivate(ggo_zoi(root));
    displayMgrAttachDisplay(hoGetHandle(root));

    kdInitJavaHooks();
    return 0;
}

/* ============================================================ shut-down */

/* Walks the root's children with references held on the cursor and on the
 * node in hand, since CloseRequestFcn callbacks may delete anything. */
bool kdShutdownQuery() {
    GObject *root = get_root_object();
    if (!root) return true;
    ZOInterface *head = ggo_children(root);
    ZOInterface *cursor = head;
    zoiGetReference(cursor);
    bool allowed = true;
    /* DeleteFcn and CloseRequestFcn callbacks that make new objects get the
     * bound of a children deletion, so that shut-down always ends. */
    int n = zoiGetNumberOfSiblings(head), count = 0;
    // Runs before each live child is handled. With n = 3 the fourth call counts the children
    // again: 3 or more means no progress, so it warns and clears the delete functions; 2 lowers n
    // to 2. Either way the count starts over.
    auto bound = [&] {
        if (++count <= n) return;
        int m = goCountLiveChildren(root);
        if (m >= n) {
            kdWarning(CoreMsg::TooManyObjectsWhileDeleting, goClassName(root));
            goClearDeleteFcnInTree(root);
        } else {
            n = m;
        }
        count = 0;
    };
    auto advance = [&cursor](ZOInterface *node) { /* node's reference moves to the cursor */
        zoiReleaseReference(cursor);
        cursor = node;
    };
    while (ZOInterface *node = zoiGetNextSibling(cursor)) {
        zoiGetReference(node);
        auto *child = static_cast<GObject *>(zoiGetObject(node));
        // A node without an object has nothing to close, so it stays in the list and the cursor
        // steps past it.
        if (!child) {
            advance(node);
            continue;
        }
        bound();
        // Children other than figures are destroyed without being asked. The cursor stays where it
        // is, so the next pass fetches whatever now follows it.
        if (hoGetClass(child) != FIGURE_object) {
            zodDestroyObject(child);
            zoiReleaseReference(node);
            continue;
        }
        // Read before any callback runs, because the child may be gone by the time the handle is
        // looked up again.
        double handle = hoGetHandle(child);
        if (cursor != head) set_root_CurrentFigureNoRaise(root, child);
        // The || keeps a FORMA figure from getting a close request at all; it is destroyed
        // directly, like a figure whose request fails.
        bool cannotClose = figure_IsFORMAFigure(child) || !figure_CloseRequest(gf_window(child));
        if (cannotClose && !zoiIsDestroyed(node)) zodDestroyObject(child);
        // The pointer is only compared here, not followed, since it may be stale. A changed lookup
        // or a destroyed node means the figure is gone.
        if (handle2gobject(handle) != child || zoiIsDestroyed(node)) {
            zoiReleaseReference(node);
            continue;
        }
        // A figure that is still there and visible refuses the shut-down, and the children behind
        // it are not asked.
        if (ggo_visible(child)) {
            allowed = false;
            zoiReleaseReference(node);
            break;
        }
        /* An invisible survivor goes right behind the cursor and the walk
         * goes on after it. */
        zoiRemoveSibling(node);
        zoiInsertAfterSibling(node, cursor);
        advance(node);
    }
    zoiReleaseReference(cursor);
    return allowed;
}

void kdTerminate() {
    // Raised before the root goes, so that code run by the destruction already sees
    // kdIsTerminating() as true. Nothing lowers it again.
    g_terminating = true;
    if (GObject *root = get_root_object()) zodDestroyObject(root);
    figure_ReleaseProcessState();
    root_DestroyFontCache();
    // The cache is first replaced by null, and what the swap returns is destroyed, so the current
    // setting doesn't point at freed memory.
    uiDestroyDeviceFontCache(uiSetDeviceFontCache(nullptr));
}
