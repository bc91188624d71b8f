/* make_figfiles.cpp — writes the built-in figure files, FigureMenuBar.fig
 * and FigureToolBar.fig, into the data folder given as the argument: each
 * holds one variable, the structure array of the objects a figure's
 * built-in menu bar or toolbar is made of, in the form struct2handle
 * reads.  Run by the build. */
#include <cstdio>
#include <string>
#include <vector>

#include "vfl.h"
#include "vx.h"

namespace {

const char *kFields[] = {"type", "handle", "properties", "children", "special"};

struct Item {
    const char *type;
    const char *tag;
    std::vector<Item> children;
};

/* Built-in parts are hidden from Children and findobj, and are not saved
 * with their figure. */
vxArray *properties(const char *tag) {
    const char *names[] = {"Tag", "HandleVisibility", "Serializable"};
    vxArray *p = vxCreateStructMatrix(1, 1, 3, names);
    vxSetField(p, 0, "Tag", vxCreateString(tag));
    vxSetField(p, 0, "HandleVisibility", vxCreateString("off"));
    vxSetField(p, 0, "Serializable", vxCreateString("off"));
    return p;
}

vxArray *objects(const std::vector<Item> &items, double &nextHandle) {
    vxArray *s = vxCreateStructMatrix(items.size(), 1, 5, kFields);
    for (size_t i = 0; i < items.size(); ++i) {
        vxSetField(s, i, "type", vxCreateString(items[i].type));
        vxSetField(s, i, "handle", vxCreateDoubleScalar(nextHandle++));
        vxSetField(s, i, "properties", properties(items[i].tag));
        vxSetField(s, i, "children",
                   items[i].children.empty() ? vxCreateDoubleMatrix(0, 0, vxREAL)
                                             : objects(items[i].children, nextHandle));
        vxSetField(s, i, "special", vxCreateDoubleMatrix(0, 0, vxREAL));
    }
    return s;
}

bool write(const std::string &path, const std::vector<Item> &items) {
    double handle = 1000.5;
    vxArray *value = objects(items, handle);
    vflFile *f = vflOpen(path.c_str(), "w");
    bool ok = f && vflPutVariable(f, "hgS_070000", value);
    ok = vflClose(f) && ok;
    vxDestroyArray(value);
    if (!ok) std::fprintf(stderr, "make_figfiles: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_figfiles DATA_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<Item> menus = {
        {"uimenu", "figMenuFile", {}},   {"uimenu", "figMenuEdit", {}},   {"uimenu", "figMenuView", {}},
        {"uimenu", "figMenuInsert", {}}, {"uimenu", "figMenuTools", {}},  {"uimenu", "figMenuWindow", {}},
        {"uimenu", "figMenuHelp", {}},
    };
    const std::vector<Item> toolbar = {
        {"uitoolbar",
         "FigureToolBar",
         {{"uipushtool", "Standard.NewFigure", {}},
          {"uipushtool", "Standard.FileOpen", {}},
          {"uipushtool", "Standard.SaveFigure", {}},
          {"uipushtool", "Standard.PrintFigure", {}},
          {"uitoggletool", "Standard.EditPlot", {}},
          {"uitoggletool", "Exploration.ZoomIn", {}},
          {"uitoggletool", "Exploration.ZoomOut", {}},
          {"uitoggletool", "Exploration.Rotate", {}}}},
    };
    const bool ok = write(folder + "/FigureMenuBar.fig", menus) && write(folder + "/FigureToolBar.fig", toolbar);
    return ok ? 0 : 1;
}
