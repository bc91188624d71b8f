/* kd_propinfo.cpp — published properties: what they answer the object
 * model from their record's flags and visibility, and the way the object
 * model's get and set come back into the record's own functions.
 *
 * Values cross as storage: a pointer to an int or a double (made here,
 * freed by releaseValue), or the pointer itself.
 */
#include "bridge/kd_internal.h"

#include <memory>

#include "bridge/bridge_messages.h"
#include "bridge/kd_datatype.h"
#include "bridge/kd_trap.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "ut.h"
#include "vx.h"

namespace {

// Yields -1 for a record whose type lies outside the type table, tested before prop_StorageKind is
// asked. With -1, getFactoryDefault answers null and releaseValue frees nothing.
int kind_of(const PropertyRecord *rec) {
    if (!rec || rec->type < 0 || rec->type >= kPropertyTypeCount) return -1;
    return prop_StorageKind(rec);
}

/* The record's own get and set functions, raising the layer's messages
 * when there are none. */
[[noreturn]] void refuse(const char *lead, GObject *o, const PropertyRecord *rec) {
    // Raises a host error and never returns, so it belongs inside kdRunTrapped, which turns it
    // into an exception carrying the same identifier and text.
    vxErrMsgIdAndTxt(propMessageId(PropMsg::PropertyError), "%s %s property: '%s'", lead, goClassName(o), rec->name);
}

// Raises a host error when the interface no longer has an object; call it only inside the trap, as
// getValueE and setValueE do.
GObject *object_of(ZOInterface *instance) {
    GObject *o = kdInterfaceObject(instance);
    if (!o) vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::ObjectGone));
    return o;
}

// Takes ownership of the exception: the status gets it, or it is deleted here. A caller that
// passes no status therefore never learns of the failure.
void report(Exception *e, ZOErrorStatus *status) {
    if (status)
        status->addError(e);
    else
        delete e;
}

}  // namespace

KDPropInfo::KDPropInfo(PropertyRecord *rec, const char *className)
    : ZOPropInfo(rec->name), record_(rec), kind_(kind_of(rec)) {
    PropGetConvertFcn colormap = kdColormapGetConvert();
    // The null test matters: without it, a record with no getConvert would match a missing
    // colormap converter and get the colormap type.
    if (colormap && rec->getConvert == colormap)
        dataType_ = new KDColormapType(rec, className, kdColormapCheck());
    else
        dataType_ = new KDDataType(rec, className);
    setName(rec->name, true);
}

KDPropInfo::~KDPropInfo() {
    // Clears the link only while it still points here, so that another info since attached to the
    // record keeps its place.
    if (record_->propInfo == this) record_->propInfo = nullptr;
    delete dataType_; /* leaves the type repository with it */
}

ZODataType *KDPropInfo::getDataType() const { return dataType_; }

// Answers in the form setValueE takes: the address of the record's own field for an int or double,
// the pointer itself otherwise. With a defaultInt of 5 the result points at that 5. The storage
// stays the record's and must not go to releaseValue.
const void *KDPropInfo::getFactoryDefault() const {
    switch (kind_) {
    case kStoreInt: return &record_->defaultInt;
    case kStoreDouble: return &record_->defaultDouble;
    case kStorePointer: return record_->type == kTypeString ? static_cast<const void *>(record_->defaultString)
                                                            : record_->defaultPointer;
    default: return nullptr;
    }
}

bool KDPropInfo::isExternalSetAccess() const { return record_->flags & kPropSettable; }
bool KDPropInfo::isDefaultAccess() const { return record_->flags & kPropDefaults; }
bool KDPropInfo::isResetAccess() const { return record_->flags & kPropReset; }
bool KDPropInfo::isSerializeAccess() const { return record_->flags & kPropSerialize; }
bool KDPropInfo::isCopyAccess() const { return record_->flags & kPropCopy; }
bool KDPropInfo::isListenerAccess() const { return record_->flags & kPropListeners; }
// The flag alone is not enough: a record tied to a mode record never reports abort-set.
bool KDPropInfo::isAbortSetAccess() const { return (record_->flags & kPropAbortSet) && !record_->modeRecord; }
bool KDPropInfo::isInspectAccess() const { return record_->flags & kPropInspect; }
bool KDPropInfo::isGrandfathered() const {
    return record_->visibility == kVisObsolete || record_->visibility == kVisGrandfathered;
}
bool KDPropInfo::isVisible() const { return record_->visibility == kVisPublic || record_->visibility == kVisOverride; }

// Null can mean a failure or a pointer property whose value is null; only the status tells them
// apart.
void *KDPropInfo::getValueE(ZODatabaseClient, ZOInterface *instance, ZOErrorStatus *status) {
    void *result = nullptr;
    Exception *e = kdRunTrapped([&] {
        GObject *o = object_of(instance);
        if (!record_->get) refuse(proplead::ReadDenied, o, record_);
        switch (kind_) {
        case kStoreInt: {
            // Read before the block is allocated, so a get that raises leaves nothing to free.
            const int32_t v = prop_GetIntEx(record_, o, false, 0);
            auto *p = static_cast<int32_t *>(utMalloc(sizeof(int32_t)));
            *p = v;
            result = p;
            break;
        }
        case kStoreDouble: {
            const double v = prop_GetDoubleEx(record_, o, false, 0);
            auto *p = static_cast<double *>(utMalloc(sizeof(double)));
            *p = v;
            result = p;
            break;
        }
        default: result = prop_GetPointerEx(record_, o, false, 0); break;
        }
    });
    if (e) {
        report(e, status);
        return nullptr;
    }
    return result;
}

void KDPropInfo::setValueE(ZODatabaseClient, ZOInterface *instance, void *value, ZOErrorStatus *status) {
    Exception *e = kdRunTrapped([&] {
        GObject *o = object_of(instance);
        if (!record_->set) refuse(proplead::ReadOnly, o, record_);
        const int kind = kind_;
        // Null is a legitimate value for a pointer property, but the int and double cases below
        // dereference it.
        if (!value && (kind == kStoreInt || kind == kStoreDouble)) refuse(proplead::BadValue, o, record_);
        switch (kind) {
        case kStoreInt: prop_SetIntEx(record_, o, *static_cast<int32_t *>(value), false, 0); break;
        case kStoreDouble: prop_SetDoubleEx(record_, o, *static_cast<double *>(value), false, 0); break;
        default: prop_SetPointerEx(record_, o, value, false, 0); break;
        }
    });
    if (e) report(e, status);
}

namespace {

/* The last error of the status, thrown by value; the status frees the rest. */
void throw_last(ZOErrorStatus &status) {
    if (!status.isError()) return;
    // With three errors this removes index 2. The removed exception is ours, and unique_ptr frees
    // it while the copy thrown by raise travels on.
    std::unique_ptr<Exception> last(status.removeError(status.getNumberOfErrors() - 1));
    last->raise();
}

}  // namespace

void *KDPropInfo::getValue(ZODatabaseClient client, ZOInterface *instance) {
    ZOErrorStatus status;
    void *v = getValueE(client, instance, &status);
    // The local status catches every reported error, so a failed get throws here instead of
    // returning null.
    throw_last(status);
    return v;
}

void KDPropInfo::setValue(ZODatabaseClient client, ZOInterface *instance, void *value) {
    ZOErrorStatus status;
    setValueE(client, instance, value, &status);
    throw_last(status);
}

// The cases must match how getValueE made the value: its int and double blocks come from utMalloc,
// while a pointer goes back through the record's own release function.
void KDPropInfo::releaseValue(ZODatabaseClient, ZOInterface *instance, void *value) {
    switch (kind_) {
    case kStoreInt:
    case kStoreDouble: utFree(value); break;
    case kStorePointer:
        // Asks for the object without object_of, so a vanished object raises nothing here; the
        // release function then receives null and must cope with it.
        if (record_->release) record_->release(value, record_, kdInterfaceObject(instance));
        break;
    default: break;
    }
}

void KDPropInfo::applyFactoryDefault(ZOInterface *instance, ZOErrorStatus *status) {
    // The cast only fits the signature: int and double defaults are read through the pointer, not
    // written.
    setValueE(ZODatabaseClient::getInternalClient(), instance, const_cast<void *>(getFactoryDefault()), status);
}

// Same set without a status: a failure is thrown by setValue.
void KDPropInfo::applyFactoryDefault(ZOInterface *instance) {
    setValue(ZODatabaseClient::getInternalClient(), instance, const_cast<void *>(getFactoryDefault()));
}
