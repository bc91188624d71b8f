/* Tick-label strings, their shared power of ten, alignment, room and
 * placement, with a fixed-width font. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "axes/tick_labels.h"

namespace {

using Strings = std::vector<std::string>;

TEST(TickLabels, Decade) {
    // Magnitudes from 0.01 up to just under 10000 need no shared power and give 0. Outside that
    // band the result is the floor of the decimal logarithm, so 0.0099, at about -2.004, gives -3.
    // The sign of the value is ignored.
    const struct {
        double v;
        int e;
    } rows[] = {{0, 0}, {20000, 4}, {9999, 0}, {10000, 4}, {0.01, 0}, {0.0099, -3}, {-1e5, 5}, {1e-300, -300}};
    for (const auto &r : rows) EXPECT_EQ(tick_label_decade(r.v), r.e) << r.v;
    EXPECT_EQ(median3(0, 4, 4), 4);
    EXPECT_EQ(median3(-3, 5, 0), 0);
    EXPECT_EQ(median3(7, 1, 3), 3);
}

TEST(TickLabels, Trim) {
    // Zeros may be removed only after a decimal point, or "10.0000" would shrink to "1". A result
    // of zero also loses its minus sign.
    const char *rows[][2] = {{"2.5000", "2.5"}, {"3.0000", "3"},   {"-0.0000", "0"}, {"10.0000", "10"},
                             {"-10.000", "-10"}, {"0.5000", "0.5"}, {"-0.5000", "-0.5"}, {"0", "0"}};
    for (const auto &r : rows) {
        std::string s = r[0];
        trim_tick_label(s);
        EXPECT_EQ(s, r[1]) << r[0];
    }
}

TEST(TickLabels, LinearLabels) {
    // Each value is divided by ten to the given exponent, so 15000 with exponent 4 reads "1.5".
    // Decimals are added beyond four only while different values would share a label: 10000.000001
    // / 10000 needs ten. A lone -0.00001 has nothing to be told apart from and stays "0".
    const struct {
        std::vector<double> values;
        int exponent;
        Strings want;
    } rows[] = {
        {{0, 5000, 10000, 15000, 20000}, 4, {"0", "0.5", "1", "1.5", "2"}},
        {{0, 0.2, 0.4, 0.6, 0.8, 1}, 0, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {{-0.00001}, 0, {"0"}},
        /* Four decimals would make these equal. */
        {{1.00001, 1.00002, 1.00003}, 0, {"1.00001", "1.00002", "1.00003"}},
        {{10000, 10000.000001}, 4, {"1", "1.0000000001"}},
        /* Equal values stay equal. */
        {{2, 2}, 0, {"2", "2"}},
    };
    for (const auto &r : rows) {
        const Strings got = linear_tick_labels(r.values.data(), int(r.values.size()), r.exponent);
        ASSERT_EQ(got.size(), r.want.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k].substr(0, 40), r.want[k].substr(0, 40)) << r.values[k];
    }
    /* No buffer bounds the length. */
    EXPECT_EQ(linear_tick_labels(std::vector<double>{1e300}.data(), 1, 0)[0].size(), 301u);
}

TEST(TickLabels, Decades) {
    // The order of the values does not matter, only that each is a power of ten.
    const double exact[] = {1, 10, 100, 0.001};
    const double plain[] = {1, 2, 5, 10};
    EXPECT_TRUE(tick_values_are_exact_decades(exact, 4));
    EXPECT_FALSE(tick_values_are_exact_decades(plain, 4));
    EXPECT_EQ(decade_exponent_label(1000, false), "3");
    // The exponent is taken from the magnitude, so the minus sign of the value is not in the
    // label; the -2 comes from 0.01.
    EXPECT_EQ(decade_exponent_label(-0.01, false), "-2");
    EXPECT_EQ(decade_exponent_label(std::pow(10.0, 0.4), true), "0.4");
}

/* A 2-D box: plot box from (50, 50) to (450, 350), y downward. */
struct Box {
    double c[8][3] = {};
    Box() {
        // Corners that differ only in bit 1 coincide, so this box also serves as one whose Z axis
        // is seen end-on.
        for (int k = 0; k < 8; ++k) {
            c[k][0] = k & 4 ? 450 : 50;
            c[k][1] = k & 2 ? 50 : 350;
        }
    }
};

TEST(TickLabels, Alignment) {
    const Box box;
    // The signs give the direction from the box to the label. Horizontal codes 0, 1 and 2 mean
    // left, centre and right; vertical codes 0, 2 and 4 mean top, middle and bottom at the tick.
    // The Placement test below uses the same codes.
    const struct {
        int signs[3];
        bool far;
        int h, v;
    } rows[] = {
        {{0, -1, 0}, false, 1, 0}, /* X below the box: centred, hanging from the tick */
        {{-1, 0, 0}, false, 2, 2}, /* Y left of it: right-aligned, middle */
        {{0, 1, 0}, true, 1, 4},   /* X on top: sitting on the tick */
        {{1, 0, 0}, true, 0, 2},   /* Y on the right */
    };
    for (const auto &r : rows) {
        const LabelAlignment a = tick_label_alignment(r.signs, box.c, r.far);
        EXPECT_EQ(a.horizontal, r.h) << r.signs[0] << r.signs[1];
        EXPECT_EQ(a.vertical, r.v) << r.signs[0] << r.signs[1];
        EXPECT_EQ(a.rotation, 0);
    }
}

TEST(TickLabels, Room) {
    const Box box;
    // Two ticks of eight points, each an x, y pair, make 32 numbers, so the second tick starts at
    // index 16.
    std::vector<int32_t> pixels(32, 0);
    pixels[0] = 50, pixels[1] = 350;   /* first tick's foot */
    pixels[16] = 53, pixels[17] = 350; /* last tick's foot, 3 pixels on */
    EXPECT_FALSE(axis_has_room_for_ticks(96, pixels.data(), 2, box.c, 0)) << "crowded within 1/16 inch";
    // A sixteenth of an inch at 96 dots per inch is 6 pixels, and a spacing of exactly 6 is
    // already enough.
    pixels[16] = 56;
    EXPECT_TRUE(axis_has_room_for_ticks(96, pixels.data(), 2, box.c, 0));
    EXPECT_TRUE(axis_has_room_for_ticks(96, pixels.data(), 1, box.c, 0));
    EXPECT_FALSE(axis_has_room_for_ticks(96, pixels.data(), 1, box.c, 2)) << "Z end-on";
}

// A constant width per character makes label positions plain integer arithmetic, the same on any
// machine.
class Mono : public LabelFont {
public:
    Mono(int w, int h) : w_(w), h_(h) {}
    int width(const char *s) const override { return w_ * int(std::strlen(s)); }
    int height() const override { return h_; }

private:
    int w_, h_;
};

TEST(TickLabels, Placement) {
    const Mono font(7, 12), exp(5, 8);
    // "-1.5" is 28 wide, so centring moves it 14 left, and a further 3, half the minus sign in
    // integer division, unless slanted. The left-aligned "-2" hangs its whole minus out: 100 - 7 =
    // 93.
    const struct {
        const char *s;
        int h, v;
        bool slanted;
        int32_t x, y;
    } rows[] = {
        {"-1.5", 1, 0, false, 100 - 14 - 3, 212}, /* the minus hangs out */
        {"-1.5", 1, 0, true, 100 - 14, 212},
        {"1.5", 2, 2, false, 100 - 21, 204},
        {"-2", 0, 4, false, 93, 200},
    };
    for (const auto &r : rows) {
        // p6 goes in as the anchor and comes back as the label's lower left corner; p7 receives
        // the upper right one. Both are therefore set afresh for each row.
        int32_t p6[2] = {100, 200}, p7[2] = {0, 0};
        place_tick_label(font, p6, p7, r.h, r.v, r.s, r.slanted);
        EXPECT_EQ(p6[0], r.x) << r.s;
        EXPECT_EQ(p6[1], r.y) << r.s;
        EXPECT_EQ(p7[0], r.x + font.width(r.s));
        EXPECT_EQ(p7[1], r.y - 12);
    }
    int32_t p6[2] = {100, 200}, p7[2] = {-1, -1};
    place_tick_label(font, p6, p7, 1, 0, "", false);
    EXPECT_EQ(p6[0], 100) << "an empty label is not placed";
    EXPECT_EQ(p7[0], -1);

    /* Origins are kept inside window points. */
    int32_t q6[2] = {32760, -32760}, q7[2];
    // The label is 35 wide, so its right edge would be 32795; the next case would start at -32795.
    place_tick_label(font, q6, q7, 0, 0, "12345", false);
    EXPECT_EQ(q7[0], 32767);
    q6[0] = -32760, q6[1] = 0;
    place_tick_label(font, q6, q7, 2, 0, "12345", false);
    EXPECT_EQ(q6[0], -32767);

    /* Base and raised exponent. */
    int32_t r6[2] = {100, 200}, r7[2];
    place_power_tick_label(font, exp, r6, r7, 1, 0, "10", "3", 0, false);
    // Base and exponent are centred as one piece 19 wide, giving 100 - 9 = 91.
    EXPECT_EQ(r6[0], 100 - (14 + 5) / 2);
    EXPECT_EQ(r6[1], 216);
    EXPECT_EQ(r7[0], r6[0] + 19);
    EXPECT_EQ(r7[1], 200);
    int32_t s6[2] = {100, 200}, s7[2];
    place_power_tick_label(font, exp, s6, s7, 2, 2, "-10", "2", 15, false);
    // The widest exponent, 15, is reserved instead of this one's own 5, so bases line up along a
    // right-aligned axis.
    EXPECT_EQ(s6[0], 100 - 21 - 15) << "room kept for the widest exponent";
    EXPECT_EQ(s6[1], 200 + 24 / 5);
}

}  // namespace
