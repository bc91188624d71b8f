/* builtins.cpp — the table of the shell's built-in functions and the
 * argument helpers their handlers share.
 */
#include "lang/builtins.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "lang/format.h"
#include "lang/messages.h"

namespace kdlang {

/* ================================================================== table */

namespace {

/* name, handler, fewest and most inputs, most outputs (-1: any); sorted by
 * name for the binary search below. */
constexpr BuiltinEntry kBuiltins[] = {
    {"abs", bi_abs, 1, 1, 1},
    {"all", bi_all, 1, 2, 1},
    {"any", bi_any, 1, 2, 1},
    {"assert", bi_assert, 1, -1, 0},
    {"ceil", bi_ceil, 1, 1, 1},
    {"cell", bi_cell, 0, -1, 1},
    {"class", bi_class, 1, 1, 1},
    {"cos", bi_cos, 1, 1, 1},
    {"disp", bi_disp, 1, 1, 0},
    {"double", bi_double, 1, 1, 1},
    {"eps", bi_eps, 0, -1, 1},
    {"error", bi_error, 1, -1, 0},
    {"eval", bi_eval, 1, 2, -1},
    {"exit", bi_exit, 0, 1, 0},
    {"exp", bi_exp, 1, 1, 1},
    {"eye", bi_eye, 0, -1, 1},
    {"false", bi_false, 0, -1, 1},
    {"feature", bi_feature, 1, 2, -1},
    {"feval", bi_feval, 1, -1, -1},
    {"fieldnames", bi_fieldnames, 1, 1, 1},
    {"find", bi_find, 1, 2, 3},
    {"fix", bi_fix, 1, 1, 1},
    {"floor", bi_floor, 1, 1, 1},
    {"fprintf", bi_fprintf, 1, -1, 1},
    {"imwrite", bi_imwrite, 2, 3, 0},
    {"inf", bi_inf, 0, -1, 1},
    {"isa", bi_isa, 2, 2, 1},
    {"iscell", bi_iscell, 1, 1, 1},
    {"ischar", bi_ischar, 1, 1, 1},
    {"isempty", bi_isempty, 1, 1, 1},
    {"isequal", bi_isequal, 2, -1, 1},
    {"isfield", bi_isfield, 2, 2, 1},
    {"isinf", bi_isinf, 1, 1, 1},
    {"islogical", bi_islogical, 1, 1, 1},
    {"isnan", bi_isnan, 1, 1, 1},
    {"isnumeric", bi_isnumeric, 1, 1, 1},
    {"isstruct", bi_isstruct, 1, 1, 1},
    {"lasterr", bi_lasterr, 0, 2, 2},
    {"lastwarn", bi_lastwarn, 0, 2, 2},
    {"length", bi_length, 1, 1, 1},
    {"linspace", bi_linspace, 2, 3, 1},
    {"log", bi_log, 1, 1, 1},
    {"logical", bi_logical, 1, 1, 1},
    {"lower", bi_lower, 1, 1, 1},
    {"max", bi_max, 1, 3, 2},
    {"meshgrid", bi_meshgrid, 1, 2, 2},
    {"min", bi_min, 1, 3, 2},
    {"mod", bi_mod, 2, 2, 1},
    {"nan", bi_nan, 0, -1, 1},
    {"nargin", bi_nargin, 0, 0, 1},
    {"nargout", bi_nargout, 0, 0, 1},
    {"ndims", bi_ndims, 1, 1, 1},
    {"num2str", bi_num2str, 1, 2, 1},
    {"numel", bi_numel, 1, 1, 1},
    {"ones", bi_ones, 0, -1, 1},
    {"pause", bi_pause, 0, 1, 0},
    {"pi", bi_pi, 0, -1, 1},
    {"quit", bi_exit, 0, 1, 0},
    {"rem", bi_rem, 2, 2, 1},
    {"repmat", bi_repmat, 2, -1, 1},
    {"reshape", bi_reshape, 2, -1, 1},
    {"round", bi_round, 1, 1, 1},
    {"sin", bi_sin, 1, 1, 1},
    {"size", bi_size, 1, 2, -1},
    {"sprintf", bi_sprintf, 1, -1, 1},
    {"sqrt", bi_sqrt, 1, 1, 1},
    {"strcmp", bi_strcmp, 2, 2, 1},
    {"strcmpi", bi_strcmpi, 2, 2, 1},
    {"strfind", bi_strfind, 2, 2, 1},
    {"strncmp", bi_strncmp, 3, 3, 1},
    {"strrep", bi_strrep, 3, 3, 1},
    {"struct", bi_struct, 0, -1, 1},
    {"sum", bi_sum, 1, 2, 1},
    {"tic", bi_tic, 0, 0, 1},
    {"toc", bi_toc, 0, 1, 1},
    {"true", bi_true, 0, -1, 1},
    {"uint8", bi_uint8, 1, 1, 1},
    {"upper", bi_upper, 1, 1, 1},
    {"warning", bi_warning, 1, -1, 0},
    {"ws_answer", bi_ws_answer, 0, 2, 0},
    {"ws_blits", bi_ws_blits, 1, 2, 1},
    {"ws_button_down", bi_ws_button_down, 2, 3, 0},
    {"ws_button_up", bi_ws_button_up, 2, 2, 0},
    {"ws_clock", bi_ws_clock, 0, 2, 1},
    {"ws_control", bi_ws_control, 1, 3, 1},
    {"ws_dialog", bi_ws_dialog, 0, 0, 1},
    {"ws_edit_end", bi_ws_edit_end, 1, 2, 0},
    {"ws_edit_text", bi_ws_edit_text, 1, 1, 1},
    {"ws_expose", bi_ws_expose, 1, 1, 0},
    {"ws_key", bi_ws_key, 2, 4, 0},
    {"ws_menu", bi_ws_menu, 1, 2, 1},
    {"ws_motion", bi_ws_motion, 2, 2, 0},
    {"ws_pending", bi_ws_pending, 0, 0, 1},
    {"ws_resize", bi_ws_resize, 2, 2, 0},
    {"ws_tool", bi_ws_tool, 1, 2, 1},
    {"ws_type", bi_ws_type, 2, 2, 0},
    {"zeros", bi_zeros, 0, -1, 1},
};

// Compares each neighbouring pair at compile time. Using >= refuses equal names as well as
// misplaced ones, so a duplicate entry stops the build just as a wrong order does.
constexpr bool sortedByName() {
    for (size_t i = 1; i < sizeof kBuiltins / sizeof kBuiltins[0]; ++i)
        if (std::string_view(kBuiltins[i - 1].name) >= std::string_view(kBuiltins[i].name)) return false;
    return true;
}
// std::lower_bound in findBuiltin needs this order; with an entry out of place, some names could
// no longer be found. The order is by bytes, so a new entry goes where a plain string comparison
// puts it.
static_assert(sortedByName(), "kBuiltins must be sorted by name");

/* Names the language spells with capitals. */
struct Alias {
    const char *name;
    const char *target;
};
// Each target must be a name in kBuiltins, because the lookup searches only that table. The
// lower-case spellings keep working as well; other capitalisations such as INF are not mapped.
constexpr Alias kAliases[] = {{"Inf", "inf"}, {"NaN", "nan"}};

}  // namespace

// Returns a pointer into the constant table, or null when the name is not a built-in. The match is
// exact and case-sensitive apart from the aliases, which are replaced before the search.
const BuiltinEntry *findBuiltin(const std::string &name) {
    std::string_view key = name;
    for (const Alias &a : kAliases)
        if (key == a.name) key = a.target;
    const BuiltinEntry *begin = std::begin(kBuiltins), *end = std::end(kBuiltins);
    const BuiltinEntry *it = std::lower_bound(begin, end, key, [](const BuiltinEntry &e, std::string_view k) {
        return std::string_view(e.name) < k;
    });
    // lower_bound gives the first entry not less than key, which need not be a match: "foo" lands
    // on "fprintf". Hence the equality test, after the check for the end of the table.
    return it != end && key == it->name ? it : nullptr;
}

/* ======================================================= argument helpers */

void badArgument(const BuiltinCall &c, const std::string &what) {
    // Raises and does not come back; callers rely on this and go on after the call as if their
    // check had passed.
    langError(LangMsg::BadArgument, c.name, what.c_str());
}

double scalarAt(const BuiltinCall &c, size_t i, const char *what) { return scalarArg(c.arg(i), c.name, what); }

std::string stringAt(const BuiltinCall &c, size_t i, const char *what) { return stringArg(c.arg(i), c.name, what); }

long long integerAt(const BuiltinCall &c, size_t i, const char *what) {
    double d = scalarAt(c, i, what);
    // Infinities and NaN are refused before the cast, which would be undefined for them. The limit
    // 9e15 lies just below 2^53 (about 9.007e15), so each accepted value is a whole number that a
    // double holds exactly and that fits a long long.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15)
        badArgument(c, std::string(what) + " must be a whole number.");
    return static_cast<long long>(d);
}

namespace {

// Turns one size into a count. A negative size means empty, so -3 gives 0, while 2.5, NaN and Inf
// raise. The upper limit keeps the cast to size_t in range; whether the whole array is too large
// is not decided here.
size_t sizeValue(const BuiltinCall &c, double d) {
    if (std::isnan(d) || std::isinf(d) || d != std::floor(d)) langError(LangMsg::BadSize, c.name);
    if (d < 0) return 0;
    if (d > 4e15) langError(LangMsg::TooLarge);
    return static_cast<size_t>(d);
}

struct ClassName {
    const char *name;
    vxClassID cls;
};
// Only these classes can follow the sizes. Names such as "cell" or "struct" are absent, so they
// raise as unknown.
constexpr ClassName kClassNames[] = {
    {"double", vxDOUBLE_CLASS}, {"single", vxSINGLE_CLASS}, {"logical", vxLOGICAL_CLASS},
    {"char", vxCHAR_CLASS},     {"int8", vxINT8_CLASS},     {"uint8", vxUINT8_CLASS},
    {"int16", vxINT16_CLASS},   {"uint16", vxUINT16_CLASS}, {"int32", vxINT32_CLASS},
    {"uint32", vxUINT32_CLASS}, {"int64", vxINT64_CLASS},   {"uint64", vxUINT64_CLASS},
};

}  // namespace

// Strips a trailing class name first, then reads what remains as sizes. With first = 0, the
// arguments (2, 3, 'uint8') leave last = 2 and n = 2, giving {2, 3} and setting *cls to
// vxUINT8_CLASS. Without a class name *cls is left alone, so callers preset it to their default.
Dims sizeArguments(const BuiltinCall &c, size_t first, vxClassID *cls) {
    size_t last = c.nargin();
    if (last > first && vxIsChar(c.arg(last - 1))) {
        std::string name = stringAt(c, last - 1, "the class name");
        bool known = false;
        for (const ClassName &k : kClassNames)
            if (name == k.name) {
                if (cls) *cls = k.cls;
                known = true;
            }
        // A null cls means that the caller takes no class, so even a known name raises here.
        if (!known || !cls) badArgument(c, "unknown class name '" + name + "'.");
        --last;
    }
    size_t n = last - first;
    // Also reached when a class name was the only argument: zeros('uint8') is a single uint8 zero.
    if (n == 0) return {1, 1};
    Dims d;
    if (n == 1) {
        const vxArray *a = c.arg(first);
        // Character arrays count as numeric-like, so they need their own test to be refused as a
        // size.
        if (!isNumericLike(a) || vxIsChar(a)) langError(LangMsg::BadSize, c.name);
        std::vector<double> v = toDoubles(a);
        if (v.empty()) langError(LangMsg::BadSize, c.name);
        if (v.size() == 1) {
            size_t s = sizeValue(c, v[0]);
            // One number n means n by n, so zeros(3) is 3x3, whereas a vector such as [2 3 4]
            // lists the dimensions one by one.
            d = {s, s};
        } else {
            for (double x : v) d.push_back(sizeValue(c, x));
        }
    } else {
        for (size_t i = first; i < last; ++i) {
            const vxArray *a = c.arg(i);
            // With several size arguments each must be a single number; a vector is accepted only
            // when it stands alone.
            if (!isNumericLike(a) || vxGetNumberOfElements(a) != 1) langError(LangMsg::BadSize, c.name);
            d.push_back(sizeValue(c, elementAsDouble(a, 0)));
        }
    }
    // At least two dimensions have been collected by now, whichever branch ran.
    trimDims(d);
    return d;
}

size_t dimensionAt(const BuiltinCall &c, size_t i) {
    long long d = integerAt(c, i, "the dimension");
    // integerAt has already refused fractions and NaN, so only the range is left to check.
    // Dimension 2 in the language comes back as 1, and 0 raises instead of wrapping round in the
    // unsigned result.
    if (d < 1 || d > 64) badArgument(c, "the dimension must be a positive integer.");
    return static_cast<size_t>(d - 1);
}

bool looksLikeIdentifier(const std::string &s) {
    size_t colon = s.find(':');
    // An empty string has no colon and returns here, before s.back() and s[0] are read. A colon at
    // either end does not count, so "note:" is ordinary text.
    if (colon == std::string::npos || colon == 0 || s.back() == ':') return false;
    // Whitespace or a '%' marks a message or a format: "bad value: %d" is no identifier, while
    // "comp:what" is one. The cast is needed because isspace is undefined for negative char
    // values.
    for (char ch : s)
        if (std::isspace(static_cast<unsigned char>(ch)) || ch == '%') return false;
    return std::isalpha(static_cast<unsigned char>(s[0])) != 0;
}

std::string formattedMessage(const BuiltinCall &c, size_t fmtIndex) {
    std::string fmt = stringAt(c, fmtIndex, "the message");
    // Only the arguments after the format are its values; those before it, such as an identifier,
    // are left out.
    Values rest(c.in.begin() + static_cast<long>(fmtIndex) + 1, c.in.end());
    // Escapes are processed in the format alone, before the values go in, so a backslash inside a
    // string argument is not expanded by this step.
    return formatValues(processEscapes(fmt), rest, c.name);
}

}  // namespace kdlang
