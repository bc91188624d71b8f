/* kd_trap.cpp — the host error trap's brackets and the way back from an
 * object-model exception to the host error. */
#include "bridge/kd_trap.h"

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
