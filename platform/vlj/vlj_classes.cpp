/* vlj_classes.cpp — the Java classes the host ships and the library calls:
 * the language's boxes and String, the windowing toolkit's Point and
 * Rectangle, and the graphics library's value classes (KDColor, KDHandle,
 * KDLineStyles, KDPoint, KDPoint3, KDRectangle, KDView, VLArrayRef).
 */
#include <cstring>

#include "vlj/vlj_internal.h"

using namespace vlji;

namespace {

using Args = std::vector<vljValue>;

vljValue none() { return vljValue{}; }

// Turns a call value into one that can be stored. For objects the reference is resolved to a
// shared pointer, so the field keeps its object alive after the caller has released the reference.
Slot slotOf(const vljValue &v) {
    Slot s;
    s.tag = v.tag;
    s.i = v.i;
    s.d = v.d;
    if (v.tag == 'L') s.l = deref(v.l);
    return s;
}

// The inverse of slotOf. Each read of an object field makes a new local reference, which then
// belongs to whoever receives the value.
vljValue valueOf(const Slot &s) {
    vljValue v;
    v.tag = s.tag;
    v.i = s.i;
    v.d = s.d;
    if (s.tag == 'L') v.l = newLocal(s.l);
    return v;
}

/* A class whose constructor stores its arguments in the named fields, in
 * order, and whose getters return them. */
struct ValueClass {
    // Slash-separated class name, passed on to vljDefineClass as it is.
    const char *name;
    const char *fieldSig;   /* every field has it */
    std::vector<const char *> fields;
    // May be shorter than fields, or empty as for Point and Rectangle, but must not be longer,
    // since getter k takes its field name from fields[k].
    std::vector<const char *> getters; /* getters[k] returns fields[k]; "" for none */
};

// One signature serves the fields, the constructor parameters and the getter results. For KDPoint,
// with "D" and the fields x and y, the constructor becomes "(DD)V" and getX becomes "()D".
void defineValueClass(const ValueClass &vc) {
    vljClassSpec spec;
    spec.name = vc.name;
    std::string ctorSig = "(";
    for (const char *f : vc.fields) {
        spec.fields.push_back({f, vc.fieldSig, false});
        ctorSig += vc.fieldSig;
    }
    ctorSig += ")V";
    // Copied into strings because the constructor lambda outlives vc, which is usually a temporary
    // in the caller's argument list.
    std::vector<std::string> fields(vc.fields.begin(), vc.fields.end());
    spec.methods.push_back({"<init>", ctorSig, false, [fields](vljObject self, Args &a) {
                                ObjPtr o = deref(self);
                                // Stops at the shorter of the two lists, so a call with too few
                                // arguments leaves the remaining fields as they were.
                                for (size_t k = 0; k < fields.size() && k < a.size(); ++k)
                                    o->fields[fields[k]] = slotOf(a[k]);
                                return none();
                            }});
    for (size_t k = 0; k < vc.getters.size(); ++k) {
        if (!*vc.getters[k]) continue;
        std::string field = vc.fields[k];
        spec.methods.push_back({vc.getters[k], std::string("()") + vc.fieldSig, false,
                                [field](vljObject self, Args &) { return valueOf(deref(self)->fields[field]); }});
    }
    vljDefineClass(spec);
}

/* Boxes compare by value, everything else by identity. */
bool sameValue(const ObjPtr &a, const ObjPtr &b) {
    // Covers the same object on both sides and also two nulls, which count as equal. After this
    // the classes must match exactly, so an Integer 1 and a Double 1 differ.
    if (a == b) return true;
    if (!a || !b || a->cls != b->cls) return false;
    // Strings keep their characters in text and not in a "value" field, so they need their own
    // comparison.
    if (a->cls->name == "java/lang/String") return a->text == b->text;
    auto va = a->fields.find("value"), vb = b->fields.find("value");
    if (va == a->fields.end() || vb == b->fields.end()) return false;
    // Compares both number members, so the same line works for boxes whose value sits in i and for
    // Double, whose value sits in d.
    return va->second.i == vb->second.i && va->second.d == vb->second.d;
}

// The field must be called "value": sameValue and javaConvertJavaObjectToClosestVormelArray in
// vlj_convert.cpp read it by that name.
void defineBox(const char *name, const char *sig, const char *getter) {
    defineValueClass({name, sig, {"value"}, {getter}});
}

/* The class-information service's descriptions, by Java type code. */
std::map<int, ObjPtr> &classInfos() {
    // Filled by vljSetClassInfo. Holding the objects by shared pointer keeps a description alive
    // after its registrar has released the reference.
    static auto *m = new std::map<int, ObjPtr>;
    return *m;
}

/* Bean instances the Java side knows by index. */
std::map<const Obj *, std::pair<std::weak_ptr<Obj>, int>> &beanIndices() {
    // Keyed by the object's address, with a weak pointer beside the index. The map therefore does
    // not prolong a bean's life, and the weak pointer shows whether an entry still belongs to the
    // object now at that address.
    static auto *m = new std::map<const Obj *, std::pair<std::weak_ptr<Obj>, int>>;
    return *m;
}

// The codes for object and array types are those codeOfSignature in vlj_beans.cpp assigns, so the
// two tables must change together.
const char *classNameOfCode(int code) {
    switch (code) {
    case 9: return "java/lang/String";
    case 10: return "java/awt/Color";
    case 11: return "java/awt/Point";
    case 12: return "java/awt/Rectangle";
    case 13: return "[D";
    case 14: return "[[D";
    case 15: return "[Ljava/lang/String;";
    default: return nullptr; /* primitives have no class */
    }
}

/* The slot named by a ClassInfo's index: constants first, then fields. */
Slot readByIndex(vljObject info, const vljValue &object, const vljValue &index) {
    // Treats the two name lists as one sequence. With 3 constants and 2 fields, index 0 to 2 picks
    // a constant, 3 is the first field, 4 the second, and 5 throws. A null ClassInfo or object
    // throws as well, and the slot returned then is empty.
    ObjPtr ci = deref(info), o = deref(object.l);
    if (!ci || !o) {
        vljThrowNew("java/lang/NullPointerException", "getField");
        return Slot{};
    }
    int64_t k = index.i;
    // The order of the two names fixes the numbering; swapping them would give every index another
    // meaning as soon as both lists have entries.
    for (const char *list : {"constantNames", "fieldNames"}) {
        const ObjPtr &names = ci->fields[list].l;
        size_t n = names ? names->items.size() : 0;
        if (k >= 0 && static_cast<size_t>(k) < n) {
            const ObjPtr &name = names->items[static_cast<size_t>(k)].l;
            // A null entry in the list still uses up its index and reads as an empty slot. The
            // name is looked up in the object being read, not in the ClassInfo.
            return name ? o->fields[name->text] : Slot{};
        }
        // Makes the index relative to the next list: with 3 constants, index 4 becomes 1, the
        // second field. A negative index stays negative and falls through to the exception.
        k -= static_cast<int64_t>(n);
    }
    vljThrowNew("java/lang/IndexOutOfBoundsException", "getField");
    return Slot{};
}

// The tag shapes the signature alone, giving "(Ljava/lang/Object;I)Z" for 'Z'. The body is the
// same for every reader and returns the slot with the tag it was stored with, without converting
// between types.
vljClassSpec::Method fieldReader(const char *name, char tag) {
    std::string sig = std::string("(Ljava/lang/Object;I)") + (tag == 'L' ? "Ljava/lang/Object;" : std::string(1, tag));
    return {name, sig, false, [](vljObject self, Args &a) { return valueOf(readByIndex(self, a[0], a[1])); }};
}

void defineClassInfoService() {
    vljDefineClass({"com/quintaris/xpi/bean/ClassInfo",
                    "",
                    {{"constantNames", "[Ljava/lang/String;"},
                     {"fieldNames", "[Ljava/lang/String;"},
                     {"constantTypes", "[I"},
                     {"fieldTypes", "[I"},
                     {"isArray", "Z"},
                     {"arrayType", "I"}},
                    {{"<init>", "()V", false, [](vljObject, Args &) { return none(); }},
                     fieldReader("getBooleanField", 'Z'), fieldReader("getByteField", 'B'),
                     fieldReader("getCharField", 'C'), fieldReader("getShortField", 'S'),
                     fieldReader("getIntField", 'I'), fieldReader("getLongField", 'J'),
                     fieldReader("getFloatField", 'F'), fieldReader("getDoubleField", 'D'),
                     fieldReader("getObjectField", 'L')}});
    vljDefineClass({"com/quintaris/xpi/bean/ClassInfoServer",
                    "",
                    {},
                    {{"getClassName", "(I)Ljava/lang/String;", true,
                      [](vljObject, Args &a) {
                          // Null stands for a primitive type or an unknown code, and is passed on
                          // as a null String.
                          const char *n = classNameOfCode(static_cast<int>(a[0].i));
                          return n ? vljValue::ofObject(vljCreateString(n)) : vljValue::ofObject(nullptr);
                      }},
                     {"getClassInfo", "(I)Lcom/quintaris/xpi/bean/ClassInfo;", true,
                      [](vljObject, Args &a) {
                          // Answers null until a description has been registered for the code with
                          // vljSetClassInfo.
                          auto it = classInfos().find(static_cast<int>(a[0].i));
                          return vljValue::ofObject(it == classInfos().end() ? nullptr : newLocal(it->second));
                      }},
                     {"isClassArray", "(I)Z", true, [](vljObject, Args &a) {
                          // A code without a description counts as not being an array.
                          auto it = classInfos().find(static_cast<int>(a[0].i));
                          return vljValue::ofBool(it != classInfos().end() && it->second->fields["isArray"].i != 0);
                      }}}});
    /* The colour class: int components from float ones in [0, 1]. */
    vljDefineClass({"java/awt/Color",
                    "",
                    {{"red", "I"}, {"green", "I"}, {"blue", "I"}},
                    {{"<init>", "(FFF)V", false,
                      [](vljObject self, Args &a) {
                          ObjPtr o = deref(self);
                          const char *names[3] = {"red", "green", "blue"};
                          for (int k = 0; k < 3; ++k) {
                              Slot &s = o->fields[names[k]];
                              s.tag = 'I';
                              // Scales and rounds to the nearest integer: 0.5 gives 127.5 + 0.5,
                              // so 128, and 1.0 gives 255.5, which truncates to 255. There is no
                              // clamping, so the 0 to 255 range depends on the arguments lying in
                              // [0, 1].
                              s.i = static_cast<int64_t>(a[static_cast<size_t>(k)].d * 255.0 + 0.5);
                          }
                          return none();
                      }},
                     {"getRed", "()I", false, [](vljObject self, Args &) { return valueOf(deref(self)->fields["red"]); }},
                     {"getGreen", "()I", false, [](vljObject self, Args &) { return valueOf(deref(self)->fields["green"]); }},
                     {"getBlue", "()I", false, [](vljObject self, Args &) { return valueOf(deref(self)->fields["blue"]); }}}});
    /* What the bean layer asks of the Java side's index of instances. */
    vljDefineClass({"com/quintaris/xpi/bean/VormelBeanInterface",
                    "",
                    {},
                    {{"getBeanIndex", "(Ljava/lang/Object;)I", true,
                      [](vljObject, Args &a) {
                          ObjPtr o = deref(a[0].l);
                          auto it = beanIndices().find(o.get());
                          // An address can be reused once its bean is gone, so finding the key is
                          // not enough: the weak pointer must still lead to this same object. A
                          // stale entry, an unregistered object and null give index 0.
                          bool known = it != beanIndices().end() && it->second.first.lock() == o;
                          return vljValue::ofInt(known ? it->second.second : 0);
                      }},
                     {"addBeanInstance", "(Ljava/lang/Object;I)V", false,
                      [](vljObject, Args &a) {
                          // Registering an object again replaces its index. Null is ignored, so no
                          // entry has a null key.
                          if (ObjPtr o = deref(a[0].l)) beanIndices()[o.get()] = {o, static_cast<int>(a[1].i)};
                          return none();
                      }}}});
}

}  // namespace

// Registers or replaces the description for one type code; passing null removes it. The map takes
// shared ownership, so the caller keeps and releases its own reference.
void vljSetClassInfo(int code, vljObject classInfo) {
    vljInit();
    if (ObjPtr o = deref(classInfo))
        classInfos()[code] = o;
    else
        classInfos().erase(code);
}

// Describes the plain value classes first and then the two services. defineBeanClasses comes last
// and describes VormelBeanInterface again, with the methods for creating and describing beans;
// makeInstance there calls addBeanInstance from the description in this file.
void vlji::defineHostClasses() {
    vljDefineClass({"java/lang/Object",
                    "",
                    {},
                    {{"<init>", "()V", false, [](vljObject, Args &) { return none(); }},
                     {"equals", "(Ljava/lang/Object;)Z", false, [](vljObject self, Args &a) {
                          return vljValue::ofBool(sameValue(deref(self), deref(a[0].l)));
                      }}}});
    vljDefineClass({"java/lang/Class", "", {}, {}});
    vljDefineClass({"java/lang/String", "", {}, {}});
    defineBox("java/lang/Integer", "I", "intValue");
    defineBox("java/lang/Double", "D", "doubleValue");
    defineBox("java/lang/Character", "C", "charValue");
    defineBox("java/lang/Boolean", "Z", "booleanValue");
    // No getters here, so the values are read as fields; the constructor is "(II)V".
    defineValueClass({"java/awt/Point", "I", {"x", "y"}, {}});
    defineValueClass({"java/awt/Rectangle", "I", {"x", "y", "width", "height"}, {}});
    defineValueClass({"com/quintaris/kd/types/KDColor", "D", {"red", "green", "blue"}, {"getRed", "getGreen", "getBlue"}});
    defineValueClass({"com/quintaris/kd/types/KDHandle", "D", {"handle"}, {"getHandle"}});
    // Both fields are int arrays, giving the constructor "([I[I)V". The slots share the caller's
    // array objects and do not copy their elements.
    defineValueClass({"com/quintaris/kd/types/KDLineStyles", "[I", {"lineStyles", "markers"}, {"getLineStyles", "getMarkers"}});
    defineValueClass({"com/quintaris/kd/types/KDPoint", "D", {"x", "y"}, {"getX", "getY"}});
    defineValueClass({"com/quintaris/kd/types/KDPoint3", "D", {"x", "y", "z"}, {"getX", "getY", "getZ"}});
    defineValueClass({"com/quintaris/kd/types/KDRectangle", "D", {"x", "y", "width", "height"},
                      {"getX", "getY", "getWidth", "getHeight"}});
    defineValueClass({"com/quintaris/kd/types/KDView", "D", {"azimuth", "elevation"}, {"getAzimuth", "getElevation"}});
    /* Holds its array in the object itself (jCreateVLArrayRef). */
    vljDefineClass({"com/quintaris/xpi/types/VLArrayRef", "", {}, {}});
    defineClassInfoService();
    defineBeanClasses();
}
