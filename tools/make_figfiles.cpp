/* make_figfiles.cpp — writes the built-in figure files, FigureMenuBar.fig
 * and FigureToolBar.fig, into the data folder given as the argument: each
 * holds one variable, the structure array of the objects a figure's
 * built-in menu bar or toolbar is made of, in the form struct2handle
 * reads.  Run by the build. */
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vfl.h"
#include "vx.h"

namespace {

const char *kFields[] = {"type", "handle", "properties", "children", "special"};

/* A tool's face: what each of its 16-by-16 pixels shows. */
enum class Icon { None, Page, Folder, Disk, Printer, Arrow, ZoomIn, ZoomOut, Rotate };

struct Item {
    const char *type;
    const char *tag;
    std::vector<Item> children;
    const char *tooltip = nullptr;
    bool separator = false;
    Icon icon = Icon::None;
    const char *label = nullptr; /* menus */
};

/* The colour of pixel (r, c) of an icon; false where the toolbar shows
 * through. */
bool icon_pixel(Icon icon, int r, int c, double rgb[3]) {
    auto paint = [&](double red, double green, double blue) {
        rgb[0] = red, rgb[1] = green, rgb[2] = blue;
        return true;
    };
    const int dr = r - 6, dc = c - 6, d2 = dr * dr + dc * dc;
    switch (icon) {
        case Icon::None: return false;
        case Icon::Page:
            if (r < 1 || r > 14 || c < 3 || c > 12) return false;
            return r == 1 || r == 14 || c == 3 || c == 12 ? paint(0, 0, 0) : paint(1, 1, 1);
        case Icon::Folder:
            if (r < 4 || r > 13 || c < 1 || c > 14 || (r == 4 && c > 6)) return false;
            return paint(0.9, 0.75, 0.2);
        case Icon::Disk:
            if (r < 1 || r > 14 || c < 1 || c > 14) return false;
            return r < 6 && c > 3 && c < 12 ? paint(1, 1, 1) : paint(0.1, 0.2, 0.6);
        case Icon::Printer:
            if (r < 5 || r > 11 || c < 1 || c > 14) return r >= 1 && r < 5 && c > 3 && c < 12 && paint(1, 1, 1);
            return paint(0.5, 0.5, 0.5);
        case Icon::Arrow: return c <= r && c < 10 && r < 14 && r - c < 5 && paint(0, 0, 0);
        case Icon::ZoomIn:
        case Icon::ZoomOut:
            if (r > 9 && c > 9 && r < 15 && c < 15 && std::abs(r - c) < 2) return paint(0.3, 0.2, 0.1);
            if (d2 > 25) return false;
            if (d2 > 16) return paint(0, 0, 0);
            if ((r == 6 && c > 3 && c < 9) || (icon == Icon::ZoomIn && c == 6 && r > 3 && r < 9)) return paint(0, 0, 0);
            return paint(0.8, 0.9, 1);
        case Icon::Rotate:
            return ((d2 > 20 && d2 <= 36) || (r < 3 && c > 8 && c < 12)) && paint(0.1, 0.4, 0.1);
    }
    return false;
}

/* 16-by-16-by-3, NaN where the toolbar shows through. */
vxArray *icon(Icon kind) {
    const size_t dims[3] = {16, 16, 3};
    vxArray *a = vxCreateNumericArray(3, dims, vxDOUBLE_CLASS, vxREAL);
    double *p = vxGetPr(a);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            double rgb[3];
            const bool shown = icon_pixel(kind, r, c, rgb);
            for (int k = 0; k < 3; ++k) p[r + 16 * c + 256 * k] = shown ? rgb[k] : std::nan("");
        }
    return a;
}

/* Built-in parts are hidden from Children and findobj, and are not saved
 * with their figure. */
vxArray *properties(const Item &item) {
    std::vector<const char *> names = {"Tag", "HandleVisibility", "Serializable"};
    if (item.tooltip) names.insert(names.end(), {"TooltipString", "Separator", "CData"});
    if (item.label) names.push_back("Label");
    vxArray *p = vxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    vxSetField(p, 0, "Tag", vxCreateString(item.tag));
    vxSetField(p, 0, "HandleVisibility", vxCreateString("off"));
    vxSetField(p, 0, "Serializable", vxCreateString("off"));
    if (item.tooltip) {
        vxSetField(p, 0, "TooltipString", vxCreateString(item.tooltip));
        vxSetField(p, 0, "Separator", vxCreateString(item.separator ? "on" : "off"));
        vxSetField(p, 0, "CData", icon(item.icon));
    }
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
    auto menu = [](const char *tag, const char *label) { return Item{.type = "uimenu", .tag = tag, .children = {}, .label = label}; };
    const std::vector<Item> menus = {
        menu("figMenuFile", "&File"),     menu("figMenuEdit", "&Edit"),   menu("figMenuView", "&View"),
        menu("figMenuInsert", "&Insert"), menu("figMenuTools", "&Tools"), menu("figMenuWindow", "&Window"),
        menu("figMenuHelp", "&Help"),
    };
    const std::vector<Item> toolbar = {
        {"uitoolbar",
         "FigureToolBar",
         {{"uipushtool", "Standard.NewFigure", {}, "New Figure", false, Icon::Page},
          {"uipushtool", "Standard.FileOpen", {}, "Open File", false, Icon::Folder},
          {"uipushtool", "Standard.SaveFigure", {}, "Save Figure", false, Icon::Disk},
          {"uipushtool", "Standard.PrintFigure", {}, "Print Figure", false, Icon::Printer},
          {"uitoggletool", "Standard.EditPlot", {}, "Edit Plot", true, Icon::Arrow},
          {"uitoggletool", "Exploration.ZoomIn", {}, "Zoom In", true, Icon::ZoomIn},
          {"uitoggletool", "Exploration.ZoomOut", {}, "Zoom Out", false, Icon::ZoomOut},
          {"uitoggletool", "Exploration.Rotate", {}, "Rotate 3D", false, Icon::Rotate}}},
    };
    const bool ok = write(folder + "/FigureMenuBar.fig", top_level_order(menus)) && write(folder + "/FigureToolBar.fig", toolbar);
    return ok ? 0 : 1;
}
