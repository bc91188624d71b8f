/* Destroy order, reference and hold counts, and what a destroyed record
 * still answers. */
#include "zo_test_util.h"

#include <gtest/gtest.h>

namespace {

/* Logs being-destroyed events with the state seen at that moment. */
class DestroyLogger : public ZOListener {
public:
    explicit DestroyLogger(Log *log) : log_(log) {}
    bool processEvent(ZOEvent *e) override {
        ZOInterface *i = e->getSourceInterface();
        // The state is logged as a number. The expected 2 shows that the state changes before the
        // listeners run.
        log_->push_back("destroying:" + nameOf(i) + ":" + std::to_string(i->getState()));
        return true;
    }

private:
    // Borrowed from the test, so the log must outlive the listener.
    Log *log_;
};

TEST(Destroy, ListenersThenChildrenDeepestFirstThenTheInstance) {
    Log log;
    LoggingClass cls("node", &log);
    DestroyLogger logger(&log);
    cls.addListener(&logger, nullptr, ZOInterface::objectBeingDestroyedEvent()); /* every instance */
    bool freed[4] = {};
    auto *p = new ProbeInterface("P", &cls, &freed[0]);
    auto *c1 = new ProbeInterface("C1", &cls, &freed[1]);
    auto *c2 = new ProbeInterface("C2", &cls, &freed[2]);
    auto *g = new ProbeInterface("G", &cls, &freed[3]);
    zoiSetParent(c1, p);
    zoiSetParent(c2, p); /* C2 first */
    zoiSetParent(g, c1);
    /* The tree holds the children: give back the creation references. */
    delete c1;
    delete c2;
    delete g;
    EXPECT_FALSE(freed[1] || freed[2] || freed[3]);

    p->destroy(ZODatabaseClient::getExternalClient());
    // A node's listeners run before its children are destroyed and its instance goes after them. P
    // is announced first, C2 goes completely, C1 is announced, G goes below it, then C1's
    // instance, and P's instance comes last.
    EXPECT_EQ(log, (Log{"destroying:P:2", "destroying:C2:2", "instance:C2:2", "destroying:C1:2", "destroying:G:2",
                        "instance:G:2", "instance:C1:2", "instance:P:2"}));
    EXPECT_TRUE(freed[1] && freed[2] && freed[3]) << "children left the tree and nobody held them";
    // P still has its creation reference, so it can be asked for its state until the delete below.
    EXPECT_FALSE(freed[0]);
    EXPECT_TRUE(zoiIsDestroyed(p));
    log.clear();
    p->destroy(ZODatabaseClient::getExternalClient());
    EXPECT_TRUE(log.empty()) << "a second destroy does nothing";
    delete p;
    EXPECT_TRUE(freed[0]);
}

TEST(Destroy, AReferenceKeepsTheDestroyedRecordReadable) {
    ZOClass cls("node");
    bool freed = false;
    ZOInterface parent(nullptr, &cls);
    auto *i = new ProbeInterface("I", &cls, &freed);
    zoiSetParent(i, &parent);
    zoiActivate(i);
    zoiGetReference(i);
    EXPECT_EQ(i->getReferenceCount(), 3u) << "creation, list and ours";
    zoiDestroy(i);
    ASSERT_FALSE(freed);
    EXPECT_EQ(i->getState(), ZO_STATE_DESTROYED);
    EXPECT_EQ(zoiGetObject(i), nullptr);
    EXPECT_EQ(zoiGetParent(i), nullptr);
    EXPECT_EQ(zoiGetNumberOfSiblings(zoiGetChildren(&parent)), 0);
    EXPECT_FALSE(zoiSetParent(i, &parent)) << "a destroyed node takes no parent";
    // Three references existed and destroying gave back the list's, so two are left. This delete
    // takes one and the release below takes the last, which frees the record.
    delete i; /* the creation reference */
    EXPECT_FALSE(freed);
    zoiReleaseReference(i);
    EXPECT_TRUE(freed);
}

/* The counts as the bridge uses them: the object holds its interface; the
 * deletion path holds it too and gives both back. */
class GiveBackClass : public ZOClass {
public:
    using ZOClass::ZOClass;
    void destroyInstance(ZOInterface *i) override {
        /* Teardown of the object: its hold given back. */
        i->unhold();
        // Lowering the hold frees nothing by itself. Taking a reference and giving it back makes
        // the delete look at both counts, and it frees the record if they are zero.
        i->getReference();
        delete i;
        // Touches only the class, because the record may already be gone after the delete.
        ++instances;
    }
    int instances = 0;
};

TEST(Destroy, HeldRecordsSurviveDeleteAndGoWithTheLastRelease) {
    GiveBackClass cls("node");
    bool freed = false;
    ZOInterface *i = new ProbeInterface("I", &cls, &freed);
    i->hold();   /* the object's hold */
    // References go from 1 to 0, but the hold of 1 keeps the record alive.
    delete i;    /* the creation reference */
    ASSERT_FALSE(freed);
    EXPECT_EQ(i->getReferenceCount(), 0u);
    EXPECT_EQ(i->getHoldCount(), 1u);

    // The hold is now 2. The teardown inside destroy() gives one back, so the record outlives that
    // call and the unhold below brings the count to 0.
    i->hold(); /* the deletion path */
    i->destroy(ZODatabaseClient::getExternalClient());
    EXPECT_EQ(cls.instances, 1);
    ASSERT_FALSE(freed);
    i->unhold();
    EXPECT_FALSE(freed) << "lowering the hold never frees";
    // Both counts are zero and the record still exists; a reference taken and given back is what
    // finally frees it.
    i->getReference();
    delete i;
    EXPECT_TRUE(freed);
}

TEST(Destroy, ListenerThatDestroysAndReleasesItsSourceMidDispatch) {
    Log log;
    LoggingClass cls("node", &log);
    bool freed = false;
    ZOInterface *i = new ProbeInterface("I", &cls, &freed);
    ZOPropInfo prop("Value", ZOTypeRepository::getType("int"));
    FnListener killer([&](ZOEvent *e) {
        ZOInterface *src = e->getSourceInterface();
        // Destroys the instance in the middle of its own pre-set event, before the value would be
        // stored.
        zoiDestroy(src);
        delete src; /* the only reference: the dispatch pin keeps the record */
        EXPECT_FALSE(freed);
    });
    FnListener later([&](ZOEvent *) { log.push_back("later"); });
    FnListener post([&](ZOEvent *) { log.push_back("post"); });
    i->addListener(&killer, &prop, ZOPropInfo::propertyPreSetEvent());
    i->addListener(&later, &prop, ZOPropInfo::propertyPreSetEvent());
    i->addListener(&post, &prop, ZOPropInfo::propertyPostSetEvent());
    int v = 5;
    ZOErrorStatus status;
    // The pre-set listeners run in the order added, killer and then later. The set then finds the
    // instance destroyed, reports an error and skips the post-set event. The record is freed when
    // the dispatch lets go of it, so i must not be used after this call.
    zoiSet(i, &prop, &v, 0, &status);
    EXPECT_TRUE(freed);
    EXPECT_EQ(log, (Log{"instance:I:2", "later"})) << "the dispatch goes on, the set and post-set do not";
    EXPECT_TRUE(status.isError());
    EXPECT_FALSE(cls.getNumberOfListeners());
}

TEST(Destroy, BeingDestroyedListenerDeletingItselfAndDestroyingAgain) {
    ZOClass cls("node");
    ZOInterface *i = new ZOInterface(nullptr, &cls);
    int reentered = 0;
    /* A listener that unregisters by deleting itself during the event. */
    struct Once : ZOListener {
        int *count;
        explicit Once(int *c) : count(c) {}
        bool processEvent(ZOEvent *) override {
            // Counted before the delete: no member may be touched once the listener has deleted
            // itself.
            ++*count;
            delete this;
            return true;
        }
    };
    int onceCalls = 0;
    // Has to come from new, since the listener deletes itself. Nobody else may delete it.
    i->addListener(new Once(&onceCalls), i->getEventSource(), ZOInterface::objectBeingDestroyedEvent());
    FnListener nested([&](ZOEvent *e) {
        // The instance is already being destroyed, so this inner call must return without sending
        // the event again. A count of 1 shows that it did not recurse.
        e->getSourceInterface()->destroy(0);
        ++reentered;
    });
    i->addListener(&nested, i->getEventSource(), ZOInterface::objectBeingDestroyedEvent());
    i->destroy(0);
    EXPECT_EQ(onceCalls, 1);
    EXPECT_EQ(reentered, 1);
    EXPECT_EQ(i->getNumberOfListeners(), 1u) << "the self-deleted listener is gone";
    delete i;
}

TEST(Destroy, AThrowingListenerLeavesTheInstanceBeingDeletedAndDestroyableAgain) {
    Log log;
    LoggingClass cls("node", &log);
    ZOInterface *i = new ZOInterface(const_cast<char *>("I"), &cls);
    bool fail = true;
    // Reads the flag by reference, so clearing it later lets the second attempt through with the
    // same listener in place.
    FnListener thrower([&](ZOEvent *) {
        if (fail) throw GenericException("listener failed");
    });
    i->addListener(&thrower, i->getEventSource(), ZOInterface::objectBeingDestroyedEvent());
    try {
        i->destroy(0);
        // Reached only when destroy() returns normally, which would mean the exception was
        // swallowed.
        ADD_FAILURE() << "the listener's exception passes through";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.getMessage(), "listener failed");
    }
    EXPECT_EQ(i->getState(), ZO_STATE_BEING_DELETED);
    EXPECT_EQ(i->getReferenceCount(), 1u) << "the destroy pin was given back";
    fail = false;
    // An instance left in the being-deleted state can be destroyed again, unlike one already
    // destroyed.
    i->destroy(0);
    // One entry for two attempts: the first stopped at the listener and never reached the
    // instance.
    EXPECT_EQ(log, (Log{"instance:I:2"}));
    EXPECT_TRUE(zoiIsDestroyed(i));
    delete i;
}

TEST(Destroy, DefaultDestroyChildrenCopesWithChildrenDestroyingSiblings) {
    Log log;
    LoggingClass cls("node", &log);
    ZOInterface *p = new ZOInterface(const_cast<char *>("P"), &cls);
    ZOInterface *a = new ZOInterface(const_cast<char *>("a"), &cls);
    ZOInterface *b = new ZOInterface(const_cast<char *>("b"), &cls);
    zoiSetParent(a, p);
    zoiSetParent(b, p); /* b a */
    delete a;
    delete b;
    FnListener killSibling([&](ZOEvent *e) {
        ZOInterface *me = e->getSourceInterface();
        // Destroys the next sibling while the parent is still going through its children, so the
        // parent cannot rely on a next pointer saved beforehand.
        if (ZOInterface *next = zoiGetNextSibling(me)) zoiDestroy(next);
    });
    cls.addListener(&killSibling, nullptr, ZOInterface::objectBeingDestroyedEvent());
    zoiDestroy(p);
    /* P's listener destroys nobody (no sibling); b's destroys a. */
    EXPECT_EQ(log, (Log{"instance:a:2", "instance:b:2", "instance:P:2"}));
    EXPECT_EQ(zoiGetNumberOfSiblings(zoiGetChildren(p)), 0);
    delete p;
}

} // namespace
