/* Instances made through the object model, the listener that shows a
 * figure made that way, and the child and being-destroyed listeners. */
#include "sprocket.h"

namespace sprocket {
namespace {

TEST_F(Fixture, ClassesWithoutADefaultParentCannotBeInstantiated) {
    for (int32_t id : {ROOT_object, GObject_class}) {
        try {
            zocCreateObject(kdClassFor(id), nullptr);
            ADD_FAILURE() << utGetClassName(id);
        } catch (const Exception &e) {
            EXPECT_EQ(std::string(e.getMessage()), std::string(utGetClassName(id)) + " class can not be instantiated");
        }
    }
}

TEST_F(Fixture, AFailedCreationLeavesNoObjectBehind) {
    /* A sprocket asks for the root as its parent, which the tree refuses. */
    int made = 0;
    // The comma expression counts the visited node and then returns false. The count is taken
    // before the attempt, because a half-made sprocket left in the tree would show as one node
    // more in the second walk.
    goToEachNodeInTree(0, [](double, void *n) { return ++*static_cast<int *>(n), false; }, &made);
    try {
        zocCreateObject(kdClassFor(SPROCKET_object), ggo_zoi(root));
        ADD_FAILURE();
    } catch (const GenericException &e) {
        EXPECT_STREQ(e.getMessage(), "Bad value for sprocket property: 'Parent'");
    }
    int after = 0;
    goToEachNodeInTree(0, [](double, void *n) { return ++*static_cast<int *>(n), false; }, &after);
    EXPECT_EQ(after, made);
}

TEST_F(Fixture, AFigureMadeThroughTheObjectModelIsCreatedDrawnAndConnectedOnce) {
    // Cleared first, so that a nonzero value after the creation must come from the creation
    // itself.
    g_kdFlags.drawNow = 0;
    ZOInterface *zoi = zocCreateObject(kdClassFor(FIGURE_object), ggo_zoi(root));
    ASSERT_NE(zoi, nullptr);
    GObject *fig = kdInterfaceObject(zoi);
    ASSERT_NE(fig, nullptr);
    EXPECT_EQ(hoGetClass(fig), FIGURE_object);
    EXPECT_EQ(ggo_parent(fig), root);
    EXPECT_EQ(zoi->getState(), ZO_STATE_ALIVE);
    EXPECT_NE(g_kdFlags.drawNow, 0) << "raised, and left for the next redraw batch";
    /* The connection listener went with the first parent change: the
     * being-destroyed listener and the display's three are left. */
    EXPECT_EQ(zoi->getNumberOfListeners(), 4u);
    // Taking the figure off the root and putting it back changes the parent twice more. Had the
    // connection listener stayed, it could connect the figure again, and the count would not hold
    // at 1 + 3 = 4.
    zoiSetParent(zoi, nullptr);
    zoiSetParent(zoi, ggo_zoi(root));
    EXPECT_EQ(zoi->getNumberOfListeners(), 4u);
    // zoi is used once more after the figure is destroyed; the reference held since the creation
    // is what allows this, so it is released last.
    zodDestroyObject(fig);
    zoi->releaseReference(); /* the caller's reference from the creation */
}

TEST_F(Fixture, TheConnectionListenerLeavesItsSourceBeforeItGoes) {
    // Made without a parent, so that the later move under the root is the first connection.
    GObject *fig = kdtest::makeChild(FIGURE_object, nullptr);
    KDInterface *zoi = ggo_zoi(fig);
    const size_t before = zoi->getNumberOfListeners();
    auto *listener = new FigureConnectedListener;
    zoi->addListener(listener, zoi->getEventSource(), ZOInterface::objectParentChangedEvent());
    /* Another listener of the same event runs after it in the same dispatch. */
    int later = 0;
    // A stack object: it must be taken off the figure before the test ends, or the figure would
    // keep a pointer to a dead listener.
    Probe after([&](ZOEvent *) { ++later; });
    zoi->addListener(&after, zoi->getEventSource(), ZOInterface::objectParentChangedEvent());
    zoiSetParent(zoi, ggo_zoi(root));
    // A listener that removes itself during the dispatch must not make the dispatch skip the one
    // behind it.
    EXPECT_EQ(later, 1);
    EXPECT_EQ(zoi->getNumberOfListeners(), before + 1 + 3) << "the connection listener is gone; the display's three came";
    zoiSetParent(zoi, nullptr);
    EXPECT_EQ(later, 2);
    zoi->removeListener(&after, zoi->getEventSource(), ZOInterface::objectParentChangedEvent());
    HO_Delete(fig);
}

// Keeps handles, not pointers, since a destroyed axes is still compared after it is gone.
struct Heard {
    std::vector<double> added, removed, destroyed;
};

void heard_added(ZOInterface *child, void *c, void *, void *) {
    static_cast<Heard *>(c)->added.push_back(zodInterfaceToHandle(child));
}
void heard_removed(ZOInterface *child, void *c, void *, void *) {
    static_cast<Heard *>(c)->removed.push_back(zodInterfaceToHandle(child));
}
void heard_destroyed(ZOInterface *zoi, void *c, void *, void *) {
    static_cast<Heard *>(c)->destroyed.push_back(zodInterfaceToHandle(zoi));
}

TEST_F(Fixture, ChildAndDestroyedListenersHearTheirEvents) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    Heard heard;
    KDChildListener *added = zodAddChildAddedListener(ggo_zoi(fig), heard_added, &heard);
    KDChildListener *removed = zodAddChildRemovedListener(ggo_zoi(fig), heard_removed, &heard);
    GObject *ax = kdtest::makeChild(AXES_object, fig);
    const double ha = hoGetHandle(ax);
    KDEventListener *gone = zodAddDestroyedListener(ggo_zoi(ax), heard_destroyed, &heard);
    EXPECT_EQ(heard.added, std::vector<double>{ha});
    // Detaching keeps the listener object, so the same pointer can be attached again below and
    // deleted at the end.
    zodDetachChildAddedListener(ggo_zoi(fig), added);
    kdtest::makeChild(AXES_object, fig);
    EXPECT_EQ(heard.added.size(), 1u) << "detached";
    zodAttachChildAddedListener(ggo_zoi(fig), added);

    zodDestroyObject(ax);
    EXPECT_EQ(heard.destroyed, std::vector<double>{ha}) << "heard while the object still stood";
    EXPECT_EQ(heard.removed.size(), 0u) << "a destroyed child is not reported";
    // The listener outlives the axes it was added to, and deleting it afterwards is still the
    // caller's job.
    zodDeleteListener(gone);
    zodDeleteListener(added);
    zodDeleteListener(removed);
    HO_Delete(fig);
}

}  // namespace
}  // namespace sprocket
