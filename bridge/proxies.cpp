/* proxies.cpp — foreign object-model instances as graphics objects: their
 * classes mirrored once, one proxy per instance, the value types of the
 * mirrored properties, and the command u_convert_to_gobject.
 *
 * Divisions: statics; record templates; mirroring; proxies; record
 * functions; value types; u_convert_to_gobject.
 */
#include "bridge/proxies.h"

#include <climits>
#include <memory>
#include <type_traits>

#include "bridge/bridge_messages.h"
#include "bridge/kd_trap.h"
#include "core/command_handlers.h"
#include "core/common_properties.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/tree_rules.h"
#include "ut.h"
#include "vx.h"

/* A proxy is a graphics object first: the property layer, the handle table
 * and the object model see only that part. */
static_assert(std::is_standard_layout_v<ProxyObject> && std::is_standard_layout_v<MirroredRecord>,
              "proxies and mirrored records start with the record the library knows");

/* ================================================================ statics */

namespace {

HandleTable *g_classRecords = nullptr; /* class id, as a handle value -> ForeignClassRecord */
Hashtable *g_proxies = nullptr;        /* foreign interface -> proxy */
ClassMethods *g_proxyMethods = nullptr;
HObjectFunctionTable g_proxyFunctions; /* shared by every proxy */

ProxyObject *as_proxy(GObject *o) { return reinterpret_cast<ProxyObject *>(o); }
const ProxyObject *as_proxy(const GObject *o) { return reinterpret_cast<const ProxyObject *>(o); }
const MirroredRecord *mirrored(const PropertyRecord *rec) { return reinterpret_cast<const MirroredRecord *>(rec); }

/* The property layer's "Bad value for" error, whatever the state of
 * property errors: the object model's path around a set must see it. */
[[noreturn]] void bad_value_error(const char *className, const char *propertyName) {
    vxErrMsgIdAndTxt(propMessageId(PropMsg::PropertyError), propMessageText(PropMsg::PropertyError), proplead::BadValue,
                     className, propertyName);
}

/* What the object model throws becomes the host error with its text. */
template <typename F>
auto model_call(F &&f) -> decltype(f()) {
    try {
        return f();
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
}

}  // namespace

/* ======================================================= record templates */

namespace {

/* Settable, defaults, reset, serialised, copied, compared as values,
 * inspectable; never applied to new objects. */
constexpr uint32_t kMirroredFlags =
    kPropSettable | kPropDefaults | kPropReset | kPropSerialize | kPropCopy | kPropCompareValues | kPropInspect;
static_assert(kMirroredFlags == 0x33B, "mirrored records carry the flags 0x33B");

PropertyRecord record_template(int type, PropGetFcn get, PropSetFcn set, PropInitDefaultFcn init,
                               PropReleaseFcn release) {
    PropertyRecord r = prop_Record(nullptr, get, set, kMirroredFlags, kVisPublic, type);
    r.initDefault = init;
    r.release = release;
    return r;
}

const PropertyRecord ZOIntRecordTemplate =
    record_template(kTypeZOInt, zodProxyGetInt, zodProxySetInt, initDefault_ZOInt, nullptr);
const PropertyRecord ZODoubleRecordTemplate =
    record_template(kTypeZODouble, zodProxyGetDouble, zodProxySetDouble, initDefault_ZODouble, nullptr);
const PropertyRecord ZOValueRecordTemplate =
    record_template(kTypeZOPointer, zodProxyGetPointer, zodProxySetPointer, initDefault_ZOValue, zodProxyReleasePointer);

/* The common record, for the Children and Parent that a proxy answers
 * with itself. */
const PropertyRecord *common_record(int which) { return get_GObject_PropertyList()->records[which]; }

/* Children and Parent as overrides of the common records: the common
 * converters, the given flags, nothing of the run time. */
PropertyRecord pair_record(int which, uint32_t flags) {
    PropertyRecord r = *common_record(which);
    r.flags = flags;
    r.visibility = kVisOverride;
    r.initDefault = nullptr;
    r.modeRecord = nullptr;
    r.valueRecord = nullptr;
    r.position = 0;
    r.propInfo = nullptr;
    return r;
}

struct ChildParentPair {
    PropertyRecord children;
    PropertyRecord parent;
};

/* The proxy's own place in the tree. */
const ChildParentPair &GObjectChildParentRecords() {
    static const ChildParentPair pair{pair_record(kGOChildren, 0x201), pair_record(kGOParent, 0x3C1)};
    return pair;
}

/* The place of the graphics object behind a foreign GObject instance. */
const ChildParentPair &ProxyChildParentRecords() {
    static const ChildParentPair pair = [] {
        ChildParentPair p = GObjectChildParentRecords();
        p.children.get = zodProxyGetChildren;
        p.children.set = zodProxySetChildren;
        p.parent.get = zodProxyGetParent;
        p.parent.set = zodProxySetParent;
        return p;
    }();
    return pair;
}

/* By the foreign property's data type: none or an object type take the
 * value template, a double type the double one, any other the int one. */
const PropertyRecord &template_for(const ZOPropInfo *prop) {
    ZODataType *dt = zopiGetDataType(prop);
    if (!dt || zodtIsTypeObject(dt)) return ZOValueRecordTemplate;
    if (zodtIsTypeDouble(dt)) return ZODoubleRecordTemplate;
    return ZOIntRecordTemplate;
}

}  // namespace

/* ============================================================= mirroring */

namespace {

HObject *new_proxy_for_registry() { return zodNewProxyObject(utGetClassBeingCreated()); }

/* Properties users cannot read are not mirrored at all. */
ZOPropInfo *readable_property(ZOInterface *node) {
    auto *prop = static_cast<ZOPropInfo *>(zoiGetObject(node));
    return prop && zopiGetExternalGetAccess(prop) ? prop : nullptr;
}

}  // namespace

GObject *goMethodReturnZero(GObject *) { return nullptr; }

void zodBuildForeignClassRecord(ForeignClassRecord *record, ZOClass *cls) {
    record->className = utStrdup(zocGetName(cls));
    record->foreignClass = cls;
    int count = 0;
    for (ZOInterface *node = zocGetFirstPropertyInterface(cls); node; node = zoiGetNextSibling(node))
        if (readable_property(node)) ++count;

    auto **records = static_cast<PropertyRecord **>(utCalloc(static_cast<size_t>(count) + 2, sizeof(PropertyRecord *)));
    int k = 0;
    for (ZOInterface *node = zocGetFirstPropertyInterface(cls); node && k < count; node = zoiGetNextSibling(node)) {
        ZOPropInfo *prop = readable_property(node);
        if (!prop) continue;
        auto *m = static_cast<MirroredRecord *>(utCalloc(1, sizeof(MirroredRecord)));
        m->record = template_for(prop);
        m->prop = prop;
        if (!zopiGetExternalSetAccess(prop)) m->record.flags &= ~kPropSettable;
        if (!zopiGetSerializeAccess(prop)) m->record.flags &= ~kPropSerialize;
        /* The name outlives whatever the foreign side does with its own. */
        m->record.name = utStrdup(zopiGetName(prop));
        records[k++] = &m->record;
    }
    const ChildParentPair &pair = zodIsGObjectClass(cls) ? ProxyChildParentRecords() : GObjectChildParentRecords();
    for (const PropertyRecord *r : {&pair.children, &pair.parent}) {
        auto *copy = static_cast<PropertyRecord *>(utMalloc(sizeof(PropertyRecord)));
        *copy = *r;
        records[k++] = copy;
    }
    record->list = ClassPropertyList{k, records};
    goBuildPropertyTable(records, k, &record->table);

    record->classId = utRegisterObjectClass(record->className, ZOProxy_class, new_proxy_for_registry);
    if (record->classId < 0) return;
    /* Default names of the class resolve through this table; a throw-away
     * proxy would make (and destroy) a foreign instance to build it. */
    classMapCache_Set(record->classId, &record->table);
    kdRegisterZOClass(GObject_class, record->classId, &record->list, goMethodReturnZero, nullptr);
}

void zodRegisterForeignClass(ZOClass *cls) {
    if (!cls) return;
    if (ZOProxy_class == -1) ZOProxy_class = utRegisterObjectClass("zod", GObject_class, nullptr);
    if (ZOProxy_class == -1) return; /* the name is someone else's: nothing can be mirrored */
    const char *name = zocGetName(cls);
    /* A graphics class, one mirrored before, or a name the registry cannot
     * hold. */
    if (!name || !*name || utGetClassNum(name) != -1) return;
    auto *record = static_cast<ForeignClassRecord *>(utCalloc(1, sizeof(ForeignClassRecord)));
    zodBuildForeignClassRecord(record, cls);
    if (record->classId < 0) return;
    if (!g_classRecords) g_classRecords = newHandleTable();
    bind_handle_in_table(g_classRecords, record->classId, record);
}

ForeignClassRecord *zodGetForeignClassRecord(int32_t classId) {
    if (!g_classRecords || classId < 0) return nullptr;
    return static_cast<ForeignClassRecord *>(handle2pointer_in_table(g_classRecords, classId));
}

/* ================================================================ proxies */

namespace {

ClassMethods *proxy_methods() {
    if (!g_proxyMethods) {
        ClassMethods *m = newMethodTable();
        setDestroyMethod(m, nullptr); /* nothing of its own to free */
        setObjectInRectMethod(m, zodProxyObjectInRect);
        setOkToRenderMethod(m, goMethodFalse); /* never drawn */
        g_proxyMethods = m;
    }
    return g_proxyMethods;
}

/* Takes the proxy out of the table and off its instance; the reference on
 * the instance passes to the caller. */
ZOInterface *untie(ProxyObject *p) {
    ZOInterface *foreign = p->foreign;
    if (foreign && g_proxies && hashtableGetObject(g_proxies, foreign) == p) hashtableRemoveObject(g_proxies, foreign);
    zodDeleteListener(p->listener);
    p->listener = nullptr;
    p->foreign = nullptr;
    return foreign;
}

/* A proxy that could not be made whole goes; an instance it did not make
 * stays as it was. */
void give_up(ProxyObject *p, bool destroyForeign) {
    if (ZOInterface *foreign = untie(p)) {
        if (destroyForeign) {
            try {
                zoiDestroy(foreign);
            } catch (const Exception &) { /* the instance goes all the same */
            }
        }
        zoiReleaseReference(foreign);
    }
    goAbandonObject(&p->object);
}

}  // namespace

GObject *zodFindProxy(const ZOInterface *foreign) {
    return g_proxies && foreign ? static_cast<GObject *>(hashtableGetObject(g_proxies, foreign)) : nullptr;
}

ProxyObject *zodInitProxy(ProxyObject *p, ZOInterface *foreign) {
    ForeignClassRecord *record = zodGetForeignClassRecord(p->classId);
    if (!record) {
        const int32_t classId = p->classId;
        utFree(p);
        vxErrMsgTxt(bridgeMessageText(BridgeMsg::ClassCannotBeInstantiated), utGetClassName(classId));
    }
    GObject *o = &p->object;
    o->functions = &g_proxyFunctions;
    bool made = false;
    try {
        {
            /* goInitObject fills the shared table with the common slots;
             * slot 10 is the proxies' own again on every way out. */
            struct ProxyDestroySlot {
                ~ProxyDestroySlot() { g_proxyFunctions.destroy = zodDestroyProxy; }
            } slot;
            goInitObject(o);
        }
        ClassMethods *methods = proxy_methods();
        goSetClassAndInterface(o, p->classId);
        sgo_proptable(o, record->list.records);
        sgo_nprops(o, record->list.count);
        goSetPropertyTable(o, &record->table);
        sgo_methods(o, methods);
        sgo_nprims(o, 0);
        sgo_flat2d(o, true);
        sgo_Serializable(o, 1);
        if (foreign) {
            zoiGetReference(foreign);
            p->foreign = foreign;
        } else {
            p->foreign = model_call([&] { return zocCreateObject(record->foreignClass, nullptr); });
            made = true;
            if (!p->foreign) vxErrMsgTxt(bridgeMessageText(BridgeMsg::ClassCannotBeInstantiated), record->className);
        }
        if (!g_proxies) g_proxies = hashtableCreate(50);
        hashtablePutObject(g_proxies, p->foreign, p);
        p->listener = zodAddDestroyedListener(p->foreign, zodProxyForeignDestroyed, p);
    } catch (...) {
        give_up(p, made);
        throw;
    }
    return p;
}

HObject *zodNewProxyObject(int32_t classId) {
    if (!zodGetForeignClassRecord(classId))
        vxErrMsgTxt(bridgeMessageText(BridgeMsg::ClassCannotBeInstantiated), utGetClassName(classId));
    auto *p = static_cast<ProxyObject *>(utCallocWithCheck(1, sizeof(ProxyObject)));
    p->classId = classId;
    zodInitProxy(p, nullptr);
    return asHObject(&p->object);
}

GObject *zodInterfaceToObject(ZOInterface *zoi) {
    if (!zoi) return nullptr;
    if (GObject *proxy = zodFindProxy(zoi)) return proxy;
    ZOClass *cls = zoiGetDatabaseClass(zoi);
    if (!cls) return nullptr;
    if (dynamic_cast<KDClass *>(cls)) return zoi->isDestroyed() ? nullptr : kdInterfaceObject(zoi);
    /* An instance on its way out gets no proxy: its being-destroyed event,
     * which would take the proxy away, has been sent. */
    if (zoi->getState() >= ZO_STATE_BEING_DELETED) return nullptr;
    zodRegisterForeignClass(cls);
    const int32_t classId = utGetClassNum(zocGetName(cls));
    ForeignClassRecord *record = zodGetForeignClassRecord(classId);
    /* A foreign class named like a graphics class, or like another foreign
     * class mirrored first, has no mirror: its instances are no objects. */
    if (!record || record->foreignClass != cls) return nullptr;
    auto *p = static_cast<ProxyObject *>(utCallocWithCheck(1, sizeof(ProxyObject)));
    p->classId = classId;
    zodInitProxy(p, zoi);
    p->preExisting = 1;
    GObject *o = &p->object;
    try {
        goApplyCreateArgs(&o, 1, 0, nullptr, goMethodReturnZero, nullptr);
    } catch (...) {
        give_up(p, false);
        throw;
    }
    return o;
}

void zodDestroyProxy(GObject *o) {
    ProxyObject *p = as_proxy(o);
    /* Off the instance first: its destroy below must not come back here. */
    ZOInterface *foreign = untie(p);
    try {
        goDestroyObject(o);
    } catch (...) {
        if (foreign) zoiReleaseReference(foreign);
        utFree(p);
        throw;
    }
    std::unique_ptr<Exception> failure;
    if (foreign) {
        try {
            zoiDestroy(foreign);
        } catch (const Exception &e) {
            failure.reset(e.clone());
        }
        zoiReleaseReference(foreign);
    }
    utFree(p);
    if (failure) kdRaiseHostError(*failure);
}

void zodProxyForeignDestroyed(ZOInterface *, void *proxy, void *, void *) {
    auto *p = static_cast<ProxyObject *>(proxy);
    zodDeleteListener(p->listener);
    p->listener = nullptr;
    zodDestroyObject(&p->object);
}

bool zodProxyObjectInRect(GObject *proxy, const Rect *rect) {
    ZOInterface *head = ggo_children(proxy);
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead(); c = zoiGetNextSibling(c)) {
        auto *child = static_cast<GObject *>(zoiGetObject(c));
        if (child && ggo_visible(child) && goCallObjectInRect(child, rect)) return true;
    }
    return false;
}

bool zodIsProxyClassObject(const GObject *o) {
    return o && ZOProxy_class >= 0 && utInstanceOf(hoGetClass(o), ZOProxy_class);
}

bool zodIsProxyObject(const GObject *o) { return zodIsProxyClassObject(o) && as_proxy(o)->preExisting; }

ZOInterface *zodProxyForeignInterface(const GObject *o) {
    return zodIsProxyClassObject(o) ? as_proxy(o)->foreign : nullptr;
}

int32_t zodStorageToInt(const void *storage, const ZODataType *type) {
    if (!storage || !type) return 0;
    switch (zodtGetStorageSize(type)) {
    case 1: return *static_cast<const int8_t *>(storage);
    case 2: return *static_cast<const int16_t *>(storage);
    case 4: return *static_cast<const int32_t *>(storage);
    default: return 0;
    }
}

/* ======================================================= record functions */

namespace {

ZOPropInfo *foreign_prop(const PropertyRecord *rec) { return mirrored(rec)->prop; }

/* A set that the foreign side did not take and did not report (property
 * errors off, or a storage size no value fits) is still a failure: the
 * object model's path around this set must not count it as done. */
void refused(GObject *o, const PropertyRecord *rec) { bad_value_error(goClassName(o), rec->name); }

/* The graphics object behind the proxy's foreign instance, when it has
 * one; otherwise the proxy answers for itself. */
GObject *behind(GObject *proxy) {
    ZOInterface *foreign = zodProxyForeignInterface(proxy);
    return foreign ? static_cast<GObject *>(zoiGetObject(foreign)) : nullptr;
}

}  // namespace

ValueCell zodProxyGetInt(GObject *o, const PropertyRecord *rec) {
    return int_cell(zodGetInt(zodProxyForeignInterface(o), foreign_prop(rec), 0));
}
void zodProxySetInt(GObject *o, ValueCell value, const PropertyRecord *rec) {
    if (!zodSetInt(zodProxyForeignInterface(o), value.i, foreign_prop(rec), 0)) refused(o, rec);
}
ValueCell zodProxyGetDouble(GObject *o, const PropertyRecord *rec) {
    return double_cell(zodGetDouble(zodProxyForeignInterface(o), foreign_prop(rec), 0));
}
void zodProxySetDouble(GObject *o, ValueCell value, const PropertyRecord *rec) {
    if (!zodSetDouble(zodProxyForeignInterface(o), value.d, foreign_prop(rec), 0)) refused(o, rec);
}
ValueCell zodProxyGetPointer(GObject *o, const PropertyRecord *rec) {
    return pointer_cell(zodGetPointer(zodProxyForeignInterface(o), foreign_prop(rec), 0));
}
void zodProxySetPointer(GObject *o, ValueCell value, const PropertyRecord *rec) {
    if (!zodSetPointer(zodProxyForeignInterface(o), value.p, foreign_prop(rec), 0)) refused(o, rec);
}
void zodProxyReleasePointer(void *value, const PropertyRecord *rec, GObject *o) {
    zoiRelease(zodProxyForeignInterface(o), foreign_prop(rec), value, 0);
}

void initDefault_ZOInt(PropertyRecord *rec) {
    ZOPropInfo *prop = foreign_prop(rec);
    rec->defaultInt = zodStorageToInt(zopiGetFactoryValue(prop), zopiGetDataType(prop));
}

void initDefault_ZODouble(PropertyRecord *rec) {
    ZOPropInfo *prop = foreign_prop(rec);
    const void *factory = zopiGetFactoryValue(prop);
    const int size = zodtGetStorageSize(zopiGetDataType(prop));
    rec->defaultDouble = !factory    ? 0.0
                         : size == 4 ? static_cast<double>(*static_cast<const float *>(factory))
                         : size == 8 ? *static_cast<const double *>(factory)
                                     : 0.0;
}

void initDefault_ZOValue(PropertyRecord *rec) {
    rec->defaultPointer = const_cast<void *>(zopiGetFactoryValue(foreign_prop(rec)));
}

ValueCell zodProxyGetChildren(GObject *o, const PropertyRecord *rec) {
    if (GObject *target = behind(o)) return pointer_cell(goGetPointer(target, "Children"));
    return common_record(kGOChildren)->get(o, rec);
}
void zodProxySetChildren(GObject *o, ValueCell value, const PropertyRecord *rec) {
    if (GObject *target = behind(o))
        goSetPointer(target, "Children", value.p);
    else
        common_record(kGOChildren)->set(o, value, rec);
}
ValueCell zodProxyGetParent(GObject *o, const PropertyRecord *rec) {
    if (GObject *target = behind(o)) return double_cell(goGetDouble(target, "Parent"));
    return common_record(kGOParent)->get(o, rec);
}
void zodProxySetParent(GObject *o, ValueCell value, const PropertyRecord *rec) {
    if (GObject *target = behind(o))
        goSetDouble(target, "Parent", value.d);
    else
        common_record(kGOParent)->set(o, value, rec);
}

/* =========================================================== value types */

namespace {

ZODataType *type_of(const PropertyRecord *rec) { return zopiGetDataType(foreign_prop(rec)); }
bool int_size(int size) { return size == 1 || size == 2 || size == 4; }
bool double_size(int size) { return size == 4 || size == 8; }

[[noreturn]] void bad_value(const PropertyRecord *rec) {
    bad_value_error(zocGetName(foreign_prop(rec)->getClass()), rec->name);
}

void *from_host(ZODataType *dt, const vxArray *value) {
    return model_call([&] { return zodtConvertFromVormel(dt, value); });
}
vxArray *to_host(ZODataType *dt, const void *value) {
    return model_call([&] { return zodtConvertToVormel(dt, value); });
}
vxArray *no_value() { return vxCreateDoubleMatrix(0, 0, vxREAL); }

/* An int as storage of the property's size: its low 1, 2 or 4 bytes. */
class IntStorage {
public:
    IntStorage(int32_t v, int size) : size_(size) {
        switch (size) {
        case 1: b_ = static_cast<int8_t>(v & 0xff); break;
        case 2: s_ = static_cast<int16_t>(v & 0xffff); break;
        default: i_ = v; break;
        }
    }
    const void *get() const {
        if (size_ == 1) return &b_;
        if (size_ == 2) return &s_;
        return &i_;
    }

private:
    int size_;
    int8_t b_ = 0;
    int16_t s_ = 0;
    int32_t i_ = 0;
};

/* A double as storage of the property's size: a float for 4. */
class DoubleStorage {
public:
    DoubleStorage(double v, int size) : size_(size), f_(static_cast<float>(v)), d_(v) {}
    const void *get() const { return size_ == 4 ? static_cast<const void *>(&f_) : &d_; }

private:
    int size_;
    float f_;
    double d_;
};

/* A converted value, given back through its type on every way out. */
class Converted {
public:
    Converted(ZODataType *dt, const vxArray *value) : dt_(dt), v_(from_host(dt, value)) {}
    ~Converted() {
        if (v_) zodtDestroy(dt_, v_);
    }
    Converted(const Converted &) = delete;
    Converted &operator=(const Converted &) = delete;
    void *get() const { return v_; }
    void *release() {
        void *v = v_;
        v_ = nullptr;
        return v;
    }

private:
    ZODataType *dt_;
    void *v_;
};

int32_t int_from_host(const vxArray *value, const PropertyRecord *rec) {
    ZODataType *dt = type_of(rec);
    if (!int_size(zodtGetStorageSize(dt))) bad_value(rec);
    Converted v(dt, value);
    if (!v.get()) bad_value(rec);
    return zodStorageToInt(v.get(), dt);
}

double double_from_host(const vxArray *value, const PropertyRecord *rec) {
    ZODataType *dt = type_of(rec);
    const int size = zodtGetStorageSize(dt);
    if (!double_size(size)) bad_value(rec);
    Converted v(dt, value);
    if (!v.get()) bad_value(rec);
    return size == 4 ? static_cast<double>(*static_cast<const float *>(v.get())) : *static_cast<const double *>(v.get());
}

}  // namespace

namespace zovalue {

/* --------------------------------------------------------------- row 6 */

ValueCell Matrix_to_ZOInt(const vxArray *value, const PropertyRecord *rec) { return int_cell(int_from_host(value, rec)); }

KD_SET_CONVERTER(set_ZOInt_from_Matrix) {
    (void)enums;
    const int32_t v = int_from_host(value, rec);
    if (o)
        prop_SetInt(rec, o, v);
    else
        defaults_SetInt(defaultName, v, list);
    return kConvertDone;
}

KD_GET_CONVERTER(get_ZOInt_as_Matrix) {
    (void)unused;
    (void)enums;
    ZODataType *dt = type_of(rec);
    const int size = zodtGetStorageSize(dt);
    if (!int_size(size)) return no_value();
    const int32_t v = o ? prop_GetInt(rec, o) : value ? value->i : 0;
    IntStorage storage(v, size);
    return to_host(dt, storage.get());
}

bool equal_ZOInt(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec) {
    ZODataType *dt = type_of(rec);
    const int size = zodtGetStorageSize(dt);
    if (!int_size(size)) return false;
    IntStorage x(a->i, size), y(b->i, size);
    return zodtIsEqual(dt, x.get(), y.get());
}

/* --------------------------------------------------------------- row 7 */

ValueCell Matrix_to_ZODouble(const vxArray *value, const PropertyRecord *rec) {
    return double_cell(double_from_host(value, rec));
}

KD_SET_CONVERTER(set_ZODouble_from_Matrix) {
    (void)enums;
    const double v = double_from_host(value, rec);
    if (o)
        prop_SetDouble(rec, o, v);
    else
        defaults_SetDouble(defaultName, v, list);
    return kConvertDone;
}

KD_GET_CONVERTER(get_ZODouble_as_Matrix) {
    (void)unused;
    (void)enums;
    ZODataType *dt = type_of(rec);
    const int size = zodtGetStorageSize(dt);
    if (!double_size(size)) return no_value();
    const double v = o ? prop_GetDouble(rec, o) : value ? value->d : 0.0;
    DoubleStorage storage(v, size);
    return to_host(dt, storage.get());
}

bool equal_ZODouble(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec) {
    ZODataType *dt = type_of(rec);
    const int size = zodtGetStorageSize(dt);
    if (!double_size(size)) return false;
    DoubleStorage x(a->d, size), y(b->d, size);
    return zodtIsEqual(dt, x.get(), y.get());
}

/* --------------------------------------------------------------- row 8 */

ValueCell Matrix_to_ZOValue(const vxArray *value, const PropertyRecord *rec) {
    return pointer_cell(from_host(type_of(rec), value));
}

KD_SET_CONVERTER(set_ZOValue_from_Matrix) {
    (void)enums;
    Converted v(type_of(rec), value);
    if (o)
        prop_SetPointer(rec, o, v.get()); /* the set keeps a copy of its own */
    else
        defaults_SetPointer(defaultName, v.release(), list);
    return kConvertDone;
}

KD_GET_CONVERTER(get_ZOValue_as_Matrix) {
    (void)unused;
    (void)enums;
    ZODataType *dt = type_of(rec);
    if (!o) return to_host(dt, value ? value->p : nullptr);
    struct Given {
        const PropertyRecord *rec;
        GObject *o;
        void *v;
        ~Given() { prop_ReleasePointer(rec, o, v); }
    } given{rec, o, prop_GetPointer(rec, o)};
    return to_host(dt, given.v);
}

bool equal_ZOValue(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec) {
    return zodtIsEqual(type_of(rec), a->p, b->p);
}

void *copy_ZOValue(const void *value, const PropertyRecord *rec) { return zodtCopy(type_of(rec), value); }

void free_ZOValue(void *value, const PropertyRecord *rec) { zodtDestroy(type_of(rec), value); }

}  // namespace zovalue

/* ================================================== u_convert_to_gobject */

/* The handle of the graphics object a "handle" value stands for (a foreign
 * instance: its proxy, made on first contact); [] for any other value. */
KD_GATEWAY(u_convert_to_gobject) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, INT_MAX);
    GObject *o = zodVxArrayToObject(prhs[0]);
    plhs[0] = o ? vxCreateDoubleScalar(hoGetHandle(o)) : vxCreateDoubleMatrix(0, 0, vxREAL);
}
