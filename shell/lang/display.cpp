/* display.cpp — the display rules of the shell.
 *
 * Divisions: number formats; matrices; short summaries (inside structs
 * and cells); named display and disp.
 *
 * A numeric array is shown in one format for all its elements: integers
 * when every finite element is a whole number below 1e9, fixed point when
 * the magnitudes fit (0.001 to 1e5), exponent form otherwise.
 */
#include "lang/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "interp.h"
#include "lang/value.h"

namespace kdlang {

// Read from the host on each call, so a changed setting takes effect at the next display. A null
// newline text and an empty one both mean compact spacing.
DisplayFormat hostDisplayFormat() {
    DisplayFormat f;
    f.longFormat = GetPrtfmt() == 2 || GetPrtfmt() == 4 || GetPrtfmt() == 6;
    const char *nl = GetNewline();
    f.compact = !nl || !*nl;
    return f;
}

namespace {

// While this is null, handleText builds its answer from the handle's name alone. Setting it to
// null again brings that fallback back.
HandleTextFn g_handleText = nullptr;

}  // namespace

void setHandleTextFunction(HandleTextFn fn) { g_handleText = fn; }

std::string handleText(const vxArray *h) {
    if (g_handleText) return g_handleText(h);
    // The name may be null; the text is then a bare "@", since building a std::string from a null
    // pointer is undefined.
    const char *name = vxGetFunctionHandleName(h);
    return std::string("@") + (name ? name : "");
}

/* ======================================================== number formats */

namespace {

enum class NumKind : uint8_t { Integer, Fixed, Exponent };

struct NumFormat {
    NumKind kind = NumKind::Integer;
    int decimals = 0;
    // Filled in last by chooseFormat, which must first format every value to learn the longest
    // text.
    size_t width = 0; /* field width in a matrix, padding included */
};

std::string nonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Inf" : "-Inf";
}

// Expects a format from chooseFormat. The buffer relies on that: Fixed is chosen only below 1e5,
// so with 15 decimals the text takes at most 22 characters. The width is not applied here; pad
// does that.
std::string formatWith(double v, const NumFormat &nf) {
    if (!std::isfinite(v)) return nonFinite(v);
    char buf[64];
    switch (nf.kind) {
        case NumKind::Integer:
            // Negative zero compares equal to 0 and is replaced by 0.0, otherwise "%.0f" would
            // print "-0".
            snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
            break;
        case NumKind::Fixed:
            /* an exact zero among fractions shows as 0, as the host does */
            if (v == 0) return "0";
            snprintf(buf, sizeof buf, "%.*f", nf.decimals, v);
            break;
        case NumKind::Exponent:
            snprintf(buf, sizeof buf, "%.*e", nf.decimals, v);
            break;
    }
    return buf;
}

/* One format for a set of values; integerClass forces whole numbers. */
NumFormat chooseFormat(const std::vector<double> &vals, bool integerClass, const DisplayFormat &f) {
    // Scans the finite values for size and wholeness, picks the kind, then measures the texts. {1,
    // 2.5} gives Fixed with 4 decimals; the longest text, "2.5000", has 6 characters, so the width
    // is max(10, 8) = 10. {0.0001, 1} falls below 1e-3 and gives Exponent, with "1.0000e-04" and
    // width 13.
    NumFormat nf;
    bool allInt = true;
    double maxAbs = 0, minAbs = INFINITY;
    for (double v : vals) {
        // NaN and Inf have no say in the kind. If no finite value is left, allInt stays true and
        // maxAbs 0, so the result is Integer.
        if (!std::isfinite(v)) continue;
        double a = std::fabs(v);
        if (v != std::floor(v)) allInt = false;
        maxAbs = std::max(maxAbs, a);
        // Zeros are left out, or a single 0 among fractions would push minAbs below 1e-3 and force
        // the exponent form.
        if (a > 0) minAbs = std::min(minAbs, a);
    }
    int decimals = f.longFormat ? 15 : 4;
    if (integerClass || (allInt && maxAbs < 1e9)) {
        nf.kind = NumKind::Integer;
    } else if (maxAbs < 1e5 && minAbs >= 1e-3) {
        nf.kind = NumKind::Fixed;
        nf.decimals = decimals;
    } else {
        nf.kind = NumKind::Exponent;
        nf.decimals = decimals;
    }
    size_t longest = 0;
    // Must follow the choice of kind and decimals, because it formats with them. NaN and Inf texts
    // count toward the width too.
    for (double v : vals) longest = std::max(longest, formatWith(v, nf).size());
    switch (nf.kind) {
        case NumKind::Integer: nf.width = integerClass ? longest + 2 : std::max<size_t>(6, longest + 2); break;
        case NumKind::Fixed: nf.width = std::max<size_t>(f.longFormat ? 20 : 10, longest + 2); break;
        case NumKind::Exponent: nf.width = longest + 3; break;
    }
    return nf;
}

// Right-aligns. A text already as wide as the field comes back whole, never cut.
std::string pad(const std::string &s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

// The value is judged as a set of one: 3.14159 gives "3.1416", while 1e9 is whole but not below
// the integer limit and gives "1.0000e+09".
std::string formatScalar(double v, const DisplayFormat &f) { return formatWith(v, chooseFormat({v}, false, f)); }

/* ============================================================== matrices */

namespace {

std::string blank(const DisplayFormat &f) { return f.compact ? "" : "\n"; }

/* Element texts of a numeric-like array in one format. */
struct NumberTexts {
    std::vector<std::string> text;
    size_t width = 0;
};

// Returns one unpadded text per element, in the array's own order, plus the field width that
// matrixRows pads to. Scalars and short rows use the texts and ignore the width.
NumberTexts numberTexts(const vxArray *a, const DisplayFormat &f) {
    NumberTexts out;
    std::vector<double> re = toDoubles(a);
    vxClassID c = vxGetClassID(a);
    bool integerClass = isIntegerClass(c) || c == vxLOGICAL_CLASS || c == vxCHAR_CLASS;
    NumFormat nf = chooseFormat(re, integerClass, f);
    if (c == vxLOGICAL_CLASS) nf.width = 4;
    out.text.reserve(re.size());
    const double *im = vxIsComplex(a) && vxIsDouble(a) ? vxGetPi(a) : nullptr;
    if (im) {
        std::vector<double> iv(im, im + re.size());
        // Real and imaginary parts get separate formats, so 1.5 + 2i reads "1.5000 + 2i".
        NumFormat inf = chooseFormat(iv, false, f);
        for (size_t i = 0; i < re.size(); ++i) {
            std::string s = formatWith(re[i], nf);
            double v = iv[i];
            // The sign goes into the joining text and the part itself is printed through fabs,
            // which avoids "+ -2i". signbit is needed because a negative zero is not less than 0.
            s += (v < 0 || (v == 0 && std::signbit(v))) ? " - " : " + ";
            s += formatWith(std::fabs(v), inf) + "i";
            out.text.push_back(s);
        }
        size_t longest = 0;
        for (const std::string &s : out.text) longest = std::max(longest, s.size());
        // The joined texts are longer than the real parts nf.width was measured on, so the width
        // is taken again from the whole texts.
        out.width = longest + 3;
        return out;
    }
    for (double v : re) out.text.push_back(formatWith(v, nf));
    out.width = nf.width;
    return out;
}

/* Rows of one 2-D page of a numeric-like array. */
std::string matrixRows(const NumberTexts &t, size_t m, size_t n, size_t page) {
    std::string s;
    for (size_t i = 0; i < m; ++i) {
        // Elements are stored column by column, page after page. In a 2x3x2 array, page 1, row 1,
        // column 2 is element 6 + 1 + 4 = 11, the last one.
        for (size_t j = 0; j < n; ++j) s += pad(t.text[page * m * n + i + m * j], t.width);
        s += '\n';
    }
    return s;
}

std::string charRows(const vxArray *a, size_t page, bool quoted) {
    size_t m = vxGetM(a), n = vxGetNumberOfElements(a) / std::max<size_t>(m, 1) ;
    Dims d = dimsOf(a);
    n = d[1];
    const vxChar *c = vxGetChars(a);
    std::string s;
    for (size_t i = 0; i < m; ++i) {
        std::string row;
        for (size_t j = 0; j < n; ++j) row += c[page * m * n + i + m * j];
        s += quoted ? "    '" + row + "'\n" : row + "\n";
    }
    return s;
}

// The product of all dimensions after the second; a 2-D array has none and counts as one page.
size_t pageCount(const vxArray *a) {
    Dims d = dimsOf(a);
    size_t pages = 1;
    for (size_t k = 2; k < d.size(); ++k) pages *= d[k];
    return pages;
}

// Turns a zero-based page number into one-based subscripts, the third dimension running fastest.
// For 2x2x3x2, page 4 gives 4 % 3 + 1 = 2, then 4 / 3 = 1 and 1 % 2 + 1 = 2, so "(:,:,2,2)". No
// dimension may be zero here; the callers deal with empty arrays earlier.
std::string pageLabel(const vxArray *a, size_t page) {
    Dims d = dimsOf(a);
    std::string s = "(:,:";
    for (size_t k = 2; k < d.size(); ++k) {
        s += "," + std::to_string(page % d[k] + 1);
        page /= d[k];
    }
    return s + ")";
}

/* ============================================================ summaries */

std::string emptyText(const vxArray *a) {
    Dims d = dimsOf(a);
    if (vxIsChar(a) && d.size() == 2 && d[0] <= 1) return "''";
    // Only a 0x0 double gets the plain brackets. A 0x3 double gives "[](0x3)", and other classes
    // add their name after the size.
    if (vxIsDouble(a) && d.size() == 2 && d[0] == 0 && d[1] == 0) return "[]";
    std::string cls = vxIsDouble(a) ? "" : std::string(" ") + vxGetClassName(a);
    return "[](" + dimsText(d) + cls + ")";
}

// Single numbers pass as well, being 1x1; summary tells them apart by the count of texts.
bool isShortRow(const vxArray *a) {
    Dims d = dimsOf(a);
    return d.size() == 2 && d[0] == 1 && d[1] <= 10 && isNumericLike(a) && !vxIsChar(a);
}

/* A value on one line, as fields of structs show it. */
std::string summary(const vxArray *a, const DisplayFormat &f, bool inCell) {
    // A null pointer, standing for an element without a value, is shown as an empty matrix and
    // must be caught before any query on it.
    if (!a) return "[]";
    vxClassID c = vxGetClassID(a);
    std::string dims = dimsText(dimsOf(a));
    if (c == vxFUNCTION_CLASS) return handleText(a);
    if (c == vxCELL_CLASS) return (vxIsEmpty(a) && dims == "0x0") ? "{}" : "{" + dims + " cell}";
    if (c == vxSTRUCT_CLASS) return "[" + dims + " struct]";
    if (!isNumericLike(a)) return "[" + dims + " " + vxGetClassName(a) + "]";
    if (vxIsEmpty(a)) return emptyText(a);
    if (c == vxCHAR_CLASS) {
        if (isString(a)) return "'" + stringOf(a) + "'";
        // cellRows puts braces around each summary, so the square brackets are dropped inside a
        // cell: "{2x3 char}" there, "[2x3 char]" in a struct field.
        return (inCell ? "" : "[") + dims + " char" + (inCell ? "" : "]");
    }
    if (isShortRow(a)) {
        NumberTexts t = numberTexts(a, f);
        std::string s = t.text.size() == 1 ? "" : "[";
        for (size_t i = 0; i < t.text.size(); ++i) s += (i ? " " : "") + t.text[i];
        if (t.text.size() != 1) s += "]";
        // A single number gets its brackets only inside a cell: 5 shows as "5" in a struct field
        // and as "{[5]}" in a cell.
        if (inCell && t.text.size() == 1) s = "[" + s + "]";
        return s;
    }
    std::string cls = vxGetClassName(a);
    return inCell ? dims + " " + cls : "[" + dims + " " + cls + "]";
}

// Reads element 0 only, so callers pass a struct of exactly one element. Names are right-aligned
// to the longest one, which lines up the colons.
std::string structFields(const vxArray *s, const DisplayFormat &f) {
    int nf = vxGetNumberOfFields(s);
    size_t width = 0;
    for (int k = 0; k < nf; ++k) width = std::max(width, std::string(vxGetFieldNameByNumber(s, k)).size());
    std::string out;
    for (int k = 0; k < nf; ++k) {
        std::string name = vxGetFieldNameByNumber(s, k);
        out += "    " + pad(name, width) + ": " + summary(vxGetFieldByNumber(s, 0, k), f, false) + "\n";
    }
    return out;
}

std::string structArrayText(const vxArray *s) {
    std::string out;
    int nf = vxGetNumberOfFields(s);
    for (int k = 0; k < nf; ++k) out += std::string("    ") + vxGetFieldNameByNumber(s, k) + "\n";
    return out;
}

std::string cellRows(const vxArray *c, const DisplayFormat &f) {
    Dims d = dimsOf(c);
    // Dimensions beyond the second are folded into the columns: a 2x2x2 cell is laid out as 2 rows
    // of 4.
    size_t m = d[0], n = numelOf(d) / std::max<size_t>(m, 1);
    std::vector<std::string> items(m * n);
    std::vector<size_t> width(n, 0);
    for (size_t j = 0; j < n; ++j)
        for (size_t i = 0; i < m; ++i) {
            std::string s = "{" + summary(vxGetCell(c, i + m * j), f, true) + "}";
            // All items are built before any row is written, since a column's width depends on its
            // every item. The size is read before the move empties s.
            width[j] = std::max(width[j], s.size());
            items[i + m * j] = std::move(s);
        }
    std::string out;
    for (size_t i = 0; i < m; ++i) {
        std::string line = "   ";
        for (size_t j = 0; j < n; ++j) {
            std::string s = items[i + m * j];
            // Items are left-aligned by filling up with spaces; the last column is left unfilled
            // so that lines have no trailing blanks. {1, 'ab'} gives "    {[1]}    {'ab'}".
            if (j + 1 < n) s.resize(width[j], ' ');
            line += " " + s + (j + 1 < n ? "   " : "");
        }
        out += line + "\n";
    }
    return out;
}

/* The body of a numeric-like, non-empty, non-scalar array: its pages. */
std::string numericBody(const std::string &name, const vxArray *a, const DisplayFormat &f) {
    Dims d = dimsOf(a);
    size_t m = d[0], n = d[1], pages = pageCount(a);
    bool chars = vxIsChar(a);
    NumberTexts t;
    // Formatted once for the whole array, so all pages share one format and width.
    if (!chars) t = numberTexts(a, f);
    std::string out;
    for (size_t p = 0; p < pages; ++p) {
        std::string rows = chars ? charRows(a, p, !name.empty()) : matrixRows(t, m, n, p);
        // An empty name means the bare form. Pages of a larger array still get their "(:,:,k) ="
        // heading then, as they could not be told apart without it.
        if (pages > 1) {
            out += name + pageLabel(a, p) + " =\n" + blank(f) + rows + blank(f);
        } else if (!name.empty()) {
            out += name + " =\n" + blank(f) + rows + blank(f);
        } else {
            out += rows;
        }
    }
    return out;
}

/* Host objects show their class and size only: the host cannot look
 * inside them. */
std::string objectsText(const vxArray *a) {
    Dims d = dimsOf(a);
    std::string size;
    for (size_t k = 0; k < d.size(); ++k) size += (k ? "-by-" : "") + std::to_string(d[k]);
    return std::string("\t") + vxGetClassName(a) + ": " + size + "\n";
}

}  // namespace

/* ==================================================== named and bare */

std::string displayNamed(const std::string &name, const vxArray *a, const DisplayFormat &f) {
    // The tests run from special classes to plain numbers: past the isNumericLike and vxIsEmpty
    // checks, the code below can count on at least one numeric-like element.
    vxClassID c = vxGetClassID(a);
    std::string b = blank(f);
    if (c == vxFUNCTION_CLASS) return name + " = " + handleText(a) + "\n";
    if (c == vxOBJECT_CLASS) return name + " =\n" + b + objectsText(a) + b;
    if (c == vxSTRUCT_CLASS) {
        Dims d = dimsOf(a);
        // One element shows its field values through structFields; any other count shows only the
        // field names, with the size in front.
        if (numelOf(d) == 1) {
            if (vxGetNumberOfFields(a) == 0) return name + " =\n" + b + "  struct with no fields.\n" + b;
            return name + " =\n" + b + "  struct with fields:\n" + b + structFields(a, f) + b;
        }
        std::string head = numelOf(d) == 0 ? " empty struct array" : " struct array";
        if (vxGetNumberOfFields(a) == 0) return name + " =\n" + b + "  " + dimsText(d) + head + " with no fields.\n" + b;
        return name + " =\n" + b + "  " + dimsText(d) + head + " with fields:\n" + b + structArrayText(a) + b;
    }
    if (c == vxCELL_CLASS) {
        Dims d = dimsOf(a);
        if (vxIsEmpty(a)) return name + " =\n" + b + "  " + dimsText(d) + " empty cell array\n" + b;
        return name + " =\n" + b + "  " + dimsText(d) + " cell array\n" + b + cellRows(a, f) + b;
    }
    if (!isNumericLike(a)) return name + " = " + summary(a, f, false) + "\n";
    if (vxIsEmpty(a)) return name + " = " + emptyText(a) + "\n";
    if (c == vxCHAR_CLASS && isString(a)) return name + " = '" + stringOf(a) + "'\n";
    if (vxGetNumberOfElements(a) == 1) {
        NumberTexts t = numberTexts(a, f);
        return name + " = " + t.text[0] + "\n";
    }
    return numericBody(name, a, f);
}

std::string displayBare(const vxArray *a, const DisplayFormat &f) {
    vxClassID c = vxGetClassID(a);
    if (c == vxFUNCTION_CLASS) return handleText(a) + "\n";
    if (c == vxOBJECT_CLASS) return objectsText(a);
    if (c == vxSTRUCT_CLASS) {
        if (vxGetNumberOfElements(a) == 1) return structFields(a, f);
        return "  " + dimsText(dimsOf(a)) + " struct array with fields:\n" + blank(f) + structArrayText(a);
    }
    if (c == vxCELL_CLASS) return vxIsEmpty(a) ? std::string() : cellRows(a, f);
    if (!isNumericLike(a)) return summary(a, f, false) + "\n";
    // Must come before the next line, which reads the first text. Nothing is printed for an empty
    // array, unlike the named form.
    if (vxIsEmpty(a)) return std::string();
    // A single character is kept out, because numberTexts would treat it as a number; numericBody
    // sends it to charRows.
    if (vxGetNumberOfElements(a) == 1 && !vxIsChar(a)) return numberTexts(a, f).text[0] + "\n";
    return numericBody(std::string(), a, f);
}

}  // namespace kdlang
