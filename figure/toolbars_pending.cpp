/* toolbars_pending.cpp — temporary stand-ins for what the uicontrol work
 * provides (the CData check and the conversion of CData for the window
 * system); each goes when the real one is merged. */
#include <algorithm>
#include <cmath>

#include "axes/data_limits.h"
#include "core/converters.h"
#include "core/defaults.h"
#include "core/property_access.h"
#include "figure/figure_internal.h"
#include "vx.h"
#include "wm.h"

namespace {

[[noreturn]] void cdata_error(const char *text) { vxErrMsgIdAndTxt("", "%s", text); }

}  // namespace

KD_SET_CONVERTER(conv_UicontrolCData) {
    (void)enums;
    if (value && (vxIsChar(value) || !(vxIsNumeric(value) || vxIsLogical(value) || vxIsEmpty(value))))
        cdata_error("Numeric Matrix required for image CData");
    vxArray *converted = nullptr;
    if (value && vxIsEmpty(value) && !vxIsNumeric(value) && !vxIsLogical(value))
        converted = vxCreateNumericArray(vxGetNumberOfDimensions(value), vxGetDimensions(value), vxDOUBLE_CLASS,
                                         vxREAL);
    else if (value && vxGetClassID(value) != vxUINT8_CLASS && !vxIsDouble(value))
        converted = vxMustBeFullDouble(value);
    const vxArray *v = converted ? converted : value;
    try {
        if (v && !vxIsEmpty(v) && (vxGetNumberOfDimensions(v) != 3 || vxGetDimensions(v)[2] != 3))
            cdata_error("uicontrol CData property must be Truecolor");
        if (v && vxIsDouble(v) && !vxIsEmpty(v)) {
            double range[2], near[2];
            Matrix_to_DataLimits(v, range, near);
            if (range[0] < 0.0 || range[1] > 1.0)
                cdata_error("TrueColor CData contains element out of range 0.0 <= value <= 1.0");
        }
        if (o) {
            prop_SetPointer(rec, o, const_cast<vxArray *>(v));
            if (converted) vxDestroyArray(converted);
            return kConvertDone;
        }
    } catch (...) {
        if (converted) vxDestroyArray(converted);
        throw;
    }
    vxArray *kept = nullptr;
    if (converted) {
        vxSetArrayScope(converted, 0);
        kept = converted;
    } else if (v) {
        kept = vxCreateSharedCopyNotOnArrayList(v);
    }
    defaults_SetPointer(defaultName, kept, list);
    return kConvertDone;
}

vxArray *tool_CDataToWinSys(const vxArray *cdata, bool *copied) {
    *copied = false;
    if (!cdata || !vxIsDouble(cdata) || vxGetNumberOfDimensions(cdata) < 3) return const_cast<vxArray *>(cdata);
    const size_t plane = vxGetDimensions(cdata)[0] * vxGetDimensions(cdata)[1];
    const double *p = vxGetPr(cdata);
    size_t first = 0;
    while (first < plane && !std::isnan(p[first])) ++first;
    if (first == plane) return const_cast<vxArray *>(cdata);
    /* the uicontrol class has no BackgroundColor yet, so no factory value */
    const double rgb[3] = {0.8, 0.8, 0.8};
    vxArray *copy = vxDuplicateArray(cdata);
    double *q = vxGetPr(copy);
    const size_t planes = std::min<size_t>(3, vxGetDimensions(cdata)[2]);
    for (size_t i = first; i < plane; ++i)
        if (std::isnan(q[i]))
            for (size_t k = 0; k < planes; ++k) q[i + k * plane] = rgb[k];
    *copied = true;
    return copy;
}
