/* listeners.cpp — listener records, lists, the dispatchers of the eight
 * kinds, access-listener methods and the listener-data classes.
 *
 * Divisions: records; lists and safe dispatch; dispatchers; access
 * methods; listener data.
 */
#include "core/listeners.h"

#include <bit>
#include <cstring>

#include "core/gobject.h"
#include "core/handle_table.h"
#include "core/property_access.h"
#include "ut.h"

// Carries the bits of the double, not its numeric value, so a fractional handle survives the trip
// through a word and listenerHandleFromWord gives back exactly the same handle. bit_cast compiles
// only while both types have the same size.
ListenerWord listenerWordFromHandle(double handle) { return std::bit_cast<ListenerWord>(handle); }
double listenerHandleFromWord(ListenerWord w) { return std::bit_cast<double>(w); }

/* ================================================================ records */

namespace {

// The memory is zeroed, so callbacks that are not filled in stay null and the dispatchers pass
// over them. The dispatcher stored here also serves as the record's kind, which addListenerToList
// compares with the list's.
template <typename T>
T *new_record(ListenerDispatchFcn dispatcher) {
    auto *r = static_cast<T *>(utTryCalloc(1, sizeof(T)));
    if (r) r->dispatcher = dispatcher;
    return r;
}

}  // namespace

// The place of a callback in event[] is the event number that dispatchers receive as w3: w3 = 1
// runs event1.
ChildListener *newChildListener(ListenerFcn2 event0, ListenerFcn2 event1) {
    auto *r = new_record<ChildListener>(childListenerDispatch);
    if (r) r->event[0] = event0, r->event[1] = event1;
    return r;
}

DestructionListener *newDestructionListener(ListenerFcn2 event0, ListenerFcn2 event1) {
    auto *r = new_record<DestructionListener>(destructionListenerDispatch);
    if (r) r->event[0] = event0, r->event[1] = event1;
    return r;
}

UpdateListener *newUpdateListener(ListenerFcn2 callback) {
    auto *r = new_record<UpdateListener>(updateListenerDispatch);
    if (r) r->callback = callback;
    return r;
}

// Builds one method table per access kind, each with a slot for every property the map counts. The
// map is kept by pointer and not freed with the record, so it must outlive it. Returns null for a
// map without a class number or when memory runs out.
AccessListener *newAccessListener(PropertyMap *map) {
    const int32_t classNum = propertyMapClassNum(map);
    if (classNum < 0) return nullptr;
    const int n = propertyMapCount(map);
    auto *r = new_record<AccessListener>(accessListenerDispatch);
    if (!r) return nullptr;
    r->classNum = classNum;
    r->count = n;
    r->map = map;
    for (auto *&methods : r->methods) {
        // At least one element is requested, so that an empty map cannot produce a null that looks
        // like a failed allocation.
        methods = static_cast<AccessListenerMethod *>(utTryCalloc(n > 0 ? n : 1, sizeof(AccessListenerMethod)));
        if (!methods) {
            // The tables not reached yet are still null from the zeroed record, so the ordinary
            // delete function can clean up a half-built one.
            deleteAccessListener(r);
            return nullptr;
        }
    }
    return r;
}

PointerListener *newPointerListener(ListenerFcn3 event0, ListenerFcn3 event1, ListenerFcn3 event2) {
    auto *r = new_record<PointerListener>(pointerListenerDispatch);
    if (r) r->event[0] = event0, r->event[1] = event1, r->event[2] = event2;
    return r;
}

// windowListenerDispatch accepts four events but only three are given here; the slot event[3]
// stays null from the zeroed memory and is skipped until something fills it.
WindowListener *newWindowListener(ListenerFcn3 event0, ListenerFcn3 event1, ListenerFcn3 event2) {
    auto *r = new_record<WindowListener>(windowListenerDispatch);
    if (r) r->event[0] = event0, r->event[1] = event1, r->event[2] = event2;
    return r;
}

KeyListener *newKeyListener(ListenerFcn3 event0, ListenerFcn3 event1, ListenerFcn3 event2) {
    auto *r = new_record<KeyListener>(keyListenerDispatch);
    if (r) r->event[0] = event0, r->event[1] = event1, r->event[2] = event2;
    return r;
}

ActionListener *newActionListener(ListenerFcn3 callback) {
    auto *r = new_record<ActionListener>(actionListenerDispatch);
    if (r) r->callback = callback;
    return r;
}

// The delete functions free the record alone and do not look for it in lists. A list holds the
// bare pointer, so the record must be removed from each list before it is deleted.
void deleteChildListener(ChildListener *l) { utFree(l); }
void deleteDestructionListener(DestructionListener *l) { utFree(l); }
void deleteUpdateListener(UpdateListener *l) { utFree(l); }
void deletePointerListener(PointerListener *l) { utFree(l); }
void deleteWindowListener(WindowListener *l) { utFree(l); }
void deleteKeyListener(KeyListener *l) { utFree(l); }
void deleteActionListener(ActionListener *l) { utFree(l); }

// The method tables belong to the record and go first, since their addresses are stored in it.
void deleteAccessListener(AccessListener *l) {
    if (!l) return;
    for (AccessListenerMethod *methods : l->methods) utFree(methods);
    utFree(l);
}

/* ====================================================== lists, safe dispatch */

namespace {

constexpr int kListGrowth = 2;

// Reads the start of the record as its dispatcher without knowing its type. This holds only while
// each record type keeps dispatcher as its first member.
ListenerDispatchFcn kind_of(const void *record) { return *static_cast<const ListenerDispatchFcn *>(record); }

// Frees the array and the list but not the records, which remain the property of whoever made
// them.
void free_list(ListenerList *list) {
    utFree(list->listeners);
    utFree(list);
}

/* Drops the slots emptied during dispatches, keeping the order. */
void compact(ListenerList *list) {
    int kept = 0;
    for (int i = 0; i < list->count; ++i)
        if (list->listeners[i]) list->listeners[kept++] = list->listeners[i];
    list->count = kept;
    list->emptied = 0;
}

/* Brackets one dispatch: while any runs, removals only empty their slot and
 * a deletion waits, so the loop below never reads a freed or moved array
 * and never skips a record because another one moved. */
class DispatchScope {
public:
    explicit DispatchScope(ListenerList *list) : list_(list) { ++list_->dispatching; }
    // Dispatches on one list can nest when a callback starts another. Only the outermost one
    // cleans up, because the inner one's callers are still walking the array. This also runs when
    // a callback throws.
    ~DispatchScope() {
        if (--list_->dispatching > 0) return;
        // A pending deletion comes first: compacting a list about to be freed would be wasted, and
        // touching it afterwards would read freed memory.
        if (list_->deletePending) {
            free_list(list_);
            return;
        }
        if (list_->emptied) compact(list_);
    }
    DispatchScope(const DispatchScope &) = delete;
    DispatchScope &operator=(const DispatchScope &) = delete;

private:
    ListenerList *list_;
};

/* Visits the records present when the dispatch began, in order, re-reading
 * the array at each step since a callback may grow it.  call returns
 * non-zero to stop the dispatch with that result. */
template <typename Rec, typename Call>
int dispatch_each(ListenerList *list, Call call) {
    DispatchScope scope(list);
    // Records added by a callback lie beyond this count and wait for the next dispatch: with two
    // present, a third added meanwhile is not called. The count cannot shrink below it during the
    // loop, since removals only empty slots and compact waits for the outermost scope.
    const int present = list->count;
    for (int i = 0; i < present; ++i) {
        // A callback has deleted the list; the remaining records may already be gone, so they are
        // not read.
        if (list->deletePending) break;
        void *r = list->listeners[i];
        if (!r) continue;
        if (int stop = call(static_cast<Rec *>(r))) return stop;
    }
    return 0;
}

}  // namespace

// The dispatcher given here fixes which kind of record the list accepts and how it is called. The
// zeroed memory starts the counters at 0 and deletePending at false. Returns null when either
// allocation fails, keeping nothing.
ListenerList *newListenerList(ListenerDispatchFcn dispatcher) {
    auto *list = static_cast<ListenerList *>(utTryCalloc(1, sizeof(ListenerList)));
    if (!list) return nullptr;
    list->listeners = static_cast<void **>(utTryCalloc(kListGrowth, sizeof(void *)));
    if (!list->listeners) {
        utFree(list);
        return nullptr;
    }
    list->capacity = kListGrowth;
    list->dispatcher = dispatcher;
    return list;
}

ListenerList *newChildListenerList() { return newListenerList(childListenerDispatch); }
ListenerList *newDestructionListenerList() { return newListenerList(destructionListenerDispatch); }
ListenerList *newUpdateListenerList() { return newListenerList(updateListenerDispatch); }
ListenerList *newAccessListenerList() { return newListenerList(accessListenerDispatch); }
ListenerList *newPointerListenerList() { return newListenerList(pointerListenerDispatch); }
ListenerList *newWindowListenerList() { return newListenerList(windowListenerDispatch); }
ListenerList *newKeyListenerList() { return newListenerList(keyListenerDispatch); }
ListenerList *newActionListenerList() { return newListenerList(actionListenerDispatch); }

// During a dispatch the list is only marked, and the last DispatchScope frees it. From then on
// adding, removing, dispatching and deleting again are refused or ignored, so the caller must
// treat the list as gone at once in both cases.
void deleteListenerList(ListenerList *list) {
    if (!list || list->deletePending) return;
    if (list->dispatching > 0) {
        list->deletePending = true;
        return;
    }
    free_list(list);
}

// Records are not checked for duplicates: one added twice is called twice, and each removal takes
// out only its first occurrence. The list does not take ownership of the record.
int addListenerToList(ListenerList *list, void *record) {
    if (!list || list->deletePending) return kListenerNoList;
    if (!record || kind_of(record) != list->dispatcher) return kListenerWrongKind;
    if (list->count == list->capacity) {
        const int capacity = list->capacity + kListGrowth;
        // The result goes into a separate variable so that a failed growth leaves the old array
        // and its records in use. Capacity grows by two slots, from 2 to 4 to 6.
        auto **grown = static_cast<void **>(utTryRealloc(list->listeners, sizeof(void *) * capacity));
        if (!grown) return kListenerNoMemory;
        list->listeners = grown;
        list->capacity = capacity;
    }
    list->listeners[list->count++] = record;
    return kListenerOk;
}

int removeListenerFromList(ListenerList *list, void *record) {
    if (!list || list->deletePending) return kListenerNoList;
    for (int i = 0; i < list->count; ++i) {
        // Slots emptied during a dispatch are null, so a null record would match one of them; the
        // second test makes it end as not found.
        if (list->listeners[i] != record || !record) continue;
        if (list->dispatching > 0) {
            list->listeners[i] = nullptr;
            ++list->emptied;
        } else {
            // Closes the gap while keeping the calling order. With four records and i = 1, the two
            // after it move down one place; for the last record nothing is moved.
            std::memmove(&list->listeners[i], &list->listeners[i + 1],
                         sizeof(void *) * static_cast<size_t>(list->count - i - 1));
            --list->count;
        }
        return kListenerOk;
    }
    return kListenerNotFound;
}

// Gives the list's own array, not a copy: adding a record may move it, and during a dispatch it
// can contain null slots that the count includes.
void **getListenerArray(ListenerList *list, int *count) {
    if (count) *count = list ? list->count : 0;
    return list ? list->listeners : nullptr;
}

// A callback may have deleted the list, in which case it is already freed when this returns; the
// caller must not use it again without knowing otherwise.
int dispatchListenerList(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3, ListenerWord w4) {
    if (!list || list->deletePending || list->count == 0 || !list->dispatcher) return 0;
    return list->dispatcher(list, w1, w2, w3, w4);
}

/* ============================================================= dispatchers */

namespace {

// Events must equal the size of the record's event array, since it is the bound that keeps a word
// from the caller inside it. The callbacks' outcome is not used, so one listener cannot keep the
// others from being called.
template <typename Rec, int Events>
int dispatch_two_word_events(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord event) {
    if (event < 0 || event >= Events) return 0;
    // The record is not read again once its callback has returned, so a callback may remove and
    // delete its own record.
    return dispatch_each<Rec>(list, [&](Rec *r) {
        if (ListenerFcn2 f = r->event[event]) f(w1, w2);
        return 0;
    });
}

// Works like the two-word form, but w4 is passed on as a third argument; w3 is used up as the
// event number.
template <typename Rec, int Events>
int dispatch_three_word_events(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord event,
                               ListenerWord w4) {
    if (event < 0 || event >= Events) return 0;
    return dispatch_each<Rec>(list, [&](Rec *r) {
        if (ListenerFcn3 f = r->event[event]) f(w1, w2, w4);
        return 0;
    });
}

}  // namespace

int childListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3, ListenerWord) {
    return dispatch_two_word_events<ChildListener, 2>(list, w1, w2, w3);
}

int destructionListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3,
                                ListenerWord) {
    return dispatch_two_word_events<DestructionListener, 2>(list, w1, w2, w3);
}

int updateListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord, ListenerWord) {
    return dispatch_each<UpdateListener>(list, [&](UpdateListener *r) {
        if (r->callback) r->callback(w1, w2);
        return 0;
    });
}

int pointerListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3,
                            ListenerWord w4) {
    return dispatch_three_word_events<PointerListener, 3>(list, w1, w2, w3, w4);
}

int windowListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3, ListenerWord w4) {
    return dispatch_three_word_events<WindowListener, 4>(list, w1, w2, w3, w4);
}

int keyListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3, ListenerWord w4) {
    return dispatch_three_word_events<KeyListener, 3>(list, w1, w2, w3, w4);
}

int actionListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord, ListenerWord w4) {
    return dispatch_each<ActionListener>(list, [&](ActionListener *r) {
        if (r->callback) r->callback(w1, w2, w4);
        return 0;
    });
}

/* w1: the object's handle; w3: the access kind; w4: the event record. */
int accessListenerDispatch(ListenerList *list, ListenerWord w1, ListenerWord, ListenerWord w3, ListenerWord w4) {
    if (w3 < 0 || w3 >= kAccessKindCount || !w4) return 0;
    const double handle = listenerHandleFromWord(w1);
    HObject *object = handle2pointer(handle);
    // Kept to recognise the object later: the same handle must still lead to the same pointer
    // before each further listener is called.
    if (!object) return 0;
    auto *event = reinterpret_cast<ListenerWord *>(w4);
    /* The methods see their own index; the caller gets its position back
     * however the dispatch ends. */
    struct RestoreIndex {
        // The destructor writes through this pointer after the last method has run, so the event
        // record must stay alive for the whole dispatch.
        ListenerWord *event;
        ListenerWord position;
        ~RestoreIndex() { event[kAccessEventIndexWord] = position; }
    } restore{event, event[kAccessEventIndexWord]};
    const int position = static_cast<int>(restore.position);
    const int kind = static_cast<int>(w3);
    return dispatch_each<AccessListener>(list, [&](AccessListener *r) {
        // The -1 ends the loop, and the comparison after the call turns it into 0, so a deleted
        // object is not reported as a stop by a pre-set method.
        if (handle2pointer(handle) != object) return -1; /* a method deleted the object */
        const int local = propertyMapLocalIndex(r->map, position);
        // Written before the range test, so a skipped listener changes the word too. That does no
        // lasting harm: the next listener overwrites it and RestoreIndex puts the position back at
        // the end.
        event[kAccessEventIndexWord] = local;
        if (local < 0 || local >= r->count) return 0;
        AccessListenerMethod m = r->methods[kind][local];
        if (!m) return 0;
        const int result = m(handle, event);
        // A result of 1 counts for pre-set alone; from the other three kinds it is ignored and the
        // remaining listeners still run.
        return kind == kAccessPreSet && result == 1 ? 1 : 0;
    }) == 1 ? 1 : 0;
}

/* ========================================================== access methods */

namespace {

// index is the property's place in the listener's own map, the same local index the dispatcher
// computes. A null method clears the slot. Returns 2 for a null listener, 3 for an index out of
// range and 0 on success.
int set_method(AccessListener *l, int kind, AccessListenerMethod m, int index) {
    if (!l) return 2;
    if (index < 0 || index >= l->count) return 3;
    l->methods[kind][index] = m;
    return 0;
}

// A bad index does not stop the rest or undo earlier ones. With a count of 5 in the listener,
// indices 0, 99 and 2 set the first and the last and return 3. A null index array sets nothing and
// returns 0.
int set_methods(AccessListener *l, int kind, AccessListenerMethod m, int count, const int *indices) {
    if (!l) return 2;
    int status = 0;
    for (int k = 0; indices && k < count; ++k)
        if (set_method(l, kind, m, indices[k]) != 0) status = 3;
    return status;
}

}  // namespace

int setPreSetListenerMethod(AccessListener *l, AccessListenerMethod m, int index) {
    return set_method(l, kAccessPreSet, m, index);
}
int setPostSetListenerMethod(AccessListener *l, AccessListenerMethod m, int index) {
    return set_method(l, kAccessPostSet, m, index);
}
int setPreGetListenerMethod(AccessListener *l, AccessListenerMethod m, int index) {
    return set_method(l, kAccessPreGet, m, index);
}
int setPostGetListenerMethod(AccessListener *l, AccessListenerMethod m, int index) {
    return set_method(l, kAccessPostGet, m, index);
}
int setPreSetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices) {
    return set_methods(l, kAccessPreSet, m, count, indices);
}
int setPostSetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices) {
    return set_methods(l, kAccessPostSet, m, count, indices);
}
int setPreGetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices) {
    return set_methods(l, kAccessPreGet, m, count, indices);
}
int setPostGetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices) {
    return set_methods(l, kAccessPostGet, m, count, indices);
}

/* =========================================================== listener data */

namespace {

// The values index kDataClasses, g_dataClassIds and g_dataClassTried, so the rows of the table
// must follow this order.
enum DataClass : int {
    kActionData,
    kInputListenerData,
    kPointerData,
    kGeometryData,
    kExposeData,
    kToggleButtonData,
    kTextData,
    kListBoxData,
    kSliderData,
    kDataClassCount
};

ListenerWord *make_block(int words) {
    return static_cast<ListenerWord *>(utTryCalloc(static_cast<size_t>(words), sizeof(ListenerWord)));
}

/* What the class registry runs to make an object of a class. */
template <int Words>
HObject *construct_block() {
    return reinterpret_cast<HObject *>(make_block(Words));
}

// For classes that make blocks, words must agree with the number given to construct_block, since
// new_data uses the one and the registry the other.
struct DataClassRow {
    DataClass which;
    const char *name;
    int parent;  /* row of the parent class, -1 for none */
    int words;   /* 0 for the parents, which make no blocks */
    utObjectConstructor constructor;
};

constexpr DataClassRow kDataClasses[] = {
    {kActionData, "ActionData", -1, 0, nullptr},
    {kInputListenerData, "InputListenerData", -1, 0, nullptr},
    {kPointerData, "PointerListenerData", kInputListenerData, 6, construct_block<6>},
    {kGeometryData, "GeometryListenerData", kInputListenerData, 3, construct_block<3>},
    {kExposeData, "ExposeListenerData", kInputListenerData, 2, construct_block<2>},
    {kToggleButtonData, "ToggleButtonListenerData", kActionData, 10, construct_block<10>},
    {kTextData, "TextListenerData", kActionData, 10, construct_block<10>},
    {kListBoxData, "ListBoxListenerData", kActionData, 12, construct_block<12>},
    {kSliderData, "SliderListenerData", kActionData, 12, construct_block<12>},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(sizeof kDataClasses / sizeof kDataClasses[0] == kDataClassCount,
              "kDataClasses must have one row per DataClass");

// -1 marks a class without an id. The values are written out because elements left out of the list
// would start as 0; a new class needs its own -1 here.
int32_t g_dataClassIds[kDataClassCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
bool g_dataClassTried[kDataClassCount] = {};

/* Registers the class (its parent first) on the first block made. */
void register_data_class(DataClass which) {
    if (g_dataClassTried[which]) return;
    // Set before the registration, so each class is attempted once and a failure is not tried
    // again.
    g_dataClassTried[which] = true;
    const DataClassRow &row = kDataClasses[which];
    int32_t parentId = -1;
    if (row.parent >= 0) {
        // The parent's id must exist before it is passed on. For the first slider block,
        // ActionData is registered with parent -1, then SliderListenerData with the id just
        // stored; a later text block finds ActionData already done.
        register_data_class(static_cast<DataClass>(row.parent));
        parentId = g_dataClassIds[row.parent];
    }
    g_dataClassIds[which] = utRegisterObjectClass(row.name, parentId, row.constructor);
}

// The block is allocated directly rather than through the registry, so it is made whatever the
// registration gave. It comes zeroed, or null when memory runs out.
ListenerWord *new_data(DataClass which) {
    register_data_class(which);
    return make_block(kDataClasses[which].words);
}

}  // namespace

ListenerWord *newPointerListenerData() { return new_data(kPointerData); }
ListenerWord *newGeometryListenerData() { return new_data(kGeometryData); }
ListenerWord *newExposeListenerData() { return new_data(kExposeData); }
ListenerWord *newToggleButtonListenerData() { return new_data(kToggleButtonData); }
ListenerWord *newTextListenerData() { return new_data(kTextData); }
ListenerWord *newListBoxListenerData() { return new_data(kListBoxData); }
ListenerWord *newSliderListenerData() { return new_data(kSliderData); }

// Copies six words as plain bits, so a word holding an address refers to the same thing in both
// blocks. A null source gives a zeroed block, and a failed allocation gives null.
ListenerWord *CopyPointerListenerData(const ListenerWord *source) {
    ListenerWord *copy = newPointerListenerData();
    if (copy && source) std::memcpy(copy, source, sizeof(ListenerWord) * kDataClasses[kPointerData].words);
    return copy;
}

// Looking up a name does not register it: -1 is returned for an unknown name and also for a known
// class before its first block is made. A parent class gets its id along with the first of its
// children.
int32_t listenerDataClassId(const char *name) {
    for (const DataClassRow &row : kDataClasses)
        if (utStrcmp(row.name, name) == 0) return g_dataClassIds[row.which];
    return -1;
}
