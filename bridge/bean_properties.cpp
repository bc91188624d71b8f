/* bean_properties.cpp — getters and setters of bean properties, the Java
 * value and Java object value types, the record templates, and Java data
 * as host arrays.
 *
 * Divisions: calling the bean; getters and setters; Java values; value
 * types 4 and 5; templates; class descriptions.
 */
#include "bridge/bean_properties.h"

#include <memory>

#include "bridge/bridge_messages.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "ut.h"
#include "vx.h"

/* ====================================================== calling the bean */

namespace {

// Stays null until bean_setCallbackListener installs one. bean_SetCallback tests it before each
// call, so callback slots also work without a listener.
BeanCallbackListener g_callbackListener = nullptr;
// Turns a bean index from the Java side into a host handle, with -1 meaning no handle. While it is
// null, objectFieldValue converts a bean instance like an ordinary object.
BeanIndexToHandleFcn g_indexToHandle = nullptr;

// A null object yields a null instance, which hasGetter and hasSetter below report as a missing
// method. The getters and setters that ask them first therefore need no null test of their own.
vljObject instanceOf(GObject *o) { return o ? asBeanObject(o)->javaInstance : nullptr; }

/* A getter call: a Java exception pending after it becomes a host error,
 * after an object result is given back. */
template <typename Call>
auto callGetter(GObject *o, const BeanPropInfo *r, Call call) {
    // An exception left over from earlier Java work would otherwise be blamed on this call. The
    // check itself is left to the caller, through raiseIfException, because only the caller knows
    // whether the result is a reference to give back. hasGetter must have been true, since neither
    // the instance nor the method id is tested here.
    vljClearExceptionError();
    auto v = call(instanceOf(o), r->getter);
    return v;
}

/* An object still being made has no instance yet: its properties read as
 * having no getter and ignore sets, as they would without the methods. */
bool hasGetter(GObject *o, const BeanPropInfo *r) { return r->getter && instanceOf(o); }
bool hasSetter(GObject *o, const BeanPropInfo *r) { return r->setter && instanceOf(o); }

// Second half of a getter call, to run right after callGetter. Getters of primitives pass nothing;
// getObjectResult passes its reference.
void raiseIfException(vljObject result = nullptr) {
    // The release comes first because raising the error leaves the function, and nobody would then
    // hold the reference.
    if (vljExceptionCheck()) vljReleaseObject(result);
    vljErrorIfException();
}

/* A setter call; made is the argument object made for the call (released
 * before the exception is reported), or null. */
template <typename Call>
void callSetter(GObject *o, const BeanPropInfo *r, vljObject made, Call call) {
    // Cleared first so that an exception found afterwards belongs to this setter. As with getters,
    // hasSetter has to be checked before coming here, because the instance and method id are used
    // as they are.
    vljClearExceptionError();
    call(instanceOf(o), r->setter);
    if (made) {
        // Giving back the argument is another call into the Java layer, so the setter's exception
        // is saved before it and reported after it. Without a made argument nothing comes between
        // the call and the report.
        vljSaveExceptionError();
        vljReleaseObject(made);
    }
    vljErrorIfException();
}

/* A local result as a global reference the value owns. */
vljObject keepGlobal(vljObject local) {
    // Takes over the local reference: it is released here and must not be used by the caller
    // afterwards. Null passes through, so "no object" stays null in the stored value. The global
    // reference is needed because the value outlives the call that produced the local one.
    if (!local) return nullptr;
    vljObject g = vljNewGlobalRef(local);
    vljReleaseObject(local);
    return g;
}

vxArray *emptyDouble() { return vxCreateDoubleMatrix(0, 0, vxREAL); }

}  // namespace

// Codes 1 to 8 are primitives held by value, and 0 means no value. The rest hold a reference: 9 a
// string, 10 a colour, 11 a point, 12 a rectangle, 13 and 14 double arrays of one and two
// dimensions, 15 a string array, and other codes, negative ones included, further classes. The
// switches in this file depend on this numbering.
bool isObjectJavaType(int code) { return code < 0 || code > 8; }
void bean_setCallbackListener(BeanCallbackListener listener) { g_callbackListener = listener; }
void bean_setIndexToHandle(BeanIndexToHandleFcn fcn) { g_indexToHandle = fcn; }

/* ================================================== getters and setters */

namespace {

// The pattern of the primitive getters: take a neutral value if there is no getter or instance,
// call, raise a pending exception, and only then wrap the result, since a value returned alongside
// an exception means nothing.
ValueCell bean_GetInt(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return int_cell(0);
    int32_t v = callGetter(o, r, [](vljObject i, vljMethodID m) { return vljCallIntMethod(i, m); });
    raiseIfException();
    return int_cell(v);
}
void bean_SetInt(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    // No argument object is made for a primitive, so callSetter gets null and has nothing to
    // release.
    callSetter(o, r, nullptr, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, static_cast<int>(v.i)); });
}

ValueCell bean_GetBoolean(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return int_cell(0);
    bool v = callGetter(o, r, [](vljObject i, vljMethodID m) { return vljCallBooleanMethod(i, m); });
    raiseIfException();
    return int_cell(v ? 1 : 0);
}
void bean_SetBoolean(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    // The cell may hold a nonzero value other than 1; it is reduced to 1 or 0, the two values a
    // Java boolean has. A cell of 2 thus sets true.
    callSetter(o, r, nullptr, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, v.i != 0 ? 1 : 0); });
}

ValueCell bean_GetDouble(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return double_cell(0.0);
    double v = callGetter(o, r, [](vljObject i, vljMethodID m) { return vljCallDoubleMethod(i, m); });
    raiseIfException();
    return double_cell(v);
}
void bean_SetDouble(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    callSetter(o, r, nullptr, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, v.d); });
}

/* A getter whose result is an object: released on every way out. */
vljObject getObjectResult(GObject *o, const BeanPropInfo *r) {
    // Shared by the getters that need a Java object. Null is a valid result and is returned as
    // such; on an exception the reference is released before the error is raised, so a caller that
    // gets control back owns what it receives.
    vljObject res = callGetter(o, r, [](vljObject i, vljMethodID m) { return vljCallObjectMethod(i, m); });
    raiseIfException(res);
    return res;
}

// Owns one local reference for a scope, so early returns and thrown host errors give it back. It
// can still be copied, and a copy would release the same reference twice, so build it in place and
// do not pass it by value.
struct Local {
    vljObject ref;
    ~Local() { vljReleaseObject(ref); }
};

ValueCell bean_GetString(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return pointer_cell(nullptr);
    // The characters belong to the Java string, so they are duplicated before being released, and
    // the string object itself goes last, when s leaves scope. The caller owns the copy, which
    // release_Block frees.
    Local s{getObjectResult(o, r)};
    if (!s.ref) return pointer_cell(nullptr);
    const char *chars = vljGetString(s.ref);
    // A null Java string was already returned as a null pointer; a string whose characters cannot
    // be had becomes an empty text instead.
    char *copy = utStrdup(chars ? chars : "");
    vljReleaseString(s.ref, chars);
    return pointer_cell(copy);
}
void bean_SetString(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    // A null pointer is passed on to Java as null, not as an empty string. The made string is
    // handed to callSetter twice: as the argument of the call and as the object to release after
    // it.
    vljObject arg = v.p ? vljCreateString(static_cast<const char *>(v.p)) : nullptr;
    callSetter(o, r, arg, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, arg); });
}

ValueCell bean_GetColor(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return pointer_cell(nullptr);
    // The host colour is a separate object built from the components, so the Java colour can be
    // released on return. A null Java colour gives a null pointer, the value that stands for no
    // colour here; release_Color destroys the others.
    Local c{getObjectResult(o, r)};
    return pointer_cell(bean_javaColorToColor(c.ref));
}
void bean_SetColor(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    // A null host colour makes a null argument, so setting "none" calls the setter with null.
    vljObject arg = bean_colorToJavaColor(static_cast<ColorPtr>(v.p));
    callSetter(o, r, arg, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, arg); });
}

/* The point and rectangle classes' int fields, looked up once. */
struct IntFields {
    int code;
    const char *names[4];
    vljFieldID ids[4] = {};
    vljFieldID get(int k) {
        if (!ids[k])
            if (vljClass c = bean_classInfoServerClass(code)) ids[k] = vljGetField(c, names[k], "I");
        return ids[k];
    }
    int32_t read(vljObject o, int k) {
        // A field that cannot be found reads as 0 instead of stopping the conversion.
        vljFieldID f = get(k);
        return f ? vljGetIntField(o, f) : 0;
    }
};
// The codes 11 and 12 pick the class in bean_classInfoServerClass. A point has two fields, so
// indexes 2 and 3 must not be asked of it.
IntFields pointFields{11, {"x", "y", nullptr, nullptr}};
IntFields rectFields{12, {"x", "y", "width", "height"}};

// Makes a Java object of the class with this code. The result is a local reference the caller must
// release, or null when the class or constructor is not found. The arguments have to match the
// signature, which the compiler cannot check.
template <typename... A>
vljObject newOfCode(int code, const char *signature, vljMethodID &cache, A... args) {
    vljClass c = bean_classInfoServerClass(code);
    if (!c) return nullptr;
    // The constructor id is kept in the caller's variable. Each class and signature therefore
    // needs a cache of its own: sharing one would call the first class's constructor for the
    // second.
    if (!cache) cache = vljGetConstructor(c, signature);
    return cache ? vljCreateObject(c, cache, args...) : nullptr;
}
vljMethodID g_pointCtor = nullptr, g_rectCtor = nullptr, g_colorCtor = nullptr;

ValueCell bean_GetPoint(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return pointer_cell(nullptr);
    Local p{getObjectResult(o, r)};
    if (!p.ref) return pointer_cell(nullptr);
    // Allocated only after the Java call has succeeded, so an error raised by the getter leaves no
    // block behind. The caller owns the block, and release_Block frees it.
    auto *pt = static_cast<Point *>(utCalloc(1, sizeof(Point)));
    pt->h = static_cast<int16_t>(pointFields.read(p.ref, 0));
    pt->v = static_cast<int16_t>(pointFields.read(p.ref, 1));
    return pointer_cell(pt);
}
void bean_SetPoint(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    const auto *p = static_cast<const Point *>(v.p);
    // The horizontal coordinate goes first, to match the x, y order in which bean_GetPoint reads
    // the fields.
    vljObject arg = p ? newOfCode(11, "(II)V", g_pointCtor, static_cast<int>(p->h), static_cast<int>(p->v)) : nullptr;
    callSetter(o, r, arg, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, arg); });
}

ValueCell bean_GetRect(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    // Allocated before the getter test because a rectangle property answers with a zero rectangle,
    // not a null pointer, when there is no getter or the Java result is null. That is also why the
    // call below has to free it on an error.
    auto *rect = static_cast<Rect *>(utCalloc(1, sizeof(Rect)));
    if (!hasGetter(o, r)) return pointer_cell(rect);
    vljObject res = nullptr;
    try {
        res = getObjectResult(o, r);
    } catch (...) {
        utFree(rect);
        throw;
    }
    Local j{res};
    if (j.ref) {
        int32_t x = rectFields.read(j.ref, 0), y = rectFields.read(j.ref, 1);
        int32_t w = rectFields.read(j.ref, 2), h = rectFields.read(j.ref, 3);
        // Java keeps a corner and a size, the host four edges. With x 10, y 20, width 100 and
        // height 50 this gives left 10, top 20, right 110 and bottom 70.
        rect->top = y;
        rect->left = x;
        // The sum is made in unsigned arithmetic because signed overflow is undefined in C++,
        // while unsigned addition wraps.
        rect->bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
        rect->right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
    }
    return pointer_cell(rect);
}
void bean_SetRect(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    const auto *q = static_cast<const Rect *>(v.p);
    vljObject arg = nullptr;
    if (q) {
        // The inverse of bean_GetRect: edges 10 and 110 give width 100 again. The subtraction is
        // unsigned for the same overflow reason as the addition there.
        int w = static_cast<int32_t>(static_cast<uint32_t>(q->right) - static_cast<uint32_t>(q->left));
        int h = static_cast<int32_t>(static_cast<uint32_t>(q->bottom) - static_cast<uint32_t>(q->top));
        arg = newOfCode(12, "(IIII)V", g_rectCtor, static_cast<int>(q->left), static_cast<int>(q->top), w, h);
    }
    callSetter(o, r, arg, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, arg); });
}

ValueCell bean_GetNumericArray(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    vxArray *a = nullptr;
    if (hasGetter(o, r)) {
        Local j{getObjectResult(o, r)};
        // Code 13 is read as one dimension, otherwise as two. bean_SetNumericArray makes the same
        // choice with the signatures "[D" and "[[D", and the two must stay in step.
        if (j.ref) a = jDouble2mDouble_ND(j.ref, r->javaType == 13 ? 1 : 2);
    }
    // One fallback covers a missing getter, a null Java array and a conversion without result, so
    // readers receive an array in each case and never a null pointer.
    if (!a) a = emptyDouble();
    vxSetArrayScope(a, 0);
    return pointer_cell(a);
}
void bean_SetNumericArray(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    vljObject arg = v.p ? mNumericArray2jDouble_ND(static_cast<const vxArray *>(v.p), r->javaType == 13 ? "[D" : "[[D")
                        : nullptr;
    callSetter(o, r, arg, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, arg); });
}

ValueCell bean_GetObject(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasGetter(o, r)) return pointer_cell(nullptr);
    // The global reference belongs to the caller, and release_JavaObject gives it back.
    return pointer_cell(keepGlobal(getObjectResult(o, r)));
}
void bean_SetObject(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    if (!hasSetter(o, r)) return;
    // The reference comes from the caller and stays the caller's, so null is passed as the made
    // object: callSetter would otherwise release it.
    callSetter(o, r, nullptr, [&](vljObject i, vljMethodID m) { vljCallVoidMethod(i, m, static_cast<vljObject>(v.p)); });
}

ValueCell bean_GetJavaValue(GObject *o, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    // Made before the getter test so that a property without a getter reads as a zeroed value of
    // its Java type. From here on each way out has to return jv or free it.
    JavaValue *jv = javaValue_new(r->javaType);
    if (!hasGetter(o, r)) return pointer_cell(jv);
    vljClearExceptionError();
    vljObject self = instanceOf(o);
    vljMethodID m = r->getter;
    vljObject l = nullptr;
    // The method must be called by the variant for its return type, so the Java type in the record
    // has to agree with the getter's signature. Objects, arrays and strings share the default
    // case.
    switch (r->javaType) {
    case 1: jv->b = vljCallByteMethod(self, m); break;
    case 2: jv->z = vljCallBooleanMethod(self, m); break;
    case 3: jv->c = vljCallCharMethod(self, m); break;
    case 4: jv->s = vljCallShortMethod(self, m); break;
    case 5: jv->i = vljCallIntMethod(self, m); break;
    case 6: jv->j = vljCallLongMethod(self, m); break;
    case 7: jv->f = vljCallFloatMethod(self, m); break;
    case 8: jv->d = vljCallDoubleMethod(self, m); break;
    default: l = vljCallObjectMethod(self, m); break;
    }
    // The new value and a possible object result are both dropped before the error is raised. The
    // lines after this block count on the raise not returning, since jv is already freed.
    if (vljExceptionCheck()) {
        vljReleaseObject(l);
        javaValue_free(jv);
        vljErrorIfException();
    }
    // For primitive types l is still null here and keepGlobal leaves it so, which lets
    // javaValue_free treat both kinds of value alike.
    jv->l = keepGlobal(l);
    return pointer_cell(jv);
}

void bean_SetJavaValue(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    const auto *jv = static_cast<const JavaValue *>(v.p);
    if (!hasSetter(o, r) || !jv) return;
    callSetter(o, r, nullptr, [&](vljObject i, vljMethodID m) {
        // The type in the value chooses how the argument is passed, not the one in the record, so
        // a caller has to supply a value whose type fits the setter. Smaller integers are widened
        // to int, and float to double, for the call.
        switch (jv->javaType) {
        case 1: vljCallVoidMethod(i, m, static_cast<int>(jv->b)); break;
        case 2: vljCallVoidMethod(i, m, jv->z ? 1 : 0); break;
        case 3: vljCallVoidMethod(i, m, static_cast<int>(jv->c)); break;
        case 4: vljCallVoidMethod(i, m, static_cast<int>(jv->s)); break;
        case 5: vljCallVoidMethod(i, m, static_cast<int>(jv->i)); break;
        case 6: vljCallVoidMethod(i, m, static_cast<int64_t>(jv->j)); break;
        case 7: vljCallVoidMethod(i, m, static_cast<double>(jv->f)); break;
        case 8: vljCallVoidMethod(i, m, jv->d); break;
        default: vljCallVoidMethod(i, m, jv->l); break;
        }
    });
}

/* Callback and event-data records: slots of the object, by event index. */
ValueCell bean_GetCallback(GObject *o, const PropertyRecord *rec) {
    BeanObject *b = asBeanObject(o);
    // The slot's own callback is returned, not a copy, and its template has no release function:
    // the object keeps ownership. The pointer is good until the next set of the same event.
    return pointer_cell(b->callbacks ? b->callbacks[asBeanProp(rec)->index] : nullptr);
}
void bean_SetCallback(GObject *o, ValueCell v, const PropertyRecord *rec) {
    BeanObject *b = asBeanObject(o);
    if (!b->callbacks) return;
    int k = asBeanProp(rec)->index;
    auto cb = static_cast<MCallback>(v.p);
    bool was = IsMCallbackExecutable(b->callbacks[k]), now = IsMCallbackExecutable(cb);
    // The listener hears only of a change between executable and not executable. Replacing one
    // executable callback by another stays silent. It is called before the slot is changed, so it
    // still sees the old callback there.
    if (g_callbackListener && was != now) g_callbackListener(b, k, now);
    // Copied before the old one is destroyed, because cb may be the very pointer bean_GetCallback
    // handed out from this slot.
    MCallback copy = CopyMCallback(cb);
    DestroyMCallback(b->callbacks[k]);
    b->callbacks[k] = copy;
}
ValueCell bean_GetEventData(GObject *o, const PropertyRecord *rec) {
    BeanObject *b = asBeanObject(o);
    // Gives the address of the object's slot, borrowed as with callbacks, so a later event changes
    // what the pointer shows.
    return pointer_cell(b->eventData ? &b->eventData[asBeanProp(rec)->index] : nullptr);
}
void bean_SetEventData(GObject *o, ValueCell v, const PropertyRecord *rec) {
    BeanObject *b = asBeanObject(o);
    const auto *jv = static_cast<const JavaValue *>(v.p);
    if (!jv || !b->eventData) return;
    JavaValue &slot = b->eventData[asBeanProp(rec)->index];
    // bean_GetEventData hands out this address, so a value read and set back arrives as the slot
    // itself, with nothing to copy.
    if (&slot == jv) return;
    // The plain assignment overwrites the slot's reference, so the old one is remembered first. It
    // is released last, after a new global reference is taken, because the incoming value may
    // share it. The caller keeps its own reference.
    vljObject old = slot.l;
    slot = *jv;
    slot.l = vljNewGlobalRef(jv->l);
    vljReleaseObject(old);
}

}  // namespace

/* ============================================================ Java values */

namespace {

vljMethodID objectEquals() {
    // Looked up on first need and kept; a failed lookup is repeated on the next comparison.
    static vljMethodID id = nullptr;
    if (!id) {
        vljClass c = vljFindClass("java/lang/Object");
        if (c) id = vljGetMethod(c, "equals", "(Ljava/lang/Object;)Z");
    }
    return id;
}

bool javaEquals(vljObject a, vljObject b) {
    // Two nulls are equal, and a null never equals an object. This also keeps the method from
    // being called on a null instance.
    if (!a || !b) return a == b;
    vljMethodID eq = objectEquals();
    // Java's equals decides, so two different string objects with the same text count as equal, as
    // do two references to one object. If the method cannot be found, the answer is unequal.
    return eq && vljCallBooleanMethod(a, eq, b);
}

// Frees a value under construction when a conversion raises an error. release hands the value over
// and leaves the guard with null, which javaValue_free ignores.
struct JavaValueGuard {
    JavaValue *v;
    ~JavaValueGuard() { javaValue_free(v); }
    JavaValue *release() {
        JavaValue *r = v;
        v = nullptr;
        return r;
    }
};

}  // namespace

JavaValue *javaValue_new(int32_t javaType) {
    // The block is zeroed, so the reference starts out null and the value can be freed before it
    // has been filled in.
    auto *v = static_cast<JavaValue *>(utCalloc(1, sizeof(JavaValue)));
    v->javaType = javaType;
    return v;
}

void *javaValue_copy(const void *value, const PropertyRecord *) {
    if (!value) return nullptr;
    const auto *src = static_cast<const JavaValue *>(value);
    JavaValue *v = javaValue_new(src->javaType);
    *v = *src;
    // The structure copy would leave both values with one reference, and each is freed on its own.
    // An object type gets a second global reference; for codes 0 to 8 the reference is null.
    v->l = isObjectJavaType(src->javaType) ? vljNewGlobalRef(src->l) : nullptr;
    return v;
}

void javaValue_free(JavaValue *v) {
    if (!v) return;
    // The block holds a global reference, and freeing the memory alone would keep the Java object
    // alive.
    vljReleaseObject(v->l);
    utFree(v);
}
void javaValue_free(void *value, const PropertyRecord *) { javaValue_free(static_cast<JavaValue *>(value)); }

bool javaValue_equal(const JavaValue *a, const JavaValue *b) {
    if (!a || !b) return a == b;
    // The type decides which member holds the value, so values of different types are unequal even
    // when their numbers agree: int 1 does not equal long 1.
    if (a->javaType != b->javaType) return false;
    switch (a->javaType) {
    case 1: return a->b == b->b;
    case 2: return a->z == b->z;
    case 3: return a->c == b->c;
    case 4: return a->s == b->s;
    case 5: return a->i == b->i;
    case 6: return a->j == b->j;
    // Floats and doubles are compared by value: NaN is unequal to itself, and 0.0 equals -0.0,
    // which differs from equals on Java's boxed types.
    case 7: return a->f == b->f;
    case 8: return a->d == b->d;
    default: return javaEquals(a->l, b->l);
    }
}
bool javaValue_equal(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    return javaValue_equal(static_cast<const JavaValue *>(a->p), static_cast<const JavaValue *>(b->p));
}

JavaValue *Matrix_to_JavaValue(const vxArray *value, const BeanPropInfo *rec) {
    // The type is taken from the record and stored in the value, where later copying, comparing
    // and setting read it. The guard matters because the converters below can raise a host error
    // on unsuitable input.
    JavaValueGuard g{javaValue_new(rec ? rec->javaType : 0)};
    JavaValue *v = g.v;
    switch (v->javaType) {
    case 1: v->b = static_cast<int8_t>(Matrix_to_int(value)); break;
    case 3: v->c = static_cast<uint16_t>(Matrix_to_int(value)); break;
    case 4: v->s = static_cast<int16_t>(Matrix_to_int(value)); break;
    case 5: v->i = Matrix_to_int(value); break;
    // Booleans are read as on/off text through the shared table, in which the value 1 is "on".
    // This mirrors javaValueToMatrix, which shows them as "on" and "off".
    case 2: v->z = Matrix_to_EnumStrs_EnumValue(value, &g_onOff) == 1; break;
    case 6: v->j = Matrix_to_Real(value); break;
    case 7: v->f = static_cast<float>(Matrix_to_Real(value)); break;
    case 8: v->d = Matrix_to_Real(value); break;
    case 9: {
        char *s = Matrix_to_string(value);
        // A missing string becomes an empty Java string, so the value does not end up with null
        // merely because there was no text. The host text is freed once Java has its own copy.
        v->l = keepGlobal(vljCreateString(s ? s : ""));
        utFree(s);
        break;
    }
    case 13:
    case 14: v->l = keepGlobal(mNumericArray2jDouble_ND(value, v->javaType == 13 ? "[D" : "[[D")); break;
    default: v->l = keepGlobal(javaConvertVormelToClosestJavaObject(value)); break;
    }
    return g.release();
}

JavaValue *Matrix_to_JavaStringArray(const vxArray *value, const BeanPropInfo *) {
    NStrings *ns = Matrix_to_NStrings(value);
    std::unique_ptr<NStrings, void (*)(NStrings *)> owned(ns, [](NStrings *p) { free_NStrings(p); });
    // The type is fixed at 15 whatever the record says, so its reference is treated as an object's
    // when the value is copied or compared.
    JavaValueGuard g{javaValue_new(15)};
    vljClass strings = vljFindClass("java/lang/String");
    // No strings, or a count of zero or less, makes an array of length 0, not a null one. With the
    // count at zero the loop never touches ns, which may be null.
    size_t n = ns && ns->count > 0 ? static_cast<size_t>(ns->count) : 0;
    vljObject arr = strings ? vljCreateObjectArray(n, strings, nullptr) : nullptr;
    vljReleaseObject(strings);
    for (size_t i = 0; arr && i < n; ++i) {
        vljObject s = vljCreateString(ns->strings[i] ? ns->strings[i] : "");
        // The array holds the string from here on, so the local reference is given back in each
        // round; a long list would otherwise pile up local references.
        vljSetObjectArrayElement(arr, i, s);
        vljReleaseObject(s);
    }
    g.v->l = keepGlobal(arr);
    return g.release();
}

/* ===================================================== value types 4, 5 */

namespace {

/* The value a get-converter converts: read through the record with an
 * object (and given back afterwards), else the cell's. */
template <typename F>
vxArray *convertValue(const PropertyRecord *rec, GObject *o, const ValueCell *value, F convert) {
    // Without an object the value is borrowed from the cell and not released here; a missing cell
    // is passed on as null, so the converters have to accept null.
    if (!o) return convert(value ? value->p : nullptr);
    void *p = prop_GetPointer(rec, o);
    vxArray *a = nullptr;
    try {
        a = convert(p);
    } catch (...) {
        // The getter may have allocated the value or taken a global reference, and a converter
        // that raises an error must not keep it from going back through the record's release
        // function.
        prop_ReleasePointer(rec, o, p);
        throw;
    }
    prop_ReleasePointer(rec, o, p);
    return a;
}

vxArray *javaValueToMatrix(const JavaValue *v) {
    if (!v) return emptyDouble();
    switch (v->javaType) {
    case 0: return emptyDouble();
    case 1: return JByte2vxArray(v->b);
    case 2: return vxCreateString(v->z ? "on" : "off");
    case 3: return JChar2vxArray(v->c);
    case 4: return JShort2vxDoubleArray(v->s);
    case 5: return JInt2vxDoubleArray(v->i);
    case 6: return JLong2vxDoubleArray(v->j);
    case 7: return JFloat2vxDoubleArray(v->f);
    case 8: return JDouble2vxArray(v->d);
    // A null string shows as empty text, whereas other null references below show as an empty
    // numeric matrix, so the kind of the property can still be seen.
    case 9: return v->l ? JString2vxArray(v->l) : vxCreateString("");
    case 13:
    case 14: return v->l ? jDouble2mDouble_ND(v->l, v->javaType == 13 ? 1 : 2) : emptyDouble();
    // The converter is given a new global reference, not v's own: v is released by its owner after
    // the conversion and needs its reference until then.
    default: return v->l ? javaConvertJavaObjectToClosestVormelArray(vljNewGlobalRef(v->l)) : emptyDouble();
    }
}

}  // namespace

vxArray *get_JavaValue_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value, const EnumStrs *) {
    return convertValue(rec, o, value, [](void *p) { return javaValueToMatrix(static_cast<const JavaValue *>(p)); });
}

vxArray *get_JavaStringArray_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value,
                                       const EnumStrs *) {
    return convertValue(rec, o, value, [](void *p) {
        const auto *v = static_cast<const JavaValue *>(p);
        return jString2mChar_ND(v ? v->l : nullptr, 1);
    });
}

vxArray *get_EventData_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value,
                                 const EnumStrs *) {
    return convertValue(rec, o, value, [](void *p) {
        const auto *v = static_cast<const JavaValue *>(p);
        // Depth 0 expands the event object itself into a structure but not the objects in its
        // fields, which are converted to the closest host value. The type stored in the value, not
        // in the record, picks the class description.
        return v ? javaToVormelByClassInfo(v->l, v->javaType, 0) : emptyDouble();
    });
}

int conv_JavaValue(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                   const char *defaultName, const EnumStrs *) {
    const BeanPropInfo *r = asBeanProp(rec);
    // A record may bring its own conversion, as the string array template does; the general one
    // covers the rest.
    BeanFromMatrixFcn from = r->fromMatrix ? r->fromMatrix : Matrix_to_JavaValue;
    JavaValueGuard g{from(value, r)};
    if (!o) {
        // The list of defaults keeps the pointer beyond this call, so ownership moves to it and
        // the guard is emptied.
        defaults_SetPointer(defaultName, g.release(), list);
        return kConvertDone;
    }
    // Here the guard stays in charge and frees the value after the set. That works because the
    // setters do not keep the pointer: bean_SetJavaValue passes the contents to Java and
    // bean_SetEventData copies them.
    prop_SetPointer(rec, o, g.v);
    return kConvertDone;
}

ValueCell javaValue_fromMatrix(const vxArray *value, const PropertyRecord *rec) {
    const BeanPropInfo *r = asBeanProp(rec);
    BeanFromMatrixFcn from = r->fromMatrix ? r->fromMatrix : Matrix_to_JavaValue;
    // The caller owns the new value in the cell and frees it with javaValue_free.
    return pointer_cell(from(value, r));
}

void *javaObject_copy(const void *value, const PropertyRecord *) {
    // The cell holds a bare reference with no block around it, so a copy is simply one more global
    // reference to the same Java object, to be released separately.
    return vljNewGlobalRef(static_cast<vljObject>(const_cast<void *>(value)));
}
void javaObject_free(void *value, const PropertyRecord *) { vljReleaseObject(static_cast<vljObject>(value)); }
bool javaObject_equal(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    return javaEquals(static_cast<vljObject>(a->p), static_cast<vljObject>(b->p));
}

vxArray *get_JavaObject_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value, const EnumStrs *) {
    return convertValue(rec, o, value, [](void *p) {
        auto ref = static_cast<vljObject>(p);
        // As in javaValueToMatrix, the converter receives a reference of its own, because
        // convertValue still releases this one.
        return ref ? javaConvertJavaObjectToClosestVormelArray(vljNewGlobalRef(ref)) : emptyDouble();
    });
}

int conv_JavaObject(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                    const char *defaultName, const EnumStrs *) {
    vljObject local = javaConvertVormelToClosestJavaObject(value);
    if (!o) {
        /* A default outlives the call: it keeps a global reference. */
        defaults_SetPointer(defaultName, keepGlobal(local), list);
        return kConvertDone;
    }
    // With an object the local reference is enough, because the setter uses it during the call.
    // The guard gives it back afterwards, also when setting the property raises an error.
    Local temp{local};
    prop_SetPointer(rec, o, local);
    return kConvertDone;
}

ValueCell Matrix_to_JavaObject(const vxArray *value, const PropertyRecord *) {
    // Unlike conv_JavaObject, which converts other host values to the closest Java object, this
    // accepts only values that are Java objects already. The error leaves the function, so the
    // unwrapping below never sees another class.
    if (!vxIsA(value, "java")) vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::ExpectedJavaObject));
    return pointer_cell(keepGlobal(mJava2jObject(value)));
}

/* ============================================================= templates */

namespace {

// The one word a colour property takes besides a colour. The colour template below points to this
// table.
EnumStrsItem g_noneItems[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_none = {1, g_noneItems};

// These undo what the matching getter handed out: free a value, release a global reference,
// destroy a colour or array, or free a plain block from utStrdup or utCalloc. A template must pair
// its getter with the right one, since they receive an untyped pointer.
void release_JavaValue(void *p, const PropertyRecord *, GObject *) { javaValue_free(static_cast<JavaValue *>(p)); }
void release_JavaObject(void *p, const PropertyRecord *, GObject *) { vljReleaseObject(static_cast<vljObject>(p)); }
void release_Color(void *p, const PropertyRecord *, GObject *) { destroy_ColorPtr(static_cast<ColorPtr>(p)); }
void release_Block(void *p, const PropertyRecord *, GObject *) { utFree(p); }
void release_Array(void *p, const PropertyRecord *, GObject *) { vxDestroyArray(static_cast<vxArray *>(p)); }

BeanPropInfo makeTemplate(int type, PropGetFcn get, PropGetConvertFcn getConvert, PropSetFcn set,
                          PropSetConvertFcn setConvert, PropReleaseFcn release, BeanFromMatrixFcn fromMatrix = nullptr,
                          uint32_t flags = 1023) {
    // Zeroes what is not set below. The Java type, getter and setter thus start empty, and a
    // record used in that state reads neutral values and ignores sets, because hasGetter and
    // hasSetter answer false.
    BeanPropInfo t{};
    t.rec.name = "";
    t.rec.get = get;
    t.rec.getConvert = getConvert;
    t.rec.set = set;
    t.rec.setConvert = setConvert;
    // The default 1023 sets the ten lowest bits; event data passes 896, which is 512 + 256 + 128
    // and so leaves out the lowest seven.
    t.rec.flags = flags;
    t.rec.type = type;
    t.rec.release = release;
    t.fromMatrix = fromMatrix;
    return t;
}

// Built once, on the first call. beanTemplate uses the enumerator's number as the index, so the
// entries have to stand in the order of BeanTemplate. Callback and EventData have no release
// function because their getters return the object's own storage.
const BeanPropInfo *templates() {
    static const BeanPropInfo table[] = {
        /* JavaValue */
        makeTemplate(kTypeJavaObject, bean_GetJavaValue, nullptr, bean_SetJavaValue, nullptr, release_JavaValue,
                     Matrix_to_JavaValue),
        /* JavaObject */
        makeTemplate(kTypeJavaGlobal, bean_GetObject, nullptr, bean_SetObject, nullptr, release_JavaObject),
        /* StringArray */
        makeTemplate(kTypeJavaObject, bean_GetJavaValue, get_JavaStringArray_as_Matrix, bean_SetJavaValue, nullptr,
                     release_JavaValue, Matrix_to_JavaStringArray),
        /* Color */
        [] {
            BeanPropInfo t = makeTemplate(kTypeColorOrNone, bean_GetColor, get_ColorOrNone_as_Matrix, bean_SetColor,
                                          conv_ColorOrNone, release_Color);
            t.rec.enums = &g_none;
            return t;
        }(),
        /* Rectangle */
        makeTemplate(kTypeRect, bean_GetRect, get_Rect_as_Matrix, bean_SetRect, conv_Rect, release_Block),
        /* Point */
        makeTemplate(kTypePoint, bean_GetPoint, get_Point_as_Matrix, bean_SetPoint, conv_Point, release_Block),
        /* Int */
        makeTemplate(kTypeInt, bean_GetInt, get_Int_as_Matrix, bean_SetInt, conv_NonNegativeInt, nullptr),
        /* Boolean */
        [] {
            BeanPropInfo t = makeTemplate(kTypeEnum, bean_GetBoolean, nullptr, bean_SetBoolean, nullptr, nullptr);
            t.rec.enums = &g_onOff;
            return t;
        }(),
        /* Double */
        [] {
            BeanPropInfo t = makeTemplate(kTypeDouble, bean_GetDouble, get_Real_as_Matrix, bean_SetDouble,
                                          conv_FiniteDouble, nullptr);
            t.rec.defaultDouble = -1.0;
            return t;
        }(),
        /* String */
        [] {
            BeanPropInfo t = makeTemplate(kTypeString, bean_GetString, get_String_as_Matrix, bean_SetString,
                                          conv_String, release_Block);
            t.rec.defaultString = "";
            return t;
        }(),
        /* NumericArray */
        makeTemplate(kTypeMatrix, bean_GetNumericArray, get_Matrix_as_Matrix, bean_SetNumericArray,
                     conv_NumericArray, release_Array),
        /* Callback */
        makeTemplate(kTypeCallback, bean_GetCallback, nullptr, bean_SetCallback, nullptr, nullptr),
        /* EventData */
        makeTemplate(kTypeJavaObject, bean_GetEventData, get_EventData_as_Matrix, bean_SetEventData, nullptr, nullptr,
                     nullptr, 896),
    };
    // Catches an added or dropped entry at compile time, but not two entries in the wrong order.
    static_assert(sizeof table / sizeof table[0] == static_cast<size_t>(BeanTemplate::Count),
                  "a template per BeanTemplate");
    return table;
}

}  // namespace

// The table is shared and constant, so a caller wanting its own name, type or methods in the
// record works on a copy.
const BeanPropInfo &beanTemplate(BeanTemplate t) { return templates()[static_cast<int>(t)]; }

// Gives the bean-specific kinds their own host presentation and leaves the others to two general
// ones. Type 6, a long, has no case and lies within 0 to 8, so it is handled as JavaValue; type 20
// or -3 is handled as JavaObject.
const BeanPropInfo &beanTemplateForJavaType(int javaType) {
    switch (javaType) {
    case 2: return beanTemplate(BeanTemplate::Boolean);
    case 5: return beanTemplate(BeanTemplate::Int);
    case 8: return beanTemplate(BeanTemplate::Double);
    case 9: return beanTemplate(BeanTemplate::String);
    case 10: return beanTemplate(BeanTemplate::Color);
    case 11: return beanTemplate(BeanTemplate::Point);
    case 12: return beanTemplate(BeanTemplate::Rectangle);
    case 13:
    case 14: return beanTemplate(BeanTemplate::NumericArray);
    case 15: return beanTemplate(BeanTemplate::StringArray);
    default:
        return javaType >= 0 && javaType <= 8 ? beanTemplate(BeanTemplate::JavaValue)
                                              : beanTemplate(BeanTemplate::JavaObject);
    }
}

/* ================================================== class descriptions */

vljClass bean_classInfoServerClass(int code) {
    // One slot per code from 1 to 15, with slot 0 unused. The classes stay cached for the life of
    // the program and are shared by the callers, which must not release what they get.
    static vljClass slots[16] = {};
    static vljClass server = nullptr;
    static vljMethodID getClassName = nullptr;
    // The server class and its method are looked up once both exist on the Java side; until the
    // class is found, each call tries again and returns null.
    if (!server) {
        server = vljFindClass("com/quintaris/xpi/bean/ClassInfoServer");
        if (server) getClassName = vljGetStaticMethod(server, "getClassName", "(I)Ljava/lang/String;");
    }
    // Keeps the index within the slots. Other codes give null, which newOfCode and the id lookups
    // treat as a class that is not there.
    if (code < 1 || code > 15) return nullptr;
    if (!slots[code] && getClassName) {
        // Java supplies the class name, so the mapping from code to class lives there and not in
        // this function. A name whose class cannot be loaded leaves the slot empty, and the next
        // call asks again.
        vljObject name = vljCallStaticObjectMethod(server, getClassName, code);
        if (name) {
            const char *chars = vljGetString(name);
            if (chars) slots[code] = vljFindClass(chars);
            vljReleaseString(name, chars);
            vljReleaseObject(name);
        }
    }
    return slots[code];
}

namespace {

struct ColorIds {
    vljMethodID r = nullptr, g = nullptr, b = nullptr;
    bool get() {
        // The red method stands for all three, which are looked up together. The result still
        // tests each, so a colour is never read with one component missing.
        if (!r)
            if (vljClass c = bean_classInfoServerClass(10)) {
                r = vljGetMethod(c, "getRed", "()I");
                g = vljGetMethod(c, "getGreen", "()I");
                b = vljGetMethod(c, "getBlue", "()I");
            }
        return r && g && b;
    }
} g_colorIds;

}  // namespace

ColorPtr bean_javaColorToColor(vljObject color) {
    if (!color || !g_colorIds.get()) return nullptr;
    // Java's components run from 0 to 255, the host's from 0 to 1: 255 becomes 1.0 and 51 becomes
    // 0.2.
    const double scale = 1.0 / 255.0;
    int32_t r = vljCallIntMethod(color, g_colorIds.r), g = vljCallIntMethod(color, g_colorIds.g),
            b = vljCallIntMethod(color, g_colorIds.b);
    return make_ColorPtr(r * scale, g * scale, b * scale);
}

vljObject bean_colorToJavaColor(ColorPtr color) {
    if (!color) return nullptr;
    // The constructor takes fractions as floats, so no scaling by 255 is needed here. Each
    // component is rounded to single precision first and then passed as a double, the form a float
    // takes in a C variable argument list.
    return newOfCode(10, "(FFF)V", g_colorCtor, static_cast<double>(static_cast<float>(get_ColorPtr_red(color))),
                     static_cast<double>(static_cast<float>(get_ColorPtr_green(color))),
                     static_cast<double>(static_cast<float>(get_ColorPtr_blue(color))));
}

namespace {

// The class and member ids for reading Java's class descriptions, filled by the first successful
// get. The functions below use them without asking again, so they must be reached through
// javaToVormelByClassInfo, which calls get first.
struct ClassInfoIds {
    vljClass server = nullptr, info = nullptr, beanInterface = nullptr;
    vljMethodID getClassInfo = nullptr, isClassArray = nullptr, getBeanIndex = nullptr;
    vljMethodID field[10] = {}; /* by Java type code 1 to 8, and 9 for objects */
    vljFieldID constantNames = nullptr, fieldNames = nullptr, constantTypes = nullptr, fieldTypes = nullptr,
               isArray = nullptr, arrayType = nullptr;
    bool get() {
        // arrayType is looked up last, so its being set means the whole sequence has run. A
        // failure leaves it null, and the next call starts over, keeping the classes already
        // found.
        if (arrayType) return true;
        if (!server && !(server = vljFindClass("com/quintaris/xpi/bean/ClassInfoServer"))) return false;
        if (!info && !(info = vljFindClass("com/quintaris/xpi/bean/ClassInfo"))) return false;
        // This class is optional: without it getBeanIndex stays null and objectFieldValue simply
        // finds no bean instances.
        if (!beanInterface) beanInterface = vljFindClass("com/quintaris/xpi/bean/VormelBeanInterface");
        if (beanInterface && !getBeanIndex)
            getBeanIndex = vljGetStaticMethod(beanInterface, "getBeanIndex", "(Ljava/lang/Object;)I");
        getClassInfo = vljGetStaticMethod(server, "getClassInfo", "(I)Lcom/quintaris/xpi/bean/ClassInfo;");
        isClassArray = vljGetStaticMethod(server, "isClassArray", "(I)Z");
        // names and sigs run in parallel with field and are indexed by Java type code, entry 0
        // being unused. The signatures differ only in their return type and take the element and
        // the field's index.
        static const char *names[10] = {nullptr,       "getByteField", "getBooleanField", "getCharField",
                                        "getShortField", "getIntField", "getLongField",    "getFloatField",
                                        "getDoubleField", "getObjectField"};
        static const char *sigs[10] = {nullptr,
                                       "(Ljava/lang/Object;I)B",
                                       "(Ljava/lang/Object;I)Z",
                                       "(Ljava/lang/Object;I)C",
                                       "(Ljava/lang/Object;I)S",
                                       "(Ljava/lang/Object;I)I",
                                       "(Ljava/lang/Object;I)J",
                                       "(Ljava/lang/Object;I)F",
                                       "(Ljava/lang/Object;I)D",
                                       "(Ljava/lang/Object;I)Ljava/lang/Object;"};
        for (int k = 1; k < 10; ++k) field[k] = vljGetMethod(info, names[k], sigs[k]);
        constantNames = vljGetField(info, "constantNames", "[Ljava/lang/String;");
        fieldNames = vljGetField(info, "fieldNames", "[Ljava/lang/String;");
        constantTypes = vljGetField(info, "constantTypes", "[I");
        fieldTypes = vljGetField(info, "fieldTypes", "[I");
        isArray = vljGetField(info, "isArray", "Z");
        arrayType = vljGetField(info, "arrayType", "I");
        return arrayType != nullptr;
    }
} g_ci;

vxArray *objectFieldValue(vljObject info, vljObject element, int index, int type, int depth);

/* One field of a structure element through the description. */
vxArray *fieldValue(vljObject info, vljObject element, int index, int type, int depth) {
    // The type code selects the reader with the matching return type and is also its index in
    // g_ci.field. A type outside 1 to 8 is read as an object.
    switch (type) {
    case 1: return JByte2vxArray(vljCallByteMethod(info, g_ci.field[1], element, index));
    case 2: return JBoolean2vxArray(vljCallBooleanMethod(info, g_ci.field[2], element, index));
    case 3: return JChar2vxArray(vljCallCharMethod(info, g_ci.field[3], element, index));
    case 4: return JShort2vxDoubleArray(vljCallShortMethod(info, g_ci.field[4], element, index));
    case 5: return JInt2vxDoubleArray(vljCallIntMethod(info, g_ci.field[5], element, index));
    case 6: return JLong2vxDoubleArray(vljCallLongMethod(info, g_ci.field[6], element, index));
    case 7: return JFloat2vxDoubleArray(vljCallFloatMethod(info, g_ci.field[7], element, index));
    case 8: return JDouble2vxArray(vljCallDoubleMethod(info, g_ci.field[8], element, index));
    default: return objectFieldValue(info, element, index, type, depth);
    }
}

vxArray *objectFieldValue(vljObject info, vljObject element, int index, int type, int depth) {
    // The guard owns the field's object for the whole function, so the conversions below borrow it
    // and each return releases it.
    Local o{vljCallObjectMethod(info, g_ci.field[9], element, index)};
    // Strings are settled before the general null test, because a null string gives empty text and
    // the other types give an empty matrix.
    if (type == 9) return o.ref ? JString2vxArray(o.ref) : vxCreateString("");
    if (!o.ref) return emptyDouble();
    switch (type) {
    case 10: {
        ColorPtr c = bean_javaColorToColor(o.ref);
        if (!c) return emptyDouble();
        // A colour becomes a 1-by-3 row of red, green and blue between 0 and 1. The values are
        // copied out before the host colour is destroyed.
        vxArray *a = vxCreateDoubleMatrix(1, 3, vxREAL);
        vxGetPr(a)[0] = get_ColorPtr_red(c);
        vxGetPr(a)[1] = get_ColorPtr_green(c);
        vxGetPr(a)[2] = get_ColorPtr_blue(c);
        destroy_ColorPtr(c);
        return a;
    }
    case 11: {
        // A point becomes the 1-by-2 row x, y, with the coordinates at full int range, as they do
        // not pass through the host's Point.
        vxArray *a = vxCreateDoubleMatrix(1, 2, vxREAL);
        vxGetPr(a)[0] = pointFields.read(o.ref, 0);
        vxGetPr(a)[1] = pointFields.read(o.ref, 1);
        return a;
    }
    case 15: return jString2mChar_ND(o.ref, 1);
    default: break;
    }
    // A field may hold a bean that already has a graphics object. A positive index marks such an
    // instance, and it is shown as its handle so that scripts reach the same object. If there is
    // no handle for the index, the field is converted like other objects.
    int beanIndex = g_ci.getBeanIndex ? vljCallStaticIntMethod(g_ci.beanInterface, g_ci.getBeanIndex, o.ref) : 0;
    if (beanIndex > 0 && g_indexToHandle) {
        double h = g_indexToHandle(beanIndex);
        if (h != -1.0) return vxCreateDoubleScalar(h);
    }
    // The depth limits how far nested objects are expanded, which also ends the recursion when
    // objects refer to each other in a circle. With depth 1 an object in a field becomes a
    // structure, and the objects in that structure arrive here with depth 0 and are converted to
    // the closest value.
    if (depth < 1) return javaConvertJavaObjectToClosestVormelArray(vljNewGlobalRef(o.ref));
    return javaToVormelByClassInfo(o.ref, type, depth - 1);
}

/* An array's int elements, copied; empty for null. */
std::vector<int32_t> intsOf(vljObject arr) {
    std::vector<int32_t> v(arr ? vljGetArrayLength(arr) : 0);
    // Leaves before asking Java for the elements of a null or empty array. If the elements cannot
    // be had later on, the vector keeps its length and holds zeros.
    if (v.empty()) return v;
    int32_t *e = vljGetIntArrayElements(arr);
    if (e) std::copy(e, e + v.size(), v.begin());
    vljReleaseIntArrayElements(arr, e);
    return v;
}

/* Structure elements described by info: the object itself when n is 1 and
 * it is no array, else the array's elements. */
vxArray *asStructure(vljObject info, vljObject object, size_t n, bool isArrayObject, int depth) {
    Local cNames{vljGetObjectField(info, g_ci.constantNames)};
    Local cTypes{vljGetObjectField(info, g_ci.constantTypes)};
    Local fNames{vljGetObjectField(info, g_ci.fieldNames)};
    Local fTypes{vljGetObjectField(info, g_ci.fieldTypes)};
    // Null tells the caller that no structure can be made, as distinct from a structure without
    // fields. Missing field names are accepted and count as none.
    if (!cNames.ref || !cTypes.ref) return nullptr;
    int nConst = static_cast<int>(vljGetArrayLength(cNames.ref));
    size_t nFields = fNames.ref ? vljGetArrayLength(fNames.ref) : 0;
    std::vector<int32_t> types = intsOf(fTypes.ref);
    std::vector<std::string> names(nFields);
    for (size_t f = 0; f < nFields; ++f) {
        Local s{vljGetObjectArrayElement(fNames.ref, f)};
        const char *chars = vljGetString(s.ref);
        names[f] = chars ? chars : "";
        // The characters are copied into the string before they are released, since the names have
        // to last until the structure is created.
        vljReleaseString(s.ref, chars);
    }
    std::vector<const char *> cnames;
    // These pointers lead into the strings of names, so names must not change or grow between here
    // and the creation of the structure.
    for (const auto &s : names) cnames.push_back(s.c_str());
    vxArray *result = vxCreateStructMatrix(n, 1, static_cast<int>(nFields), cnames.data());
    for (size_t k = 0; k < n; ++k) {
        // For a single object a new local reference is made because the guard releases what it
        // holds, and the caller's own reference has to survive.
        Local element{isArrayObject ? vljGetObjectArrayElement(object, k) : vljNewLocalRef(object)};
        for (size_t f = 0; f < nFields; ++f) {
            int type = f < types.size() ? types[f] : 0;
            // The description numbers constants first and fields after them, so the fields start
            // at nConst: with 3 constants, field 1 is asked for as index 4. Only fields enter the
            // structure. A field beyond the end of the type list counts as type 0.
            vxSetFieldByNumber(result, k, static_cast<int>(f),
                               fieldValue(info, element.ref, nConst + static_cast<int>(f), type, depth));
        }
    }
    return result;
}

}  // namespace

vxArray *javaToVormelByClassInfo(vljObject object, int javaType, int depth) {
    // The ids must be there before the description can be asked for, so g_ci.get comes ahead of
    // the Java calls below. Type 0, a null object and missing support classes give an empty
    // matrix, not an error.
    if (javaType == 0 || !object || !g_ci.get()) return emptyDouble();
    Local info{vljCallStaticObjectMethod(g_ci.server, g_ci.getClassInfo, javaType)};
    if (!info.ref) return emptyDouble();
    if (javaType == 9) return JString2vxArray(object);
    size_t n = 1;
    bool isArrayObject = vljGetBooleanField(info.ref, g_ci.isArray);
    if (isArrayObject) {
        int e = vljGetIntField(info.ref, g_ci.arrayType);
        n = vljGetArrayLength(object);
        // Strings and nested arrays may differ in size from element to element, so they go into an
        // n-by-1 cell array, each element converted with the element type e. Array levels do not
        // use up depth. A cell for a null element is left unset.
        if (e == 9 || vljCallStaticBooleanMethod(g_ci.server, g_ci.isClassArray, e)) {
            vxArray *cells = vxCreateCellMatrix(n, 1);
            for (size_t k = 0; k < n; ++k) {
                Local el{vljGetObjectArrayElement(object, k)};
                if (el.ref) vxSetCell(cells, k, javaToVormelByClassInfo(el.ref, e, depth));
            }
            return cells;
        }
        if (e >= 1 && e <= 8) {
            using Conv = vxArray *(*)(vljArray);
            // Indexed by the element's type code, with entry 0 unused, so the order has to follow
            // the codes 1 to 8.
            static const Conv convs[9] = {nullptr,
                                          JByteArray2vxDoubleArray,
                                          JBooleanArray2vxLogicalArray,
                                          JCharArray2vxDoubleArray,
                                          JShortArray2vxDoubleArray,
                                          JIntArray2vxDoubleArray,
                                          JLongArray2vxDoubleArray,
                                          JFloatArray2vxDoubleArray,
                                          JDoubleArray2vxArray};
            // When the conversion gives no array, control goes on to the description of the array
            // type itself, further down.
            if (vxArray *a = convs[e](object)) return a;
        } else {
            // For objects of one class the element's description is used, not the array's. An
            // array of 3 objects with fields x and y becomes a 3-by-1 structure with those two
            // fields.
            Local elementInfo{vljCallStaticObjectMethod(g_ci.server, g_ci.getClassInfo, e)};
            if (!elementInfo.ref) return emptyDouble();
            vxArray *s = asStructure(elementInfo.ref, object, n, true, depth);
            return s ? s : emptyDouble();
        }
    }
    vxArray *s = asStructure(info.ref, object, n, isArrayObject, depth);
    /* A description without constants yields no structure: an empty value
     * stands for it. */
    return s ? s : emptyDouble();
}
