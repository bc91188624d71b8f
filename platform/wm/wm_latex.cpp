/* wm_latex.cpp — the TeX-style layout of texts: lines of markup read into
 * runs of one font each (sub- and superscripts, symbol names, font
 * changes), measured with FreeType, aligned against an anchor and rotated
 * about it; the extent, the rotated rectangle and the pieces to draw.
 *
 * Divisions: symbol names; reading markup into runs; measuring and
 * placing; the entry points.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "wm.h"
#include "wm_internal.h"

/* ============================================================ symbol names */

namespace {

// Turns strings of TeX-like markup, or plain strings, into positioned runs of text, each in a
// single font. The three layout entry points share one path: lay_out decides whether to read
// markup, a MarkupReader splits each string into the runs of one Line, and measure sizes the runs
// with FreeType and places the block against an anchor at (0, 0). Each entry point then rotates
// that block its own way: into an integer extent, four exact corners, or a linked list of pieces
// at the caller's anchor. The Layout owns the run fonts until a piece takes one over, and
// destroyStringPackage frees the pieces. The symbol table serves both the reader and wm_TexSymbol.
struct TexSymbolName {
    const char *name;
    // Unicode code point; append_utf8 writes it into the run's text.
    uint32_t code;
};

/* Sorted by name (strcmp order) for the binary search. */
constexpr TexSymbolName kTexSymbols[] = {
    {"Delta", 0x394},      {"Downarrow", 0x21D3}, {"Gamma", 0x393},       {"Im", 0x2111},
    {"Lambda", 0x39B},     {"Leftarrow", 0x21D0}, {"Leftrightarrow", 0x21D4}, {"Omega", 0x3A9},
    {"Phi", 0x3A6},        {"Pi", 0x3A0},         {"Psi", 0x3A8},         {"Re", 0x211C},
    {"Rightarrow", 0x21D2}, {"Sigma", 0x3A3},     {"Theta", 0x398},       {"Uparrow", 0x21D1},
    {"Upsilon", 0x3A5},    {"Xi", 0x39E},         {"aleph", 0x2135},      {"alpha", 0x3B1},
    {"angle", 0x2220},     {"approx", 0x2248},    {"ast", 0x2217},        {"beta", 0x3B2},
    {"bullet", 0x2022},    {"cap", 0x2229},       {"cdot", 0xB7},         {"chi", 0x3C7},
    {"circ", 0xB0},        {"clubsuit", 0x2663},  {"cong", 0x2245},       {"copyright", 0xA9},
    {"cup", 0x222A},       {"deg", 0xB0},         {"delta", 0x3B4},       {"diamondsuit", 0x2666},
    {"div", 0xF7},         {"downarrow", 0x2193}, {"emptyset", 0x2205},   {"epsilon", 0x3B5},
    {"equiv", 0x2261},     {"eta", 0x3B7},        {"exists", 0x2203},     {"forall", 0x2200},
    {"gamma", 0x3B3},      {"geq", 0x2265},       {"heartsuit", 0x2665},  {"in", 0x2208},
    {"infty", 0x221E},     {"int", 0x222B},       {"iota", 0x3B9},        {"kappa", 0x3BA},
    {"lambda", 0x3BB},     {"langle", 0x2329},    {"lceil", 0x2308},      {"ldots", 0x2026},
    {"leftarrow", 0x2190}, {"leftrightarrow", 0x2194}, {"leq", 0x2264},   {"lfloor", 0x230A},
    {"mid", 0x7C},         {"mu", 0x3BC},         {"nabla", 0x2207},      {"neg", 0xAC},
    {"neq", 0x2260},       {"ni", 0x220B},        {"nu", 0x3BD},          {"omega", 0x3C9},
    {"oplus", 0x2295},     {"oslash", 0x2298},    {"otimes", 0x2297},     {"partial", 0x2202},
    {"perp", 0x22A5},      {"phi", 0x3C6},        {"pi", 0x3C0},          {"pm", 0xB1},
    {"prime", 0x2032},     {"propto", 0x221D},    {"psi", 0x3C8},         {"rangle", 0x232A},
    {"rceil", 0x2309},     {"rfloor", 0x230B},    {"rho", 0x3C1},         {"rightarrow", 0x2192},
    {"sigma", 0x3C3},      {"sim", 0x223C},       {"spadesuit", 0x2660},  {"subset", 0x2282},
    {"subseteq", 0x2286},  {"supset", 0x2283},    {"supseteq", 0x2287},   {"surd", 0x221A},
    {"tau", 0x3C4},        {"theta", 0x3B8},      {"times", 0xD7},        {"uparrow", 0x2191},
    {"upsilon", 0x3C5},    {"varpi", 0x3D6},      {"varsigma", 0x3C2},    {"vartheta", 0x3D1},
    {"vee", 0x2228},       {"wedge", 0x2227},     {"wp", 0x2118},         {"xi", 0x3BE},
    {"zeta", 0x3B6},
};

// Appends one code point in the shortest UTF-8 form. For alpha, 0x3B1, the top bits give 0xC0 |
// 0x0E = 0xCE and the low six give 0x80 | 0x31 = 0xB1.
void append_utf8(std::string &s, uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// The name is counted, so it need not end in a zero byte; the reader passes a pointer into the
// middle of its string. Matching is exact and case matters: "delta" and "Delta" are different
// entries. Returns 0 for an unknown name, which callers take as "no symbol".
uint32_t wm_TexSymbol(const char *name, size_t length) {
    if (!name) return 0;
    const std::string_view key(name, length);
    const auto *end = std::end(kTexSymbols);
    const auto *it = std::lower_bound(std::begin(kTexSymbols), end, key,
                                      [](const TexSymbolName &s, std::string_view k) { return std::string_view(s.name) < k; });
    // lower_bound only gives the first name not less than the key: "alph" lands on "alpha". The
    // equality test turns such a near hit into 0. An entry added out of order could be missed by
    // the search.
    return it != end && it->name == key ? it->code : 0;
}

/* ============================================= reading markup into runs */

namespace {

/* The font state of a group. */
struct Style {
    std::string family;
    // 1 after \rm, 3 after \bf; otherwise the weight of the caller's font.
    int weight;
    // 0 after \rm, 1 after \it, 2 after \sl; otherwise the angle of the caller's font.
    int angle;
    // Kept apart from scale so that \fontsize inside a script still shrinks: \fontsize{20} in a
    // first-level superscript gives 20 * 0.7 = 14 points.
    double points; /* the size before script scaling */
    double scale;  /* 1, then 7/10 per script level */
    double raise;  /* baseline shift in ems of the base size, up */
};

// A stretch of text in one font. The reader fills text, font and raise; measure fills the rest,
// with x counted from the left end of its line.
struct Run {
    std::string text;
    FontPtr font; /* owned: family, weight, angle, size in points */
    double raise; /* pixels, up */
    double x = 0, width = 0, ascent = 0, descent = 0;
};

// One input string. left is measured from the anchor, but baseline from the top of the block, so a
// position on the screen also needs the layout's y0.
struct Line {
    std::vector<Run> runs;
    double width = 0, ascent = 0, descent = 0, left = 0, baseline = 0;
};

// The destructor frees the run fonts, and a Run holds a bare pointer, so a copied Layout would
// free them twice; pass it by reference.
struct Layout {
    std::vector<Line> lines;
    double width = 0, height = 0, x0 = 0, y0 = 0; /* block, from the anchor, unrotated */
    // Cleared on unusable arguments or when a face cannot be had; the entry points then return -1
    // and the measurements are incomplete.
    bool ok = true;
    ~Layout() {
        for (Line &l : lines)
            for (Run &r : l.runs) destroy_font(r.font);
    }
};

constexpr double kScriptScale = 0.7;
constexpr double kSuperRaise = 0.4;
constexpr double kSubDrop = 0.2;

// Reads one string into one Line. text_ collects characters that belong to the style on top of the
// stack, so it must be flushed before that style changes, or they would come out in the new font.
// The stack starts with the base style and never becomes empty. Each string gets a reader of its
// own, so a font change does not carry over to the next line.
class MarkupReader {
public:
    MarkupReader(const Style &base, double ppp, double basePixels, Line &line)
        : ppp_(ppp), basePixels_(basePixels), line_(line) {
        stack_.push_back(base);
    }

    /* Reads the line as markup. */
    void read(const char *s) {
        p_ = s;
        group(false);
        // Text after the last style change is still pending here; without this flush the end of
        // the line would be lost.
        flush();
    }
    /* The line as it stands. */
    void plain(const char *s) {
        text_ = s ? s : "";
        flush();
    }

private:
    double ppp_, basePixels_;
    Line &line_;
    std::vector<Style> stack_;
    std::string text_;
    const char *p_ = nullptr;

    Style &style() { return stack_.back(); }

    void flush() {
        // No empty runs: a style change directly after another leaves nothing behind.
        if (text_.empty()) return;
        const Style &s = style();
        Run r;
        r.text = text_;
        r.font = create_font();
        font_set_name(r.font, s.family.c_str());
        font_set_weight(r.font, s.weight);
        font_set_angle(r.font, s.angle);
        font_set_units(r.font, 3);
        font_set_size(r.font, s.points * s.scale);
        // The shift is taken in ems of the caller's font size, not of the run's own, so \fontsize
        // does not alter how far a script moves.
        r.raise = s.raise * basePixels_;
        line_.runs.push_back(std::move(r));
        text_.clear();
    }

    // Replaces only the innermost level, so a change made inside braces ends with them: in "{\bf
    // a}b" only the a is bold.
    void set_style(const Style &s) {
        flush();
        style() = s;
    }

    /* Text up to the matching '}' (inside) or the end. */
    void group(bool inside) {
        while (*p_) {
            const char c = *p_;
            if (c == '}') {
                if (inside) {
                    ++p_;
                    return;
                }
                // A '}' with no open group is drawn as a character. An unclosed '{' is no error
                // either: its group ends with the string.
                text_ += c;
                ++p_;
            } else if (c == '{') {
                ++p_;
                push();
                group(true);
                pop();
            } else if (c == '^' || c == '_') {
                ++p_;
                script(c == '^');
            } else if (c == '\\') {
                command();
            } else {
                text_ += c;
                ++p_;
            }
        }
    }

    void push() {
        flush();
        stack_.push_back(style());
    }
    void pop() {
        // The pending text belongs to the level about to go, so it becomes a run first.
        flush();
        if (stack_.size() > 1) stack_.pop_back();
    }

    /* The script's argument: a group, a command or one character. */
    void script(bool up) {
        // A '^' or '_' at the very end has nothing to shift and stays as text: "x^" is drawn as it
        // is written.
        if (!*p_) {
            text_ += up ? '^' : '_';
            return;
        }
        push();
        Style s = style();
        // Uses the scale before it shrinks, so deeper scripts move by less. In "x^{a^b}", a has
        // raise 0.4 and scale 0.7; b has raise 0.4 + 0.4 * 0.7 = 0.68 and scale 0.49.
        s.raise += (up ? kSuperRaise : -kSubDrop) * s.scale;
        s.scale *= kScriptScale;
        // Assigned directly, since push has just flushed the text.
        style() = s;
        if (*p_ == '{') {
            ++p_;
            group(true);
        } else if (*p_ == '\\') {
            command();
        } else {
            const unsigned char *u = reinterpret_cast<const unsigned char *>(p_);
            const unsigned char *start = u;
            // Steps over a whole UTF-8 character; taking one byte would split an accented letter
            // between two runs.
            wmNextChar(u);
            text_.append(p_, static_cast<size_t>(u - start));
            p_ = reinterpret_cast<const char *>(u);
        }
        pop();
    }

    /* The text of a {...} argument, or "" when none follows. */
    bool argument(std::string *out) {
        // The first '}' ends the argument, so braces do not nest here. When it returns false,
        // neither p_ nor out has changed, and the caller can fall back to literal text.
        if (*p_ != '{') return false;
        const char *close = std::strchr(p_ + 1, '}');
        if (!close) return false;
        out->assign(p_ + 1, static_cast<size_t>(close - p_ - 1));
        p_ = close + 1;
        return true;
    }

    void command() {
        // start remembers the backslash so that an unknown command can be copied out unchanged.
        const char *start = p_++; /* the backslash */
        // The test for the end comes first because strchr also finds the terminating zero, which
        // would carry p_ past the end of the string.
        if (*p_ && std::strchr("\\{}_^", *p_)) {
            text_ += *p_++;
            return;
        }
        const char *name = p_;
        while (std::isalpha(static_cast<unsigned char>(*p_))) ++p_;
        const std::string_view word(name, static_cast<size_t>(p_ - name));
        /* A control word ends at the first non-letter; the spaces after it
         * only end it. */
        const char *afterWord = p_;
        // "\alpha  x" gives the symbol directly followed by x. Unknown commands go back to
        // afterWord, so "\foo bar" keeps its space. A lone backslash has an empty word and skips
        // nothing.
        if (!word.empty())
            while (*p_ == ' ') ++p_;
        Style s = style();
        if (word == "bf") {
            s.weight = 3;
            set_style(s);
        } else if (word == "it") {
            s.angle = 1;
            set_style(s);
        } else if (word == "sl") {
            s.angle = 2;
            set_style(s);
        } else if (word == "rm") {
            s.weight = 1;
            s.angle = 0;
            set_style(s);
        } else if (word == "fontname" || word == "fontsize") {
            std::string arg;
            if (!argument(&arg)) {
                p_ = afterWord;
                text_.append(start, static_cast<size_t>(p_ - start));
                return;
            }
            if (word == "fontname") {
                // An empty name keeps the current family.
                if (!arg.empty()) s.family = arg;
            } else {
                char *end = nullptr;
                const double points = std::strtod(arg.c_str(), &end);
                // strtod stops at the first character that is no part of a number, so "12pt"
                // counts as 12. Text without a number, or a size outside the open range 0 to 1000,
                // leaves the size as it was.
                if (end != arg.c_str() && std::isfinite(points) && points > 0 && points < 1000) s.points = points;
            }
            set_style(s);
        } else if (uint32_t code = wm_TexSymbol(name, word.size())) {
            // The symbol joins the pending text in the current font; no new run starts.
            append_utf8(text_, code);
        } else {
            p_ = afterWord;
            text_.append(start, static_cast<size_t>(p_ - start));
        }
    }
};

// Looks for the characters the reader treats specially. A string without them comes out the same
// either way; null strings are skipped.
bool has_markup(char *const *strings, int count) {
    for (int i = 0; i < count; ++i)
        if (strings[i] && std::strpbrk(strings[i], "\\^_{}")) return true;
    return false;
}

/* ================================================= measuring and placing */

double advance_of(FT_Face face, const std::string &text) {
    long advance = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text.c_str()); *p;)
        if (FT_Load_Char(face, wmNextChar(p), FT_LOAD_DEFAULT) == 0) advance += face->glyph->advance.x;
    // Advances add up in 26.6 fixed point, 64 units to a pixel. This is pen travel, not ink, so
    // trailing spaces count; a character that fails to load adds nothing.
    return advance / 64.0;
}

// Faces are shared by the whole process and resized on request, so a run in the base family may
// resize baseFace. The base metrics are therefore read before the loop, and each run's metrics
// right after its own sizing.
void measure(Layout &layout, double ppp, FontPtr base, int halign, int valign) {
    FT_Face baseFace = wmSizedFace(wmFontPattern(base), font_get_pointsize(base) * ppp);
    if (!baseFace) {
        layout.ok = false;
        return;
    }
    const double baseAscent = baseFace->size->metrics.ascender / 64.0;
    // FreeType gives the descender as negative below the baseline; here descents are positive
    // downward.
    const double baseDescent = -baseFace->size->metrics.descender / 64.0;
    const double baseHeight = std::max(baseFace->size->metrics.height / 64.0, baseAscent + baseDescent);
    double cap = baseAscent;
    if (FT_Load_Char(baseFace, 'H', FT_LOAD_DEFAULT) == 0) cap = baseFace->glyph->metrics.horiBearingY / 64.0;
    // Never negative, thanks to the max above. With ascent 9, descent 3 and height 14, the spare 2
    // makes the line's ascent 10 and its descent 4.
    const double spare = baseHeight - baseAscent - baseDescent; /* line gap, split over and under */

    double y = 0;
    for (Line &line : layout.lines) {
        // Each line starts from the base font's height, so an empty line still takes up room.
        line.ascent = baseAscent + spare / 2;
        line.descent = baseDescent + spare / 2;
        double x = 0;
        for (Run &r : line.runs) {
            FT_Face face = wmSizedFace(wmFontPattern(r.font), font_get_pointsize(r.font) * ppp);
            if (!face) {
                layout.ok = false;
                return;
            }
            r.x = x;
            r.width = advance_of(face, r.text);
            r.ascent = face->size->metrics.ascender / 64.0;
            r.descent = -face->size->metrics.descender / 64.0;
            // A raised run needs more room above the baseline and less below: ascent 7 raised by 4
            // asks for 11. A lowered run has a negative raise and asks for more below.
            line.ascent = std::max(line.ascent, r.ascent + r.raise);
            line.descent = std::max(line.descent, r.descent - r.raise);
            x += r.width;
        }
        line.width = x;
        line.baseline = y + line.ascent;
        y += line.ascent + line.descent;
        layout.width = std::max(layout.width, line.width);
    }
    layout.height = y;
    const double factor = halign == 1 ? 0.5 : halign == 2 ? 1.0 : 0.0;
    layout.x0 = -factor * layout.width;
    for (Line &line : layout.lines) line.left = layout.x0 + factor * (layout.width - line.width);
    const double firstAscent = layout.lines.empty() ? baseAscent : layout.lines[0].ascent;
    // y0 is the block's top relative to the anchor. 0 puts the top edge on the anchor, 1 the top
    // of a capital H in the first line, 2 the middle, 4 the bottom edge; anything else puts the
    // first baseline there.
    switch (valign) {
    case 0: layout.y0 = 0; break;
    case 1: layout.y0 = cap - firstAscent; break;
    case 2: layout.y0 = -layout.height / 2; break;
    case 4: layout.y0 = -layout.height; break;
    default: layout.y0 = -firstAscent; break;
    }
}

/* The lines laid out, unrotated, against an anchor at (0, 0). */
void lay_out(Layout &layout, WindowPtr w, char *const *strings, int count, int tex, FontPtr font, int halign,
             int valign, uint8_t *state) {
    if (!font || count < 0 || (count > 0 && !strings)) {
        layout.ok = false;
        return;
    }
    bool markup = false;
    if (tex) {
        // state remembers the decision between calls: 1 markup, 2 plain, anything else undecided.
        // A remembered answer is used without looking at the strings, so a caller that changes
        // them must reset it. With tex off it is neither read nor written.
        if (state && *state == 1) markup = true;
        else if (state && *state == 2) markup = false;
        else markup = has_markup(strings, count);
        if (state) *state = markup ? 1 : 2;
    }
    const double ppp = wm_PixelsPerPoint(w);
    const double basePoints = font_get_pointsize(font);
    Style base{font_get_name(font), font_get_weight(font), font_get_angle(font), basePoints, 1.0, 0.0};
    // With no strings there is still one empty line, so the block has zero width but the base
    // font's height.
    layout.lines.resize(static_cast<size_t>(std::max(count, 1)));
    for (int i = 0; i < count; ++i) {
        MarkupReader reader(base, ppp, basePoints * ppp, layout.lines[i]);
        if (markup) reader.read(strings[i]);
        else reader.plain(strings[i]);
    }
    measure(layout, ppp, font, halign, valign);
}

// At 90 degrees c is 0 and s is 1, so the point (10, 0) goes to (0, -10): text then runs up the
// screen.
struct Rotation {
    double c, s;
    explicit Rotation(double degrees) {
        // Reducing the angle first keeps large turns precise: 450 degrees becomes exactly 90
        // before the conversion to radians.
        const double a = std::fmod(degrees, 360.0) * M_PI / 180.0;
        c = std::cos(a);
        s = std::sin(a);
        /* Quarter turns exactly, so that rotated boxes stay on whole pixels. */
        if (std::fabs(c) < 1e-12) c = 0;
        if (std::fabs(s) < 1e-12) s = 0;
    }
    /* Counter-clockwise on the screen, whose y grows downward. */
    void apply(double x, double y, double *ox, double *oy) const {
        *ox = x * c + y * s;
        *oy = -x * s + y * c;
    }
};

}  // namespace

/* ========================================================== entry points */

int GetLatexTextExtent(WindowPtr w, char *const *strings, int count, int tex, FontPtr font, int halign,
                       int valign, uint8_t *state, double rotation, Rect *out) {
    if (out) *out = Rect{0, 0, 0, 0};
    Layout layout;
    lay_out(layout, w, strings, count, tex, font, halign, valign, state);
    if (!layout.ok) return -1;
    // A caller may pass no rectangle and still learn whether the layout works, and have state
    // filled in.
    if (!out) return 0;
    const Rotation rot(std::isfinite(rotation) ? rotation : 0.0);
    const double cx[4] = {layout.x0, layout.x0 + layout.width, layout.x0 + layout.width, layout.x0};
    const double cy[4] = {layout.y0 + layout.height, layout.y0 + layout.height, layout.y0, layout.y0};
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (int k = 0; k < 4; ++k) {
        double x, y;
        rot.apply(cx[k], cy[k], &x, &y);
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
    // The small tolerance absorbs rounding noise: a right edge of 12.0000000001 stays 12 instead
    // of growing to 13. Left and top round down and right and bottom round up, so the box encloses
    // the text block.
    out->left = static_cast<int32_t>(std::floor(l + 1e-9));
    out->top = static_cast<int32_t>(std::floor(t + 1e-9));
    out->right = static_cast<int32_t>(std::ceil(r - 1e-9));
    out->bottom = static_cast<int32_t>(std::ceil(b - 1e-9));
    return 0;
}

// The corners come in the order bottom left, bottom right, top right, top left of the unrotated
// block, relative to the anchor and not rounded. xs and ys must each hold four values; they are
// zero when the call fails.
int GetLatexTextRotatedBoundingRectangle(WindowPtr w, char *const *strings, int count, int tex, FontPtr font,
                                         int halign, int valign, uint8_t *state, double rotation, double margin,
                                         double xs[4], double ys[4]) {
    for (int k = 0; k < 4; ++k) xs[k] = ys[k] = 0;
    Layout layout;
    lay_out(layout, w, strings, count, tex, font, halign, valign, state);
    if (!layout.ok) return -1;
    if (!std::isfinite(margin)) margin = 0;
    const Rotation rot(std::isfinite(rotation) ? rotation : 0.0);
    // The margin is added before the rotation, so it stays even along each side of the turned box.
    const double left = layout.x0 - margin, right = layout.x0 + layout.width + margin;
    const double top = layout.y0 - margin, bottom = layout.y0 + layout.height + margin;
    const double cx[4] = {left, right, right, left};
    const double cy[4] = {bottom, bottom, top, top};
    for (int k = 0; k < 4; ++k) rot.apply(cx[k], cy[k], &xs[k], &ys[k]);
    return 0;
}

int CreateLatexStringPackageForDrawing(char *const *strings, int count, int tex, WindowPtr w, FontPtr font,
                                       int halign, int valign, uint8_t *state, double rotation,
                                       const double anchor[3], StringPackage **out) {
    // Text without any runs returns 0 with a null list, so a null list alone does not mean
    // failure.
    if (!out) return -1;
    *out = nullptr;
    Layout layout;
    lay_out(layout, w, strings, count, tex, font, halign, valign, state);
    if (!layout.ok || !anchor) return -1;
    const Rotation rot(std::isfinite(rotation) ? rotation : 0.0);
    StringPackage **tail = out;
    for (Line &line : layout.lines)
        for (Run &r : line.runs) {
            double x, y;
            // The start of the run on its baseline; raise counts upward while y grows downward,
            // hence the minus. Only this point is rotated, and the angle is not stored in the
            // piece.
            rot.apply(line.left + r.x, line.baseline + layout.y0 - r.raise, &x, &y);
            auto *piece = new StringPackage{};
            piece->string = new char[r.text.size() + 1];
            std::memcpy(piece->string, r.text.c_str(), r.text.size() + 1);
            const double px = anchor[0] + x, py = anchor[1] + y;
            // Clamping first keeps a huge anchor within the range of int32_t.
            piece->x = static_cast<int32_t>(std::lround(std::clamp(px, -1e9, 1e9)));
            piece->y = static_cast<int32_t>(std::lround(std::clamp(py, -1e9, 1e9)));
            piece->font = r.font;
            r.font = nullptr; /* the piece owns it now */
            *tail = piece;
            // tail points at the link to fill next, which keeps the pieces in reading order and
            // needs no special case for the first.
            tail = &piece->next;
        }
    return 0;
}

// Frees the whole list, strings and fonts included, so a caller must not keep a piece's font. next
// is read before its piece is deleted; a null list is fine.
void destroyStringPackage(StringPackage *p) {
    while (p) {
        StringPackage *next = p->next;
        delete[] p->string;
        destroy_font(p->font);
        delete p;
        p = next;
    }
}
