/* Listener records and lists: kinds, growth, dispatch by event, access
 * methods, listener data, and lists changed while they are dispatched. */
#include <string>
#include <vector>

#include "core/listeners.h"
#include "core/property_access.h"
#include "core/kd_fixture.h"

namespace {

// The callbacks report only through this log, and the tests compare it as a whole, so an extra
// call, a missing call and a wrong order all fail.
std::vector<std::string> g_log;

/* A listener callback that logs its name and words. */
template <int Tag>
void logged2(ListenerWord w1, ListenerWord w2) {
    // The "u" prefix marks the two-word form: logged2<7> called with 0 and 0 logs "u7:0,0".
    g_log.push_back("u" + std::to_string(Tag) + ":" + std::to_string(w1) + "," + std::to_string(w2));
}
// The three-word form gets w1, w2 and w4. The event word w3 is left out because it has already
// picked the callback: a dispatch of 7, 8, 1, 9 logs "k1:7,8,9".
template <int Tag>
void logged3(ListenerWord w1, ListenerWord w2, ListenerWord w4) {
    g_log.push_back("k" + std::to_string(Tag) + ":" + std::to_string(w1) + "," + std::to_string(w2) + "," +
                    std::to_string(w4));
}

class Lists : public ::testing::Test {
protected:
    // The log is a global and would otherwise carry entries from one test into the next.
    void SetUp() override { g_log.clear(); }
};

TEST_F(Lists, KindsGrowthAndStatus) {
    ListenerList *pointers = newPointerListenerList();
    KeyListener *key = newKeyListener(nullptr, nullptr, nullptr);
    // A list takes records of its own kind only. A null record counts as the wrong kind, while a
    // null list is reported as such even when the record is valid.
    EXPECT_EQ(addListenerToList(pointers, key), kListenerWrongKind);
    EXPECT_EQ(addListenerToList(pointers, nullptr), kListenerWrongKind);
    EXPECT_EQ(addListenerToList(nullptr, key), kListenerNoList);
    // Starts at -1 so that the 0 below shows the call wrote the count even for an empty list.
    int count = -1;
    getListenerArray(pointers, &count);
    EXPECT_EQ(count, 0);

    PointerListener *p[3];
    for (auto &r : p) {
        r = newPointerListener(logged3<0>, nullptr, nullptr);
        EXPECT_EQ(addListenerToList(pointers, r), kListenerOk);
    }
    // Capacity runs ahead of count: the third record brings a step of two, which leaves room for a
    // fourth.
    EXPECT_EQ(pointers->capacity, 4) << "grows by two";
    EXPECT_EQ(pointers->count, 3);
    // The key record was refused above, so there is nothing to remove.
    EXPECT_EQ(removeListenerFromList(pointers, key), kListenerNotFound);
    // Outside a dispatch a removal closes the gap at once and keeps the order: p[0], p[1], p[2]
    // becomes p[0], p[2].
    EXPECT_EQ(removeListenerFromList(pointers, p[1]), kListenerOk);
    void **array = getListenerArray(pointers, &count);
    // Asserted rather than expected, because array[1] is read next.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(array[0], p[0]);
    EXPECT_EQ(array[1], p[2]);

    ListenerList *empty = newPointerListenerList();
    EXPECT_EQ(dispatchListenerList(empty, 1, 2, 0, 3), 0) << "an empty list calls nothing";
    deleteListenerList(empty);
    // A list does not own its records. The loop below still deletes all three, including p[1],
    // which left the list earlier.
    deleteListenerList(pointers);
    for (auto *r : p) deletePointerListener(r);
    deleteKeyListener(key);
    deleteListenerList(nullptr);
}

/* Each kind calls the callback of the event w3 names, with its words. */
TEST_F(Lists, DispatchByEvent) {
    ListenerList *windows = newWindowListenerList();
    // The constructor takes three callbacks although the record has a fourth slot, event[3], which
    // can only be filled by assignment afterwards.
    WindowListener *w = newWindowListener(logged3<0>, logged3<1>, logged3<2>);
    addListenerToList(windows, w);
    dispatchListenerList(windows, 7, 8, 1, 9);
    dispatchListenerList(windows, 7, 8, 3, 9); /* the fourth starts empty */
    dispatchListenerList(windows, 7, 8, 4, 9); /* no such event */
    w->event[3] = logged3<3>;
    dispatchListenerList(windows, 7, 8, 3, 9);
    // Four dispatches leave two entries: event 3 was silent while its slot was empty, and event 4
    // has no slot.
    EXPECT_EQ(g_log, (std::vector<std::string>{"k1:7,8,9", "k3:7,8,9"}));

    g_log.clear();
    ListenerList *children = newChildListenerList();
    ChildListener *c = newChildListener(logged2<0>, logged2<1>);
    addListenerToList(children, c);
    // A child callback gets w1 and w2 alone. Event 1 picks the second callback, which logs
    // "u1:4,5", and the 6 in w4 is dropped. Event -1 matches no slot and calls nothing.
    dispatchListenerList(children, 4, 5, 1, 6);
    dispatchListenerList(children, 4, 5, -1, 6);
    ListenerList *updates = newUpdateListenerList();
    UpdateListener *u = newUpdateListener(logged2<9>);
    addListenerToList(updates, u);
    dispatchListenerList(updates, 0, 0, 0, 0);
    ListenerList *actions = newActionListenerList();
    ActionListener *a = newActionListener(logged3<5>);
    addListenerToList(actions, a);
    // An action record has a single callback and does not look at the event word, so 99 still
    // calls it and only 1, 2 and 3 are passed on.
    dispatchListenerList(actions, 1, 2, 99, 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"u1:4,5", "u9:0,0", "k5:1,2,3"}));

    // The lists go first, so that none of them ever holds a pointer to a deleted record.
    for (ListenerList *l : {windows, children, updates, actions}) deleteListenerList(l);
    deleteWindowListener(w);
    deleteChildListener(c);
    deleteUpdateListener(u);
    deleteActionListener(a);
}

/* ------------------------------------------- changes while dispatched */

struct Mutation {
    // The callbacks receive nothing but words, so they reach the list they change through this
    // struct.
    ListenerList *list = nullptr;
    // Held in list order, so records[2] is the third record called. A callback that frees a record
    // must null its entry here, or TearDown would free it twice.
    std::vector<UpdateListener *> records;
    // Records created by addsTwo during a dispatch, kept so that TearDown can free them.
    std::vector<UpdateListener *> added;
};
Mutation g_m;

// Adds two records that log "u7", so that their calls can be told from those of the records made
// by the test.
void addsTwo(ListenerWord, ListenerWord) {
    g_log.push_back("adder");
    for (int k = 0; k < 2; ++k) { /* enough to move the array */
        UpdateListener *r = newUpdateListener(logged2<7>);
        g_m.added.push_back(r);
        addListenerToList(g_m.list, r);
    }
}
// The index is fixed, so this callback has to sit before the third place for the removed record to
// be one the dispatch has not reached yet.
void removesNext(ListenerWord, ListenerWord) {
    g_log.push_back("remover");
    removeListenerFromList(g_m.list, g_m.records[2]);
    deleteUpdateListener(g_m.records[2]); /* taken out first, so it may go */
    // TearDown passes this null to deleteUpdateListener instead of the freed pointer.
    g_m.records[2] = nullptr;
}
// Removes the first record, whichever record calls it. It removes itself only when it was put
// first; in NestedDispatch it stands second and takes out the record before it.
void removesItself(ListenerWord, ListenerWord) {
    g_log.push_back("self");
    removeListenerFromList(g_m.list, g_m.records[0]);
}
// Leaves g_m.list pointing at a list that ends with the dispatch. A test using this callback must
// neither read contents() nor delete the list again.
void deletesList(ListenerWord, ListenerWord) {
    g_log.push_back("deleter");
    deleteListenerList(g_m.list);
}
// Recurses one level only: the outer call has w1 0 and dispatches with 1, and the inner call sees
// 1 and stops.
void nests(ListenerWord w1, ListenerWord) {
    g_log.push_back("nest" + std::to_string(w1));
    if (w1 == 0) dispatchListenerList(g_m.list, 1, 0, 0, 0);
}

class Mutating : public Lists {
protected:
    // Builds one update record per callback, in the order given, which is also the order of the
    // calls.
    void make(std::vector<ListenerFcn2> fcns) {
        // Drops the pointers of the previous test, whose records TearDown has already freed.
        g_m = Mutation{};
        g_m.list = newUpdateListenerList();
        for (ListenerFcn2 f : fcns) {
            g_m.records.push_back(newUpdateListener(f));
            addListenerToList(g_m.list, g_m.records.back());
        }
    }
    // Frees the records but not the list. Each test deletes its own list, because in one of them
    // the dispatch does so.
    void TearDown() override {
        for (UpdateListener *r : g_m.records) deleteUpdateListener(r);
        for (UpdateListener *r : g_m.added) deleteUpdateListener(r);
    }
    // Copies the array out, so the result stays valid when the list changes later.
    std::vector<void *> contents() {
        int n = 0;
        void **a = getListenerArray(g_m.list, &n);
        return std::vector<void *>(a, a + n);
    }
};

/* Records added during a dispatch are called from the next one on; the
 * array they grow is never read stale. */
TEST_F(Mutating, AddedRecordsWaitForTheNextDispatch) {
    // The adder stands in the middle on purpose. Three records sit in an array of four, so its
    // second addition makes the array grow while the third record is still waiting to be called.
    make({logged2<0>, addsTwo, logged2<2>});
    dispatchListenerList(g_m.list, 0, 0, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"u0:0,0", "adder", "u2:0,0"}));
    EXPECT_EQ(contents().size(), 5u);
    g_log.clear();
    // Only takes the adder out of the list; its record stays in g_m.records and is freed by
    // TearDown.
    removeListenerFromList(g_m.list, g_m.records[1]); /* no more adding */
    dispatchListenerList(g_m.list, 0, 0, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"u0:0,0", "u2:0,0", "u7:0,0", "u7:0,0"}));
    deleteListenerList(g_m.list);
}

/* A record removed during a dispatch is not called afterwards in it, even
 * when it was not reached yet; the others are called once, in order. */
TEST_F(Mutating, RemovedRecordsAreNotCalled) {
    // The first record takes itself out, which must not make the walk skip the second. The second
    // takes out and frees the third, so "u2" must not appear, and the fourth is still called once.
    make({removesItself, removesNext, logged2<2>, logged2<3>});
    dispatchListenerList(g_m.list, 0, 0, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"self", "remover", "u3:0,0"}));
    EXPECT_EQ(contents(), (std::vector<void *>{g_m.records[1], g_m.records[3]})) << "compacted afterwards";
    deleteListenerList(g_m.list);
}

/* Deleting the list from one of its own records ends the dispatch there
 * and frees the list when it returns. */
TEST_F(Mutating, DeletedWhileDispatched) {
    make({logged2<0>, deletesList, logged2<2>});
    // No deleteListenerList follows, since the list is already gone when this returns. The records
    // are not freed with it and remain for TearDown.
    dispatchListenerList(g_m.list, 0, 0, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"u0:0,0", "deleter"}));
}

/* A dispatch inside a dispatch of the same list sees the same records. */
TEST_F(Mutating, NestedDispatch) {
    make({nests, removesItself});
    // The outer call logs "nest0" and starts the inner dispatch, which logs "nest1" and "self".
    // Back outside, the second record logs "self" again, and its second attempt to remove the
    // first record changes nothing.
    dispatchListenerList(g_m.list, 0, 0, 0, 0);
    /* Each dispatch calls the second record once; the inner one removed
     * the first, which the outer had already called. */
    EXPECT_EQ(g_log, (std::vector<std::string>{"nest0", "nest1", "self", "self"}));
    EXPECT_EQ(contents(), (std::vector<void *>{g_m.records[1]}));
    deleteListenerList(g_m.list);
}

/* ------------------------------------------------------ access listeners */

class Access : public kdtest::Started {
protected:
    // The base set-up has to come first, because the map is built for a class by name and needs
    // the classes in place.
    void SetUp() override {
        Started::SetUp();
        g_log.clear();
        map = newPropertyMap("root");
        ASSERT_NE(map, nullptr);
        // Gives Tag the local index 0 and Visible the local index 1. Access methods are stored and
        // called by these indices, not by the class positions.
        ASSERT_EQ(addPropertyToPropertyMap(map, "Tag", 0), 1);
        ASSERT_EQ(addPropertyToPropertyMap(map, "Visible", 1), 1);
        // Looks up the positions in the class's own table. An event carries such a position in
        // event[4] when it is dispatched.
        FindClassProperty(ROOT_object, "Visible", &visiblePosition);
        FindClassProperty(ROOT_object, "Tag", &tagPosition);
    }
    void TearDown() override {
        freePropertyMap(map);
        Started::TearDown();
    }
    PropertyMap *map = nullptr;
    int visiblePosition = -1;
    int tagPosition = -1;
};

// The answer preSetA gives. It is a global, so a test that sets it must put it back to 0.
int g_stop = 0;
// Logs the handle and event[4] as the method sees them, so the log shows whether the class
// position was turned into a local index.
int preSetA(double handle, ListenerWord *event) {
    g_log.push_back("A" + std::to_string(static_cast<int>(handle)) + ":" + std::to_string(event[4]));
    return g_stop;
}
int preSetB(double, ListenerWord *event) {
    g_log.push_back("B:" + std::to_string(event[4]));
    return 0;
}

TEST_F(Access, MethodsByLocalIndex) {
    // Both records are built from one map, so they share the same local indices but keep methods
    // of their own.
    AccessListener *a = newAccessListener(map), *b = newAccessListener(map);
    ASSERT_NE(a, nullptr);
    // The map covers local indices 0 and 1, which gives two slots for each kind of method.
    EXPECT_EQ(a->count, 2);
    // With two slots the valid indices are 0 and 1, so 2 is the first one refused. A bad index
    // answers 3 and a null record answers 2.
    EXPECT_EQ(setPreSetListenerMethod(a, preSetA, 2), 3) << "index n";
    EXPECT_EQ(setPreSetListenerMethod(nullptr, preSetA, 0), 2);
    const int indices[] = {0, 2, 1};
    // The bad index is in the middle of the list. The call answers 3 but still installs the
    // methods for 0 and 1, as the next two checks show.
    EXPECT_EQ(setPreSetListenerMethods(a, preSetA, 3, indices), 3);
    EXPECT_EQ(a->methods[kAccessPreSet][0], preSetA);
    EXPECT_EQ(a->methods[kAccessPreSet][1], preSetA);
    EXPECT_EQ(setPreSetListenerMethod(b, preSetB, 1), 0);
    // A count of 1 uses only indices[0], so b gets a postGet method for Tag and none for Visible.
    EXPECT_EQ(setPostGetListenerMethods(b, preSetB, 1, indices), 0);

    ListenerList *list = newAccessListenerList();
    addListenerToList(list, a);
    addListenerToList(list, b);
    // The event starts with the class position of Visible. During the dispatch each record finds
    // its local index 1 there.
    ListenerWord event[5] = {0, 0, 0, 0, visiblePosition};
    const ListenerWord h = listenerWordFromHandle(0.0);
    EXPECT_EQ(dispatchListenerList(list, h, 0, kAccessPreSet, reinterpret_cast<ListenerWord>(event)), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A0:1", "B:1"})) << "each record sees its own index";
    EXPECT_EQ(event[4], visiblePosition) << "the position is given back";

    /* A preSet method answering 1 stops the dispatch. */
    g_log.clear();
    g_stop = 1;
    // The first record answers 1, so the second is not called and the 1 becomes the result of the
    // dispatch.
    EXPECT_EQ(dispatchListenerList(list, h, 0, kAccessPreSet, reinterpret_cast<ListenerWord>(event)), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A0:1"}));
    // Put back, or preSetA would go on stopping dispatches in later tests.
    g_stop = 0;
    /* Other kinds have arrays of their own; kinds above 3 do nothing. */
    g_log.clear();
    event[4] = tagPosition;
    // Record a has preSet methods only, so b alone answers with "B:0", 0 being the local index of
    // Tag. The dispatch of kind 4 below adds no entry.
    dispatchListenerList(list, h, 0, kAccessPostGet, reinterpret_cast<ListenerWord>(event));
    dispatchListenerList(list, h, 0, 4, reinterpret_cast<ListenerWord>(event));
    EXPECT_EQ(g_log, (std::vector<std::string>{"B:0"}));

    deleteListenerList(list);
    deleteAccessListener(a);
    deleteAccessListener(b);
    deleteAccessListener(nullptr);
}

/* A method that deletes the object ends the dispatch. */
GObject *g_victim = nullptr;
// Answers 0, so when the dispatch ends it is because the object is gone and not because of the
// answer.
int deletesObject(double, ListenerWord *) {
    g_log.push_back("delete");
    HO_Delete(g_victim);
    return 0;
}

TEST_F(Access, MethodDeletingTheObjectEndsTheDispatch) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    PropertyMap *figMap = newPropertyMap("figure");
    addPropertyToPropertyMap(figMap, "Tag", 0);
    int tag = -1;
    FindClassProperty(FIGURE_object, "Tag", &tag);
    AccessListener *a = newAccessListener(figMap), *b = newAccessListener(figMap);
    setPostSetListenerMethod(a, deletesObject, 0);
    // This method would log an entry starting with "B:" if the dispatch went on after the
    // deletion.
    setPostSetListenerMethod(b, preSetB, 0);
    ListenerList *list = newAccessListenerList();
    addListenerToList(list, a);
    addListenerToList(list, b);
    g_victim = fig;
    ListenerWord event[5] = {0, 0, 0, 0, tag};
    // The handle in w1 names the object, which is how the dispatch can tell that it no longer
    // exists.
    dispatchListenerList(list, listenerWordFromHandle(hoGetHandle(fig)), 0, kAccessPostSet,
                         reinterpret_cast<ListenerWord>(event));
    EXPECT_EQ(g_log, (std::vector<std::string>{"delete"}));
    // The class position is restored even when the dispatch ends early.
    EXPECT_EQ(event[4], tag);
    deleteListenerList(list);
    deleteAccessListener(a);
    deleteAccessListener(b);
    freePropertyMap(figMap);
}

/* ---------------------------------------------------------- listener data */

TEST_F(Access, ListenerDataClassesRegisterOnce) {
    // The class is registered by the first block created, so before that its name has no id.
    EXPECT_EQ(listenerDataClassId("SliderListenerData"), -1);
    ListenerWord *s1 = newSliderListenerData();
    const int32_t id = listenerDataClassId("SliderListenerData");
    ASSERT_GE(id, 0);
    EXPECT_TRUE(utInstanceOf(id, utGetClassNum("ActionData")));
    // A second block finds the class already registered and leaves its id unchanged.
    ListenerWord *s2 = newSliderListenerData();
    EXPECT_EQ(listenerDataClassId("SliderListenerData"), id);
    // A new block starts with its twelve words at zero.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(s2[k], 0);

    ListenerWord *p = newPointerListenerData();
    // Fills the words with 10 to 15, so the last word of the copy must read 15.
    for (int k = 0; k < 6; ++k) p[k] = k + 10;
    ListenerWord *copy = CopyPointerListenerData(p);
    EXPECT_EQ(copy[5], 15);
    EXPECT_TRUE(utInstanceOf(listenerDataClassId("PointerListenerData"), utGetClassNum("InputListenerData")));
    // Each block, copies included, belongs to the caller and is freed on its own.
    for (ListenerWord *block : {s1, s2, p, copy}) utFree(block);
}

}  // namespace
