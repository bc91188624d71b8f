/* java_conversion.cpp — the JavaConversion family: a converter per kind of
 * property value, and the cached Java classes and ids they call.
 *
 * Divisions: id caches and helpers; numbers, characters, strings and
 * callbacks; handles and host arrays; lists; geometry; colours; line
 * styles; the converter of each type code.
 */
#include "bridge/java_conversion.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "bridge/bridge_messages.h"
#include "core/handle_table.h"
#include "core/value_records.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"
#include "zo.h"

/* ====================================================== id caches, helpers */

namespace {

/* A class found once by slash name and kept for the process's life; a
 * missing class leaves its lookup's exception pending and is tried again. */
struct JClass {
    const char *name;
    vljClass cls = nullptr;
    vljClass get() {
        if (!cls) cls = vljFindClass(name);
        return cls;
    }
};

// Resolves a method id on first use and keeps it. The owner is held by reference, so every id of
// one class shares that class's single lookup, and the owner must outlive the id.
struct JMethod {
    JClass &owner;
    const char *name;
    const char *signature;
    vljMethodID id = nullptr;
    vljMethodID get() {
        // The owner's class is asked for first, so a missing class never reaches vljGetMethod as
        // null. The id then stays null and the next call tries again, so callers must test the
        // result before using it.
        if (!id && owner.get()) id = vljGetMethod(owner.get(), name, signature);
        return id;
    }
};

// The same lazy lookup for a constructor. It needs no name, and its signature ends in V because a
// constructor returns nothing: "(DD)V" takes two doubles.
struct JCtor {
    JClass &owner;
    const char *signature;
    vljMethodID id = nullptr;
    vljMethodID get() {
        if (!id && owner.get()) id = vljGetConstructor(owner.get(), signature);
        return id;
    }
};

// The same lazy lookup for an instance field. The signature is fixed to "I", so only int fields
// can be reached through it; a field of another type would need a signature member here.
struct JField {
    JClass &owner;
    const char *name;
    vljFieldID id = nullptr;
    vljFieldID get() {
        if (!id && owner.get()) id = vljGetField(owner.get(), name, "I");
        return id;
    }
};

/* Makes an object; null when the class or constructor is missing. */
template <typename... A>
vljObject create(JCtor &ctor, A... args) {
    // The arguments are handed on as they come, and nothing here compares them with the
    // constructor's signature. Callers must give the exact types, which is why they cast to int
    // for "(I)V" and "(C)V" and pass plain doubles for "(D)V".
    vljMethodID id = ctor.get();
    return id ? vljCreateObject(ctor.owner.get(), id, args...) : nullptr;
}

// One zeroed T, or null when memory runs out. Converters rely on the zeroes: when one returns
// half-way, the pointers and counts it has not reached are already null and 0.
template <typename T>
T *newBlock() {
    return static_cast<T *>(utTryCalloc(1, sizeof(T)));
}

/* A local reference released on every way out. */
struct LocalRef {
    vljObject ref;
    explicit LocalRef(vljObject r) : ref(r) {}
    ~LocalRef() { vljReleaseObject(ref); }
    // A copy would release the same reference a second time, so copying is ruled out.
    LocalRef(const LocalRef &) = delete;
    LocalRef &operator=(const LocalRef &) = delete;
};

/* A temporary host array destroyed on every way out. */
struct TempArray {
    vxArray *a;
    explicit TempArray(vxArray *x) : a(x) {}
    ~TempArray() { vxDestroyArray(a); }
    // As with LocalRef, a copy would destroy the same array twice.
    TempArray(const TempArray &) = delete;
    TempArray &operator=(const TempArray &) = delete;
};

// Only names are stored when the program loads. The Java lookups wait for the first get(), so
// static initialization needs no running Java machine.
JClass classInteger{"java/lang/Integer"};
JClass classDouble{"java/lang/Double"};
JClass classCharacter{"java/lang/Character"};
JClass classString{"java/lang/String"};
JClass classHandle{"com/quintaris/kd/types/KDHandle"};
JClass classView{"com/quintaris/kd/types/KDView"};
JClass classRectangle{"com/quintaris/kd/types/KDRectangle"};
JClass classPoint{"com/quintaris/kd/types/KDPoint"};
JClass classPoint3{"com/quintaris/kd/types/KDPoint3"};
JClass classAwtRectangle{"java/awt/Rectangle"};
JClass classAwtPoint{"java/awt/Point"};
JClass classColor{"com/quintaris/kd/types/KDColor"};
JClass classLineStyles{"com/quintaris/kd/types/KDLineStyles"};
// An array class is looked up by its descriptor, not by a slash name: "[D" is double[], the
// element class of the double[][] that XFormJavaConversion builds.
JClass classDoubleArray{"[D"};

}  // namespace

/* ============================= numbers, characters, strings and callbacks */

namespace {

JMethod intValue{classInteger, "intValue", "()I"};
JCtor newInteger{classInteger, "(I)V"};
JMethod doubleValue{classDouble, "doubleValue", "()D"};
JCtor newDoubleCtor{classDouble, "(D)V"};
JMethod charValue{classCharacter, "charValue", "()C"};
JCtor newCharacter{classCharacter, "(C)V"};

// Shows the pattern the converters follow: convertFromJava gives the caller a newly allocated
// native value, convertToJava a Java object, and null on the way in mostly means null on the way
// out. The converters that treat null otherwise say so.
class IntJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        // A missing method id reads as 0 and still yields a block; null is returned only for a
        // null object or a failed allocation.
        int32_t v = intValue.get() ? vljCallIntMethod(o, intValue.get()) : 0;
        auto *p = newBlock<int32_t>();
        if (p) *p = v;
        return p;
    }
    vljObject convertToJava(const void *value) override {
        return value ? create(newInteger, static_cast<int>(*static_cast<const int32_t *>(value))) : nullptr;
    }
    const char *getJavaClassName() override { return "int"; }
};

class DoubleJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        double v = doubleValue.get() ? vljCallDoubleMethod(o, doubleValue.get()) : 0.0;
        auto *p = newBlock<double>();
        if (p) *p = v;
        return p;
    }
    vljObject convertToJava(const void *value) override {
        return value ? create(newDoubleCtor, *static_cast<const double *>(value)) : nullptr;
    }
    const char *getJavaClassName() override { return "double"; }
};

/* Stored as an int whose low byte is the character, so that the int kind
 * of its value type reads it whole. */
class CharJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        uint16_t c = charValue.get() ? vljCallCharMethod(o, charValue.get()) : 0;
        auto *p = newBlock<int32_t>();
        // A Java char has 16 bits and only the low 8 are kept, so U+0141 is stored as 0x41.
        // Characters up to U+00FF keep their code.
        if (p) *p = c & 0xFF;
        return p;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        /* The byte is signed: 0x80 and above become 0xFF80 to 0xFFFF. */
        int8_t byte = static_cast<int8_t>(*static_cast<const int32_t *>(value) & 0xFF);
        // The casts widen with the sign and then drop it, so that the int passed on lies in the
        // range of a Java char. Byte 0xE9 is -23, becomes 0xFFE9 and goes out as 65513;
        // convertFromJava masks that back to 0xE9.
        return create(newCharacter, static_cast<int>(static_cast<uint16_t>(static_cast<int16_t>(byte))));
    }
    const char *getJavaClassName() override { return "char"; }
};

// Returns a copy from the ut allocator that the caller owns, or null when the characters cannot be
// had or copied. The copy has to be made before vljReleaseString, because the characters are only
// on loan until then.
char *copyJavaString(vljObject s) {
    const char *chars = vljGetString(s);
    if (!chars) return nullptr;
    char *copy = utTryStrdup(chars);
    vljReleaseString(s, chars);
    return copy;
}

class StringJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override { return o ? copyJavaString(o) : nullptr; }
    vljObject convertToJava(const void *value) override {
        // The two directions treat null differently: a null native string becomes an empty Java
        // string, while a null Java string becomes a null pointer.
        return vljCreateString(value ? static_cast<const char *>(value) : "");
    }
    const char *getJavaClassName() override { return "java.lang.String"; }
};

// The value pointer is the MCallback itself, not a block that holds one, hence the direct cast in
// convertToJava. In Java a callback is seen as its text.
class MCallbackJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        // The text array is temporary: it is destroyed as soon as MatrixToMCallback has returned
        // its result.
        TempArray text(jString2mChar(o));
        return MatrixToMCallback(text.a);
    }
    vljObject convertToJava(const void *value) override {
        char *text = nullptr;
        if (value) {
            TempArray a(MCallbackToMatrix(static_cast<MCallback>(const_cast<void *>(value))));
            // Only a callback whose matrix is a character array has a text form. Any other kind,
            // and a null value, leave text null and reach Java as an empty string.
            if (vxIsChar(a.a)) text = vxArrayToString(a.a);
        }
        vljObject r = vljCreateString(text ? text : "");
        // The text is an allocation of its own, separate from the matrix destroyed at the end of
        // the block above, so it is freed here once the Java string has been made from it.
        vxFree(text);
        return r;
    }
    const char *getJavaClassName() override { return "java.lang.String"; }
};

}  // namespace

/* ============================================= handles and host arrays */

namespace {

JMethod getHandle{classHandle, "getHandle", "()D"};
JCtor newHandle{classHandle, "(D)V"};

class JavaObjectJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        auto *p = newBlock<vljObject>();
        // The block outlives this call and a local reference would not, so a global one is stored.
        // Freeing the block alone does not release that reference.
        if (p) *p = vljNewGlobalRef(o);
        return p;
    }
    vljObject convertToJava(const void *value) override {
        // Hands back the stored reference itself; no new reference is made for the caller.
        return value ? *static_cast<const vljObject *>(value) : nullptr;
    }
    const char *getJavaClassName() override { return "java.lang.Object"; }
};

// A handle is stored as a double, with -1 for "no valid object". Unlike the other number
// converters, convertFromJava never returns null: a null object gives -1, and running out of
// memory throws.
class HandleJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        auto *p = newBlock<double>();
        if (!p) throw GenericException(bridgeMessageText(BridgeMsg::OutOfMemory));
        *p = -1.0;
        // The block keeps its -1 when the object is null, when the getter is missing, or when the
        // number does not lead to an object in the handle table, as with a handle whose object is
        // gone.
        if (o && getHandle.get()) {
            double h = vljCallDoubleMethod(o, getHandle.get());
            // NaN is ruled out before the table is asked, so handle2pointer is never given one.
            if (!std::isnan(h) && handle2pointer(h)) *p = h;
        }
        return p;
    }
    vljObject convertToJava(const void *value) override {
        return value ? create(newHandle, *static_cast<const double *>(value)) : nullptr;
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDHandle"; }
};

class VLArrayRefJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        TempArray temp(jVLArrayRef2mArray(o));
        ZODataType *type = ZOTypeRepository::getType("VORMEL array");
        // The result is the copy made by the registered array type, so it does not depend on temp,
        // which is destroyed on return. If the type is not registered or the conversion gave no
        // array, the result is null.
        return type && temp.a ? zodtCopy(type, temp.a) : nullptr;
    }
    vljObject convertToJava(const void *value) override {
        return value ? jCreateVLArrayRef(static_cast<const vxArray *>(value)) : nullptr;
    }
    const char *getJavaClassName() override { return "com.quintaris.xpi.types.VLArrayRef"; }
};

}  // namespace

/* ================================================================= lists */

namespace {

// A null Java array gives an empty list here, not a null pointer as in the number lists below.
class NStringsJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        auto *ns = newBlock<NStrings>();
        if (!ns) return nullptr;
        size_t count = o ? vljGetArrayLength(o) : 0;
        ns->count = static_cast<int>(count);
        // The kind is 1 only for a list of two or more strings; none or a single one gives 0.
        // LineStylesJavaConversion sets the kind of its specs by the same rule.
        ns->kind = count > 1 ? 1 : 0;
        if (count == 0) return ns;
        ns->strings = static_cast<char **>(utTryCalloc(count, sizeof(char *)));
        if (!ns->strings) return ns;
        for (size_t i = 0; i < count; ++i) {
            // Each element's local reference is released before the next is fetched, so a long
            // array does not pile up references during the call.
            LocalRef e(vljGetObjectArrayElement(o, i));
            // A null element leaves its slot null, so the strings keep the index they had in Java.
            if (e.ref) ns->strings[i] = copyJavaString(e.ref);
        }
        return ns;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *ns = static_cast<const NStrings *>(value);
        if (!classString.get()) return nullptr;
        size_t n = ns->count > 0 ? static_cast<size_t>(ns->count) : 0;
        // The array starts with null elements. A record that has a count but no strings therefore
        // becomes an array of that length holding only nulls.
        vljObject arr = vljCreateObjectArray(n, classString.get(), nullptr);
        for (size_t i = 0; arr && ns->strings && i < n; ++i) {
            LocalRef s(vljCreateString(ns->strings[i]));
            vljSetObjectArrayElement(arr, i, s.ref);
        }
        return arr;
    }
    const char *getJavaClassName() override { return "java.lang.String[]"; }
};

// A null array gives null, but an empty one gives a record with count 0 and null values, so the
// two cases stay apart.
class NIntsJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        auto *ni = newBlock<NInts>();
        if (!ni) return nullptr;
        size_t n = vljGetArrayLength(o);
        ni->count = static_cast<int>(n);
        if (n == 0) return ni;
        ni->values = static_cast<int32_t *>(utTryCalloc(n, sizeof(int32_t)));
        if (!ni->values) return ni;
        int32_t *elems = vljGetIntArrayElements(o);
        // The elements are on loan from the Java array, so they are copied before the release that
        // follows.
        if (elems) std::memcpy(ni->values, elems, n * sizeof(int32_t));
        vljReleaseIntArrayElements(o, elems);
        return ni;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *ni = static_cast<const NInts *>(value);
        // A negative count is sent as an empty array.
        return vljCreateIntArray(ni->count > 0 ? ni->count : 0, ni->values);
    }
    const char *getJavaClassName() override { return "int[]"; }
};

class NRealsJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        auto *nr = newBlock<NReals>();
        if (!nr) return nullptr;
        size_t n = vljGetArrayLength(o);
        nr->count = static_cast<int>(n);
        if (n == 0) return nr;
        nr->values = static_cast<double *>(utTryCalloc(n, sizeof(double)));
        if (!nr->values) return nr;
        double *elems = vljGetDoubleArrayElements(o);
        if (elems) std::memcpy(nr->values, elems, n * sizeof(double));
        vljReleaseDoubleArrayElements(o, elems);
        return nr;
    }
    /* Long lists do not cross to Java: they go as an empty array. */
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *nr = static_cast<const NReals *>(value);
        // The limit is on the count alone: 63 values go over in full, 64 go over as a double[0].
        // Java code therefore cannot tell a long list from an empty one.
        if (nr->count >= 64) return vljCreateDoubleArray(0, nullptr);
        return vljCreateDoubleArray(nr->count > 0 ? nr->count : 0, nr->values);
    }
    const char *getJavaClassName() override { return "double[]"; }
};

class Vector2JavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        // The length is checked before anything is allocated, so the throw leaves nothing to free.
        // A null object returns null above and does not raise this error.
        if (vljGetArrayLength(o) != 2) throw GenericException(bridgeMessageText(BridgeMsg::TwoElementVector));
        auto *v = static_cast<double *>(utTryCalloc(2, sizeof(double)));
        if (!v) return nullptr;
        double *elems = vljGetDoubleArrayElements(o);
        if (elems) {
            v[0] = elems[0];
            v[1] = elems[1];
        }
        vljReleaseDoubleArrayElements(o, elems);
        return v;
    }
    vljObject convertToJava(const void *value) override {
        return value ? vljCreateDoubleArray(2, static_cast<const double *>(value)) : nullptr;
    }
    const char *getJavaClassName() override { return "double[]"; }
};

/* Column-major 4x4: row r, column c at index r + 4c. */
class XFormJavaConversion final : public JavaConversion {
public:
    // The Java form is an array of rows, so each row is spread over the four columns: row 1,
    // column 3 goes to m[1 + 12], that is m[13]. The outer length must be exactly 4, otherwise
    // there is no matrix at all.
    void *convertFromJava(vljObject o) override {
        if (!o || vljGetArrayLength(o) != 4) return nullptr;
        auto *m = static_cast<double *>(utTryCalloc(16, sizeof(double)));
        if (!m) return nullptr;
        for (size_t r = 0; r < 4; ++r) {
            LocalRef row(vljGetObjectArrayElement(o, r));
            // A row that is null or not 4 long is skipped and stays at the zeroes of the
            // allocation; the other rows are still read.
            if (!row.ref || vljGetArrayLength(row.ref) != 4) continue;
            double *d = vljGetDoubleArrayElements(row.ref);
            if (d)
                for (int c = 0; c < 4; ++c) m[r + 4 * c] = d[c];
            vljReleaseDoubleArrayElements(row.ref, d);
        }
        return m;
    }
    vljObject convertToJava(const void *value) override {
        if (!value || !classDoubleArray.get()) return nullptr;
        const auto *m = static_cast<const double *>(value);
        vljObject outer = vljCreateObjectArray(4, classDoubleArray.get(), nullptr);
        for (int r = 0; outer && r < 4; ++r) {
            // Gathers one row from the column-major block, the reverse of the loop above: row 1 is
            // m[1], m[5], m[9], m[13].
            const double row[4] = {m[r], m[r + 4], m[r + 8], m[r + 12]};
            LocalRef d(vljCreateDoubleArray(4, row));
            vljSetObjectArrayElement(outer, r, d.ref);
        }
        return outer;
    }
    const char *getJavaClassName() override { return "double[][]"; }
};

}  // namespace

/* ============================================================== geometry */

namespace {

JMethod viewAzimuth{classView, "getAzimuth", "()D"};
JMethod viewElevation{classView, "getElevation", "()D"};
JCtor newView{classView, "(DD)V"};
JMethod rectX{classRectangle, "getX", "()D"};
JMethod rectY{classRectangle, "getY", "()D"};
JMethod rectWidth{classRectangle, "getWidth", "()D"};
JMethod rectHeight{classRectangle, "getHeight", "()D"};
JCtor newRectangle{classRectangle, "(DDDD)V"};
JMethod pointX{classPoint, "getX", "()D"};
JMethod pointY{classPoint, "getY", "()D"};
JCtor newPoint{classPoint, "(DD)V"};
JMethod point3X{classPoint3, "getX", "()D"};
JMethod point3Y{classPoint3, "getY", "()D"};
JMethod point3Z{classPoint3, "getZ", "()D"};
JCtor newPoint3{classPoint3, "(DDD)V"};
// These are read as fields because the AWT getX, getY, getWidth and getHeight return doubles,
// while the public fields are the ints themselves.
JField awtRectX{classAwtRectangle, "x"};
JField awtRectY{classAwtRectangle, "y"};
JField awtRectWidth{classAwtRectangle, "width"};
JField awtRectHeight{classAwtRectangle, "height"};
JCtor newAwtRectangle{classAwtRectangle, "(IIII)V"};
JField awtPointX{classAwtPoint, "x"};
JField awtPointY{classAwtPoint, "y"};
JCtor newAwtPoint{classAwtPoint, "(II)V"};

// A getter that cannot be found reads as 0.0, so the record is still made, with a zero in that
// place.
double callDouble(vljObject o, JMethod &m) { return m.get() ? vljCallDoubleMethod(o, m.get()) : 0.0; }
int32_t readInt(vljObject o, JField &f) { return f.get() ? vljGetIntField(o, f.get()) : 0; }

/* Reads n doubles through the getters into a new block. */
template <size_t N>
void *readDoubles(vljObject o, JMethod *(&&getters)[N]) {
    if (!o) return nullptr;
    double v[N];
    // N comes from the braced list of getters, and its order is the memory order of the result.
    // The callers use the block as a record, so the getters must be listed in the order of that
    // record's fields, and the fields must be plain doubles.
    for (size_t k = 0; k < N; ++k) v[k] = callDouble(o, *getters[k]);
    // The block needs no zeroing, since the copy below fills all of it.
    auto *p = static_cast<double *>(utTryMalloc(sizeof v));
    if (p) std::memcpy(p, v, sizeof v);
    return p;
}

class ViewJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        View v{callDouble(o, viewAzimuth), callDouble(o, viewElevation)};
        // A view with a NaN or infinite angle is refused as a whole. The angles are read into a
        // local first, so refusing has no block to free.
        if (!utFinite(v.azimuth) || !utFinite(v.elevation)) return nullptr;
        auto *p = newBlock<View>();
        if (p) *p = v;
        return p;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *v = static_cast<const View *>(value);
        return create(newView, v->azimuth, v->elevation);
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDView"; }
};

class RealRectJavaConversion final : public JavaConversion {
public:
    // x, y, width and height land in a, b, c and d, the same order in which convertToJava passes
    // them to the constructor. Changing one order means changing the other.
    void *convertFromJava(vljObject o) override { return readDoubles(o, {&rectX, &rectY, &rectWidth, &rectHeight}); }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *r = static_cast<const RealRect *>(value);
        return create(newRectangle, r->a, r->b, r->c, r->d);
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDRectangle"; }
};

class RealPointJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override { return readDoubles(o, {&pointX, &pointY}); }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *p = static_cast<const RealPoint *>(value);
        return create(newPoint, p->x, p->y);
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDPoint"; }
};

class RealPoint3JavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override { return readDoubles(o, {&point3X, &point3Y, &point3Z}); }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *p = static_cast<const RealPoint3 *>(value);
        return create(newPoint3, p->x, p->y, p->z);
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDPoint3"; }
};

class RectJavaConversion final : public JavaConversion {
public:
    // Java keeps a corner and a size, the native record four edges. x 10, y 20, width 300, height
    // 200 become left 10, top 20, right 310, bottom 220.
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        int32_t x = readInt(o, awtRectX), y = readInt(o, awtRectY);
        int32_t w = readInt(o, awtRectWidth), h = readInt(o, awtRectHeight);
        auto *r = newBlock<Rect>();
        if (!r) return nullptr;
        /* Wrapping sums, as Java's ints would. */
        r->top = y;
        r->left = x;
        r->bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
        r->right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
        return r;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *r = static_cast<const Rect *>(value);
        // Unsigned subtraction undoes the wrapping sum, so the size survives even when the edge
        // wrapped: left 2147483647 with width 1 gives right -2147483648, and the difference is 1
        // again.
        int w = static_cast<int32_t>(static_cast<uint32_t>(r->right) - static_cast<uint32_t>(r->left));
        int h = static_cast<int32_t>(static_cast<uint32_t>(r->bottom) - static_cast<uint32_t>(r->top));
        return create(newAwtRectangle, static_cast<int>(r->left), static_cast<int>(r->top), w, h);
    }
    const char *getJavaClassName() override { return "java.awt.Rectangle"; }
};

class PointJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        int32_t x = readInt(o, awtPointX), y = readInt(o, awtPointY);
        auto *p = newBlock<Point>();
        if (!p) return nullptr;
        // h takes x and v takes y. Both are 16 bits wide, so only coordinates from -32768 to 32767
        // come through unchanged.
        p->h = static_cast<int16_t>(x);
        p->v = static_cast<int16_t>(y);
        return p;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *p = static_cast<const Point *>(value);
        return create(newAwtPoint, static_cast<int>(p->h), static_cast<int>(p->v));
    }
    const char *getJavaClassName() override { return "java.awt.Point"; }
};

}  // namespace

/* =============================================================== colours */

namespace {

JMethod colorRed{classColor, "getRed", "()D"};
JMethod colorGreen{classColor, "getGreen", "()D"};
JMethod colorBlue{classColor, "getBlue", "()D"};
JCtor newColor{classColor, "(DDD)V"};

bool unitInterval(double v) { return v >= 0.0 && v <= 1.0; } /* false for NaN */

// All three components must lie in 0 to 1, both ends included; a single one outside, such as 1.2,
// or a NaN gives null and no colour is made.
ColorPtr colorFromRGBChecked(double r, double g, double b) {
    if (!unitInterval(r) || !unitInterval(g) || !unitInterval(b)) return nullptr;
    return make_ColorPtr(r, g, b);
}

// A null colour stays a null reference, which lets the list converter below pass empty slots
// through without a test of its own.
vljObject newJavaKDColor(ColorPtr c) {
    if (!c) return nullptr;
    return create(newColor, get_ColorPtr_red(c), get_ColorPtr_green(c), get_ColorPtr_blue(c));
}

ColorPtr javaKDColorToColor(vljObject o) {
    if (!o) return nullptr;
    double r = callDouble(o, colorRed), g = callDouble(o, colorGreen), b = callDouble(o, colorBlue);
    return colorFromRGBChecked(r, g, b);
}

// The value pointer is the ColorPtr itself, not a block holding one, so it is cast and not
// dereferenced.
class ColorPtrJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override { return javaKDColorToColor(o); }
    vljObject convertToJava(const void *value) override {
        return newJavaKDColor(static_cast<ColorPtr>(const_cast<void *>(value)));
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDColor"; }
};

class NColorPtrJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        auto *list = newBlock<NColorPtr>();
        if (!list) return nullptr;
        size_t n = vljGetArrayLength(o);
        list->count = static_cast<int>(n);
        // At least one slot is asked for, because an allocation of size zero may return null. That
        // way null means failure only, and an empty list still has a non-null array.
        list->colors = static_cast<ColorPtr *>(utTryCalloc(n ? n : 1, sizeof(ColorPtr)));
        if (!list->colors) {
            utFree(list);
            return nullptr;
        }
        for (size_t i = 0; i < n; ++i) {
            LocalRef e(vljGetObjectArrayElement(o, i));
            // A null element, or one whose components are out of range, becomes a null colour in
            // its own slot, so the remaining colours keep their index.
            list->colors[i] = javaKDColorToColor(e.ref);
        }
        return list;
    }
    vljObject convertToJava(const void *value) override {
        if (!value || !classColor.get()) return nullptr;
        const auto *list = static_cast<const NColorPtr *>(value);
        size_t n = list->count > 0 ? static_cast<size_t>(list->count) : 0;
        vljObject arr = vljCreateObjectArray(n, classColor.get(), nullptr);
        for (size_t i = 0; arr && list->colors && i < n; ++i) {
            LocalRef c(newJavaKDColor(list->colors[i]));
            vljSetObjectArrayElement(arr, i, c.ref);
        }
        return arr;
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDColor[]"; }
};

}  // namespace

/* =========================================================== line styles */

namespace {

// Each of these two constants is both the number of names and the code for "none". Line codes 0 to
// 3 index kLineStyleNames and 4 means no line; marker codes 0 to 12 index kMarkerNames and 13
// means no marker. Adding a name therefore moves the "none" code as well.
constexpr int kNoLine = 4;
constexpr int kNoMarker = 13;
constexpr const char *kLineStyleNames[] = {"-", "--", ":", "-."};
constexpr const char *kMarkerNames[] = {"+", "o", "*", ".", "x", "s", "d", "v", "^", ">", "<", "p", "h"};
// The check catches a missing or extra name but not two that are swapped; the position of a name
// is its code.
static_assert(sizeof kMarkerNames / sizeof kMarkerNames[0] == kNoMarker, "a name per marker code");
static_assert(sizeof kLineStyleNames / sizeof kLineStyleNames[0] == kNoLine, "a name per line code");

JMethod getLineStyles{classLineStyles, "getLineStyles", "()[I"};
JMethod getMarkers{classLineStyles, "getMarkers", "()[I"};
JCtor newLineStyles{classLineStyles, "([I[I)V"};

/* n codes: the Java array's, then fill; null when the block fails. */
int32_t *readCodes(vljObject arr, size_t n, int32_t fill) {
    auto *codes = static_cast<int32_t *>(utTryCalloc(n ? n : 1, sizeof(int32_t)));
    if (!codes) return nullptr;
    size_t have = arr ? vljGetArrayLength(arr) : 0;
    int32_t *elems = have ? vljGetIntArrayElements(arr) : nullptr;
    // Pads a short Java array: codes {1, 2} with n 3 and fill 13 give {1, 2, 13}. When the array
    // is null or its elements cannot be read, every code is the fill.
    for (size_t i = 0; i < n; ++i) codes[i] = (elems && i < have) ? elems[i] : fill;
    if (elems) vljReleaseIntArrayElements(arr, elems);
    return codes;
}

// The native record holds two code arrays of equal length and one spec string per pair. The Java
// object holds the code arrays only, so the specs are derived on the way in and serve just for
// their count on the way out.
class LineStylesJavaConversion final : public JavaConversion {
public:
    void *convertFromJava(vljObject o) override {
        if (!o) return nullptr;
        auto *ls = newBlock<JavaLineStyles>();
        if (!ls) return nullptr;
        LocalRef lines(getLineStyles.get() ? vljCallObjectMethod(o, getLineStyles.get()) : nullptr);
        LocalRef markers(getMarkers.get() ? vljCallObjectMethod(o, getMarkers.get()) : nullptr);
        size_t n1 = lines.ref ? vljGetArrayLength(lines.ref) : 0;
        size_t n2 = markers.ref ? vljGetArrayLength(markers.ref) : 0;
        // The longer array sets the length and the shorter is filled with its "none" code, so that
        // the codes pair up by index. Lines {0} and markers {13, 1} become {0, 4} and {13, 1},
        // with the specs "-" and "o".
        size_t n = std::max(n1, n2);
        ls->lineStyleCodes = readCodes(lines.ref, n, kNoLine);
        ls->markerCodes = readCodes(markers.ref, n, kNoMarker);
        /* Specs need both code arrays: without them the record has none. */
        if (!ls->lineStyleCodes || !ls->markerCodes) return ls;
        auto *specs = newBlock<NStrings>();
        if (!specs) return ls;
        // Attached before it is filled, so that the early returns below hand back a record through
        // which free_JavaLineStyles can still reach it.
        ls->specs = specs;
        specs->count = static_cast<int>(n);
        specs->kind = n > 1 ? 1 : 0;
        if (n == 0) return ls;
        specs->strings = static_cast<char **>(utTryCalloc(n, sizeof(char *)));
        if (!specs->strings) return ls;
        for (size_t i = 0; i < n; ++i) {
            int line = ls->lineStyleCodes[i], marker = ls->markerCodes[i];
            // A line style wins over a marker: a pair with both gets only the line's name, and the
            // marker stays visible in markerCodes alone. A pair with neither gets an empty string,
            // and a code outside the name tables gives a null one.
            if (line != kNoLine)
                specs->strings[i] = javaLineStyleName(line);
            else
                specs->strings[i] = marker == kNoMarker ? utTryStrdup("") : javaMarkerName(marker);
        }
        return ls;
    }
    vljObject convertToJava(const void *value) override {
        if (!value) return nullptr;
        const auto *ls = static_cast<const JavaLineStyles *>(value);
        // The record has no count of its own, so the length of both code arrays is taken from the
        // specs. A record without specs goes over as two empty arrays.
        size_t n = ls->specs && ls->specs->count > 0 ? static_cast<size_t>(ls->specs->count) : 0;
        LocalRef lines(vljCreateIntArray(n, ls->lineStyleCodes));
        LocalRef markers(vljCreateIntArray(n, ls->markerCodes));
        return create(newLineStyles, lines.ref, markers.ref);
    }
    const char *getJavaClassName() override { return "com.quintaris.kd.types.KDLineStyles"; }
};

}  // namespace

// Returns a new copy that the caller owns, never a pointer into the table, because the specs list
// is freed later. Codes outside 0 to 3, the "none" code 4 among them, give null.
char *javaLineStyleName(int code) {
    return code >= 0 && code < kNoLine ? utTryStrdup(kLineStyleNames[code]) : nullptr;
}

// The same for markers: codes 0 to 12 have a name, and 13 or anything else outside gives null.
char *javaMarkerName(int code) {
    return code >= 0 && code < kNoMarker ? utTryStrdup(kMarkerNames[code]) : nullptr;
}

// Releases all that convertFromJava allocated for the record. The record itself goes last, since
// its pointers are read to free the rest.
void free_JavaLineStyles(JavaLineStyles *p) {
    if (!p) return;
    free_NStrings(p->specs);
    utFree(p->lineStyleCodes);
    utFree(p->markerCodes);
    utFree(p);
}

/* ============================================ the converter of each code */

namespace {

// The converters hold no data of their own, so one instance of each is enough and one instance can
// serve several type codes, as intConversion does for 0 and 9.
IntJavaConversion intConversion;
MCallbackJavaConversion callbackConversion;
JavaObjectJavaConversion objectConversion;
DoubleJavaConversion doubleConversion;
CharJavaConversion charConversion;
HandleJavaConversion handleConversion;
NStringsJavaConversion nstringsConversion;
NIntsJavaConversion nintsConversion;
StringJavaConversion stringConversion;
VLArrayRefJavaConversion arrayConversion;
NRealsJavaConversion nrealsConversion;
ViewJavaConversion viewConversion;
XFormJavaConversion xformConversion;
RealRectJavaConversion realRectConversion;
RealPointJavaConversion realPointConversion;
RealPoint3JavaConversion realPoint3Conversion;
RectJavaConversion rectConversion;
PointJavaConversion pointConversion;
ColorPtrJavaConversion colorConversion;
NColorPtrJavaConversion colorListConversion;
Vector2JavaConversion vector2Conversion;
LineStylesJavaConversion lineStylesConversion;

/* ORDER PropType */
JavaConversion *const kConversions[] = {
    /* 0 */ &intConversion,
    /* 1 */ nullptr,
    /* 2 */ nullptr,
    /* 3 */ &callbackConversion,
    /* 4 */ &objectConversion,
    /* 5 */ nullptr,
    /* 6 */ nullptr,
    /* 7 */ nullptr,
    /* 8 */ nullptr,
    /* 9 */ &intConversion,
    /* 10 */ &doubleConversion,
    /* 11 */ &charConversion,
    /* 12 */ &handleConversion,
    /* 13 */ nullptr,
    /* 14 */ &nstringsConversion,
    /* 15 */ &nintsConversion,
    /* 16 */ &stringConversion,
    /* 17 */ &arrayConversion,
    /* 18 */ &nrealsConversion,
    /* 19 */ &viewConversion,
    /* 20 */ &xformConversion,
    /* 21 */ &realRectConversion,
    /* 22 */ &realPointConversion,
    /* 23 */ &realPoint3Conversion,
    /* 24 */ &realPoint3Conversion,
    /* 25 */ &rectConversion,
    /* 26 */ &pointConversion,
    /* 27 */ &colorConversion,
    /* 28 */ &colorConversion,
    /* 29 */ &colorListConversion,
    /* 30 */ &realPointConversion,
    /* 31 */ &vector2Conversion,
    /* 32 */ &lineStylesConversion,
};
// The row number is the type code. The check catches a row added or dropped, but not rows in the
// wrong order, which would read a value as another type.
static_assert(sizeof kConversions / sizeof kConversions[0] == 33, "a row per value type with a Java form");

}  // namespace

// Null has two sources, a code outside the table and a code whose row is null, so callers must
// test the result. The converter returned is a static object that the caller must not delete.
JavaConversion *javaConversionFor(int typeCode) {
    if (typeCode < 0 || typeCode >= static_cast<int>(sizeof kConversions / sizeof kConversions[0])) return nullptr;
    return kConversions[typeCode];
}
