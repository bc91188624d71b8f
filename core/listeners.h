/* listeners.h — listener records, listener lists and their dispatch, and
 * the listener-data objects other libraries of the host fill.
 *
 * A listener record begins with its kind's dispatcher, which both marks
 * the kind and runs a list of that kind; a list holds records of one kind
 * only and never owns them.  Inside the library only the update kind is
 * wired (the root's update listeners); the rest are exported.
 *
 * Dispatch is safe against changes to the list it runs: a record added
 * while the list is dispatched is first called by the next dispatch; a
 * record removed while it is dispatched is not called afterwards in that
 * dispatch, even when it was not reached yet; every other record is called
 * once, in list order.  Deleting a list while it is dispatched takes effect
 * when the dispatch ends.  A record must be removed from its lists before
 * it is deleted.
 *
 * Divisions: records; lists; access methods; listener data.
 */
#pragma once

#include <cstdint>

struct PropertyMap;
struct ListenerList;

/* The words a dispatch carries.  A handle travels in one word as the bits
 * of its double (listenerWordFromHandle). */
using ListenerWord = intptr_t;
static_assert(sizeof(ListenerWord) == sizeof(double), "a handle's bits fit one listener word");
ListenerWord listenerWordFromHandle(double handle);
double listenerHandleFromWord(ListenerWord w);

/* A kind's dispatcher: runs the list's records with four words. */
using ListenerDispatchFcn = int (*)(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3,
                                    ListenerWord w4);
/* Callbacks: child, destruction and update listeners get (w1, w2); pointer,
 * window, key and action listeners (w1, w2, w4). */
using ListenerFcn2 = void (*)(ListenerWord w1, ListenerWord w2);
using ListenerFcn3 = void (*)(ListenerWord w1, ListenerWord w2, ListenerWord w4);
/* An access method: (handle, event record); a preSet method returning 1
 * stops the dispatch. */
using AccessListenerMethod = int (*)(double handle, ListenerWord *event);

/* ================================================================ records */

struct ChildListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn2 event[2];
};
struct DestructionListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn2 event[2];
};
struct UpdateListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn2 callback;
};
/* Access kinds, numbering the method arrays. */
enum AccessKind : int { kAccessPreSet = 0, kAccessPostSet = 1, kAccessPreGet = 2, kAccessPostGet = 3 };
constexpr int kAccessKindCount = 4;
/* The access event record's word that holds the property's class-table
 * position (the dispatcher turns it into the record's own index for each
 * method and puts it back afterwards); the other words are the caller's. */
constexpr int kAccessEventIndexWord = 4;
struct AccessListener {
    ListenerDispatchFcn dispatcher;
    int32_t classNum;
    int32_t count; /* n: the map's local indices 0 .. n - 1 */
    PropertyMap *map;
    AccessListenerMethod *methods[kAccessKindCount]; /* n each, zeroed */
};
struct PointerListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn3 event[3];
};
struct WindowListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn3 event[4];
};
struct KeyListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn3 event[3];
};
struct ActionListener {
    ListenerDispatchFcn dispatcher;
    ListenerFcn3 callback;
};

/* Constructors return null when memory runs out. */
ChildListener *newChildListener(ListenerFcn2 event0, ListenerFcn2 event1);
DestructionListener *newDestructionListener(ListenerFcn2 event0, ListenerFcn2 event1);
UpdateListener *newUpdateListener(ListenerFcn2 callback);
/* Null for a map of no class. */
AccessListener *newAccessListener(PropertyMap *map);
PointerListener *newPointerListener(ListenerFcn3 event0, ListenerFcn3 event1, ListenerFcn3 event2);
/* The fourth event's callback starts empty. */
WindowListener *newWindowListener(ListenerFcn3 event0, ListenerFcn3 event1, ListenerFcn3 event2);
KeyListener *newKeyListener(ListenerFcn3 event0, ListenerFcn3 event1, ListenerFcn3 event2);
ActionListener *newActionListener(ListenerFcn3 callback);

/* Destructors; null allowed. */
void deleteChildListener(ChildListener *l);
void deleteDestructionListener(DestructionListener *l);
void deleteUpdateListener(UpdateListener *l);
void deleteAccessListener(AccessListener *l);
void deletePointerListener(PointerListener *l);
void deleteWindowListener(WindowListener *l);
void deleteKeyListener(KeyListener *l);
void deleteActionListener(ActionListener *l);

/* The dispatchers of the kinds. */
int childListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int destructionListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int updateListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int accessListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int pointerListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int windowListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int keyListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);
int actionListenerDispatch(ListenerList *, ListenerWord, ListenerWord, ListenerWord, ListenerWord);

/* ================================================================== lists */

/* Status codes of the list operations. */
enum ListenerStatus : int {
    kListenerOk = 0,
    kListenerWrongKind = 2, /* null record, or not of the list's kind */
    kListenerNotFound = 3,
    kListenerNoMemory = 4,
    kListenerNoList = 5,
};

struct ListenerList {
    void **listeners;                /* records; empty slots while dispatched */
    int capacity;                    /* starts at 2, grows by 2 */
    int count;
    ListenerDispatchFcn dispatcher;
    int dispatching;                 /* dispatches running on this list */
    int emptied;                     /* slots emptied by removals during them */
    bool deletePending;              /* deleted while dispatched */
};

ListenerList *newListenerList(ListenerDispatchFcn dispatcher); /* null when memory runs out */
ListenerList *newChildListenerList();
ListenerList *newDestructionListenerList();
ListenerList *newUpdateListenerList();
ListenerList *newAccessListenerList();
ListenerList *newPointerListenerList();
ListenerList *newWindowListenerList();
ListenerList *newKeyListenerList();
ListenerList *newActionListenerList();
void deleteListenerList(ListenerList *list); /* null allowed; leaves the records alone */

/* Appends the record: kListenerOk, kListenerWrongKind, kListenerNoMemory
 * (the list unchanged) or kListenerNoList. */
int addListenerToList(ListenerList *list, void *record);
/* Takes the record's first entry out: kListenerOk, kListenerNotFound or
 * kListenerNoList. */
int removeListenerFromList(ListenerList *list, void *record);
/* The records (no empty slots outside a dispatch). */
void **getListenerArray(ListenerList *list, int *count);
/* The dispatcher's result; an empty list (or none) returns 0 without a
 * call. */
int dispatchListenerList(ListenerList *list, ListenerWord w1, ListenerWord w2, ListenerWord w3, ListenerWord w4);

/* ========================================================= access methods */

/* Status: 0 set, 2 no listener, 3 an index outside 0 .. n - 1 (nothing set
 * at that index).  The plural forms set every valid index given. */
int setPreSetListenerMethod(AccessListener *l, AccessListenerMethod m, int index);
int setPostSetListenerMethod(AccessListener *l, AccessListenerMethod m, int index);
int setPreGetListenerMethod(AccessListener *l, AccessListenerMethod m, int index);
int setPostGetListenerMethod(AccessListener *l, AccessListenerMethod m, int index);
int setPreSetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices);
int setPostSetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices);
int setPreGetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices);
int setPostGetListenerMethods(AccessListener *l, AccessListenerMethod m, int count, const int *indices);

/* ========================================================== listener data */

/* Zeroed blocks of words registered as host object classes, filled and
 * read by the window-system layers of other libraries; free them with
 * utFree.  Null when memory runs out. */
ListenerWord *newPointerListenerData();      /* "PointerListenerData", 6 words */
ListenerWord *CopyPointerListenerData(const ListenerWord *source);
ListenerWord *newGeometryListenerData();     /* "GeometryListenerData", 3 words */
ListenerWord *newExposeListenerData();       /* "ExposeListenerData", 2 words */
ListenerWord *newToggleButtonListenerData(); /* "ToggleButtonListenerData", 10 words */
ListenerWord *newTextListenerData();         /* "TextListenerData", 10 words */
ListenerWord *newListBoxListenerData();      /* "ListBoxListenerData", 12 words */
ListenerWord *newSliderListenerData();       /* "SliderListenerData", 12 words */

/* The class ids of the listener-data classes by name; -1 until the first
 * block of the class is made. */
int32_t listenerDataClassId(const char *name);
