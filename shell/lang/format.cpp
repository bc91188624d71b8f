/* format.cpp — the format engine of sprintf/fprintf and num2str.
 *
 * Divisions: escapes; format parsing; argument items; formatting; num2str.
 */
#include "lang/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lang/messages.h"

namespace kdlang {

/* =============================================================== escapes */

std::string processEscapes(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        char e = s[++i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                int v = 0, k = 0;
                // Takes at most two hex digits and leaves the rest as ordinary text: "\x414" gives
                // "A4". Each digit is checked before i moves, so the loop cannot run past the end.
                while (k < 2 && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
                    char h = s[++i];
                    v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                    ++k;
                }
                // Without a hex digit the two characters read so far are put back unchanged.
                if (k == 0) out += "\\x"; else out += static_cast<char>(v);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0', k = 1;
                    // The first digit is already in v, so up to two more are read: "\101" gives 8
                    // * 8 + 0 * 8 + 1 = 65, "A".
                    while (k < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
                        v = v * 8 + (s[++i] - '0');
                        ++k;
                    }
                    out += static_cast<char>(v);
                } else {
                    /* an unknown escape stays as written */
                    out += '\\';
                    out += e;
                }
        }
    }
    return out;
}

/* ======================================================= format parsing */

namespace {

// Either literal text or one conversion, as the conversion flag says. A width or precision of -1
// means none was given; a star means formatValues takes the number from the arguments.
struct Piece {
    bool conversion = false;
    std::string literal;
    std::string flags;
    int width = -1;
    bool widthStar = false;
    int precision = -1;
    bool precisionStar = false;
    char type = 0;
};

// Splits the format into literals and conversions in reading order. Literal text gathers in lit
// and is flushed before each conversion, which keeps the order; "%%" joins the literal as one
// percent sign.
std::vector<Piece> parseFormat(const std::string &fmt) {
    std::vector<Piece> pieces;
    std::string lit;
    auto flush = [&] {
        if (!lit.empty()) {
            Piece p;
            p.literal = lit;
            pieces.push_back(p);
            lit.clear();
        }
    };
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            lit += fmt[i];
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            lit += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        Piece p;
        p.conversion = true;
        while (j < fmt.size() && std::strchr("-+ 0#", fmt[j])) p.flags += fmt[j++];
        if (j < fmt.size() && fmt[j] == '*') {
            p.widthStar = true;
            ++j;
        } else {
            int w = 0;
            bool any = false;
            // The bound on w keeps the number from overflowing an int: the loop stops once w
            // reaches 10000, so the largest width is 99999.
            while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])) && w < 10000) {
                w = w * 10 + (fmt[j++] - '0');
                any = true;
            }
            if (any) p.width = w;
        }
        if (j < fmt.size() && fmt[j] == '.') {
            ++j;
            if (j < fmt.size() && fmt[j] == '*') {
                p.precisionStar = true;
                ++j;
            } else {
                int pr = 0;
                while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])) && pr < 10000)
                    pr = pr * 10 + (fmt[j++] - '0');
                // A point without digits gives precision 0, not -1: "%.f" means no decimals, as in
                // C.
                p.precision = pr;
            }
        }
        while (j < fmt.size() && std::strchr("lhLqjzt", fmt[j])) ++j;
        if (j < fmt.size() && std::strchr("diouxXfFeEgGcs", fmt[j])) {
            // Length letters such as "l" were skipped and are not kept, because formatNumber picks
            // the length that fits the value it passes.
            p.type = fmt[j];
            flush();
            pieces.push_back(p);
            i = j;
        } else {
            /* not a conversion: the text stays as written */
            lit += fmt.substr(i, j - i);
            // The loop's ++i then lands on j, so the character that broke the conversion is read
            // again as ordinary text, or as the start of a new conversion if it is a percent sign.
            i = j - 1;
        }
    }
    flush();
    return pieces;
}

/* ======================================================= argument items */

struct Item {
    bool isText = false;
    double num = 0;
    std::string text;
};

// Flattens the arguments into one list: a numeric array gives one item per element, a char array a
// single text item. An empty array adds nothing.
std::vector<Item> itemsOf(const Values &args, const char *fn) {
    std::vector<Item> items;
    for (const Value &v : args) {
        const vxArray *a = v.get();
        if (vxIsChar(a)) {
            // Later steps rely on every text item having at least one character: formatValues
            // reads the first one, and takeNumber needs at least one code from it.
            if (vxIsEmpty(a)) continue;
            Item it;
            it.isText = true;
            it.text = stringOf(a);
            items.push_back(it);
        } else if (isNumericLike(a)) {
            for (double d : toDoubles(a)) {
                Item it;
                it.num = d;
                items.push_back(it);
            }
        } else {
            std::string msg = std::string("arguments of class ") + vxGetClassName(a) + " cannot be formatted.";
            langError(LangMsg::BadArgument, fn, msg.c_str());
        }
    }
    return items;
}

/* ============================================================ formatting */

std::string printfText(const std::string &conv, const char *text) {
    // The first call only measures; the second writes. snprintf counts the closing zero in its
    // size, hence size() + 1; that zero lands on the string's own terminator. A negative result,
    // an error, gives empty text.
    int n = snprintf(nullptr, 0, conv.c_str(), text);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) snprintf(out.data(), out.size() + 1, conv.c_str(), text);
    return out;
}

// The type of v must match the length and letter in conv, since the compiler cannot check a format
// built at run time: long long for "lld", unsigned long long for "llo" or "llx", double for "e",
// "f" and "g".
template <class T>
std::string printfNumber(const std::string &conv, T v) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = snprintf(nullptr, 0, conv.c_str(), v);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) snprintf(out.data(), out.size() + 1, conv.c_str(), v);
#pragma GCC diagnostic pop
    return out;
}

// Rebuilds a C format from a piece with the width and precision already settled, stars included.
// Negative values are left out; withPrecision false drops the precision even when one is given.
std::string conversionOf(const Piece &p, int width, int precision, const char *conv, bool withPrecision = true) {
    std::string s = "%" + p.flags;
    if (width >= 0) s += std::to_string(width);
    if (withPrecision && precision >= 0) s += "." + std::to_string(precision);
    return s + conv;
}

std::string formatNumber(const Piece &p, int width, int precision, double v) {
    if (!std::isfinite(v)) {
        const char *t = std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf");
        // These texts go through "%s", where zero padding and signs have no defined meaning, so
        // only the left-align flag is kept. "%05d" with NaN gives "  NaN".
        std::string flags = p.flags.find('-') != std::string::npos ? "-" : "";
        std::string conv = "%" + flags + (width >= 0 ? std::to_string(width) : "") + "s";
        return printfText(conv, t);
    }
    // The limit lies just under 2^63, about 9.223e18, so the casts to long long below stay within
    // range.
    bool whole = v == std::floor(v) && std::fabs(v) < 9.2e18;
    switch (p.type) {
        case 'd': case 'i': case 'u':
            if (whole) return printfNumber(conversionOf(p, width, -1, "lld", false), static_cast<long long>(v));
            // A fraction is not cut to fit an integer conversion but switches to exponent form:
            // "%d" with 1.5 gives "1.500000e+00".
            return printfNumber(conversionOf(p, width, precision, "e"), v);
        case 'o': case 'x': case 'X': {
            // Negative numbers take the exponent form too, since they have no unsigned value to
            // cast to.
            if (whole && v >= 0) {
                const char conv[] = {'l', 'l', p.type, '\0'};
                return printfNumber(conversionOf(p, width, -1, conv, false), static_cast<unsigned long long>(v));
            }
            return printfNumber(conversionOf(p, width, precision, "e"), v);
        }
        case 'c': case 's':
            // A whole number from 0 to 255 is taken as a character code, so "%s" with 65 prints
            // "A".
            if (whole && v >= 0 && v < 256) {
                std::string ch(1, static_cast<char>(static_cast<int>(v)));
                return printfText(conversionOf(p, width, p.type == 's' ? precision : -1, "s"), ch.c_str());
            }
            // Whole numbers from 256 up print in full, so 300 gives "300". The ".0f" brings its
            // own precision, hence the piece's one is held back: two in one format would be
            // invalid.
            return printfNumber(conversionOf(p, width, precision, whole ? ".0f" : "e", !whole), v);
        default: {
            const char conv[] = {p.type, '\0'};
            return printfNumber(conversionOf(p, width, precision, conv), v);
        }
    }
}

}  // namespace

std::string formatValues(const std::string &fmt, const Values &args, const char *fn) {
    // The format is applied to the flattened items and started again while items remain. "%d,
    // %d\n" with 1, 2, 3 gives "1, 2\n3, ": output stops at the first conversion that finds no
    // item, after the literal before it.
    std::vector<Piece> pieces = parseFormat(fmt);
    std::vector<Item> items = itemsOf(args, fn);
    bool anyConversion = std::any_of(pieces.begin(), pieces.end(), [](const Piece &p) { return p.conversion; });
    std::string out;
    if (!anyConversion || items.empty()) {
        /* no data: literal text, and conversions print nothing */
        for (const Piece &p : pieces)
            if (!p.conversion) out += p.literal;
        return out;
    }
    size_t next = 0;
    // Takes the next item as a number and moves on; false means the items have run out. Star
    // widths and precisions use it as well, so they use up arguments like any conversion.
    auto takeNumber = [&](double &v) -> bool {
        if (next >= items.size()) return false;
        Item &it = items[next];
        if (it.isText) {
            /* text met by a numeric conversion reads as its character codes */
            std::vector<Item> codes;
            // The codes are collected before the erase, which destroys the text that it refers to.
            // They replace the item in place, so "%d " with "ab" gives "97 98 ".
            for (unsigned char c : it.text) {
                Item n;
                n.num = c;
                codes.push_back(n);
            }
            items.erase(items.begin() + static_cast<long>(next));
            items.insert(items.begin() + static_cast<long>(next), codes.begin(), codes.end());
        }
        v = items[next++].num;
        return true;
    };
    for (;;) {
        size_t before = next;
        for (const Piece &p : pieces) {
            if (!p.conversion) {
                out += p.literal;
                continue;
            }
            int width = p.width, precision = p.precision;
            double star = 0;
            if (p.widthStar) {
                if (!takeNumber(star)) return out;
                // "%*d" with 6 and 42 takes 6 as the width and prints "    42". Clamping comes
                // before the cast because a double out of int range cannot be converted; NaN and
                // Inf count as no width.
                width = std::isfinite(star) ? static_cast<int>(std::clamp(star, 0.0, 10000.0)) : -1;
            }
            if (p.precisionStar) {
                if (!takeNumber(star)) return out;
                precision = std::isfinite(star) ? static_cast<int>(std::clamp(star, 0.0, 10000.0)) : -1;
            }
            // Checked again here because the stars may have used up the last items.
            if (next >= items.size()) return out;
            Item &it = items[next];
            if (it.isText && (p.type == 's' || p.type == 'c')) {
                if (p.type == 's') {
                    // Text meeting "%s" is used up whole, with width and precision applied by
                    // printf: "%.2s" with "abc" gives "ab".
                    out += printfText(conversionOf(p, width, precision, "s"), it.text.c_str());
                    ++next;
                } else {
                    std::string ch(1, it.text[0]);
                    out += printfText(conversionOf(p, width, -1, "s"), ch.c_str());
                    if (it.text.size() > 1)
                        it.text.erase(0, 1);
                    else
                        ++next;
                }
                continue;
            }
            double v = 0;
            // May rebuild the item list when the item is text, which leaves the reference it
            // dangling; it must not be used past this point. The result needs no test, as an item
            // is known to be there.
            takeNumber(v);
            out += formatNumber(p, width, precision, v);
        }
        if (next >= items.size() || next == before) return out;
    }
}

/* ================================================================ num2str */

namespace {

// Builds a char matrix from rows of unequal length, filling short ones with spaces on the right.
// No rows, or only empty ones, give an empty string.
Value charRows(const std::vector<std::string> &rows) {
    size_t width = 0;
    for (const std::string &r : rows) width = std::max(width, r.size());
    if (rows.empty() || width == 0) return makeString("");
    if (rows.size() == 1) return makeString(rows[0]);
    Value out = makeNumeric(vxCHAR_CLASS, {rows.size(), width});
    vxChar *c = vxGetChars(out.edit());
    // Characters are stored column by column, so neighbours in a row lie rows.size() apart.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < width; ++j) c[i + rows.size() * j] = j < rows[i].size() ? rows[i][j] : ' ';
    return out;
}

std::string nonFiniteText(double v) { return std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf"); }

/* Columns right-aligned and two spaces apart, as num2str lays out a matrix. */
Value layoutMatrix(const vxArray *a, const std::vector<std::string> &texts) {
    Dims d = dimsOf(a);
    // Further dimensions are folded into the columns, as the texts are stored in the same column
    // order.
    size_t m = d[0], n = numelOf(d) / std::max<size_t>(m, 1);
    size_t width = 0;
    for (const std::string &t : texts) width = std::max(width, t.size());
    std::vector<std::string> rows(m);
    for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < n; ++j) {
            const std::string &t = texts[i + m * j];
            // One width serves all columns, and being the longest it keeps the subtraction from
            // going below zero. [1 10; 100 2] gives "  1   10" and "100    2".
            rows[i] += (j ? "  " : "") + std::string(width - t.size(), ' ') + t;
        }
    return charRows(rows);
}

}  // namespace

Value num2str(const Value &v) {
    const vxArray *a = v.get();
    if (vxIsChar(a)) return v;
    if (!isNumericLike(a)) langError(LangMsg::BadArgument, "num2str", "the input must be numeric.");
    std::vector<double> vals = toDoubles(a);
    // NaN and Inf do not count against wholeness, so [1 NaN] still prints its 1 as an integer.
    bool allWhole = std::all_of(vals.begin(), vals.end(), [](double x) { return !std::isfinite(x) || x == std::floor(x); });
    double maxAbs = 0;
    for (double x : vals)
        if (std::isfinite(x)) maxAbs = std::max(maxAbs, std::fabs(x));
    std::vector<std::string> texts;
    texts.reserve(vals.size());
    // Keeps four digits after the leading digit's place, set by the largest value: 3.14159 gets 0
    // + 5 = 5 digits, "3.1416"; 123.456 gets 2 + 5 = 7, "123.456". The test for zero avoids
    // log10(0), which is minus infinity.
    int digits = maxAbs > 0 ? static_cast<int>(std::floor(std::log10(maxAbs))) + 5 : 5;
    digits = std::clamp(digits, 5, 16);
    char buf[64];
    for (double x : vals) {
        if (!std::isfinite(x))
            texts.push_back(nonFiniteText(x));
        else if (allWhole && std::fabs(x) < 1e15)
            texts.push_back(std::to_string(static_cast<long long>(x)));
        else {
            snprintf(buf, sizeof buf, "%.*g", digits, x);
            texts.emplace_back(buf);
        }
    }
    if (texts.empty()) return makeString("");
    return layoutMatrix(a, texts);
}

Value num2str(const Value &v, int precision) {
    const vxArray *a = v.get();
    if (vxIsChar(a)) return v;
    if (!isNumericLike(a)) langError(LangMsg::BadArgument, "num2str", "the input must be numeric.");
    // At least one digit, and at most 17, which is enough to tell any two doubles apart; the limit
    // also keeps the text well inside the buffer.
    precision = std::clamp(precision, 1, 17);
    std::vector<std::string> texts;
    char buf[64];
    for (double x : toDoubles(a)) {
        if (!std::isfinite(x)) {
            texts.push_back(nonFiniteText(x));
            continue;
        }
        snprintf(buf, sizeof buf, "%.*g", precision, x);
        texts.emplace_back(buf);
    }
    if (texts.empty()) return makeString("");
    return layoutMatrix(a, texts);
}

Value num2strFormat(const Value &v, const std::string &fmt) {
    const vxArray *a = v.get();
    if (!isNumericLike(a)) langError(LangMsg::BadArgument, "num2str", "the input must be numeric.");
    Dims d = dimsOf(a);
    size_t m = d[0], n = numelOf(d) / std::max<size_t>(m, 1);
    std::vector<std::string> rows;
    // Escapes are resolved once, before the rows, since formatValues does not interpret them
    // itself.
    std::string f = processEscapes(fmt);
    for (size_t i = 0; i < m; ++i) {
        std::vector<double> row;
        for (size_t j = 0; j < n; ++j) row.push_back(elementAsDouble(a, i + m * j));
        // Each matrix row is its own argument list, so the format starts afresh on every row and
        // is repeated within it when the row has more values than conversions.
        Values args{makeDoubleRow(row)};
        rows.push_back(formatValues(f, args, "num2str"));
    }
    return charRows(rows);
}

}  // namespace kdlang
