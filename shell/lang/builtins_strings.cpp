/* builtins_strings.cpp — string comparison and editing, formatting and
 * printing.
 *
 * Divisions: comparison; searching and editing; formatting and output.
 */
#include <algorithm>
#include <cctype>

#include "lang/builtins.h"
#include "lang/display.h"
#include "lang/format.h"
#include "lang/messages.h"

namespace kdlang {

/* ============================================================ comparison */

namespace {

std::string lowered(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and char may be signed.
    for (char &ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

/* Text compared by strcmp: a char array's characters and shape. */
bool sameText(const vxArray *a, const vxArray *b, bool ignoreCase, size_t prefix) {
    // Comparing anything but char arrays is not an error; the answer is false.
    if (!vxIsChar(a) || !vxIsChar(b)) return false;
    std::string sa = stringOf(a), sb = stringOf(b);
    if (prefix != SIZE_MAX) {
        // Both texts must hold at least prefix characters: "ab" and "abc" differ for 3 but match
        // for 2. Shapes are not compared in this mode, and a prefix of 0 matches any two char
        // arrays.
        if (sa.size() < prefix || sb.size() < prefix) return false;
        sa.resize(prefix);
        sb.resize(prefix);
    } else if (dimsOf(a) != dimsOf(b) && !(vxIsEmpty(a) && vxIsEmpty(b))) {
        // Equal characters in a different shape do not match, but two empty arrays do whatever
        // their shapes, such as 0x0 and 1x0.
        return false;
    }
    if (ignoreCase) return lowered(sa) == lowered(sb);
    return sa == sb;
}

// Compares two values, or every element of a cell array with a single value or with the matching
// element of another cell array. A prefix of SIZE_MAX asks for whole texts.
void compare(BuiltinCall &c, bool ignoreCase, size_t prefix) {
    const vxArray *a = c.arg(0), *b = c.arg(1);
    bool ca = vxIsCell(a), cb = vxIsCell(b);
    if (!ca && !cb) {
        c.out.push_back(makeBool(sameText(a, b, ignoreCase, prefix)));
        return;
    }
    if (ca && cb && vxGetNumberOfElements(a) != 1 && vxGetNumberOfElements(b) != 1 && dimsOf(a) != dimsOf(b))
        badArgument(c, "cell arrays must be the same size, or one of them a single cell.");
    // The result takes the shape of the cell array that drives the loop. A single cell gives way
    // to the other cell array, so 1x1 against 2x3 gives 2x3.
    const vxArray *shape = (ca && (!cb || vxGetNumberOfElements(a) != 1)) ? a : b;
    size_t n = vxGetNumberOfElements(shape);
    Value out = makeNumeric(vxLOGICAL_CLASS, dimsOf(shape));
    vxLogical *r = vxGetLogicals(out.edit());
    for (size_t i = 0; i < n; ++i) {
        // A single cell is read at index 0 in every round, and a value outside a cell is reused as
        // it is.
        Value ea = ca ? cellElement(a, vxGetNumberOfElements(a) == 1 ? 0 : i) : Value::share(a);
        Value eb = cb ? cellElement(b, vxGetNumberOfElements(b) == 1 ? 0 : i) : Value::share(b);
        r[i] = sameText(ea.get(), eb.get(), ignoreCase, prefix) ? 1 : 0;
    }
    c.out.push_back(std::move(out));
}

}  // namespace

void bi_strcmp(BuiltinCall &c) { compare(c, false, SIZE_MAX); }
void bi_strcmpi(BuiltinCall &c) { compare(c, true, SIZE_MAX); }
void bi_strncmp(BuiltinCall &c) {
    long long n = integerAt(c, 2, "the number of characters");
    // The sign is checked before the cast, which would turn a negative count into a huge prefix.
    if (n < 0) badArgument(c, "the number of characters must not be negative.");
    compare(c, false, static_cast<size_t>(n));
}

/* ================================================= searching and editing */

void bi_strfind(BuiltinCall &c) {
    std::string text = stringAt(c, 0, "the text");
    std::string pattern = stringAt(c, 1, "the pattern");
    std::vector<double> at;
    // An empty pattern would match at every position, so it is treated as having no matches. The
    // search restarts one character after each hit and so finds overlaps: "aa" in "aaa" gives 1
    // and 2.
    if (!pattern.empty())
        for (size_t p = text.find(pattern); p != std::string::npos; p = text.find(pattern, p + 1))
            at.push_back(static_cast<double>(p + 1));
    c.out.push_back(at.empty() ? makeNumeric(vxDOUBLE_CLASS, {1, 0}) : makeDoubleRow(at));
}

namespace {

/* Applies f to a string, or to each string of a cell of strings. */
template <class F>
Value eachString(BuiltinCall &c, const vxArray *a, F f) {
    // Only the cell branch checks for char elements. Any other value goes straight to f, so the
    // caller or f must deal with values that are not text.
    if (vxIsCell(a)) {
        Value out = makeCell(dimsOf(a));
        vxArray *o = out.edit();
        for (size_t i = 0; i < vxGetNumberOfElements(a); ++i) {
            Value e = cellElement(a, i);
            if (!vxIsChar(e.get())) badArgument(c, "every cell must hold a string.");
            // release gives up the Value's hold on the result, and the cell takes it over.
            vxSetCell(o, i, f(e.get()).release());
        }
        return out;
    }
    return f(a);
}

// Replaces from left to right without overlaps and never searches the inserted text: in "aaa",
// replacing "aa" with "b" gives "ba".
Value replaced(const vxArray *a, const std::string &from, const std::string &to) {
    std::string s = stringOf(a);
    // An empty search text would be found at pos forever without advancing, so the input is
    // returned unchanged.
    if (from.empty()) return Value::share(a);
    std::string out;
    size_t pos = 0;
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, pos)) {
        out.append(s, pos, p - pos);
        out += to;
        pos = p + from.size();
    }
    // Copies what follows the last match, or the whole text when nothing matched.
    out.append(s, pos, std::string::npos);
    return makeString(out);
}

// Edits the characters in an array that starts as the input, so a char matrix keeps its shape. A
// value that is not char passes through unchanged.
Value recased(const vxArray *a, bool upper) {
    if (!vxIsChar(a)) return Value::share(a);
    Value out = Value::share(a);
    vxArray *o = out.edit();
    vxChar *ch = vxGetChars(o);
    for (size_t i = 0, n = vxGetNumberOfElements(o); i < n; ++i) {
        auto u = static_cast<unsigned char>(ch[i]);
        ch[i] = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
    }
    return out;
}

}  // namespace

void bi_strrep(BuiltinCall &c) {
    std::string from = stringAt(c, 1, "the text to replace");
    std::string to = stringAt(c, 2, "the replacement");
    const vxArray *a = c.arg(0);
    if (!vxIsChar(a) && !vxIsCell(a)) badArgument(c, "the text must be a string or a cell of strings.");
    c.out.push_back(eachString(c, a, [&](const vxArray *s) {
        // isString is asked here as well because the checks before this point look only at the
        // char class.
        if (!isString(s)) badArgument(c, "the text must be a string or a cell of strings.");
        return replaced(s, from, to);
    }));
}

void bi_upper(BuiltinCall &c) {
    c.out.push_back(eachString(c, c.arg(0), [](const vxArray *s) { return recased(s, true); }));
}

void bi_lower(BuiltinCall &c) {
    c.out.push_back(eachString(c, c.arg(0), [](const vxArray *s) { return recased(s, false); }));
}

/* ================================================ formatting and output */

void bi_num2str(BuiltinCall &c) {
    if (c.nargin() == 1) {
        c.out.push_back(num2str(c.in[0]));
        return;
    }
    // A char second argument is a format; anything else is read as a number of digits.
    const vxArray *p = c.arg(1);
    if (vxIsChar(p)) {
        c.out.push_back(num2strFormat(c.in[0], stringAt(c, 1, "the format")));
        return;
    }
    long long digits = integerAt(c, 1, "the precision");
    if (digits < 1) badArgument(c, "the precision must be a positive integer.");
    // A double needs no more than 17 significant digits to be told apart from every other, so 40
    // becomes 17. The cap also keeps the cast to int in range.
    c.out.push_back(num2str(c.in[0], static_cast<int>(std::min<long long>(digits, 17))));
}

void bi_sprintf(BuiltinCall &c) {
    std::string fmt = stringAt(c, 0, "the format");
    Values rest(c.in.begin() + 1, c.in.end());
    // Escapes are expanded in the format before the values go in, so a backslash inside a string
    // argument is not expanded by this step.
    c.out.push_back(makeString(formatValues(processEscapes(fmt), rest, c.name)));
}

void bi_fprintf(BuiltinCall &c) {
    size_t first = 0;
    int fid = 1;
    const vxArray *a = c.arg(0);
    // A first argument that is not char is the file identifier, 1 for standard output or 2 for
    // errors. first then moves the format to the second place.
    if (!vxIsChar(a)) {
        double f = scalarAt(c, 0, "the file identifier");
        if (f != 1 && f != 2) langError(LangMsg::BadFileId);
        fid = static_cast<int>(f);
        first = 1;
        // An identifier without a format prints nothing and counts as zero characters written.
        if (c.nargin() < 2) {
            if (c.nargout > 0) c.out.push_back(makeScalar(0));
            return;
        }
    }
    std::string fmt = stringAt(c, first, "the format");
    // The values start right after the format: at index 1 without an identifier, at index 2 with
    // one.
    Values rest(c.in.begin() + static_cast<long>(first) + 1, c.in.end());
    std::string text = formatValues(processEscapes(fmt), rest, c.name);
    if (fid == 1)
        c.shell.write(text);
    else
        c.shell.writeError(text);
    // The count is the length of the formatted text, returned only on request.
    if (c.nargout > 0) c.out.push_back(makeScalar(static_cast<double>(text.size())));
}

void bi_disp(BuiltinCall &c) { c.shell.write(displayBare(c.arg(0), hostDisplayFormat())); }

}  // namespace kdlang
