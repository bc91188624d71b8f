/* Listener registration and dispatch while listeners change the set of
 * listeners, and the order across instance and classes. */
#include "zo_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/* One instance, one property, and a helper that fires its pre-set event. */
class Dispatch : public ::testing::Test {
protected:
    ZOClass base{"base"};
    ZOClass derived{"derived"};
    // Registered with base while obj is of the derived class, so a dispatch for it can pass
    // through obj, derived and base.
    ZOPropInfo *prop = new ZOPropInfo("Value", ZOTypeRepository::getType("int"));
    ZOInterface *obj = nullptr;
    Log log;
    void SetUp() override {
        derived.setSuperClass(&base);
        base.addProperty(prop);
        obj = new ZOInterface(const_cast<char *>("obj"), &derived);
    }
    void TearDown() override { delete obj; }
    // Sends the event alone and stores no value. The address of v is good only during the call, so
    // a listener must not keep it.
    void fire(int v = 1) { zoiSendPropertyPreSetEvent(obj, prop, &v, 0); }
    const ZOEventType *pre() { return ZOPropInfo::propertyPreSetEvent(); }
    // The tag is captured by copy because the argument may be a temporary. Registration takes a
    // raw pointer while the caller owns the listener, so these listeners die at the end of the
    // test body, before TearDown deletes obj.
    std::unique_ptr<FnListener> logger(const std::string &tag) {
        return std::make_unique<FnListener>([this, tag](ZOEvent *) { log.push_back(tag); });
    }
};

TEST_F(Dispatch, InstanceThenClassThenSuperClassEachInRegistrationOrder) {
    auto i1 = logger("instance1"), i2 = logger("instance2"), c = logger("class"), s = logger("super");
    auto other = logger("other-source");
    ZOPropInfo unrelated("Other");
    base.addListener(s.get(), prop, pre());
    derived.addListener(c.get(), prop, pre());
    obj->addListener(i1.get(), prop, pre());
    obj->addListener(i2.get(), prop, pre());
    obj->addListener(i1.get(), prop, pre()); /* the same three again: one registration */
    // Same event but another source, so it stays silent in the log. It still counts as a
    // registration, which makes three with i1 and i2.
    obj->addListener(other.get(), &unrelated, pre());
    fire();
    EXPECT_EQ(log, (Log{"instance1", "instance2", "class", "super"}));
    EXPECT_EQ(obj->getNumberOfListeners(), 3u);
}

TEST_F(Dispatch, ListenerRemovingItselfRunsOnceAndOthersGoOn) {
    auto after = logger("after");
    /* A listener that takes itself out from inside processEvent. */
    struct SelfRemoving : ZOListener {
        ZOInterface *host;
        ZOPropInfo *p;
        Log *log;
        bool processEvent(ZOEvent *) override {
            log->push_back("leaving");
            // A true result shows that the entry can be found and taken out while the manager is
            // in the middle of calling it.
            EXPECT_TRUE(host->removeListener(this, p, ZOPropInfo::propertyPreSetEvent()));
            return true;
        }
    } leaving;
    leaving.host = obj;
    leaving.p = prop;
    leaving.log = &log;
    obj->addListener(&leaving, prop, pre());
    obj->addListener(after.get(), prop, pre());
    fire();
    fire();
    // The first fire logs "leaving" and "after", the second only "after".
    EXPECT_EQ(log, (Log{"leaving", "after", "after"}));
}

TEST_F(Dispatch, RemovedOrDeletedLaterListenersAreNotCalledInThatDispatch) {
    auto removed = logger("removed");
    auto *deleted = new FnListener([&](ZOEvent *) { log.push_back("deleted"); });
    auto survivor = logger("survivor");
    FnListener first([&](ZOEvent *) {
        log.push_back("first");
        obj->removeListener(removed.get(), prop, pre());
        delete deleted; /* unregisters itself from the instance and the class */
        // The second fire runs this lambda again. With the pointer cleared the delete does
        // nothing; otherwise the same listener would be deleted twice.
        deleted = nullptr;
    });
    obj->addListener(&first, prop, pre());
    obj->addListener(removed.get(), prop, pre());
    obj->addListener(deleted, prop, pre());
    // The same listener sits in two managers, so its destructor has to take it out of the dispatch
    // that is running and out of the class's, which has not started.
    derived.addListener(deleted, prop, pre());
    obj->addListener(survivor.get(), prop, pre());
    fire();
    fire();
    EXPECT_EQ(log, (Log{"first", "survivor", "first", "survivor"}));
    EXPECT_EQ(derived.getNumberOfListeners(), 0u);
}

TEST_F(Dispatch, ListenersAddedDuringADispatchWaitForTheNext) {
    auto added = logger("added");
    auto classAdded = logger("class-added");
    FnListener adder([&](ZOEvent *) {
        log.push_back("adder");
        obj->addListener(added.get(), prop, pre());
        derived.addListener(classAdded.get(), prop, pre());
    });
    obj->addListener(&adder, prop, pre());
    fire();
    EXPECT_EQ(log, (Log{"adder", "class-added"})) << "the class's dispatch had not begun when it was added";
    log.clear();
    // The adder registers both listeners again here, but the same three arguments count once, so
    // neither is logged twice.
    fire();
    EXPECT_EQ(log, (Log{"adder", "added", "class-added"}));
}

TEST_F(Dispatch, NestedDispatchesSweepOnlyAtTheOutermostEnd) {
    int depth = 0;
    auto victim = logger("victim");
    FnListener recurse([&](ZOEvent *) {
        log.push_back("recurse" + std::to_string(depth));
        // Only the outermost call enters the branch, which ends the recursion. depth is already 1
        // when the inner fire runs, hence "recurse1".
        if (depth++ == 0) {
            fire(); /* nested dispatch on the same manager */
            // Comes after the nested fire, which has already called victim once. The outer
            // dispatch, still running, must then skip it, so "victim" appears a single time.
            obj->removeListener(victim.get(), prop, pre());
        }
    });
    obj->addListener(&recurse, prop, pre());
    obj->addListener(victim.get(), prop, pre());
    fire();
    EXPECT_EQ(log, (Log{"recurse0", "recurse1", "victim"}));
    EXPECT_EQ(obj->getNumberOfListeners(), 1u);
}

TEST(Listeners, EitherSideMayGoFirst) {
    ZOClass cls("node");
    auto *a = new FnListener([](ZOEvent *) {});
    // Lives on the stack and is declared before i, so its destructor runs after the instance has
    // been deleted.
    FnListener b([](ZOEvent *) {});
    ZOInterface *i = new ZOInterface(nullptr, &cls);
    i->addListener(a, nullptr, ZOInterface::objectBeingDestroyedEvent());
    i->addListener(&b, nullptr, ZOInterface::objectBeingDestroyedEvent());
    delete a; /* the listener first */
    EXPECT_EQ(i->getNumberOfListeners(), 1u);
    delete i; /* then the record, with b still registered */
    /* b's destructor at scope end must find nothing to unregister. */
}

} // namespace
