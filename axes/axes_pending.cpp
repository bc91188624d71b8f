/* axes_pending.cpp — temporary stand-ins for what the figure, tick, text
 * and label helpers provide; each goes when their branch is merged. */
#include <cmath>

#include "axes/axes_pending.h"
#include "axes/axes_properties.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/properties.h"
#include "ut.h"
#include "vx.h"

/* figure: the CurrentAxes record and the figure's current point */
void set_figure_CurrentAxes_object(GObject *, GObject *) {}
Point get_figure_CurrentPoint_pixels(GObject *) { return Point{0, 0}; }

/* figure and window manager: fixed colours (none without them) */
ColortablePtr win_ColortablePtr(WindowPtr) { return nullptr; }
void wm_AllocateFixedColors(ColortablePtr, ColorPtr *, int) {}
void wm_DeallocateFixedColors(ColortablePtr, ColorPtr *, int) {}
bool wm_ColorGotten(ColorPtr) { return false; }

/* axes fonts: nothing to swap until the fonts are the axes' own */

/* figure: the colormap check of the figure's Colormap */
int check_Colormap(const vxArray *value) {
    if (!value || !(vxIsDouble(value) || vxIsSingle(value)) || vxIsComplex(value))
        vxErrMsgIdAndTxt("", "Colormap must be an array of type double, float or sparse");
    if (vxGetNumberOfDimensions(value) != 2 || (vxGetN(value) != 3 && !vxIsEmpty(value)) ||
        (vxIsEmpty(value) && vxGetN(value) != 3))
        vxErrMsgIdAndTxt("", "Colormap must be an M-by-3 array of RGB color intensities");
    vxArray *d = vxMustBeFullDouble(value);
    const size_t n = vxGetNumberOfElements(d);
    bool ok = true;
    for (size_t i = 0; i < n; ++i) ok = ok && vxGetPr(d)[i] >= 0.0 && vxGetPr(d)[i] <= 1.0;
    if (d != value) vxDestroyArray(d);
    if (!ok) vxErrMsgIdAndTxt("", "All colormap intensities must be between 0 and 1");
    return 0;
}

/* text: the label cache's setters of text properties */

