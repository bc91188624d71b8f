/* dialogs.cpp — the window system's standard dialogs as commands: choose a
 * file to open or to write (uigetfile, uiputfile), a directory (uigetdir),
 * a colour (uisetcolor) or a font (uisetfont), optionally for an object.
 *
 * Divisions: file and directory dialogs; the colour dialog; the font
 * dialog; trmginput.
 */
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "axes/axes_services.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "figure/uicontrol.h"
#include "plotobj/plotobj_services.h"
#include "sv.h"
#include "ws.h"

/* ================================================ file and directory dialogs */

namespace {

enum FileDialogKind { kOpenDialog = 0, kSaveDialog = 1, kDirectoryDialog = 2 };

std::string textOf(const vxArray *a) {
    char *s = vxArrayToString(a);
    std::string out = s ? s : "";
    vxFree(s);
    return out;
}

/* Paths use "/"; a "\" typed by a user separates folders too. */
std::string withSlashes(std::string s) {
    for (char &c : s)
        if (c == '\\') c = '/';
    return s;
}

/* A dialog position: numeric, truncated to an integer; a value no integer
 * holds (NaN, an infinity, beyond the range) is refused rather than
 * converted. */
int dialogCoordinate(const vxArray *a, FigureMsg notNumeric, FigureMsg outOfRange) {
    if (!vxIsNumeric(a)) figError(notNumeric);
    const double v = std::trunc(vxGetScalar(a));
    if (!(v >= INT_MIN && v <= INT_MAX)) figError(outOfRange);
    return static_cast<int>(v);
}

}  // namespace

namespace {

/* A path split at its last separator: the directory before it (none
 * without one; "/" for a file at the root), the file name after it (none
 * when nothing follows), and, when asked for, a filter pattern: a name with
 * "*", or no name, becomes the pattern and leaves no file name; a name with
 * an extension gives the pattern "*" and its last extension and stays the
 * file name; a name without either gives no pattern. */
struct SplitPath {
    std::optional<std::string> directory, file, pattern;
};

SplitPath splitFilterSpec(const std::string &text, bool wantPattern) {
    SplitPath out;
    const size_t slash = text.find_last_of('/');
    std::string file = text;
    if (slash != std::string::npos) {
        out.directory = slash == 0 ? "/" : text.substr(0, slash);
        file = text.substr(slash + 1);
    }
    if (!file.empty()) out.file = file;
    if (!wantPattern) return out;
    if (out.file && file.find('*') == std::string::npos) {
        const size_t dot = file.find_last_of('.');
        if (dot != std::string::npos) out.pattern = "*" + file.substr(dot);
        return out;
    }
    out.pattern = out.file;
    out.file.reset();
    return out;
}

}  // namespace

namespace {

/* The filters of a cell FILTERSPEC: M rows of a pattern and, in a second
 * column, its description. */
void cellFilters(const vxArray *spec, WSFileRequest *request) {
    if (vxGetNumberOfDimensions(spec) != 2 || vxGetN(spec) > 2) figError(FigureMsg::DialogFilterSpec);
    const size_t rows = vxGetM(spec), columns = vxGetN(spec);
    for (size_t k = 0; k < rows * columns; ++k) {
        const vxArray *e = vxGetCell(spec, k);
        if (!e || !vxIsChar(e)) figError(FigureMsg::DialogFilterStrings);
    }
    for (size_t r = 0; r < rows; ++r)
        request->patterns.push_back(textOf(vxGetCell(spec, r)));
    if (columns == 2) {
        request->descriptions.emplace();
        for (size_t r = 0; r < rows; ++r) request->descriptions->push_back(textOf(vxGetCell(spec, rows + r)));
    }
    request->filterCount = static_cast<int>(rows);
}

void uiFileDialog(FileDialogKind kind, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    CommandInterrupts interrupts;
    if (kind == kDirectoryDialog)
        vxCheckNumArgs(nlhs, 1, nrhs, 0, 2);
    else
        vxCheckNumArgs(nlhs, 3, nrhs, 0, 5);
    WSFileRequest request;
    request.kind = kind == kSaveDialog ? 1 : 2;

    if (kind != kDirectoryDialog) {
        if (nrhs == 5) {
            request.y = dialogCoordinate(prhs[4], FigureMsg::DialogYNumeric, FigureMsg::DialogYRange);
            request.x = dialogCoordinate(prhs[3], FigureMsg::DialogXNumeric, FigureMsg::DialogXRange);
        } else if (nrhs == 4) {
            request.y = dialogCoordinate(prhs[3], FigureMsg::DialogYNumeric, FigureMsg::DialogYRange);
        }
        if (nrhs >= 3 && vxIsNumeric(prhs[2]))
            request.x = dialogCoordinate(prhs[2], FigureMsg::DialogXNumeric, FigureMsg::DialogXRange);
    }
    bool hasTitle = false;
    if (nrhs >= 2) {
        if (!vxIsChar(prhs[1])) figError(FigureMsg::DialogTitleString);
        request.title = svXlate(textOf(prhs[1]).c_str());
        hasTitle = true;
    }
    if (kind == kDirectoryDialog) {
        if (nrhs >= 1) {
            if (!vxIsChar(prhs[0])) figError(FigureMsg::DialogStartPath);
            if (!vxIsEmpty(prhs[0])) request.directory = textOf(prhs[0]);
        }
        request.patterns = {"*"};
        request.filterCount = 1;
    } else if (nrhs >= 1) {
        const vxArray *spec = prhs[0];
        if (vxIsCell(spec) && !vxIsEmpty(spec)) {
            cellFilters(spec, &request);
        } else {
            if (!vxIsChar(spec)) figError(FigureMsg::DialogFilterSpec);
            SplitPath split = splitFilterSpec(withSlashes(textOf(spec)), true);
            request.directory = split.directory;
            request.file = split.file;
            if (split.pattern) request.patterns = {*split.pattern};
            request.filterCount = split.pattern ? 1 : 0;
        }
        if (nrhs >= 3 && vxIsChar(prhs[2])) {
            SplitPath split = splitFilterSpec(withSlashes(textOf(prhs[2])), false);
            request.directory = split.directory;
            request.file = split.file;
        }
    }
    if (!hasTitle)
        request.title = svXlate(figureMessage(kind == kDirectoryDialog ? FigureMsg::DialogDirTitle
                                              : kind == kOpenDialog    ? FigureMsg::DialogOpenTitle
                                                                       : FigureMsg::DialogSaveTitle)
                                    .text);
    if (request.directory) request.directory = withSlashes(*request.directory);

    const int chosen = kind == kDirectoryDialog ? wsSelectDir(&request) : wsSelectFile(&request);
    const int outputs = nlhs < 1 ? 1 : nlhs;
    if (!chosen) {
        for (int k = 0; k < outputs; ++k) plhs[k] = vxCreateDoubleScalar(0);
    } else if (kind == kDirectoryDialog) {
        plhs[0] = vxCreateString(request.chosenDirectory.c_str());
    } else {
        plhs[0] = vxCreateString(request.chosenFile.c_str());
        if (outputs > 1) plhs[1] = vxCreateString(request.chosenDirectory.c_str());
        if (outputs > 2) plhs[2] = vxCreateDoubleScalar(request.chosenFilter + 1.0);
    }
    interrupts.finish();
}

}  // namespace

KD_GATEWAY(kdUigetfile) { uiFileDialog(kOpenDialog, nlhs, plhs, nrhs, prhs); }
KD_GATEWAY(kdUiputfile) { uiFileDialog(kSaveDialog, nlhs, plhs, nrhs, prhs); }
KD_GATEWAY(kdUigetdir) { uiFileDialog(kDirectoryDialog, nlhs, plhs, nrhs, prhs); }

/* ========================================================= the colour dialog */

namespace {

/* A handle argument: a live graphics object, else "Invalid handle". */
GObject *dialogObject(const vxArray *a) {
    GObject *o = vxIsNumeric(a) || vxIsLogical(a) ? handle2gobject(vxGetScalar(a)) : nullptr;
    if (!o) figError(FigureMsg::DialogInvalidHandle);
    return o;
}

void makeFigureCurrent(GObject *o) {
    if (GObject *figure = get_parent_figure(o)) set_root_CurrentFigure(get_root_object(), figure);
}

}  // namespace

KD_GATEWAY(kdUisetcolor) {
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 2);
    double rgb[3] = {1, 1, 1};
    std::string title;
    const vxArray *first = nrhs > 0 ? prhs[0] : nullptr;
    if (first && vxIsChar(first)) {
        if (nrhs > 1) figError(FigureMsg::ColorTitleLast);
        title = textOf(first);
        first = nullptr;
    } else if (nrhs > 1) {
        if (!vxIsChar(prhs[1])) figError(FigureMsg::DialogSecondTitle);
        title = textOf(prhs[1]);
    }
    GObject *object = nullptr;
    const char *property = nullptr;
    if (first && vxGetNumberOfElements(first) == 1) {
        object = dialogObject(first);
        const int32_t cls = hoGetClass(object);
        if (cls == UIMENU_object || cls == UICONTROL_object)
            property = "ForegroundColor";
        else if (cls == FIGURE_object || cls == AXES_object || cls == LINE_object || cls == TEXT_object)
            property = "Color";
        else
            figError(FigureMsg::ColorClass, goClassName(object));
        /* a colour word (none) starts the dialog from black */
        vxArray *value = GO_Get(object, property);
        const bool isColour = vxIsDouble(value) && vxGetNumberOfElements(value) == 3;
        for (int k = 0; k < 3; ++k) rgb[k] = isColour ? vxGetPr(value)[k] : 0.0;
        vxDestroyArray(value);
        makeFigureCurrent(object);
    } else if (first) {
        ColorPtr c = nullptr;
        try {
            c = Matrix_to_ColorPtr(first);
        } catch (const HostError &) {
            c = nullptr;
        }
        if (!c) figError(FigureMsg::ColorSpec);
        for (int k = 0; k < 3; ++k) rgb[k] = ColorRGB(c)[k];
        destroy_ColorPtr(c);
    }
    const int chosen = ws_getrgb(&rgb[0], &rgb[1], &rgb[2], title.c_str());
    if (!chosen && !object && !first) {
        plhs[0] = vxCreateDoubleScalar(0);
        return;
    }
    vxArray *out = vxCreateDoubleMatrix(1, 3, vxREAL);
    for (int k = 0; k < 3; ++k) vxGetPr(out)[k] = rgb[k];
    /* A cancel leaves the object as it was: setting the starting colour
     * back would turn a colour word such as none into black. */
    if (object && chosen) GO_Set(object, property, out);
    plhs[0] = out;
}

/* =========================================================== the font dialog */

namespace {

/* The names of the font structure's fields, by the font's codes. */
const char *const kFontUnits[] = {"inches", "centimeters", "normalized", "points", "pixels", "characters", "data"};
const char *const kFontWeights[] = {"light", "normal", "demi", "bold"};
const char *const kFontAngles[] = {"normal", "italic", "oblique"};

template <size_t N>
int codeOf(const vxArray *a, const char *const (&names)[N]) {
    if (!a || !vxIsChar(a)) return -1;
    const std::string s = textOf(a);
    for (size_t k = 0; k < N; ++k)
        if (s == names[k]) return static_cast<int>(k);
    return -1;
}

template <size_t N>
const char *nameOf(int code, const char *const (&names)[N]) {
    return code >= 0 && static_cast<size_t>(code) < N ? names[code] : names[0];
}

struct FontDeleter {
    void operator()(WMFont *f) const { destroy_font(f); }
};
using OwnedFont = std::unique_ptr<WMFont, FontDeleter>;

/* A font from the fields of a structure that are present. */
OwnedFont fontFromStructure(const vxArray *s) {
    OwnedFont font(create_font());
    if (vxGetNumberOfElements(s) < 1) return font;
    const vxArray *name = vxGetField(s, 0, "FontName");
    if (name && vxIsChar(name)) font_set_name(font.get(), textOf(name).c_str());
    if (int u = codeOf(vxGetField(s, 0, "FontUnits"), kFontUnits); u >= 0) font_set_units(font.get(), u);
    const vxArray *size = vxGetField(s, 0, "FontSize");
    if (size && vxIsDouble(size) && !vxIsEmpty(size)) font_set_size(font.get(), vxGetScalar(size));
    if (int w = codeOf(vxGetField(s, 0, "FontWeight"), kFontWeights); w >= 0) font_set_weight(font.get(), w);
    if (int a = codeOf(vxGetField(s, 0, "FontAngle"), kFontAngles); a >= 0) font_set_angle(font.get(), a);
    return font;
}

vxArray *fontStructure(FontPtr f) {
    const char *fields[] = {"FontName", "FontUnits", "FontSize", "FontWeight", "FontAngle"};
    vxArray *s = vxCreateStructMatrix(1, 1, 5, fields);
    vxSetFieldByNumber(s, 0, 0, vxCreateString(font_get_name(f)));
    vxSetFieldByNumber(s, 0, 1, vxCreateString(nameOf(font_get_units(f), kFontUnits)));
    vxSetFieldByNumber(s, 0, 2, vxCreateDoubleScalar(font_get_size(f)));
    vxSetFieldByNumber(s, 0, 3, vxCreateString(nameOf(font_get_weight(f), kFontWeights)));
    vxSetFieldByNumber(s, 0, 4, vxCreateString(nameOf(font_get_angle(f), kFontAngles)));
    return s;
}

}  // namespace

KD_GATEWAY(kdUisetfont) {
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 2);
    std::string title;
    const vxArray *first = nrhs > 0 ? prhs[0] : nullptr;
    GObject *object = nullptr;
    int32_t cls = 0;
    if (first && vxIsChar(first)) {
        if (nrhs > 1) figError(FigureMsg::FontTitleLast);
        title = textOf(first);
        first = nullptr;
    } else if (first) {
        if (!vxIsStruct(first) && vxGetClassID(first) != vxOBJECT_CLASS) object = Matrix_to_GObject(first);
        if (nrhs > 1) {
            if (!vxIsChar(prhs[1])) figError(FigureMsg::DialogSecondTitle);
            title = textOf(prhs[1]);
        }
    }
    /* The dialog works on a font of its own, destroyed on every way out
     * unless an object takes it over. */
    OwnedFont font;
    if (object) {
        cls = hoGetClass(object);
        FontPtr current = nullptr;
        if (cls == TEXT_object)
            current = get_text_font(object);
        else if (cls == AXES_object)
            current = get_axis_font(object);
        else if (cls == UICONTROL_object)
            current = get_control_font(object);
        else
            figError(FigureMsg::FontClass, goClassName(object));
        font.reset(current ? copy_font(current) : create_font());
        makeFigureCurrent(object);
    } else if (first && vxIsStruct(first)) {
        font = fontFromStructure(first);
    } else {
        font.reset(create_font());
    }
    const bool hasInitial = object || (first && vxIsStruct(first));
    if (!ws_getfont(hasInitial ? 1 : 0, font.get(), title.c_str())) {
        plhs[0] = vxCreateDoubleScalar(0);
        return;
    }
    plhs[0] = fontStructure(font.get());
    if (!object) return;
    if (cls == TEXT_object) {
        set_text_font(object, font.get());
    } else if (cls == AXES_object) {
        set_axis_fonts_from(object, font.get());
    } else {
        control_SetFont(object, font.release());
    }
}

/* =============================================================== trmginput */

KD_GATEWAY(kdTrmginput) {
    (void)nlhs;
    (void)plhs;
    (void)nrhs;
    (void)prhs;
    figError(FigureMsg::TrmginputNotAvailable);
}
