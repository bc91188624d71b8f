/* zo_errors.cpp — the object model's exceptions, error status, message
 * table and plain containers (vectors and hash tables).
 */
#include "zo_internal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// Prints the failed condition and ends the process; it does not return. Elsewhere, errors are
// exceptions built from the message table by zoError, and they are either thrown by zoRaise or
// gathered in a ZOErrorStatus, which owns what it holds and can raise the last one later. The
// containers at the end keep plain pointers and leave the values to their users.
void zoAssertFailed(const char *expr, const char *file, int line) {
    std::fprintf(stderr, "zo: assertion failed: %s (%s:%d)\n", expr, file, line);
    std::abort();
}

/* ------------------------------------------------------------ messages */

struct ZOMessage {
    // Repeats the record's place in the table, so that the order can be checked at compile time.
    ZOMessageId id;
    const char *text;
};

// Indexed directly by id, so a new id needs its text at the same place. %1$s stands for the first
// word given to zoFormatMessage and %2$s for the second.
static constexpr ZOMessage kMessages[] = {
    {ZO_MSG_DUPLICATE_PROPERTY, "The class '%2$s' already has a property named '%1$s'"},
    {ZO_MSG_DUPLICATE_INSTANCE_PROPERTY, "The object already has an instance property named '%1$s'"},
    {ZO_MSG_DUPLICATE_TYPE, "A data type named '%1$s' already exists"},
    {ZO_MSG_DUPLICATE_CLASS, "The application '%2$s' already has a class named '%1$s'"},
    {ZO_MSG_DUPLICATE_APPLICATION, "An application named '%1$s' already exists"},
    {ZO_MSG_INVALID_PROPERTY, "There is no '%1$s' property in the '%2$s' class"},
    {ZO_MSG_DESTROYED, "Cannot access property '%1$s': the object has been deleted"},
    {ZO_MSG_NO_CONVERSION, "The data type '%1$s' has no conversion from or to host values"},
    {ZO_MSG_NUMERIC_SCALAR, "Value must be a real numeric scalar (%1$s)"},
    {ZO_MSG_NOT_A_NUMBER, "Value must not be NaN (%1$s)"},
    {ZO_MSG_STRING, "Value must be a string (%1$s)"},
    {ZO_MSG_HANDLES, "Value must be an array of object handles (%1$s)"},
    {ZO_MSG_ONE_HANDLE, "Value must be a single object handle (%1$s)"},
    {ZO_MSG_INVALID_HANDLE, "Invalid object handle (%1$s)"},
    {ZO_MSG_NULL_PROPERTY, "No property given"},
    {ZO_MSG_HOLD_OVERFLOW, "Too many holds on one object"},
    {ZO_MSG_FIND_NEEDS_VALUE, "The find option '%1$s' needs a value"},
    {ZO_MSG_FIND_BAD_DEPTH, "The search depth must be a non-negative number"},
    {ZO_MSG_FIND_BAD_ARGUMENT, "Find arguments must be property names, values and options"},
    {ZO_MSG_FIND_OPERATOR, "Misplaced logical operator '%1$s'"},
    {ZO_MSG_FIND_REGEXP, "%1$s"},
    {ZO_MSG_NO_METHOD, "No method '%1$s' for these values"},
};
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == ZO_MSG_COUNT, "one message per ZOMessageId");

// The size check alone would miss two swapped records; this one stops the build when a text stands
// under the wrong id.
static constexpr bool messagesInOrder() {
    for (int i = 0; i < ZO_MSG_COUNT; ++i)
        if (kMessages[i].id != i) return false;
    return true;
}
static_assert(messagesInOrder(), "kMessages follows the order of ZOMessageId");

const char *zoMessageText(ZOMessageId id) {
    // An id outside the table gives an empty text instead of a read past its end.
    return (id >= 0 && id < ZO_MSG_COUNT) ? kMessages[id].text : "";
}

std::string zoFormatMessage(ZOMessageId id, const char *a, const char *b) {
    /* Positional arguments let one text name its words in any order. */
    const char *t = zoMessageText(id);
    std::string out;
    for (const char *p = t; *p; ++p) {
        // The tests run left to right and stop at the terminating zero, so a '%' near the end is
        // not read past. With "Color" and "Line", the duplicate property text becomes: The class
        // 'Line' already has a property named 'Color'. Inserted words are not scanned again.
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2') && p[2] == '$' && p[3] == 's') {
            out += (p[1] == '1') ? (a ? a : "") : (b ? b : "");
            // With the loop's own step this passes the four characters of the placeholder.
            p += 3;
        } else {
            out += *p;
        }
    }
    return out;
}

GenericException zoError(ZOMessageId id, const char *a, const char *b) {
    return GenericException(zoFormatMessage(id, a, b).c_str());
}

void zoRaise(ZOMessageId id, const char *a, const char *b) { throw zoError(id, a, b); }

std::string zoFoldName(const char *name) {
    std::string s = name ? name : "";
    // The cast matters: tolower is undefined for negative values, which a plain char can have.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/* ---------------------------------------------------------- exceptions */

static std::string &tempMessageBuffer() {
    static std::string &buffer = *new std::string;
    return buffer;
}

Exception::Exception(const char *message) : message_(message ? message : "") {}
Exception::~Exception() = default;

// All exceptions share one buffer, so the text lasts only until the next call on any of them.
const char *Exception::getTempStaticMessage() const {
    std::string &b = tempMessageBuffer();
    b = message_;
    return b.c_str();
}

InvalidPropertyException::InvalidPropertyException(const char *propertyName, const char *className)
    : Exception(zoFormatMessage(ZO_MSG_INVALID_PROPERTY, propertyName, className).c_str()) {}

/* --------------------------------------------------------- error status */

ZOErrorStatus::~ZOErrorStatus() { clear(); }

void ZOErrorStatus::addError(const Exception &e) {
    /* Room first, so that a failing push cannot lose the clone. */
    errors_.reserve(errors_.size() + 1);
    // The status keeps a clone, so the caller's exception may go out of scope.
    errors_.push_back(e.clone());
}

// Takes the exception over, unlike the overload above; the caller must not delete it afterwards.
void ZOErrorStatus::addError(Exception *e) {
    if (!e) return;
    try {
        errors_.push_back(e);
    } catch (...) {
        delete e; /* taken over even when it cannot be kept */
        throw;
    }
}

// The status still owns the result, which is gone after clear; removeError is the way to keep one.
Exception *ZOErrorStatus::getError(int i) const {
    return (i >= 0 && i < getNumberOfErrors()) ? errors_[static_cast<size_t>(i)] : nullptr;
}

Exception *ZOErrorStatus::removeError(int i) {
    if (i < 0 || i >= getNumberOfErrors()) return nullptr;
    Exception *e = errors_[static_cast<size_t>(i)];
    // Later errors move down one place, so their indexes change.
    errors_.erase(errors_.begin() + i);
    return e;
}

// Does nothing without errors, so it can simply end every call that filled a status.
void ZOErrorStatus::raiseLast() const {
    if (isError()) errors_.back()->raise();
}

void ZOErrorStatus::clear() {
    for (Exception *e : errors_) delete e;
    errors_.clear();
}

bool zoErrorStatusIsError(const ZOErrorStatus *status) { return status && status->isError(); }

const char *zoErrorStatusGetLastMessage(const ZOErrorStatus *status) {
    // One string serves all callers: the result holds until the next call and is empty when there
    // is no error.
    static std::string &last = *new std::string;
    last.clear();
    if (status && status->isError()) last = status->getError(status->getNumberOfErrors() - 1)->getMessage();
    return last.c_str();
}

/* ----------------------------------------------------------- containers */

void Vector::setElementAt(size_t i, void *v) {
    // Writing past the end grows the vector and fills the gap with nulls: index 4 in a vector of 2
    // makes it 5 long, with 2 and 3 null.
    if (i >= items_.size()) items_.resize(i + 1, nullptr);
    items_[i] = v;
}

Hashtable::Hashtable(int sizeHint) {
    // Only reserves room; a hint of zero or less is ignored.
    if (sizeHint > 0) objects_.reserve(static_cast<size_t>(sizeHint));
}

void Hashtable::putObject(const void *key, void *value) { objects_[key] = value; }

void *Hashtable::getObject(const void *key) const {
    ++lookups_;
    auto it = objects_.find(key);
    // Null can mean a missing key or a stored null; containsObject tells them apart and leaves the
    // lookup counters alone.
    if (it == objects_.end()) return nullptr;
    ++hits_;
    return it->second;
}

bool Hashtable::containsObject(const void *key) const { return objects_.count(key) != 0; }

void *Hashtable::removeObject(const void *key) {
    auto it = objects_.find(key);
    if (it == objects_.end()) return nullptr;
    void *v = it->second;
    objects_.erase(it);
    // The value goes back to the caller, as the table does not delete it.
    return v;
}

// String keys have their own map, apart from the pointer keys. A null key is the same as an empty
// one.
void Hashtable::putString(const char *key, void *value) { strings_[key ? key : ""] = value; }

void *Hashtable::getString(const char *key) const {
    ++lookups_;
    auto it = strings_.find(key ? key : "");
    if (it == strings_.end()) return nullptr;
    ++hits_;
    return it->second;
}

void *Hashtable::removeString(const char *key) {
    auto it = strings_.find(key ? key : "");
    if (it == strings_.end()) return nullptr;
    void *v = it->second;
    strings_.erase(it);
    return v;
}

Hashtable *hashtableCreate(int sizeHint) { return new Hashtable(sizeHint); }
void hashtableDestroy(Hashtable *table) { delete table; }
void hashtablePutObject(Hashtable *table, const void *key, void *value) {
    // These wrappers accept a null table: a put is dropped, and a get or remove answers null.
    if (table) table->putObject(key, value);
}
void *hashtableGetObject(const Hashtable *table, const void *key) {
    return table ? table->getObject(key) : nullptr;
}
void *hashtableRemoveObject(Hashtable *table, const void *key) {
    return table ? table->removeObject(key) : nullptr;
}
