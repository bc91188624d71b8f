/* kd_trap.cpp — the host error trap's brackets and the way back from an
 * object-model exception to the host error. */
#include "bridge/kd_trap.h"

#include <cstring>

KDHostErrorTrap::KDHostErrorTrap()
    : allocs_(vxEnterNewAllocListContext()), arrays_(vxEnterNewArrayListContext()), errorMode_(vxGetErrorMode()) {
    if (errorMode_ == 1) vxSetErrorMode(-1);
}

KDHostErrorTrap::~KDHostErrorTrap() {
    vxSetErrorMode(errorMode_);
    vxRestorePreviousAllocListContext(allocs_);
    vxExitAndFoldArrayListContext(arrays_);
}

void kdRaiseHostError(const Exception &e) {
    /* The message outlives the exception and the status it came from. */
    const std::string message = e.getMessage();
    std::string identifier;
    if (auto *h = dynamic_cast<const KDHostErrorException *>(&e)) identifier = h->getIdentifier();
    if (identifier.empty()) vxErrMsgTxt("%s", message.c_str());
    vxErrMsgIdAndTxt(identifier.c_str(), "%s", message.c_str());
}

bool kdIsOutOfMemory(const Exception &e) {
    auto *h = dynamic_cast<const KDHostErrorException *>(&e);
    return h && std::strcmp(h->getIdentifier(), "VORMEL:nomem") == 0;
}

int kdOutOfMemoryIn(const ZOErrorStatus &status) {
    for (int i = 0; i < status.getNumberOfErrors(); ++i)
        if (const Exception *e = status.getError(i); e && kdIsOutOfMemory(*e)) return i;
    return -1;
}
