/* The figure of the axes tests: 560 by 420 pixels, so that the factory
 * Position gives the plot box 73..507 by 32..374. */
#pragma once

#include "core/kd_fixture.h"
#include "core/kd_property_api.h"
#include "core/property_access.h"

#include <vector>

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

/* A numeric row or a word set as a property, as a user's set would. */
inline void setValues(GObject *o, const char *name, const std::vector<double> &v) {
    vxArray *a = vxCreateDoubleMatrix(1, v.size(), vxREAL);
    for (size_t i = 0; i < v.size(); ++i) vxGetPr(a)[i] = v[i];
    GO_Set(o, name, a);
    vxDestroyArray(a);
}
inline void setWord(GObject *o, const char *name, const char *word) {
    vxArray *a = vxCreateString(word);
    GO_Set(o, name, a);
    vxDestroyArray(a);
}

/* A started library with that figure and an axes in it. */
class FigureAndAxes : public kdtest::Started {
protected:
    GObject *fig = nullptr, *ax = nullptr;
    void SetUp() override {
        kdtest::Started::SetUp();
        fig = makeFigure(root);
        ax = kdtest::makeChild(AXES_object, fig);
    }
};

}  // namespace axestest
