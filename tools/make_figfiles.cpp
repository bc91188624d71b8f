/* make_figfiles.cpp — writes the built-in figure files, FigureMenuBar.fig
 * and FigureToolBar.fig, into the data folder given as the argument: each
 * holds one variable, the structure array of the objects a figure's
 * built-in menu bar or toolbar is made of, in the form struct2handle
 * reads.  Run by the build. */
#include <algorithm>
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
    const char *label = nullptr; /* menus */
};

/* Built-in parts are hidden from Children and findobj, and are not saved
 * with their figure. */
vxArray *properties(const Item &item) {
    std::vector<const char *> names = {"Tag", "HandleVisibility", "Serializable"};
    if (item.label) names.push_back("Label");
    vxArray *p = vxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    vxSetField(p, 0, "Tag", vxCreateString(item.tag));
    vxSetField(p, 0, "HandleVisibility", vxCreateString("off"));
    vxSetField(p, 0, "Serializable", vxCreateString("off"));
    if (item.label) vxSetField(p, 0, "Label", vxCreateString(item.label));
    return p;
}

vxArray *objects(const std::vector<Item> &items, double &nextHandle) {
    vxArray *s = vxCreateStructMatrix(items.size(), 1, 5, kFields);
    for (size_t i = 0; i < items.size(); ++i) {
        vxSetField(s, i, "type", vxCreateString(items[i].type));
        vxSetField(s, i, "handle", vxCreateDoubleScalar(nextHandle++));
        vxSetField(s, i, "properties", properties(items[i]));
        vxSetField(s, i, "children",
                   items[i].children.empty() ? vxCreateDoubleMatrix(0, 0, vxREAL)
                                             : objects(items[i].children, nextHandle));
        vxSetField(s, i, "special", vxCreateDoubleMatrix(0, 0, vxREAL));
    }
    return s;
}

/* The objects a file makes at its top level are made from the last to the
 * first, so the first ends on top of its parent's child list: menus are
 * listed here in menu order, oldest first, and written the other way. */
std::vector<Item> top_level_order(std::vector<Item> items) {
    std::reverse(items.begin(), items.end());
    return items;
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
    /* Each figure makes these, so they stay few: the top-level entries. */
    auto menu = [](const char *tag, const char *label) { return Item{"uimenu", tag, {}, label}; };
    const std::vector<Item> menus = {
        menu("figMenuFile", "&File"),     menu("figMenuEdit", "&Edit"),   menu("figMenuView", "&View"),
        menu("figMenuInsert", "&Insert"), menu("figMenuTools", "&Tools"), menu("figMenuWindow", "&Window"),
        menu("figMenuHelp", "&Help"),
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
    const bool ok = write(folder + "/FigureMenuBar.fig", top_level_order(menus)) && write(folder + "/FigureToolBar.fig", toolbar);
    return ok ? 0 : 1;
}
