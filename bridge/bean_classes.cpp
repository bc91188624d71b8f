/* bean_classes.cpp — Java bean classes: registration and removal, the
 * property records read from a bean's description, objects around bean
 * instances, callbacks of bean events, the commands hcreate and hregister,
 * and the host Java layer's hooks.
 *
 * Divisions: state and Java ids; class records; reading a bean's
 * description; registration; objects; parents; events; Java-side
 * instances; commands.
 */
#include "bridge/bean_classes.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bridge/bean_properties.h"
#include "bridge/bridge_messages.h"
#include "bridge/proxies.h"
#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/command_handlers.h"
#include "core/class_support.h"
#include "core/common_properties.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "ut.h"
#include "vlj.h"
#include "vx.h"
#include "ws.h"

/* ================================================== state and Java ids */

namespace {

// The records lie in a fixed order: propertyCount properties, a callback and a data record for
// each event, then Children and Parent. Event k has its callback at propertyCount + 2 * k and its
// data right after it; with 10 properties, event 2 sits at 14 and 15. The event code indexes by
// this rule, so the order must not change.
struct BeanClassInfo {
    char *name;
    vljObject beanInterface; /* global */
    int recordCount;
    PropertyRecord **records;
    // Objects and the class map cache are given the address of this table, so the info must stay
    // in place while either uses it.
    ClassPropertyTable table;
    int propertyCount;
    int eventCount;
    // -1 before registration succeeds and after removal; destroy_BeanClassInfo then leaves the
    // class tables alone.
    int32_t classNumber;
    vljObject beanClass; /* global */
    vljMethodID canChildParent;
    vljMethodID setBeanParent;
    bool prototypeDefaults; /* defaults of records with flag bit 2 or 3 were read from a prototype */
};

// The map is allocated on first use and never deleted, so it can still be used while static
// objects are being destroyed at exit.
std::map<int32_t, BeanClassInfo *> &classTable() {
    static auto *t = new std::map<int32_t, BeanClassInfo *>;
    return *t;
}
// Keyed by bean index. bean_newObject adds an object and destroy_BeanObject takes it out again, so
// a lookup by an old index fails instead of finding freed memory.
std::map<int32_t, BeanObject *> &objectTable() {
    static auto *t = new std::map<int32_t, BeanObject *>;
    return *t;
}
// The lowest free index. Creation moves it past those in use and destruction moves it back: with
// 1, 2 and 3 in use and 2 destroyed, the next object gets 2 and the one after it 4. Counting
// starts at 1, so 0 in an object means that it has no index yet.
int32_t g_nextBeanIndex = 1;
HObjectFunctionTable g_beanFunctions;
// Made with the first bean object and shared by all later ones.
ClassMethods *g_beanMethods = nullptr;

[[noreturn]] void beanError(BridgeMsg m) { vxErrMsgTxt("%s", bridgeMessageText(m)); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The message text is itself the format. A single argument is passed twice, so a message with two
// places still finds a value for each.
[[noreturn]] void beanError(BridgeMsg m, const char *a, const char *b = nullptr) {
    vxErrMsgTxt(bridgeMessageText(m), a, b ? b : a);
}
#pragma GCC diagnostic pop

/* The bean interface's ids, looked up once. */
struct InterfaceIds {
    vljClass cls = nullptr;
    vljMethodID ctor = nullptr, getBeanClass = nullptr, makeBeanInstance = nullptr, addBeanInstance = nullptr,
                removeBeanInstance = nullptr, getPropInfos = nullptr, getEventInfos = nullptr,
                getMethodInfos = nullptr, getBeanIndex = nullptr;
    // A non-null cls marks the ids as looked up. If the class is not found, the next call tries
    // again.
    void fill() {
        if (cls) return;
        cls = vljFindClass("com/quintaris/xpi/bean/VormelBeanInterface");
        if (!cls) return;
        ctor = vljGetConstructor(cls, "(Ljava/lang/String;Ljava/lang/String;)V");
        getBeanClass = vljGetMethod(cls, "getBeanClass", "()Ljava/lang/Class;");
        makeBeanInstance = vljGetMethod(cls, "makeBeanInstance", "(I)Ljava/lang/Object;");
        addBeanInstance = vljGetMethod(cls, "addBeanInstance", "(Ljava/lang/Object;I)V");
        removeBeanInstance = vljGetMethod(cls, "removeBeanInstance", "(IZZ)V");
        getPropInfos = vljGetMethod(cls, "getPropInfos", "()[Lcom/quintaris/xpi/bean/PropInfo;");
        getEventInfos = vljGetMethod(cls, "getEventInfos", "()[Lcom/quintaris/xpi/bean/EventInfo;");
        getMethodInfos = vljGetMethod(cls, "getMethodInfos", "()[Lcom/quintaris/xpi/bean/MethodInfo;");
        getBeanIndex = vljGetStaticMethod(cls, "getBeanIndex", "(Ljava/lang/Object;)I");
    }
} g_ifc;

struct PropInfoIds {
    vljFieldID getMethodName = nullptr, setMethodName = nullptr, dataSignature = nullptr, name = nullptr,
               enumProp = nullptr, indexedProp = nullptr, simpleProp = nullptr, enumStrings = nullptr,
               dataType = nullptr, access = nullptr, propType = nullptr, eventName = nullptr, eventType = nullptr;
    // propType is the last id read from PropInfo, so it can serve as the mark that the lookups are
    // done.
    void fill() {
        if (propType) return;
        if (vljClass c = vljFindClass("com/quintaris/xpi/bean/PropInfo")) {
            getMethodName = vljGetField(c, "getMethodName", "Ljava/lang/String;");
            setMethodName = vljGetField(c, "setMethodName", "Ljava/lang/String;");
            dataSignature = vljGetField(c, "dataSignature", "Ljava/lang/String;");
            name = vljGetField(c, "name", "Ljava/lang/String;");
            enumProp = vljGetField(c, "enumProp", "Z");
            indexedProp = vljGetField(c, "indexedProp", "Z");
            simpleProp = vljGetField(c, "simpleProp", "Z");
            enumStrings = vljGetField(c, "enumStrings", "[Lcom/quintaris/beans/EnumPair;");
            dataType = vljGetField(c, "dataType", "I");
            access = vljGetField(c, "access", "I");
            propType = vljGetField(c, "propType", "I");
        }
        if (vljClass c = vljFindClass("com/quintaris/xpi/bean/EventInfo")) {
            eventName = vljGetField(c, "eventName", "Ljava/lang/String;");
            eventType = vljGetField(c, "eventType", "I");
        }
    }
} g_pi;

// bean_initCallbacks sets cls last, so a non-null cls means that all the other ids are present.
struct CallbackIds {
    vljClass cls = nullptr;
    vljMethodID getCallbackData = nullptr, addCallback = nullptr, removeCallback = nullptr;
    vljFieldID beanIndex = nullptr, callbackIndex = nullptr, eventData = nullptr;
} g_cb;

/* A Java string's characters as a std::string; "" for null. */
std::string javaText(vljObject s) {
    const char *chars = vljGetString(s);
    std::string r = chars ? chars : "";
    vljReleaseString(s, chars);
    return r;
}

// Gives the reference back when the scope ends, also when an error unwinds through it. It must not
// be copied, since both copies would release the same reference; what has to live longer needs a
// global reference of its own.
struct Local {
    vljObject ref;
    ~Local() { vljReleaseObject(ref); }
};

// Uses find, because indexing the map would add an empty entry for each unknown class number.
BeanClassInfo *bean_classInfo(int32_t classNumber) {
    auto it = classTable().find(classNumber);
    return it == classTable().end() ? nullptr : it->second;
}

// Bean_class stays negative until the first bean class is registered, so that is tested before it
// is used as a class number.
bool isBeanObject(const GObject *o) { return o && Bean_class >= 0 && utInstanceOf(hoGetClass(o), Bean_class); }

}  // namespace

/* ========================================================= class records */

namespace {

// The caller owns the result and frees it with utFree. Only a lower-case first letter changes:
// "text" becomes "Text".
char *upperFirst(const std::string &s) {
    char *r = utStrdup(s.c_str());
    if (r[0] && std::islower(static_cast<unsigned char>(r[0]))) r[0] = static_cast<char>(std::toupper(r[0]));
    return r;
}

/* What a default read from a prototype holds, given back. */
void free_prototypeDefault(PropertyRecord *r) {
    // A string default is held in defaultString and freed directly; other types hold theirs in
    // defaultPointer and are freed by the type's own function, if it has one.
    if (r->type == kTypeString) {
        utFree(const_cast<char *>(r->defaultString));
        r->defaultString = nullptr;
    } else if (r->defaultPointer && r->type >= 0 && r->type < kPropertyTypeCount && propertyTypeTable[r->type].free) {
        propertyTypeTable[r->type].free(r->defaultPointer, r);
    }
    r->defaultPointer = nullptr;
}

// Must cope with a half-built class, as the catch block of register_bean_class calls it at
// whatever point registration stopped. The array may be missing, a record may be null and
// classNumber may still be -1.
void destroy_BeanClassInfo(BeanClassInfo *info) {
    if (!info) return;
    utFree(info->name);
    vljReleaseObject(info->beanInterface);
    vljReleaseObject(info->beanClass);
    for (int i = 0; i < info->recordCount; ++i) {
        PropertyRecord *r = info->records ? info->records[i] : nullptr;
        if (!r) continue;
        // Only the bean's own properties can hold defaults read from a prototype. Event, Children
        // and Parent records hold values copied from templates or common records, which are not
        // theirs to free.
        if (i < info->propertyCount && info->prototypeDefaults && (r->flags & (kPropInitial | kPropReset)))
            free_prototypeDefault(r);
        utFree(const_cast<char *>(r->name));
        if (r->enums && r->enums->owned) utDestroy_EnumStrs(r->enums);
        utFree(r);
    }
    /* The table holds the class's records and copies of the common ones. */
    for (int i = 0; i < info->table.count; ++i) {
        PropertyRecord *r = info->table.records[i];
        bool own = false;
        for (int k = 0; k < info->recordCount && !own; ++k) own = info->records[k] == r;
        // Records of the class itself were freed in the loop above, and a second free would
        // corrupt the heap.
        if (own) continue;
        /* A copy whose factory value was made for it owns that value. */
        ClassPropertyList *common = get_GObject_PropertyList();
        bool shared = false;
        // The same pointer in a common record means that the value is still shared, and freeing it
        // would take it away from the other classes.
        for (int k = 0; k < common->count; ++k)
            if (common->records[k]->defaultPointer == r->defaultPointer) shared = true;
        if (r->defaultPointer && !shared && r->type >= 0 && r->type < kPropertyTypeCount &&
            propertyTypeTable[r->type].free)
            propertyTypeTable[r->type].free(r->defaultPointer, r);
        utFree(r);
    }
    utFree(info->records);
    utFree(info->table.records);
    utFree(info->table.names.names);
    if (info->classNumber != -1) {
        classTable().erase(info->classNumber);
        utUnregisterObjectClass(info->classNumber);
    }
    utFree(info);
}

/* The Java signature of a property's type. */
std::string bean_javaSignature(int javaType, const std::string &dataSignature) {
    static const char *prims[] = {nullptr, "B", "Z", "C", "S", "I", "J", "F", "D", "Ljava/lang/String;"};
    if (javaType >= 1 && javaType <= 9) return prims[javaType];
    if (dataSignature.find('[') != std::string::npos) return dataSignature;
    return "L" + dataSignature + ";";
}

// The comparison respects case, so the bean's name must have been through upperFirst already.
bool isGObjectRecordName(const char *name) {
    ClassPropertyList *common = get_GObject_PropertyList();
    for (int i = 0; i < common->count; ++i)
        if (std::strcmp(common->records[i]->name, name) == 0) return true;
    return false;
}

/* A zeroed record of the given size, held by the class's list at once so
 * that an error later frees it with the class. */
template <typename T>
T *newRecord(BeanClassInfo *info, int at) {
    // T must begin with a PropertyRecord, since the list and the clean-up see it only through that
    // type. The index must lie within the size read_bean_properties allocated.
    auto *r = static_cast<T *>(utCalloc(1, sizeof(T)));
    info->records[at] = reinterpret_cast<PropertyRecord *>(r);
    return r;
}

}  // namespace

/* ================================================= a bean's description */

namespace {

GObject *bean_defaultParent(GObject *) { return get_root_object(); }

int conv_BeanParent(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *, const char *,
                    const EnumStrs *);
void bean_SetParent(GObject *o, ValueCell v, const PropertyRecord *rec);

void read_enumeration(BeanPropInfo *r, vljObject info) {
    vljClass pairClass = vljFindClass("com/quintaris/beans/EnumPair");
    vljMethodID getName = pairClass ? vljGetMethod(pairClass, "getName", "()Ljava/lang/String;") : nullptr;
    vljMethodID getValue = pairClass ? vljGetMethod(pairClass, "getValue", "()I") : nullptr;
    vljReleaseObject(pairClass);
    EnumStrs *table = utNew_EnumStrs();
    // The record gets the table before any pair is read, so an error on the way still leaves it
    // where destroy_BeanClassInfo looks.
    r->rec.enums = table;
    Local pairs{vljGetObjectField(info, g_pi.enumStrings)};
    size_t n = pairs.ref ? vljGetArrayLength(pairs.ref) : 0;
    // Null pairs and pairs without a name are skipped. If either method was not found, the loop
    // does not run and the table stays empty.
    for (size_t k = 0; getName && getValue && k < n; ++k) {
        Local pair{vljGetObjectArrayElement(pairs.ref, k)};
        if (!pair.ref) continue;
        Local name{vljCallObjectMethod(pair.ref, getName)};
        if (!name.ref) continue;
        int value = vljCallIntMethod(pair.ref, getValue);
        utAdd_EnumStrs(table, javaText(name.ref).c_str(), value, 0, nullptr, nullptr);
    }
    // Only a Java int, type 5, turns into an enum property, and it drops the template's own
    // conversions. Other types keep their template's type and merely carry the table.
    if (r->javaType == 5) {
        r->rec.type = kTypeEnum;
        r->rec.getConvert = nullptr;
        r->rec.setConvert = nullptr;
    }
}

void read_bean_properties(BeanClassInfo *info) {
    g_pi.fill();
    Local props{vljCallObjectMethod(info->beanInterface, g_ifc.getPropInfos)};
    if (!props.ref) beanError(BridgeMsg::NoBeanProperties, info->name);
    Local events{vljCallObjectMethod(info->beanInterface, g_ifc.getEventInfos)};
    int propCount = static_cast<int>(vljGetArrayLength(props.ref));
    int eventCount = events.ref ? static_cast<int>(vljGetArrayLength(events.ref)) : 0;
    info->propertyCount = propCount;
    // Room for the properties, two records per event, and Children and Parent: 10 properties and 3
    // events make 18. Zeroed slots let the clean-up run at any point, and slots of dropped events
    // simply stay unused.
    info->records = static_cast<PropertyRecord **>(utCalloc(propCount + 2 + 2 * eventCount, sizeof(PropertyRecord *)));
    info->recordCount = 0;
    for (int i = 0; i < propCount; ++i) {
        Local pi{vljGetObjectArrayElement(props.ref, i)};
        auto *r = newRecord<BeanPropInfo>(info, info->recordCount++);
        int javaType = pi.ref ? vljGetIntField(pi.ref, g_pi.dataType) : -1;
        *r = beanTemplateForJavaType(javaType);
        // The template's name does not belong to this record. It is cleared before the next calls
        // can fail, or the clean-up would free the template's string.
        r->rec.name = nullptr;
        r->javaType = javaType;
        Local name{pi.ref ? vljGetObjectField(pi.ref, g_pi.name) : nullptr};
        r->rec.name = upperFirst(javaText(name.ref));
        // A null description still keeps its slot, with an empty name, so that record i goes on
        // matching bean property i.
        if (!pi.ref) continue;
        if (vljGetBooleanField(pi.ref, g_pi.enumProp)) read_enumeration(r, pi.ref);
        int access = vljGetIntField(pi.ref, g_pi.access);
        // The access bits are shifted down by one into the low nine flag bits, and the template's
        // higher bits are kept: an access value of 6 gives 3.
        r->rec.flags = (r->rec.flags & ~0x1ffu) | ((static_cast<uint32_t>(access) >> 1) & 0x1ffu);
        r->rec.visibility = vljGetIntField(pi.ref, g_pi.propType);
        if (r->rec.visibility == kVisObsolete) {
            r->rec.warningId = "VORMEL:Kodavine:GrandfatheredJavaProp";
            r->rec.warningFormat = bridgeMessageText(BridgeMsg::GrandfatheredJavaProp);
        }
        // Comes after the test for obsolete properties, so a name that clashes with a common
        // property ends up as an override whatever visibility Java gave it.
        if (isGObjectRecordName(r->rec.name)) r->rec.visibility = kVisOverride;
        r->indexed = vljGetBooleanField(pi.ref, g_pi.indexedProp);
        r->simple = vljGetBooleanField(pi.ref, g_pi.simpleProp);
        r->index = i;
        Local sig{vljGetObjectField(pi.ref, g_pi.dataSignature)};
        std::string signature = bean_javaSignature(javaType, javaText(sig.ref));
        if (r->simple) {
            Local getName{vljGetObjectField(pi.ref, g_pi.getMethodName)};
            if (getName.ref) {
                r->getter = vljGetMethod(info->beanClass, javaText(getName.ref).c_str(), ("()" + signature).c_str());
                vljClearExceptionError(); /* a missing method leaves the id empty */
            }
            Local setName{vljGetObjectField(pi.ref, g_pi.setMethodName)};
            // This test reads the flags set from the access bits above, so it has to come after
            // them.
            if ((r->rec.flags & kPropSettable) && setName.ref) {
                r->setter =
                    vljGetMethod(info->beanClass, javaText(setName.ref).c_str(), ("(" + signature + ")V").c_str());
                vljClearExceptionError();
            }
        }
    }
    int events_read = 0;
    for (int e = 0; e < eventCount; ++e) {
        Local ei{vljGetObjectArrayElement(events.ref, e)};
        Local name{ei.ref ? vljGetObjectField(ei.ref, g_pi.eventName) : nullptr};
        if (!name.ref) break; /* this event and every later one are dropped */
        std::string callbackName = javaText(name.ref) + "Callback";
        // Names are compared without regard to case. If ClickCallback exists, a later
        // clickCallback takes the earlier spelling with an underscore, ClickCallback_.
        for (int k = 0; k < events_read; ++k) {
            const char *earlier = info->records[propCount + 2 * k]->name;
            if (utStrcmpi(earlier, callbackName.c_str()) == 0) {
                callbackName = std::string(earlier) + "_";
                break;
            }
        }
        int type = vljGetIntField(ei.ref, g_pi.eventType);
        auto *cb = newRecord<BeanPropInfo>(info, info->recordCount++);
        *cb = beanTemplate(BeanTemplate::Callback);
        cb->rec.name = upperFirst(callbackName);
        cb->javaType = type;
        cb->index = e;
        auto *data = newRecord<BeanPropInfo>(info, info->recordCount++);
        *data = beanTemplate(BeanTemplate::EventData);
        data->rec.name = nullptr;
        data->rec.name = utStrdup((std::string(cb->rec.name) + "Data").c_str());
        data->javaType = type;
        data->index = e;
        ++events_read;
    }
    // This counts the events actually read, not the length of the Java array. Objects size their
    // callback and data arrays by it, and incoming callback indices are checked against it.
    info->eventCount = events_read;
    /* Children and Parent of bean objects. */
    ClassPropertyList *common = get_GObject_PropertyList();
    for (int k : {kGOChildren, kGOParent}) {
        auto *r = newRecord<PropertyRecord>(info, info->recordCount++);
        *r = *common->records[k];
        // The copied name still belongs to the common record. It is cleared and then duplicated,
        // because the class frees the name of each of its records.
        r->name = nullptr;
        r->name = utStrdup(common->records[k]->name);
        r->visibility = kVisOverride;
        r->propInfo = nullptr;
        r->position = 0;
        // Parent gets its own converter and setter so that the Java side can refuse a parent and
        // is told of a new one.
        if (k == kGOParent) {
            r->set = bean_SetParent;
            r->setConvert = conv_BeanParent;
            r->flags = 961;
        } else {
            r->flags = 1;
        }
    }
    goBuildPropertyTable(info->records, info->recordCount, &info->table);
}

}  // namespace

/* ========================================================= registration */

namespace {

HObject *bean_newObjectOfClassBeingCreated();
BeanObject *bean_newObject(int32_t classNumber, vljObject instance);

/* Defaults of the properties that ask for them, as a fresh bean has them. */
void read_prototype_defaults(BeanClassInfo *info) {
    bool wanted = false;
    for (int i = 0; i < info->propertyCount; ++i)
        if (info->records[i]->flags & (kPropInitial | kPropReset)) wanted = true;
    if (!wanted) return;
    // An object made only to be read: with no instance given, the bean interface makes a fresh
    // bean. If that fails, the templates' defaults stay in force.
    BeanObject *proto = bean_newObject(info->classNumber, nullptr);
    if (!proto) return;
    GObject *o = &proto->base;
    /* From here the class owns these defaults, read or not. */
    for (int i = 0; i < info->propertyCount; ++i) {
        PropertyRecord *r = info->records[i];
        if (!(r->flags & (kPropInitial | kPropReset))) continue;
        if (r->type == kTypeString) r->defaultString = nullptr;
        if (r->type != kTypeEnum && r->type != kTypeInt && r->type != kTypeDouble && r->type != kTypeHandle)
            r->defaultPointer = nullptr;
    }
    // Set after the template pointers are cleared and before the first read. Earlier, the clean-up
    // would free values of the templates; later, a read that fails halfway would leak the copies
    // already made.
    info->prototypeDefaults = true;
    try {
        for (int i = 0; i < info->propertyCount; ++i) {
            PropertyRecord *r = info->records[i];
            if (!(r->flags & (kPropInitial | kPropReset))) continue;
            switch (r->type) {
            case kTypeEnum:
            case kTypeInt: r->defaultInt = prop_GetInt(r, o); break;
            case kTypeDouble:
            case kTypeHandle: r->defaultDouble = prop_GetDouble(r, o); break;
            default: {
                void *p = prop_GetPointer(r, o);
                // The default has to be a copy, since the original goes back to the object in the
                // next step and the object itself is destroyed at the end.
                void *copy = p && propertyTypeTable[r->type].copy ? propertyTypeTable[r->type].copy(p, r) : nullptr;
                prop_ReleasePointer(r, o, p);
                // A string default is never left null: a missing value becomes an allocated empty
                // string, which can be freed like any other.
                if (r->type == kTypeString)
                    r->defaultString = static_cast<char *>(copy ? copy : utStrdup(""));
                else
                    r->defaultPointer = copy;
                break;
            }
            }
        }
    } catch (...) {
        // The prototype must go before the error travels on, because register_bean_class then
        // destroys the class that the object still refers to.
        zodDestroyObject(o);
        throw;
    }
    zodDestroyObject(o);
}

// Registers the class number, builds the Java bean interface, reads its description, publishes the
// records and at last reads the defaults, which needs a class that can already make objects. An
// error at any step undoes the earlier ones and is raised again.
int32_t register_bean_class(const char *name, const char *javaClassName, const char *extra) {
    vljInit();
    g_ifc.fill();
    if (Bean_class == -1) Bean_class = utRegisterObjectClass("Bean", GObject_class, nullptr);
    if (utGetClassNum(name) != -1) beanError(BridgeMsg::AlreadyRegistered, name);
    auto *info = static_cast<BeanClassInfo *>(utCalloc(1, sizeof(BeanClassInfo)));
    // The allocation left 0 here, which the clean-up would take for a class number to unregister.
    info->classNumber = -1;
    try {
        info->name = utStrdup(name);
        info->classNumber = utRegisterObjectClass(name, Bean_class, bean_newObjectOfClassBeingCreated);
        if (info->classNumber == -1) beanError(BridgeMsg::ClassNameInUse, name);
        // From here on bean_classInfo finds the class, as bean_newObject requires when it makes
        // the prototype.
        classTable()[info->classNumber] = info;
        vljObject jExtra = extra && *extra ? vljCreateString(extra) : nullptr;
        vljObject jName = vljCreateString(javaClassName);
        vljObject ifc = g_ifc.ctor && jName ? vljCreateObject(g_ifc.cls, g_ifc.ctor, jExtra, jName) : nullptr;
        vljReleaseObject(jExtra);
        vljReleaseObject(jName);
        vljClearExceptionError();
        if (!ifc) beanError(BridgeMsg::UnableToRegisterBean, javaClassName);
        // The interface and the class are used long after this call returns, so both are held by
        // global references.
        info->beanInterface = vljNewGlobalRef(ifc);
        vljReleaseObject(ifc);
        Local beanClass{vljCallObjectMethod(info->beanInterface, g_ifc.getBeanClass)};
        info->beanClass = vljNewGlobalRef(beanClass.ref);
        info->canChildParent = vljGetMethod(g_ifc.cls, "canChildParentRelationshipExist",
                                            "(Ljava/lang/Object;Ljava/lang/Object;)Z");
        info->setBeanParent = vljGetMethod(g_ifc.cls, "setBeanParent", "(Ljava/lang/Object;Ljava/lang/Object;)V");
        vljClearExceptionError();
        read_bean_properties(info);
        classMapCache_Set(info->classNumber, &info->table);
        ClassPropertyList list{info->recordCount, info->records};
        kdRegisterZOClass(GObject_class, info->classNumber, &list, bean_defaultParent, nullptr);
        read_prototype_defaults(info);
    } catch (...) {
        // A pending Java exception is cleared first, as the clean-up makes Java calls of its own.
        vljClearExceptionError();
        destroy_BeanClassInfo(info);
        throw;
    }
    return info->classNumber;
}

struct ClassSearch {
    int32_t classNumber;
    bool found;
};

// An unknown name is quietly ignored. Classes that were not made here are refused, and so are
// classes that still have objects, whose properties are the class's own records.
void unregister_bean_class(const char *name) {
    int32_t c = utGetClassNum(name);
    if (c == -1) return;
    BeanClassInfo *info = bean_classInfo(c);
    if (!info || Bean_class < 0 || !utInstanceOf(c, Bean_class)) beanError(BridgeMsg::BuiltInClass, name);
    for (const auto &[index, o] : objectTable())
        if (o->classNumber == c) beanError(BridgeMsg::BeanObjectsExist, name, name);
    /* The object model keeps the class published, and its properties point
     * at the records: those stay, the rest goes. */
    static auto *retired = new std::vector<BeanClassInfo *>;
    classTable().erase(c);
    utUnregisterObjectClass(c);
    info->classNumber = -1;
    vljReleaseObject(info->beanInterface);
    vljReleaseObject(info->beanClass);
    info->beanInterface = info->beanClass = nullptr;
    // Keeps the retired info and its records reachable for the rest of the run; they are not
    // freed.
    retired->push_back(info);
    goClearParentPropRef(c);
}

}  // namespace

// Returns the number of a class already known by that name, so wrapping a second object of a Java
// class does not register it again.
int32_t kdRegisterJavaClass(const char *className) {
    int32_t c = utGetClassNum(className);
    if (c != -1) return c;
    return register_bean_class(className, className, nullptr);
}

/* ============================================================== objects */

namespace {

// Tells the Java side first, while the instance is still held, then gives up the index, the
// callbacks and event data, the base object and finally the memory. If the class info cannot be
// found, the Java call is left out and no events are assumed.
void destroy_BeanObject(GObject *o) {
    BeanObject *b = asBeanObject(o);
    BeanClassInfo *info = bean_classInfo(b->classNumber);
    // The argument after the index is 0 when the Java side has already let the object go, and 1
    // otherwise.
    if (b->javaInstance && info && g_ifc.removeBeanInstance)
        vljCallVoidMethod(info->beanInterface, g_ifc.removeBeanInstance, b->beanIndex, b->javaReleased ? 0 : 1, 0);
    vljClearExceptionError();
    vljReleaseObject(b->javaInstance);
    b->javaInstance = nullptr;
    if (b->beanIndex > 0) {
        objectTable().erase(b->beanIndex);
        if (b->beanIndex < g_nextBeanIndex) g_nextBeanIndex = b->beanIndex;
    }
    int events = info ? info->eventCount : 0;
    // The arrays are null for a class without events, or when creation stopped before they were
    // made.
    for (int k = 0; b->callbacks && k < events; ++k) DestroyMCallback(b->callbacks[k]);
    for (int k = 0; b->eventData && k < events; ++k) vljReleaseObject(b->eventData[k].l);
    utFree(b->callbacks);
    utFree(b->eventData);
    goDestroyObject(o);
    utFree(b);
}

/* Gives a class's new object its Java instance: a new one from the bean
 * interface, or the given one. */
BeanObject *bean_newObject(int32_t classNumber, vljObject instance) {
    BeanClassInfo *info = bean_classInfo(classNumber);
    if (!info) return nullptr;
    auto *b = static_cast<BeanObject *>(utCalloc(1, sizeof(BeanObject)));
    b->classNumber = classNumber;
    b->base.functions = &g_beanFunctions;
    try {
        goInitObject(&b->base);
    } catch (...) {
        goAbandonObject(&b->base);
        throw;
    }
    g_beanFunctions.destroy = destroy_BeanObject;
    try {
        if (!g_beanMethods) {
            g_beanMethods = newMethodTable();
            setObjectInRectMethod(g_beanMethods, [](GObject *, const Rect *) { return false; });
            setOkToRenderMethod(g_beanMethods, goMethodFalse);
            setDestroyMethod(g_beanMethods, goFreePrivateRecord);
        }
        goSetClassAndInterface(&b->base, classNumber);
        // The object borrows the class's records and table instead of copying them, which is why a
        // class cannot be removed while it has objects.
        sgo_proptable(&b->base, info->records);
        sgo_nprops(&b->base, info->recordCount);
        goInstallPropertyTable(&b->base, &info->table);
        sgo_methods(&b->base, g_beanMethods);
        sgo_nprims(&b->base, 0);
        sgo_flat2d(&b->base, true);
        b->beanIndex = g_nextBeanIndex;
        // The object is entered before the Java instance exists, because the Java side is given
        // the index when it makes or adopts the instance.
        objectTable()[b->beanIndex] = b;
        while (objectTable().count(g_nextBeanIndex)) ++g_nextBeanIndex;
        if (info->eventCount > 0) {
            b->callbacks = static_cast<MCallback *>(utCalloc(info->eventCount, sizeof(MCallback)));
            b->eventData = static_cast<JavaValue *>(utCalloc(info->eventCount, sizeof(JavaValue)));
        }
    } catch (...) {
        goAbandonObject(&b->base);
        throw;
    }
    if (!instance) {
        // On failure the half-made object is abandoned and null returned, with no error raised
        // here. hcreate turns that into an error, bean_wrapJavaInstance into -1, and the prototype
        // reader just gives up.
        Local made{vljCallObjectMethod(info->beanInterface, g_ifc.makeBeanInstance, b->beanIndex)};
        vljClearExceptionError();
        if (!made.ref) {
            goAbandonObject(&b->base);
            return nullptr;
        }
        // The local reference ends with this block, so the object takes a global one.
        b->javaInstance = vljNewGlobalRef(made.ref);
    } else {
        vljCallVoidMethod(info->beanInterface, g_ifc.addBeanInstance, instance, b->beanIndex);
        vljClearExceptionError();
        b->javaInstance = vljNewGlobalRef(instance);
    }
    return b;
}

// The object model calls this without arguments, so the class has to be asked for.
HObject *bean_newObjectOfClassBeingCreated() {
    BeanObject *b = bean_newObject(utGetClassBeingCreated(), nullptr);
    return b ? asHObject(&b->base) : nullptr;
}

}  // namespace

bool bean_IsJavaCreated(const GObject *o) {
    return isBeanObject(o) && reinterpret_cast<const BeanObject *>(o)->javaCreated;
}

/* ============================================================== parents */

namespace {

// Null objects and parents that would close a loop are refused first. A child that is no bean
// follows the ordinary class rules whatever the parent is; for a bean child the Java side decides,
// and sees null when the parent is no bean.
bool bean_isValidParent(GObject *child, GObject *parent) {
    if (!child || !parent || goIsSelfOrAncestor(child, parent)) return false;
    bool childBean = isBeanObject(child), parentBean = isBeanObject(parent);
    if (!childBean && !parentBean) return IsValidParentClass(hoGetClass(child), hoGetClass(parent));
    if (!childBean) return IsValidParentClass(hoGetClass(child), hoGetClass(parent));
    BeanClassInfo *info = bean_classInfo(asBeanObject(child)->classNumber);
    if (!info || !info->canChildParent) return false;
    bool ok = vljCallBooleanMethod(info->beanInterface, info->canChildParent, asBeanObject(child)->javaInstance,
                                   parentBean ? asBeanObject(parent)->javaInstance : nullptr);
    vljClearExceptionError();
    return ok;
}

// An empty value becomes -1, which bean_SetParent takes as a request to detach, and skips the
// check of the parent. The value is set right here, so success is reported as kConvertDone.
int conv_BeanParent(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *, const char *,
                    const EnumStrs *) {
    if (!o) return kConvertRejected;
    if (vxIsEmpty(value)) {
        prop_SetDouble(rec, o, -1.0);
        return kConvertDone;
    }
    GObject *parent = Matrix_to_GObject(value);
    if (!bean_isValidParent(o, parent)) return kConvertRejected;
    prop_SetDouble(rec, o, hoGetHandle(parent));
    return kConvertDone;
}

void bean_SetParent(GObject *o, ValueCell v, const PropertyRecord *) {
    GObject *parent = handle2gobject(v.d);
    /* -1, what an empty value sets, detaches the object. */
    if (parent)
        sgo_parent_handle(o, v.d);
    else
        GO_SetParent(o, nullptr);
    // The Java side is told only after the object tree has changed, and only if the new parent is
    // a bean with an instance. Detaching or moving to an ordinary object makes no Java call.
    if (isBeanObject(parent) && asBeanObject(parent)->javaInstance) {
        BeanClassInfo *info = bean_classInfo(asBeanObject(o)->classNumber);
        if (info && info->setBeanParent)
            vljCallVoidMethod(info->beanInterface, info->setBeanParent, asBeanObject(o)->javaInstance,
                              asBeanObject(parent)->javaInstance);
        vljClearExceptionError();
    }
}

}  // namespace

/* =============================================================== events */

namespace {

/* What a callback of a bean event carries: the event's data, the data
 * record and the object's handle. */
struct BeanHook {
    vljObject eventData; /* global */
    const BeanPropInfo *dataRecord;
    // A handle and not a pointer, because the object may be deleted before or during the callback.
    // The hooks look it up again and compare before they touch the object.
    double handle;
};

void freeHook(BeanHook *hook) {
    vljReleaseObject(hook->eventData);
    utFree(hook);
}

/* While the callback runs, the event's data property reads the event. */
void bean_callbackBefore(GObject *o, void *payload) {
    auto *hook = static_cast<BeanHook *>(payload);
    if (!o || handle2gobject(hook->handle) != o) return;
    JavaValue &slot = asBeanObject(o)->eventData[hook->dataRecord->index];
    // The slot may still hold data of an earlier event, for instance when a callback sets off the
    // same event again.
    vljReleaseObject(slot.l);
    slot = JavaValue{};
    // The slot takes a reference of its own, so that slot and hook can each release theirs.
    slot.l = vljNewGlobalRef(hook->eventData);
    slot.javaType = hook->dataRecord->javaType;
}

void bean_callbackAfter(GObject *o, void *payload) {
    auto *hook = static_cast<BeanHook *>(payload);
    // The slot is emptied only if the object still exists, but the hook is freed in either case,
    // as nothing uses it afterwards.
    if (o && handle2gobject(hook->handle) == o) {
        JavaValue &slot = asBeanObject(o)->eventData[hook->dataRecord->index];
        vljReleaseObject(slot.l);
        slot = JavaValue{};
    }
    freeHook(hook);
}

// Fetches one piece of callback data from Java, finds the object by its bean index and runs the
// matching callback. The event is dropped without an error if there is no data, the object is
// gone, the index is out of range or the callback is empty.
void bean_java_callback(int index) {
    auto *hook = static_cast<BeanHook *>(utCalloc(1, sizeof(BeanHook)));
    Local cd{vljCallStaticObjectMethod(g_cb.cls, g_cb.getCallbackData, index)};
    vljClearExceptionError();
    if (!cd.ref) {
        utFree(hook);
        return;
    }
    int beanIndex = vljGetIntField(cd.ref, g_cb.beanIndex);
    int k = vljGetIntField(cd.ref, g_cb.callbackIndex);
    Local data{vljGetObjectField(cd.ref, g_cb.eventData)};
    // data is released when this function returns, so the hook holds the event by a global
    // reference.
    hook->eventData = vljNewGlobalRef(data.ref);
    auto it = objectTable().find(beanIndex);
    BeanObject *b = it == objectTable().end() ? nullptr : it->second;
    BeanClassInfo *info = b ? bean_classInfo(b->classNumber) : nullptr;
    // The range of k is tested before callbacks[k] is read; the order of these conditions matters.
    if (!b || !info || k < 0 || k >= info->eventCount || !IsMCallbackExecutable(b->callbacks[k])) {
        freeHook(hook);
        return;
    }
    hook->dataRecord = asBeanProp(info->records[info->propertyCount + 2 * k + 1]);
    hook->handle = hoGetHandle(&b->base);
    // From here the hook belongs to the callback run, and bean_callbackAfter frees it.
    object_ExecuteCallback(&b->base, b->callbacks[k], info->records[info->propertyCount + 2 * k]->name,
                           bean_callbackBefore, hook, bean_callbackAfter);
}

/* Each post of the user event is the next callback data, in order. */
void bean_userEvent(void *) {
    static int next = 0;
    bean_java_callback(next++);
}

/* Tells the Java side when a bean's callback starts or stops mattering. */
void bean_callbackChanged(BeanObject *b, int index, bool executable) {
    BeanClassInfo *info = bean_classInfo(b->classNumber);
    // Without cls the Java side has not been looked up, and there is nobody to tell.
    if (!info || !g_cb.cls) return;
    if (executable)
        vljCallStaticVoidMethod(g_cb.cls, g_cb.addCallback, info->beanInterface, b->beanIndex, index, 2);
    else
        vljCallStaticVoidMethod(g_cb.cls, g_cb.removeCallback, info->beanInterface, b->beanIndex, index);
    vljClearExceptionError();
}

// Looks up the Java side once. cls is stored only after all ids are found, so a failure leaves it
// null and the next call starts over.
void bean_initCallbacks() {
    if (g_cb.cls) return;
    vljClass cls = vljFindClass("com/quintaris/xpi/bean/VormelCallbackInterface");
    vljClearExceptionError();
    if (!cls) beanError(BridgeMsg::CallbackClassMissing);
    // Clears the Java exception of a failed lookup before raising the error, so that it does not
    // stay pending.
    auto need = [](vljMethodID id, BridgeMsg m) {
        vljClearExceptionError();
        if (!id) beanError(m);
        return id;
    };
    g_cb.getCallbackData = need(vljGetStaticMethod(cls, "getCallbackData", "(I)Lcom/quintaris/xpi/bean/CallbackData;"),
                                BridgeMsg::NoGetCallbackData);
    g_cb.addCallback = need(
        vljGetStaticMethod(cls, "addCallback", "(Lcom/quintaris/xpi/bean/VormelBeanInterface;III)V"),
        BridgeMsg::NoAddCallback);
    g_cb.removeCallback = need(
        vljGetStaticMethod(cls, "removeCallback", "(Lcom/quintaris/xpi/bean/VormelBeanInterface;II)V"),
        BridgeMsg::NoRemoveCallback);
    vljClass data = vljFindClass("com/quintaris/xpi/bean/CallbackData");
    vljClearExceptionError();
    if (!data) beanError(BridgeMsg::CallbackDataMissing);
    g_cb.beanIndex = need(vljGetField(data, "beanIndex", "I"), BridgeMsg::NoBeanIndexField);
    g_cb.callbackIndex = need(vljGetField(data, "callbackIndex", "I"), BridgeMsg::NoCallbackIndexField);
    g_cb.eventData = need(vljGetField(data, "eventData", "Ljava/lang/Object;"), BridgeMsg::NoEventDataField);
    vljReleaseObject(data);
    g_cb.cls = cls;
    bean_setCallbackListener(bean_callbackChanged);
    MapEventTypeToHandle(2, ws_CreateUserEvent(bean_userEvent, nullptr));
}

}  // namespace

/* ================================================= Java-side instances */

namespace {

double bean_handleOfIndex(int index) {
    auto it = objectTable().find(index);
    return it == objectTable().end() ? -1.0 : hoGetHandle(&it->second->base);
}

double bean_handleOfJavaInstance(vljObject instance) {
    g_ifc.fill();
    if (!g_ifc.getBeanIndex) return -1.0;
    int index = vljCallStaticIntMethod(g_ifc.cls, g_ifc.getBeanIndex, instance);
    vljClearExceptionError();
    // Bean indices start at 1, so a smaller value means that the instance has no object yet.
    return index < 1 ? -1.0 : bean_handleOfIndex(index);
}

// Wrapping the same Java instance twice gives the same handle and a count of 2.
// kdDestroyJavaObject takes the count down again.
double bean_wrapJavaInstance(vljObject instance, int32_t classNumber) {
    double h = bean_handleOfJavaInstance(instance);
    if (h != -1.0) {
        if (GObject *o = handle2gobject(h)) asBeanObject(o)->javaRefCount++;
        return h;
    }
    // The Java callback ids have to be in place before the new object can have callbacks.
    bean_initCallbacks();
    BeanObject *b = bean_newObject(classNumber, instance);
    if (!b) return -1.0;
    b->javaRefCount++;
    b->javaCreated = true;
    GObject *o = &b->base;
    goApplyCreateArgs(&o, 1, 0, nullptr, goMethodReturnZero, nullptr);
    return hoGetHandle(o);
}

// The class is taken from the instance itself and registered the first time it is met, under its
// Java name.
double bean_javaToHandle(const vxArray *javaArray) {
    Local instance{mJava2jObject(javaArray)};
    if (!instance.ref) return -1.0;
    std::string dotted = vljGetClassName(instance.ref);
    int32_t c = kdRegisterJavaClass(dotted.c_str());
    return bean_wrapJavaInstance(instance.ref, c);
}

void bean_destroyListener(double handle) { kdDestroyJavaObject(handle); }

}  // namespace

// Takes back one reference counted by bean_wrapJavaInstance. The object is destroyed only when the
// count goes from 1 to 0 and it has no parent; under a parent it lives on as part of the tree. An
// object from hcreate that was never wrapped has a count of 0 and is left alone.
void kdDestroyJavaObject(double handle) {
    GObject *o = handle2gobject(handle);
    if (!isBeanObject(o)) return;
    BeanObject *b = asBeanObject(o);
    int before = b->javaRefCount;
    if (before > 0) b->javaRefCount--;
    if (before == 1 && !handle2gobject(ggo_parent_handle(o))) {
        // Set before the destruction, which passes it on to the Java side.
        b->javaReleased = true;
        zodDestroyObject(o);
    }
}

void kdInitJavaHooks() {
    ojSetExternalDoubleConverter(bean_javaToHandle);
    ojSetExternalDoubleDestroyListener(bean_destroyListener);
    bean_setIndexToHandle(bean_handleOfIndex);
}

/* ============================================================= commands */

namespace {

/* One row of text: a matrix of rows or a NUL would be read as another name. */
std::string stringArg(const vxArray *a) {
    if (!a || !vxIsChar(a) || vxGetNumberOfDimensions(a) != 2 || vxGetM(a) > 1) beanError(BridgeMsg::NameMustBeString);
    char *s = vxArrayToString(a);
    if (!s) beanError(BridgeMsg::NameMustBeString);
    std::string r = s;
    vxFree(s);
    // A NUL inside the text ends the C string early: four characters with a NUL in third place
    // give a length of 2, and the name is refused.
    if (r.size() != vxGetNumberOfElements(a)) beanError(BridgeMsg::NameMustBeString);
    return r;
}

// Demands a letter followed by letters, digits or underscores; an empty name fails as well.
void checkClassName(const std::string &name) {
    bool ok = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
    for (char ch : name) ok = ok && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
    if (!ok) beanError(BridgeMsg::NameMustBeIdentifier);
}

}  // namespace

KD_GATEWAY(hcreate) {
    utInterruptGuard interrupts;
    // The upper limit is nrhs itself, so any number of property arguments may follow the class
    // name.
    vxCheckNumArgs(nlhs, 1, nrhs, 1, nrhs < 1 ? 1 : nrhs);
    std::string name = stringArg(prhs[0]);
    int32_t c = utGetClassNum(name.c_str());
    if (c == -1 || !bean_classInfo(c)) beanError(BridgeMsg::NoBeanClass, name.c_str());
    // Must come before the property arguments are applied, since these may set callbacks that the
    // Java side has to hear about.
    bean_initCallbacks();
    BeanObject *b = bean_newObject(c, nullptr);
    if (!b) beanError(BridgeMsg::UnableToCreate, utGetClassName(c));
    GObject *o = &b->base;
    goApplyCreateArgs(&o, 1, nrhs - 1, prhs + 1, bean_defaultParent, nullptr);
    if (nlhs > 0) plhs[0] = vxCreateDoubleScalar(hoGetHandle(o));
    // The create function runs last, when the properties are set and the handle has been stored
    // for the caller.
    goCallCreateFcn(o);
    if (interrupts.previous()) utLongjmpIfInterruptPending();
}

KD_GATEWAY(hregister) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 4);
    std::string name = stringArg(prhs[0]);
    if (nrhs == 1) {
        // With a name alone the command only answers whether a class of that name exists, whether
        // or not it is a bean class.
        plhs[0] = vxCreateLogicalScalar(utGetClassNum(name.c_str()) != -1);
        return;
    }
    std::string kind = stringArg(prhs[1]);
    if (utStrcmpi(kind.c_str(), "bean") == 0) {
        checkClassName(name);
        // Without a third argument the class name is also taken as the Java class name.
        std::string javaClass = nrhs > 2 ? stringArg(prhs[2]) : name;
        std::string extra = nrhs > 3 ? stringArg(prhs[3]) : "";
        register_bean_class(name.c_str(), javaClass.c_str(), extra.c_str());
    } else if (utStrcmpi(kind.c_str(), "clear") == 0) {
        // "clear" takes exactly two arguments, so the general limit of four is tightened here.
        vxCheckNumArgs(nlhs, 1, nrhs, 2, 2);
        unregister_bean_class(name.c_str());
    } else {
        beanError(BridgeMsg::UnknownClassKind, kind.c_str());
    }
}
