/* ws_dialogs.cpp — the standard file, directory, colour and font dialogs,
 * headless: each answers from the scripted answers of its kind, and keeps
 * what it was asked so that tests can read it. */
#include <cmath>
#include <cstring>
#include <memory>

#include "vx.h"
#include "ws.h"

namespace {

// Answers the file, directory, colour and font dialogs from scripted answers. Each dialog first
// calls opened, which starts a fresh g_last, records what it was asked, then takes one answer
// through next. It returns 0 when the user cancels, and 1 after copying the answer into the
// caller's request, colour or font. An answer of the wrong form ends in badAnswer, which raises an
// error and does not return.
WSDialogRecord g_last;

// Lets unique_ptr release the popped array, which belongs to the dialog that took it.
struct AnswerDeleter {
    void operator()(vxArray *a) const { vxDestroyArray(a); }
};
using Answer = std::unique_ptr<vxArray, AnswerDeleter>;

[[noreturn]] void badAnswer(const char *kind, const char *form) {
    vxErrMsgIdAndTxt("VORMEL:Kodavine:BadAnswer", "The scripted answer of %s must be %s", kind, form);
}

/* The next answer, or null when the user cancels: none left, 0 or []. */
Answer next(const char *kind) {
    Answer a(ws_PopAnswer(kind));
    if (!a) return a;
    // A numeric 0 and a logical false both cancel, as does any empty array; a char '0' is an
    // ordinary answer.
    if (vxIsEmpty(a.get()) || ((vxIsNumeric(a.get()) || vxIsLogical(a.get())) &&
                               vxGetNumberOfElements(a.get()) == 1 && vxGetScalar(a.get()) == 0))
        a.reset();
    return a;
}

std::string text(const vxArray *a) {
    char *s = vxArrayToString(a);
    std::string out = s ? s : "";
    // vxArrayToString allocates its buffer, so it is freed once the copy is made.
    vxFree(s);
    return out;
}

void opened(const char *kind, const char *title) {
    // The count is saved across the reset, so it grows with every dialog while the other fields of
    // the last one are cleared.
    int count = g_last.opened + 1;
    g_last = WSDialogRecord{};
    g_last.kind = kind;
    g_last.title = title ? title : "";
    g_last.opened = count;
}

/* The names a font field takes, by code. */
const char *const kUnits[] = {"inches", "centimeters", "normalized", "points", "pixels"};
// The position in each table is the code given to the font setter, so "demi" is 2; reordering the
// names would change the codes.
const char *const kWeights[] = {"light", "normal", "demi", "bold"};
const char *const kAngles[] = {"normal", "italic", "oblique"};

// N comes from the table itself. The match is exact: "bold" in kWeights gives 3, while "Bold" is a
// bad answer.
template <size_t N>
int code(const vxArray *a, const char *const (&names)[N]) {
    if (!a || !vxIsChar(a)) badAnswer("uisetfont", "a structure of font fields");
    const std::string s = text(a);
    for (size_t k = 0; k < N; ++k)
        if (s == names[k]) return static_cast<int>(k);
    badAnswer("uisetfont", "a structure of font fields");
}

}  // namespace

const WSDialogRecord &ws_LastDialog() { return g_last; }

int wsSelectFile(WSFileRequest *request) {
    if (!request) return 0;
    const char *kind = request->kind == 1 ? "uiputfile" : "uigetfile";
    opened(kind, request->title.c_str());
    // Copied before the answer is read, so the record shows the request as it was asked.
    g_last.file = *request;
    Answer a = next(kind);
    if (!a) return 0;
    const char *form = "a file name or a cell {name, directory, filter}";
    // These defaults stand when the answer leaves them out: a bare file name keeps the requested
    // directory and filter 0.
    request->chosenDirectory = request->directory.value_or("");
    request->chosenFilter = 0;
    if (vxIsChar(a.get())) {
        request->chosenFile = text(a.get());
        return 1;
    }
    // Anything that is not a cell counts as zero elements and so fails the range check below.
    const size_t n = vxIsCell(a.get()) ? vxGetNumberOfElements(a.get()) : 0;
    if (n < 1 || n > 3) badAnswer(kind, form);
    const vxArray *name = vxGetCell(a.get(), 0), *dir = n > 1 ? vxGetCell(a.get(), 1) : nullptr;
    if (!name || !vxIsChar(name) || (n > 1 && (!dir || !vxIsChar(dir)))) badAnswer(kind, form);
    request->chosenFile = text(name);
    if (dir) request->chosenDirectory = text(dir);
    if (n > 2) {
        const vxArray *f = vxGetCell(a.get(), 2);
        // NAN stands for a missing or unsuitable filter; it fails every comparison in the check
        // that follows.
        const double v = f && vxIsNumeric(f) && vxGetNumberOfElements(f) == 1 ? vxGetScalar(f) : NAN;
        if (!(v >= 1 && v <= request->filterCount && v == std::floor(v))) badAnswer(kind, form);
        // Scripts count filters from 1 and the request from 0: with three filters, 2 is stored as
        // 1, while 0, 4 and 2.5 are refused.
        request->chosenFilter = static_cast<int>(v) - 1;
    }
    return 1;
}

int wsSelectDir(WSFileRequest *request) {
    if (!request) return 0;
    opened("uigetdir", request->title.c_str());
    g_last.file = *request;
    Answer a = next("uigetdir");
    if (!a) return 0;
    if (!vxIsChar(a.get())) badAnswer("uigetdir", "a directory name");
    request->chosenDirectory = text(a.get());
    return 1;
}

int ws_getrgb(double *r, double *g, double *b, const char *title) {
    if (!r || !g || !b) return 0;
    opened("uisetcolor", title);
    // The incoming values are the initial colour. They are recorded here and stay as they are if
    // the user cancels.
    g_last.rgb[0] = *r;
    g_last.rgb[1] = *g;
    g_last.rgb[2] = *b;
    Answer a = next("uisetcolor");
    if (!a) return 0;
    if (!vxIsDouble(a.get()) || vxIsComplex(a.get()) || vxGetNumberOfElements(a.get()) != 3)
        badAnswer("uisetcolor", "[r g b] with each value from 0 to 1");
    const double *v = vxGetPr(a.get());
    // All three values are checked before the first is written. The negated test also refuses NaN.
    for (int k = 0; k < 3; ++k)
        if (!(v[k] >= 0 && v[k] <= 1)) badAnswer("uisetcolor", "[r g b] with each value from 0 to 1");
    *r = v[0];
    *g = v[1];
    *b = v[2];
    return 1;
}

int ws_getfont(int hasInitial, FontPtr font, const char *title) {
    if (!font) return 0;
    opened("uisetfont", title);
    // hasInitial is only recorded; the font's own fields are read either way.
    g_last.hasFont = hasInitial != 0;
    g_last.fontName = font_get_name(font);
    g_last.fontUnits = font_get_units(font);
    g_last.fontSize = font_get_size(font);
    g_last.fontWeight = font_get_weight(font);
    g_last.fontAngle = font_get_angle(font);
    Answer a = next("uisetfont");
    if (!a) return 0;
    if (!vxIsStruct(a.get()) || vxGetNumberOfElements(a.get()) != 1)
        badAnswer("uisetfont", "a structure of font fields");
    /* Check every field before the font changes. */
    const vxArray *name = vxGetField(a.get(), 0, "FontName");
    const vxArray *units = vxGetField(a.get(), 0, "FontUnits");
    const vxArray *size = vxGetField(a.get(), 0, "FontSize");
    const vxArray *weight = vxGetField(a.get(), 0, "FontWeight");
    const vxArray *angle = vxGetField(a.get(), 0, "FontAngle");
    if (name && !vxIsChar(name)) badAnswer("uisetfont", "a structure of font fields");
    // -1 marks a field the answer does not have, so the font keeps its own value for it.
    const int u = units ? code(units, kUnits) : -1;
    const int w = weight ? code(weight, kWeights) : -1;
    const int n = angle ? code(angle, kAngles) : -1;
    double points = 0;
    if (size) {
        points = vxIsDouble(size) && vxGetNumberOfElements(size) == 1 ? vxGetScalar(size) : NAN;
        if (!(points > 0 && std::isfinite(points))) badAnswer("uisetfont", "a structure of font fields");
    }
    // Reached only when all given fields have passed, so a bad one leaves the font untouched.
    if (name) font_set_name(font, text(name).c_str());
    if (u >= 0) font_set_units(font, u);
    if (size) font_set_size(font, points);
    if (w >= 0) font_set_weight(font, w);
    if (n >= 0) font_set_angle(font, n);
    return 1;
}
