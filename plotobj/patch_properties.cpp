/* patch_properties.cpp — the patch's 33 properties: the face-vertex data
 * with the column form derived from it both ways, colour and alpha data,
 * the appearance properties and their checks, the data limits the axes
 * read, and the exports through which other libraries read a patch.
 *
 * Divisions: helpers; column form and face-vertex form; data limits;
 * setters; getters; set-converters; the records; exports.
 */
#include <cmath>
#include <cstring>
#include <vector>
#include <algorithm>

#include "core/kd_assert.h"

#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/converters.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "core/value_conversion.h"
#include "core/value_messages.h"
#include "figure/figure_render_services.h"
#include "plotobj/patch_data.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plot_records.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"
#include "zo.h"

/* ================================================================ helpers */

int patch_Rows(const vxArray *a) { return a ? static_cast<int>(vxGetM(a)) : 0; }
int patch_Cols(const vxArray *a) { return a ? static_cast<int>(vxGetN(a)) : 0; }

namespace {

constexpr double kMissing = -32768.0;

void redraw(GObject *o) { GO_SetDirty(o, 1); }

void clear_normals_if_auto(GObject *o) {
    // Mode 1 means the normals are computed by the patch. Those are dropped when the geometry
    // changes, while normals set by hand are kept.
    if (ggo_NormalMode(o) == 1) clear_VertexNormals(o);
}

/* The triangles of the last render name vertices of the old geometry. */
void forget_hit_triangles(PatchData *pd) {
    // The pointer is cleared along with the memory, so a repeated call or patch_Destroy does not
    // free the same block twice.
    pd->hitTriangleCount = 0;
    utFree(pd->hitTriangles);
    pd->hitTriangles = nullptr;
}

void replace_array(vxArray *&held, const vxArray *value) {
    // The new array is obtained before the old one is destroyed, so held stays valid if this step
    // fails.
    vxArray *copy = plot_KeepArray(value);
    vxDestroyArray(held);
    held = copy;
}

/* Object-model listeners of a property hear a change made behind it. */
void send_post_set(GObject *o, const char *name, vxArray *value) {
    // An object without an interface, or a property the interface does not know, is passed over
    // quietly.
    ZOInterface *zoi = ggo_zoi(o);
    if (!zoi) return;
    ZOPropInfo *prop = zoiGetPropertyByName(zoi, name);
    if (prop) zoiSendPropertyPostSetEvent(zoi, prop, value, ZODatabaseClient::getExternalClient());
}

/* The patch's colour marks follow the shape of its colour data. */
void set_color_marks(GObject *o, const vxArray *colours) {
    // Reads the colour data already stored in the patch, so it has to be called after they are
    // replaced. The second argument serves only the limits of indexed colours; null leaves those
    // limits as they were.
    PatchData *d = patch_data(o);
    if (patch_Cols(d->faceVertexCData) == 3) {
        sgo_TrueColor(o, 1);
        d->trueColor = 1;
        // RGB components get the fixed range 0 to 1 in place of limits taken from the data. Slot 3
        // holds the colour limits, after the three coordinates.
        plot_SetLimits(o, 3, 0.0, 1.0, 0.0, 1.0);
    } else {
        sgo_TrueColor(o, 0);
        d->trueColor = 0;
        if (colours) plot_SetLimitsFromArray(o, 3, colours);
    }
}

vxArray *new_double_array(size_t m, size_t n) {
    vxArray *a = vxCreateDoubleMatrix(m, n, vxREAL);
    vxSetArrayScope(a, 0);
    return a;
}

}  // namespace

/* ============================================ column form, face-vertex form */

void patch_SetVertexColumn(GObject *o, const vxArray *dArray, int c) {
    // Replaces coordinate column c (0, 1 or 2), resizing Vertices when the counts require it, and
    // then renews Faces to match the shape of the data. It works in four steps: count, vertices,
    // faces, then limits and events.
    PatchData *pd = patch_data(o);
    // One branch below writes straight into the held vertices, so the array must not share its
    // data with another one by then.
    if (pd->vertices) vxUnshareArray(pd->vertices);
    if (pd->faces) vxUnshareArray(pd->faces);
    const int M = patch_Rows(dArray), N = patch_Cols(dArray);
    const int n = M * N;
    const double *values = n ? vxGetPr(dArray) : nullptr;
    // Recorded before the largest and smallest counts are taken, because both must include the new
    // column.
    pd->count[c] = n;

    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    const bool removingZ = c == 2 && n == 0;
    const int maxcount = std::max(pd->count[0], std::max(pd->count[1], pd->count[2]));
    int mincount = std::min(pd->count[0], pd->count[1]);
    // The z count takes part only while there is a z column that stays; otherwise its 0 would pull
    // the smallest count down to nothing.
    if (vc == 3 && !removingZ) mincount = std::min(mincount, pd->count[2]);

    /* A new NaN-filled array of rows x cols, the old columns other than c
     * copied over their common rows, column c (when kept) given the values. */
    auto rebuild = [&](int rows, int cols) {
        vxArray *nvArray = new_double_array(static_cast<size_t>(rows), static_cast<size_t>(cols));
        double *p = vxGetPr(nvArray);
        // Rows beyond the data of a shorter column stay NaN and so count as missing coordinates.
        for (int i = 0; i < rows * cols; ++i) p[i] = NAN;
        const double *old = nv ? vxGetPr(pd->vertices) : nullptr;
        const int keep = std::min(nv, rows);
        for (int col = 0; col < std::min(vc, cols); ++col) {
            // Column c is about to receive the new values, so its old contents are not carried
            // over.
            if (col == c) continue;
            std::memcpy(p + static_cast<size_t>(col) * rows, old + static_cast<size_t>(col) * nv,
                        sizeof(double) * static_cast<size_t>(keep));
        }
        if (c < cols) std::memcpy(p + static_cast<size_t>(c) * rows, values, sizeof(double) * static_cast<size_t>(std::min(n, rows)));
        // The old array is the source of the copies above and can be destroyed only now.
        vxDestroyArray(pd->vertices);
        pd->vertices = nvArray;
    };

    if (n > nv) {
        // More values than rows: with 3 vertices and an XData of 4, Vertices grows to 4 rows and
        // the fourth y is NaN until YData follows. Setting z always asks for three columns.
        rebuild(maxcount, c == 2 ? 3 : std::max(vc, 2));
    } else if (c == 2 && vc < 3 && n >= 1) {
        // The first z data of a two-column patch: a column is added even though the number of rows
        // already suffices.
        rebuild(maxcount, 3);
    } else if (n < nv && removingZ && vc == 2) {
        return; /* no z to remove: nothing changes, Faces included */
    } else if (n < nv && (maxcount < nv || (removingZ && vc == 3))) {
        // Rows go only when no column needs them. Taking 5 vertices down to 3, setting XData first
        // leaves a largest count of 5 and merely pads x with NaN; setting YData then brings it to
        // 3 and the array shrinks here. Removing z from a three-column patch comes here too.
        rebuild(maxcount, removingZ ? 2 : vc);
    } else if (c < vc) {
        // The array keeps its size and the column is overwritten in place, with NaN below the last
        // value given.
        double *col = vxGetPr(pd->vertices) + static_cast<size_t>(c) * nv;
        for (int i = 0; i < nv; ++i) col[i] = i < n ? values[i] : NAN;
    }

    /* One face per column of the data, or one face of a row. */
    int R, L;
    // Removing z says nothing about the faces, so the vertices become one face. Otherwise a 4 x 2
    // array means two faces of four corners, and a 1 x 5 row one face of five.
    if (removingZ && mincount == maxcount) R = 1, L = maxcount;
    else if (M == 1) R = 1, L = N;
    else R = N, L = M;
    if (patch_Rows(pd->faces) != R || patch_Cols(pd->faces) != L) {
        // A single face covers just the vertices that have every coordinate: with 5 x values and 3
        // y values it becomes 1 2 3, so the padded rows stay out of it.
        if (R == 1) L = mincount;
        vxArray *f = new_double_array(static_cast<size_t>(R), static_cast<size_t>(L));
        double *p = vxGetPr(f);
        // Vertices are numbered through the faces in order, which matches data listed column by
        // column. Two faces of three corners become 1 2 3 and 4 5 6.
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < L; ++j) p[static_cast<size_t>(j) * R + i] = static_cast<double>(i) * L + j + 1;
        vxDestroyArray(pd->faces);
        pd->faces = f;
    }
    sgo_nprims(o, patch_Rows(pd->faces));
    forget_hit_triangles(pd);
    // The limits are found by walking the faces, so both arrays have to be final at this point.
    patch_ComputeDataLimits(o);
    // Listeners are told last, when Faces and Vertices agree with each other and with the limits.
    send_post_set(o, "Faces", pd->faces);
    send_post_set(o, "Vertices", pd->vertices);
}

namespace {

/* Column c of the vertices laid out by face: nc x nf, each face's column
 * padded from its first missing entry with the last value written. */
vxArray *vertex_column_by_face(GObject *o, int c) {
    PatchData *pd = patch_data(o);
    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    // A column that was never given, or that the vertices do not have, answers with an empty array
    // rather than with NaN.
    if (!pd->faces || pd->count[c] == 0 || c >= vc) return vxCreateDoubleMatrix(0, 0, vxREAL);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    vxArray *out = vxCreateDoubleMatrix(static_cast<size_t>(nc), static_cast<size_t>(nf), vxREAL);
    double *p = vxGetPr(out);
    const double *faces = vxGetPr(pd->faces);
    const double *column = vxGetPr(pd->vertices) + static_cast<size_t>(c) * nv;
    for (int f = 0; f < nf; ++f) {
        // The padding value if a face has no valid entry at its start.
        double last = 0.0;
        bool ended = false;
        for (int j = 0; j < nc; ++j) {
            const double e = faces[static_cast<size_t>(j) * nf + f];
            // Once a face has ended it stays ended, even if a valid number follows. With the
            // column 5 6 7 the face 2 3 NaN yields 6 7 7.
            if (!ended && (std::isnan(e) || e > nv || e < 1)) ended = true;
            if (!ended) last = column[static_cast<size_t>(e) - 1];
            // Faces keeps a face in a row, the result keeps it in a column, so the two indices
            // change places.
            p[static_cast<size_t>(f) * nc + j] = last;
        }
    }
    return out;
}

/* CData of FaceVertexCData: laid out by face when there is a colour per
 * vertex, else the colour data themselves (m x 1 x 3 for RGB). */
vxArray *cdata_by_face(GObject *o) {
    PatchData *pd = patch_data(o);
    const vxArray *cd = pd->faceVertexCData;
    if (!cd) return vxCreateDoubleMatrix(0, 0, vxREAL);
    const int m = patch_Rows(cd), w = patch_Cols(cd);
    const int nv = patch_Rows(pd->vertices);
    // With one colour per face, or a single colour, there is nothing to lay out by corner.
    if (m != nv || !pd->faces) {
        vxArray *copy = vxCreateSharedDataCopy(cd);
        if (w == 3) {
            // The three columns become three planes of one column each; the numbers keep their
            // order, so new dimensions are enough.
            const size_t dims[3] = {static_cast<size_t>(m), 1, 3};
            vxSetDimensions(copy, 3, dims);
        }
        return copy;
    }
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    const size_t dims[3] = {static_cast<size_t>(nc), static_cast<size_t>(nf), static_cast<size_t>(w)};
    // Indexed colours give an nc x nf matrix; RGB adds a third dimension of 3, with each plane
    // holding nc x nf numbers.
    vxArray *out = vxCreateNumericArray(w == 3 ? 3 : 2, dims, vxDOUBLE_CLASS, vxREAL);
    double *p = vxGetPr(out);
    const double *faces = vxGetPr(pd->faces), *colours = vxGetPr(cd);
    const size_t plane = static_cast<size_t>(nc) * nf;
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < w; ++k) {
            double last = 0.0;
            bool ended = false;
            for (int j = 0; j < nc; ++j) {
                const double e = faces[static_cast<size_t>(j) * nf + f];
                if (!ended && (std::isnan(e) || e > nv || e < 1)) ended = true;
                // The same padding as for the coordinates, so CData and XData have matching
                // entries for each corner.
                if (!ended) last = colours[static_cast<size_t>(k) * m + static_cast<size_t>(e) - 1];
                p[k * plane + static_cast<size_t>(f) * nc + j] = last;
            }
        }
    return out;
}

/* M x N colours become (M N) x 1, M x N x 3 become (M N) x 3: column-major
 * order already lists the three planes as three columns. */
void cdata_to_face_vertex_cdata(GObject *o, const vxArray *c) {
    PatchData *pd = patch_data(o);
    const size_t count = vxGetNumberOfElements(c);
    // RGB is recognised by the third dimension alone. A 4 x 3 matrix therefore becomes 12 indices,
    // while a 4 x 2 x 3 array has 24 elements and becomes 8 rows of RGB.
    const bool rgb = vxGetNumberOfDimensions(c) == 3;
    vxArray *fv = vxCreateSharedCopyNotOnArrayList(c);
    const size_t dims[2] = {rgb ? count / 3 : count, rgb ? size_t{3} : size_t{1}};
    vxSetDimensions(fv, 2, dims);
    // The new array is ready before the old one goes, so the patch is not left with a destroyed
    // pointer if making it fails.
    vxDestroyArray(pd->faceVertexCData);
    pd->faceVertexCData = fv;
    send_post_set(o, "FaceVertexCData", fv);
}

}  // namespace

/* ============================================================ data limits */

void patch_ComputeDataLimits(GObject *o) {
    // Walks the faces rather than the vertex list, so vertices that no face uses have no influence
    // on the limits. Without both arrays the limits stay as they are.
    PatchData *pd = patch_data(o);
    if (!pd->faces || !pd->vertices) return;
    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    const double big = utGetRealMax();
    // Minimum and maximum start at opposite extremes so that the first value replaces both.
    // Without a z column z starts and stays at 0, which marks the patch as flat below.
    double lo[3] = {big, big, vc == 3 ? big : 0.0}, hi[3] = {-big, -big, vc == 3 ? -big : 0.0};
    // The values closest to zero on either side are kept as well: for -3, -1, 2 and 5 the limits
    // are -3 and 5, with -1 and 2 as the nearest negative and positive.
    double nearNeg[3] = {-big, -big, -big}, nearPos[3] = {big, big, big};
    const double *faces = vxGetPr(pd->faces), *v = nv ? vxGetPr(pd->vertices) : nullptr;
    std::vector<uint8_t> seen(static_cast<size_t>(nv), 0);
    const int axes = vc == 3 ? 3 : 2;
    for (int f = 0; f < nf; ++f)
        for (int j = 0; j < nc; ++j) {
            const double e = faces[static_cast<size_t>(j) * nf + f];
            if (!std::isfinite(e)) break;
            const double k = std::trunc(e - 1.0);
            if (k < 0 || k >= nv) return; /* a face outside the vertices: limits stay */
            const size_t kk = static_cast<size_t>(k);
            // Each vertex is read once, however many faces share it.
            if (seen[kk]) continue;
            seen[kk] = 1;
            bool finite = true;
            for (int a = 0; a < axes; ++a) finite = finite && std::isfinite(v[static_cast<size_t>(a) * nv + kk]);
            // One missing coordinate removes the vertex from the limits of every axis, not just
            // from that of the missing one.
            if (!finite) continue;
            for (int a = 0; a < axes; ++a) {
                const double x = v[static_cast<size_t>(a) * nv + kk];
                lo[a] = std::fmin(lo[a], x), hi[a] = std::fmax(hi[a], x);
                if (x < 0 && x > nearNeg[a]) nearNeg[a] = x;
                if (x > 0 && x < nearPos[a]) nearPos[a] = x;
            }
        }
    // Three-column vertices whose z values are all 0 count as flat too.
    sgo_flat2d(o, lo[2] == 0.0 && hi[2] == 0.0);
    // If no vertex was usable, the starting values for x and y go out unchanged, with the minimum
    // above the maximum.
    for (int a = 0; a < 3; ++a) plot_SetLimits(o, a, lo[a], hi[a], nearNeg[a], nearPos[a]);
}

int patch_CountFaceVertices(int f, int nf, int nc, const double *faces, int nv) {
    int count = 0;
    for (int j = 0; j < nc; ++j) {
        const double e = faces[static_cast<size_t>(j) * nf + f];
        if (!std::isfinite(e)) return count;
        if (e < 1.0 || e > nv) {
            // Face and position are counted from 0 in the code and from 1 in the message, as in
            // the Faces matrix.
            plotWarning(PlotMsg::FacesElementExceeds, e, f + 1, j + 1, nv);
            return 0;
        }
        ++count;
    }
    return count;
}

/* ================================================================ setters */

namespace {

// Shared path of XData, YData and ZData: it renews the vertices and faces, then the limits of this
// one axis, and last the state that depends on them.
void set_data_column(GObject *o, const vxArray *a, int c) {
    GO_InvalObject(o);
    const vxArray *values = a;
    vxArray *empty = nullptr;
    // Null is treated as an empty array, which for z means removing the column.
    if (!values) values = empty = vxCreateDoubleMatrix(0, 0, vxREAL);
    patch_SetVertexColumn(o, values, c);
    // Runs after patch_SetVertexColumn and replaces the limits found there for axis c with those
    // of the whole array given, including values that no face uses. Removed z data leave 0 to 0.
    if (c == 2 && vxIsEmpty(values)) plot_SetLimits(o, 2, 0.0, 0.0, 0.0, 0.0);
    else plot_SetLimitsFromArray(o, c, values);
    // Reads the z limits just stored, so it has to follow them.
    if (c == 2) sgo_flat2d(o, o->dataLimits[2][0] == 0.0 && o->dataLimits[2][1] == 0.0);
    vxDestroyArray(empty);
    axis_child_changed(o);
    clear_normals_if_auto(o);
    redraw(o);
}

// Columns 0 to 2 are the coordinates and 3 stands for the colour data.
void set_data_column_NReals(GObject *o, const NReals *v, int c) {
    vxArray *row = NReals_to_Matrix(v);
    try {
        if (c < 3) set_data_column(o, row, c);
        else set_patch_CData(o, row);
    } catch (...) {
        // The setters can throw when a value is refused; the temporary array is released on that
        // path too before the error goes on.
        vxDestroyArray(row);
        throw;
    }
    vxDestroyArray(row);
    if (c < 3) clear_normals_if_auto(o);
}

void set_XData(GObject *o, ValueCell v, const PropertyRecord *) { set_patch_XData(o, static_cast<vxArray *>(v.p)); }
void set_YData(GObject *o, ValueCell v, const PropertyRecord *) { set_patch_YData(o, static_cast<vxArray *>(v.p)); }
void set_ZData(GObject *o, ValueCell v, const PropertyRecord *) { set_patch_ZData(o, static_cast<vxArray *>(v.p)); }
void set_CData(GObject *o, ValueCell v, const PropertyRecord *) { set_patch_CData(o, static_cast<vxArray *>(v.p)); }

void set_FaceVertexCData(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    const auto *a = static_cast<const vxArray *>(v.p);
    // Handing back the array already held changes nothing. Null is not caught here, because it
    // clears the colours.
    if (a && a == pd->faceVertexCData) return;
    if (a) {
        const int w = patch_Cols(a);
        // Colours are one column of indices or three of RGB, or have no columns at all. The shape
        // is tested before the held array is touched.
        if ((w != 0 && w != 1 && w != 3) || vxGetNumberOfDimensions(a) > 2) plotError(PlotMsg::FaceVertexCDataShape);
    }
    GO_InvalObject(o);
    replace_array(pd->faceVertexCData, a);
    // The marks are derived from the stored array, so it is passed here after the replacement.
    set_color_marks(o, pd->faceVertexCData);
    axis_child_changed(o);
    redraw(o);
}

void set_FaceVertexAlphaData(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    const auto *a = static_cast<const vxArray *>(v.p);
    if (a && a == pd->faceVertexAlphaData) return;
    // Exactly one column is accepted, so a 0 x 0 array is refused; null is the way to clear the
    // data.
    if (a && patch_Cols(a) != 1) plotError(PlotMsg::FaceVertexAlphaDataShape);
    GO_InvalObject(o);
    replace_array(pd->faceVertexAlphaData, a);
    // Slot 4 of the limits belongs to the alpha data. Clearing the data leaves the old limits
    // standing.
    if (pd->faceVertexAlphaData) plot_SetLimitsFromArray(o, 4, pd->faceVertexAlphaData);
    axis_child_changed(o);
    redraw(o);
}

// Replacing the faces leaves the vertices alone, but hit triangles, data limits, computed normals
// and the primitive count all depend on the faces and are renewed or dropped here.
void set_Faces(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    const auto *a = static_cast<const vxArray *>(v.p);
    if (a && a == pd->faces) return;
    GO_InvalObject(o);
    replace_array(pd->faces, a);
    forget_hit_triangles(pd);
    // Comes after the replacement because it reads the new faces. If one of them names a vertex
    // not yet there, the old limits stay.
    patch_ComputeDataLimits(o);
    axis_child_changed(o);
    clear_normals_if_auto(o);
    redraw(o);
    sgo_nprims(o, patch_Rows(pd->faces));
}

void set_Vertices(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    const auto *a = static_cast<const vxArray *>(v.p);
    if (a && a == pd->vertices) return;
    GO_InvalObject(o);
    replace_array(pd->vertices, a);
    forget_hit_triangles(pd);
    const int rows = patch_Rows(pd->vertices);
    // The counts follow the rows as if each column had been given separately.
    // patch_SetVertexColumn sizes the arrays from them later, and a z count of 0 makes ZData read
    // as empty.
    pd->count[0] = pd->count[1] = rows;
    pd->count[2] = patch_Cols(pd->vertices) == 3 ? rows : 0;
    patch_ComputeDataLimits(o);
    axis_child_changed(o);
    clear_normals_if_auto(o);
    redraw(o);
}

// The member pointer selects which of the patch's four colours is stored, so the colour setters
// share one sequence.
void store_color(GObject *o, EnumColor PatchData::*field, const void *value) {
    GO_InvalObject(o);
    plot_StoreEnumColor(o, &(patch_data(o)->*field), static_cast<const EnumColor *>(value));
    redraw(o);
}
void set_EdgeColor(GObject *o, ValueCell v, const PropertyRecord *) { store_color(o, &PatchData::edgeColor, v.p); }
void set_FaceColor(GObject *o, ValueCell v, const PropertyRecord *) { store_color(o, &PatchData::faceColor, v.p); }
void set_MarkerEdgeColor(GObject *o, ValueCell v, const PropertyRecord *) {
    store_color(o, &PatchData::markerEdgeColor, v.p);
}
void set_MarkerFaceColor(GObject *o, ValueCell v, const PropertyRecord *) {
    store_color(o, &PatchData::markerFaceColor, v.p);
}

/* Either alpha that is not the number 1 makes the patch transparent, so
 * the renderer choice sees every transparent patch. */
void store_alpha(GObject *o, EnumReal PatchData::*field, const void *value) {
    PatchData *pd = patch_data(o);
    GO_InvalObject(o);
    pd->*field = *static_cast<const EnumReal *>(value);
    // Computed from both alphas after the new one is stored: setting FaceAlpha to 1 while
    // EdgeAlpha is 0.5 leaves the patch transparent.
    sgo_Transparent(o, !(plot_AlphaIsOpaque(pd->faceAlpha) && plot_AlphaIsOpaque(pd->edgeAlpha)));
    redraw(o);
}
void set_EdgeAlpha(GObject *o, ValueCell v, const PropertyRecord *) { store_alpha(o, &PatchData::edgeAlpha, v.p); }
void set_FaceAlpha(GObject *o, ValueCell v, const PropertyRecord *) { store_alpha(o, &PatchData::faceAlpha, v.p); }

void set_LineWidth(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    // An unchanged width ends here and causes no redraw.
    if (!plot_WidthChanged(pd->lineWidth, v.d)) return;
    GO_InvalObject(o);
    pd->lineWidth = v.d;
    redraw(o);
}

// Stores and redraws even when the value is the same as before; setters that want to skip equal
// values compare before they call it. The field is fixed at compile time, and T has to match its
// type.
template <typename T, T PatchData::*field>
void set_always(GObject *o, T value) {
    GO_InvalObject(o);
    patch_data(o)->*field = value;
    redraw(o);
}
void set_Marker(GObject *o, ValueCell v, const PropertyRecord *) { set_always<int32_t, &PatchData::marker>(o, v.i); }
void set_LineStyle(GObject *o, ValueCell v, const PropertyRecord *) {
    set_always<int32_t, &PatchData::lineStyle>(o, v.i);
}
void set_MarkerSize(GObject *o, ValueCell v, const PropertyRecord *) {
    set_always<double, &PatchData::markerSize>(o, v.d);
}

void set_CDataMapping(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    if (pd->cdataMapping == v.i) return;
    set_always<int32_t, &PatchData::cdataMapping>(o, v.i);
}
void set_AlphaDataMapping(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    if (pd->alphaDataMapping == v.i) return;
    set_always<int32_t, &PatchData::alphaDataMapping>(o, v.i);
}
void set_FaceOffsetFactor(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    if (equal_Double(pd->faceOffsetFactor, v.d)) return;
    pd->faceOffsetFactor = v.d;
    redraw(o);
}
void set_FaceOffsetBias(GObject *o, ValueCell v, const PropertyRecord *) {
    PatchData *pd = patch_data(o);
    if (equal_Double(pd->faceOffsetBias, v.d)) return;
    pd->faceOffsetBias = v.d;
    redraw(o);
}

}  // namespace

void set_patch_XData(GObject *o, const vxArray *a) { set_data_column(o, a, 0); }
void set_patch_YData(GObject *o, const vxArray *a) { set_data_column(o, a, 1); }
void set_patch_ZData(GObject *o, const vxArray *a) { set_data_column(o, a, 2); }

// Stores CData in the face-vertex form and then sets the colour marks from its new shape. The
// faces are not touched, so the number of colours may disagree with them until patch_OkToRender
// checks it.
void set_patch_CData(GObject *o, const vxArray *a) {
    vxArray *empty = nullptr;
    // Null becomes an empty array, which ends as a FaceVertexCData of 0 rows and 1 column and
    // takes the patch out of true colour.
    if (!a) a = empty = vxCreateDoubleMatrix(0, 0, vxREAL);
    cdata_to_face_vertex_cdata(o, a);
    set_color_marks(o, a);
    // Destroyed after its last use as the source of the colour limits; when the caller supplied an
    // array there is nothing to release here.
    vxDestroyArray(empty);
    axis_child_changed(o);
    redraw(o);
}

void set_patch_XData_NReals(GObject *o, const NReals *v) { set_data_column_NReals(o, v, 0); }
void set_patch_YData_NReals(GObject *o, const NReals *v) { set_data_column_NReals(o, v, 1); }
void set_patch_ZData_NReals(GObject *o, const NReals *v) { set_data_column_NReals(o, v, 2); }
void set_patch_CData_NReals(GObject *o, const NReals *v) { set_data_column_NReals(o, v, 3); }
// Takes the same path as the FaceColor property, so a command and a property set have equal
// effect.
void set_patch_FaceColor(GObject *o, const EnumColor *v) { store_color(o, &PatchData::faceColor, v); }
int32_t get_patch_PixelMargin(GObject *o) { return patch_data(o)->pixelMargin; }

/* ================================================================ getters */

namespace {

// The column form is not stored. Each read builds a new array from the faces and vertices, which
// the record's release function destroys afterwards.
ValueCell get_XData(GObject *o, const PropertyRecord *) { return pointer_cell(vertex_column_by_face(o, 0)); }
ValueCell get_YData(GObject *o, const PropertyRecord *) { return pointer_cell(vertex_column_by_face(o, 1)); }
ValueCell get_ZData(GObject *o, const PropertyRecord *) { return pointer_cell(vertex_column_by_face(o, 2)); }
ValueCell get_CData(GObject *o, const PropertyRecord *) { return pointer_cell(cdata_by_face(o)); }
// Frees the arrays built by the getters above. It must not be attached to the getters below, which
// answer with arrays the patch still owns.
void release_patch_DataArray(void *p, const PropertyRecord *, GObject *) { vxDestroyArray(static_cast<vxArray *>(p)); }

// Hands out the pointer the patch holds, without a copy; the next set of the property can destroy
// that array.
ValueCell get_Vertices(GObject *o, const PropertyRecord *) { return pointer_cell(patch_data(o)->vertices); }
ValueCell get_Faces(GObject *o, const PropertyRecord *) { return pointer_cell(patch_data(o)->faces); }
ValueCell get_FaceVertexCData(GObject *o, const PropertyRecord *) {
    return pointer_cell(patch_data(o)->faceVertexCData);
}
ValueCell get_FaceVertexAlphaData(GObject *o, const PropertyRecord *) {
    return pointer_cell(patch_data(o)->faceVertexAlphaData);
}
// Points into the private record itself, so the answer shows later changes and ends with the
// patch.
ValueCell get_EdgeColor(GObject *o, const PropertyRecord *) { return pointer_cell(&patch_data(o)->edgeColor); }
ValueCell get_FaceColor(GObject *o, const PropertyRecord *) { return pointer_cell(&patch_data(o)->faceColor); }
ValueCell get_MarkerEdgeColor(GObject *o, const PropertyRecord *) {
    return pointer_cell(&patch_data(o)->markerEdgeColor);
}
ValueCell get_MarkerFaceColor(GObject *o, const PropertyRecord *) {
    return pointer_cell(&patch_data(o)->markerFaceColor);
}
ValueCell get_EdgeAlpha(GObject *o, const PropertyRecord *) { return pointer_cell(&patch_data(o)->edgeAlpha); }
ValueCell get_FaceAlpha(GObject *o, const PropertyRecord *) { return pointer_cell(&patch_data(o)->faceAlpha); }
ValueCell get_LineWidth(GObject *o, const PropertyRecord *) { return double_cell(patch_data(o)->lineWidth); }
ValueCell get_MarkerSize(GObject *o, const PropertyRecord *) { return double_cell(patch_data(o)->markerSize); }
ValueCell get_LineStyle(GObject *o, const PropertyRecord *) { return int_cell(patch_data(o)->lineStyle); }
ValueCell get_Marker(GObject *o, const PropertyRecord *) { return int_cell(patch_data(o)->marker); }
ValueCell get_CDataMapping(GObject *o, const PropertyRecord *) { return int_cell(patch_data(o)->cdataMapping); }
ValueCell get_AlphaDataMapping(GObject *o, const PropertyRecord *) {
    return int_cell(patch_data(o)->alphaDataMapping);
}
ValueCell get_FaceOffsetFactor(GObject *o, const PropertyRecord *) {
    return double_cell(patch_data(o)->faceOffsetFactor);
}
ValueCell get_FaceOffsetBias(GObject *o, const PropertyRecord *) { return double_cell(patch_data(o)->faceOffsetBias); }

/* ========================================================= set-converters */

int check_faces_shape(const vxArray *value) {
    // Tested before the general numeric check, so an array of three dimensions gets the message
    // about Faces.
    if (value && vxGetNumberOfDimensions(value) > 2) plotError(PlotMsg::PatchFaces2D);
    return check_Numeric(value);
}
// NaN is let through as the end of a short face. Only the lower bound is tested, because Vertices
// may be set after Faces; patch_OkToRender compares against the number of vertices.
int check_faces_values(const vxArray *d) {
    const double *p = vxGetPr(d);
    for (size_t i = 0, n = vxGetNumberOfElements(d); i < n; ++i)
        if (!std::isnan(p[i]) && !(p[i] >= 1.0)) plotError(PlotMsg::FacesAtLeastOne);
    return 0;
}
KD_SET_CONVERTER(conv_Faces) {
    (void)enums;
    // The shape check and the value check are passed separately: the first sees the value as
    // given, the second reads its elements as doubles.
    return conv_FullDouble(value, o, rec, list, defaultName, check_faces_shape, check_faces_values);
}

int check_vertices(const vxArray *value) {
    check_Numeric(value);
    if (!value) return 0;
    if (vxGetNumberOfDimensions(value) > 2) plotError(PlotMsg::PatchVertices2D);
    const size_t m = vxGetM(value), n = vxGetN(value);
    // Without rows there may be no columns either, so 0 x 0 is accepted and 0 x 2 is refused;
    // otherwise two or three columns are required.
    if (m == 0 ? n != 0 : (n != 2 && n != 3)) plotError(PlotMsg::VerticesColumns);
    return 0;
}
KD_SET_CONVERTER(conv_Vertices) {
    (void)enums;
    return conv_FullDouble(value, o, rec, list, defaultName, check_vertices, nullptr);
}

int check_patch_cdata(const vxArray *value) {
    check_DoubleOrSingle(value);
    if (!value) return 0;
    const size_t nd = vxGetNumberOfDimensions(value);
    // A matrix may have any size, but a third dimension has to be 3. This is what makes the
    // division by 3 in cdata_to_face_vertex_cdata exact.
    if (nd > 3 || (nd == 3 && vxGetDimensions(value)[2] != 3)) plotError(PlotMsg::CDataShape);
    return 0;
}
KD_SET_CONVERTER(conv_PatchCData) {
    (void)enums;
    return conv_FullDouble(value, o, rec, list, defaultName, check_patch_cdata, nullptr);
}

/* ============================================================ the records */

void init_Faces(PropertyRecord *rec) {
    // The default face names the three default vertices, so a new patch starts as one consistent
    // triangle.
    const double v[] = {1, 2, 3};
    rec->defaultPointer = plot_PersistentMatrix(1, 3, v);
}
void init_Vertices(PropertyRecord *rec) {
    const double v[] = {0, 1, 0, 1, 1, 0}; /* [0 1; 1 1; 0 0] */
    rec->defaultPointer = plot_PersistentMatrix(3, 2, v);
}

constexpr int kPatchPropCount = 33;
constexpr int kPatchLighting = 23; /* the ten common-record properties start here */
// Kept in static storage because the pointer table and the property list hold addresses into this
// array.
PropertyRecord g_records[kPatchPropCount];
PropertyRecord *g_recordPointers[kPatchPropCount];
ClassPropertyList g_list{0, nullptr};

// Makes a record for a property computed on reading: it has no default value, and its release
// function destroys the array that the getter built.
PropertyRecord derived(const char *name, PropGetFcn get, PropSetFcn set, PropSetConvertFcn convert) {
    PropertyRecord r = plot_ArrayRecord(name, get, set, convert, nullptr, kPlotDerivedAccess);
    r.release = release_patch_DataArray;
    return r;
}

// Fills the records in sequence, the patch's own first and the common ones after them. A property
// added here also needs both constants above raised.
void build_records() {
    PropertyRecord *r = g_records;
    int i = 0;
    r[i++] = plot_EnumRecord("AlphaDataMapping", get_AlphaDataMapping, set_AlphaDataMapping, &g_plotAlphaDataMapping, 1);
    r[i++] = derived("CData", get_CData, set_CData, conv_PatchCData);
    r[i++] = plot_EnumRecord("CDataMapping", get_CDataMapping, set_CDataMapping, &g_plotCDataMapping, 1);
    r[i++] = plot_ArrayRecord("FaceVertexAlphaData", get_FaceVertexAlphaData, set_FaceVertexAlphaData,
                              conv_NumericArray, nullptr);
    r[i++] = plot_ArrayRecord("FaceVertexCData", get_FaceVertexCData, set_FaceVertexCData, conv_NumericArray, nullptr);
    r[i++] = plot_EnumRealRecord("EdgeAlpha", get_EdgeAlpha, set_EdgeAlpha, &g_plotAlphaModes);
    r[i++] = plot_EnumColorRecord("EdgeColor", get_EdgeColor, set_EdgeColor, &g_plotEdgeColorModes, plot_InitBlackColor);
    r[i++] = plot_EraseModeRecord();
    r[i++] = plot_EnumRealRecord("FaceAlpha", get_FaceAlpha, set_FaceAlpha, &g_plotAlphaModes);
    r[i++] = plot_EnumColorRecord("FaceColor", get_FaceColor, set_FaceColor, &g_plotEdgeColorModes, plot_InitWhiteColor);
    r[i++] = plot_DoubleRecord("FaceOffsetFactor", get_FaceOffsetFactor, set_FaceOffsetFactor, conv_FiniteDouble, 1.5,
                               kVisHidden);
    r[i++] = plot_DoubleRecord("FaceOffsetBias", get_FaceOffsetBias, set_FaceOffsetBias, conv_FiniteDouble, 0.0001,
                               kVisHidden);
    r[i++] = plot_ArrayRecord("Faces", get_Faces, set_Faces, conv_Faces, init_Faces);
    // The index advances only on the next line, so the converter can be exchanged in the same
    // record.
    r[i] = plot_EnumRecord("LineStyle", get_LineStyle, set_LineStyle, &g_plotLineStyle, 0);
    r[i++].setConvert = conv_LineStyle;
    r[i++] = plot_DoubleRecord("LineWidth", get_LineWidth, set_LineWidth, conv_PositiveDouble, 0.5);
    r[i++] = plot_EnumRecord("Marker", get_Marker, set_Marker, &g_plotMarker, kMarkerNone);
    r[i++] = plot_EnumColorRecord("MarkerEdgeColor", get_MarkerEdgeColor, set_MarkerEdgeColor, &g_plotMarkerColorModes,
                                  initDefault_ColorAuto);
    r[i++] = plot_EnumColorRecord("MarkerFaceColor", get_MarkerFaceColor, set_MarkerFaceColor, &g_plotMarkerColorModes,
                                  initDefault_ColorNone);
    r[i++] = plot_DoubleRecord("MarkerSize", get_MarkerSize, set_MarkerSize, conv_PositiveDouble, 6.0);
    r[i++] = plot_ArrayRecord("Vertices", get_Vertices, set_Vertices, conv_Vertices, init_Vertices);
    r[i++] = derived("XData", get_XData, set_XData, conv_NumericArray);
    r[i++] = derived("YData", get_YData, set_YData, conv_NumericArray);
    r[i++] = derived("ZData", get_ZData, set_ZData, conv_NumericArray);
    // The common records are written from this fixed position and looked up there again by
    // patch_LinkNormalRecords; a wrong count would leave a gap or overwrite a record.
    KD_ASSERT(i == kPatchLighting);
    plot_FillLightingRecords(r + kPatchLighting);
    for (int k = 0; k < kPatchPropCount; ++k) g_recordPointers[k] = &g_records[k];
    // Set last, because patch_PropertyList takes a list with records as finished.
    g_list = {kPatchPropCount, g_recordPointers};
}

}  // namespace

ClassPropertyList *patch_PropertyList() {
    // Built at the first request; later calls return the same list, so record addresses stay the
    // same.
    if (!g_list.records) build_records();
    return &g_list;
}

// Passes the part of the table that begins with the common records, where the normals' records are
// found.
void patch_LinkNormalRecords() { plot_LinkNormalRecords(g_records + kPatchLighting); }

/* ================================================================ exports */

extern "C" int getNumFaces(GObject *patch) { return patch_Rows(patch_data(patch)->faces); }

extern "C" int getNumVertices(GObject *patch, int face) {
    PatchData *pd = patch_data(patch);
    const int nf = patch_Rows(pd->faces);
    // A face number out of range answers 0 without a warning; a face that names a vertex out of
    // range also answers 0, but after one.
    if (face < 0 || face >= nf) return 0;
    return patch_CountFaceVertices(face, nf, patch_Cols(pd->faces), vxGetPr(pd->faces), patch_Rows(pd->vertices));
}

/* Positions, faces or vertex numbers outside the arrays answer "missing"
 * and colour indices outside the colormap leave the colour unwritten, so
 * no caller can make this read outside an array. */
extern "C" int getPatchVertexData(GObject *patch, int f, int s, double *x, double *y, double *z, double *r, double *g,
                                  double *b, double *alpha) {
    // Returns 0 when the corner exists and 1 when it is missing. Colour and alpha are written only
    // if the data supply them, so the caller should give them starting values.
    PatchData *pd = patch_data(patch);
    const int nf = patch_Rows(pd->faces), nc = patch_Cols(pd->faces);
    const int nv = patch_Rows(pd->vertices), vc = patch_Cols(pd->vertices);
    if (f < 0 || f >= nf || s < 0 || s >= nc || vc < 2) return 1;
    const double e = vxGetPr(pd->faces)[static_cast<size_t>(s) * nf + f];
    // The upper bound lets a fraction through that truncates to a valid vertex: with 3 vertices
    // 3.5 reads vertex 3 and 4 is refused. NaN fails the comparison.
    if (!(e >= 1.0 && e < nv + 1.0)) return 1;
    const size_t k = static_cast<size_t>(e) - 1;
    const double *v = vxGetPr(pd->vertices);
    *x = v[k];
    *y = v[nv + k];
    *z = vc == 3 ? v[2 * static_cast<size_t>(nv) + k] : 0.0;
    // The coordinates are already written at this point, so they may hold NaN when the answer is
    // 1.
    if (std::isnan(*x) || std::isnan(*y) || std::isnan(*z)) return 1;

    if (const vxArray *cd = pd->faceVertexCData) {
        const int m = patch_Rows(cd), w = patch_Cols(cd);
        const size_t nd = vxGetNumberOfDimensions(cd);
        const int p = nd >= 3 ? static_cast<int>(vxGetDimensions(cd)[2]) : 1;
        const double *c = vxGetPr(cd);
        // The high digit tells the kind of colour, 0x20 for a colormap index and 0x10 for RGB. The
        // low digit tells where it is found: 1 for one colour in total, 2 per face, 8 per vertex,
        // 4 per corner of each face.
        int layout = 0;
        // The first match wins, so with equal numbers of faces and vertices the colours are read
        // per face. With 2 faces, 4 vertices and a 4 x 3 array the result is 0x18, RGB per vertex.
        // A shape that matches nothing stays 0 and writes no colour.
        if (m * w * p == 1) layout = 0x21;
        else if (m == 1 && w * p == 3) layout = 0x11;
        else if (m == nf && w * p == 1) layout = 0x22;
        else if (m == nf && w * p == 3) layout = 0x12;
        else if (m == nv && w * p == 1) layout = 0x28;
        else if (m == nv && w * p == 3) layout = 0x18;
        else if (m == nf && w == nc) layout = p == 1 ? 0x24 : (p == 3 ? 0x14 : 0);
        // row locates the first component and stride is the distance to the next one, which is m
        // for colours kept in columns.
        size_t row = 0, stride = static_cast<size_t>(m);
        switch (layout & 0x0f) {
        case 1: row = 0; break;
        case 2: row = static_cast<size_t>(f); break;
        case 8: row = k; break;
        // Here a whole m x w plane lies between components. For corner 2 of face 1 in a 2 x 3 x 3
        // array the row is 2 * 2 + 1 = 5 and the stride 6, so the components are elements 5, 11
        // and 17.
        case 4: row = static_cast<size_t>(s) * m + f, stride = static_cast<size_t>(m) * w; break;
        default: break;
        }
        if (layout & 0x20) {
            ColortablePtr ct = figure_get_ColortablePtr(get_parent_figure(patch));
            const int rows = wm_ColortableRows(ct);
            // Indices count from 1 and lose their fraction: 3.7 reads entry 2 counted from 0. A
            // NaN fails the range test below and leaves the colour unwritten.
            const double idx = std::trunc(c[row]) - 1;
            if (idx >= 0 && idx < rows) {
                const double *map = wm_ColortableColormap(ct);
                const size_t q = static_cast<size_t>(idx);
                *r = map[q], *g = map[rows + q], *b = map[2 * static_cast<size_t>(rows) + q];
            }
        } else if (layout & 0x10) {
            *r = c[row], *g = c[row + stride], *b = c[row + 2 * stride];
        }
    }
    if (const vxArray *ad = pd->faceVertexAlphaData) {
        // One alpha serves the whole patch; otherwise the length decides between faces and
        // vertices, with faces first as for the colours. Another length leaves alpha unwritten.
        const int a = patch_Rows(ad);
        const double *av = vxGetPr(ad);
        if (a == 1) *alpha = av[0];
        else if (a == nf) *alpha = av[f];
        else if (a == nv) *alpha = av[k];
    }
    return 0;
}
