/* vlj.cpp — the stand-in virtual machine: classes, members, references,
 * calls, strings, arrays and the pending exception.
 *
 * Divisions: state and references; classes and members; calls; objects,
 * strings and arrays; exceptions; controls.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "vlj/vlj_internal.h"

using namespace vlji;

/* ====================================================== state, references */

namespace {

// One entry per reference handed out. Several entries may share an object, which lives while any
// of them, a field or an array slot still holds it.
struct RefEntry {
    ObjPtr obj;
    bool global;
};

// The flag is separate because an exception may have an empty message.
struct Exc {
    bool set = false;
    std::string cls, msg;
};

/* Never destroyed: references and classes outlive every static of the
 * library that may still hold them at exit. */
struct State {
    // Keyed by the id inside the reference; a missing id means the reference was released.
    std::unordered_map<uintptr_t, RefEntry> refs;
    // Starts at 1 so that no reference equals null. Ids are not reused, so a stale reference is
    // noticed instead of reaching a newer object.
    uintptr_t nextRef = 1;
    size_t locals = 0, globals = 0;
    // Keyed by slash name, as in java/lang/String or [I. Classes are held by pointer and never
    // erased, so a Cls * stays valid.
    std::map<std::string, std::unique_ptr<Cls>> classes;
    std::map<const void *, std::string> buffers; /* element and character copies */
    // While pending is set, enterCall refuses calls. An exception moved to saved no longer blocks
    // them, but vljErrorIfException still reports it.
    Exc pending, saved;
    size_t faults = 0;
    std::string lastFault;
    // calls is advanced by enterCall; failAt is the count at which a call is made to fail, and 0
    // turns this off.
    size_t calls = 0, failAt = 0;
    bool started = false;
    ojExternalDoubleConverter converter = nullptr;
    ojExternalDoubleDestroyListener destroyListener = nullptr;
};

State &S() {
    static State *s = new State;
    return *s;
}

// A reference is a shifted number, not an address: id 1 becomes 0x10, id 2 becomes 0x20. It must
// never be dereferenced directly.
vljObject toRef(uintptr_t id) { return reinterpret_cast<vljObject>(id << 4); }
uintptr_t toId(vljObject r) { return reinterpret_cast<uintptr_t>(r) >> 4; }

// Each call makes a new reference, even to the same object, and each has to be released by itself.
// A null object gives a null reference and is not counted.
vljObject addRef(const ObjPtr &o, bool global) {
    if (!o) return nullptr;
    State &s = S();
    uintptr_t id = s.nextRef++;
    s.refs.emplace(id, RefEntry{o, global});
    (global ? s.globals : s.locals)++;
    return toRef(id);
}

void ensureStarted() {
    State &s = S();
    if (s.started) return;
    // Set before the classes are defined, because findClass calls this function again and would
    // otherwise start over.
    s.started = true;
    defineHostClasses();
}

}  // namespace

vlji::Obj::~Obj() {
    // The object owns its host array, which goes when the last holder lets the object go.
    if (hostArray) vxDestroyArray(hostArray);
}

// Records misuse of the interface and lets the program go on. It posts no exception, and only the
// latest text is kept.
void vlji::fault(const std::string &what) {
    State &s = S();
    ++s.faults;
    s.lastFault = what;
    std::fprintf(stderr, "vlj fault: %s\n", what.c_str());
}

ObjPtr vlji::deref(vljObject ref) {
    // Null is a legal input and gives null without a fault; only an unknown id counts as misuse.
    // The shared pointer returned keeps the object alive even if the reference is released
    // meanwhile.
    if (!ref) return nullptr;
    auto it = S().refs.find(toId(ref));
    if (it == S().refs.end()) {
        fault("use of a released Java reference");
        return nullptr;
    }
    return it->second.obj;
}

vljObject vlji::newLocal(const ObjPtr &o) { return addRef(o, false); }

std::string vlji::dotted(const std::string &slashName) {
    std::string d = slashName;
    for (char &c : d)
        if (c == '/') c = '.';
    return d;
}

void vljInit() { ensureStarted(); }

vljObject vljNewGlobalRef(vljObject obj) { return addRef(deref(obj), true); }
vljObject vljNewLocalRef(vljObject obj) { return addRef(deref(obj), false); }

void vljReleaseObject(vljObject obj) {
    if (!obj) return;
    State &s = S();
    auto it = s.refs.find(toId(obj));
    if (it == s.refs.end()) {
        fault("release of a released Java reference");
        return;
    }
    (it->second.global ? s.globals : s.locals)--;
    /* The object may release others as it dies: erase first. */
    ObjPtr keep = std::move(it->second.obj);
    s.refs.erase(it);
}

// Compares objects, not references, so two references to one object are equal, and so are two
// nulls.
bool vljIsSameObject(vljObject a, vljObject b) { return deref(a) == deref(b); }

/* ===================================================== classes, members */

Cls *vlji::findClass(const std::string &name) {
    // Lets a lookup work without an earlier vljInit.
    ensureStarted();
    State &s = S();
    auto it = s.classes.find(name);
    if (it != s.classes.end()) return it->second.get();
    if (name.size() < 2 || name[0] != '[') return nullptr;
    /* Array classes exist for every element class. */
    const Cls *element = nullptr;
    char code = name[1];
    if (code == '[') {
        element = findClass(name.substr(1));
        code = 'L';
    } else if (code == 'L') {
        if (name.back() != ';') return nullptr;
        // Takes the name between "[L" and ";". In [Ljava/lang/String; that is 19 - 3 = 16
        // characters from position 2, java/lang/String.
        element = findClass(name.substr(2, name.size() - 3));
    } else if (!std::strchr("ZBCSIJFD", code) || name.size() != 2) {
        return nullptr;
    }
    // An array of an unknown class is unknown too.
    if (code == 'L' && !element) return nullptr;
    auto c = std::make_unique<Cls>();
    c->name = name;
    c->super = findClass("java/lang/Object");
    c->arrayElem = code;
    c->elementClass = element;
    Cls *raw = c.get();
    // Later lookups return this same Cls, which vljIsInstanceOf relies on when it compares
    // pointers.
    s.classes[name] = std::move(c);
    return raw;
}

ObjPtr vlji::newObject(const char *slashName) {
    Cls *c = findClass(slashName);
    // Aborts, because the names passed here are expected to be defined; use findClass where a
    // missing class is an ordinary result.
    if (!c) {
        std::fprintf(stderr, "vlj: no class %s\n", slashName);
        std::abort();
    }
    auto o = std::make_shared<Obj>();
    o->cls = c;
    return o;
}

void vljDefineClass(const vljClassSpec &spec) {
    State &s = S();
    // Defining a class again reuses its Cls, so objects and class references made earlier see the
    // new members.
    auto &slot = s.classes[spec.name];
    if (!slot) {
        slot = std::make_unique<Cls>();
        slot->name = spec.name;
    }
    Cls *c = slot.get();
    // The root class keeps a null super, which ends the walks up the chain. Other superclasses
    // must be defined first, since an unknown name also gives null.
    if (spec.name != "java/lang/Object")
        c->super = findClass(spec.superName.empty() ? "java/lang/Object" : spec.superName);
    // Updates a matching member in place, so method and field ids already handed out stay valid.
    // Members that the new definition does not mention are kept.
    auto upsert = [&](const std::string &name, const std::string &sig, bool isStatic, bool isField, vljNative body) {
        for (auto &m : c->members)
            if (m->name == name && m->signature == sig && m->isField == isField) {
                m->isStatic = isStatic;
                m->body = std::move(body);
                return;
            }
        auto m = std::make_unique<vljMember>();
        m->name = name;
        m->signature = sig;
        m->isStatic = isStatic;
        m->isField = isField;
        m->owner = c;
        m->body = std::move(body);
        c->members.push_back(std::move(m));
    };
    for (const auto &f : spec.fields) upsert(f.name, f.signature, f.isStatic, true, nullptr);
    for (const auto &m : spec.methods) upsert(m.name, m.signature, m.isStatic, false, m.body);
}

namespace {

// Searches the class itself before its superclasses, so an overriding member is found first. The
// signature must match exactly, return type included.
const vljMember *lookup(const Cls *c, const char *name, const char *sig, bool field) {
    for (; c; c = c->super)
        for (const auto &m : c->members)
            if (m->isField == field && m->name == name && m->signature == sig) return m.get();
    return nullptr;
}

// A class reference is a reference to a java/lang/Class object, whose classOf leads to the Cls.
const Cls *classOfRef(vljClass cls) {
    ObjPtr o = deref(cls);
    return o ? o->classOf : nullptr;
}

vljMethodID getMember(vljClass cls, const char *name, const char *sig, bool field, int wantStatic) {
    const Cls *c = classOfRef(cls);
    if (!c || !name || !sig) return nullptr;
    const vljMember *m = lookup(c, name, sig, field);
    // wantStatic is 1 for static members only, 0 for instance members only and -1 for either. A
    // member of the wrong kind is reported as missing.
    if (m && wantStatic >= 0 && m->isStatic != (wantStatic == 1)) m = nullptr;
    if (!m) vljThrowNew(field ? "java/lang/NoSuchFieldError" : "java/lang/NoSuchMethodError", name);
    return m;
}

}  // namespace

vljClass vljFindClass(const char *slashName) {
    Cls *c = slashName ? findClass(slashName) : nullptr;
    if (!c) {
        vljThrowNew("java/lang/NoClassDefFoundError", slashName ? slashName : "");
        return nullptr;
    }
    // The class object is made once and kept, so two lookups of a class compare equal in
    // vljIsSameObject.
    if (!c->classObject) {
        auto o = std::make_shared<Obj>();
        o->cls = findClass("java/lang/Class");
        o->classOf = c;
        c->classObject = o;
    }
    // Counted as a global reference, and a new one on each call, so the caller has to release each
    // of them.
    return addRef(c->classObject, true);
}

vljMethodID vljGetMethod(vljClass cls, const char *name, const char *signature) {
    return getMember(cls, name, signature, false, -1);
}
vljMethodID vljGetStaticMethod(vljClass cls, const char *name, const char *signature) {
    return getMember(cls, name, signature, false, 1);
}
vljMethodID vljGetConstructor(vljClass cls, const char *signature) {
    return getMember(cls, "<init>", signature, false, 0);
}
vljFieldID vljGetField(vljClass cls, const char *name, const char *signature) {
    return getMember(cls, name, signature, true, -1);
}

bool vljIsInstanceOf(vljObject obj, vljClass cls) {
    ObjPtr o = deref(obj);
    const Cls *want = classOfRef(cls);
    // Null is an instance of no class.
    if (!o || !want) return false;
    for (const Cls *c = o->cls; c; c = c->super)
        if (c == want) return true;
    return false;
}

std::string vljGetClassName(vljObject obj) {
    ObjPtr o = deref(obj);
    return o ? dotted(o->cls->name) : std::string();
}

/* ================================================================= calls */

bool vlji::enterCall() {
    State &s = S();
    // A call refused because of a pending exception is not counted.
    if (s.pending.set) return false;
    ++s.calls;
    // With failAt = 3 two calls pass and the third posts the error. Later ones pass again once the
    // exception is cleared, because the count has moved on.
    if (s.failAt && s.calls == s.failAt) {
        vljThrowNew("java/lang/OutOfMemoryError", "Java heap space");
        return false;
    }
    return true;
}

namespace {

std::vector<vljValue> readArgs(const std::string &sig, va_list ap) {
    std::vector<vljValue> args;
    size_t i = sig.find('(');
    // The types come from the signature: (ILjava/lang/String;[D)V reads an int and two object
    // references. The caller's arguments must match it, as nothing else describes them.
    if (i == std::string::npos) return args;
    for (++i; i < sig.size() && sig[i] != ')'; ++i) {
        vljValue v;
        char t = sig[i];
        if (t == '[' || t == 'L') {
            while (sig[i] == '[') ++i;
            // Leaves i on the semicolon, so the loop's own step reaches the next parameter.
            if (sig[i] == 'L') i = sig.find(';', i);
            v.tag = 'L';
            v.l = va_arg(ap, vljObject);
        } else if (t == 'J') {
            v.tag = 'J';
            v.i = va_arg(ap, int64_t);
        } else if (t == 'F' || t == 'D') {
            v.tag = t;
            // A float passed through an ellipsis arrives as a double, so both codes are read
            // alike.
            v.d = va_arg(ap, double);
        } else {
            v.tag = t;
            // Boolean, byte, char and short are promoted to int when passed through an ellipsis.
            v.i = va_arg(ap, int);
        }
        args.push_back(v);
    }
    return args;
}

/* The method the object's own class gives for the id's name and signature. */
const vljMember *dispatch(const Obj *self, const vljMember *m) {
    // Static methods and constructors run exactly as the id says; a constructor must not be
    // swapped for that of a subclass.
    if (!self || m->isStatic || m->name == "<init>") return m;
    const vljMember *own = lookup(self->cls, m->name.c_str(), m->signature.c_str(), false);
    return own ? own : m;
}

vljValue invoke(vljObject target, vljMethodID m, bool isStatic, va_list ap) {
    vljValue none;
    if (!m || m->isField) {
        fault("call through a null or field id");
        return none;
    }
    ObjPtr self;
    if (!isStatic) {
        if (!target) {
            // A null target raises an exception as in Java, while a released one, below, is
            // recorded as a fault.
            if (!S().pending.set) vljThrowNew("java/lang/NullPointerException", m->name.c_str());
            return none;
        }
        self = deref(target);
        if (!self) return none;
    }
    std::vector<vljValue> args = readArgs(m->signature, ap);
    // Released references among the arguments are caught before enterCall, so such a call is
    // neither counted nor run.
    for (const vljValue &a : args)
        if (a.tag == 'L' && a.l && !deref(a.l)) return none;
    if (!enterCall()) return none;
    const vljMember *body = dispatch(self.get(), m);
    // A method defined without a body is counted and does nothing; the caller gets an empty value.
    if (!body->body) return none;
    return body->body(isStatic ? nullptr : target, args);
}

}  // namespace

// A macro because va_start must stand in the variadic function itself. It declares result in the
// caller's scope.
#define VLJ_CALL(result, isStatic, target, m)          \
    va_list ap;                                        \
    va_start(ap, m);                                   \
    vljValue result = invoke(target, m, isStatic, ap); \
    va_end(ap)

vljObject vljCreateObject(vljClass cls, vljMethodID ctor, ...) {
    const Cls *c = classOfRef(cls);
    if (!c || !ctor) return nullptr;
    // Checked before anything is made; invoke would refuse the constructor anyway.
    if (S().pending.set) return nullptr;
    auto o = std::make_shared<Obj>();
    o->cls = c;
    // The reference comes first because the constructor's body receives its object through it.
    vljObject self = newLocal(o);
    va_list ap;
    va_start(ap, ctor);
    invoke(self, ctor, false, ap);
    va_end(ap);
    // When the constructor throws, the caller gets null and has nothing to release.
    if (S().pending.set) {
        vljReleaseObject(self);
        return nullptr;
    }
    return self;
}

void vljCallVoidMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    // An object result is not wanted here, so its reference is released instead of leaking.
    if (r.tag == 'L') vljReleaseObject(r.l);
}
int32_t vljCallIntMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return static_cast<int32_t>(r.i);
}
bool vljCallBooleanMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return r.i != 0;
}
int8_t vljCallByteMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return static_cast<int8_t>(r.i);
}
uint16_t vljCallCharMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return static_cast<uint16_t>(r.i);
}
int16_t vljCallShortMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return static_cast<int16_t>(r.i);
}
double vljCallLongMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    // The value travels as a double, which holds whole numbers exactly up to 2^53.
    return static_cast<double>(r.i);
}
float vljCallFloatMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return static_cast<float>(r.d);
}
double vljCallDoubleMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    return r.d;
}
vljObject vljCallObjectMethod(vljObject obj, vljMethodID m, ...) {
    VLJ_CALL(r, false, obj, m);
    // The caller takes over the reference. Any result that is not an object comes back as null.
    return r.tag == 'L' ? r.l : nullptr;
}
// The class argument is ignored; the method id alone says what to run.
void vljCallStaticVoidMethod(vljClass, vljMethodID m, ...) {
    VLJ_CALL(r, true, nullptr, m);
    if (r.tag == 'L') vljReleaseObject(r.l);
}
int32_t vljCallStaticIntMethod(vljClass, vljMethodID m, ...) {
    VLJ_CALL(r, true, nullptr, m);
    return static_cast<int32_t>(r.i);
}
bool vljCallStaticBooleanMethod(vljClass, vljMethodID m, ...) {
    VLJ_CALL(r, true, nullptr, m);
    return r.i != 0;
}
vljObject vljCallStaticObjectMethod(vljClass, vljMethodID m, ...) {
    VLJ_CALL(r, true, nullptr, m);
    return r.tag == 'L' ? r.l : nullptr;
}

#undef VLJ_CALL

namespace {

Slot *fieldSlot(vljObject obj, vljFieldID f) {
    if (!f || !f->isField) {
        fault("field access through a null or method id");
        return nullptr;
    }
    ObjPtr o = deref(obj);
    if (!o) {
        // Only a true null raises; for a released reference deref has already recorded the fault.
        if (!obj && !S().pending.set) vljThrowNew("java/lang/NullPointerException", f->name.c_str());
        return nullptr;
    }
    // The first access creates the slot, for a read as well. The pointer points into the object,
    // so it is good only while the caller's reference keeps the object alive.
    return &o->fields[f->name];
}

}  // namespace

int32_t vljGetIntField(vljObject obj, vljFieldID f) {
    Slot *s = fieldSlot(obj, f);
    return s ? static_cast<int32_t>(s->i) : 0;
}
bool vljGetBooleanField(vljObject obj, vljFieldID f) {
    Slot *s = fieldSlot(obj, f);
    return s && s->i != 0;
}
vljObject vljGetObjectField(vljObject obj, vljFieldID f) {
    Slot *s = fieldSlot(obj, f);
    // Each read makes a new local reference for the caller to release, or null when the field is
    // null.
    return s ? newLocal(s->l) : nullptr;
}
void vljSetIntField(vljObject obj, vljFieldID f, int32_t v) {
    if (Slot *s = fieldSlot(obj, f)) {
        s->tag = 'I';
        s->i = v;
    }
}
void vljSetObjectField(vljObject obj, vljFieldID f, vljObject v) {
    if (Slot *s = fieldSlot(obj, f)) {
        s->tag = 'L';
        // Stores the object and not the reference, so the caller still owns v and may release it
        // at once.
        s->l = deref(v);
    }
}

/* ================================================ objects, strings, arrays */

vljString vljCreateString(const char *text) {
    // Creating a string passes through enterCall, so it counts for vljFailCall and fails while an
    // exception is pending.
    if (!text || !enterCall()) return nullptr;
    ObjPtr o = newObject("java/lang/String");
    o->text = text;
    return newLocal(o);
}

const char *vljGetString(vljString s) {
    ObjPtr o = deref(s);
    if (!o) return nullptr;
    char *copy = static_cast<char *>(std::malloc(o->text.size() + 1));
    std::memcpy(copy, o->text.c_str(), o->text.size() + 1);
    // The copy belongs to the caller until vljReleaseString. It does not depend on the string
    // reference, which may go first.
    S().buffers[copy] = "string";
    return copy;
}

namespace {

void giveBack(const void *p, const char *kind) {
    if (!p) return;
    auto it = S().buffers.find(p);
    // The kind must match as well as the address, so an int[] buffer given to vljReleaseString is
    // a fault and is not freed. A second release is caught the same way.
    if (it == S().buffers.end() || it->second != kind) {
        fault(std::string("release of an unknown ") + kind + " buffer");
        return;
    }
    S().buffers.erase(it);
    std::free(const_cast<void *>(p));
}

// An elem of 0 accepts an array of any type. Objects that are not arrays have no element code and
// give null.
ObjPtr arrayOf(vljArray a, char elem) {
    ObjPtr o = deref(a);
    if (!o || !o->elem || (elem && o->elem != elem)) return nullptr;
    return o;
}

vljArray makeArray(const std::string &className, char elem, size_t n) {
    if (!enterCall()) return nullptr;
    Cls *c = findClass(className);
    if (!c) return nullptr;
    auto o = std::make_shared<Obj>();
    o->cls = c;
    o->elem = elem;
    o->items.resize(n);
    // Every slot carries the element code from the start, before any value is stored.
    for (Slot &s : o->items) s.tag = elem;
    return newLocal(o);
}

}  // namespace

void vljReleaseString(vljString, const char *chars) { giveBack(chars, "string"); }

size_t vljGetArrayLength(vljArray a) {
    ObjPtr o = arrayOf(a, 0);
    // Null and objects that are not arrays give 0, the same as an empty array.
    return o ? o->items.size() : 0;
}

vljArray vljCreateIntArray(size_t n, const int32_t *values) {
    vljArray a = makeArray("[I", 'I', n);
    if (a && values)
        for (size_t i = 0; i < n; ++i) deref(a)->items[i].i = values[i];
    return a;
}

vljArray vljCreateDoubleArray(size_t n, const double *values) {
    vljArray a = makeArray("[D", 'D', n);
    if (a && values)
        for (size_t i = 0; i < n; ++i) deref(a)->items[i].d = values[i];
    return a;
}

vljArray vljCreatePrimitiveArray(char code, size_t n) {
    // strchr also finds the terminating zero, so a code of 0 has to be excluded separately.
    if (!std::strchr("ZBCSIJFD", code) || !code) return nullptr;
    return makeArray(std::string("[") + code, code, n);
}

vljArray vljCreateObjectArray(size_t n, vljClass elementClass, vljObject initial) {
    const Cls *c = classOfRef(elementClass);
    if (!c) return nullptr;
    std::string name = c->name[0] == '[' ? "[" + c->name : "[L" + c->name + ";";
    vljArray a = makeArray(name, 'L', n);
    if (a && initial) {
        ObjPtr init = deref(initial);
        // All slots share the one object; no copies are made.
        for (Slot &s : deref(a)->items) s.l = init;
    }
    return a;
}

int32_t *vljGetIntArrayElements(vljArray a) {
    ObjPtr o = arrayOf(a, 'I');
    if (!o) return nullptr;
    // The extra element keeps the request above zero bytes, since malloc(0) may return null and an
    // empty array still needs a buffer to register.
    auto *p = static_cast<int32_t *>(std::malloc((o->items.size() + 1) * sizeof(int32_t)));
    for (size_t i = 0; i < o->items.size(); ++i) p[i] = static_cast<int32_t>(o->items[i].i);
    S().buffers[p] = "int[]";
    return p;
}

void vljReleaseIntArrayElements(vljArray a, int32_t *elems) {
    // The caller worked on a copy, so this is where changes reach the array. It has to happen
    // before giveBack frees the buffer.
    if (ObjPtr o = arrayOf(a, 'I'); o && elems && S().buffers.count(elems))
        for (size_t i = 0; i < o->items.size(); ++i) o->items[i].i = elems[i];
    giveBack(elems, "int[]");
}

double *vljGetDoubleArrayElements(vljArray a) {
    ObjPtr o = arrayOf(a, 'D');
    if (!o) return nullptr;
    auto *p = static_cast<double *>(std::malloc((o->items.size() + 1) * sizeof(double)));
    for (size_t i = 0; i < o->items.size(); ++i) p[i] = o->items[i].d;
    S().buffers[p] = "double[]";
    return p;
}

void vljReleaseDoubleArrayElements(vljArray a, double *elems) {
    // Writes the copy back as for int arrays; until then the array keeps its old values.
    if (ObjPtr o = arrayOf(a, 'D'); o && elems && S().buffers.count(elems))
        for (size_t i = 0; i < o->items.size(); ++i) o->items[i].d = elems[i];
    giveBack(elems, "double[]");
}

vljObject vljGetObjectArrayElement(vljArray a, size_t i) {
    ObjPtr o = arrayOf(a, 'L');
    if (!o) return nullptr;
    // The index is unsigned, so a negative one passed by mistake becomes huge and is caught here
    // too.
    if (i >= o->items.size()) {
        vljThrowNew("java/lang/ArrayIndexOutOfBoundsException", "");
        return nullptr;
    }
    return newLocal(o->items[i].l);
}

void vljSetObjectArrayElement(vljArray a, size_t i, vljObject v) {
    ObjPtr o = arrayOf(a, 'L');
    if (!o) return;
    if (i >= o->items.size()) {
        vljThrowNew("java/lang/ArrayIndexOutOfBoundsException", "");
        return;
    }
    o->items[i].l = deref(v);
}

/* ============================================================ exceptions */

bool vljExceptionCheck() { return S().pending.set; }

void vljClearExceptionError() {
    S().pending = Exc{};
    S().saved = Exc{};
}

void vljSaveExceptionError() {
    State &s = S();
    // Without a pending exception an earlier saved one is kept; otherwise the newer one replaces
    // it.
    if (!s.pending.set) return;
    s.saved = s.pending;
    s.pending = Exc{};
}

void vljErrorIfException() {
    State &s = S();
    // A pending exception goes before a saved one. Both are cleared before reporting, and e is a
    // copy, so the report does not depend on them.
    Exc e = s.pending.set ? s.pending : s.saved;
    s.pending = Exc{};
    s.saved = Exc{};
    if (!e.set) return;
    vxErrMsgIdAndTxt("VORMEL:Java:GenericException", "Java exception occurred:\n%s: %s", dotted(e.cls).c_str(),
                     e.msg.c_str());
}

void vljThrowNew(const char *slashClassName, const char *message) {
    State &s = S();
    if (s.pending.set) return; /* the first one stays */
    s.pending.set = true;
    // Only the name is recorded. No class is looked up and no object is made, so this also works
    // for classes that are not defined.
    s.pending.cls = slashClassName ? slashClassName : "java/lang/Throwable";
    s.pending.msg = message ? message : "";
}

/* ============================================================== controls */

size_t vljFaultCount() { return S().faults; }
// Points into the stored text, so copy it if it must survive the next fault.
const char *vljLastFault() { return S().lastFault.c_str(); }
size_t vljLocalRefCount() { return S().locals; }
size_t vljGlobalRefCount() { return S().globals; }
size_t vljBufferCount() { return S().buffers.size(); }

void vljFailCall(size_t nth) {
    // Counting starts afresh, so nth is relative to this call: 1 fails the very next counted call
    // and 0 turns failing off.
    S().calls = 0;
    S().failAt = nth;
}
size_t vljCallCount() { return S().calls; }

vljValue vljPeekField(vljObject obj, const char *name) {
    vljValue v;
    ObjPtr o = deref(obj);
    if (!o || !name) return v;
    // Looks without creating a slot, unlike the field getters, and raises no exception for a null
    // object.
    auto it = o->fields.find(name);
    if (it == o->fields.end()) return v;
    v.tag = it->second.tag;
    v.i = it->second.i;
    v.d = it->second.d;
    // The caller has to release this reference, which also shows in vljLocalRefCount.
    if (v.tag == 'L') v.l = newLocal(it->second.l);
    return v;
}

void vljPokeField(vljObject obj, const char *name, vljValue v) {
    ObjPtr o = deref(obj);
    if (!o || !name) return;
    Slot &s = o->fields[name];
    s.tag = v.tag;
    s.i = v.i;
    s.d = v.d;
    // Storing a primitive lets go of any object the slot held before.
    s.l = v.tag == 'L' ? deref(v.l) : nullptr;
}

// The two callbacks are only kept here for the getters below; nothing in the machine's own code
// calls them.
void ojSetExternalDoubleConverter(ojExternalDoubleConverter fcn) { S().converter = fcn; }
void ojSetExternalDoubleDestroyListener(ojExternalDoubleDestroyListener fcn) { S().destroyListener = fcn; }
ojExternalDoubleConverter ojGetExternalDoubleConverter() { return S().converter; }
ojExternalDoubleDestroyListener ojGetExternalDoubleDestroyListener() { return S().destroyListener; }
