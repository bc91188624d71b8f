/* The colour / line-style / marker specification parser. */
#include <cstdlib>
#include <cstring>

#include "core/value_conversion.h"
#include "values_fixture.h"

using namespace vt;

namespace {

// Checks the parser that splits a short text such as "r--o" into a colour, a line style and a
// marker, and the converters that apply it to host values. The table gives, for each text, the
// result and what each of the three out-parameters holds afterwards; the other tests vary which of
// them are passed, the memory around the text and the kind of host value. Style and marker start
// out as kUnset, so that one the parser never wrote can be told from one it set.
constexpr int kUnset = -9;
struct Rgb {
    double r, g, b;
};
// A negative red marks "no colour expected"; the test looks at that component only.
constexpr Rgb kNoColor = {-1, -1, -1};

// Style and marker are given for failing texts too, because the parser writes them as it goes:
// "r-x-" fails at its second dash with solid and x already written. A colour is different: after a
// failure none is handed out, although the r was read.
struct Case {
    const char *text;
    bool ok;
    Rgb color;
    int style, marker;
};

/* With all three out-parameters. */
const Case kCases[] = {
    {"", true, kNoColor, kUnset, kUnset},
    {"r", true, {1, 0, 0}, kUnset, kUnset},
    {"red", true, {1, 0, 0}, kUnset, kUnset},
    {"re", true, {1, 0, 0}, kUnset, kUnset},
    {"rex", true, {1, 0, 0}, kUnset, kMarkerX},
    {"bla", true, {0, 0, 0}, kUnset, kUnset},
    {"black", true, {0, 0, 0}, kUnset, kUnset},
    {"bl", true, {0, 0, 1}, kUnset, kUnset},
    {"b", true, {0, 0, 1}, kUnset, kUnset},
    {"ba", false, kNoColor, kUnset, kUnset}, /* blue, then an unknown a */
    {"bk", false, kNoColor, kUnset, kUnset}, /* a second colour */
    {"BLUE", true, {0, 0, 1}, kUnset, kUnset},
    {"Magenta", true, {1, 0, 1}, kUnset, kUnset},
    {"w", true, {1, 1, 1}, kUnset, kUnset},
    {"yellow", true, {1, 1, 0}, kUnset, kUnset},
    {"cyan", true, {0, 1, 1}, kUnset, kUnset},
    {"green", true, {0, 1, 0}, kUnset, kUnset},
    {"k", true, {0, 0, 0}, kUnset, kUnset},
    {"-", true, kNoColor, kLineSolid, kUnset},
    {"--", true, kNoColor, kLineDashed, kUnset},
    {":", true, kNoColor, kLineDotted, kUnset},
    {"-.", true, kNoColor, kLineDashDot, kUnset},
    {"--:", false, kNoColor, kLineDashed, kUnset},
    {"--.", true, kNoColor, kLineDashed, kMarkerPoint},
    {"r-.", true, {1, 0, 0}, kLineDashDot, kUnset},
    {"r--o", true, {1, 0, 0}, kLineDashed, kMarkerCircle},
    {" g : s ", true, {0, 1, 0}, kLineDotted, kMarkerSquare},
    {"square", true, kNoColor, kUnset, kMarkerSquare},
    {"sq", true, kNoColor, kUnset, kMarkerSquare},
    {"diamond", true, kNoColor, kUnset, kMarkerDiamond},
    {"pentagram", true, kNoColor, kUnset, kMarkerPentagram},
    {"hexagram", true, kNoColor, kUnset, kMarkerHexagram},
    {"+", true, kNoColor, kUnset, kMarkerPlus},
    {"*", true, kNoColor, kUnset, kMarkerAsterisk},
    {"v", true, kNoColor, kUnset, kMarkerDown},
    {"^", true, kNoColor, kUnset, kMarkerUp},
    {">", true, kNoColor, kUnset, kMarkerRight},
    {"<", true, kNoColor, kUnset, kMarkerLeft},
    {"o+", false, kNoColor, kUnset, kMarkerCircle}, /* a second marker; the first stays written */
    {"o5", false, kNoColor, kUnset, kMarkerCircle},
    {"5", false, kNoColor, kUnset, kUnset},
    {"n", false, kNoColor, kUnset, kUnset},
    {"z", false, kNoColor, kUnset, kUnset},
    {"r\t", false, kNoColor, kUnset, kUnset},
    {"\xe9", false, kNoColor, kUnset, kUnset},
    {"r-x-", false, kNoColor, kLineSolid, kMarkerX},
    {"none", false, kNoColor, kUnset, kUnset},
};

}  // namespace

// Words may be cut short, and the longest match wins: "bl" is blue but "bla" is black, and "rex"
// is "re" for red followed by the marker x. In the same way "--." is a dashed line and a point,
// while "-." alone is dash-dot.
TEST(LineSpec, TableOfSpecifications) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        // Reset for each case, so nothing from the text before can pass for a result.
        ColorPtr color = nullptr;
        int style = kUnset, marker = kUnset;
        EXPECT_EQ(parse_LineSpec(c.text, &color, &style, &marker), c.ok);
        if (c.color.r < 0) {
            // Also covers failures after a good colour, such as "bk", where the caller must not be
            // left with a colour to free.
            EXPECT_EQ(color, nullptr);
        } else {
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(get_ColorPtr_red(color), c.color.r);
            EXPECT_EQ(get_ColorPtr_green(color), c.color.g);
            EXPECT_EQ(get_ColorPtr_blue(color), c.color.b);
        }
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(marker, c.marker);
        // The caller owns the colour it gets. For texts without one this passes null.
        destroy_ColorPtr(color);
    }
}

/* A colour is only good when the caller asked for one; line styles and
 * markers only when both were asked for. */
TEST(LineSpec, OutParametersDecideWhatIsAccepted) {
    ColorPtr color = nullptr;
    // The r is good, but the dash has no place to go, so the whole text fails and the colour is
    // not handed out either.
    EXPECT_FALSE(parse_LineSpec("r-", &color, nullptr, nullptr));
    EXPECT_EQ(color, nullptr);
    EXPECT_TRUE(parse_LineSpec("r", &color, nullptr, nullptr));
    ASSERT_NE(color, nullptr);
    destroy_ColorPtr(color);
    int style = kUnset, marker = kUnset;
    EXPECT_FALSE(parse_LineSpec("r", nullptr, &style, &marker));
    EXPECT_TRUE(parse_LineSpec("--o", nullptr, &style, &marker));
    EXPECT_EQ(style, kLineDashed);
    // A place for the style alone is not enough, even though the text holds just a marker.
    EXPECT_FALSE(parse_LineSpec("o", nullptr, &style, nullptr));
    EXPECT_TRUE(parse_LineSpec(nullptr, nullptr, nullptr, nullptr));
}

/* Texts cut right after a letter that looks ahead never read beyond it. */
TEST(LineSpec, NeverReadsPastTheEnd) {
    // All of these are complete as they stand, yet most could go on: after "bl" the parser has to
    // look for an a, after "-" for a second dash or a point.
    for (const char *full : {"b", "bl", "bla", "-", "--", "-.", "s", "squar", "red", "d", "p", "h"}) {
        size_t n = std::strlen(full);
        // The copy fills its heap block exactly, 4 bytes for "bla" with its end mark, so a read
        // past the end leaves the block and a memory checker can report it.
        char *exact = static_cast<char *>(std::malloc(n + 1));
        std::memcpy(exact, full, n + 1);
        ColorPtr color = nullptr;
        int style = kUnset, marker = kUnset;
        EXPECT_TRUE(parse_LineSpec(exact, &color, &style, &marker)) << full;
        destroy_ColorPtr(color);
        std::free(exact);
    }
}

// A colour can come from three numbers or from text. Text has to be a colour and nothing else,
// otherwise the result is null with no error raised.
TEST(LineSpec, ColoursOfHostValues) {
    vxTemporaryScope scope;
    ColorPtr c = Matrix_to_ColorPtr(row({0, 0.5, 1}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(get_ColorPtr_green(c), 0.5);
    destroy_ColorPtr(c);
    // Integers are taken at face value and not scaled: a uint8 1 becomes 1.0, full blue.
    c = Matrix_to_ColorPtr(typed(vxUINT8_CLASS, {1, 0, 1}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(get_ColorPtr_blue(c), 1.0);
    destroy_ColorPtr(c);
    c = Matrix_to_ColorPtr(str("r"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(get_ColorPtr_red(c), 1.0);
    destroy_ColorPtr(c);
    // The parser accepts "" as a valid text, but it names no colour, so the result here is null as
    // well.
    EXPECT_EQ(Matrix_to_ColorPtr(str("")), nullptr);
    EXPECT_EQ(Matrix_to_ColorPtr(str("r-")), nullptr);
    EXPECT_EQ(Matrix_to_ColorPtr(str("none")), nullptr);

    int style = kUnset, marker = kUnset;
    ColorPtr spec = nullptr;
    EXPECT_TRUE(Matrix_to_ColorSpec(str("k:*"), &spec, &style, &marker));
    EXPECT_EQ(style, kLineDotted);
    EXPECT_EQ(marker, kMarkerAsterisk);
    destroy_ColorPtr(spec);
    // Numbers are accepted even when no place for the colour is passed, whereas the parser refuses
    // the text "r" in that situation.
    EXPECT_TRUE(Matrix_to_ColorSpec(row({1, 1, 1}), nullptr, &style, &marker));
}
