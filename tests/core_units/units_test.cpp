/* Unit rectangles: conversions between every pair of units, lazy changes of
 * units, window pixel rectangles, the character unit and rotation. */
#include <cmath>
#include <cstring>
#include <limits>

#include "core/kd_property_api.h"
#include "core/units.h"
#include "core/kd_fixture.h"
#include "ws.h"

namespace {

constexpr int32_t kAllUnits[] = {kUnitsInches, kUnitsCentimeters, kUnitsNormalized,
                                 kUnitsPoints, kUnitsPixels,      kUnitsCharacters};
const char *const kUnitNames[] = {"inches", "centimeters", "normalized", "points", "pixels", "characters"};

Rect rectOf(int left, int top, int right, int bottom) {
    Rect r;
    guiSetRect(&r, left, top, right, bottom);
    return r;
}

class Units : public kdtest::Started {
protected:
    Rect ref = rectOf(0, 0, 200, 100); /* 200 wide, 100 high */
};

/* units-1: every rectangle of the table goes from each unit to each other
 * and back unchanged (to rounding). */
TEST_F(Units, EveryPairRoundTrips) {
    const double table[][4] = {{1, 1, 100, 50}, {0.25, 0.5, 0.5, 0.25}, {-3, 7.5, 0, 12}, {1e4, -2e3, 3.5, 1e-3}};
    for (const auto &start : table)
        for (int32_t from : kAllUnits)
            for (int32_t to : kAllUnits) {
                double v[4];
                std::memcpy(v, start, sizeof v);
                ASSERT_TRUE(convert_vormelRect(v, from, to, &ref)) << kUnitNames[from] << " to " << kUnitNames[to];
                ASSERT_TRUE(convert_vormelRect(v, to, from, &ref));
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(v[k], start[k], 1e-9 * (1 + std::fabs(start[k])))
                        << kUnitNames[from] << " -> " << kUnitNames[to] << " -> back, value " << k;
            }
}

/* units-2: exact cases of the factors. */
TEST_F(Units, ExactFactors) {
    struct Case {
        double in[4];
        int32_t from, to;
        double out[4];
    } cases[] = {
        {{1, 1, 100, 50}, kUnitsPixels, kUnitsPixels, {1, 1, 100, 50}},
        {{1, 1, 100, 50}, kUnitsPixels, kUnitsNormalized, {0, 0, 0.5, 0.5}},
        {{0, 0, 0.5, 0.5}, kUnitsNormalized, kUnitsPixels, {1, 1, 100, 50}},
        /* 2.53807 to the inch, not 2.54 */
        {{1, 1, 1, 1}, kUnitsInches, kUnitsCentimeters, {2.53807, 2.53807, 2.53807, 2.53807}},
        {{0, 0, 72, 36}, kUnitsPoints, kUnitsInches, {0, 0, 1, 0.5}},
        /* 96 pixels to the inch; pixels are 1-based */
        {{97, 1, 96, 48}, kUnitsPixels, kUnitsInches, {1, 0, 1, 0.5}},
        {{1, 0, 1, 0.5}, kUnitsInches, kUnitsPixels, {97, 1, 96, 48}},
    };
    for (const Case &c : cases) {
        double v[4];
        std::memcpy(v, c.in, sizeof v);
        ASSERT_TRUE(convert_vormelRect(v, c.from, c.to, &ref));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], c.out[k], 1e-9) << kUnitNames[c.from] << " to " << kUnitNames[c.to];
    }
}

/* units-3: what cannot be converted is left as it is, never Inf or NaN. */
TEST_F(Units, UnusableReferencesLeaveValuesUnconverted) {
    const Rect none = rectOf(0, 0, 0, 0), flat = rectOf(0, 0, 200, 0), inverted = rectOf(10, 10, 0, 0);
    for (const Rect *r : {&none, &flat, &inverted, static_cast<const Rect *>(nullptr)}) {
        double v[4] = {10, 20, 30, 40};
        EXPECT_FALSE(convert_vormelRect(v, kUnitsPixels, kUnitsNormalized, r));
        EXPECT_FALSE(convert_vormelRect(v, kUnitsNormalized, kUnitsPixels, r));
        EXPECT_EQ(v[0], 10);
        EXPECT_EQ(v[3], 40);
    }
    double v[4] = {1, 2, 3, 4};
    EXPECT_FALSE(convert_vormelRect(v, kUnitsPixels, 6, &ref)) << "a code outside 0 .. 5";
    EXPECT_FALSE(convert_vormelRect(v, -1, kUnitsPixels, &ref));
    double huge[4] = {1, 1, std::numeric_limits<double>::max(), 1};
    EXPECT_FALSE(convert_vormelRect(huge, kUnitsInches, kUnitsPixels, &ref)) << "an overflow is refused";
    EXPECT_EQ(huge[2], std::numeric_limits<double>::max());

    /* A pending change waits for a usable reference. */
    vormelRect r{};
    r.units = kUnitsPixels;
    set_vormelRect_values(&r, 51, 26, 100, 50);
    set_vormelRect_units(&r, kUnitsNormalized, &none);
    EXPECT_EQ(r.pending, 1);
    EXPECT_EQ(r.x, 51);
    apply_vormelRect_pending(&r, &ref);
    EXPECT_EQ(r.pending, 0);
    EXPECT_DOUBLE_EQ(r.x, 0.25);
    EXPECT_DOUBLE_EQ(r.height, 0.5);
}

/* units-4: changes without a reference convert once, from the first units. */
TEST_F(Units, LazyChangesConvertOnceFromTheFirstUnits) {
    vormelRect r{};
    r.units = kUnitsInches;
    set_vormelRect_values(&r, 1, 1, 2, 0.5);
    set_vormelRect_units(&r, kUnitsPoints, nullptr);
    set_vormelRect_units(&r, kUnitsPixels, nullptr);
    EXPECT_EQ(r.pending, 1);
    EXPECT_EQ(r.pendingFromUnits, kUnitsInches);
    update_vormelRect(&r, &ref);
    EXPECT_EQ(r.pending, 0);
    EXPECT_DOUBLE_EQ(r.x, 97);
    EXPECT_DOUBLE_EQ(r.width, 192);
    EXPECT_DOUBLE_EQ(r.height, 48);

    /* There and back without a reference: nothing to convert. */
    set_vormelRect_units(&r, kUnitsInches, nullptr);
    set_vormelRect_units(&r, kUnitsPixels, &ref);
    EXPECT_EQ(r.pending, 0);
    EXPECT_DOUBLE_EQ(r.x, 97);

    vormelRect copy;
    set_vormelRect_units(&r, kUnitsPoints, nullptr);
    copy_vormelRect(&copy, &r);
    EXPECT_EQ(copy.pending, 1);
    EXPECT_EQ(copy.pendingFromUnits, kUnitsPixels);
}

/* units-5: window pixel rectangles, both ways. */
TEST_F(Units, WindowPixelRectangles) {
    const Rect tall = rectOf(0, 0, 200, 100);
    vormelRect r{};
    r.units = kUnitsPixels;
    set_vormelRect_values(&r, 1, 1, 10, 10);
    Rect out;
    vormelRect_to_Rect(&r, &tall, &out);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.top, 90);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 100);
    set_vormelRect_values(&r, 1.5, 1, 10, 10);
    vormelRect_to_Rect(&r, &tall, &out);
    EXPECT_EQ(out.left, 1) << "0.5 rounds away from zero";

    /* The rectangle's own pixel Rect changes nothing, to the last bit. */
    r.units = kUnitsNormalized;
    set_vormelRect_values(&r, 0.1234567, 0.2345678, 0.3456789, 0.4567891);
    vormelRect_to_Rect(&r, &tall, &out);
    set_vormelRect_from_Rect(&r, &tall, &out);
    EXPECT_EQ(r.x, 0.1234567);
    EXPECT_EQ(r.height, 0.4567891);
    /* Another pixel Rect is stored in the rectangle's units. */
    Rect moved = rectOf(20, 50, 120, 100);
    set_vormelRect_from_Rect(&r, &tall, &moved);
    EXPECT_DOUBLE_EQ(r.x, 0.1);
    EXPECT_DOUBLE_EQ(r.y, 0.0);
    EXPECT_DOUBLE_EQ(r.width, 0.5);
    EXPECT_DOUBLE_EQ(r.height, 0.5);
    /* With a reference of no size the pixels wait, pending. */
    const Rect none = rectOf(0, 0, 0, 0);
    set_vormelRect_from_Rect(&r, &none, &moved);
    EXPECT_EQ(r.pending, 1);
    EXPECT_EQ(r.pendingFromUnits, kUnitsPixels);
    apply_vormelRect_pending(&r, &tall);
    EXPECT_DOUBLE_EQ(r.width, 0.5);

    /* Far outside the int range the pixel Rect holds at its ends. */
    r.units = kUnitsPixels;
    set_vormelRect_values(&r, 1e300, -1e300, 1e300, 1);
    vormelRect_to_Rect(&r, &tall, &out);
    EXPECT_EQ(out.left, INT32_MAX);
    EXPECT_EQ(out.top, INT32_MAX);

    Rect packed;
    const Rect zeros = rectOf(0, 0, 0, 0);
    Rect_to_pixelPosition(&zeros, &packed, &tall);
    EXPECT_EQ(packed.left, 1);
    EXPECT_EQ(packed.bottom, 1);
    EXPECT_EQ(packed.right, 0);
    EXPECT_EQ(packed.top, 0);
    const Rect window = rectOf(10, 20, 60, 50);
    Rect_to_pixelPosition(&window, &packed, &tall);
    EXPECT_EQ(packed.left, 11);
    EXPECT_EQ(packed.bottom, 51);
    EXPECT_EQ(packed.right, 50);
    EXPECT_EQ(packed.top, 30);

    Rect back;
    pixelPosition_to_Rect(11, 51, 50, 30, &back, &tall);
    EXPECT_EQ(std::memcmp(&back, &window, sizeof back), 0);
}

/* units-6: points of 16 bits hold at the ends of their range. */
TEST_F(Units, PointsSaturate) {
    const Rect tall = rectOf(0, 0, 200, 100);
    Point in{}, out{};
    in.h = 5;
    in.v = 1;
    pixelPoint_to_Point(in, &out, &tall);
    EXPECT_EQ(out.h, 4);
    EXPECT_EQ(out.v, 100);
    in.h = INT16_MIN;
    in.v = INT16_MIN;
    pixelPoint_to_Point(in, &out, &tall);
    EXPECT_EQ(out.h, INT16_MIN) << "held, not wrapped to 32767";
    EXPECT_EQ(out.v, INT16_MAX);
    EXPECT_EQ(Point_from_ints(40000, -40000).h, INT16_MAX);
    EXPECT_EQ(Point_from_ints(40000, -40000).v, INT16_MIN);
}

/* units-7: rotation about (0, 0), counter-clockwise on the screen. */
TEST_F(Units, Rotation) {
    struct Case {
        int16_t h, v;
        int angle;
        int16_t wantH, wantV;
    } cases[] = {
        {10, 0, 90, 0, -10}, {0, 0, 45, 0, 0}, {10, 0, 180, -10, 0}, {10, 0, -90, 0, 10}, {3, 4, 360, 3, 4},
        {30000, 30000, 45, INT16_MAX, 0} /* r = 42426: held at the 16-bit end */,
    };
    for (const Case &c : cases) {
        Point p{};
        p.h = c.h;
        p.v = c.v;
        gsuRotatePoint(&p, c.angle);
        EXPECT_EQ(p.h, c.wantH) << c.h << "," << c.v << " by " << c.angle;
        EXPECT_EQ(p.v, c.wantV) << c.h << "," << c.v << " by " << c.angle;
    }
    Rect r = rectOf(0, 0, 20, 10); /* top 0, left 0, bottom 10, right 20 */
    gsuRotateRect(&r, 90);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, -20);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_EQ(r.right, 10);
}

/* units-8: the character unit comes from the root's default uicontrol
 * font, measured once per font and scaled to the window. */
TEST_F(Units, CharacterUnit) {
    double w = 0, h = 0;
    WindowPtr window = get_root_window(root);
    get_char_unit_size(window, &w, &h);
    EXPECT_GT(w, 1);
    EXPECT_GT(h, w) << "a line is taller than an x is wide";
    EXPECT_LT(h, 1300);

    /* Twice the pixels per point: twice the size, without measuring anew. */
    ws_SetScreenPixelsPerPoint(2 * ws_GetScreenPixelsPerPoint());
    double w2 = 0, h2 = 0;
    get_char_unit_size(window, &w2, &h2);
    EXPECT_DOUBLE_EQ(w2, 2 * w);
    EXPECT_DOUBLE_EQ(h2, 2 * h);

    /* Characters convert like any unit. */
    double v[4] = {0, 0, 1, 1};
    set_current_Window(window);
    ASSERT_TRUE(convert_vormelRect(v, kUnitsCharacters, kUnitsPixels, &ref));
    EXPECT_DOUBLE_EQ(v[2], w2);
    EXPECT_DOUBLE_EQ(v[3], h2);
}

/* A font that measures nothing (here: sized beyond what the window
 * manager renders) gives, without a window, 1.3 times the point size high
 * and 0.476... of that wide; in a window, the fixed 13 by 5. */
TEST_F(Units, CharacterUnitWithoutMeasures) {
    ws_SetScreenPixelsPerPoint(1000);
    double w = 0, h = 0;
    get_char_unit_size(nullptr, &w, &h);
    EXPECT_DOUBLE_EQ(h, 8 * 1.3) << "the uicontrol's factory size is 8 points";
    EXPECT_DOUBLE_EQ(w, 8 * 1.3 * 0.47619047619047616);
    get_char_unit_size(get_root_window(root), &w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 13);

    FontPtr f = create_font();
    font_set_size(f, 8);
    font_set_units(f, 0);
    EXPECT_DOUBLE_EQ(font_get_pointsize(f), 576) << "8 inches";
    font_set_size(f, -1);
    EXPECT_DOUBLE_EQ(font_get_size(f), 8) << "a size that is not positive is refused";
    destroy_font(f);
}

}  // namespace
