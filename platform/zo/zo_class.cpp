/* zo_class.cpp — prop infos, method signatures, classes, applications and
 * the walks over the tree (breadth-first iterator and find).
 */
#include "zo_internal.h"

/* ============================================================ prop infos */

ZOPropInfo::ZOPropInfo(const char *name, ZODataType *type, const void *factoryValue)
    : name_(name ? name : ""), dataType_(type), factory_(factoryValue) {
    // This node stands for the property among its class's children. It is linked in by
    // addProperty, and the reference held here is given up in the destructor.
    node_ = new ZOInterface(this, nullptr);
}

ZOPropInfo::~ZOPropInfo() {
    /* Someone walking the class's properties may still hold the node. */
    if (node_->parent_) {
        // Undoes the link and the extra reference made by addProperty. A plain decrement is
        // enough, as the property's own reference is still held until the release below.
        node_->unlink();
        --node_->refCount_;
    }
    // Whoever still holds the node must not reach the deleted property through it.
    node_->setObject(nullptr);
    node_->releaseReference();
}

void ZOPropInfo::setName(const char *name, bool) { name_ = name ? name : ""; }

void *ZOPropInfo::getValueE(ZODatabaseClient, ZOInterface *instance, ZOErrorStatus *status) {
    if (!instance) {
        if (status) status->addError(zoError(ZO_MSG_DESTROYED, getName()));
        return nullptr;
    }
    bool found;
    void *stored = instance->getStoredValue(this, &found);
    // An instance without a stored value answers with the factory default, so a default takes no
    // room in the instance.
    const void *src = found ? stored : getFactoryDefault();
    ZODataType *dt = getDataType();
    // The caller gets its own copy and gives it back through releaseValue. Without a data type the
    // stored pointer itself is returned, and releaseValue leaves it alone.
    return dt ? dt->copy(src) : const_cast<void *>(src);
}

void ZOPropInfo::setValueE(ZODatabaseClient, ZOInterface *instance, void *value, ZOErrorStatus *status) {
    if (!instance) {
        if (status) status->addError(zoError(ZO_MSG_DESTROYED, getName()));
        return;
    }
    ZODataType *dt = getDataType();
    // The instance keeps a copy, so the caller still owns the value passed in; without a data type
    // the pointer is stored as it is.
    instance->putStoredValue(this, dt ? dt->copy(value) : value);
}

void ZOPropInfo::releaseValue(ZODatabaseClient, ZOInterface *, void *value) {
    if (ZODataType *dt = getDataType()) dt->destroy(value);
}

void *ZOPropInfo::getValue(ZODatabaseClient client, ZOInterface *instance) {
    ZOErrorStatus status;
    void *v = getValueE(client, instance, &status);
    // Turns the last recorded error into an exception, so callers of this form need no status.
    status.raiseLast();
    return v;
}

void ZOPropInfo::setValue(ZODatabaseClient client, ZOInterface *instance, void *value) {
    ZOErrorStatus status;
    setValueE(client, instance, value, &status);
    status.raiseLast();
}

void ZOPropInfo::applyFactoryDefault(ZOInterface *instance, ZOErrorStatus *status) {
    // Stores the default as a value of the instance's own, where getValueE would otherwise merely
    // fall back to it.
    setValueE(ZODatabaseClient::getInternalClient(), instance, const_cast<void *>(getFactoryDefault()), status);
}

void ZOPropInfo::applyFactoryDefault(ZOInterface *instance) {
    setValue(ZODatabaseClient::getInternalClient(), instance, const_cast<void *>(getFactoryDefault()));
}

const char *zopiGetName(const ZOPropInfo *prop) { return prop ? prop->getName() : ""; }
ZODataType *zopiGetDataType(const ZOPropInfo *prop) { return prop ? prop->getDataType() : nullptr; }
const void *zopiGetFactoryValue(const ZOPropInfo *prop) { return prop ? prop->getFactoryDefault() : nullptr; }
bool zopiGetExternalGetAccess(const ZOPropInfo *prop) { return prop && prop->isExternalGetAccess(); }
bool zopiGetExternalSetAccess(const ZOPropInfo *prop) { return prop && prop->isExternalSetAccess(); }
bool zopiGetSerializeAccess(const ZOPropInfo *prop) { return prop && prop->isSerializeAccess(); }

/* ===================================================== method signatures */

void ZOMethodSignature::addArgument(const char *type, const char *name) {
    types_.emplace_back(type ? type : "");
    names_.emplace_back(name ? name : "");
}

const char *ZOMethodSignature::getArgumentType(int i) const {
    return (i >= 0 && i < getNumberOfArguments()) ? types_[static_cast<size_t>(i)].c_str() : nullptr;
}

const char *ZOMethodSignature::getArgumentName(int i) const {
    return (i >= 0 && i < getNumberOfArguments()) ? names_[static_cast<size_t>(i)].c_str() : nullptr;
}

/* =============================================================== classes */

ZOClass::ZOClass(const char *name) : name_(name ? name : "") { collection_ = new ZOInterface(this, nullptr); }

ZOClass::~ZOClass() {
    // Each property unlinks its node from the collection as it is deleted, so the collection has
    // to be released after this loop.
    for (ZOPropInfo *p : props_) delete p;
    for (ZOMethodSignature *s : ctors_) delete s;
    delete java_;
    collection_->setObject(nullptr);
    collection_->releaseReference();
}

// The constructor arguments are ignored here, and with a null parent the new object stays outside
// any tree.
ZOInterface *ZOClass::createInstance(ZOInterface *parent, const vxArray **, int) {
    ZOInterface *i = new ZOInterface(nullptr, this, nullptr);
    if (parent) zoiSetParent(i, parent);
    return i;
}

bool ZOClass::canDestroyInstance(ZODatabaseClient, ZOInterface *) { return true; }
void ZOClass::destroyInstance(ZOInterface *) {}

bool ZOClass::isSubclassOf(const ZOClass *other) const {
    int depth = 0;
    // A class counts as a subclass of itself. The limit of 256 steps ends the walk even if the
    // super classes form a ring.
    for (const ZOClass *c = this; c && depth < 256; c = c->super_, ++depth)
        if (c == other) return true;
    return false;
}

void ZOClass::addProperty(ZOPropInfo *prop) {
    if (!prop) zoRaise(ZO_MSG_NULL_PROPERTY);
    std::string key = zoFoldName(prop->getName());
    // Both checks come before any change, so a refused property leaves the class as it was. Names
    // are compared folded: "Color" clashes with "COLOR". A property can belong to one class only,
    // which deletes it in the end.
    if (byName_.count(key) || prop->class_) zoRaise(ZO_MSG_DUPLICATE_PROPERTY, prop->getName(), getName());
    props_.push_back(prop);
    byName_.emplace(std::move(key), prop);
    prop->class_ = this;
    ZOInterface *node = prop->node_;
    // head_->prev_ is the end of the child list, so the properties are walked in the order they
    // were added.
    node->link(collection_, collection_->head_->prev_);
    ++node->refCount_; /* the collection's reference */
}

ZOPropInfo *ZOClass::getOwnProperty(const char *name) const {
    auto it = byName_.find(zoFoldName(name));
    return it == byName_.end() ? nullptr : it->second;
}

ZOPropInfo *ZOClass::getProperty(const char *name) const {
    const std::string key = zoFoldName(name);
    int depth = 0;
    // The class itself is asked before its super classes, so a property declared again in a
    // subclass hides the inherited one.
    for (const ZOClass *c = this; c && depth < 256; c = c->super_, ++depth) {
        auto it = c->byName_.find(key);
        if (it != c->byName_.end()) return it->second;
    }
    return nullptr;
}

void ZOClass::addConstructorSignature(ZOMethodSignature *sig) {
    // The class takes the signature over and deletes it in its destructor.
    if (sig) ctors_.push_back(sig);
}

const ZOMethodSignature *ZOClass::getConstructorSignature(int i) const {
    return (i >= 0 && i < getNumberOfConstructorSignatures()) ? ctors_[static_cast<size_t>(i)] : nullptr;
}

void ZOClass::setJavaInterfaces(StringVector *names) {
    // Setting the same vector again must not delete the one about to be kept.
    if (names == java_) return;
    delete java_;
    java_ = names;
}

const char *zocGetName(const ZOClass *cls) { return cls ? cls->getName() : ""; }

ZOInterface *zocCreateObject(ZOClass *cls, ZOInterface *parent) {
    if (!cls) return nullptr;
    ZOInterface *i = cls->createDefaultInstance(parent);
    // Activation comes last, when the object already has its parent.
    zoiActivate(i);
    return i;
}

ZOInterface *zocGetFirstPropertyInterface(const ZOClass *cls) {
    // The child list begins with a head node that is no property, so the first real one is the
    // head's next sibling.
    return cls ? zoiGetNextSibling(zoiGetChildren(cls->getProperties())) : nullptr;
}

/* ========================================================== applications */

ZOApplication::ZOApplication(const char *name, bool flag) : fFlag(flag), name_(name ? name : "") {}

ZOApplication::~ZOApplication() {
    /* Subclasses go first so that no class outlives its super class. */
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) delete *it;
}

void ZOApplication::addLocalClass(ZOClass *cls) {
    if (!cls) return;
    std::string name = cls->getName();
    // Class names are compared exactly, unlike property names, which are folded: "Line" and "line"
    // can stand side by side.
    if (byName_.count(name) || cls->app_) zoRaise(ZO_MSG_DUPLICATE_CLASS, name.c_str(), getName());
    // The destructor walks this list backwards, so a super class has to be added before its
    // subclasses.
    classes_.push_back(cls);
    byName_.emplace(std::move(name), cls);
    cls->app_ = this;
}

ZOClass *ZOApplication::getLocalClass(const char *name) const {
    auto it = byName_.find(name ? name : "");
    return it == byName_.end() ? nullptr : it->second;
}

static std::unordered_map<std::string, ZOApplication *> &applications() {
    // Allocated once and never destroyed, so the table stays usable while other static objects are
    // torn down at exit.
    static auto &apps = *new std::unordered_map<std::string, ZOApplication *>;
    return apps;
}

void ZOApplicationManager::addApplication(ZOApplication *app) {
    if (!app) return;
    auto &apps = applications();
    if (apps.count(app->getName())) zoRaise(ZO_MSG_DUPLICATE_APPLICATION, app->getName());
    // The table only points to the application; removeApplication drops the entry without deleting
    // it.
    apps.emplace(app->getName(), app);
}

ZOApplication *ZOApplicationManager::getApplication(const char *name) {
    auto &apps = applications();
    auto it = apps.find(name ? name : "");
    return it == apps.end() ? nullptr : it->second;
}

void ZOApplicationManager::removeApplication(ZOApplication *app) {
    if (!app) return;
    auto &apps = applications();
    auto it = apps.find(app->getName());
    // The pointer is compared as well, so removing an application that was never registered cannot
    // drop another one of the same name.
    if (it != apps.end() && it->second == app) apps.erase(it);
}

ZOPackage *zoFindPackageOnPath(const char *) { return nullptr; }
ZOClass *zoPackageGetClass(ZOPackage *, const char *) { return nullptr; }
vxArray *zoCallMConstructor(ZOClass *, int, const vxArray **) { return nullptr; }

/* ================================================================= walks */

ZOBreadthOnlyIterator::ZOBreadthOnlyIterator(ZOInterface *root, bool includeRoot, int maxDepth)
    : maxDepth_(maxDepth) {
    if (!root || root->isHead()) return;
    if (includeRoot) {
        // Every queued node holds a reference, which keeps it in memory if the tree changes during
        // the walk.
        root->getReference();
        queue_.push_back({root, 0});
    } else {
        enqueueChildren(root, 0);
    }
}

ZOBreadthOnlyIterator::~ZOBreadthOnlyIterator() {
    for (Item &it : queue_) it.node->releaseReference();
    if (current_) current_->releaseReference();
}

void ZOBreadthOnlyIterator::enqueueChildren(ZOInterface *node, int depth) {
    // A negative limit means no limit. With a limit of 1 the root at depth 0 queues its children,
    // and they, at depth 1, queue nothing.
    if (maxDepth_ >= 0 && depth >= maxDepth_) return;
    for (ZOInterface *c = zoiGetNextSibling(zoiGetChildren(node)); c; c = zoiGetNextSibling(c)) {
        c->getReference();
        queue_.push_back({c, depth + 1});
    }
}

bool ZOBreadthOnlyIterator::hasMoreElements() {
    // Nodes destroyed while waiting are skipped, and their children are never queued.
    while (!queue_.empty() && queue_.front().node->isDestroyed()) {
        queue_.front().node->releaseReference();
        queue_.pop_front();
    }
    return !queue_.empty();
}

ZOInterface *ZOBreadthOnlyIterator::nextElement() {
    const bool more = hasMoreElements();
    if (current_) {
        current_->releaseReference();
        current_ = nullptr;
    }
    if (!more) return nullptr;
    Item it = queue_.front();
    queue_.pop_front();
    current_ = it.node; /* keeps the queue's reference */
    // Children join the back of the queue: a root with children A and B, where A has C, gives
    // root, A, B, C. They are collected now, so a child added to this node after it is handed out
    // is not visited.
    enqueueChildren(it.node, it.depth);
    // The node is only kept until the next call or the iterator's end; a caller that needs it
    // longer takes its own reference.
    return it.node;
}

int zoiFind(ZOInterface *start, int maxDepth, ZOFindPredicate predicate, void *context, Vector *out) {
    int found = 0;
    ZOBreadthOnlyIterator walk(start, true, maxDepth);
    while (ZOInterface *n = walk.nextElement()) {
        // A null predicate matches every node, the start included. A node that fails is left out,
        // but its children are still visited.
        if (predicate && !predicate(n, context)) continue;
        // The vector may be null when only the count is wanted. The walk's own references are gone
        // on return, so they do not keep the results alive.
        if (out) out->addElement(n);
        ++found;
    }
    return found;
}
