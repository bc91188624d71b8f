/* interp.cpp — the host interpreter stand-in: hooks into the shell, the
 * event queue, the graphics status, the command table and the settings.
 *
 * Divisions: calls into the interpreter; event queue; graphics status;
 * command table; settings.
 */
#include "interp.h"

#include <strings.h>

#include <cstddef>

#include <string>
#include <unordered_map>
#include <utility>

/* ============================================ calls into the interpreter */

namespace {

/* The stand-in's messages, by the order of InterpMsg. */
enum class InterpMsg { NoInterpreter, NoName, Undefined, Count };
// raise() picks a row by position and does not read msg, so the rows must stay in enum order. The
// assertion below catches a wrong row count, not two rows swapped.
struct InterpMessage {
    InterpMsg msg;
    const char *identifier;
    const char *text;
};
constexpr InterpMessage kMessages[] = {
    {InterpMsg::NoInterpreter, "VORMEL:noInterpreter", "No host interpreter is installed to %s."},
    {InterpMsg::NoName, "VORMEL:badFunctionName", "A function name is required."},
    {InterpMsg::Undefined, "VORMEL:UndefinedFunction", "Undefined function or variable '%s'."},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<size_t>(InterpMsg::Count),
              "kMessages must have one row per InterpMsg");

// arg is passed even when the row's text has no %s; a printf-style formatter ignores the surplus
// argument. Being noreturn, it lets inCallFcn end without a return statement.
[[noreturn]] void raise(InterpMsg m, const char *arg = "") {
    const InterpMessage &row = kMessages[static_cast<int>(m)];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    vxErrMsgIdAndTxt(row.identifier, row.text, arg);
#pragma GCC diagnostic pop
}

// Held as a copy of the caller's table. Each hook may be null on its own, so g_hasHooks records
// separately whether a table was given at all.
inHooks g_hooks{};
bool g_hasHooks = false;
bool g_dbquit = false;
inProcessEventsFcn g_processEvents = nullptr;

}  // namespace

// Null uninstalls the hooks. The former table is handed back by value, so a caller can install its
// own for a while and then put the old one back.
inHooks inSetHooks(const inHooks *hooks) {
    inHooks previous = g_hooks;
    g_hooks = hooks ? *hooks : inHooks{};
    g_hasHooks = hooks != nullptr;
    return previous;
}

bool inHasHooks() { return g_hasHooks; }

// Tries the callByName hook first, then the command table. The only value returned is 0; a missing
// name or an unknown function leaves through raise().
int inCallFcn(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[], const char *name) {
    if (!name || !*name) raise(InterpMsg::NoName);
    if (g_hooks.callByName) {
        // Once this hook is set it takes the whole call, and commands registered here are not
        // consulted.
        g_hooks.callByName(nlhs, plhs, nrhs, prhs, name);
        return 0;
    }
    /* no shell: registered commands are still reachable */
    if (vxGatewayFcn fcn = inFindCommand(name)) {
        fcn(nlhs, plhs, nrhs, prhs);
        return 0;
    }
    raise(InterpMsg::Undefined, name);
}

// Null code is evaluated as an empty string, but a missing hook still raises an error.
int inEvalString(const char *code) {
    if (!g_hooks.evalString) raise(InterpMsg::NoInterpreter, "evaluate a string");
    g_hooks.evalString(code ? code : "");
    return 0;
}

// Unlike inCallFcn there is no fallback here: the command table is keyed by name, and a function
// value brings none.
int inCallFunctionValue(const vxArray *fcn, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    if (!g_hooks.callFunctionValue) raise(InterpMsg::NoInterpreter, "call a callback");
    g_hooks.callFunctionValue(fcn, nlhs, plhs, nrhs, prhs);
    return 0;
}

bool inIsDbquitSet() { return g_dbquit; }
void inSetDbquit(bool on) { g_dbquit = on; }

// Returns the former callback so that it can be restored later; null switches event processing
// off.
inProcessEventsFcn inSetProcessEventsFcn(inProcessEventsFcn fcn) {
    return std::exchange(g_processEvents, fcn);
}

void inProcessPendingEvents() {
    if (g_processEvents) g_processEvents();
}

/* ========================================================= event queue */

void vnQInitHeader(vnQHeader *q, int flags) {
    // The links live inside the items, so the queue allocates and frees nothing; storage stays
    // with the caller. Empty means both ends null and a count of 0.
    q->head = q->tail = nullptr;
    q->count = 0;
    q->flags = flags;
}

// Appends at the tail in constant time. The item must not be in a queue already, because its links
// are overwritten. After A and then B, head is A, tail is B, A->next is B and B->prev is A.
void vnQEnqueue(vnQHeader *q, vnQLink *item) {
    item->next = nullptr;
    item->prev = q->tail;
    if (q->tail)
        q->tail->next = item;
    else
        q->head = item;
    q->tail = item;
    ++q->count;
}

// Takes from the head, so items leave in the order they came; an empty queue gives null. When the
// last item goes, tail must be cleared too, or the next enqueue would link onto an item no longer
// queued.
vnQLink *vnQDequeue(vnQHeader *q) {
    vnQLink *item = q->head;
    if (!item) return nullptr;
    q->head = item->next;
    if (q->head)
        q->head->prev = nullptr;
    else
        q->tail = nullptr;
    item->next = item->prev = nullptr;
    --q->count;
    return item;
}

// Walks from the head to prove the item is in this queue before touching its links. Null or an
// item that is not found returns false and changes nothing; the cost grows with the queue's
// length.
bool vnQRemove(vnQHeader *q, vnQLink *item) {
    vnQLink *p = q->head;
    while (p && p != item) p = p->next;
    if (!p) return false;
    // Joins the neighbours, or moves head or tail when the item sits at an end. Removing B from A,
    // B, C leaves A->next as C and C->prev as A.
    if (item->prev)
        item->prev->next = item->next;
    else
        q->head = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        q->tail = item->prev;
    item->next = item->prev = nullptr;
    --q->count;
    return true;
}

size_t vnQLength(const vnQHeader *q) { return q->count; }

/* ===================================================== graphics status */

namespace {
// A set of bits: setting adds to it and clearing removes from it, without disturbing the others.
// From 1, setting 4 gives 5, and clearing 1 then gives 4.
unsigned g_kdStatus = 0;
}

unsigned vnGetKDStatus() { return g_kdStatus; }
void vnSetKDStatus(unsigned bits) { g_kdStatus |= bits; }
void vnClearKDStatus(unsigned bits) { g_kdStatus &= ~bits; }

/* ======================================================== command table */

namespace {

// rows keeps registration order and byName maps a name to its index there. Indexes stay valid when
// the vector grows and moves its rows, where pointers would not; they also rely on rows never
// being erased singly.
struct CommandTable {
    std::vector<std::pair<std::string, vxGatewayFcn>> rows;
    std::unordered_map<std::string, size_t> byName;
};

// Built on first use, so a command can be registered even from another static object's
// constructor.
CommandTable &commands() {
    static CommandTable table;
    return table;
}

}  // namespace

void inRegisterCommand(const char *name, vxGatewayFcn fcn) {
    if (!name || !*name || !fcn) return;
    CommandTable &t = commands();
    auto it = t.byName.find(name);
    if (it != t.byName.end()) {
        // Registering a name again swaps the function in place, so the command keeps its position
        // in inCommandNames().
        t.rows[it->second].second = fcn;
        return;
    }
    // The size before the append is the index of the new row: 0 for the first command, 1 for the
    // second. Appending first would make it one too high.
    t.byName.emplace(name, t.rows.size());
    t.rows.emplace_back(name, fcn);
}

vxGatewayFcn inFindCommand(const char *name) {
    if (!name) return nullptr;
    CommandTable &t = commands();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : t.rows[it->second].second;
}

std::vector<std::string> inCommandNames() {
    std::vector<std::string> names;
    for (const auto &row : commands().rows) names.push_back(row.first);
    return names;
}

// Both halves must be emptied together, since an index left in byName would point at a row that is
// gone.
void inClearCommands() {
    commands().rows.clear();
    commands().byName.clear();
}

// A bad row is skipped and the rest are still registered, so false can mean partial success. A
// count of 0 succeeds even with null rows; a negative count registers nothing.
bool inRegisterInternalFcns(int count, const vxBuiltinRow *rows) {
    if (count < 0 || (count > 0 && !rows)) return false;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const vxBuiltinRow &row = rows[i];
        /* a row may leave the call slot empty and fill others only: this
         * interpreter has one way to call, so it takes the first it finds */
        vxGatewayFcn fcn = row.slots[vxSLOT_CALL];
        for (int k = 0; !fcn && k < vxBUILTIN_SLOTS; ++k) fcn = row.slots[k];
        if (!row.name || !*row.name || !fcn) {
            ok = false;
            continue;
        }
        inRegisterCommand(row.name, fcn);
    }
    return ok;
}

/* ============================================================= settings */

namespace {

// These initial values are also the defaults that inResetSettings() brings back.
struct Settings {
    bool echo = false;
    int maxFrames = 500;
    int prtfmt = 1;
    std::string newline = "\n";
    bool more = false;
    bool diary = false;
    std::string diaryFile = "diary";
    std::string language;
};

Settings &settings() {
    static Settings s;
    return s;
}

}  // namespace

bool inGetEcho() { return settings().echo; }
void inEcho(bool on) { settings().echo = on; }

int inGetMaxFrameCount() { return settings().maxFrames; }
void inSetMaxFrameCount(int n) {
    // A negative count is ignored and the former value stays; 0 is accepted.
    if (n >= 0) settings().maxFrames = n;
}

int GetPrtfmt() { return settings().prtfmt; }
void SetPrtfmt(int fmt) {
    // Formats outside 1 to 10 are dropped silently, leaving the current one in force.
    if (fmt >= 1 && fmt <= 10) settings().prtfmt = fmt;
}

// The pointer looks into the stored string, so it holds only until the next SetNewline() or
// inResetSettings(); copy the text to keep it longer.
const char *GetNewline() { return settings().newline.c_str(); }
void SetNewline(const char *s) { settings().newline = s ? s : ""; }

bool ioIsMoreOn() { return settings().more; }
// The sense is inverted: code 0 turns the flag on and any other code turns it off.
void ioMoreControl(int code) { settings().more = code == 0; }

namespace {
// Kept outside Settings, so inResetSettings() does not change it.
bool g_stopPrinting = false;
}  // namespace

bool ioStopPrinting() { return g_stopPrinting; }
void ioSetStopPrinting(bool stop) { g_stopPrinting = stop; }

bool nmIsDiaryEnabled() { return settings().diary; }
// "on" and "off" are matched in any letter case and keep the file name. Other non-empty text
// becomes the file name and also switches the diary on; null or empty text does nothing. A file
// really called "on" can only be set through nmSetDiaryFile().
void nmDiaryFcn(const char *onOff) {
    if (!onOff) return;
    if (strcasecmp(onOff, "on") == 0) {
        settings().diary = true;
    } else if (strcasecmp(onOff, "off") == 0) {
        settings().diary = false;
    } else if (*onOff) {
        /* a file name: record into it from now on */
        settings().diaryFile = onOff;
        settings().diary = true;
    }
}
const char *nmGetDiaryFile() { return settings().diaryFile.c_str(); }
// Changes the name only; whether the diary is on stays as it was.
void nmSetDiaryFile(const char *name) { settings().diaryFile = name ? name : ""; }

void ioLanguageSwitcher(const char *language) { settings().language = language ? language : ""; }
const char *ioGetLanguage() { return settings().language.c_str(); }

void inResetSettings() { settings() = Settings{}; }
