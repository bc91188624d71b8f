/* tick_labels.cpp — tick-label strings, their shared power of ten, and
 * their placement beside the ticks.
 *
 *   strings
 *   alignment and room
 *   placement
 */
#include "axes/tick_labels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

/* ================================================================ strings */

int tick_label_decade(double v) {
    // Zero needs its own exit: its logarithm is minus infinity, which the clamp below would turn
    // into a decade of -400.
    if (v == 0) return 0;
    const double f = std::floor(std::log10(std::fabs(v)));
    // The negated test also sends NaN to 0. 12345 has floor 4 and gives 4, 0.005 has floor -3 and
    // gives -3, while 0.05 with floor -2 gives 0.
    if (!(f > 3 || f < -2)) return 0;
    return int(std::max(-400.0, std::min(400.0, f)));
}

int median3(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// The text must carry a decimal point, since nothing else stops the loop at the whole digits:
// "100.0000" becomes "100", but a bare "100" would shrink to "1".
void trim_tick_label(std::string &s) {
    while (s.size() > 1 && (s.back() == '0' || s.back() == ' ')) s.pop_back();
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
        if (s.size() >= 2 && s.compare(s.size() - 2, 2, "-0") == 0) s.replace(s.size() - 2, 2, "0");
    }
}

namespace {

/* "%-6.*f", into a string as long as it needs. */
std::string fixed(double v, int decimals) {
    // The first call measures and the second writes; the extra byte is the terminator, for which
    // the string keeps room past its size.
    const int n = std::snprintf(nullptr, 0, "%-6.*f", decimals, v);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, "%-6.*f", decimals, v);
    trim_tick_label(s);
    return s;
}

/* Beyond this many decimals a fixed-point label tells nothing more. */
constexpr int kMostDecimals = 20;

}  // namespace

std::string plain_tick_label(double v) { return fixed(v, 4); }

std::vector<std::string> linear_tick_labels(const double *values, int count, int exponent) {
    const double divisor = std::pow(10.0, exponent);
    std::vector<std::string> labels(size_t(std::max(count, 0)));
    for (int decimals = 4;; ++decimals) {
        for (int k = 0; k < count; ++k) labels[k] = fixed(values[k] / divisor, decimals);
        bool distinct = true;
        // Equal neighbours may share a label. 1.00001 and 1.00002 both read "1" with four decimals
        // and part at five, where the whole list is formatted again; the cap on decimals ends the
        // search for values that never part.
        for (int k = 0; k + 1 < count && distinct; ++k)
            distinct = values[k] == values[k + 1] || labels[k] != labels[k + 1];
        if (distinct || decimals == kMostDecimals) return labels;
    }
}

bool tick_values_are_exact_decades(const double *values, int count) {
    for (int k = 0; k < count; ++k) {
        // The tolerance is relative to the logarithm, so 1 passes only with an exact 0. A zero
        // value makes the difference NaN and fails the test.
        const double l = std::log10(std::fabs(values[k]));
        if (!(std::fabs(l - std::round(l)) <= 10 * DBL_EPSILON * std::fabs(l))) return false;
    }
    return true;
}

std::string decade_exponent_label(double v, bool sameDecade) {
    // Within one decade rounding would make ticks look alike: 2 and 3 would both give 0, so they
    // keep 0.30103 and 0.477121.
    const double l = std::log10(std::fabs(v));
    char buf[64];
    if (sameDecade)
        std::snprintf(buf, sizeof buf, "%g", l);
    else
        std::snprintf(buf, sizeof buf, "%d", int(std::max(-2147483647.0, std::min(2147483647.0, std::round(l)))));
    return buf;
}

/* ===================================================== alignment and room */

LabelAlignment tick_label_alignment(const int signs[3], const double corners[8][3], bool farSide2D) {
    // One sign is expected to be nonzero, and k is then the corner index step along that
    // direction. Corners a to b run the way the labels lie from the box: signs (0, -1, 0) give a =
    // 2 and b = 0, and with b straight below a on screen the label is centered with its top at the
    // anchor.
    const int k = 4 * signs[0] + 2 * signs[1] + signs[2];
    const int a = std::max(0, -k), b = std::max(0, k);
    const int ax = int(corners[a][0]), ay = int(corners[a][1]);
    const int bx = int(corners[b][0]), by = int(corners[b][1]);
    LabelAlignment r{};
    r.horizontal = ax > bx ? 2 : ax == bx ? 1 : 0;
    r.vertical = ax > bx ? (by > ay ? 0 : 2) : (by == ay ? 2 : 0);
    if (farSide2D) {
        if (r.vertical == 0)
            r.vertical = 4;
        else if (r.vertical == 4)
            r.vertical = 0;
    }
    return r;
}

bool axis_has_room_for_ticks(double pixelsPerInch, const int32_t *pixels, int count,
                             const double corners[8][3], int i) {
    static constexpr int kFar[3] = {4, 2, 1};
    const int64_t m = int64_t(pixelsPerInch / 16);
    if (count > 1) {
        const int32_t *first = pixels, *last = pixels + 16 * size_t(count - 1);
        // The ticks are too close only when both distances fall short; at 96 pixels per inch the
        // threshold is 6 pixels.
        if (std::llabs(int64_t(first[0]) - last[0]) < m && std::llabs(int64_t(first[1]) - last[1]) < m)
            return false;
    }
    const double *far = corners[kFar[i]];
    const double dx = far[0] - corners[0][0], dy = far[1] - corners[0][1];
    return std::trunc(std::sqrt(dx * dx + dy * dy)) >= double(m);
}

/* ============================================================== placement */

namespace {

/* Label corners are window points: computed wide, kept inside 16 bits. */
int32_t clamp16(int64_t v) { return int32_t(std::max<int64_t>(-32767, std::min<int64_t>(32767, v))); }

}  // namespace

void place_tick_label(const LabelFont &font, int32_t p6[2], int32_t p7[2], int h, int v, const char *s,
                      bool slanted) {
    if (!s || !*s) return;
    int64_t x = p6[0], y = p6[1];
    const int w = font.width(s), height = font.height();
    const bool hangMinus = s[0] == '-' && !slanted;
    if (h == 0) {
        if (hangMinus) x -= font.width("-");
    } else if (h == 1) {
        x -= w / 2;
        if (hangMinus) x -= font.width("-") / 2;
    } else if (h == 2) {
        x -= w;
    }
    // The anchor becomes a base line, so top alignment moves down by a full height and bottom
    // alignment stays. Anchor (100, 50), width 20, height 10, centered and top give p6 (90, 60)
    // and p7 (110, 50).
    if (v == 0)
        y += height;
    else if (v == 2)
        y += (2 * height) / 5;
    p6[0] = clamp16(x);
    p6[1] = clamp16(y);
    p7[0] = clamp16(x + w);
    p7[1] = clamp16(y - height);
}

void place_power_tick_label(const LabelFont &font, const LabelFont &expFont, int32_t p6[2], int32_t p7[2],
                            int h, int v, const char *base, const char *exponent, int reservedWidth,
                            bool slanted) {
    const int ew = expFont.width(exponent), eh = expFont.height();
    const int w2 = std::max(ew, reservedWidth);
    const int wb = font.width(base);
    int64_t x = p6[0], y = p6[1];
    const bool hangMinus = base[0] == '-' && !slanted;
    if (h == 0) {
        if (hangMinus) x -= font.width("-");
    } else if (h == 1) {
        x -= (wb + ew) / 2;
        if (hangMinus) x -= font.width("-") / 2;
    } else if (h == 2) {
        // Right alignment subtracts the reserved width, not the exponent's own, so that the bases
        // line up however long the exponents are. With a base 14 wide and 12 reserved, an anchor
        // at 100 puts the base at 74 for exponents up to 12 wide.
        x -= wb + w2;
    }
    if (v == 0)
        y += 2 * eh;
    else if (v == 2)
        y += (2 * font.height()) / 5;
    p6[0] = clamp16(x);
    p6[1] = clamp16(y);
    p7[0] = clamp16(x + wb + ew);
    p7[1] = clamp16(y - 2 * eh);
}
