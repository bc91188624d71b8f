/* hc.cpp — the paper table of the hard-copy library.  ISO sizes come from
 * their millimetres, the others are whole inches. */
#include "hc.h"

#include <cmath>

namespace {

// Inches per millimetre. Multiplying by it keeps the whole table in inches, so A4's 210 mm width
// is stored as about 8.27.
constexpr double kMm = 1.0 / 25.4;

struct Paper {
    const char *name;
    double width, height; /* inches, portrait */
};

/* ORDER: the PaperType values. */
constexpr Paper kPapers[hcPAPER_TYPE_COUNT] = {
    {"usletter", 8.5, 11.0},
    {"uslegal", 8.5, 14.0},
    {"A0", 841 * kMm, 1189 * kMm},
    {"A1", 594 * kMm, 841 * kMm},
    {"A2", 420 * kMm, 594 * kMm},
    {"A3", 297 * kMm, 420 * kMm},
    {"a4letter", 210 * kMm, 11.0}, /* A4 across, letter down */
    {"A4", 210 * kMm, 297 * kMm},
    {"A5", 148 * kMm, 210 * kMm},
    {"B0", 1000 * kMm, 1414 * kMm},
    {"B1", 707 * kMm, 1000 * kMm},
    {"B2", 500 * kMm, 707 * kMm},
    {"B3", 353 * kMm, 500 * kMm},
    {"B4", 250 * kMm, 353 * kMm},
    {"B5", 176 * kMm, 250 * kMm},
    {"A", 8.5, 11.0},
    {"B", 11.0, 17.0},
    {"C", 17.0, 22.0},
    {"D", 22.0, 34.0},
    {"E", 34.0, 44.0},
    {"arch-A", 9.0, 12.0},
    {"arch-B", 12.0, 18.0},
    {"arch-C", 18.0, 24.0},
    {"arch-D", 24.0, 36.0},
    {"arch-E", 36.0, 48.0},
    {"tabloid", 11.0, 17.0},
    {"<custom>", 0.0, 0.0},
};
static_assert(sizeof kPapers / sizeof kPapers[0] == hcPAPER_TYPE_COUNT, "a row per paper type");

// Converts from inches: 1 gives centimetres, 3 gives points, and any other value leaves inches. A
// width of 8.5 becomes 21.59 for 1 and 612 for 3.
double in_units(double inches, int u) {
    switch (u) {
        case 1: return inches * 2.54;
        case 3: return inches * 72.0;
        default: return inches;
    }
}

// Guards each lookup by a caller's type number, so a bad one yields 0.0 or null instead of reading
// outside kPapers.
bool known(int t) { return t >= 0 && t < hcPAPER_TYPE_COUNT; }

}  // namespace

double hcPaperWidth(WindowPtr, int t, int u) { return known(t) ? in_units(kPapers[t].width, u) : 0.0; }
double hcPaperHeight(WindowPtr, int t, int u) { return known(t) ? in_units(kPapers[t].height, u) : 0.0; }

// The first row within tolerance on both sides wins, so table order matters: 8.5 by 11 stops at
// "usletter", although "A" has the same size. The sides are not tried swapped. On false, *type
// keeps its old value.
bool hcMatchSize(double width, double height, int *type) {
    if (!std::isfinite(width) || !std::isfinite(height)) return false;
    for (int t = 0; t < hcPAPER_CUSTOM; ++t) {
        if (std::fabs(kPapers[t].width - width) <= hcMATCH_TOLERANCE &&
            std::fabs(kPapers[t].height - height) <= hcMATCH_TOLERANCE) {
            // type may be null when the caller only wants to know whether a match exists.
            if (type) *type = t;
            return true;
        }
    }
    return false;
}

const char *hcPaperName(int t) { return known(t) ? kPapers[t].name : nullptr; }
