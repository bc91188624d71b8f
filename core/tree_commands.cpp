/* tree_commands.cpp — setappdata, rmappdata, copyobj, findobj and waitfor.
 *
 * Each checks all its arguments before it changes anything.  setappdata,
 * rmappdata and copyobj hold interrupts off while they work and act on a
 * pending one when they end; waitfor runs window events (and with them the
 * users' callbacks) until its object goes or its property changes.
 *
 * Divisions: messages and shared pieces; application data; copyobj;
 * findobj; waitfor.
 */
#include "core/tree_commands.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/kd_trap.h"
#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/objects.h"
#include "core/properties.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "figure/figure_services.h"
#include "sv.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"
#include "ws.h"
#include "zo.h"

/* ============================================ messages and shared pieces */

namespace {

constexpr const char *kTreeMessages[] = {
    /* SizesMustMatch */ "Matrix sizes must match when both arguments are not scalar",
    /* InvalidHandle */ "Invalid handle",
    /* CannotBeChild */ "Object %s[%d] can not be a child of parent %s[%d]",
    /* InvalidProperty */ "Invalid property",
};
static_assert(sizeof kTreeMessages / sizeof kTreeMessages[0] == static_cast<size_t>(TreeMsg::Count),
              "kTreeMessages must have one row per TreeMsg");

[[noreturn]] void treeError(TreeMsg m) { vxErrMsgTxt("%s", treeMessageText(m)); }

}  // namespace

const char *treeMessageText(TreeMsg m) { return kTreeMessages[static_cast<int>(m)]; }

/* ======================================================= application data */

namespace {

constexpr size_t kNameBuffer = 64; /* names of at most 63 characters */

/* An application-data name: text of at most 63 characters that can name a
 * structure field.  Anything else is reported as the object's invalid
 * "user property" with what was read of it. */
void read_name(GObject *o, const vxArray *value, char (&name)[kNameBuffer]) {
    name[0] = '\0';
    bool ok = value && vxIsChar(value) && vxGetString(value, name, sizeof name) == 0;
    ok = ok && std::isalpha(static_cast<unsigned char>(name[0]));
    for (const char *p = name; ok && *p; ++p) ok = std::isalnum(static_cast<unsigned char>(*p)) || *p == '_';
    if (ok) return;
    const std::string userClass = std::string(goClassName(o)) + " user";
    prop_Error(proplead::Invalid, userClass.c_str(), name);
    /* Property errors off: the name is refused all the same. */
    vxErrMsgIdAndTxt(propMessageId(PropMsg::PropertyError), "%s %s property: '%s'", proplead::Invalid,
                     userClass.c_str(), name);
}

}  // namespace

KD_GATEWAY(kdSetappdata) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 3, 3);
    CommandInterrupts interrupts;
    GObject *o = Matrix_to_GObject(prhs[0]);
    if (!ggo_ApplicationData(o)) o->applicationData = new_empty_struct();
    char name[kNameBuffer];
    read_name(o, prhs[1], name);

    vxArray *data = ggo_ApplicationData(o);
    /* The structure itself, not each value in it: a deep walk per call
     * would make N names cost N^2. */
    vxUnshareShallow(data);
    ZODataType *arrays = ZOTypeRepository::getType("VORMEL array");
    auto *copy = static_cast<vxArray *>(zodtCopy(arrays, prhs[2]));
    int k = vxGetFieldNumber(data, name);
    if (k < 0) k = vxAddFieldToStruct(data, name);
    if (k < 0) {
        zodtDestroy(arrays, copy);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    vxSetFieldByNumber(data, 0, k, copy); /* the structure frees the old value */
    interrupts.finish();
}

KD_GATEWAY(kdRmappdata) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 2, 2);
    CommandInterrupts interrupts;
    GObject *o = Matrix_to_GObject(prhs[0]);
    char name[kNameBuffer];
    read_name(o, prhs[1], name);
    vxArray *data = ggo_ApplicationData(o);
    const int k = data ? vxGetFieldNumber(data, name) : -1;
    if (k < 0) {
        const std::string userClass = std::string(goClassName(o)) + " user";
        prop_Error(proplead::Invalid, userClass.c_str(), name);
        interrupts.finish();
        return;
    }
    vxUnshareArray(data);
    vxRemoveField(data, k); /* frees the field's value in every element */
    interrupts.finish();
}

/* ================================================================ copyobj */

namespace {

/* The handles of an argument as doubles, each a live graphics object. */
std::vector<GObject *> live_objects(const vxArray *value) {
    vxArray *d = vxMustBeFullDouble(value);
    const size_t n = vxGetNumberOfElements(d);
    std::vector<double> handles(n);
    if (n) std::memcpy(handles.data(), vxGetPr(d), n * sizeof(double));
    if (d != value) vxDestroyArray(d);
    std::vector<GObject *> objects(n);
    for (size_t i = 0; i < n; ++i) {
        objects[i] = std::isnan(handles[i]) ? nullptr : handle2gobject(handles[i]);
        if (!objects[i]) treeError(TreeMsg::InvalidHandle);
    }
    return objects;
}

/* Property errors lowered for the time of the copy. */
struct PropertyErrorsLowered {
    bool previous = goSetPropertyErrorsEnabled(false);
    ~PropertyErrorsLowered() { goSetPropertyErrorsEnabled(previous); }
};

}  // namespace

KD_GATEWAY(kdCopyobj) {
    vxCheckNumArgs(nlhs, 1, nrhs, 2, 2);
    CommandInterrupts interrupts;
    const size_t n = vxGetNumberOfElements(prhs[0]);
    const size_t m = vxGetNumberOfElements(prhs[1]);
    /* Both must convert to doubles, whatever their size. */
    for (int i = 0; i < 2; ++i) {
        vxArray *d = vxMustBeFullDouble(prhs[i]);
        if (d != prhs[i]) vxDestroyArray(d);
    }
    if (n == 0 || m == 0) {
        if (nlhs >= 1) plhs[0] = vxCreateDoubleMatrix(0, 0, vxREAL);
        interrupts.finish();
        return;
    }
    if (n != m && n != 1 && m != 1) treeError(TreeMsg::SizesMustMatch);
    const std::vector<GObject *> objects = live_objects(prhs[0]);
    const std::vector<GObject *> parents = live_objects(prhs[1]);

    const size_t pairs = std::max(n, m);
    auto object_at = [&](size_t i) { return n == 1 ? 0 : i; };
    auto parent_at = [&](size_t i) { return m == 1 ? 0 : i; };
    for (size_t i = 0; i < pairs; ++i) {
        GObject *o = objects[object_at(i)], *p = parents[parent_at(i)];
        /* The class must fit, and the parent must not be the object itself
         * or one of its descendants (IsValidParent refuses both). */
        if (!IsValidParent(o, p))
            vxErrMsgTxt(treeMessageText(TreeMsg::CannotBeChild), vxGetName(prhs[0]), static_cast<int>(object_at(i) + 1),
                        vxGetName(prhs[1]), static_cast<int>(parent_at(i) + 1));
    }

    std::vector<double> made;
    made.reserve(pairs);
    std::vector<double> objectHandles, parentHandles;
    for (GObject *o : objects) objectHandles.push_back(hoGetHandle(o));
    for (GObject *p : parents) parentHandles.push_back(hoGetHandle(p));
    {
        PropertyErrorsLowered lowered;
        for (size_t i = 0; i < pairs; ++i) {
            /* A CreateFcn of an earlier copy may have deleted what comes next. */
            GObject *o = handle2gobject(objectHandles[object_at(i)]);
            GObject *p = handle2gobject(parentHandles[parent_at(i)]);
            if (!o || !p) treeError(TreeMsg::InvalidHandle);
            GObject *copy = nullptr;
            try {
                copy = goCopyObjectTree(o, p);
            } catch (const Exception &e) { /* a listener of the new parent failed */
                kdRaiseHostError(e);
            }
            const double h = hoGetHandle(copy);
            made.push_back(h);
            g_kdFlags.drawNow = 1;
            GO_SetDirty(copy, 1);
            goCallCreateFcn(copy);
            copy = handle2gobject(h);
            if (copy && hoGetClass(copy) == FIGURE_object && ggo_visible(copy))
                if (WindowPtr w = gf_window(copy)) wm_ShowWindow(w);
        }
    }
    if (nlhs >= 1) {
        NReals list{static_cast<int>(made.size()), made.data()};
        plhs[0] = zodObjectListToVxArray(&list);
    }
    interrupts.finish();
}

/* ================================================================ findobj */

namespace {

bool double_handles() { return !svIsFeatureRegistered("DoubleHandles") || svIsFeatureEnabled("DoubleHandles"); }

bool is_flat(const vxArray *a) {
    if (!a || !vxIsChar(a) || vxGetNumberOfElements(a) != 4) return false;
    char word[8];
    return vxGetString(a, word, sizeof word) == 0 && utStrcmpi(word, "flat") == 0;
}

}  // namespace

KD_GATEWAY(kdFindobj) {
    vxCheckNumArgs(nlhs, 1, nrhs, 0, INT_MAX);
    int next = 0;
    vxArray *start = nullptr;
    try {
        if (nrhs > 0 && (vxIsDouble(prhs[0]) || vxIsA(prhs[0], "java") || vxIsA(prhs[0], "handle"))) {
            HObject **objects = Matrix_to_HObjects(prhs[0]);
            const size_t n = vxGetNumberOfElements(prhs[0]);
            Vector interfaces(n);
            for (size_t i = 0; i < n; ++i) {
                HObject *h = objects[i];
                GObject *o = h && utInstanceOf(hoGetClass(h), GObject_class) ? asGObject(h) : nullptr;
                interfaces.setElementAt(i, o ? ggo_zoi(o) : nullptr);
            }
            start = zodtConvertToVormel(ZOInterfaceVectorType::getType(), &interfaces);
            next = 1;
        } else {
            GObject *root = get_root_object();
            start = zodtConvertToVormel(ZOInterfaceType::getType(), root ? ggo_zoi(root) : nullptr);
        }
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
    double depth = utGetInf();
    if (next < nrhs && is_flat(prhs[next])) {
        depth = 0;
        ++next;
    }
    std::vector<const vxArray *> args;
    args.push_back(start);
    args.push_back(vxCreateString("-depth"));
    args.push_back(vxCreateDoubleScalar(depth));
    for (int i = next; i < nrhs; ++i) args.push_back(prhs[i]);

    ZOMethodFcn find = zoGetInstanceArrayMethod(start, "find");
    if (!find) treeError(TreeMsg::InvalidHandle);
    vxArray *found[1] = {nullptr};
    try {
        find(1, found, static_cast<int>(args.size()), args.data());
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
    if (!found[0]) found[0] = vxCreateDoubleMatrix(0, 1, vxREAL);
    plhs[0] = double_handles() && !vxIsDouble(found[0]) ? vxCreateConvertedCopy(found[0], vxDOUBLE_CLASS) : found[0];
}

/* ================================================================ waitfor */

namespace {

/* The hold on the waited-for interface, given back however the wait ends:
 * the record stays readable even when the object is deleted meanwhile. */
class WaitHold {
public:
    explicit WaitHold(ZOInterface *zoi) : zoi_(zoi) {
        if (!zoi_->tryHold()) treeError(TreeMsg::InvalidHandle);
    }
    ~WaitHold() {
        zoi_->unhold();
        zoi_->getReference();
        delete zoi_;
    }
    WaitHold(const WaitHold &) = delete;
    WaitHold &operator=(const WaitHold &) = delete;

private:
    ZOInterface *zoi_;
};

/* The target value of the wait, destroyed through its type. */
struct Target {
    ZODataType *type = nullptr;
    void *value = nullptr;
    ~Target() {
        if (type && value) type->destroy(value);
    }
};

struct UninterruptibleCleared {
    uint8_t previous = SetUninterruptibleFlag(0);
    ~UninterruptibleCleared() { SetUninterruptibleFlag(previous); }
};

/* Whether the property's value equals the target now; a read that fails
 * counts as not equal. */
bool equals_target(ZOInterface *zoi, ZOPropInfo *prop, const Target &target) {
    if (!target.type) return false;
    ZOErrorStatus status;
    void *value = nullptr;
    try {
        value = zoiGet(zoi, prop, ZODatabaseClient::getExternalClient(), &status);
    } catch (const Exception &e) {
        status.addError(e);
    }
    if (status.isError()) return false;
    const bool equal = target.type->isEqual(value, target.value);
    zoiRelease(zoi, prop, value, ZODatabaseClient::getExternalClient());
    return equal;
}

/* One window event.  A headless session with none pending has nothing
 * left that could end the wait, so the wait ends there. */
bool process_one_event() { return ws_ProcessPendingEvents(1) > 0; }

}  // namespace

KD_GATEWAY(kdWaitfor) {
    (void)plhs;
    vxCheckNumArgs(nlhs, 0, nrhs, 1, 3);
    HObject *h = Matrix_to_HObject(prhs[0]);
    GObject *o = utInstanceOf(hoGetClass(h), GObject_class) ? asGObject(h) : nullptr;
    KDInterface *zoi = o ? ggo_zoi(o) : nullptr;
    if (!zoi || zoi->isDestroyed()) treeError(TreeMsg::InvalidHandle);
    WaitHold hold(zoi);
    UninterruptibleCleared uninterruptible;

    ZOPropInfo *prop = nullptr;
    Target target;
    bool whileEqual = false;
    if (nrhs >= 2) {
        char *name = vxIsChar(prhs[1]) ? vxArrayToString(prhs[1]) : nullptr;
        prop = name ? zoi->getProperty(name) : nullptr;
        vxFree(name);
        ZODataType *type = zopiGetDataType(prop);
        if (!prop || !type || !type->getVormelConversion()) treeError(TreeMsg::InvalidProperty);
        if (nrhs == 2) {
            ZOErrorStatus status;
            void *value = zoi->getE(ZODatabaseClient::getExternalClient(), prop, &status);
            if (status.isError()) {
                std::unique_ptr<Exception> last(status.removeError(status.getNumberOfErrors() - 1));
                kdRaiseHostError(*last);
            }
            target.type = type;
            try {
                target.value = type->copy(value);
            } catch (...) { /* out of memory: the value read is given back all the same */
                zoi->release(ZODatabaseClient::getExternalClient(), prop, value);
                throw;
            }
            zoi->release(ZODatabaseClient::getExternalClient(), prop, value);
            whileEqual = true;
        } else {
            try {
                target.value = zodtConvertFromVormel(type, prhs[2]);
            } catch (const Exception &e) {
                kdRaiseHostError(e);
            }
            target.type = type;
        }
    }

    for (;;) {
        if (zoi->getState() >= ZO_STATE_DESTROYED) break;
        if (prop) {
            const bool equal = equals_target(zoi, prop, target);
            if (whileEqual != equal) break;
        }
        if (!process_one_event()) break;
        utLongjmpIfInterruptPending();
    }
}
