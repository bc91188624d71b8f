/* wm_text_test.cpp — strings in a window and the TeX-style layout: extents
 * by alignment and rotation, scripts at a smaller size, symbol names, font
 * changes, the pieces to draw, and drawn strings landing inside their
 * extent.  Extents are compared with the window's own metrics, with a
 * tolerance of a pixel or two, never with glyph pixels. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wm.h"

namespace {

// Checks text measuring, layout and drawing against a 400 by 300 window and one named font. The
// three helper types own what they hold and release it at the end of a test, so a test declares
// window, font and package in that order and the pieces go before the font and window they were
// built with. Measuring tests go through one helper that returns a rectangle around the anchor;
// layout tests build a linked list of pieces and check each one's string, font and place. Y grows
// downward, so what lies above the baseline has a negative top.
struct Window {
    Window() : win(wr_Create()) { wm_SetDrawableSize(win, 400, 300); }
    ~Window() { wr_Destroy(win); }
    WindowPtr win;
};

// The family is fixed by name so that measured and drawn text use the same face; the size stays as
// create_font() made it.
struct Font {
    Font() : f(create_font()) { font_set_name(f, "DejaVu Sans"); }
    ~Font() { destroy_font(f); }
    FontPtr f;
};

struct Package {
    ~Package() { destroyStringPackage(p); }
    // Starts null and is filled through its address. The destructor also runs when an ASSERT
    // leaves a test early, so it may hand over a null list.
    StringPackage *p = nullptr;
    // Copies the links, not the pieces, so a test can check the count before it indexes. The
    // pointers are good only while the package lives.
    std::vector<StringPackage *> pieces() const {
        std::vector<StringPackage *> v;
        for (StringPackage *q = p; q; q = q->next) v.push_back(q);
        return v;
    }
};

// The defaults read markup and put the left end of the baseline on the anchor. Horizontal codes
// run 0 left, 1 centre, 2 right; the vertical ones used here are 0 top, 2 middle, 3 baseline, 4
// bottom.
Rect extent(WindowPtr w, FontPtr f, std::vector<const char *> lines, int tex = 1, int h = 0, int v = 3,
            double rotation = 0) {
    Rect r{};
    // A fresh state for each call, so nothing remembered about an earlier string can affect this
    // one.
    uint8_t state = 0;
    std::vector<char *> s;
    // The call wants char pointers while the tests pass literals. The cast is valid only as long
    // as nobody writes through it.
    for (const char *l : lines) s.push_back(const_cast<char *>(l));
    EXPECT_EQ(GetLatexTextExtent(w, s.data(), static_cast<int>(s.size()), tex, f, h, v, &state, rotation, &r), 0);
    return r;
}

int width(const Rect &r) { return r.right - r.left; }
int height(const Rect &r) { return r.bottom - r.top; }

TEST(TexSymbols, NamesGiveTheirCharacters) {
    const struct {
        const char *name;
        // A code of 0 means that no symbol has this name; the empty name, passed with length 0,
        // must give the same answer.
        uint32_t code;
    } cases[] = {{"alpha", 0x3B1}, {"Omega", 0x3A9}, {"infty", 0x221E}, {"leq", 0x2264}, {"pm", 0xB1},
                 {"zeta", 0x3B6},  {"Delta", 0x394}, {"rightarrow", 0x2192}, {"in", 0x2208}, {"int", 0x222B},
                 {"circ", 0xB0},   {"nosuch", 0},    {"", 0}};
    for (auto &c : cases) EXPECT_EQ(wm_TexSymbol(c.name, std::string(c.name).size()), c.code) << c.name;
    EXPECT_EQ(wm_TexSymbol("alphabet", 5), 0x3B1u) << "the length counts, not the terminator";
}

TEST(TextLayout, PlainStringFollowsTheAlignment) {
    Window w;
    Font f;
    // The window's own metrics take no font argument, so the font has to be set here before they
    // are read. The layout calls get it as a parameter instead.
    wm_SetWindowFont(w.win, f.f);
    const int advance = wm_StringWidth(w.win, "Hello");
    // Stops early if the font gives no real width: near zero, the left, centre and right checks
    // below would all pass without proving anything.
    ASSERT_GT(advance, 10);
    const int ascent = wm_StringAscent(w.win), descent = wm_StringDescent(w.win);
    const Rect base = extent(w.win, f.f, {"Hello"});
    EXPECT_NEAR(width(base), advance, 1);
    EXPECT_NEAR(base.left, 0, 1);
    EXPECT_NEAR(base.top, -ascent, 2) << "baseline: the first line's baseline at the anchor";
    EXPECT_NEAR(base.bottom, descent, 2);
    const Rect centre = extent(w.win, f.f, {"Hello"}, 1, 1, 2);
    // Integer halves are close enough: an advance of 31 gives -15 against a true -15.5, within the
    // tolerance of 1.
    EXPECT_NEAR(centre.left, -advance / 2, 1);
    // A block centred on the anchor has top and bottom of equal size and opposite sign, say -8 and
    // 8, so their sum is near 0.
    EXPECT_NEAR(centre.top + centre.bottom, 0, 2) << "middle: centred on the anchor";
    const Rect right = extent(w.win, f.f, {"Hello"}, 1, 2, 0);
    EXPECT_NEAR(right.right, 0, 1);
    EXPECT_EQ(right.top, 0) << "top: the block hangs from the anchor";
    const Rect bottom = extent(w.win, f.f, {"Hello"}, 1, 0, 4);
    EXPECT_EQ(bottom.bottom, 0);
    /* The window's own extent of a plain string agrees. */
    wm_SetTextAlignment(w.win, 0, 3);
    Rect own;
    // This call takes its alignment from the window, which is why left and baseline were set
    // first: the same pair extent() uses by default.
    wm_GetTextExtent(w.win, "Hello", &own);
    EXPECT_NEAR(own.top, base.top, 2);
    EXPECT_NEAR(width(own), width(base), 1);
}

TEST(TextLayout, LinesStackAndAlignAcross) {
    Window w;
    Font f;
    const Rect one = extent(w.win, f.f, {"wide line"});
    const Rect two = extent(w.win, f.f, {"wide line", "x"}, 1, 1, 2);
    EXPECT_NEAR(height(two), 2 * height(one), 2);
    EXPECT_NEAR(width(two), width(one), 1) << "the widest line sets the width";
    EXPECT_NEAR(two.top + two.bottom, 0, 2);
    /* The second line is centred under the first. */
    Package pk;
    uint8_t state = 0;
    char *lines[] = {const_cast<char *>("wide line"), const_cast<char *>("x")};
    const double anchor[3] = {200, 100, 0};
    ASSERT_EQ(CreateLatexStringPackageForDrawing(lines, 2, 1, w.win, f.f, 1, 2, &state, 0, anchor, &pk.p), 0);
    auto pieces = pk.pieces();
    ASSERT_EQ(pieces.size(), 2u);
    wm_SetWindowFont(w.win, f.f);
    EXPECT_NEAR(pieces[1]->x, 200 - wm_StringWidth(w.win, "x") / 2, 1);
    EXPECT_NEAR(pieces[1]->y - pieces[0]->y, height(one), 2);
}

TEST(TextLayout, ScriptsAreSmallerAndShifted) {
    Window w;
    Font f;
    Package pk;
    uint8_t state = 0;
    // Without braces a script takes one character, so ^ covers just the 2; the braces make ij a
    // single subscript. That gives three pieces.
    char *line[] = {const_cast<char *>("x^2_{ij}")};
    const double anchor[3] = {50, 100, 0};
    ASSERT_EQ(CreateLatexStringPackageForDrawing(line, 1, 1, w.win, f.f, 0, 3, &state, 0, anchor, &pk.p), 0);
    EXPECT_EQ(state, 1) << "markup found";
    auto pieces = pk.pieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[0]->string, "x");
    EXPECT_STREQ(pieces[1]->string, "2");
    EXPECT_STREQ(pieces[2]->string, "ij");
    EXPECT_EQ(pieces[0]->y, 100) << "the base run sits on the anchor's baseline";
    EXPECT_LT(pieces[1]->y, 100) << "superscript raised";
    EXPECT_GT(pieces[2]->y, 100) << "subscript lowered";
    // Both scripts come out at the same size: the subscript is not shrunk again for following the
    // superscript.
    EXPECT_NEAR(font_get_size(pieces[1]->font), 7, 1e-9);
    EXPECT_NEAR(font_get_size(pieces[2]->font), 7, 1e-9);
    EXPECT_GT(pieces[1]->x, pieces[0]->x);
    /* Scripts are narrower than the same characters at full size. */
    EXPECT_LT(width(extent(w.win, f.f, {"x^{22}"})), width(extent(w.win, f.f, {"x22"})));
}

TEST(TextLayout, NamesFontsAndEscapes) {
    Window w;
    Font f;
    Package pk;
    uint8_t state = 0;
    // One line that splits wherever the font changes: alpha, a bold b, a bold italic c, then "d "
    // at size 20, then the rest in the serif face. The space that ends a command such as \bf is
    // swallowed, while the one after d is ordinary text and stays.
    char *line[] = {const_cast<char *>("\\alpha \\bf b{\\it c}\\fontsize{20}d \\fontname{DejaVu Serif}e\\_\\q")};
    const double anchor[3] = {10, 100, 0};
    ASSERT_EQ(CreateLatexStringPackageForDrawing(line, 1, 1, w.win, f.f, 0, 3, &state, 0, anchor, &pk.p), 0);
    auto pieces = pk.pieces();
    ASSERT_EQ(pieces.size(), 5u);
    // The two bytes are the UTF-8 form of U+03B1, the code the symbol table gives for alpha.
    EXPECT_STREQ(pieces[0]->string, "\xCE\xB1");
    EXPECT_EQ(font_get_weight(pieces[0]->font), 1);
    EXPECT_STREQ(pieces[1]->string, "b");
    EXPECT_EQ(font_get_weight(pieces[1]->font), 3);
    EXPECT_STREQ(pieces[2]->string, "c");
    EXPECT_EQ(font_get_angle(pieces[2]->font), 1);
    EXPECT_EQ(font_get_weight(pieces[2]->font), 3) << "groups inherit";
    EXPECT_STREQ(pieces[3]->string, "d ");
    EXPECT_EQ(font_get_angle(pieces[3]->font), 0) << "the group's italic ended with it";
    EXPECT_DOUBLE_EQ(font_get_size(pieces[3]->font), 20);
    // The escaped underscore is a plain character and starts no subscript, so it stays in the same
    // piece as e.
    EXPECT_STREQ(pieces[4]->string, "e_\\q") << "an unknown name stays as text";
    EXPECT_STREQ(font_get_name(pieces[4]->font), "DejaVu Serif");
}

TEST(TextLayout, PlainTextIsNotRead) {
    Window w;
    Font f;
    Package pk;
    uint8_t state = 0;
    char *line[] = {const_cast<char *>("x^2 \\alpha")};
    const double anchor[3] = {0, 0, 0};
    // The 0 after the line count turns markup off, so carets and backslashes come through
    // unchanged in a single piece.
    ASSERT_EQ(CreateLatexStringPackageForDrawing(line, 1, 0, w.win, f.f, 0, 3, &state, 0, anchor, &pk.p), 0);
    ASSERT_NE(pk.p, nullptr);
    EXPECT_STREQ(pk.p->string, "x^2 \\alpha");
    EXPECT_EQ(pk.p->next, nullptr);
    // This time markup reading is on but the string has none. The state goes from 0 to 2, where a
    // string with markup gives 1.
    uint8_t plain = 0;
    char *word[] = {const_cast<char *>("plain")};
    Rect r;
    GetLatexTextExtent(w.win, word, 1, 1, f.f, 0, 3, &plain, 0, &r);
    EXPECT_EQ(plain, 2) << "no markup: remembered as plain";
}

TEST(TextLayout, RotationTurnsTheBlock) {
    Window w;
    Font f;
    const Rect flat = extent(w.win, f.f, {"Rotated"}, 1, 0, 0);
    // With left and top alignment a flat block of 50 by 12 covers x 0 to 50 and y 0 to 12. Turned
    // by 90 degrees it covers x 0 to 12 and y -50 to 0, so width and height change places.
    const Rect up = extent(w.win, f.f, {"Rotated"}, 1, 0, 0, 90);
    EXPECT_NEAR(width(up), height(flat), 1);
    EXPECT_NEAR(height(up), width(flat), 1);
    EXPECT_NEAR(up.bottom, 0, 1) << "turned counter-clockwise, the text runs up from the anchor";
    EXPECT_NEAR(up.left, 0, 1);

    double xs[4], ys[4];
    uint8_t state = 0;
    char *line[] = {const_cast<char *>("Rotated")};
    // No rotation and a margin of 3 on each side. The corners come in the order lower left, lower
    // right, upper right, upper left.
    ASSERT_EQ(GetLatexTextRotatedBoundingRectangle(w.win, line, 1, 1, f.f, 0, 0, &state, 0, 3, xs, ys), 0);
    EXPECT_DOUBLE_EQ(xs[3], -3) << "upper left, grown by the margin";
    EXPECT_DOUBLE_EQ(ys[3], -3);
    EXPECT_NEAR(xs[1], width(flat) + 3, 1) << "lower right";
    EXPECT_NEAR(ys[1], height(flat) + 3, 1);
    EXPECT_DOUBLE_EQ(xs[0], -3);
    EXPECT_DOUBLE_EQ(ys[2], -3);
}

TEST(TextLayout, FontsThatCannotBeHadAnswerZero) {
    Window w;
    // Starts with a width other than zero, so the zero width checked below must have been written
    // by the failing call.
    Rect r{1, 2, 3, 4};
    uint8_t state = 0;
    char *line[] = {const_cast<char *>("x")};
    EXPECT_EQ(GetLatexTextExtent(w.win, line, 1, 1, nullptr, 0, 3, &state, 0, &r), -1);
    EXPECT_EQ(width(r), 0);
    FontPtr huge = create_font();
    font_set_size(huge, 1e6);
    EXPECT_EQ(GetLatexTextExtent(w.win, line, 1, 1, huge, 0, 3, &state, 0, &r), -1);
    destroy_font(huge);
}

TEST(TextDrawing, StringsLandInsideTheirExtent) {
    Window w;
    Font f;
    ColorPtr red = create_ColorPtr();
    // The count below looks for exactly 0xFF0000, so green and blue must still be zero as created.
    set_ColorPtr_red(red, 1);
    wm_SetWindowFont(w.win, f.f);
    wm_SetFGColorPtr(w.win, red);
    for (int h = 0; h < 3; ++h) {
        // Each pass needs a drawing without the last pass's red. Left-aligned text still there
        // from h = 0 would count as outside when h = 2.
        wm_SetDrawableSize(w.win, 400, 300);
        wm_SetTextAlignment(w.win, h, 2);
        wm_MoveTo(w.win, 200, 150);
        wm_DrawString(w.win, "Text");
        Rect e;
        wm_GetTextExtent(w.win, "Text", &e);
        // The extent is relative to the anchor; moving it by the pen position makes it comparable
        // with window pixels.
        guiOffsetRect(&e, 200, 150);
        int inside = 0, outside = 0;
        // Counts pure red pixels only, so blended edge pixels of another value are left out. The
        // box is widened by one pixel at the left and top, and its right and bottom edges count as
        // inside.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (wm_GetWindowPixel(w.win, x, y) == 0xFF0000u)
                    (x >= e.left - 1 && x <= e.right && y >= e.top - 1 && y <= e.bottom ? inside : outside)++;
        EXPECT_GT(inside, 20) << h;
        EXPECT_EQ(outside, 0) << h;
    }
    destroy_ColorPtr(red);
}

TEST(TextDrawing, PointsInPolygonsWithinATolerance) {
    // Corners as x, y pairs; the count passed along is 4 points, not 8 numbers.
    const int square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    EXPECT_TRUE(geoPtInPolygon(5, 5, square, 4, 0));
    EXPECT_FALSE(geoPtInPolygon(12, 5, square, 4, 1));
    // The point lies 2 to the right of the edge at x = 10, so tolerance 1 misses it and tolerance
    // 2 just reaches it.
    EXPECT_TRUE(geoPtInPolygon(12, 5, square, 4, 2));
    // A polygon without points contains nothing, however large the tolerance.
    EXPECT_FALSE(geoPtInPolygon(5, 5, nullptr, 0, 100));
    Rect r{0, 0, 10, 10};
    guiOffsetRect(&r, 3, -2);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, -2);
}

}  // namespace
