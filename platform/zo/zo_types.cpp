/* zo_types.cpp — data types: the base, the named-type repository, and the
 * built-in types (numbers, strings, host arrays, interfaces).
 */
#include "zo_internal.h"
#include "vx.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

/* ================================================================= base */

ZODataType::ZODataType(const char *name) : name_(name ? name : "") {}
ZODataType::~ZODataType() = default;
// The pointer refers to the type's own string, so it is valid only until setName replaces the name
// or the type is destroyed.
const char *ZODataType::getName() const { return name_.c_str(); }
// Null becomes the empty name, as in the constructor. The repository files a type under the name
// it had when added and is not told of a change here, so removeType cannot find a type renamed
// while registered.
void ZODataType::setName(const char *name) { name_ = name ? name : ""; }

// Enumeration values travel as the built-in "int" type, looked up by name on every call.
ZODataType *EnumerationType::getValueType() { return ZOTypeRepository::getType("int"); }

/* ============================================================ built-ins */

namespace {

/* The number kinds, in ZOTypeCode order where they have one. */
enum NumberKind : int { kByte, kShort, kInt, kBoolean, kFloat, kDouble, kNumberKindCount };

// bits and size describe one stored value, in bits and bytes; the size is what make and copy
// allocate, so it must match the C type that read and make use for the kind.
struct NumberKindInfo {
    const char *name;
    int code;
    int bits;
    int size;
};

// Indexed directly by NumberKind, so the rows must stay in the enum's order. The assertion below
// catches a missing row but not two that are swapped. A new kind also needs its cases in read and
// make, where the default branch treats it as a double.
static constexpr NumberKindInfo kNumberKinds[] = {
    /* kByte    */ {"byte", ZO_TYPE_BYTE, 8, 1},
    /* kShort   */ {"short", ZO_TYPE_SHORT, 16, 2},
    /* kInt     */ {"int", ZO_TYPE_INT, 32, 4},
    /* kBoolean */ {"boolean", ZO_TYPE_BOOLEAN, 8, 1},
    /* kFloat   */ {"float", ZO_TYPE_FLOAT, 32, 4},
    /* kDouble  */ {"double", ZO_TYPE_DOUBLE, 64, 8},
};
static_assert(sizeof(kNumberKinds) / sizeof(kNumberKinds[0]) == kNumberKindCount, "one row per NumberKind");

/* Object kinds store a pointer: its real width, so that nobody copies a
 * 64-bit pointer through a 32-bit slot. */
constexpr int kPointerSize = static_cast<int>(sizeof(void *));
// With 8-byte pointers this gives 64; the object types below report it as their width.
constexpr int kPointerBits = 8 * kPointerSize;

/* Integer kinds saturate; NaN has no integer value and is refused. */
template <typename T>
T saturate(double v) {
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined. For int8_t, 300 gives 127, -200 gives -128, and 2.9 reaches the cast
    // and is cut to 2. NaN fails both comparisons and would reach the cast too, so callers have to
    // refuse it first.
    if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (v <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
    return static_cast<T>(v);
}

// Each value is a separate heap block holding one number of the kind. The object is its own
// converter, and every calculation goes through double, which holds each of these kinds exactly.
class NumberType final : public ZODataType, public VormelConversion {
public:
    explicit NumberType(NumberKind k) : ZODataType(kNumberKinds[k].name), kind_(k) {}
    int getType() const override { return kNumberKinds[kind_].code; }
    int getNumberOfBits() const override { return kNumberKinds[kind_].bits; }
    int getStorageSize() const override { return kNumberKinds[kind_].size; }
    VormelConversion *getVormelConversion() override { return this; }

    // Widens the stored number to double. There is no null check: isEqual and convertToVormel deal
    // with null before calling. A boolean reads as 0 or 1 whatever nonzero byte is stored.
    double read(const void *v) const {
        switch (kind_) {
        case kByte: return *static_cast<const int8_t *>(v);
        case kShort: return *static_cast<const int16_t *>(v);
        case kInt: return *static_cast<const int32_t *>(v);
        case kBoolean: return *static_cast<const uint8_t *>(v) != 0;
        case kFloat: return *static_cast<const float *>(v);
        default: return *static_cast<const double *>(v);
        }
    }
    // Allocates a new block that the caller owns and gives back through destroy. The integer kinds
    // saturate, while a boolean only records whether d is nonzero, so 0.5 becomes 1. For an
    // integer kind d must not be NaN.
    void *make(double d) const {
        void *p = std::calloc(1, static_cast<size_t>(getStorageSize()));
        if (!p) throw std::bad_alloc();
        switch (kind_) {
        case kByte: *static_cast<int8_t *>(p) = saturate<int8_t>(d); break;
        case kShort: *static_cast<int16_t *>(p) = saturate<int16_t>(d); break;
        case kInt: *static_cast<int32_t *>(p) = saturate<int32_t>(d); break;
        case kBoolean: *static_cast<uint8_t *>(p) = d != 0; break;
        case kFloat: *static_cast<float *>(p) = static_cast<float>(d); break;
        default: *static_cast<double *>(p) = d; break;
        }
        return p;
    }

    bool isEqual(const void *a, const void *b) const override {
        // Null equals only null, so an unset value differs from a stored 0.
        if (!a || !b) return a == b;
        const double x = read(a), y = read(b);
        return !(x < y) && !(x > y); /* NaN equals anything, as the library compares */
    }
    void *copy(const void *v) const override {
        if (!v) return nullptr;
        void *p = std::malloc(static_cast<size_t>(getStorageSize()));
        if (!p) throw std::bad_alloc();
        std::memcpy(p, v, static_cast<size_t>(getStorageSize()));
        return p;
    }
    // Matches the calloc in make and the malloc in copy; a value allocated with new must not be
    // passed here.
    void destroy(void *v) const override { std::free(v); }

    // Accepts exactly one real numeric or logical element. Null, empty and complex input raise the
    // scalar error, so there is no array that converts to a null value.
    void *convertFromVormel(const vxArray *a) override {
        if (!a || !(vxIsNumeric(a) || vxIsLogical(a)) || vxIsComplex(a) || vxGetNumberOfElements(a) != 1)
            zoRaise(ZO_MSG_NUMERIC_SCALAR, getName());
        const double d = vxGetScalar(a);
        // Refused before make, since saturate cannot handle NaN. The boolean kind refuses it as
        // well; float and double store it.
        if (std::isnan(d) && kind_ != kFloat && kind_ != kDouble) zoRaise(ZO_MSG_NOT_A_NUMBER, getName());
        return make(d);
    }
    // Null becomes a 0-by-0 double for every kind, including boolean. That does not convert back,
    // because convertFromVormel insists on one element.
    vxArray *convertToVormel(const void *v) override {
        if (!v) return vxCreateDoubleMatrix(0, 0, vxREAL);
        if (kind_ == kBoolean) return vxCreateLogicalScalar(read(v) != 0);
        return vxCreateDoubleScalar(read(v));
    }

private:
    NumberKind kind_;
};

/* Values are NUL-terminated strings from malloc. */
class StringType final : public ZODataType, public VormelConversion {
public:
    StringType() : ZODataType("string") {}
    int getStorageSize() const override { return kPointerSize; }
    int getNumberOfBits() const override { return kPointerBits; }
    VormelConversion *getVormelConversion() override { return this; }
    bool isEqual(const void *a, const void *b) const override {
        // A null string and "" are unequal here, although convertToVormel shows both as an empty
        // string.
        if (!a || !b) return a == b;
        return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0;
    }
    void *copy(const void *v) const override { return v ? dup(static_cast<const char *>(v), std::strlen(static_cast<const char *>(v))) : nullptr; }
    void destroy(void *v) const override { std::free(v); }
    void *convertFromVormel(const vxArray *a) override {
        if (!a) zoRaise(ZO_MSG_STRING, getName());
        // This has to come before the row test: a 0-by-0 char array or a numeric [] has no single
        // row, yet both stand for "". Empty cells and structs are left out so that they fall
        // through to the error below.
        if (vxIsEmpty(a) && !vxIsCell(a) && !vxIsStruct(a)) return dup("", 0);
        if (!vxIsChar(a) || vxGetM(a) != 1) zoRaise(ZO_MSG_STRING, getName());
        // Copies by element count and adds the terminator itself, so the host's characters need
        // not end in NUL.
        return dup(vxGetChars(a), vxGetNumberOfElements(a));
    }
    vxArray *convertToVormel(const void *v) override { return vxCreateString(v ? static_cast<const char *>(v) : ""); }

private:
    // Takes n characters, allocates n + 1 and terminates the copy; with n = 0 the result is a
    // one-byte empty string. The caller owns the block and frees it through destroy.
    static char *dup(const char *s, size_t n) {
        char *p = static_cast<char *>(std::malloc(n + 1));
        if (!p) throw std::bad_alloc();
        std::memcpy(p, s, n);
        p[n] = '\0';
        return p;
    }
};

/* Values are persistent host arrays (off every array list). */
class VormelArrayType final : public ZODataType, public VormelConversion {
public:
    VormelArrayType() : ZODataType("VORMEL array") {}
    int getStorageSize() const override { return kPointerSize; }
    int getNumberOfBits() const override { return kPointerBits; }
    VormelConversion *getVormelConversion() override { return this; }
    bool isEqual(const void *a, const void *b) const override {
        if (!a || !b) return a == b;
        return vxAreMatricesEqualNanOptional(static_cast<const vxArray *>(a), static_cast<const vxArray *>(b), 1);
    }
    // The copy is made off the array list because a stored value must outlive the call that
    // created it. It therefore lasts until destroy is called on it.
    void *copy(const void *v) const override {
        return v ? vxCreateSharedCopyNotOnArrayList(static_cast<const vxArray *>(v)) : nullptr;
    }
    void destroy(void *v) const override { vxDestroyArray(static_cast<vxArray *>(v)); }
    void *convertFromVormel(const vxArray *a) override { return a ? vxCreateSharedCopyNotOnArrayList(a) : nullptr; }
    // Hands out a separate array, so the stored one stays with its owner. Null is shown as [].
    vxArray *convertToVormel(const void *v) override {
        return v ? vxCreateSharedDataCopy(static_cast<const vxArray *>(v)) : vxCreateDoubleMatrix(0, 0, vxREAL);
    }
};

/* The host form of both instance types: "handle" arrays, whose elements
 * are interfaces holding one reference each.  The host's empty [] stands
 * for no interface, as the library hands it out. */
constexpr const char *kHandleClass = "handle";

// The three hooks get their elements as void pointers and cast straight to ZOInterface, with no
// adjustment for a derived class. Elements must therefore be put into a "handle" array as
// ZOInterface pointers.
void referenceInterface(void *e) { static_cast<ZOInterface *>(e)->getReference(); }
void releaseInterface(void *e) { static_cast<ZOInterface *>(e)->releaseReference(); }
double interfaceNumber(void *e) { return zoiInterfaceToHandle(static_cast<ZOInterface *>(e)); }

void registerHandleClass() {
    vxRegisterObjectClass(kHandleClass, vxObjectClassHooks{referenceInterface, releaseInterface, interfaceNumber});
}

bool isHandleArray(const vxArray *a) { return vxIsA(a, kHandleClass); }
// Any empty real numeric array counts, such as 0-by-3, not only 0-by-0. An empty "handle" array is
// dealt with separately by the converters.
bool isNoInterface(const vxArray *a) { return a && vxIsEmpty(a) && vxIsNumeric(a) && !vxIsComplex(a); }

// A value is the interface pointer itself, not a block that holds it. Copying takes a reference
// and destroying releases one, so each copy or converted value must be destroyed exactly once.
class InterfaceType final : public ZODataType, public VormelConversion {
public:
    InterfaceType() : ZODataType("interface") {}
    int getStorageSize() const override { return kPointerSize; }
    int getNumberOfBits() const override { return kPointerBits; }
    bool canContainZOInterfaces() const override { return true; }
    VormelConversion *getVormelConversion() override { return this; }
    void *copy(const void *v) const override {
        auto *i = static_cast<ZOInterface *>(const_cast<void *>(v));
        if (i) i->getReference();
        return i;
    }
    void destroy(void *v) const override { zoiReleaseReference(static_cast<ZOInterface *>(v)); }
    void *convertFromVormel(const vxArray *a) override {
        // Tested before the class check, because [] is not a "handle" array and would otherwise be
        // refused.
        if (isNoInterface(a)) return nullptr;
        if (!isHandleArray(a)) zoRaise(ZO_MSG_HANDLES, getName());
        const size_t n = vxGetNumberOfElements(a);
        // Lets the 0-by-0 "handle" array that convertToVormel makes for null turn back into null.
        if (n == 0) return nullptr;
        if (n != 1) zoRaise(ZO_MSG_ONE_HANDLE, getName());
        auto *i = static_cast<ZOInterface *>(vxGetObjectElement(a, 0));
        // A single null element is an error here, whereas the vector type keeps null elements.
        if (!i) zoRaise(ZO_MSG_INVALID_HANDLE, getName());
        // This reference belongs to the returned value and is the one destroy gives back.
        i->getReference();
        return i;
    }
    /* 1-by-1; no interface is a 0-by-0 "handle" array. */
    vxArray *convertToVormel(const void *v) override {
        auto *i = static_cast<ZOInterface *>(const_cast<void *>(v));
        vxArray *a = vxCreateObjectMatrix(kHandleClass, i ? 1 : 0, i ? 1 : 0);
        if (i) vxSetObjectElement(a, 0, i);
        return a;
    }
};

/* Values made here are Vectors whose interfaces each carry a reference;
 * destroy gives those back.  Vectors made elsewhere and only converted to
 * host values must not be destroyed through the type. */
class InterfaceVectorType final : public ZODataType, public VormelConversion {
public:
    InterfaceVectorType() : ZODataType("interface vector") {}
    int getStorageSize() const override { return kPointerSize; }
    int getNumberOfBits() const override { return kPointerBits; }
    bool isArray() const override { return true; }
    bool canContainZOInterfaces() const override { return true; }
    VormelConversion *getVormelConversion() override { return this; }
    // Compares length, then the pointers position by position: the same interfaces in another
    // order are unequal, and the interfaces' contents are not looked at.
    bool isEqual(const void *a, const void *b) const override {
        if (!a || !b) return a == b;
        auto *x = static_cast<const Vector *>(a);
        auto *y = static_cast<const Vector *>(b);
        if (x->size() != y->size()) return false;
        for (size_t i = 0; i < x->size(); ++i)
            if (x->elementAt(i) != y->elementAt(i)) return false;
        return true;
    }
    // Copies the list, not the interfaces: both vectors point to the same objects, and each holds
    // its own reference to every non-null one.
    void *copy(const void *v) const override {
        if (!v) return nullptr;
        auto *src = static_cast<const Vector *>(v);
        auto *out = new Vector(src->size());
        for (size_t i = 0; i < src->size(); ++i) {
            auto *n = static_cast<ZOInterface *>(src->elementAt(i));
            if (n) n->getReference();
            out->setElementAt(i, n);
        }
        return out;
    }
    void destroy(void *v) const override {
        auto *vec = static_cast<Vector *>(v);
        if (!vec) return;
        for (size_t i = 0; i < vec->size(); ++i) zoiReleaseReference(static_cast<ZOInterface *>(vec->elementAt(i)));
        delete vec;
    }
    /* Any shape, in element order; null elements stay null. */
    void *convertFromVormel(const vxArray *a) override {
        // [] gives an empty Vector rather than null, so the result still has to be destroyed.
        if (isNoInterface(a)) return new Vector;
        if (!isHandleArray(a)) zoRaise(ZO_MSG_HANDLES, getName());
        const size_t n = vxGetNumberOfElements(a);
        // Allocated only after the class check has passed, so the error path has no Vector to
        // free.
        auto *out = new Vector(n);
        for (size_t i = 0; i < n; ++i) {
            auto *node = static_cast<ZOInterface *>(vxGetObjectElement(a, i));
            if (node) node->getReference();
            out->setElementAt(i, node);
        }
        return out;
    }
    /* A column, 0-by-1 when empty. */
    vxArray *convertToVormel(const void *v) override {
        // A null vector is treated like an empty one and gives the 0-by-1 array.
        auto *vec = static_cast<const Vector *>(v);
        const size_t n = vec ? vec->size() : 0;
        vxArray *a = vxCreateObjectMatrix(kHandleClass, n, 1);
        for (size_t i = 0; i < n; ++i) vxSetObjectElement(a, i, vec->elementAt(i));
        return a;
    }
};

/* ============================================================ repository */

struct Repository {
    // Holds pointers keyed by a copy of each type's name. Removing an entry does not delete the
    // type.
    std::unordered_map<std::string, ZODataType *> byName;
    // Typed shortcuts to the two entries, so that their getType functions need no lookup by name.
    InterfaceType *interfaceType = nullptr;
    InterfaceVectorType *interfaceVectorType = nullptr;

    Repository() {
        // The built-in types are reached through the repository, so registering here puts the
        // "handle" class in place before either interface type can convert anything.
        registerHandleClass();
        for (int k = 0; k < kNumberKindCount; ++k) put(new NumberType(static_cast<NumberKind>(k)));
        put(new StringType);
        put(new VormelArrayType);
        put(interfaceType = new InterfaceType);
        put(interfaceVectorType = new InterfaceVectorType);
    }
    // emplace keeps the first entry for a name and drops a later one silently, so built-in names
    // must differ; addType does its own check for duplicates.
    void put(ZODataType *t) { byName.emplace(t->getName(), t); }
};

/* Built-in types live for the process, past static destruction. */
Repository &repository() {
    // Built on first use and deliberately never deleted; only the reference is static. The
    // Repository constructor must not call back into this function, because the initialization
    // would still be running.
    static Repository &r = *new Repository;
    return r;
}

} // namespace

// Returns null for an unknown name; a null name is looked up as "".
ZODataType *ZOTypeRepository::getType(const char *name) {
    auto &r = repository().byName;
    auto it = r.find(name ? name : "");
    return it == r.end() ? nullptr : it->second;
}

// Stores the pointer without copying, so the type must stay alive until removeType takes it out.
// Any name already present raises an error and leaves the table unchanged, even when the same
// object is added twice.
void ZOTypeRepository::addType(ZODataType *type) {
    if (!type) return;
    auto &r = repository().byName;
    if (r.count(type->getName())) zoRaise(ZO_MSG_DUPLICATE_TYPE, type->getName());
    r.emplace(type->getName(), type);
}

void ZOTypeRepository::removeType(ZODataType *type) {
    if (!type) return;
    auto &r = repository().byName;
    auto it = r.find(type->getName());
    // The pointer is compared as well as the name, so passing another type object that is also
    // called "int" does not remove the built-in one.
    if (it != r.end() && it->second == type) r.erase(it);
}

ZODataType *ZOInterfaceType::getType() { return repository().interfaceType; }
ZODataType *ZOInterfaceVectorType::getType() { return repository().interfaceVectorType; }

/* ====================================================== plain functions */

const char *zodtGetName(const ZODataType *type) { return type ? type->getName() : ""; }
int zodtGetStorageSize(const ZODataType *type) { return type ? type->getStorageSize() : 0; }
// A null type gives false, even when a and b are the same pointer.
bool zodtIsEqual(const ZODataType *type, const void *a, const void *b) { return type && type->isEqual(a, b); }
// With a null type no copy is made and null is returned, which cannot be told from the copy of a
// null value.
void *zodtCopy(const ZODataType *type, const void *value) { return type ? type->copy(value) : nullptr; }
void zodtDestroy(const ZODataType *type, void *value) {
    if (type) type->destroy(value);
}
bool zodtIsTypeObject(const ZODataType *type) { return type && type->getType() == ZO_TYPE_OBJECT; }
// Float counts as double here, so a true result does not mean that the stored value is 8 bytes
// wide; take the size from zodtGetStorageSize.
bool zodtIsTypeDouble(const ZODataType *type) {
    return type && (type->getType() == ZO_TYPE_DOUBLE || type->getType() == ZO_TYPE_FLOAT);
}

// The result belongs to the caller, who frees it with zodtDestroy and the same type. A null type
// and a type without a converter raise the same error, the former with an empty name.
void *zodtConvertFromVormel(ZODataType *type, const vxArray *array) {
    VormelConversion *vc = type ? type->getVormelConversion() : nullptr;
    if (!vc) zoRaise(ZO_MSG_NO_CONVERSION, zodtGetName(type));
    return vc->convertFromVormel(array);
}

// A null value is passed on to the converter, and each built-in type gives it its own empty form:
// [] for numbers, an empty string for strings, an empty "handle" array for interfaces.
vxArray *zodtConvertToVormel(ZODataType *type, const void *value) {
    VormelConversion *vc = type ? type->getVormelConversion() : nullptr;
    if (!vc) zoRaise(ZO_MSG_NO_CONVERSION, zodtGetName(type));
    return vc->convertToVormel(value);
}
