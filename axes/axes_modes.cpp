/* axes_modes.cpp — whether an axes property is under the user's control:
 * its Mode is manual, or it has no Mode.  The figure writer saves only
 * those, since an automatic value is recomputed when the axes is made.
 *
 * Each Mode is read through the axes' own property records by name, so a
 * Mode the class does not carry answers as a property without one.
 */
#include <cctype>
#include <string>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "ut.h"
#include "vx.h"

namespace {

/* Which of View and Xform was set last; an object without the axes'
 * record counts as having set both. */
constexpr int kViewSourceNone = -1;
constexpr int kViewSourceView = 0;
constexpr int kViewSourceXform = 1;
int axis_view_source(GObject *o) {
    return is_axes(o) && axes_data(o) ? axes_data(o)->viewSource : kViewSourceNone;
}

/* True unless the axes have a record of exactly this name whose value is
 * a word other than "manual". */
bool mode_is_manual(GObject *axes, const std::string &modeName) {
    PropertyRecord *rec = nullptr;
    if (FindPropertyByName(goGetPropertyTable(axes), modeName.c_str(), &rec, nullptr) != 1 || !rec ||
        utStrcmpi(rec->name, modeName.c_str()) != 0 || !rec->get)
        return true;
    vxArray *value = prop_GetMatrix(axes, rec);
    char *word = value ? vxArrayToString(value) : nullptr;
    const bool manual = !word || utStrcmpi(word, "manual") == 0;
    vxFree(word);
    vxDestroyArray(value);
    return manual;
}

/* The Mode of a per-axis property: the axis letter (one of letters, any
 * case) in front of the suffix. */
bool axis_mode_is_manual(GObject *axes, char letter, const char *letters, const char *suffix) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const char *l = letters; *l; ++l)
        if (*l == upper) return mode_is_manual(axes, std::string(1, upper) + suffix);
    return true;
}

}  // namespace

bool axis_property_is_manual(GObject *axes, const char *name) {
    if (!axes || !name || !*name) return true;
    const char *rest = name + 1;
    if (utStrcmpi(rest, "Tick") == 0) return axis_mode_is_manual(axes, name[0], "XYZ", "TickMode");
    if (utStrcmpi(rest, "TickLabels") == 0 || utStrcmpi(rest, "TickLabel") == 0)
        return axis_mode_is_manual(axes, name[0], "XYZ", "TickLabelMode");
    if (utStrcmpi(rest, "Lim") == 0) return axis_mode_is_manual(axes, name[0], "XYZCA", "LimMode");
    if (utStrcmpi(name, "View") == 0) {
        const int source = axis_view_source(axes);
        return source == kViewSourceNone || source == kViewSourceView;
    }
    if (utStrcmpi(name, "Xform") == 0) {
        const int source = axis_view_source(axes);
        return source == kViewSourceNone || source == kViewSourceXform;
    }
    /* CameraUpVector too: written out, an automatic up vector would come
     * back manual and stop following the view. */
    static const char *const kModal[] = {"DataAspectRatio", "PlotBoxAspectRatio", "TickDir",       "CameraPosition",
                                         "CameraTarget",    "CameraUpVector",     "CameraViewAngle"};
    for (const char *modal : kModal)
        if (utStrcmpi(name, modal) == 0) return mode_is_manual(axes, std::string(modal) + "Mode");
    return true;
}
