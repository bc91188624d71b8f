/* zo_test_util.h — small probes shared by the object-model tests: named
 * interfaces that report their end, a log, and listeners built from lambdas.
 */
#pragma once

#include "zo.h"

#include <functional>
#include <string>
#include <vector>

/* The test's record of what happened, in order. */
using Log = std::vector<std::string>;

/* An interface that says when its record is freed. */
class ProbeInterface : public ZOInterface {
public:
    ProbeInterface(const char *name, ZOClass *cls, bool *freed = nullptr)
        : ZOInterface(const_cast<char *>(name), cls), freed_(freed), name_(name) {}
    ~ProbeInterface() override {
        if (freed_) *freed_ = true;
    }
    const char *name() const { return name_; }

private:
    bool *freed_;
    const char *name_;
};

/* The name stored as the interface's object, or "-" for none. */
inline std::string nameOf(const ZOInterface *i) {
    const void *o = zoiGetObject(i);
    return o ? static_cast<const char *>(o) : "-";
}

/* A listener whose reaction is a lambda. */
class FnListener : public ZOListener {
public:
    explicit FnListener(std::function<void(ZOEvent *)> fn) : fn_(std::move(fn)) {}
    bool processEvent(ZOEvent *e) override {
        ++calls;
        fn_(e);
        return true;
    }
    int calls = 0;

private:
    std::function<void(ZOEvent *)> fn_;
};

/* A class that logs destroyInstance. */
class LoggingClass : public ZOClass {
public:
    LoggingClass(const char *name, Log *log) : ZOClass(name), log_(log) {}
    void destroyInstance(ZOInterface *i) override {
        log_->push_back("instance:" + nameOf(i) + ":" + std::to_string(i->getState()));
    }

private:
    Log *log_;
};
