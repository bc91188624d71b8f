/* tick_labels.h — the strings at the ticks and where they go: a power of
 * ten shared by the labels of a linear axis, "10" with a raised exponent on
 * a logarithmic one, and each label's origin beside its tick.
 *
 * Placement works in window pixels, y downward, with a font's advance
 * widths and height; origins are the left end of a label's base line. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/* The power of ten a value's label needs: 0 from 0.01 up to 10000. */
int tick_label_decade(double v);
int median3(int a, int b, int c);
/* Trailing zeros and spaces off, then a bare '.'; "-0" becomes "0". */
void trim_tick_label(std::string &s);

/* The labels of a linear axis: each value divided by 10^exponent, with
 * four decimals, or as many more as neighbouring labels need to differ. */
std::vector<std::string> linear_tick_labels(const double *values, int count, int exponent);
/* "%-6.4f" of v, trimmed. */
std::string plain_tick_label(double v);
/* Every value a power of ten (within rounding). */
bool tick_values_are_exact_decades(const double *values, int count);
/* The raised exponent of a decade label. */
std::string decade_exponent_label(double v, bool sameDecade);

/* Alignment codes of the text object: horizontal 0 left, 1 center,
 * 2 right; vertical 0 top, 2 middle, 4 bottom. */
struct LabelAlignment {
    int horizontal, vertical, rotation;
};
/* From the direction signs of an axis' ticks and the box corners on
 * screen; farSide2D swaps top and bottom (X on top, Y on the right). */
LabelAlignment tick_label_alignment(const int signs[3], const double corners[8][3], bool farSide2D);

/* Room for labels: the axis at least 1/16 inch long on screen, and its
 * first and last tick at least that far apart.  pixels holds eight (x, y)
 * points per tick. */
bool axis_has_room_for_ticks(double pixelsPerInch, const int32_t *pixels, int count,
                             const double corners[8][3], int i);

/* A font as the placement measures it. */
class LabelFont {
public:
    virtual ~LabelFont() = default;
    virtual int width(const char *s) const = 0;
    virtual int height() const = 0;
};

/* The label's origin (p6) and far corner, right end of its top (p7), from
 * its anchor in p6.  Nothing for an empty string.  slanted: the tick is
 * not parallel to the screen's vertical, so a leading minus is not hung
 * outside. */
void place_tick_label(const LabelFont &font, int32_t p6[2], int32_t p7[2], int h, int v, const char *s,
                      bool slanted);
/* The same for base and raised exponent; reservedWidth widens the room
 * kept for the exponent (0 for none). */
void place_power_tick_label(const LabelFont &font, const LabelFont &expFont, int32_t p6[2], int32_t p7[2],
                            int h, int v, const char *base, const char *exponent, int reservedWidth,
                            bool slanted);
