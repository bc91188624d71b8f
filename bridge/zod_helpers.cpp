/* zod_helpers.cpp — the plain functions through which the library talks to
 * the object model: typed get and set, conversions between objects,
 * handles and host "handle" values, deletion, and the conversion of handle
 * values inside saved values.
 *
 * Divisions: typed access; handles; deletion; saving; set and get on
 * "handle" arrays.
 */
#include "bridge/kd_internal.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_messages.h"
#include "bridge/kd_trap.h"
#include "core/command_handlers.h"
#include "core/core_messages.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/value_records.h"
#include "sv.h"
#include "ut.h"
#include "vx.h"

/* ============================================================ typed access */

namespace {

/* The shared ending of every typed get and set: an error in the status (or
 * an exception a listener threw) becomes the host error while property
 * errors are enabled, and is silent otherwise.  Running out of memory is
 * never a value passed over: it always reaches the caller. */
class TypedCall {
public:
    // Collects errors from both sources: those the model reports through the pointer handed to
    // zoiGet or zoiSet, and exceptions that run() catches. The typed functions share one sequence:
    // run the call, finish(), then ask failed(), which still sees an error that finish() passed
    // over in silence.
    ZOErrorStatus status;

    /* Runs the model call; an object-model exception joins the status. */
    template <typename F>
    void run(F &&f) {
        try {
            f();
        } catch (const Exception &e) {
            status.addError(e);
        }
    }
    bool failed() const { return status.isError(); }
    // Raises the last error in the status: with three errors, index 2. While property errors are
    // disabled only an out-of-memory error is looked for, and a negative index means there is
    // none; the status then keeps its errors, so the caller's failed() check still turns the
    // result into 0, null or false.
    void finish() {
        if (!status.isError()) return;
        int raised = status.getNumberOfErrors() - 1;
        if (!goPropertyErrorsEnabled()) {
            raised = kdOutOfMemoryIn(status);
            if (raised < 0) return;
        }
        // The error is taken out of the status and owned here, so it survives the clear() and is
        // freed when the host error unwinds.
        std::unique_ptr<Exception> error(status.removeError(raised));
        status.clear();
        kdRaiseHostError(*error);
    }
};

/* Int storage of 1, 2 or 4 bytes; never a double or a pointer. */
bool is_int_storage(const ZODataType *dt) {
    return dt && !zodtIsTypeObject(dt) && !zodtIsTypeDouble(dt);
}

}  // namespace

int32_t zodGetInt(ZOInterface *zoi, ZOPropInfo *prop, int client) {
    ZODataType *dt = zopiGetDataType(prop);
    const int size = is_int_storage(dt) ? zodtGetStorageSize(dt) : 0;
    // Size 0 stands for a type that is not int storage, so one test turns away both wrong kinds
    // and odd widths before the model is called.
    if (size != 1 && size != 2 && size != 4) return 0;
    TypedCall call;
    int32_t result = 0;
    call.run([&] {
        void *v = zoiGet(zoi, prop, client, &call.status);
        // A failed get hands out no value to read or release, so both steps are skipped.
        if (call.failed()) return;
        if (v) {
            switch (size) {
            // Narrow values are read as signed: a stored byte of 0xFF gives -1, not 255.
            case 1: result = *static_cast<const int8_t *>(v); break;
            case 2: result = *static_cast<const int16_t *>(v); break;
            default: result = *static_cast<const int32_t *>(v); break;
            }
        }
        // The value is copied into result before this, because the storage behind v may not be
        // read once it is given back.
        zoiRelease(zoi, prop, v, client);
    });
    call.finish();
    return call.failed() ? 0 : result;
}

bool zodSetInt(ZOInterface *zoi, int32_t value, ZOPropInfo *prop, int client) {
    ZODataType *dt = zopiGetDataType(prop);
    const int size = is_int_storage(dt) ? zodtGetStorageSize(dt) : 0;
    // Values too wide for the storage lose their high bits without an error: 300 in one byte is
    // 300 & 0xff = 44.
    int8_t b = static_cast<int8_t>(value & 0xff);
    int16_t s = static_cast<int16_t>(value & 0xffff);
    int32_t i = value;
    // Points at the local whose width matches the data type, so the model reads exactly that many
    // bytes. For an unsupported size it falls to the 4-byte local, but the next line returns
    // before it is used.
    void *storage = size == 1 ? static_cast<void *>(&b) : size == 2 ? static_cast<void *>(&s) : &i;
    if (size != 1 && size != 2 && size != 4) return false;
    TypedCall call;
    bool done = false;
    call.run([&] { done = zoiSet(zoi, prop, storage, client, &call.status); });
    call.finish();
    // Both tests are needed: a set can be turned down without an error, and an error can be in the
    // status whatever zoiSet returned.
    return done && !call.failed();
}

double zodGetDouble(ZOInterface *zoi, ZOPropInfo *prop, int client) {
    ZODataType *dt = zopiGetDataType(prop);
    const int size = zodtIsTypeDouble(dt) ? zodtGetStorageSize(dt) : 0;
    if (size != 4 && size != 8) return 0.0;
    TypedCall call;
    double result = 0.0;
    call.run([&] {
        void *v = zoiGet(zoi, prop, client, &call.status);
        if (call.failed()) return;
        // The storage size picks the type to read through; reading a 4-byte float as a double
        // would run past its end.
        if (v) result = size == 4 ? static_cast<double>(*static_cast<const float *>(v)) : *static_cast<const double *>(v);
        zoiRelease(zoi, prop, v, client);
    });
    call.finish();
    return call.failed() ? 0.0 : result;
}

bool zodSetDouble(ZOInterface *zoi, double value, ZOPropInfo *prop, int client) {
    ZODataType *dt = zopiGetDataType(prop);
    const int size = zodtIsTypeDouble(dt) ? zodtGetStorageSize(dt) : 0;
    // A float property keeps only single precision: 0.1 set here is read back by zodGetDouble as
    // about 0.100000001.
    float f = static_cast<float>(value);
    double d = value;
    if (size != 4 && size != 8) return false;
    TypedCall call;
    bool done = false;
    call.run([&] { done = zoiSet(zoi, prop, size == 4 ? static_cast<void *>(&f) : &d, client, &call.status); });
    call.finish();
    return done && !call.failed();
}

// Unlike the int and double getters this neither checks the data type nor releases the value,
// since the caller goes on using it. Null can mean a null value or an error that was kept silent.
void *zodGetPointer(ZOInterface *zoi, ZOPropInfo *prop, int client) {
    TypedCall call;
    void *result = nullptr;
    call.run([&] { result = zoiGet(zoi, prop, client, &call.status); });
    call.finish();
    return call.failed() ? nullptr : result;
}

bool zodSetPointer(ZOInterface *zoi, void *value, ZOPropInfo *prop, int client) {
    TypedCall call;
    bool done = false;
    call.run([&] { done = zoiSet(zoi, prop, value, client, &call.status); });
    call.finish();
    return done && !call.failed();
}

/* ================================================================= handles */

namespace {

// A feature that is not registered counts as on, so handles are doubles until something registers
// the feature and turns it off.
bool double_handles() { return !svIsFeatureRegistered("DoubleHandles") || svIsFeatureEnabled("DoubleHandles"); }

/* A value of the interface vector type, destroyed through the type. */
struct InterfaceVector {
    ZODataType *type = ZOInterfaceVectorType::getType();
    Vector *vec = nullptr;
    InterfaceVector() = default;
    InterfaceVector(const InterfaceVector &) = delete;
    InterfaceVector &operator=(const InterfaceVector &) = delete;
    ~InterfaceVector() {
        if (vec) zodtDestroy(type, vec);
    }
};

/* Converts through the type; an object-model exception becomes the host
 * error with its text. */
void interfaces_of(const vxArray *value, InterfaceVector *out) {
    try {
        // If the conversion throws, vec stays null and the destructor of InterfaceVector has
        // nothing to destroy.
        out->vec = static_cast<Vector *>(zodtConvertFromVormel(out->type, value));
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
}

ZOInterface *interface_of_handle(double h) {
    // NaN is sorted out before the handle lookup. It ends as a null interface, just like a handle
    // that names no object.
    GObject *o = std::isnan(h) ? nullptr : handle2gobject(h);
    return o ? ggo_zoi(o) : nullptr;
}

}  // namespace

GObject *zodVxArrayToObject(const vxArray *value) {
    if (!value || !vxIsA(value, "handle")) return nullptr;
    ZODataType *type = ZOInterfaceType::getType();
    ZOInterface *zoi = nullptr;
    try {
        zoi = static_cast<ZOInterface *>(zodtConvertFromVormel(type, value));
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
    /* Given back however the wrapping (a proxy made on first contact) ends. */
    struct Converted {
        ZODataType *type;
        ZOInterface *zoi;
        ~Converted() { zodtDestroy(type, zoi); }
    } converted{type, zoi};
    // The object is found before the destructor of converted runs, so the interface is still there
    // while it is being mapped.
    return zodInterfaceToObject(zoi);
}

GObject **zodVxArrayToObjectList(const vxArray *value, size_t *count) {
    // Cleared first, so every early return leaves a count of 0.
    if (count) *count = 0;
    if (!value || !vxIsA(value, "handle")) return nullptr;
    InterfaceVector interfaces;
    interfaces_of(value, &interfaces);
    if (!interfaces.vec) return nullptr;
    const size_t n = interfaces.vec->size();
    // At least one slot is allocated, so an empty "handle" array gives a non-null list with count
    // 0, while null is kept for values that are not "handle" arrays.
    auto **objects = static_cast<GObject **>(vxCalloc(n ? n : 1, sizeof(GObject *)));
    for (size_t i = 0; i < n; ++i) objects[i] = zodInterfaceToObject(static_cast<ZOInterface *>(interfaces.vec->elementAt(i)));
    if (count) *count = n;
    return objects;
}

vxArray *zodObjectToVxArray(GObject *o) {
    if (!o) return vxCreateDoubleMatrix(0, 0, vxREAL);
    KDInterface *zoi = ggo_zoi(o);
    // An object without an interface goes out as a double even when the feature is off, as there
    // is nothing to make a "handle" value from.
    if (double_handles() || !zoi) return vxCreateDoubleScalar(hoGetHandle(o));
    try {
        return zodtConvertToVormel(ZOInterfaceType::getType(), zoi);
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
}

vxArray *zodObjectListToVxArray(const NReals *handles) {
    const int n = handles ? handles->count : 0;
    if (n < 1) return vxCreateDoubleMatrix(0, 1, vxREAL);
    if (double_handles()) {
        vxArray *out = vxCreateDoubleMatrix(static_cast<size_t>(n), 1, vxREAL);
        // The handles are copied without a lookup, so a dead one keeps its number here, whereas
        // the vector below holds null in its place.
        std::memcpy(vxGetPr(out), handles->values, sizeof(double) * static_cast<size_t>(n));
        return out;
    }
    Vector vec(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) vec.setElementAt(static_cast<size_t>(i), interface_of_handle(handles->values[i]));
    try {
        return zodtConvertToVormel(ZOInterfaceVectorType::getType(), &vec);
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
}

vxArray *zodHandlesToInterfaceVector(const vxArray *handles) {
    ZODataType *type = ZOInterfaceVectorType::getType();
    // Null tells the caller that no conversion took place; input that is not double is answered
    // the same way and raises nothing.
    if (!type || !type->getVormelConversion() || !handles || !vxIsDouble(handles)) return nullptr;
    const size_t n = vxGetNumberOfElements(handles);
    Vector vec(n);
    const double *pr = n ? vxGetPr(handles) : nullptr;
    for (size_t i = 0; i < n; ++i) vec.setElementAt(i, interface_of_handle(pr[i]));
    try {
        return zodtConvertToVormel(type, &vec);
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
}

double zodInterfaceToHandle(ZOInterface *zoi) {
    // The limit is ZO_STATE_DESTROYED, not the ZO_STATE_BEING_DELETED that zodIsObjectBeingDeleted
    // uses, so an object whose deletion has only begun still gives its handle. The state is tested
    // before the class is asked for.
    if (!zoi || zoi->getState() >= ZO_STATE_DESTROYED || !zodIsGObjectClass(zoi->getDatabaseClass())) return -1.0;
    GObject *o = kdInterfaceObject(zoi);
    return o ? hoGetHandle(o) : -1.0;
}

// Also runs from the initialiser of g_handleConverterInstalled below, so it must not depend on
// globals that another source file initialises.
void zodRegisterHandleConverter() { zoiSetZOInterfaceToHandleConverter(zodInterfaceToHandle); }

namespace {
/* Installed when the library is loaded, before kdInitialize. */
const bool g_handleConverterInstalled = (zodRegisterHandleConverter(), true);
}  // namespace

/* ================================================================ deletion */

namespace {

/* The hold that keeps an interface readable while it is destroyed, given
 * back on every way out. */
class DestroyHold {
public:
    explicit DestroyHold(ZOInterface *zoi) : zoi_(zoi) {
        // Raising inside the constructor means the destructor does not run, so a hold that was
        // never taken is not given back.
        if (!zoi_->tryHold()) vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::TooManyHolds));
    }
    ~DestroyHold() {
        zoi_->unhold();
        zoi_->getReference();
        delete zoi_;
    }
    DestroyHold(const DestroyHold &) = delete;
    DestroyHold &operator=(const DestroyHold &) = delete;

private:
    ZOInterface *zoi_;
};

/* destroy() with its object-model exceptions as the host error. */
void destroy_interface(ZOInterface *zoi) {
    std::unique_ptr<Exception> failure;
    {
        DestroyHold hold(zoi);
        try {
            zoi->destroy(ZODatabaseClient::getExternalClient());
        } catch (const Exception &e) {
            // The exception is cloned because e ends with its handler, while the error is raised
            // only after the inner block has given the hold back.
            failure.reset(e.clone());
        }
    }
    if (failure) kdRaiseHostError(*failure);
}

}  // namespace

void zodDestroyObject(GObject *o) {
    goRefuseRootDeletion(o);
    KDInterface *zoi = ggo_zoi(o);
    if (!zoi) {
        // Without an interface there are no listeners to tell, and the object goes straight to its
        // teardown.
        hoDestroy(o);
        return;
    }
    destroy_interface(zoi);
}

void zodDeleteObjects(const vxArray *handles) {
    // Declared outside the block so that the text outlives it: the vector, the holds and the
    // interrupt guard are all given back before an error is raised.
    std::string message;
    {
        utInterruptGuard interrupts;
        InterfaceVector interfaces;
        try {
            interfaces.vec = static_cast<Vector *>(zodtConvertFromVormel(interfaces.type, handles));
            for (size_t i = 0; interfaces.vec && i < interfaces.vec->size(); ++i) {
                auto *zoi = static_cast<ZOInterface *>(interfaces.vec->elementAt(i));
                // Tested anew for each element, because an earlier deletion may have taken this
                // one along. For a figure followed by its own axes, destroying the figure deletes
                // its children, and the axes are then skipped; a handle listed twice is skipped
                // the second time.
                if (!zoi || zoi->isDestroyed()) continue;
                // The null test keeps an interface without an object from matching a root that is
                // itself null.
                if (zoi->getObject() && zoi->getObject() == get_root_object()) {
                    message = coreMessage(CoreMsg::RootMayNotBeDeleted).text;
                    // Ends the walk without touching the rest: for a, root, b the object a is gone
                    // and b stays.
                    break;
                }
                // Lasts for one pass of the loop, so each interface is given back before the next
                // element is looked at.
                DestroyHold hold(zoi);
                zoi->destroy(ZODatabaseClient::getExternalClient());
            }
        } catch (const Exception &e) {
            // An exception also ends the walk; objects deleted before it stay deleted.
            message = e.getMessage();
        }
    }
    // Comes after the guard's block, when interrupts are no longer held off, and before the
    // message, so a pending interrupt wins over the error text.
    utLongjmpIfInterruptPending();
    if (!message.empty()) vxErrMsgTxt("%s", message.c_str());
}

bool zodIsObjectBeingDeleted(const GObject *o) {
    KDInterface *zoi = ggo_zoi(o);
    return zoi && zoi->getState() >= ZO_STATE_BEING_DELETED;
}

void zodSetObjectBeingDeleted(GObject *o, bool beingDeleted) {
    // Passing false writes ZO_STATE_ALIVE whatever the state was before, so it suits only an
    // object whose teardown has not gone through. Without an interface the call does nothing.
    if (KDInterface *zoi = ggo_zoi(o)) zoi->setState(beingDeleted ? ZO_STATE_BEING_DELETED : ZO_STATE_ALIVE);
}

/* ================================================================== saving */

PropertyRecord *zodGetPropInfoRecord(ZOPropInfo *prop) {
    // The dynamic cast gives null for a null prop too, so callers can pass the result of a
    // property lookup unchecked.
    auto *kd = dynamic_cast<KDPropInfo *>(prop);
    return kd ? kd->record() : nullptr;
}

PropertyRecord *zodGetCameraPositionModeRecord() {
    // Looked up on every call, so the answer is null until the axes class has been published.
    ZOClass *axes = zodGetClassByName("axes");
    return axes ? zodGetPropInfoRecord(axes->getProperty("CameraPositionMode")) : nullptr;
}

/* 1.63456784214e301: high word 0x7E786860, low word 0x8BF02A05. */
double zodHandleArrayMarker() { return std::bit_cast<double>(uint64_t{0x7E7868608BF02A05}); }

// Works by recursion through cells and structures, and the returned pointer tells the caller who
// owns the result: the same pointer means the value itself, a different one a new array to
// destroy. A cell or structure always comes back as a new copy, even when there was no handle
// inside it.
vxArray *zodHandleObjectsToDoubles(const vxArray *value) {
    if (!value) return nullptr;
    if (vxIsA(value, "handle")) {
        InterfaceVector interfaces;
        interfaces_of(value, &interfaces);
        vxArray *out =
            vxCreateNumericArray(vxGetNumberOfDimensions(value), vxGetDimensions(value), vxDOUBLE_CLASS, vxCOMPLEX);
        double *re = vxGetPr(out), *im = vxGetPi(out);
        const size_t n = vxGetNumberOfElements(out);
        for (size_t i = 0; i < n; ++i) {
            auto *zoi = interfaces.vec ? static_cast<ZOInterface *>(interfaces.vec->elementAt(i)) : nullptr;
            // Null elements pass through here as well. A 1-by-2 array of a live object with handle
            // 5 and a deleted one gives the real parts 5 and -1, both with the marker as imaginary
            // part.
            re[i] = zodInterfaceToHandle(zoi);
            im[i] = zodHandleArrayMarker();
        }
        return out;
    }
    const bool cell = vxIsCell(value), structure = vxIsStruct(value);
    if (!cell && !structure) return const_cast<vxArray *>(value);
    vxArray *copy = vxCreateSharedCopyNotOnArrayList(value);
    // The copy needs its own element slots before any is replaced, or the change would show in the
    // caller's value. Elements without handles need not be copied in depth.
    vxUnshareShallow(copy);
    const size_t n = vxGetNumberOfElements(copy);
    if (cell) {
        for (size_t i = 0; i < n; ++i) {
            vxArray *element = vxGetCell(copy, i);
            vxArray *converted = zodHandleObjectsToDoubles(element);
            // An unset cell is null, converts to null and so is left alone.
            if (converted != element) vxSetCell(copy, i, converted);
        }
    } else {
        const int fields = vxGetNumberOfFields(copy);
        for (size_t i = 0; i < n; ++i) {
            // Every field of every element is visited: a 2-element array with 3 fields takes 6
            // conversions.
            for (int k = 0; k < fields; ++k) {
                vxArray *element = vxGetFieldByNumber(copy, i, k);
                vxArray *converted = zodHandleObjectsToDoubles(element);
                if (converted != element) vxSetFieldByNumber(copy, i, k, converted);
            }
        }
    }
    return copy;
}

/* ===================================== set and get on "handle" arrays */

void zodCallHandleMethod(const char *method, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    /* The graphics command runs on the handles of the objects behind the
     * handle values: a foreign instance's is its proxy's. */
    InterfaceVector interfaces;
    interfaces_of(prhs[0], &interfaces);
    const size_t n = interfaces.vec ? interfaces.vec->size() : 0;
    // An empty "handle" array becomes a 0-by-0 double, otherwise the handles form an n-by-1
    // column.
    vxArray *handles = vxCreateDoubleMatrix(n, n ? 1 : 0, vxREAL);
    for (size_t i = 0; i < n; ++i) {
        GObject *o = zodInterfaceToObject(static_cast<ZOInterface *>(interfaces.vec->elementAt(i)));
        // An element without a graphics object is passed on as -1, which keeps the positions of
        // the others; the command decides what to do with it.
        vxGetPr(handles)[i] = o ? hoGetHandle(o) : -1.0;
    }
    std::vector<const vxArray *> args(prhs, prhs + nrhs);
    // Only the copied argument list is changed, the caller's prhs stays as it was. There must be
    // at least one argument, the "handle" array itself.
    args[0] = handles;
    // Any method name other than "set" is run as a get.
    if (std::strcmp(method, "set") == 0)
        kdSet(nlhs, plhs, nrhs, args.data());
    else
        kdGet(nlhs, plhs, nrhs, args.data());
}
