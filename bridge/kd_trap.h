/* kd_trap.h — the host error trap of the object-model bridge, and the
 * object-model exception that carries a host error through the model.
 *
 * Whatever the object model calls back (property values, conversions,
 * instance creation, listeners) runs inside the trap: fresh temporary
 * allocation and array lists, the host error mode 1 turned into -1, and a
 * host error (or the library's own exception) caught and handed back as a
 * KDHostErrorException.  Arrays made inside move out to the enclosing list
 * on every way out; blocks allocated inside are freed with the trap.
 */
#pragma once

#include <memory>
#include <string>

#include "core/kd_exception.h"
#include "vx.h"
#include "zo.h"

/* A host error on its way through the object model: the host's message
 * and identifier, so that it can be raised again unchanged. */
class KDHostErrorException : public GenericException {
public:
    KDHostErrorException(const char *identifier, const char *message)
        : GenericException(message), identifier_(identifier ? identifier : "") {}
    const char *getIdentifier() const { return identifier_.c_str(); }
    const char *getClassName() const override { return "KDHostErrorException"; }
    KDHostErrorException *clone() const override { return new KDHostErrorException(*this); }
    [[noreturn]] void raise() const override { throw *this; }

private:
    std::string identifier_;
};

/* The brackets of the trap: made on entry, undone on every way out. */
class KDHostErrorTrap {
public:
    KDHostErrorTrap();
    ~KDHostErrorTrap();
    KDHostErrorTrap(const KDHostErrorTrap &) = delete;
    KDHostErrorTrap &operator=(const KDHostErrorTrap &) = delete;

private:
    vxAllocListContext *allocs_;
    vxArrayListContext *arrays_;
    int errorMode_;
};

/* Runs body inside the trap.  Null when it ended normally; else a new
 * exception (the caller owns it): a KDHostErrorException for a host error
 * or the library's exception, a copy for an object-model exception. */
template <typename Body>
Exception *kdRunTrapped(Body &&body) {
    KDHostErrorTrap trap;
    try {
        body();
        return nullptr;
    } catch (const HostError &e) {
        return new KDHostErrorException(e.identifier().c_str(), e.message().c_str());
    } catch (const kd::CKDException &e) {
        return new KDHostErrorException("VORMEL:Kodavine:kdError", e.GetMessage());
    } catch (const Exception &e) {
        return e.clone();
    }
}

/* Runs body and lets a host error continue as an object-model exception
 * (thrown by value), for code the object model calls that has no status
 * to report in. */
template <typename Body>
void kdRunAsObjectModelCode(Body &&body) {
    if (Exception *e = kdRunTrapped(static_cast<Body &&>(body))) {
        std::unique_ptr<Exception> owned(e);
        owned->raise(); /* throws a copy of its own class */
    }
}

/* Raises the host error an object-model exception stands for: its message
 * as "%s", with the identifier when it carries a host error. */
[[noreturn]] void kdRaiseHostError(const Exception &e);

/* Whether the exception carries the host's out-of-memory error, which no
 * quiet path may pass over. */
bool kdIsOutOfMemory(const Exception &e);

/* The position of the first out-of-memory error in the status, or -1. */
int kdOutOfMemoryIn(const ZOErrorStatus &status);
