/* zo_events.cpp — event types, event records, listeners and the listener
 * manager that dispatches to them.
 *
 * A manager keeps its registrations as heap entries linked from both sides
 * (manager and listener), so that deleting either side forgets the other.
 * While a manager dispatches, forgotten entries are only blanked and are
 * swept when the outermost dispatch ends; the dispatch walks the entries
 * that existed when it began.  Entries are kept apart by event type, so
 * that an event nobody listens to (a property get, mostly) costs one test.
 */
#include "zo_internal.h"

/* ----------------------------------------------------------- event types */

/* ORDER: the codes are the records' places in this list. */
static constexpr ZOEventType kBeingDestroyed = {"objectBeingDestroyed", 1};
static constexpr ZOEventType kChildAdded = {"objectChildAdded", 2};
static constexpr ZOEventType kChildRemoved = {"objectChildRemoved", 3};
static constexpr ZOEventType kParentChanged = {"objectParentChanged", 4};
static constexpr ZOEventType kPreGet = {"propertyPreGet", 5};
static constexpr ZOEventType kPreSet = {"propertyPreSet", 6};
static constexpr ZOEventType kPostSet = {"propertyPostSet", 7};

const ZOEventType *ZOInterface::objectBeingDestroyedEvent() { return &kBeingDestroyed; }
const ZOEventType *ZOInterface::objectChildAddedEvent() { return &kChildAdded; }
const ZOEventType *ZOInterface::objectChildRemovedEvent() { return &kChildRemoved; }
const ZOEventType *ZOInterface::objectParentChangedEvent() { return &kParentChanged; }
const ZOEventType *ZOPropInfo::propertyPreGetEvent() { return &kPreGet; }
const ZOEventType *ZOPropInfo::propertyPreSetEvent() { return &kPreSet; }
const ZOEventType *ZOPropInfo::propertyPostSetEvent() { return &kPostSet; }

/* --------------------------------------------------------------- events */

ZOChildEvent::ZOChildEvent(const ZOEventType *type, ZOInterface *parent, ZOInterface *child)
    : ZOEvent(type, parent ? parent->getEventSource() : nullptr, parent), child_(child) {}

ZOParentChangedEvent::ZOParentChangedEvent(ZOInterface *child, ZOInterface *oldParent, ZOInterface *newParent)
    : ZOEvent(ZOInterface::objectParentChangedEvent(), child ? child->getEventSource() : nullptr, child),
      oldParent_(oldParent), newParent_(newParent) {}

ZOPropertyEvent::ZOPropertyEvent(ZOPropInfo *prop, ZOInterface *instance, const ZOEventType *type,
                                 ZODatabaseClient client)
    : ZOEvent(type, prop, instance, client), prop_(prop) {}

/* -------------------------------------------------------------- manager */

struct ZOListenerEntry {
    ZOListener *listener; /* null once forgotten */
    ZOEventSource *source;
    const ZOEventType *type;
    ZOListenerManager *manager;
};

class ZOListenerManager {
public:
    ~ZOListenerManager();
    void add(ZOListener *listener, ZOEventSource *source, const ZOEventType *type);
    bool remove(ZOListener *listener, ZOEventSource *source, const ZOEventType *type);
    void forget(ZOListenerEntry *e); /* the listener is going away */
    void dispatch(ZOEvent *event);
    size_t liveCount() const;

private:
    /* The model's own types by their codes; any other shares slot 0. */
    static constexpr size_t kSlots = 8;
    using Entries = std::vector<ZOListenerEntry *>;
    static size_t slot(const ZOEventType *type) { return type->code < kSlots ? type->code : 0; }
    Entries &entriesOf(const ZOEventType *type) { return entries_[slot(type)]; }

    void drop(ZOListenerEntry *e);
    void sweep();
    Entries entries_[kSlots];
    int depth_ = 0;
    bool dirty_ = false;
};

ZOListenerManager::~ZOListenerManager() {
    ZO_ASSERT(depth_ == 0);
    for (Entries &entries : entries_) {
        for (ZOListenerEntry *e : entries) {
            if (e->listener) {
                auto &mine = e->listener->entries_;
                std::erase(mine, e);
            }
            delete e;
        }
    }
}

void ZOListenerManager::add(ZOListener *listener, ZOEventSource *source, const ZOEventType *type) {
    Entries &entries = entriesOf(type);
    for (ZOListenerEntry *e : entries)
        if (e->listener == listener && e->source == source && e->type == type) return;
    auto *e = new ZOListenerEntry{listener, source, type, this};
    entries.push_back(e);
    listener->entries_.push_back(e);
}

bool ZOListenerManager::remove(ZOListener *listener, ZOEventSource *source, const ZOEventType *type) {
    for (ZOListenerEntry *e : entriesOf(type)) {
        if (e->listener == listener && e->source == source && e->type == type) {
            std::erase(listener->entries_, e);
            drop(e);
            return true;
        }
    }
    return false;
}

void ZOListenerManager::forget(ZOListenerEntry *e) { drop(e); }

void ZOListenerManager::drop(ZOListenerEntry *e) {
    e->listener = nullptr;
    if (depth_ > 0) {
        dirty_ = true;
        return;
    }
    std::erase(entriesOf(e->type), e);
    delete e;
}

void ZOListenerManager::sweep() {
    dirty_ = false;
    for (Entries &entries : entries_) {
        std::erase_if(entries, [](ZOListenerEntry *e) {
            if (e->listener) return false;
            delete e;
            return true;
        });
    }
}

void ZOListenerManager::dispatch(ZOEvent *event) {
    const ZOEventType *type = event->getType();
    if (!type) return;
    Entries &entries = entriesOf(type);
    if (entries.empty()) return;
    struct Depth {
        ZOListenerManager *m;
        explicit Depth(ZOListenerManager *mgr) : m(mgr) { ++m->depth_; }
        ~Depth() {
            if (--m->depth_ == 0 && m->dirty_) m->sweep();
        }
    } depth(this);
    ZOEventSource *source = event->getSource();
    /* Entries added meanwhile sit beyond n; blanked ones are skipped. */
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        ZOListenerEntry *e = entries[i];
        if (!e->listener || e->type != type) continue;
        if (e->source && e->source != source) continue;
        e->listener->processEvent(event);
    }
}

size_t ZOListenerManager::liveCount() const {
    size_t n = 0;
    for (const Entries &entries : entries_)
        for (const ZOListenerEntry *e : entries) n += e->listener != nullptr;
    return n;
}

/* ------------------------------------------------------------ listeners */

ZOListener::~ZOListener() {
    std::vector<ZOListenerEntry *> mine;
    mine.swap(entries_);
    for (ZOListenerEntry *e : mine) e->manager->forget(e);
}

ZOListenerManagerHost::~ZOListenerManagerHost() { delete manager_; }

void ZOListenerManagerHost::addListener(ZOListener *listener, ZOEventSource *source, const ZOEventType *type) {
    if (!listener || !type) return;
    if (!manager_) manager_ = new ZOListenerManager;
    manager_->add(listener, source, type);
}

bool ZOListenerManagerHost::removeListener(ZOListener *listener, ZOEventSource *source, const ZOEventType *type) {
    return listener && manager_ && manager_->remove(listener, source, type);
}

size_t ZOListenerManagerHost::getNumberOfListeners() const { return manager_ ? manager_->liveCount() : 0; }

void ZOListenerManagerHost::dispatchHere(ZOEvent *event) const {
    if (manager_) manager_->dispatch(event);
}
