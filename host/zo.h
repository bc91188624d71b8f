/* zo.h — the object model: applications, classes, properties, instances
 * (interfaces) in a tree, listeners and events, data types, and the small
 * containers that travel with them.
 *
 * The graphics library derives its bridge classes from the classes here
 * (an interface per graphics object, a class per graphics class, a prop info
 * and a data type per published property) and overrides the virtual
 * operations marked "overridable".  Everything runs on the host's
 * interpreter thread; nothing here locks.
 *
 * Divisions:
 *   1. Errors          Exception family, ZOErrorStatus
 *   2. Containers      Vector, StringVector, Hashtable
 *   3. Events          event types, ZOEvent family, ZOListener, manager host
 *   4. Data types      ZODataType and its conversion parts, the repository
 *   5. Properties      ZOPropInfo, ZOInstancePropInfo
 *   6. Interfaces      ZOInterface: tree, counts, state, destroy, values
 *   7. Classes         ZOMethodSignature, ZOClass, ZOApplication(Manager)
 *   8. Walks           ZOBreadthOnlyIterator, zoiFind
 *   9. Plain functions the zoi/zoc/zopi/zodt/hashtable forms
 *
 * Ownership rules in one place:
 *   - Object-model exceptions are thrown and caught by value (catch
 *     `const Exception &`).  Code that must throw one it only knows through
 *     a base reference calls raise(), which throws the most derived type.
 *   - An error status owns the exceptions collected in it: addError(e)
 *     stores a clone of e, addError(p) takes the heap exception p over.
 *   - An interface record lives while its reference count or its hold count
 *     is above zero.  `new` gives one reference; `delete` (and
 *     zoiReleaseReference) gives one back and frees the record only when
 *     both counts are then zero.  Lowering the hold count never frees: give
 *     a held record back by raising the reference count and releasing it.
 *     A parent's child list keeps a reference on each child while linked.
 *   - destroy() ends an instance (state 4) but not its record: whoever still
 *     holds a reference can read the state, the parent link is gone and
 *     zoiGetObject answers null.
 *   - Values handed out by get belong to the caller, who gives them back
 *     with release; values passed to set stay the caller's.
 *   - A class owns its prop infos once addProperty accepted them; an
 *     application owns its classes; an interface owns its instance
 *     properties.  Listeners belong to whoever made them; deleting a
 *     listener unregisters it everywhere, also in the middle of a dispatch.
 *
 * Exceptions thrown by listeners and by overridden operations pass through
 * the object model to its caller; reference pins, dispatch depth and the
 * destroy guard are undone on the way out, so the model stays consistent.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

struct vxArray;
class JavaConversion; /* the bridge's own */

class ZOInterface;
class ZOClass;
class ZOPropInfo;
class ZODataType;
class ZOListener;
class ZOListenerManager;
class ZOApplication;
class ZODatabase; /* opaque: interfaces carry a database slot nobody fills */
struct ZOListenerEntry;

/* The client word handed down with every get, set and destroy: 0 is the
 * external client (commands, users), 1 the internal one (defaults applied,
 * the library talking to itself). */
class ZODatabaseClient {
public:
    constexpr ZODatabaseClient(int word = 0) : word_(word) {}
    constexpr operator int() const { return word_; }
    static constexpr ZODatabaseClient getExternalClient() { return ZODatabaseClient(0); }
    static constexpr ZODatabaseClient getInternalClient() { return ZODatabaseClient(1); }

private:
    int word_;
};

/* ====================================================================
 * 1. Errors
 * ================================================================== */

/* Every class of the family overrides clone and raise, so that a copy made
 * or thrown through a base reference keeps the most derived type. */
class Exception {
public:
    explicit Exception(const char *message = "");
    Exception(const Exception &) = default;
    Exception &operator=(const Exception &) = default;
    virtual ~Exception();
    const char *getMessage() const { return message_.c_str(); }
    /* The message copied into one process-wide buffer; the next call on any
     * exception overwrites it, and it outlives the exception. */
    const char *getTempStaticMessage() const;
    virtual const char *getClassName() const { return "Exception"; }
    virtual Exception *clone() const { return new Exception(*this); } /* the caller deletes */
    [[noreturn]] virtual void raise() const { throw *this; }

private:
    std::string message_;
};

class GenericException : public Exception {
public:
    using Exception::Exception;
    const char *getClassName() const override { return "GenericException"; }
    GenericException *clone() const override { return new GenericException(*this); }
    [[noreturn]] void raise() const override { throw *this; }
};
class InvalidEnumValueException : public Exception {
public:
    using Exception::Exception;
    const char *getClassName() const override { return "InvalidEnumValueException"; }
    InvalidEnumValueException *clone() const override { return new InvalidEnumValueException(*this); }
    [[noreturn]] void raise() const override { throw *this; }
};
class AmbiguousEnumValueException : public Exception {
public:
    using Exception::Exception;
    const char *getClassName() const override { return "AmbiguousEnumValueException"; }
    AmbiguousEnumValueException *clone() const override { return new AmbiguousEnumValueException(*this); }
    [[noreturn]] void raise() const override { throw *this; }
};
/* A property name the class does not have. */
class InvalidPropertyException : public Exception {
public:
    InvalidPropertyException(const char *propertyName, const char *className);
    const char *getClassName() const override { return "InvalidPropertyException"; }
    InvalidPropertyException *clone() const override { return new InvalidPropertyException(*this); }
    [[noreturn]] void raise() const override { throw *this; }
};

/* Errors collected by the E forms of get and set instead of being thrown.
 * Lives on the caller's stack; owns the exceptions added to it. */
class ZOErrorStatus {
public:
    ZOErrorStatus() = default;
    ~ZOErrorStatus();
    ZOErrorStatus(const ZOErrorStatus &) = delete;
    ZOErrorStatus &operator=(const ZOErrorStatus &) = delete;

    void addError(const Exception &e); /* keeps a clone of e */
    void addError(Exception *e);       /* takes e over; null is ignored */
    bool isError() const { return !errors_.empty(); }
    int getNumberOfErrors() const { return static_cast<int>(errors_.size()); }
    Exception *getError(int i) const; /* null when out of range; still the status's */
    /* Takes error i out; the caller deletes it.  Null when out of range. */
    Exception *removeError(int i);
    /* Throws (a copy of) the last error, which stays in the status; nothing
     * when there is none. */
    void raiseLast() const;
    void clear();

private:
    std::vector<Exception *> errors_;
};

bool zoErrorStatusIsError(const ZOErrorStatus *status);
/* The last error's message, copied into a process-wide buffer that stays
 * readable after the status is destroyed (until the next call); "" when the
 * status holds no error. */
const char *zoErrorStatusGetLastMessage(const ZOErrorStatus *status);

/* ====================================================================
 * 2. Containers
 * ================================================================== */

/* A growable row of pointers.  Vector(n) starts with n null elements. */
class Vector {
public:
    explicit Vector(size_t n = 0) : items_(n, nullptr) {}
    virtual ~Vector() = default;
    size_t size() const { return items_.size(); }
    void *elementAt(size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    void setElementAt(size_t i, void *v); /* grows the vector when needed */
    void addElement(void *v) { items_.push_back(v); }
    void removeAllElements() { items_.clear(); }

private:
    std::vector<void *> items_;
};

class StringVector {
public:
    StringVector() = default;
    size_t size() const { return items_.size(); }
    void addElement(const char *s) { items_.emplace_back(s ? s : ""); }
    const char *elementAt(size_t i) const { return i < items_.size() ? items_[i].c_str() : nullptr; }

private:
    std::vector<std::string> items_;
};

/* A hash table from keys to pointers.  Object keys are compared by address
 * (an int key travels as (void *)(intptr_t)id); string keys by their text,
 * case-sensitively, in a separate key space.  Values are not owned. */
class Hashtable {
public:
    explicit Hashtable(int sizeHint = 0);
    void putObject(const void *key, void *value);   /* replaces */
    void *getObject(const void *key) const;         /* null when absent */
    void *removeObject(const void *key);            /* the value removed, or null */
    bool containsObject(const void *key) const;
    void putString(const char *key, void *value);
    void *getString(const char *key) const;
    void *removeString(const char *key);
    size_t count() const { return objects_.size() + strings_.size(); }
    /* Lookups done and lookups that found something, for bench/. */
    uint64_t lookups() const { return lookups_; }
    uint64_t hits() const { return hits_; }

private:
    std::unordered_map<const void *, void *> objects_;
    std::unordered_map<std::string, void *> strings_;
    mutable uint64_t lookups_ = 0;
    mutable uint64_t hits_ = 0;
};

Hashtable *hashtableCreate(int sizeHint);
void hashtableDestroy(Hashtable *table); /* null allowed */
void hashtablePutObject(Hashtable *table, const void *key, void *value);
void *hashtableGetObject(const Hashtable *table, const void *key);
void *hashtableRemoveObject(Hashtable *table, const void *key);

/* ====================================================================
 * 3. Events and listeners
 * ================================================================== */

/* One static record per kind of event; listeners are registered for the
 * record's address (ZOInterface::objectBeingDestroyedEvent() and friends). */
struct ZOEventType {
    const char *name;
    uint8_t code;
};

/* What an event can come from: an interface (its own events) or a prop info
 * (property events).  ZOInterface, ZOClass and ZOPropInfo already are event
 * sources: classes derived from them name only that base. */
class ZOEventSource {
public:
    virtual ~ZOEventSource() = default;
};

class ZOEvent {
public:
    ZOEvent(const ZOEventType *type, ZOEventSource *source, ZOInterface *sourceInterface,
            ZODatabaseClient client = ZODatabaseClient::getExternalClient())
        : type_(type), source_(source), sourceInterface_(sourceInterface), client_(client) {}
    virtual ~ZOEvent() = default;
    const ZOEventType *getType() const { return type_; }
    ZOEventSource *getSource() const { return source_; }
    /* The instance the event is about (for child events: the parent). */
    ZOInterface *getSourceInterface() const { return sourceInterface_; }
    ZODatabaseClient getClient() const { return client_; }
    void setClient(ZODatabaseClient c) { client_ = c; }
    /* The event's information word: the new value of set events, else null. */
    virtual void *getEventInfo() const { return nullptr; }
    /* What the event is about, for listeners that take any event: the
     * property of property events, the child of child events, else null. */
    virtual ZOPropInfo *getPropInfo() const { return nullptr; }
    virtual ZOInterface *getChildInterface() const { return nullptr; }

private:
    const ZOEventType *type_;
    ZOEventSource *source_;
    ZOInterface *sourceInterface_;
    ZODatabaseClient client_;
};

/* Child added / child removed: the source is the parent. */
class ZOChildEvent : public ZOEvent {
public:
    ZOChildEvent(const ZOEventType *type, ZOInterface *parent, ZOInterface *child);
    ZOInterface *getChildInterface() const override { return child_; }

private:
    ZOInterface *child_;
};

/* Parent changed: the source is the child. */
class ZOParentChangedEvent : public ZOEvent {
public:
    ZOParentChangedEvent(ZOInterface *child, ZOInterface *oldParent, ZOInterface *newParent);
    ZOInterface *getOldParent() const { return oldParent_; }
    ZOInterface *getNewParent() const { return newParent_; }

private:
    ZOInterface *oldParent_;
    ZOInterface *newParent_;
};

/* Pre-get (and the base of set events): the source is the prop info, the
 * source interface the instance. */
class ZOPropertyEvent : public ZOEvent {
public:
    ZOPropertyEvent(ZOPropInfo *prop, ZOInterface *instance, const ZOEventType *type,
                    ZODatabaseClient client = ZODatabaseClient::getExternalClient());
    ZOPropInfo *getPropInfo() const override { return prop_; }
    ZOInterface *getInterface() const { return getSourceInterface(); }

private:
    ZOPropInfo *prop_;
};

/* Pre-set and post-set: carries a pointer to the value being set, in the
 * storage form of the property's data type. */
class ZOPropertySetEvent : public ZOPropertyEvent {
public:
    ZOPropertySetEvent(ZOPropInfo *prop, ZOInterface *instance, const ZOEventType *type, void *value,
                       ZODatabaseClient client = ZODatabaseClient::getExternalClient())
        : ZOPropertyEvent(prop, instance, type, client), value_(value) {}
    void *getValue() const { return value_; }
    void *getEventInfo() const override { return value_; }

private:
    void *value_;
};

/* A listener.  Overridable: processEvent; its result says whether the event
 * was handled and does not stop the dispatch.  Deleting a listener removes
 * every registration it has, wherever and whenever (also from inside its own
 * processEvent). */
class ZOListener {
public:
    ZOListener() = default;
    virtual ~ZOListener();
    ZOListener(const ZOListener &) = delete;
    ZOListener &operator=(const ZOListener &) = delete;
    virtual bool processEvent(ZOEvent *event) = 0;

    /* Recorded only: listeners run in registration order whatever it says. */
    uint16_t fPriority = 0;

private:
    friend class ZOListenerManager;
    std::vector<ZOListenerEntry *> entries_;
};

/* Something listeners are registered with: an interface (instance-wide) or a
 * class (every instance of it and of its subclasses).  A registration names
 * the listener, the event source it listens to (null: any source) and the
 * event type.  Registering the same three twice keeps one registration. */
class ZOListenerManagerHost {
public:
    ZOListenerManagerHost() = default;
    virtual ~ZOListenerManagerHost();
    ZOListenerManagerHost(const ZOListenerManagerHost &) = delete;
    ZOListenerManagerHost &operator=(const ZOListenerManagerHost &) = delete;
    void addListener(ZOListener *listener, ZOEventSource *source, const ZOEventType *type);
    /* Removes the registration with these three; false when there was none. */
    bool removeListener(ZOListener *listener, ZOEventSource *source, const ZOEventType *type);
    ZOListenerManager *getListenerManager() const { return manager_; }
    size_t getNumberOfListeners() const;

protected:
    friend class ZOInterface;
    /* Calls the matching listeners registered here; see ZOInterface for the
     * order across instance and classes. */
    void dispatchHere(ZOEvent *event) const;

private:
    ZOListenerManager *manager_ = nullptr; /* made on first registration */
};

/* ====================================================================
 * 4. Data types
 * ================================================================== */

/* Object-model type codes (ZODataType::getType). */
enum ZOTypeCode : int {
    ZO_TYPE_NONE = 0,
    ZO_TYPE_BYTE = 1,
    ZO_TYPE_SHORT = 2,
    ZO_TYPE_INT = 3,
    ZO_TYPE_BOOLEAN = 4,
    ZO_TYPE_FLOAT = 5,
    ZO_TYPE_DOUBLE = 6,
    ZO_TYPE_OBJECT = 7,
};

/* Host conversion part of a data type. */
class VormelConversion {
public:
    virtual ~VormelConversion() = default;
    /* A new value in the type's storage form, owned by the caller (give it
     * back with the type's destroy).  Throws an Exception for a value the
     * type cannot take, before allocating anything. */
    virtual void *convertFromVormel(const vxArray *array) = 0;
    /* A new host array on the current array list. */
    virtual vxArray *convertToVormel(const void *value) = 0;
    /* The settable values as an N-by-1 cell of strings, or null. */
    virtual vxArray *getPossibleValuesAsVormel() { return nullptr; }
};

/* Walks a set of values; values returned are pointers to storage. */
class Enumeration {
public:
    virtual ~Enumeration() = default;
    virtual bool hasMoreElements() = 0;
    virtual void *nextElement() = 0;
};

/* Enumeration part of a data type (values are pointers to ints). */
class EnumerationType {
public:
    virtual ~EnumerationType() = default;
    virtual int getNumberOfValues() = 0;
    virtual const char *valueToString(const void *value) = 0;
    virtual void *stringToValue(const char *word) = 0; /* null: no such word */
    virtual bool isAmbiguous(const char *word) = 0;
    virtual int findValue(const void *value) = 0;        /* status, or -1 */
    virtual const char *getValueData(const char *word) = 0;
    /* The type of the values themselves (the model's "int" type). */
    virtual ZODataType *getValueType();
};

class RegexpComparison {
public:
    virtual ~RegexpComparison() = default;
    virtual bool matches(const void *a, const void *b) = 0;
};

/* A value type.  Values cross the model as pointers to storage: an int kind
 * value as a pointer to the int, a double as a pointer to the double, an
 * object kind value as the pointer itself.  Overridable: everything virtual;
 * the defaults describe an opaque object type that compares by address,
 * copies by sharing and converts nothing. */
class ZODataType {
public:
    explicit ZODataType(const char *name = nullptr);
    virtual ~ZODataType();
    ZODataType(const ZODataType &) = delete;
    ZODataType &operator=(const ZODataType &) = delete;

    virtual const char *getName() const;
    void setName(const char *name);
    virtual const char *getCategory() const { return "Fundamental"; }
    virtual int getType() const { return ZO_TYPE_OBJECT; }  /* a ZOTypeCode */
    virtual int getNumberOfBits() const { return -1; }
    virtual int getStorageSize() const { return 0; }         /* 1, 2, 4, 8 or 0 */
    virtual bool isEnumeration() const { return false; }
    virtual bool isArray() const { return false; }
    virtual bool canContainZOInterfaces() const { return false; }
    virtual bool isEqual(const void *a, const void *b) const { return a == b; }
    virtual int compare(const void *a, const void *b) const { return isEqual(a, b) ? 0 : 2; }
    virtual void *copy(const void *value) const { return const_cast<void *>(value); }
    virtual void destroy(void *) const {}
    virtual Enumeration *getPossibleValues() { return nullptr; } /* caller deletes */
    virtual EnumerationType *getEnumerationType() { return nullptr; }
    virtual VormelConversion *getVormelConversion() { return nullptr; }
    virtual JavaConversion *getJavaConversion() { return nullptr; }
    virtual RegexpComparison *getRegexpComparison() { return nullptr; }

private:
    std::string name_;
};

/* Named types.  The repository does not own the types added to it; the
 * built-in ones ("int", "short", "byte", "boolean", "double", "float",
 * "string", "VORMEL array", "interface", "interface vector") live for the
 * process. */
class ZOTypeRepository {
public:
    static ZODataType *getType(const char *name); /* null when absent */
    /* Throws an Exception (and adds nothing) when the name is taken. */
    static void addType(ZODataType *type);
    static void removeType(ZODataType *type); /* nothing when absent */
};

/* The instance types.  "interface": a value is a ZOInterface* holding one
 * reference (copy takes another, destroy gives it back).  "interface vector":
 * a value is a Vector of such interfaces (null elements allowed).
 *
 * Their host form is the host's "handle" array (class "handle", registered
 * with the array layer when the types are first used), whose elements are
 * interfaces, each holding one reference while the array's data lives;
 * converting such an array to double gives each element's handle through
 * the interface-to-handle converter (-1 for null).
 *   interface:        to a 1-by-1 array (0-by-0 for no interface); from a
 *                     1-element array, an empty one or the empty [] (no
 *                     interface).  A null element is an invalid handle.
 *   interface vector: to an N-by-1 array (0-by-1 when empty), null
 *                     elements kept; from an array of any shape, in
 *                     element order, or from the empty [].
 * Anything else throws an Exception. */
class ZOInterfaceType {
public:
    static ZODataType *getType();
};
class ZOInterfaceVectorType {
public:
    static ZODataType *getType();
};

/* ====================================================================
 * 5. Properties
 * ================================================================== */

/* Access bits of a prop info (ZOPropInfo::setAccessFlags). */
enum ZOAccess : uint32_t {
    ZO_ACCESS_EXTERNAL_GET = 1u << 0,
    ZO_ACCESS_EXTERNAL_SET = 1u << 1,
    ZO_ACCESS_INTERNAL_GET = 1u << 2,
    ZO_ACCESS_INTERNAL_SET = 1u << 3,
    ZO_ACCESS_INIT = 1u << 4,
    ZO_ACCESS_DEFAULT = 1u << 5,
    ZO_ACCESS_RESET = 1u << 6,
    ZO_ACCESS_SERIALIZE = 1u << 7,
    ZO_ACCESS_COPY = 1u << 8,
    ZO_ACCESS_LISTENER = 1u << 9,
    ZO_ACCESS_ABORT_SET = 1u << 10,
    ZO_ACCESS_INSPECT = 1u << 11,
    ZO_ACCESS_VISIBLE = 1u << 12,
    ZO_ACCESS_GRANDFATHERED = 1u << 13,
    ZO_ACCESS_STANDARD = 0x1bef, /* all but init, abort-set and grandfathered */
};

/* One property of a class (or of one instance).  The base keeps one value
 * per instance, copied in and out through the data type (or kept as the
 * bare pointer when there is none); before the first set, get answers a
 * copy of the factory value.  Overridable: the access queries, getDataType,
 * getFactoryDefault and the value operations.  The model checks no access
 * bit itself: callers decide what a client may do. */
class ZOPropInfo : public ZOEventSource {
public:
    ZOPropInfo(const char *name = nullptr, ZODataType *type = nullptr, const void *factoryValue = nullptr);
    ~ZOPropInfo() override;

    void setName(const char *name, bool copy = true); /* the name is always copied */
    const char *getName() const { return name_.c_str(); }
    virtual const char *getDisplayName() const { return getName(); }
    virtual ZODataType *getDataType() const { return dataType_; }
    void setDataType(ZODataType *type) { dataType_ = type; } /* not owned */
    /* Pointer to the factory value in storage form, or null. */
    virtual const void *getFactoryDefault() const { return factory_; }
    void setFactoryDefault(const void *value) { factory_ = value; } /* not owned */
    ZOClass *getClass() const { return class_; }
    /* The property's node in its class's property collection. */
    ZOInterface *getInterface() const { return node_; }

    void setAccessFlags(uint32_t flags) { access_ = flags; }
    uint32_t getAccessFlags() const { return access_; }
    virtual bool isRuntime() const { return false; }
    virtual bool isExternalGetAccess() const { return access_ & ZO_ACCESS_EXTERNAL_GET; }
    virtual bool isExternalSetAccess() const { return access_ & ZO_ACCESS_EXTERNAL_SET; }
    virtual bool isInternalGetAccess() const { return access_ & ZO_ACCESS_INTERNAL_GET; }
    virtual bool isInternalSetAccess() const { return access_ & ZO_ACCESS_INTERNAL_SET; }
    virtual bool isInitAccess() const { return access_ & ZO_ACCESS_INIT; }
    virtual bool isDefaultAccess() const { return access_ & ZO_ACCESS_DEFAULT; }
    virtual bool isResetAccess() const { return access_ & ZO_ACCESS_RESET; }
    virtual bool isSerializeAccess() const { return access_ & ZO_ACCESS_SERIALIZE; }
    virtual bool isCopyAccess() const { return access_ & ZO_ACCESS_COPY; }
    virtual bool isListenerAccess() const { return access_ & ZO_ACCESS_LISTENER; }
    virtual bool isAbortSetAccess() const { return access_ & ZO_ACCESS_ABORT_SET; }
    virtual bool isInspectAccess() const { return access_ & ZO_ACCESS_INSPECT; }
    virtual bool isGrandfathered() const { return access_ & ZO_ACCESS_GRANDFATHERED; }
    virtual bool isVisible() const { return access_ & ZO_ACCESS_VISIBLE; }
    virtual bool isReadOnly() const { return !isExternalSetAccess(); }

    /* The E forms report errors in the status (when given) and never throw
     * object-model exceptions; the plain forms throw the last error (its
     * own class, by value).  get returns a new value for release. */
    virtual void *getValue(ZODatabaseClient client, ZOInterface *instance);
    virtual void *getValueE(ZODatabaseClient client, ZOInterface *instance, ZOErrorStatus *status);
    virtual void setValue(ZODatabaseClient client, ZOInterface *instance, void *value);
    virtual void setValueE(ZODatabaseClient client, ZOInterface *instance, void *value, ZOErrorStatus *status);
    virtual void releaseValue(ZODatabaseClient client, ZOInterface *instance, void *value);
    virtual void applyFactoryDefault(ZOInterface *instance, ZOErrorStatus *status);
    virtual void applyFactoryDefault(ZOInterface *instance);

    static const ZOEventType *propertyPreGetEvent();
    static const ZOEventType *propertyPreSetEvent();
    static const ZOEventType *propertyPostSetEvent();

private:
    friend class ZOClass;
    friend class ZOInterface;
    std::string name_;
    ZODataType *dataType_ = nullptr;
    const void *factory_ = nullptr;
    uint32_t access_ = ZO_ACCESS_STANDARD;
    ZOClass *class_ = nullptr;
    ZOInterface *node_ = nullptr;
};

/* A property added to one instance (addInstanceProperty). */
class ZOInstancePropInfo : public ZOPropInfo {
public:
    using ZOPropInfo::ZOPropInfo;
    bool isRuntime() const override { return true; }
};

/* ====================================================================
 * 6. Interfaces
 * ================================================================== */

/* State byte values.  The model writes 2 while it destroys and 4 at the
 * end; the library may write 1 and 2 itself. */
enum ZOState : uint8_t {
    ZO_STATE_NEW = 0,
    ZO_STATE_ALIVE = 1,
    ZO_STATE_BEING_DELETED = 2,
    ZO_STATE_DESTROYED = 4,
};

/* An instance in the object tree.
 *
 * Tree: each interface owns a child-list head, itself an interface without
 * object (zoiGetChildren).  The head's next sibling is the first child and
 * its previous sibling the last; the first child has no previous sibling and
 * the last no next.  A reference on the head is a reference on its owner.
 *
 * Events: zoiSetParent sends child-removed (to the old parent), child-added
 * (to the new one) and parent-changed (to the child), in that order, after
 * all links are in place — but only for an interface that is no longer new
 * (state above 0).  A new interface is linked silently; zoiActivate later
 * announces it (child-added and parent-changed).  Child-removed is sent only
 * for a link that was announced.  Sibling reordering sends nothing.
 *
 * Dispatch: an event goes to the listeners registered on the instance, then
 * to those on its class, then on each super class up to the top, each in
 * registration order.  The instance is pinned (a reference) meanwhile.  A
 * listener removed or deleted during a dispatch is not called afterwards in
 * that dispatch; one added to an instance or class while that one is
 * dispatching is first called by its next dispatch.  A listener that
 * destroys the instance does not end the dispatch: the listeners after it
 * still run and see state 4; what follows the event (a set, a post-set)
 * does not happen.
 *
 * destroy(client): nothing when the instance is destroyed already or in the
 * middle of its own destroy.  Otherwise: state 2; the being-destroyed
 * listeners; destroyChildren(client); the class's destroyInstance(this);
 * state 4, object pointer cleared; detached from its parent (child-removed
 * to the parent when announced).  The record stays until the last reference
 * and hold are given back.  An exception from a listener or an override
 * leaves the instance in state 2, ready to be destroyed again.
 *
 * Overridable: destroyChildren (default: destroys each child, so children go
 * deepest first), the database class/object slots and isUserVisible.
 * Derived classes name ZOInterface alone as their base: it already is a
 * listener-manager host and an event source. */
class ZOInterface : public ZOListenerManagerHost, public ZOEventSource {
public:
    ZOInterface(void *object, ZOClass *databaseClass, ZODatabase *database = nullptr);
    ~ZOInterface() override;

    /* new gives the caller the record's first reference; delete releases
     * one (it frees only when no reference and no hold is left). */
    static void *operator new(size_t size);
    static void operator delete(ZOInterface *p, std::destroying_delete_t);
    /* Only for a constructor that throws; delete expressions never reach it. */
    static void operator delete(void *p);

    virtual void notifyEvent(ZOEvent *event); /* dispatches as described above */
    virtual void destroyChildren(ZODatabaseClient client);
    virtual void setDatabaseClass(ZOClass *cls) { class_ = cls; }
    virtual ZOClass *getDatabaseClass() const { return class_; }
    virtual ZODatabase *getDatabase() const { return database_; }
    virtual void setDatabase(ZODatabase *db) { database_ = db; }
    virtual void *getObject() const { return object_; }
    virtual void setObject(void *object) { object_ = object; }
    virtual bool isUserVisible() const { return userVisible_; }
    virtual void setUserVisible(bool v) { userVisible_ = v; }
    virtual int getNodeType() const { return isHead() ? 1 : 0; } /* 1: a child-list head */

    void destroy(ZODatabaseClient client);
    bool isHead() const { return headOwner_ != nullptr; }
    ZOEventSource *getEventSource() { return this; }

    /* Counts and state.  On a head they act on its owner. */
    void getReference();
    void releaseReference();      /* may free the record */
    /* The hold count is 16 bits: a full count refuses another hold (tryHold
     * answers false, hold throws an Exception) and never wraps. */
    bool tryHold();
    void hold();
    void unhold();                /* never frees */
    uint32_t getReferenceCount() const;
    uint16_t getHoldCount() const;
    uint8_t getState() const;
    void setState(uint8_t state);
    bool isDestroyed() const { return getState() >= ZO_STATE_DESTROYED; }

    /* Attachments: client pointers under int keys (0 is never handed out). */
    static int sNextUniqueAttachmentKey;
    static int getNewAttachmentKey() { return ++sNextUniqueAttachmentKey; }
    void setAttachment(int key, void *value); /* null removes */
    void *getAttachment(int key) const;

    /* Properties: instance ones first, then the class's and its super
     * classes', names without regard to case. */
    void addInstanceProperty(ZOInstancePropInfo *prop); /* takes it over; throws on a taken name */
    ZOPropInfo *getInstanceProperty(const char *name) const;
    /* In the order they were added. */
    const std::vector<ZOInstancePropInfo *> &getInstanceProperties() const;
    ZOPropInfo *getProperty(const char *name) const;

    /* Property traffic, see zoiGet/zoiSet. */
    void *get(ZODatabaseClient client, ZOPropInfo *prop);  /* throws the last error */
    void *getE(ZODatabaseClient client, ZOPropInfo *prop, ZOErrorStatus *status);
    void set(ZODatabaseClient client, ZOPropInfo *prop, void *value);
    void setE(ZODatabaseClient client, ZOPropInfo *prop, void *value, ZOErrorStatus *status);
    void release(ZODatabaseClient client, ZOPropInfo *prop, void *value);
    void notifyPropEvent(ZODatabaseClient client, ZOPropertyEvent *event);
    /* Sends child-added to the parent and parent-changed to this. */
    void notifyChildAddedAndParentChanged(ZOInterface *oldParent);

    static const ZOEventType *objectBeingDestroyedEvent();
    static const ZOEventType *objectChildAddedEvent();
    static const ZOEventType *objectChildRemovedEvent();
    static const ZOEventType *objectParentChangedEvent();

    /* The one-byte flag the bridge sets; recorded only. */
    uint8_t fClientFlag = 0;

    /* Per-instance storage of ZOPropInfo's base value operations. */
    void *getStoredValue(const ZOPropInfo *prop, bool *found) const;
    void putStoredValue(const ZOPropInfo *prop, void *value); /* destroys the old one */

private:
    struct HeadTag {};
    ZOInterface(HeadTag, ZOInterface *owner);
    ZOInterface *owner() { return headOwner_ ? headOwner_ : this; }
    const ZOInterface *owner() const { return headOwner_ ? headOwner_ : this; }
    void freeRecord();
    void link(ZOInterface *parent, ZOInterface *after); /* after null: at the front */
    void unlink();
    void dispatch(ZOEvent *event);
    static bool placeSibling(ZOInterface *node, ZOInterface *sibling, bool before);

    friend bool zoiSetParent(ZOInterface *, ZOInterface *);
    friend bool zoiInsertAfterSibling(ZOInterface *, ZOInterface *);
    friend bool zoiInsertBeforeSibling(ZOInterface *, ZOInterface *);
    friend bool zoiMoveInFrontOfSiblings(ZOInterface *);
    friend bool zoiRemoveSibling(ZOInterface *);
    friend ZOInterface *zoiGetParent(const ZOInterface *);
    friend ZOInterface *zoiGetChildren(const ZOInterface *);
    friend ZOInterface *zoiGetNextSibling(const ZOInterface *);
    friend ZOInterface *zoiGetPreviousSibling(const ZOInterface *);
    friend int zoiGetNumberOfSiblings(const ZOInterface *);
    friend void zoiActivate(ZOInterface *);
    friend class ZOClass;
    friend class ZOPropInfo;

    void *object_;
    ZOClass *class_;
    ZODatabase *database_;
    ZOInterface *headOwner_ = nullptr; /* set on child-list heads only */
    ZOInterface *head_ = nullptr;      /* this interface's child-list head */
    ZOInterface *parent_ = nullptr;
    ZOInterface *next_ = nullptr;
    ZOInterface *prev_ = nullptr;
    int32_t childCount_ = 0;
    uint32_t refCount_ = 0;
    uint16_t holdCount_ = 0;
    uint8_t state_ = ZO_STATE_NEW;
    bool destroying_ = false;
    bool announced_ = false; /* the current parent link was announced */
    bool userVisible_ = true;
    std::unordered_map<int, void *> *attachments_ = nullptr;
    std::vector<ZOInstancePropInfo *> *instanceProps_ = nullptr;
    std::unordered_map<const ZOPropInfo *, void *> *values_ = nullptr;
};

/* ====================================================================
 * 7. Classes and applications
 * ================================================================== */

class ZOMethodSignature {
public:
    ZOMethodSignature() = default;
    virtual ~ZOMethodSignature() = default;
    void addArgument(const char *type, const char *name);
    int getNumberOfArguments() const { return static_cast<int>(types_.size()); }
    const char *getArgumentType(int i) const;
    const char *getArgumentName(int i) const;
    uint32_t fFlags = 0; /* recorded only */

private:
    std::vector<std::string> types_;
    std::vector<std::string> names_;
};

/* A class of instances.  Overridable: createInstance, createDefaultInstance,
 * canDestroyInstance, destroyInstance, getName, isGObjectClass.  Derived
 * classes name ZOClass alone as their base. */
class ZOClass : public ZOListenerManagerHost, public ZOEventSource {
public:
    explicit ZOClass(const char *name = nullptr);
    ~ZOClass() override;

    /* Default: a plain new interface of this class, linked under the parent
     * when one is given; the caller gets its one reference. */
    virtual ZOInterface *createInstance(ZOInterface *parent, const vxArray **args, int nargs);
    virtual ZOInterface *createDefaultInstance(ZOInterface *parent) { return createInstance(parent, nullptr, 0); }
    /* Asked by callers that let outsiders delete instances; destroy() itself
     * does not ask.  Default true. */
    virtual bool canDestroyInstance(ZODatabaseClient client, ZOInterface *instance);
    virtual void destroyInstance(ZOInterface *instance); /* default: nothing */
    virtual bool isGObjectClass(ZOClass *) { return false; }
    virtual const char *getName() const { return name_.c_str(); }
    void setName(const char *name) { name_ = name ? name : ""; }

    void setSuperClass(ZOClass *super) { super_ = super; }
    ZOClass *getSuperClass() const { return super_; }
    bool isSubclassOf(const ZOClass *other) const; /* true for itself */

    /* Takes the prop info over.  A name the class already has (without
     * regard to case) is refused with a thrown Exception and the prop info
     * stays the caller's.  A super class's name may be reused:
     * the new one hides it for this class and its subclasses. */
    void addProperty(ZOPropInfo *prop);
    /* The class's own properties as a collection node whose children, in
     * order of addition, are the properties' nodes (zoiGetObject gives the
     * ZOPropInfo). */
    ZOInterface *getProperties() const { return collection_; }
    const std::vector<ZOPropInfo *> &getOwnProperties() const { return props_; }
    ZOPropInfo *getOwnProperty(const char *name) const;
    /* Own, then the super classes' (nearest first). */
    ZOPropInfo *getProperty(const char *name) const;

    void addConstructorSignature(ZOMethodSignature *sig); /* takes it over */
    int getNumberOfConstructorSignatures() const { return static_cast<int>(ctors_.size()); }
    const ZOMethodSignature *getConstructorSignature(int i) const;
    void setJavaInterfaces(StringVector *names); /* takes it over */
    const StringVector *getJavaInterfaces() const { return java_; }
    ZOApplication *getApplication() const { return app_; }

private:
    friend class ZOApplication;
    std::string name_;
    ZOClass *super_ = nullptr;
    ZOApplication *app_ = nullptr;
    ZOInterface *collection_ = nullptr;
    std::vector<ZOPropInfo *> props_;
    std::unordered_map<std::string, ZOPropInfo *> byName_; /* lower-case names */
    std::vector<ZOMethodSignature *> ctors_;
    StringVector *java_ = nullptr;
};

class ZOApplication {
public:
    ZOApplication(const char *name, bool flag);
    virtual ~ZOApplication(); /* deletes its classes */
    const char *getName() const { return name_.c_str(); }
    void setJavaPackageName(const char *name) { package_ = name ? name : ""; }
    const char *getJavaPackageName() const { return package_.c_str(); }
    /* Takes the class over; a name already used throws an Exception. */
    void addLocalClass(ZOClass *cls);
    ZOClass *getLocalClass(const char *name) const; /* null when absent; exact name */
    const std::vector<ZOClass *> &getLocalClasses() const { return classes_; }
    bool fFlag;

private:
    std::string name_;
    std::string package_;
    std::vector<ZOClass *> classes_;
    std::unordered_map<std::string, ZOClass *> byName_;
};

/* The process's applications (not owned). */
class ZOApplicationManager {
public:
    /* A second application of the same name throws an Exception. */
    static void addApplication(ZOApplication *app);
    static ZOApplication *getApplication(const char *name); /* null when absent */
    static void removeApplication(ZOApplication *app);
};

/* Packages of host-language classes.  The stand-in has none: both answer
 * null. */
class ZOPackage;
ZOPackage *zoFindPackageOnPath(const char *name);
ZOClass *zoPackageGetClass(ZOPackage *package, const char *name);
vxArray *zoCallMConstructor(ZOClass *cls, int nargs, const vxArray **args);

/* ====================================================================
 * 8. Walks
 * ================================================================== */

/* Breadth-first over a subtree: the root (when asked), its children in
 * child order, then theirs.  Nodes are pinned while queued and the one last
 * returned stays pinned until the next call, so listeners may destroy nodes
 * meanwhile: destroyed ones are skipped.  A node's children are read when it
 * is returned.  maxDepth -1: no limit; 0: the root alone. */
class ZOBreadthOnlyIterator {
public:
    ZOBreadthOnlyIterator(ZOInterface *root, bool includeRoot, int maxDepth = -1);
    ~ZOBreadthOnlyIterator();
    ZOBreadthOnlyIterator(const ZOBreadthOnlyIterator &) = delete;
    ZOBreadthOnlyIterator &operator=(const ZOBreadthOnlyIterator &) = delete;
    bool hasMoreElements();
    ZOInterface *nextElement(); /* null at the end */

private:
    void enqueueChildren(ZOInterface *node, int depth);
    struct Item {
        ZOInterface *node;
        int depth;
    };
    std::deque<Item> queue_;
    ZOInterface *current_ = nullptr;
    int maxDepth_;
};

/* Breadth-first find from start (depth 0) down to maxDepth (-1: all): every
 * node the predicate accepts (all when it is null) is appended to out, in
 * visiting order.  Returns the number found. */
using ZOFindPredicate = bool (*)(ZOInterface *node, void *context);
int zoiFind(ZOInterface *start, int maxDepth, ZOFindPredicate predicate, void *context, Vector *out);

/* Methods of the host values that stand for instances ("handle" arrays,
 * the host form of the instance types), called like host functions with
 * the instances first.  Null for a name the values do not have. */
using ZOMethodFcn = void (*)(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);
ZOMethodFcn zoGetInstanceArrayMethod(const vxArray *instances, const char *name);

/* The "find" method: find(instances, arguments...) -> the instances found,
 * in the host form of the "interface vector" type (a column, 0-by-1 when
 * nothing matches).
 *
 * The start instances are searched one after the other: each at depth 0,
 * then its descendants breadth first, level by level, down to the depth
 * limit; an instance reached twice counts once, where it was first reached.  Instances that are not user-visible (isUserVisible)
 * are neither found nor searched below, unless they are start instances.
 *
 * Arguments, options compared without regard to case:
 *   '-depth', d        the depth limit (0: the start instances alone;
 *                      Inf: none); the last one given counts
 *   '-flat'            the same as '-depth', 0
 *   name, value        the instance has the property (its name without
 *                      regard to case) and its value equals value converted
 *                      by the property's data type (isEqual); a value the
 *                      type refuses matches nothing
 *   '-property', name  the instance has the property
 *   '-regexp', name, pattern
 *                      the property's data type has a regular-expression
 *                      comparison and the value matches the pattern
 *   '-not', '-and', '-xor', '-or'
 *                      logical operators, binding in that order (-not
 *                      tightest); conditions side by side are joined by
 *                      -and.  No condition at all matches every instance.
 * A property read that reports an error counts as no match.  Misplaced
 * operators, options without their values and names that are not text
 * throw an Exception before anything is searched. */
void zoFindMethod(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);

/* ====================================================================
 * 9. Plain functions
 * ================================================================== */

/* Tree.  All accept a child-list head where it makes sense. */
/* A number that changes whenever the ancestors of a node that has children
 * may have changed: a node with children is linked or unlinked, or a node
 * loses its last child.  Linking and unlinking leaves leave it alone, so
 * caches of ancestors keyed on nodes with children survive tree building. */
uint64_t zoiTreeGeneration();
ZOInterface *zoiGetParent(const ZOInterface *node); /* a head answers its owner */
ZOInterface *zoiGetChildren(const ZOInterface *node); /* the head */
ZOInterface *zoiGetNextSibling(const ZOInterface *node);
ZOInterface *zoiGetPreviousSibling(const ZOInterface *node);
/* The number of nodes in the list the node is in (a head: its owner's
 * children); 0 for a node without parent. */
int zoiGetNumberOfSiblings(const ZOInterface *node);
void *zoiGetObject(const ZOInterface *node); /* null for heads and null nodes */
ZOClass *zoiGetDatabaseClass(const ZOInterface *node);
/* Moves child under parent (null: detaches), as the first child, with the
 * events described at ZOInterface.  False, and nothing changed, for a head,
 * a destroyed child or parent, or a parent inside the child's own subtree. */
bool zoiSetParent(ZOInterface *child, ZOInterface *parent);
/* Reordering: node goes right after (before) sibling, which may be a head
 * (after the head: first; before the head: last).  The node must have no
 * parent (zoiRemoveSibling) or the same one; false otherwise.  No events. */
bool zoiInsertAfterSibling(ZOInterface *node, ZOInterface *sibling);
bool zoiInsertBeforeSibling(ZOInterface *node, ZOInterface *sibling);
bool zoiMoveInFrontOfSiblings(ZOInterface *node);
/* Takes the node out of its list and clears its parent, sending nothing. */
bool zoiRemoveSibling(ZOInterface *node);
/* Calls fcn(object, context) for each node with an object from start on
 * (a head: from its first child; Backward: from its last), skipping
 * destroyed ones; a true result stops the walk and is returned.  The
 * callback may destroy nodes. */
using ZOSiblingObjectFcn = bool (*)(void *object, void *context);
bool zoiToEachSiblingObject(ZOInterface *start, ZOSiblingObjectFcn fcn, void *context);
bool zoiToEachSiblingObjectBackward(ZOInterface *start, ZOSiblingObjectFcn fcn, void *context);

/* Counts and state. */
void zoiGetReference(ZOInterface *node);
void zoiReleaseReference(ZOInterface *node);
void zoiHold(ZOInterface *node);
void zoiUnhold(ZOInterface *node);
bool zoiIsDestroyed(const ZOInterface *node); /* true for null too: gone */
/* State 0 becomes 1, and a linked node is announced to its parent. */
void zoiActivate(ZOInterface *node);
void zoiDestroy(ZOInterface *node, ZODatabaseClient client = ZODatabaseClient::getExternalClient());

/* Properties.  zoiGet: the pre-get listeners, then getValueE; the value
 * belongs to the caller (zoiRelease).  zoiSet: the pre-set listeners,
 * setValueE, then — when the set added no error and the instance still
 * lives — the post-set listeners.  On a destroyed instance both add an
 * error to the status and do nothing else. */
ZOPropInfo *zoiGetPropertyByName(const ZOInterface *node, const char *name);
void *zoiGet(ZOInterface *node, ZOPropInfo *prop, ZODatabaseClient client, ZOErrorStatus *status);
/* True when the value went in: false for every refused set, whether or not
 * a status was given to collect the reason. */
bool zoiSet(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client, ZOErrorStatus *status);
void zoiRelease(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client);
/* Events alone (the value is not stored); nothing for a destroyed node. */
void zoiSendPropertyPreSetEvent(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client);
void zoiSendPropertyPostSetEvent(ZOInterface *node, ZOPropInfo *prop, void *value, ZODatabaseClient client);

/* Handle converters: interfaces as the library's handle numbers (the
 * numbers of "handle" arrays), and back. */
using ZOInterfaceToHandleFcn = double (*)(ZOInterface *);
using ZOHandleToInterfaceFcn = ZOInterface *(*)(double);
void zoiSetZOInterfaceToHandleConverter(ZOInterfaceToHandleFcn fcn);
void zoiSetHandleToZOInterfaceConverter(ZOHandleToInterfaceFcn fcn);
double zoiInterfaceToHandle(ZOInterface *node);   /* -1 without converter or node */
ZOInterface *zoiHandleToInterface(double handle); /* null without converter */

/* Classes. */
const char *zocGetName(const ZOClass *cls);
/* createDefaultInstance(parent), then zoiActivate: the caller gets the
 * instance's reference. */
ZOInterface *zocCreateObject(ZOClass *cls, ZOInterface *parent);
ZOInterface *zocGetFirstPropertyInterface(const ZOClass *cls); /* null when none */

/* Prop infos. */
const char *zopiGetName(const ZOPropInfo *prop);
ZODataType *zopiGetDataType(const ZOPropInfo *prop);
const void *zopiGetFactoryValue(const ZOPropInfo *prop);
bool zopiGetExternalGetAccess(const ZOPropInfo *prop);
bool zopiGetExternalSetAccess(const ZOPropInfo *prop);
bool zopiGetSerializeAccess(const ZOPropInfo *prop);

/* Data types; a null type gives 0, false, null or nothing. */
const char *zodtGetName(const ZODataType *type);
int zodtGetStorageSize(const ZODataType *type);
bool zodtIsEqual(const ZODataType *type, const void *a, const void *b);
void *zodtCopy(const ZODataType *type, const void *value);
void zodtDestroy(const ZODataType *type, void *value);
bool zodtIsTypeObject(const ZODataType *type); /* code ZO_TYPE_OBJECT */
bool zodtIsTypeDouble(const ZODataType *type); /* code ZO_TYPE_DOUBLE or ZO_TYPE_FLOAT */
/* Through the type's host conversion; a type without one throws an
 * Exception, as does a value it refuses. */
void *zodtConvertFromVormel(ZODataType *type, const vxArray *array);
vxArray *zodtConvertToVormel(ZODataType *type, const void *value);
