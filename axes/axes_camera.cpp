/* axes_camera.cpp — how the axes' data box is seen: View and Xform, the
 * camera with its modes, Projection, the two aspect ratios, WarpToFill,
 * the obsolete AspectRatio, CurrentPoint and the read-only transforms.
 *
 * Setters store and invalidate the layout; the layout computes what is
 * auto and announces it through the notifying writers, which send the
 * object model's pre-set and post-set events without running the record's
 * set function, so the Modes stay auto.
 *
 * Divisions: notifying writers; view; camera; aspect ratios; current
 * point; transforms; records.
 */
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "axes/axes_camera.h"
#include "axes/axes_messages.h"
#include "axes/axes_properties.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "bridge/zo_bridge.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ===================================================== notifying writers */

namespace {

AxesData *data(GObject *o) { return axes_data(o); }

/* The object-model property of the axes class by name, looked up once. */
ZOPropInfo *axes_zo_property(const char *name) {
    // Only a successful lookup is cached. When the class or the property isn't found, null is
    // returned and the next call tries again, so an early call doesn't block later ones.
    static std::map<std::string, ZOPropInfo *> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    ZOClass *cls = zodGetClassByName("axes");
    ZOPropInfo *prop = cls ? cls->getProperty(name) : nullptr;
    if (prop) cache.emplace(name, prop);
    return prop;
}

// Exact comparison, with no tolerance. A vector holding NaN never equals anything, itself
// included, so it always counts as a change.
bool same3(const double *a, const double *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

// Runs store between the two events. The store always runs: if the property is unknown, or the
// object has no interface or is already destroyed, the value is still written, only without
// events. The value pointer must stay valid and unchanged for the whole call, because both events
// and the callers' store functions read it.
void axes_notify_write(GObject *axes, const char *name, void *value, const std::function<void()> &store) {
    ZOPropInfo *prop = axes_zo_property(name);
    ZOInterface *zoi = ggo_zoi(axes);
    const ZODatabaseClient internal = ZODatabaseClient::getInternalClient();
    const bool events = prop && zoi && zoi->getState() < ZO_STATE_DESTROYED;
    if (events) zoiSendPropertyPreSetEvent(zoi, prop, value, internal);
    store();
    // The state is tested a second time because listeners of the pre-set event, or the store
    // itself, may have destroyed the interface in the meantime.
    if (events && zoi->getState() < ZO_STATE_DESTROYED) zoiSendPropertyPostSetEvent(zoi, prop, value, internal);
}

namespace {

// Does nothing for an equal vector, so a layout that arrives at the same result sends no events.
// The vector is copied first, so both events and the store see the same three numbers even if the
// memory behind v changes while listeners run. Unlike set_camera_point, it neither invalidates the
// layout nor marks the object dirty.
void notify3(GObject *axes, const char *name, double *field, const double *v) {
    if (same3(field, v)) return;
    double value[3] = {v[0], v[1], v[2]};
    axes_notify_write(axes, name, value, [&] { copy_Real3(field, value); });
}

}  // namespace

void set_axis_cameratarget_notify(GObject *axes, const double *v) {
    notify3(axes, "CameraTarget", data(axes)->cameraTarget, v);
}
void set_axis_cameraposition_notify(GObject *axes, const double *v) {
    notify3(axes, "CameraPosition", data(axes)->cameraPosition, v);
}
void set_axis_cameraupvector_notify(GObject *axes, const double *v) {
    notify3(axes, "CameraUpVector", data(axes)->cameraUpVector, v);
}
// The scalar counterpart of notify3: same early return, same local copy, and no new layout
// requested.
void set_axis_cameraviewangle_notify(GObject *axes, double v) {
    AxesData *d = data(axes);
    if (d->cameraViewAngle == v) return;
    double value = v;
    axes_notify_write(axes, "CameraViewAngle", &value, [&] { d->cameraViewAngle = value; });
}
// Writes the angles without events, redraw or any change to the camera modes or viewSource. The
// dimension is derived from the angles, so it has to be updated wherever they are; set_axis_view
// and set_Xform do the same.
void set_axis_view_quiet(GObject *axes, double azimuth, double elevation) {
    AxesData *d = data(axes);
    d->view->azimuth = azimuth;
    d->view->elevation = elevation;
    d->dimension = axis_view_dimension(azimuth, elevation);
}
void set_axis_aspectratio_cache(GObject *axes, double a1, double a2) {
    data(axes)->aspectRatio[0] = a1;
    data(axes)->aspectRatio[1] = a2;
}

namespace {

// Unlike the camera writers, this one does ask for a new layout and a redraw. That happens inside
// the store function, so listeners of the post-set event find both the new value and the request
// in place.
void set_axis_warptofill_notify(GObject *axes, int on) {
    AxesData *d = data(axes);
    if (d->warpToFill == on) return;
    int32_t value = on;
    axes_notify_write(axes, "WarpToFill", &value, [&] {
        GO_InvalObject(axes);
        recompute_axis_render_data(axes);
        d->warpToFill = value;
        GO_SetDirty(axes, 1);
    });
}

/* Used by the obsolete AspectRatio only. */
void set_ratio_notify(GObject *axes, const char *name, double *&field, const double *v) {
    // A null field means no ratio has been stored yet, so any value counts as a change.
    if (field && same3(field, v)) return;
    double value[3] = {v[0], v[1], v[2]};
    axes_notify_write(axes, name, value, [&] {
        GO_InvalObject(axes);
        recompute_axis_render_data(axes);
        GO_SetDirty(axes, 1);
        // The field is a reference to the pointer in AxesData, so the block allocated on the first
        // write becomes the axes' own. Later writes reuse it.
        if (!field) field = static_cast<double *>(utMalloc(3 * sizeof(double)));
        copy_Real3(field, value);
    });
}

/* Only while WarpToFillMode is auto: on when the three modes are auto. */
void apply_warptofill_rule(GObject *axes) {
    AxesData *d = data(axes);
    if (d->warpToFillMode != kModeAuto) return;
    // For example, setting DataAspectRatioMode to manual turns the fill off. Setting it back to
    // auto turns the fill on again only if PlotBoxAspectRatioMode and CameraViewAngleMode are auto
    // too.
    const bool on = d->plotBoxAspectRatioMode == kModeAuto && d->dataAspectRatioMode == kModeAuto &&
                    d->cameraViewAngleMode == kModeAuto;
    set_axis_warptofill_notify(axes, on ? 1 : 0);
}

// Requests a new layout and a redraw but stores nothing itself. Callers differ in when they write
// their field: set_ratio does it after this call, set_mode_relayout_on_auto before it.
void relayout(GObject *axes) {
    GO_InvalObject(axes);
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

/* ================================================================== view */

ValueCell get_View(GObject *o, const PropertyRecord *) { return pointer_cell(data(o)->view); }

}  // namespace

void set_axis_view(GObject *axes, double az, double el) {
    AxesData *d = data(axes);
    // Setting the angles already in force changes nothing at all; in particular, camera modes that
    // are manual stay manual.
    if (d->view->azimuth == az && d->view->elevation == el) return;
    GO_InvalObject(axes);
    d->dimension = axis_view_dimension(az, el);
    d->view->azimuth = az;
    d->view->elevation = el;
    // The new angles can only take effect if the layout derives the target, up vector and position
    // from them, so these three modes return to auto. The angles are written first because a mode
    // that changes to auto requests a layout at once. CameraViewAngleMode is left as it is.
    set_axis_cameratargetmode(axes, kModeAuto);
    set_axis_cameraupvectormode(axes, kModeAuto);
    set_axis_camerapositionmode(axes, kModeAuto);
    // Records that the angles define the view; set_Xform stores 1 here when a matrix does.
    d->viewSource = 0;
    // Needed even after the mode setters above, since those return early when their mode is
    // already auto.
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

void set_axis_view(GObject *axes, const View *view) { set_axis_view(axes, view->azimuth, view->elevation); }

namespace {

void set_View(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *view = static_cast<const View *>(v.p);
    set_axis_view(o, view->azimuth, view->elevation);
}
KD_SET_CONVERTER(conv_View) {
    (void)enums;
    View *v = static_cast<View *>(raw_View(value, rec).p);
    return setOrStorePointer<void>(v, utFree, o, rec, list, defaultName);
}
void initDefault_View(PropertyRecord *rec) {
    // Allocated with utMalloc because it is held by pointer like the values from conv_View, which
    // are handed on with utFree as their release function.
    auto *v = static_cast<View *>(utMalloc(sizeof(View)));
    *v = View{0.0, 90.0};
    rec->defaultPointer = v;
}

/* Xform reads the layout's view matrix, not the stored value. */
ValueCell get_Xform(GObject *o, const PropertyRecord *) {
    // The matrix belongs to the layout, so the layout is brought up to date before its pointer is
    // taken. No copy is made here.
    update_axis_render_data(o);
    return pointer_cell(GetARDViewTransform(data(o)->ard));
}
void set_Xform(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    // The copy is taken before the old matrix is freed, so the call also works when the incoming
    // pointer is the axes' own stored matrix.
    double *copy = static_cast<double *>(copy_XForm(v.p, nullptr));
    utFree(d->xform);
    d->xform = copy;
    // Keeps View and the dimension in step with the matrix. When there is no matrix, the previous
    // angles stay. The camera modes are not reset here, unlike in set_axis_view.
    if (copy) {
        double angles[2];
        view_angles_from_matrix(copy, angles);
        d->view->azimuth = angles[0];
        d->view->elevation = angles[1];
        d->dimension = axis_view_dimension(angles[0], angles[1]);
    }
    d->viewSource = 1;
    relayout(o);
}
// With an object, the matrix is read through the property and released after copying; without one,
// it comes from the value cell. A null matrix gives an empty 1-by-0 array. The 16 numbers are
// copied in memory order, with no transposing.
KD_GET_CONVERTER(get_Matrix4_as_Matrix) {
    (void)unused, (void)enums;
    const double *m = nullptr;
    void *p = nullptr;
    if (o) m = static_cast<const double *>(p = prop_GetPointer(rec, o));
    else m = static_cast<const double *>(value ? value->p : nullptr);
    vxArray *a = m ? vxCreateDoubleMatrix(4, 4, vxREAL) : vxCreateDoubleMatrix(1, 0, vxREAL);
    if (m) std::memcpy(vxGetPr(a), m, 16 * sizeof(double));
    if (o) prop_ReleasePointer(rec, o, p);
    return a;
}
KD_SET_CONVERTER(conv_XForm) {
    (void)enums;
    double *m = static_cast<double *>(raw_XForm(value, rec).p);
    return setOrStorePointer<void>(m, utFree, o, rec, list, defaultName);
}

// One getter serves all the x_ records; the accessor to call is fixed at compile time by the
// template argument. The layout is updated first, as these values exist only as its results.
template <double *(*Which)(AxisRenderData *)>
ValueCell get_transform(GObject *o, const PropertyRecord *) {
    update_axis_render_data(o);
    return pointer_cell(Which(data(o)->ard));
}
// The scale and the offset hold three numbers although their records carry the 4-by-4 type. They
// need this converter because get_Matrix4_as_Matrix would copy 16 numbers from them.
KD_GET_CONVERTER(get_Column3_as_Matrix) {
    (void)unused, (void)enums;
    void *p = o ? prop_GetPointer(rec, o) : (value ? value->p : nullptr);
    vxArray *a = vxCreateDoubleMatrix(3, 1, vxREAL);
    if (p) std::memcpy(vxGetPr(a), p, 3 * sizeof(double));
    if (o) prop_ReleasePointer(rec, o, p);
    return a;
}

/* ================================================================ camera */

template <double AxesData::*Field>
ValueCell get_laid_out_double(GObject *o, const PropertyRecord *) {
    // While the matching mode is auto the layout owns this value, so it must be current before the
    // field is read. get_laid_out_point follows the same rule and returns a pointer into the axes,
    // not a copy.
    update_axis_render_data(o);
    return double_cell(data(o)->*Field);
}
template <double (AxesData::*Field)[3]>
ValueCell get_laid_out_point(GObject *o, const PropertyRecord *) {
    update_axis_render_data(o);
    return pointer_cell(data(o)->*Field);
}
// Shared by the position, target and up vector. An equal vector returns before any redraw is
// requested. The matching Mode is not changed here.
template <double (AxesData::*Field)[3]>
void set_camera_point(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    const auto *p = static_cast<const double *>(v.p);
    if (same3(d->*Field, p)) return;
    GO_InvalObject(o);
    copy_Real3(d->*Field, p);
    recompute_axis_render_data(o);
    GO_SetDirty(o, 1);
}
// The range is not checked here; conv_PositiveDouble, the record's set converter, stands in front
// of this setter.
void set_CameraViewAngle(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    if (d->cameraViewAngle == v.d) return;
    GO_InvalObject(o);
    d->cameraViewAngle = v.d;
    recompute_axis_render_data(o);
    GO_SetDirty(o, 1);
}

/* The up vector is stored in the un-reversed frame: the sign of each
 * component of a reversed axis is turned over on the way in and out. */
KD_SET_CONVERTER(conv_CameraUpVector) {
    // The code below relies on axesError not returning: past this point value must be a real
    // double array with exactly three elements.
    if (!value || !vxIsDouble(value) || vxIsComplex(value) || vxGetNumberOfElements(value) != 3)
        axesError(AxesMsg::UpVectorShape);
    // The signs are turned over in a duplicate, so the caller's array keeps its contents.
    vxArray *copy = vxDuplicateArray(value);
    // Only an object has axis directions, so a default is stored as given. With the y axis
    // reversed, [0 1 0] is stored as [0 -1 0], and get_CameraUpVector_as_Matrix turns it back to
    // [0 1 0] on reading.
    if (o) {
        double *e = vxGetPr(copy);
        for (int k = 0; k < 3; ++k)
            if (data(o)->dir[k]) e[k] = -e[k];
    }
    int result;
    try {
        result = conv_RealVector3(copy, o, rec, list, defaultName, enums);
    } catch (...) {
        // The conversion may throw, and nothing else owns the duplicate, so it is destroyed before
        // the error is passed on.
        vxDestroyArray(copy);
        throw;
    }
    vxDestroyArray(copy);
    return result;
}
// Must mirror conv_CameraUpVector exactly: a flip on one side only would change the vector on each
// read and write back. The stored vector is not modified; the sign is applied while copying.
KD_GET_CONVERTER(get_CameraUpVector_as_Matrix) {
    (void)unused, (void)enums;
    const double *p = o ? static_cast<const double *>(prop_GetPointer(rec, o))
                        : static_cast<const double *>(value ? value->p : nullptr);
    vxArray *a = vxCreateDoubleMatrix(1, 3, vxREAL);
    if (p)
        for (int k = 0; k < 3; ++k) vxGetPr(a)[k] = (o && data(o)->dir[k]) ? -p[k] : p[k];
    if (o) prop_ReleasePointer(rec, o, const_cast<double *>(p));
    return a;
}

void set_CameraPositionMode(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_camerapositionmode(o, v.i); }
void set_CameraTargetMode(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_cameratargetmode(o, v.i); }
void set_CameraUpVectorMode(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_cameraupvectormode(o, v.i); }
void set_CameraViewAngleMode(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    // A change in either direction requests a layout, whereas set_mode_relayout_on_auto does so
    // only for auto.
    if (d->cameraViewAngleMode != v.i) relayout(o);
    d->cameraViewAngleMode = v.i;
    // Runs after the mode is stored, because the rule reads it.
    apply_warptofill_rule(o);
}

// Going to manual keeps the current value in force, so no layout is needed. Going to auto hands
// the value to the layout, which must then compute it; the mode is stored first so that the layout
// sees it.
void set_mode_relayout_on_auto(GObject *axes, int32_t AxesData::*field, int mode) {
    AxesData *d = data(axes);
    if (d->*field == mode) return;
    d->*field = mode;
    if (mode == kModeAuto) relayout(axes);
}

// Returns the stored field without updating the layout. Projection uses this getter as well.
template <int32_t AxesData::*Field>
ValueCell get_mode(GObject *o, const PropertyRecord *) {
    return int_cell(data(o)->*Field);
}

void set_Projection(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    if (d->projection == v.i) return;
    GO_InvalObject(o);
    d->projection = v.i;
    recompute_axis_render_data(o);
    GO_SetDirty(o, 1);
}

}  // namespace

void set_axis_camerapositionmode(GObject *axes, int mode) {
    set_mode_relayout_on_auto(axes, &AxesData::cameraPositionMode, mode);
}
void set_axis_cameratargetmode(GObject *axes, int mode) {
    set_mode_relayout_on_auto(axes, &AxesData::cameraTargetMode, mode);
}
void set_axis_cameraupvectormode(GObject *axes, int mode) {
    set_mode_relayout_on_auto(axes, &AxesData::cameraUpVectorMode, mode);
}

/* ========================================================= aspect ratios */

namespace {

// The ratios are held by pointer, so the result is null if neither a setter nor the layout has
// stored one.
template <double *AxesData::*Field>
ValueCell get_ratio(GObject *o, const PropertyRecord *) {
    update_axis_render_data(o);
    return pointer_cell(data(o)->*Field);
}
// There is no test for an equal value: each call requests a layout. The numbers are copied into
// the axes' own block, allocated on first use and overwritten afterwards, so the incoming pointer
// is not kept.
template <double *AxesData::*Field>
void set_ratio(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    relayout(o);
    if (!(d->*Field)) d->*Field = static_cast<double *>(utMalloc(3 * sizeof(double)));
    copy_Real3(d->*Field, static_cast<const double *>(v.p));
}
template <int32_t AxesData::*Field>
void set_ratio_mode(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    // Only the step from manual to auto needs a new ratio from the layout. From auto to manual the
    // last ratio stays, but the rule below still runs, since the fill depends on the mode.
    if (d->*Field == kModeManual && v.i == kModeAuto) relayout(o);
    d->*Field = v.i;
    apply_warptofill_rule(o);
}

KD_SET_CONVERTER(conv_AspectRatio3) {
    (void)enums;
    const char *name = rec->name;
    if (!value || !vxIsNumeric(value) || vxIsComplex(value)) axesError(AxesMsg::AspectNumeric, name);
    // This may return the input itself or a new array, hence the comparison before destroying it.
    // The numbers are copied out and the array released before any of the later errors is raised,
    // so an error leaves nothing allocated.
    vxArray *d = vxMustBeFullDouble(value);
    const bool three = vxGetNumberOfElements(d) == 3;
    double e[3] = {0, 0, 0};
    if (three) std::memcpy(e, vxGetPr(d), sizeof e);
    if (d != value) vxDestroyArray(d);
    if (!three) axesError(AxesMsg::AspectThreeElements, name);
    // Zero, negative, infinite and NaN elements are all refused: [1 0 1] fails the second test, [1
    // NaN 1] the first.
    for (double x : e)
        if (!std::isfinite(x) || !(x > 0.0)) axesError(AxesMsg::AspectPositive, name);
    auto *p = static_cast<double *>(utMalloc(3 * sizeof(double)));
    copy_Real3(p, e);
    return setOrStorePointer<void>(p, utFree, o, rec, list, defaultName);
}
void initDefault_Ones3(PropertyRecord *rec) {
    auto *p = static_cast<RealPoint3 *>(utMalloc(sizeof(RealPoint3)));
    *p = RealPoint3{1, 1, 1};
    rec->defaultPointer = p;
}

ValueCell get_WarpToFill(GObject *o, const PropertyRecord *) {
    update_axis_render_data(o);
    return int_cell(data(o)->warpToFill);
}
// Leaves WarpToFillMode alone. While that mode is auto, the next run of apply_warptofill_rule can
// overwrite the value set here.
void set_WarpToFill(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    if (d->warpToFill == v.i) return;
    GO_InvalObject(o);
    d->warpToFill = v.i;
    recompute_axis_render_data(o);
    GO_SetDirty(o, 1);
}
// Switching to auto applies the rule at once; with manual the rule returns early and the current
// value stays.
void set_WarpToFillMode(GObject *o, ValueCell v, const PropertyRecord *) {
    data(o)->warpToFillMode = v.i;
    apply_warptofill_rule(o);
}

/* The obsolete AspectRatio. */
double ratio_of(const double *r, int a, int b) { return r ? r[a] / r[b] : 1.0; }
// Derives the pair from the two newer ratios: a plot box of [2 1 1] and a data ratio of [1 4 1]
// give 2/1 = 2 and 4/1 = 4. A ratio that isn't stored counts as 1. The result is also kept in the
// axes, where set_AspectRatio compares against it.
ValueCell get_AspectRatio(GObject *o, const PropertyRecord *) {
    AxesData *d = data(o);
    set_axis_aspectratio_cache(o, ratio_of(d->plotBoxAspectRatio, 0, 1), ratio_of(d->dataAspectRatio, 1, 0));
    return pointer_cell(d->aspectRatio);
}
// Splits the pair into the two newer properties, with NaN standing for auto. For example, [2 NaN]
// stores a plot box of [2 1 1] with its mode manual and sets DataAspectRatioMode to auto.
void set_AspectRatio(GObject *o, ValueCell v, const PropertyRecord *) {
    AxesData *d = data(o);
    const auto *p = static_cast<const double *>(v.p);
    const double a1 = p[0], a2 = p[1];
    // NaN never equals itself, so it is tested for explicitly; a pair with a NaN on either side
    // always goes on to the code below.
    if (!std::isnan(d->aspectRatio[0]) && !std::isnan(d->aspectRatio[1]) && !std::isnan(a1) && !std::isnan(a2) &&
        d->aspectRatio[0] == a1 && d->aspectRatio[1] == a2)
        return;
    /* A ratio given as a number is manual from now on, so that the next
     * layout does not recompute it. */
    if (std::isnan(a1)) {
        // The record argument can be null because set_ratio_mode doesn't use it.
        set_ratio_mode<&AxesData::plotBoxAspectRatioMode>(o, int_cell(kModeAuto), nullptr);
    } else {
        const double pb[3] = {a1, 1, 1};
        set_ratio_notify(o, "PlotBoxAspectRatio", d->plotBoxAspectRatio, pb);
        set_ratio_mode<&AxesData::plotBoxAspectRatioMode>(o, int_cell(kModeManual), nullptr);
    }
    if (std::isnan(a2)) {
        set_ratio_mode<&AxesData::dataAspectRatioMode>(o, int_cell(kModeAuto), nullptr);
    } else {
        // The second number goes into the y element, so that get_AspectRatio, which divides y by x
        // here, gives the same number back.
        const double da[3] = {1, a2, 1};
        set_ratio_notify(o, "DataAspectRatio", d->dataAspectRatio, da);
        set_ratio_mode<&AxesData::dataAspectRatioMode>(o, int_cell(kModeManual), nullptr);
    }
}
KD_SET_CONVERTER(conv_AspectRatio) {
    (void)enums;
    RealPoint *p = Matrix_to_RealPoint(value);
    if (!p) return kConvertRejected;
    // NaN is let through because set_AspectRatio reads it as auto; zero and negative numbers are
    // rejected. The block is freed first, as it has not been handed on yet.
    for (double x : {p->x, p->y})
        if (!(x > 0.0) && !std::isnan(x)) {
            utFree(p);
            return kConvertRejected;
        }
    return setOrStorePointer<void>(p, utFree, o, rec, list, defaultName);
}

/* ========================================================== current point */

ValueCell get_CurrentPoint(GObject *o, const PropertyRecord *) {
    AxesData *d = data(o);
    // The conversion from pixels to data coordinates depends on the layout, so it must be current
    // first.
    update_axis_render_data(o);
    // Without a parent figure there is no pointer position to convert, and the last stored point
    // is returned.
    if (GObject *fig = get_parent_figure(o)) {
        const Point p = get_figure_CurrentPoint_pixels(fig);
        compute_axis_currentpoint(d->currentPoint[0], d->currentPoint[1], d->currentPoint[2], o, p.h, p.v);
    }
    /* A fresh block each time: no value handed out points into the axes. */
    auto *copy = static_cast<double *>(utMalloc(6 * sizeof(double)));
    std::memcpy(copy, d->currentPoint, 6 * sizeof(double));
    return pointer_cell(copy);
}
// Copies the six numbers in memory order. With an object, the release afterwards lets
// release_block free the block that get_CurrentPoint allocated, so the copy must come first.
KD_GET_CONVERTER(get_CurrentPoint_as_Matrix) {
    (void)unused, (void)enums;
    void *p = o ? prop_GetPointer(rec, o) : (value ? value->p : nullptr);
    vxArray *a = vxCreateDoubleMatrix(2, 3, vxREAL);
    if (p) std::memcpy(vxGetPr(a), p, 6 * sizeof(double));
    if (o) prop_ReleasePointer(rec, o, p);
    return a;
}
// Counterpart of the utMalloc in get_CurrentPoint; the CurrentPoint record installs it as its
// release function.
void release_block(void *p, const PropertyRecord *, GObject *) { utFree(p); }

/* ================================================================ records */

PropertyRecord conv(PropertyRecord r, PropGetConvertFcn g, PropSetConvertFcn s) { return prop_WithConverters(r, g, s); }
// Takes the record by value and returns the changed one, as dbl does, so that the helpers can be
// nested in the initialisers below. The outermost call wins when two set the same field.
PropertyRecord init(PropertyRecord r, PropInitDefaultFcn f) {
    r.initDefault = f;
    return r;
}
PropertyRecord dbl(PropertyRecord r, double v) {
    r.defaultDouble = v;
    return r;
}
// All mode properties share the auto/manual table and start as auto, so the layout computes their
// values until a mode is changed.
PropertyRecord mode(const char *name, PropGetFcn get, PropSetFcn set, uint32_t flags = kAxesFlagsUsual,
                    int visibility = kVisPublic) {
    return prop_Record(name, get, set, flags, visibility, kTypeEnum, &g_axesAutoManual, kModeAuto);
}
// Read-only on both levels: neither a set function nor a set converter is given.
PropertyRecord readOnlyMatrix(const char *name, PropGetFcn get) {
    return conv(prop_Record(name, get, nullptr, kAxesFlagsReadOnly, kVisHidden, kTypeMatrix4x4), get_Matrix4_as_Matrix,
                nullptr);
}
void initDefault_Zeros3(PropertyRecord *rec) { rec->defaultPointer = utCalloc(1, sizeof(RealPoint3)); }
PropertyRecord zeros3(const char *name, PropGetFcn get, PropSetFcn set, PropGetConvertFcn g, PropSetConvertFcn s) {
    return init(conv(prop_Record(name, get, set, kAxesFlagsUsual, kVisPublic, kTypeRealPoint3), g, s),
                initDefault_Zeros3);
}

}  // namespace

PropertyRecord axesRecord_View =
    init(conv(prop_Record("View", get_View, set_View, kAxesFlagsUsual, kVisPublic, kTypeView), get_Vector2_as_Matrix,
              conv_View),
         initDefault_View);
// The one transform that can be written; the x_ transforms below are read-only results of the
// layout.
PropertyRecord axesRecord_Xform = conv(prop_Record("Xform", get_Xform, set_Xform, kAxesFlagsNoDefaults, kVisHidden,
                                                   kTypeMatrix4x4),
                                       get_Matrix4_as_Matrix, conv_XForm);
PropertyRecord axesRecord_x_ViewTransform = readOnlyMatrix("x_ViewTransform", get_transform<GetARDViewTransform>);
PropertyRecord axesRecord_x_ProjectionTransform =
    readOnlyMatrix("x_ProjectionTransform", get_transform<GetARDProjectionTransform>);
PropertyRecord axesRecord_x_NormRenderTransform =
    readOnlyMatrix("x_NormRenderTransform", get_transform<GetARDNormRenderTransform>);
PropertyRecord axesRecord_x_ViewPortTransform =
    readOnlyMatrix("x_ViewPortTransform", get_transform<GetARDViewPortTransform>);
PropertyRecord axesRecord_x_RenderTransform = readOnlyMatrix("x_RenderTransform", get_transform<GetARDRenderTransform>);
PropertyRecord axesRecord_x_RenderScale = conv(prop_Record("x_RenderScale", get_transform<GetARDRenderScale>, nullptr,
                                                           kAxesFlagsReadOnly, kVisHidden, kTypeMatrix4x4),
                                               get_Column3_as_Matrix, nullptr);
PropertyRecord axesRecord_x_RenderOffset = conv(prop_Record("x_RenderOffset", get_transform<GetARDRenderOffset>,
                                                            nullptr, kAxesFlagsReadOnly, kVisHidden, kTypeMatrix4x4),
                                                get_Column3_as_Matrix, nullptr);

PropertyRecord axesRecord_CameraPosition =
    zeros3("CameraPosition", get_laid_out_point<&AxesData::cameraPosition>,
           set_camera_point<&AxesData::cameraPosition>, get_RealPoint3_as_Matrix, conv_RealVector3);
PropertyRecord axesRecord_CameraTarget =
    zeros3("CameraTarget", get_laid_out_point<&AxesData::cameraTarget>, set_camera_point<&AxesData::cameraTarget>,
           get_RealPoint3_as_Matrix, conv_RealVector3);
// Uses its own pair of converters, for the sign change on reversed axes. The two must be replaced
// together.
PropertyRecord axesRecord_CameraUpVector =
    zeros3("CameraUpVector", get_laid_out_point<&AxesData::cameraUpVector>,
           set_camera_point<&AxesData::cameraUpVector>, get_CameraUpVector_as_Matrix, conv_CameraUpVector);
PropertyRecord axesRecord_CameraViewAngle =
    dbl(conv(prop_Record("CameraViewAngle", get_laid_out_double<&AxesData::cameraViewAngle>, set_CameraViewAngle,
                         kAxesFlagsUsual, kVisPublic, kTypeDouble),
             get_Real_as_Matrix, conv_PositiveDouble),
        30.0);
PropertyRecord axesRecord_CameraPositionMode =
    mode("CameraPositionMode", get_mode<&AxesData::cameraPositionMode>, set_CameraPositionMode);
PropertyRecord axesRecord_CameraTargetMode =
    mode("CameraTargetMode", get_mode<&AxesData::cameraTargetMode>, set_CameraTargetMode);
PropertyRecord axesRecord_CameraUpVectorMode =
    mode("CameraUpVectorMode", get_mode<&AxesData::cameraUpVectorMode>, set_CameraUpVectorMode);
PropertyRecord axesRecord_CameraViewAngleMode =
    mode("CameraViewAngleMode", get_mode<&AxesData::cameraViewAngleMode>, set_CameraViewAngleMode);
PropertyRecord axesRecord_Projection = [] {
    // The tables are static because the record keeps a pointer to them, which must outlive this
    // initialiser.
    static EnumStrsItem items[] = {{"orthographic", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"perspective", 1, utENUM_SHOWN, nullptr, nullptr}};
    static EnumStrs table = {2, items};
    return prop_Record("Projection", get_mode<&AxesData::projection>, set_Projection, kAxesFlagsUsual, kVisPublic,
                       kTypeEnum, &table, 0);
}();
// The outer init replaces the zero default that zeros3 installs. A ratio of zeros would break the
// divisions in ratio_of, and conv_AspectRatio3 would refuse it.
PropertyRecord axesRecord_DataAspectRatio =
    init(zeros3("DataAspectRatio", get_ratio<&AxesData::dataAspectRatio>, set_ratio<&AxesData::dataAspectRatio>,
                get_RealPoint3_as_Matrix, conv_AspectRatio3),
         initDefault_Ones3);
PropertyRecord axesRecord_PlotBoxAspectRatio =
    init(zeros3("PlotBoxAspectRatio", get_ratio<&AxesData::plotBoxAspectRatio>,
                set_ratio<&AxesData::plotBoxAspectRatio>, get_RealPoint3_as_Matrix, conv_AspectRatio3),
         initDefault_Ones3);
PropertyRecord axesRecord_DataAspectRatioMode = mode("DataAspectRatioMode", get_mode<&AxesData::dataAspectRatioMode>,
                                                     set_ratio_mode<&AxesData::dataAspectRatioMode>);
PropertyRecord axesRecord_PlotBoxAspectRatioMode =
    mode("PlotBoxAspectRatioMode", get_mode<&AxesData::plotBoxAspectRatioMode>,
         set_ratio_mode<&AxesData::plotBoxAspectRatioMode>);
// The default of on agrees with apply_warptofill_rule, which gives on when all three modes have
// their default of auto.
PropertyRecord axesRecord_WarpToFill = prop_Record("WarpToFill", get_WarpToFill, set_WarpToFill, kAxesFlagsUsual,
                                                   kVisHidden, kTypeEnum, &g_onOff, 1);
PropertyRecord axesRecord_WarpToFillMode =
    mode("WarpToFillMode", get_mode<&AxesData::warpToFillMode>, set_WarpToFillMode, kAxesFlagsUsual, kVisHidden);
PropertyRecord axesRecord_AspectRatio = [] {
    PropertyRecord r = conv(prop_Record("AspectRatio", get_AspectRatio, set_AspectRatio, 0x3e1, kVisObsolete,
                                        kTypeTickLength),
                            get_RealPoint_as_Matrix, conv_AspectRatio);
    r.warningId = "VORMEL:Kodavine:SupersededProperty:AspectRatio";
    r.warningFormat =
        "%s %s has been superseded by DataAspectRatio\nand PlotBoxAspectRatio and will not be supported in future "
        "releases.";
    return r;
}();
PropertyRecord axesRecord_CurrentPoint = [] {
    PropertyRecord r = conv(prop_Record("CurrentPoint", get_CurrentPoint, nullptr, kAxesFlagsReadOnly, kVisPublic,
                                        kTypeRealPoint),
                            get_CurrentPoint_as_Matrix, nullptr);
    // Needed because the getter returns a new block on each call; without a release function, each
    // read would leak one.
    r.release = release_block;
    return r;
}();
