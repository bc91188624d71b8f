/* Tree links, sibling operations, reparenting events and sibling walks. */
#include "zo_test_util.h"

#include <gtest/gtest.h>

namespace {

/* Names of a node's children, first to last, read through the head. */
std::string childNames(ZOInterface *parent) {
    std::string s;
    // The head stands before the first child, so its next sibling is where the list starts. The
    // walk ends at null and does not come back to the head.
    for (ZOInterface *c = zoiGetNextSibling(zoiGetChildren(parent)); c; c = zoiGetNextSibling(c)) s += nameOf(c);
    return s;
}
// Starts at the head's previous sibling, which is the last child, and follows the previous links
// only. Comparing it with childNames exposes a move that mended just one direction.
std::string childNamesBackward(ZOInterface *parent) {
    std::string s;
    for (ZOInterface *c = zoiGetPreviousSibling(zoiGetChildren(parent)); c; c = zoiGetPreviousSibling(c)) s += nameOf(c);
    return s;
}

class Tree : public ::testing::Test {
protected:
    ZOClass cls{"node"};
    ZOInterface *p = new ZOInterface(const_cast<char *>("P"), &cls);
    ZOInterface *q = new ZOInterface(const_cast<char *>("Q"), &cls);
    ZOInterface *a = new ZOInterface(const_cast<char *>("a"), &cls);
    ZOInterface *b = new ZOInterface(const_cast<char *>("b"), &cls);
    ZOInterface *c = new ZOInterface(const_cast<char *>("c"), &cls);
    // Detaching first allows the delete whatever tree the test has built. a, b and c go before q
    // and p, which are parents in these tests, and b goes before a because one test hangs it
    // there.
    void TearDown() override {
        for (ZOInterface *i : {c, b, a, q, p}) {
            zoiSetParent(i, nullptr);
            delete i;
        }
    }
};

TEST_F(Tree, NewChildrenGoFirstAndTheHeadSeesBothEnds) {
    ZOInterface *head = zoiGetChildren(p);
    EXPECT_EQ(zoiGetNextSibling(head), nullptr);
    EXPECT_EQ(zoiGetNumberOfSiblings(head), 0);
    // Each new child is put in front, so adding a, b and c gives "cba" from first to last.
    ASSERT_TRUE(zoiSetParent(a, p));
    ASSERT_TRUE(zoiSetParent(b, p));
    ASSERT_TRUE(zoiSetParent(c, p));
    EXPECT_EQ(childNames(p), "cba");
    EXPECT_EQ(childNamesBackward(p), "abc");
    EXPECT_EQ(zoiGetNextSibling(head), c);
    EXPECT_EQ(zoiGetPreviousSibling(head), a);
    EXPECT_EQ(zoiGetPreviousSibling(c), nullptr);
    EXPECT_EQ(zoiGetNextSibling(a), nullptr);
    // The count is that of the whole list without the head: three, whether the head or one of the
    // children is asked.
    EXPECT_EQ(zoiGetNumberOfSiblings(head), 3);
    EXPECT_EQ(zoiGetNumberOfSiblings(b), 3);
    EXPECT_EQ(zoiGetParent(b), p);
    EXPECT_EQ(zoiGetParent(head), p);
    EXPECT_EQ(zoiGetObject(head), nullptr);
    EXPECT_TRUE(head->isHead());
}

TEST_F(Tree, ReparentingMovesTheWholeSubtreeAndRefusesCycles) {
    zoiSetParent(a, p);
    zoiSetParent(b, a);
    // The chain is p, a, b. Putting p under b would close a ring with no root, so the call is
    // refused and p stays without a parent.
    EXPECT_FALSE(zoiSetParent(p, b)) << "a node cannot go under its own descendant";
    EXPECT_FALSE(zoiSetParent(a, a));
    EXPECT_FALSE(zoiSetParent(zoiGetChildren(p), q)) << "a head is no child";
    EXPECT_EQ(zoiGetParent(p), nullptr);
    ASSERT_TRUE(zoiSetParent(a, q));
    EXPECT_EQ(childNames(p), "");
    EXPECT_EQ(childNames(q), "a");
    // b was not moved itself; it follows because it still hangs under a.
    EXPECT_EQ(zoiGetParent(b), a);
    EXPECT_TRUE(zoiSetParent(a, zoiGetChildren(p))) << "a head stands for its owner";
    EXPECT_EQ(zoiGetParent(a), p);
}

TEST_F(Tree, SiblingOperationsReorderWithinOneParent) {
    zoiSetParent(a, p);
    zoiSetParent(b, p);
    zoiSetParent(c, p); /* c b a */
    ZOInterface *head = zoiGetChildren(p);
    // The cases depend on each other: each starts from the order the one before it left, beginning
    // with "cba". Taking a and putting it after c gives "cab", and moving c to the end then gives
    // "abc".
    struct Case {
        const char *what;
        // Returns true when the call did what the case expects, so the refused move is negated.
        std::function<bool()> op;
        const char *order;
    } cases[] = {
        {"a after c", [&] { return zoiInsertAfterSibling(a, c); }, "cab"},
        {"c before head (last)", [&] { return zoiInsertBeforeSibling(c, head); }, "abc"},
        {"b after head (first)", [&] { return zoiInsertAfterSibling(b, head); }, "bac"},
        {"c before a", [&] { return zoiInsertBeforeSibling(c, a); }, "bca"},
        {"a in front", [&] { return zoiMoveInFrontOfSiblings(a); }, "abc"},
        {"a after itself refused", [&] { return !zoiInsertAfterSibling(a, a); }, "abc"},
        {"c before its neighbour b", [&] { return zoiInsertBeforeSibling(c, b); }, "acb"},
    };
    for (auto &k : cases) {
        EXPECT_TRUE(k.op()) << k.what;
        EXPECT_EQ(childNames(p), k.order) << k.what;
        const std::string order = k.order;
        // The expected text is reversed for the backward walk: "cab" forward must read "bac" from
        // the end.
        EXPECT_EQ(childNamesBackward(p), std::string(order.rbegin(), order.rend())) << k.what;
        EXPECT_EQ(zoiGetNumberOfSiblings(head), 3) << k.what;
    }
}

TEST_F(Tree, RemoveSiblingThenInsertKeepsTheNodeAndSendsNothing) {
    int events = 0;
    FnListener any([&](ZOEvent *) { ++events; });
    for (const ZOEventType *t : {ZOInterface::objectChildAddedEvent(), ZOInterface::objectChildRemovedEvent()})
        p->addListener(&any, nullptr, t);
    zoiSetParent(a, p);
    zoiSetParent(b, p);
    zoiActivate(a);
    zoiActivate(b);
    // Drops whatever the set-up above has sent, so that only the removal and the insertion are
    // counted. Both nodes are activated first because a node that is not yet active sends no
    // events anyway.
    events = 0;
    zoiGetReference(a); /* the walker's own reference, as the shut-down walk holds */
    ASSERT_TRUE(zoiRemoveSibling(a));
    EXPECT_EQ(zoiGetParent(a), nullptr);
    EXPECT_EQ(childNames(p), "b");
    ASSERT_TRUE(zoiInsertBeforeSibling(a, b));
    EXPECT_EQ(childNames(p), "ab");
    EXPECT_EQ(events, 0);
    // Given back only after a is in the list again, so the node is held throughout the time it has
    // no parent.
    zoiReleaseReference(a);
    EXPECT_FALSE(zoiInsertAfterSibling(a, zoiGetChildren(q))) << "a child of another parent is refused";
}

TEST_F(Tree, EventsWaitForActivationAndFollowEveryLaterMove) {
    Log log;
    FnListener added([&](ZOEvent *e) {
        log.push_back("added:" + nameOf(e->getSourceInterface()) + "<" +
                      nameOf(static_cast<ZOChildEvent *>(e)->getChildInterface()));
    });
    FnListener removed([&](ZOEvent *e) {
        log.push_back("removed:" + nameOf(e->getSourceInterface()) + "<" +
                      nameOf(static_cast<ZOChildEvent *>(e)->getChildInterface()));
    });
    FnListener changed([&](ZOEvent *e) {
        auto *pc = static_cast<ZOParentChangedEvent *>(e);
        log.push_back("parent:" + nameOf(e->getSourceInterface()) + ":" + nameOf(pc->getOldParent()) + ">" +
                      nameOf(pc->getNewParent()));
        // Looks at the tree from inside the listener: the new parent must already be in force when
        // the event arrives.
        EXPECT_EQ(zoiGetParent(e->getSourceInterface()), pc->getNewParent()) << "links are in place";
    });
    for (ZOInterface *i : {p, q}) {
        i->addListener(&added, i->getEventSource(), ZOInterface::objectChildAddedEvent());
        i->addListener(&removed, i->getEventSource(), ZOInterface::objectChildRemovedEvent());
    }
    a->addListener(&changed, a->getEventSource(), ZOInterface::objectParentChangedEvent());

    zoiSetParent(a, p); /* new: silent */
    EXPECT_TRUE(log.empty());
    // Sends what was held back: p gains a child and a's parent changes from none to P, logged as
    // "parent:a:->P". The second call adds nothing.
    zoiActivate(a);
    zoiActivate(a); /* once only */
    // A move between active parents logs three entries in order: removed from P, added to Q, then
    // the parent change. Detaching afterwards logs only the removal and the change to none.
    zoiSetParent(a, q);
    zoiSetParent(a, nullptr);
    EXPECT_EQ(log, (Log{"added:P<a", "parent:a:->P", "removed:P<a", "added:Q<a", "parent:a:P>Q", "removed:Q<a",
                        "parent:a:Q>-"}));
}

TEST_F(Tree, SiblingWalksSurviveCallbacksThatDestroyNodes) {
    zoiSetParent(a, p);
    zoiSetParent(b, p);
    zoiSetParent(c, p); /* c b a */
    struct Ctx {
        std::string seen;
        ZOInterface *victim;
        const char *stopAt;
    } ctx{"", b, nullptr};
    // Captures nothing, so it can be passed as a plain function pointer. Its state travels through
    // the context argument.
    auto visit = [](void *obj, void *cx) {
        auto *k = static_cast<Ctx *>(cx);
        k->seen += static_cast<const char *>(obj);
        if (k->victim) {
            // Runs while c is visited and takes away b, so the walk has to find its way to a.
            // Clearing victim keeps later visits from destroying b again.
            zoiDestroy(k->victim); /* the next node on the walk */
            k->victim = nullptr;
        }
        // True ends the walk and becomes its result. Without stopAt the answer is false each time,
        // and the list is walked to its end.
        return k->stopAt && k->seen.back() == *k->stopAt;
    };
    EXPECT_FALSE(zoiToEachSiblingObject(zoiGetChildren(p), visit, &ctx));
    EXPECT_EQ(ctx.seen, "ca");
    // The second walk goes backward over the two nodes left, a and then c, and stops at c.
    ctx = {"", nullptr, "c"};
    EXPECT_TRUE(zoiToEachSiblingObjectBackward(zoiGetChildren(p), visit, &ctx));
    EXPECT_EQ(ctx.seen, "ac");
}

} // namespace
