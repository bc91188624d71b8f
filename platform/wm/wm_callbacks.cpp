/* wm_callbacks.cpp — host callback values: a persistent copy of the host
 * array the user gave, run through the interpreter. */
#include "interp.h"
#include "vx.h"
#include "wm.h"

// Wraps a host value as a callback that outlives the command that made it, and runs it on request.
// Every record owns its own array, kept off the array lists, and DestroyMCallback releases both. A
// null callback means none and is accepted throughout.
struct MCallbackRec {
    vxArray *value; /* persistent: a string, a function handle or a cell */
};

namespace {

// Scope 0 takes the array off its list; otherwise leaving the current context would destroy it
// under the record.
MCallback make(vxArray *value) {
    vxSetArrayScope(value, 0);
    return new MCallbackRec{value};
}

// Only the first cell is checked; the others may hold anything.
bool is_callable_cell(const vxArray *value) {
    if (vxGetNumberOfElements(value) == 0) return false;
    const vxArray *first = vxGetCell(value, 0);
    return first && (vxIsFunctionHandle(first) || vxIsChar(first));
}

}  // namespace

MCallback StringToMCallback(const char *code) {
    if (!code || !*code) return nullptr;
    return make(vxCreateString(code));
}

MCallback MatrixToMCallback(const vxArray *value) {
    if (!value || vxIsEmpty(value)) return nullptr;
    if (vxIsChar(value) || vxIsFunctionHandle(value) || (vxIsCell(value) && is_callable_cell(value)))
        return make(vxCreateSharedCopyNotOnArrayList(value));
    vxErrMsgIdAndTxt("VORMEL:Kodavine:InvalidCallback",
                     "A callback must be a string, a function handle or a cell array starting with a function handle");
}

MCallback CopyMCallback(MCallback cb) {
    return cb ? new MCallbackRec{vxCreateSharedCopyNotOnArrayList(cb->value)} : nullptr;
}

void DestroyMCallback(MCallback cb) {
    if (!cb) return;
    vxDestroyArray(cb->value);
    delete cb;
}

// Two null callbacks are equal, while a null and a real one are not.
bool CompareMCallback(MCallback a, MCallback b) {
    if (!a || !b) return a == b;
    return vxAreMatricesEqualNanOptional(a->value, b->value, 1);
}

vxArray *MCallbackToMatrix(MCallback cb) {
    return cb ? vxCreateSharedDataCopy(cb->value) : vxCreateString("");
}

// Returns 0 on success and also when there is no callback, 1 when the host raised an error. Other
// exceptions pass through to the caller.
int ExecuteMCallback(MCallback cb, int nargs, const vxArray *args[]) {
    if (!cb) return 0;
    try {
        inCallFunctionValue(cb->value, 0, nullptr, nargs, args);
        return 0;
    } catch (const HostError &) {
        return 1;
    }
}
