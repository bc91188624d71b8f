/* The figure of the axes tests: 560 by 420 pixels, so that the factory
 * Position gives the plot box 73..507 by 32..374. */
#pragma once

#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"

namespace axestest {

inline GObject *makeFigure(GObject *root) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    PropertyRecord *rec = nullptr;
    if (FindPropertyByName(goGetPropertyTable(fig), "Position", &rec, nullptr) == 1 && rec) {
        vxArray *pos = vxCreateDoubleMatrix(1, 4, vxREAL);
        const double v[4] = {100, 100, 560, 420};
        for (int i = 0; i < 4; ++i) vxGetPr(pos)[i] = v[i];
        GO_Set(fig, "Position", pos);
        vxDestroyArray(pos);
    }
    return fig;
}

}  // namespace axestest
