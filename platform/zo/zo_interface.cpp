/* zo_interface.cpp — interfaces: records and their counts, the object tree,
 * dispatch, destroy, attachments, instance properties and property traffic.
 *
 * Divisions: records and counts; tree links; the zoi tree functions;
 * dispatch and destroy; attachments and properties; property traffic.
 */
#include "zo_internal.h"

/* ====================================================== records, counts */

int ZOInterface::sNextUniqueAttachmentKey = 0;

void *ZOInterface::operator new(size_t size) { return ::operator new(size); }

void ZOInterface::operator delete(void *p) { ::operator delete(p); }

// A delete expression on an interface lands here and only gives back one reference. The destructor
// does not run by itself; freeRecord() runs it when the counts allow.
void ZOInterface::operator delete(ZOInterface *p, std::destroying_delete_t) {
    if (p) p->releaseReference();
}

// The count starts at 1, the creator's reference. Each node gets a head, a list anchor whose next_
// is the first child and whose prev_ is the last.
ZOInterface::ZOInterface(void *object, ZOClass *databaseClass, ZODatabase *database)
    : object_(object), class_(databaseClass), database_(database), refCount_(1) {
    head_ = new ZOInterface(HeadTag{}, this);
}

// A head has no object, class or database of its own. Counts, state and attachments asked of it
// are redirected to its owner.
ZOInterface::ZOInterface(HeadTag, ZOInterface *owner)
    : object_(nullptr), class_(nullptr), database_(nullptr), headOwner_(owner) {}

// Takes the record apart without sending events. A head has nothing to release and returns at
// once.
ZOInterface::~ZOInterface() {
    if (isHead()) return;
    /* Children lose their parent silently: nobody asked for this teardown. */
    while (ZOInterface *c = head_->next_) {
        // Unlinked before the release, because giving back the list's reference may free the
        // child.
        c->unlink();
        c->releaseReference();
    }
    if (parent_) unlink();
    if (values_) {
        // The stored values must go before the instance properties below: the data type is asked
        // of the property, which may be one of those.
        for (auto &[prop, value] : *values_)
            if (ZODataType *dt = prop->getDataType()) dt->destroy(value);
        delete values_;
    }
    // Only the table is freed; the attached values stay with whoever set them.
    delete attachments_;
    if (instanceProps_) {
        for (ZOInstancePropInfo *p : *instanceProps_) delete p;
        delete instanceProps_;
    }
    // A plain delete would run the class's operator delete, which releases a reference on the
    // owner instead of freeing the head.
    head_->~ZOInterface();
    ::operator delete(head_);
}

void ZOInterface::freeRecord() {
    // The start of the complete object must be found before the destructor runs, since the dynamic
    // type is gone afterwards.
    void *mem = dynamic_cast<void *>(this);
    this->~ZOInterface();
    ::operator delete(mem);
}

// A reference taken on a head counts for its owner, so the head lives exactly as long as the node.
void ZOInterface::getReference() {
    ZOInterface *o = owner();
    ZO_ASSERT(o->refCount_ < UINT32_MAX);
    ++o->refCount_;
}

// The record is freed when the last reference goes, provided no hold is left. The caller must not
// touch the node afterwards unless it has another reference.
void ZOInterface::releaseReference() {
    ZOInterface *o = owner();
    ZO_ASSERT(o->refCount_ > 0);
    if (o->refCount_ == 0) return;
    if (--o->refCount_ == 0 && o->holdCount_ == 0) o->freeRecord();
}

/* A full hold count refuses the hold instead of wrapping to zero, which
 * would let the record be freed under its holders. */
bool ZOInterface::tryHold() {
    ZOInterface *o = owner();
    if (o->holdCount_ == UINT16_MAX) return false;
    ++o->holdCount_;
    return true;
}

// Raises when the count is full; tryHold() is for callers that can cope with a refusal.
void ZOInterface::hold() {
    if (!tryHold()) zoRaise(ZO_MSG_HOLD_OVERFLOW);
}

void ZOInterface::unhold() {
    ZOInterface *o = owner();
    ZO_ASSERT(o->holdCount_ > 0);
    // A count of zero stays at zero instead of wrapping to the maximum.
    if (o->holdCount_ > 0) --o->holdCount_;
}

// These four give the same answer for a head as for its owner.
uint32_t ZOInterface::getReferenceCount() const { return owner()->refCount_; }
uint16_t ZOInterface::getHoldCount() const { return owner()->holdCount_; }
uint8_t ZOInterface::getState() const { return owner()->state_; }
void ZOInterface::setState(uint8_t state) { owner()->state_ = state; }

/* ============================================================ tree links */

namespace {
/* See zoiTreeGeneration: moves of nodes with children, and nodes left
 * without children, change it. */
uint64_t g_treeGeneration = 1;
} // namespace

uint64_t zoiTreeGeneration() { return g_treeGeneration; }

/* Links this (parentless) node into parent's list after `after` (a child of
 * parent, or null for the front).  Counts are the caller's business. */
void ZOInterface::link(ZOInterface *parent, ZOInterface *after) {
    ZO_ASSERT(!parent_ && !next_ && !prev_);
    if (childCount_ > 0) ++g_treeGeneration;
    ZOInterface *h = parent->head_;
    parent_ = parent;
    prev_ = after;
    next_ = after ? after->next_ : h->next_;
    if (after)
        after->next_ = this;
    else
        h->next_ = this;
    // Without a following node this one is the new last child, which the head's prev_ must record.
    if (next_)
        next_->prev_ = this;
    else
        h->prev_ = this;
    ++parent->childCount_;
}

// Needs a parent. The reference count is left alone, so the caller must keep, drop or pass on the
// list's reference.
void ZOInterface::unlink() {
    ZOInterface *p = parent_;
    ZOInterface *h = p->head_;
    if (prev_)
        prev_->next_ = next_;
    else
        h->next_ = next_;
    if (next_)
        next_->prev_ = prev_;
    else
        h->prev_ = prev_;
    // Cleared so that the node can be linked again; link() asserts that it has no parent and no
    // neighbours.
    prev_ = next_ = nullptr;
    parent_ = nullptr;
    --p->childCount_;
    // Tested after the count was lowered, so zero means that the parent has just lost its last
    // child.
    if (childCount_ > 0 || p->childCount_ == 0) ++g_treeGeneration;
}

// Climbs from the node towards the top, so the cost is the depth of the node. The node itself
// counts as part of its subtree; a null node or root gives false.
static bool isInSubtreeOf(const ZOInterface *node, const ZOInterface *root) {
    /* a root without children has only itself in its subtree: no walk */
    if (root && !root->isHead() && zoiGetChildren(root) && zoiGetNumberOfSiblings(zoiGetChildren(root)) == 0)
        return node == root;
    for (const ZOInterface *n = node; n; n = zoiGetParent(n))
        if (n == root) return true;
    return false;
}

/* ===================================================== zoi tree functions */

ZOInterface *zoiGetParent(const ZOInterface *node) {
    if (!node) return nullptr;
    // A head answers with its owner, so a climb may start from a head as well.
    return node->headOwner_ ? node->headOwner_ : node->parent_;
}

// Returns the head, not the first child. The first child is the head's next sibling and the last
// its previous one; a head itself has no children.
ZOInterface *zoiGetChildren(const ZOInterface *node) {
    return (node && !node->headOwner_) ? node->head_ : nullptr;
}

ZOInterface *zoiGetNextSibling(const ZOInterface *node) { return node ? node->next_ : nullptr; }
ZOInterface *zoiGetPreviousSibling(const ZOInterface *node) { return node ? node->prev_ : nullptr; }

// The count includes the node itself: with three children under a parent, each child and the head
// give 3. A node without a parent gives 0.
int zoiGetNumberOfSiblings(const ZOInterface *node) {
    if (!node) return 0;
    if (node->headOwner_) return node->headOwner_->childCount_;
    return node->parent_ ? node->parent_->childCount_ : 0;
}

void *zoiGetObject(const ZOInterface *node) { return node ? node->getObject() : nullptr; }
ZOClass *zoiGetDatabaseClass(const ZOInterface *node) { return node ? node->getDatabaseClass() : nullptr; }

// Attaches, moves or, with a null parent, detaches a node. The links and counts are finished
// before the first event goes out, so listeners see the new tree. Returns false when the move is
// refused.
bool zoiSetParent(ZOInterface *child, ZOInterface *parent) {
    if (!child || child->isHead() || child->isDestroyed()) return false;
    if (parent && parent->isHead()) parent = parent->headOwner_;
    // Putting a node below itself would close a loop in the tree and cut it off from the top.
    if (parent && (parent->isDestroyed() || isInSubtreeOf(parent, child))) return false;
    ZOInterface *old = child->parent_;
    // Nothing to do counts as success: the node keeps its place in the list and no event is sent.
    if (old == parent) return true;

    // Listeners may drop the last references to any of the three, which are all still used after
    // the first dispatch.
    ZOPin pinChild(child), pinOld(old), pinNew(parent);
    const bool wasAnnounced = child->announced_;
    // A node still in the new state is linked silently; zoiActivate() sends the events later.
    const bool announce = parent && child->getState() != ZO_STATE_NEW;
    if (old) child->unlink();
    // The node becomes the first child, ahead of those already there.
    if (parent) child->link(parent, nullptr);
    /* One reference stands for the link: keep it when moving, take it when
     * attaching, drop it when detaching (the pin keeps the record). */
    if (parent && !old) ++child->refCount_;
    if (!parent && old) --child->refCount_;
    // Set before the events, so that a listener calling back sees whether the parent has been
    // told.
    child->announced_ = announce;

    const ZODatabaseClient client = ZODatabaseClient::getExternalClient();
    // The old parent hears of the removal only if it was told of the child before. The order is
    // removal, addition, then the change of parent on the child.
    if (old && wasAnnounced) {
        ZOChildEvent e(ZOInterface::objectChildRemovedEvent(), old, child);
        e.setClient(client);
        old->dispatch(&e);
    }
    if (announce) {
        ZOChildEvent added(ZOInterface::objectChildAddedEvent(), parent, child);
        parent->dispatch(&added);
    }
    if (announce || (old && wasAnnounced)) {
        ZOParentChangedEvent changed(child, old, parent);
        child->dispatch(&changed);
    }
    return true;
}

bool zoiInsertAfterSibling(ZOInterface *node, ZOInterface *sibling) {
    return ZOInterface::placeSibling(node, sibling, false);
}
bool zoiInsertBeforeSibling(ZOInterface *node, ZOInterface *sibling) {
    return ZOInterface::placeSibling(node, sibling, true);
}

/* Puts a node (parentless, or a child of the sibling's parent) next to the
 * sibling; a head as sibling means the front (after) or the back (before). */
bool ZOInterface::placeSibling(ZOInterface *node, ZOInterface *sibling, bool before) {
    if (!node || !sibling || node == sibling || node->isHead() || node->isDestroyed()) return false;
    ZOInterface *p = zoiGetParent(sibling);
    if (!p || p->isDestroyed()) return false;
    ZOInterface *cur = node->parent_;
    // A node under another parent is refused. This function only reorders within a list or places
    // a free node, and it sends no events.
    if (cur && cur != p) return false;
    // A node already in this list cannot be above its own parent, so the climb is needed for free
    // nodes only.
    if (!cur && isInSubtreeOf(p, node)) return false;
    // Must come before the new place is worked out. In the list A, N, S, putting N before S would
    // otherwise find N as its own predecessor; after the unlink S's predecessor is A.
    if (cur) node->unlink();
    ZOInterface *after;
    // The head stands for the ends of the list: null puts the node first, the head's prev_ puts it
    // last.
    if (sibling->isHead())
        after = before ? p->head_->prev_ : nullptr;
    else
        after = before ? sibling->prev_ : sibling;
    node->link(p, after);
    if (!cur) ++node->refCount_; /* the list's reference */
    return true;
}

// The list's reference simply carries over, and no event is sent. A node without a parent has no
// list to move in and gives false.
bool zoiMoveInFrontOfSiblings(ZOInterface *node) {
    if (!node || node->isHead() || !node->parent_) return false;
    ZOInterface *p = node->parent_;
    node->unlink();
    node->link(p, nullptr);
    return true;
}

// Takes the node out without events. Unless the caller has its own reference, the pointer may be
// dead on return.
bool zoiRemoveSibling(ZOInterface *node) {
    if (!node || node->isHead() || !node->parent_) return false;
    node->unlink();
    node->releaseReference(); /* the list's reference; may free the record */
    return true;
}

// Visits the start node and those beyond it in the chosen direction; a head starts at the near
// end. Returns true as soon as the callback does, false when the list runs out.
static bool eachSibling(ZOInterface *start, ZOSiblingObjectFcn fcn, void *context, bool backward) {
    if (!start || !fcn) return false;
    ZOInterface *cur = start->isHead() ? (backward ? zoiGetPreviousSibling(start) : zoiGetNextSibling(start)) : start;
    while (cur) {
        ZOPin pinCur(cur);
        ZOInterface *list = zoiGetParent(cur);
        // Chosen before the callback, which may move or remove the current node. In A, B, C, if
        // the callback on A removes B, the walk goes on from A to C; if it removes both A and B,
        // it stops.
        ZOInterface *following = backward ? zoiGetPreviousSibling(cur) : zoiGetNextSibling(cur);
        ZOPin pinFollowing(following);
        if (!cur->isDestroyed()) {
            // A node without an object is passed over and does not end the walk.
            if (void *obj = cur->getObject())
                if (fcn(obj, context)) return true;
        }
        /* Go on from the planned node while it is still in the list; else
         * from the current node's new neighbour; else stop. */
        if (following && list && zoiGetParent(following) == list)
            cur = following;
        else if (list && zoiGetParent(cur) == list)
            cur = backward ? zoiGetPreviousSibling(cur) : zoiGetNextSibling(cur);
        else
            cur = nullptr;
    }
    return false;
}

bool zoiToEachSiblingObject(ZOInterface *start, ZOSiblingObjectFcn fcn, void *context) {
    return eachSibling(start, fcn, context, false);
}
bool zoiToEachSiblingObjectBackward(ZOInterface *start, ZOSiblingObjectFcn fcn, void *context) {
    return eachSibling(start, fcn, context, true);
}

void zoiGetReference(ZOInterface *node) {
    if (node) node->getReference();
}
void zoiReleaseReference(ZOInterface *node) {
    if (node) node->releaseReference();
}
void zoiHold(ZOInterface *node) {
    if (node) node->hold();
}
void zoiUnhold(ZOInterface *node) {
    if (node) node->unhold();
}
// Null counts as destroyed, so callers need no separate test.
bool zoiIsDestroyed(const ZOInterface *node) { return !node || node->isDestroyed(); }

// Has an effect once, when the node leaves the new state. If it was linked while new, the events
// zoiSetParent() held back are sent now, with null as the old parent.
void zoiActivate(ZOInterface *node) {
    if (!node || node->isHead() || node->state_ != ZO_STATE_NEW) return;
    node->state_ = ZO_STATE_ALIVE;
    if (node->parent_ && !node->announced_) node->notifyChildAddedAndParentChanged(nullptr);
}

void zoiDestroy(ZOInterface *node, ZODatabaseClient client) {
    if (node) node->destroy(client);
}

/* ======================================================= dispatch, destroy */

void ZOInterface::dispatch(ZOEvent *event) {
    ZOPin pin(this);
    dispatchHere(event);
    /* A class chain is short; the bound only guards against a loop. */
    int depth = 0;
    for (ZOClass *c = getDatabaseClass(); c && depth < 256; c = c->getSuperClass(), ++depth) c->dispatchHere(event);
}

void ZOInterface::notifyEvent(ZOEvent *event) {
    if (event) dispatch(event);
}

void ZOInterface::notifyChildAddedAndParentChanged(ZOInterface *oldParent) {
    if (isHead()) return;
    ZOPin pin(this);
    ZOInterface *p = parent_;
    // The parent is held for the whole call, since the second event still names it after the first
    // set of listeners has run.
    ZOPin pinParent(p);
    if (p) {
        // Set before the dispatch, so a listener that activates the node does not cause a second
        // announcement.
        announced_ = true;
        ZOChildEvent added(objectChildAddedEvent(), p, this);
        p->dispatch(&added);
    }
    ZOParentChangedEvent changed(this, oldParent, p);
    dispatch(&changed);
}

// Tears down in a fixed order: event, children, class instance, state, object, link. The record
// itself lives on until its last reference goes. A head, a destroyed node or a call made from
// within the teardown is ignored.
void ZOInterface::destroy(ZODatabaseClient client) {
    if (isHead() || isDestroyed() || destroying_) return;
    ZOPin pin(this);
    // Declared after the pin, so it runs first and clears the flag while the record is still held.
    struct Guard {
        ZOInterface *i;
        ~Guard() { i->destroying_ = false; }
    } guard{this};
    destroying_ = true;
    state_ = ZO_STATE_BEING_DELETED;
    {
        // Sent while object, children and parent are still in place, so that listeners can look at
        // them.
        ZOEvent e(objectBeingDestroyedEvent(), getEventSource(), this, client);
        dispatch(&e);
    }
    destroyChildren(client);
    if (ZOClass *c = getDatabaseClass()) c->destroyInstance(this);
    state_ = ZO_STATE_DESTROYED;
    setObject(nullptr);
    // Read here and not earlier, because listeners and the class may have moved the node
    // meanwhile.
    if (ZOInterface *p = parent_) {
        ZOPin pinParent(p);
        const bool wasAnnounced = announced_;
        unlink();
        --refCount_; /* the list's reference; the pin still holds the record */
        announced_ = false;
        if (wasAnnounced) {
            ZOChildEvent e(objectChildRemovedEvent(), p, this);
            e.setClient(client);
            p->dispatch(&e);
        }
    }
}

namespace {
/* References on a batch of nodes, given back on every way out. */
class PinList {
public:
    ~PinList() {
        for (ZOInterface *n : nodes_) n->releaseReference();
    }
    // The reference keeps each node usable until the batch ends, even if a listener destroys it
    // earlier.
    void add(ZOInterface *n) {
        n->getReference();
        nodes_.push_back(n);
    }
    const std::vector<ZOInterface *> &nodes() const { return nodes_; }
    bool empty() const { return nodes_.empty(); }

private:
    std::vector<ZOInterface *> nodes_;
};
} // namespace

void ZOInterface::destroyChildren(ZODatabaseClient client) {
    /* Listeners may add children while others go; rounds end when none is
     * left, and the bound stops a listener that keeps adding. */
    for (int round = 0; round < 1000; ++round) {
        PinList batch;
        // Children already being destroyed further up the call chain are left out. Counting them
        // would keep the rounds going, since destroy() returns at once for them.
        for (ZOInterface *c = head_->next_; c; c = c->next_)
            if (!c->destroying_ && !c->isDestroyed()) batch.add(c);
        if (batch.empty()) return;
        // An earlier child's listener may have moved this one to another parent, and then it is
        // spared.
        for (ZOInterface *c : batch.nodes())
            if (c->parent_ == this) c->destroy(client);
    }
}

/* ================================================ attachments, properties */

void ZOInterface::setAttachment(int key, void *value) {
    ZOInterface *o = owner();
    if (!value) {
        if (o->attachments_) o->attachments_->erase(key);
        return;
    }
    if (!o->attachments_) o->attachments_ = new std::unordered_map<int, void *>;
    (*o->attachments_)[key] = value;
}

void *ZOInterface::getAttachment(int key) const {
    const ZOInterface *o = owner();
    if (!o->attachments_) return nullptr;
    auto it = o->attachments_->find(key);
    return it == o->attachments_->end() ? nullptr : it->second;
}

// On success the node owns the property and deletes it in its destructor; if this raises, the
// property stays with the caller. Two names are the same when their folded forms are equal.
void ZOInterface::addInstanceProperty(ZOInstancePropInfo *prop) {
    if (!prop) zoRaise(ZO_MSG_NULL_PROPERTY);
    if (getInstanceProperty(prop->getName()))
        zoRaise(ZO_MSG_DUPLICATE_INSTANCE_PROPERTY, prop->getName());
    if (!instanceProps_) instanceProps_ = new std::vector<ZOInstancePropInfo *>;
    instanceProps_->push_back(prop);
}

ZOPropInfo *ZOInterface::getInstanceProperty(const char *name) const {
    if (!instanceProps_ || !name) return nullptr;
    const std::string key = zoFoldName(name);
    for (ZOInstancePropInfo *p : *instanceProps_)
        if (zoFoldName(p->getName()) == key) return p;
    return nullptr;
}

// Without any instance properties this is a shared empty list, which does not follow later
// additions; ask again after adding.
const std::vector<ZOInstancePropInfo *> &ZOInterface::getInstanceProperties() const {
    static const std::vector<ZOInstancePropInfo *> kNone;
    return instanceProps_ ? *instanceProps_ : kNone;
}

// An instance property hides a class property of the same name.
ZOPropInfo *ZOInterface::getProperty(const char *name) const {
    if (ZOPropInfo *p = getInstanceProperty(name)) return p;
    ZOClass *c = getDatabaseClass();
    return c ? c->getProperty(name) : nullptr;
}

ZOPropInfo *zoiGetPropertyByName(const ZOInterface *node, const char *name) {
    return node ? node->getProperty(name) : nullptr;
}

// found tells a stored null from no entry. The value returned still belongs to the node.
void *ZOInterface::getStoredValue(const ZOPropInfo *prop, bool *found) const {
    *found = false;
    if (!values_) return nullptr;
    auto it = values_->find(prop);
    if (it == values_->end()) return nullptr;
    *found = true;
    return it->second;
}

// The node takes over the value and later destroys it through the property's data type.
void ZOInterface::putStoredValue(const ZOPropInfo *prop, void *value) {
    if (!values_) values_ = new std::unordered_map<const ZOPropInfo *, void *>;
    auto it = values_->find(prop);
    if (it == values_->end()) {
        values_->emplace(prop, value);
        return;
    }
    void *old = it->second;
    it->second = value;
    // Storing the same pointer again must not destroy it. A different old value goes only after
    // the slot holds the new one.
    if (old != value)
        if (ZODataType *dt = prop->getDataType()) dt->destroy(old);
}

/* ======================================================== property traffic */

static bool refuseDead(ZOInterface *node, ZOPropInfo *prop, ZOErrorStatus *status) {
    if (!prop) {
        if (status) status->addError(zoError(ZO_MSG_NULL_PROPERTY));
        return true;
    }
    if (!node || node->isDestroyed()) {
        if (status) status->addError(zoError(ZO_MSG_DESTROYED, prop->getName()));
        return true;
    }
    return false;
}

// Null may be a real value, so success is judged by the status. A value that was read goes back
// through zoiRelease() with the same property.
void *zoiGet(ZOInterface *node, ZOPropInfo *prop, ZODatabaseClient client, ZOErrorStatus *status) {
    if (refuseDead(node, prop, status)) return nullptr;
    ZOPin pin(node);
    ZOPropertyEvent e(prop, node, ZOPropInfo::propertyPreGetEvent(), client);
    node->notifyEvent(&e);
    // Checked again because a pre-get listener may have destroyed the instance.
    if (refuseDead(node, prop, status)) return nullptr;
    return prop->getValueE(client, node, status);
}

bool zoiSet(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client, ZOErrorStatus *status) {
    ZOErrorStatus local;
    // The outcome is judged by counting errors, so a status is needed even if the caller gave
    // none.
    ZOErrorStatus *st = status ? status : &local;
    if (refuseDead(node, prop, st)) return false;
    ZOPin pin(node);
    {
        ZOPropertySetEvent e(prop, node, ZOPropInfo::propertyPreSetEvent(), value, client);
        node->notifyEvent(&e);
    }
    if (refuseDead(node, prop, st)) return false;
    // The caller's status may already hold errors. With two before and two after, the set
    // succeeded; a third means that it failed, and no post-set event is sent.
    const int before = st->getNumberOfErrors();
    prop->setValueE(client, node, value, st);
    if (st->getNumberOfErrors() > before) return false;
    /* The value went in; a listener that destroyed the instance meanwhile
     * only takes the post-set event away. */
    if (node->isDestroyed()) return true;
    ZOPropertySetEvent e(prop, node, ZOPropInfo::propertyPostSetEvent(), value, client);
    node->notifyEvent(&e);
    return true;
}

// The node's state is not checked, so a value read before the instance was destroyed can still be
// given back.
void zoiRelease(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client) {
    if (prop) prop->releaseValue(client, node, value);
}

// Sends the event alone, without touching the value; a missing or destroyed node is passed over
// silently.
static void sendSetEvent(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client,
                         const ZOEventType *type) {
    if (!node || !prop || node->isDestroyed()) return;
    ZOPropertySetEvent e(prop, node, type, value, client);
    node->notifyEvent(&e);
}

void zoiSendPropertyPreSetEvent(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client) {
    sendSetEvent(node, prop, value, client, ZOPropInfo::propertyPreSetEvent());
}

void zoiSendPropertyPostSetEvent(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client) {
    sendSetEvent(node, prop, value, client, ZOPropInfo::propertyPostSetEvent());
}

void ZOInterface::notifyPropEvent(ZODatabaseClient client, ZOPropertyEvent *event) {
    if (!event || isDestroyed()) return;
    // Replaces whatever client the event carried.
    event->setClient(client);
    dispatch(event);
}

// The raising form of getE(): the errors are gathered first and the last one is raised here. set()
// does the same for setE().
void *ZOInterface::get(ZODatabaseClient client, ZOPropInfo *prop) {
    ZOErrorStatus status;
    void *v = zoiGet(this, prop, client, &status);
    status.raiseLast();
    return v;
}

void *ZOInterface::getE(ZODatabaseClient client, ZOPropInfo *prop, ZOErrorStatus *status) {
    return zoiGet(this, prop, client, status);
}

void ZOInterface::set(ZODatabaseClient client, ZOPropInfo *prop, void *value) {
    ZOErrorStatus status;
    zoiSet(this, prop, value, client, &status);
    status.raiseLast();
}

void ZOInterface::setE(ZODatabaseClient client, ZOPropInfo *prop, void *value, ZOErrorStatus *status) {
    zoiSet(this, prop, value, client, status);
}

void ZOInterface::release(ZODatabaseClient client, ZOPropInfo *prop, void *value) {
    zoiRelease(this, prop, value, client);
}

/* ------------------------------------------------------------ converters */

static ZOInterfaceToHandleFcn gToHandle = nullptr;
static ZOHandleToInterfaceFcn gToInterface = nullptr;

// The latest converter replaces the one before, and null takes it away again.
void zoiSetZOInterfaceToHandleConverter(ZOInterfaceToHandleFcn fcn) { gToHandle = fcn; }
void zoiSetHandleToZOInterfaceConverter(ZOHandleToInterfaceFcn fcn) { gToInterface = fcn; }
// Without a node or a converter the handle is -1; the opposite direction gives null without a
// converter.
double zoiInterfaceToHandle(ZOInterface *node) { return (node && gToHandle) ? gToHandle(node) : -1.0; }
ZOInterface *zoiHandleToInterface(double handle) { return gToInterface ? gToInterface(handle) : nullptr; }
