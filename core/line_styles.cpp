/* line_styles.cpp — line specifications of colour, line style and marker ("r--o",
 * "blue", ":sq") and the colours of host values.
 *
 * The parser walks the text once, by index, and every look-ahead is bounded
 * by the text's length, so no text can make it read past its end.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "core/property.h"
#include "core/value_conversion.h"
#include "core/value_messages.h"
#include "ut.h"
#include "vx.h"

namespace {

// One colour the parser can name: the letter selects it, and rest lets the full name be swallowed
// as far as it is spelled out. The letters are lower case because the parser lowers the text
// before searching.
struct ColorLetter {
    char letter;
    double r, g, b;
    const char *rest; /* the rest of the full name */
};
/* 'b' is blue unless the character two places on is an 'a' (black). */
constexpr ColorLetter kColors[] = {
    {'c', 0, 1, 1, "yan"},   {'g', 0, 1, 0, "reen"}, {'k', 0, 0, 0, ""},      {'m', 1, 0, 1, "agenta"},
    {'r', 1, 0, 0, "ed"},    {'w', 1, 1, 1, "hite"}, {'y', 1, 1, 0, "ellow"},
};
// Blue and black share a first letter, so they stay out of kColors and colorAt chooses between
// them.
constexpr ColorLetter kBlue = {'b', 0, 0, 1, "lue"};
constexpr ColorLetter kBlack = {'b', 0, 0, 0, "lack"};

struct MarkerChar {
    char c;
    int value;
    const char *rest;
};
constexpr MarkerChar kMarkers[] = {
    {'+', kMarkerPlus, ""},        {'o', kMarkerCircle, ""},       {'*', kMarkerAsterisk, ""},
    {'.', kMarkerPoint, ""},       {'x', kMarkerX, ""},            {'s', kMarkerSquare, "quare"},
    {'d', kMarkerDiamond, "iamond"}, {'v', kMarkerDown, ""},       {'^', kMarkerUp, ""},
    {'>', kMarkerRight, ""},       {'<', kMarkerLeft, ""},         {'p', kMarkerPentagram, "entagram"},
    {'h', kMarkerHexagram, "exagram"},
};
// The thirteen rows hold kMarkerHexagram to 12. Only their number is checked; their order is free,
// since markerOf searches by character.
static_assert(sizeof kMarkers / sizeof kMarkers[0] == kMarkerHexagram + 1, "one character per marker");

/* Skips as much of rest as the text at i matches; returns the index after. */
size_t skip_word_rest(const std::string &text, size_t i, const char *rest) {
    // A mismatch ends the skip and leaves that character for the parser's next step: in "rd" the
    // 'd' does not match "ed", so it is read as a diamond marker after red.
    for (size_t k = 0; rest[k] && i < text.size() && text[i] == rest[k]; ++k) ++i;
    return i;
}

// i must be below text.size(). Two places on, "black" has 'a' and "blue" has 'u'; a lone "b" has
// nothing there and is blue.
const ColorLetter *colorAt(const std::string &text, size_t i) {
    char c = text[i];
    if (c == 'b') return (i + 2 < text.size() && text[i + 2] == 'a') ? &kBlack : &kBlue;
    for (const ColorLetter &e : kColors)
        if (e.letter == c) return &e;
    return nullptr;
}

const MarkerChar *markerOf(char c) {
    for (const MarkerChar &e : kMarkers)
        if (e.c == c) return &e;
    return nullptr;
}

}  // namespace

// Colour, style and marker may each appear once, in whatever order; a second one fails the text.
// Style and marker are stored as they are read, the colour only after the whole text has passed,
// and the caller then owns it. Outputs the text does not mention keep the caller's values, as they
// do for null or empty text.
bool parse_LineSpec(const char *textIn, ColorPtr *color, int *lineStyle, int *marker) {
    std::string text = textIn ? textIn : "";
    utLowerCase(text.data());
    if (text.empty()) return true;

    bool sawColor = false, sawStyle = false, sawMarker = false, ok = true;
    ColorPtr made = nullptr;
    size_t i = 0;
    while (ok && i < text.size()) {
        char c = text[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (const ColorLetter *e = colorAt(text, i)) {
            if (sawColor) {
                ok = false;
                break;
            }
            sawColor = true;
            made = make_ColorPtr(e->r, e->g, e->b);
            i = skip_word_rest(text, i + 1, e->rest);
            continue;
        }
        // Without both outputs only colours are accepted, which is how Matrix_to_ColorPtr refuses
        // styles and markers.
        if (!lineStyle || !marker) {
            ok = false;
            break;
        }
        if (c == ':' || c == '-') {
            if (sawStyle) {
                ok = false;
                break;
            }
            sawStyle = true;
            // The look-ahead makes "-." one dash-dot style rather than a solid line with a point
            // marker. A '\0' stands for the end of the text, so a final "-" is solid.
            char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (c == ':') {
                *lineStyle = kLineDotted;
            } else if (next == '-') {
                *lineStyle = kLineDashed;
                ++i;
            } else if (next == '.') {
                *lineStyle = kLineDashDot;
                ++i;
            } else {
                *lineStyle = kLineSolid;
            }
            ++i;
            continue;
        }
        if (sawMarker) {
            ok = false;
            break;
        }
        sawMarker = true;
        const MarkerChar *m = markerOf(c);
        if (!m) {
            ok = false;
            break;
        }
        *marker = m->value;
        i = skip_word_rest(text, i + 1, m->rest);
    }

    if (made) {
        if (color && ok) {
            *color = made;
            return true;
        }
        destroy_ColorPtr(made);
        return false;
    }
    return ok;
}

ColorPtr Matrix_to_RGB(const vxArray *value) {
    // The code below uses value without a null test, so it relies on valueError not returning.
    if (!value || vxIsChar(value) || !(vxIsNumeric(value) || vxIsLogical(value)) ||
        vxGetNumberOfElements(value) != 3)
        valueError(ValueMsg::ColorThreeElements);
    double rgb[3];
    {
        // The conversion may hand back value itself, so only a separate array is destroyed, and
        // the numbers are copied out first.
        vxArray *d = vxMustBeFullDouble(value);
        std::memcpy(rgb, vxGetPr(d), sizeof rgb);
        if (d != value) vxDestroyArray(d);
    }
    // NaN needs its own test because both comparisons are false for it.
    for (double x : rgb)
        if (std::isnan(x) || x < 0.0 || x > 1.0) valueError(ValueMsg::ColorOutOfRange);
    return make_ColorPtr(rgb[0], rgb[1], rgb[2]);
}

bool Matrix_to_ColorSpec(const vxArray *value, ColorPtr *color, int *lineStyle, int *marker) {
    if (value && vxIsChar(value)) {
        char *text = Matrix_to_string(value);
        bool ok;
        // An error passing through must not leave the text allocated, so it is freed on both ways
        // out.
        try {
            ok = parse_LineSpec(text, color, lineStyle, marker);
        } catch (...) {
            utFree(text);
            throw;
        }
        utFree(text);
        return ok;
    }
    ColorPtr c = Matrix_to_RGB(value);
    if (color) *color = c;
    else destroy_ColorPtr(c);
    return true;
}

// Null means text that is not just a colour, and also empty text, which parses but names none. An
// unsuitable numeric value raises an error instead.
ColorPtr Matrix_to_ColorPtr(const vxArray *value) {
    ColorPtr c = nullptr;
    if (!Matrix_to_ColorSpec(value, &c, nullptr, nullptr)) return nullptr;
    return c;
}
