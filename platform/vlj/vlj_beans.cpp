/* vlj_beans.cpp — the host's bean interface classes: VormelBeanInterface
 * (one per registered bean class: its Java class, its instances by bean
 * index, its property and event descriptions), PropInfo, EventInfo,
 * EnumPair, and the callback interface with its CallbackData.
 *
 * A bean's properties are found the way bean introspection finds them: a
 * getter getX "()T" makes property x of type T, settable when setX "(T)V"
 * exists.  Its events are the static String[] field "events" of the class,
 * when set (vljPokeField on the class object is not possible, so the list
 * is given with vljSetBeanEvents).  Everything the library hears back
 * (added and removed callbacks) is recorded for tests.
 */
#include <map>

#include "vlj/vlj_internal.h"
#include "ws.h"

using namespace vlji;

namespace {

using Args = std::vector<vljValue>;

// The state behind the whole bean layer. The setters at the end of the file fill events, enums and
// userEvents, the lambdas in defineBeanClasses and makeInstance append to log, and
// vljFireBeanEvent queues entries in callbackData until a getCallbackData call takes them out.
struct BeanState {
    std::map<std::string, std::vector<std::pair<std::string, int>>> events; /* class -> (name, type) */
    std::map<std::string, std::vector<std::pair<std::string, int>>> enums;  /* "class.prop" -> (word, value) */
    std::vector<std::string> log;
    std::map<int, int> userEvents;          /* Java event type -> user event */
    std::map<int, ObjPtr> callbackData;     /* by callback-data index, until fetched */
    int nextCallbackData = 0;
};
// Built on first use and never deleted, so the maps can be used from any initializer and are still
// there while static objects are being destroyed at exit.
BeanState &B() {
    static auto *b = new BeanState;
    return *b;
}

vljValue none() { return vljValue{}; }

/* Java type codes of the class-information service, by signature. */
int codeOfSignature(const std::string &sig) {
    // The match is on the complete signature: "[D" gives 13, while "[I" is not in the table and
    // gives -1. Codes 9 to 15 have to agree with classNameOfCode in vlj_classes.cpp, which maps
    // them back to class names.
    static const std::map<std::string, int> codes = {
        {"B", 1}, {"Z", 2}, {"C", 3}, {"S", 4}, {"I", 5}, {"J", 6}, {"F", 7}, {"D", 8},
        {"Ljava/lang/String;", 9}, {"Ljava/awt/Color;", 10}, {"Ljava/awt/Point;", 11},
        {"Ljava/awt/Rectangle;", 12}, {"[D", 13}, {"[[D", 14}, {"[Ljava/lang/String;", 15}};
    auto it = codes.find(sig);
    return it == codes.end() ? -1 : it->second;
}

// Strips the L and the semicolon of a plain class signature: "Ljava/lang/String;" becomes
// "java/lang/String". Primitives such as "I" and arrays such as "[Ljava/lang/String;" do not start
// with L and come back unchanged.
std::string dataSignatureOf(const std::string &sig) {
    if (sig.size() > 2 && sig[0] == 'L') return sig.substr(1, sig.size() - 2);
    return sig;
}

// Goes from the interface object to the class object its constructor stored in beanClass, and from
// there to the class description. Gives null for a null reference or when the constructor failed
// before storing the class, so callers test the result first. The pointer is borrowed.
const Cls *beanClassOf(vljObject self) {
    ObjPtr o = deref(self);
    if (!o) return nullptr;
    const ObjPtr &c = o->fields["beanClass"].l;
    return c ? c->classOf : nullptr;
}


// Writes the tag, the integer and the object of a slot, creating the slot if the name is new. The
// double member is left as it was, so this serves integer, boolean and object fields and not 'D'
// ones.
void setSlot(const ObjPtr &o, const char *name, char tag, int64_t i, ObjPtr l = nullptr) {
    Slot &s = o->fields[name];
    s.tag = tag;
    s.i = i;
    s.l = std::move(l);
}

// Returns the object itself and not a local reference, because the callers store it straight into
// slots; there is no reference to release afterwards.
ObjPtr stringObj(const std::string &s) {
    ObjPtr o = newObject("java/lang/String");
    o->text = s;
    return o;
}

// Builds one PropInfo per getter, those of the bean class first and then those of each superclass.
// Without a bean class the result is null; a class without getters gives an array of length 0.
vljValue propInfos(vljObject self, Args &) {
    const Cls *c = beanClassOf(self);
    if (!c) return vljValue::ofObject(nullptr);
    std::vector<ObjPtr> infos;
    // The walk ends before java/lang/Object, so its members are not looked at.
    for (const Cls *k = c; k && k->name != "java/lang/Object"; k = k->super)
        for (const auto &m : k->members) {
            // A name needs at least one character after "get". That keeps a method called just
            // "get" out and guarantees that name[0] exists when the first letter is lowered
            // further down.
            if (m->isField || m->isStatic || m->name.size() < 4 || m->name.compare(0, 3, "get") != 0) continue;
            if (m->signature.compare(0, 2, "()") != 0) continue;
            // With the "()" checked above, the rest of the signature is the return type. For
            // getWidth "()I", prop is "Width" and type is "I", so the setter looked for is
            // setWidth with signature "(I)V".
            std::string prop = m->name.substr(3), type = m->signature.substr(2);
            std::string setName = "set" + prop;
            bool settable = false;
            // The setter must be a member of the same class k as the getter and take exactly the
            // getter's type; an overload with another parameter type does not make the property
            // settable.
            for (const auto &s : k->members)
                if (!s->isField && s->name == setName && s->signature == "(" + type + ")V") settable = true;
            ObjPtr info = newObject("com/quintaris/xpi/bean/PropInfo");
            std::string name = prop;
            // Lowers the first letter alone, so "Width" becomes "width" and "URL" would become
            // "uRL". The cast to unsigned char is needed because std::tolower is undefined for
            // negative char values.
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
            setSlot(info, "name", 'L', 0, stringObj(name));
            setSlot(info, "getMethodName", 'L', 0, stringObj(m->name));
            // A null setter name marks a read-only property.
            setSlot(info, "setMethodName", 'L', 0, settable ? stringObj(setName) : nullptr);
            setSlot(info, "dataSignature", 'L', 0, stringObj(dataSignatureOf(type)));
            // Stays -1 for a type without a code. The access word set next is 126 with a setter (2
            // + 4 + 8 + 16 + 32 + 64) and 100 without (4 + 32 + 64): in SampleBean width gets 126,
            // and serial, which has no setter, gets 100.
            setSlot(info, "dataType", 'I', codeOfSignature(type));
            /* settable, defaults, initial and reset values, serialized,
             * copied; flag bit k is access bit k + 1 */
            setSlot(info, "access", 'I', (settable ? 2 : 0) | 4 | (settable ? 8 | 16 : 0) | 32 | 64);
            setSlot(info, "propType", 'I', 0);
            setSlot(info, "simpleProp", 'Z', 1);
            setSlot(info, "indexedProp", 'Z', 0);
            // The key uses the class that declares the getter, which may be a superclass of the
            // bean, and the name with its first letter lowered. Words given to vljSetBeanEnum
            // under any other spelling are not found here.
            auto en = B().enums.find(k->name + "." + name);
            setSlot(info, "enumProp", 'Z', en != B().enums.end());
            if (en != B().enums.end()) {
                // Arrays are assembled by hand: cls names the array class, elem gives the element
                // tag that array readers check, and items holds one slot per element. The same
                // pattern is used for the PropInfo and EventInfo arrays.
                auto pairs = std::make_shared<Obj>();
                pairs->cls = findClass("[Lcom/quintaris/beans/EnumPair;");
                pairs->elem = 'L';
                for (const auto &[word, value] : en->second) {
                    ObjPtr pair = newObject("com/quintaris/beans/EnumPair");
                    setSlot(pair, "name", 'L', 0, stringObj(word));
                    setSlot(pair, "value", 'I', value);
                    pairs->items.push_back(Slot{'L', 0, 0, pair});
                }
                setSlot(info, "enumStrings", 'L', 0, pairs);
            }
            infos.push_back(info);
        }
    auto arr = std::make_shared<Obj>();
    arr->cls = findClass("[Lcom/quintaris/xpi/bean/PropInfo;");
    arr->elem = 'L';
    for (auto &i : infos) arr->items.push_back(Slot{'L', 0, 0, i});
    return vljValue::ofObject(newLocal(arr));
}

// Looks the events up under the bean's own class name, without trying superclasses. Null means
// that no list was ever given for the class, whereas a list given empty produces an array of
// length 0.
vljValue eventInfos(vljObject self, Args &) {
    const Cls *c = beanClassOf(self);
    if (!c) return vljValue::ofObject(nullptr);
    auto it = B().events.find(c->name);
    if (it == B().events.end()) return vljValue::ofObject(nullptr);
    auto arr = std::make_shared<Obj>();
    arr->cls = findClass("[Lcom/quintaris/xpi/bean/EventInfo;");
    arr->elem = 'L';
    for (const auto &[name, type] : it->second) {
        ObjPtr e = newObject("com/quintaris/xpi/bean/EventInfo");
        // An event given with an empty name is reported with a null eventName; its type is still
        // filled in.
        setSlot(e, "eventName", 'L', 0, name.empty() ? nullptr : stringObj(name));
        setSlot(e, "eventType", 'I', type);
        arr->items.push_back(Slot{'L', 0, 0, e});
    }
    return vljValue::ofObject(newLocal(arr));
}

/* The bean index recorded for instances lives with the instance. */
vljValue makeInstance(vljObject self, Args &a) {
    // Creates the bean, runs its constructor, then logs and indexes it. The argument is the bean
    // index. Null comes back without a bean class, when enterCall refuses, or when the constructor
    // throws; in those cases nothing is logged or indexed.
    const Cls *c = beanClassOf(self);
    if (!c) return vljValue::ofObject(nullptr);
    if (!enterCall()) return vljValue::ofObject(nullptr);
    auto o = std::make_shared<Obj>();
    o->cls = c;
    vljObject ref = newLocal(o);
    bool constructed = false;
    // Takes the nearest "()V" constructor that has a body, starting at the class itself and going
    // up, and runs just that one. If none is found the object is still returned, with no
    // constructor run on it.
    for (const Cls *k = c; k && !constructed; k = k->super)
        for (const auto &m : k->members)
            if (!m->isField && m->name == "<init>" && m->signature == "()V" && m->body) {
                Args none;
                m->body(ref, none);
                constructed = true;
                break;
            }
    // The exception stays pending for the caller. The reference has to be released here because
    // the caller receives null and could not release it.
    if (vljExceptionCheck()) {
        vljReleaseObject(ref);
        return vljValue::ofObject(nullptr);
    }
    B().log.push_back("makeBeanInstance " + std::to_string(a[0].i));
    /* The interface knows its instances by index from the start. */
    vljClass ifc = vljFindClass("com/quintaris/xpi/bean/VormelBeanInterface");
    // addBeanInstance is described in vlj_classes.cpp under this same class name. After this call
    // getBeanIndex answers with the index for the new object, so callers need not register it
    // themselves. The index is narrowed to int to match the "I" in the signature.
    vljCallVoidMethod(self, vljGetMethod(ifc, "addBeanInstance", "(Ljava/lang/Object;I)V"), ref,
                      static_cast<int>(a[0].i));
    vljReleaseObject(ifc);
    return vljValue::ofObject(ref);
}

}  // namespace

// Replaces any earlier list for the class. The name must use slashes, as in
// "com/quintaris/beans/SampleBean", since eventInfos compares it with the class's internal name.
void vljSetBeanEvents(const char *slashClassName, const std::vector<std::pair<std::string, int>> &events) {
    B().events[slashClassName] = events;
}

// Hands out the live log and not a copy, so a test can clear it between steps. Entries are plain
// text such as "addCallback 3 2".
std::vector<std::string> &vljBeanLog() { return B().log; }

void vljSetBeanEnum(const char *slashClassName, const char *property,
                    const std::vector<std::pair<std::string, int>> &words) {
    // The property is used as given, so it must already start with a lower-case letter: "width"
    // and not "Width". A second call for the same property replaces its words.
    B().enums[std::string(slashClassName) + "." + property] = words;
}

void MapEventTypeToHandle(int javaEventType, int userEvent) { B().userEvents[javaEventType] = userEvent; }

// Queues a CallbackData and posts the user event mapped to Java event type 2. Returns false, with
// nothing queued, as long as MapEventTypeToHandle has not been called for that type.
bool vljFireBeanEvent(int beanIndex, int callbackIndex, vljObject eventData) {
    auto it = B().userEvents.find(2);
    if (it == B().userEvents.end()) return false;
    ObjPtr cd = newObject("com/quintaris/xpi/bean/CallbackData");
    setSlot(cd, "beanIndex", 'I', beanIndex);
    setSlot(cd, "callbackIndex", 'I', callbackIndex);
    // The slot shares ownership of the event data, so the caller may release its own reference
    // once this function returns.
    setSlot(cd, "eventData", 'L', 0, deref(eventData));
    // Stored before the event is posted, so that the data is already there when a handler asks for
    // it. The post does not carry the index: indices count up from 0 in firing order, and the
    // receiver has to keep the same count.
    B().callbackData[B().nextCallbackData++] = cd;
    ws_PostUserEvent(it->second);
    return true;
}

// Runs as the last step of defineHostClasses. propInfos, eventInfos and vljFireBeanEvent create
// objects of the classes described here, so they depend on this having run.
void vlji::defineBeanClasses() {
    vljDefineClass({"com/quintaris/xpi/bean/PropInfo",
                    "",
                    {{"getMethodName", "Ljava/lang/String;"}, {"setMethodName", "Ljava/lang/String;"},
                     {"dataSignature", "Ljava/lang/String;"}, {"name", "Ljava/lang/String;"},
                     {"enumProp", "Z"}, {"indexedProp", "Z"}, {"simpleProp", "Z"},
                     {"enumStrings", "[Lcom/quintaris/beans/EnumPair;"}, {"dataType", "I"}, {"access", "I"},
                     {"propType", "I"}},
                    {}});
    vljDefineClass({"com/quintaris/xpi/bean/EventInfo",
                    "",
                    {{"eventName", "Ljava/lang/String;"}, {"eventType", "I"}},
                    {}});
    // propInfos fills the two fields directly, without a constructor; the getters read them back
    // under the same names.
    vljDefineClass({"com/quintaris/beans/EnumPair",
                    "",
                    {{"name", "Ljava/lang/String;"}, {"value", "I"}},
                    {{"getName", "()Ljava/lang/String;", false,
                      [](vljObject self, Args &) { return vljPeekField(self, "name"); }},
                     {"getValue", "()I", false, [](vljObject self, Args &) { return vljPeekField(self, "value"); }}}});
    vljDefineClass(
        {"com/quintaris/xpi/bean/VormelBeanInterface",
         "",
         {{"beanClass", "Ljava/lang/Class;"}},
         {{"<init>", "(Ljava/lang/String;Ljava/lang/String;)V", false,
           [](vljObject self, Args &a) {
               // The class name is the second argument; the first is not read. Dots become
               // slashes, so "com.quintaris.beans.SampleBean" is looked up as
               // "com/quintaris/beans/SampleBean". A null name is treated like an empty one and
               // ends in the exception below.
               ObjPtr name = deref(a[1].l);
               std::string slash = name ? name->text : "";
               for (char &ch : slash)
                   if (ch == '.') ch = '/';
               vljClass cls = slash.empty() ? nullptr : vljFindClass(slash.c_str());
               if (!cls) {
                   // Clears whatever error the failed lookup left, so that the exception the
                   // caller sees is ClassNotFoundException with the slashed name.
                   vljClearExceptionError();
                   vljThrowNew("java/lang/ClassNotFoundException", slash.c_str());
                   return none();
               }
               // The slot shares ownership of the class object itself, which is why the local
               // reference can be released right after.
               setSlot(deref(self), "beanClass", 'L', 0, deref(cls));
               vljReleaseObject(cls);
               return none();
           }},
          {"getBeanClass", "()Ljava/lang/Class;", false,
           [](vljObject self, Args &) { return vljPeekField(self, "beanClass"); }},
          {"makeBeanInstance", "(I)Ljava/lang/Object;", false, makeInstance},
          {"removeBeanInstance", "(IZZ)V", false,
           [](vljObject, Args &a) {
               // Records the request and changes nothing else. The index in vlj_classes.cpp holds
               // beans weakly, so it does not keep a removed one alive.
               B().log.push_back("removeBeanInstance " + std::to_string(a[0].i));
               return none();
           }},
          {"getPropInfos", "()[Lcom/quintaris/xpi/bean/PropInfo;", false, propInfos},
          {"getEventInfos", "()[Lcom/quintaris/xpi/bean/EventInfo;", false, eventInfos},
          {"getMethodInfos", "()[Lcom/quintaris/xpi/bean/MethodInfo;", false,
           [](vljObject, Args &) { return vljValue::ofObject(nullptr); }},
          {"canChildParentRelationshipExist", "(Ljava/lang/Object;Ljava/lang/Object;)Z", false,
           [](vljObject, Args &) { return vljValue::ofBool(true); }},
          {"setBeanParent", "(Ljava/lang/Object;Ljava/lang/Object;)V", false,
           [](vljObject, Args &) { return none(); }}}});
    vljDefineClass({"com/quintaris/xpi/bean/CallbackData",
                    "",
                    {{"beanIndex", "I"}, {"callbackIndex", "I"}, {"eventData", "Ljava/lang/Object;"}},
                    {}});
    vljDefineClass(
        {"com/quintaris/xpi/bean/VormelCallbackInterface",
         "",
         {},
         {{"getCallbackData", "(I)Lcom/quintaris/xpi/bean/CallbackData;", true,
           [](vljObject, Args &a) {
               // Each entry can be fetched once: the first event's data is under index 0, and a
               // second request for 0 gives null.
               auto it = B().callbackData.find(static_cast<int>(a[0].i));
               if (it == B().callbackData.end()) return vljValue::ofObject(nullptr);
               // The local reference is taken before the erase, which destroys the map's own
               // pointer and invalidates the iterator.
               vljObject r = newLocal(it->second);
               B().callbackData.erase(it);
               return vljValue::ofObject(r);
           }},
          {"addCallback", "(Lcom/quintaris/xpi/bean/VormelBeanInterface;III)V", true,
           [](vljObject, Args &a) {
               // Logs the first two of the three integers; a[0] is the bean interface object.
               B().log.push_back("addCallback " + std::to_string(a[1].i) + " " + std::to_string(a[2].i));
               return none();
           }},
          {"removeCallback", "(Lcom/quintaris/xpi/bean/VormelBeanInterface;II)V", true, [](vljObject, Args &a) {
               B().log.push_back("removeCallback " + std::to_string(a[1].i) + " " + std::to_string(a[2].i));
               return none();
           }}}});
    /* A bean the host ships, for scripts: a label with text, a size and a
     * visibility. */
    vljDefineClass({"com/quintaris/beans/SampleBean",
                    "",
                    {},
                    {{"<init>", "()V", false,
                      [](vljObject self, Args &) {
                          // makeInstance runs this constructor, so a new bean starts with width 10
                          // and shown true. Text is not set until setText is called.
                          vljPokeField(self, "Width", vljValue::ofInt(10));
                          vljPokeField(self, "Shown", vljValue::ofBool(true));
                          return none();
                      }},
                     {"getText", "()Ljava/lang/String;", false,
                      [](vljObject self, Args &) { return vljPeekField(self, "Text"); }},
                     {"setText", "(Ljava/lang/String;)V", false,
                      [](vljObject self, Args &a) {
                          vljPokeField(self, "Text", a[0]);
                          return none();
                      }},
                     {"getWidth", "()I", false, [](vljObject self, Args &) { return vljPeekField(self, "Width"); }},
                     {"setWidth", "(I)V", false,
                      [](vljObject self, Args &a) {
                          // 1000 is still accepted and 1001 throws. The test comes before the
                          // store, so a rejected width leaves the old one in place.
                          if (a[0].i > 1000) {
                              vljThrowNew("java/lang/IllegalArgumentException", "width too large");
                              return none();
                          }
                          vljPokeField(self, "Width", a[0]);
                          return none();
                      }},
                     {"getShown", "()Z", false, [](vljObject self, Args &) { return vljPeekField(self, "Shown"); }},
                     {"setShown", "(Z)V", false,
                      [](vljObject self, Args &a) {
                          vljPokeField(self, "Shown", a[0]);
                          return none();
                      }},
                     {"getSerial", "()D", false, [](vljObject, Args &) { return vljValue::ofDouble(7); }}}});
    // Two events whose names differ in case alone, both of type 0; eventInfos reports them as two
    // separate entries in this order.
    vljSetBeanEvents("com/quintaris/beans/SampleBean", {{"action", 0}, {"Action", 0}});
}
