/* lexer.cpp — tokens of the host language.
 *
 * One pass over the source with a stack of open brackets: inside [] and {}
 * (and not inside a () nested in them) whitespace separates elements.
 */
#include "lang/lexer.h"

#include <cctype>
#include <cstdlib>

#include "lang/messages.h"

namespace kdlang {

namespace {

// Turns source text into a flat token vector in one left-to-right pass. Lexer::run calls step
// until the text is used up; step skips blanks and comments, handles line breaks and transposes
// itself, and leaves the rest to the number, identifier, string and punctuation scanners, which
// move pos_ past what they read. Tokens go out through emit, which also resets the flags
// valueEnded_ and sawSpace_ that decide how a later quote or blank is read. Malformed text raises
// a host error instead of giving a token.
struct Keyword {
    const char *word;
    Tok tok;
};

constexpr Keyword kKeywords[] = {
    {"if", Tok::KwIf},           {"elseif", Tok::KwElseif}, {"else", Tok::KwElse},
    {"end", Tok::KwEnd},         {"for", Tok::KwFor},       {"while", Tok::KwWhile},
    {"break", Tok::KwBreak},     {"continue", Tok::KwContinue},
    {"return", Tok::KwReturn},   {"function", Tok::KwFunction},
    {"try", Tok::KwTry},         {"catch", Tok::KwCatch},
};

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
public:
    Lexer(std::string_view src, const std::string &label) : src_(src), label_(label) {}

    std::vector<Token> run() {
        while (pos_ < src_.size()) step();
        // Closes the last statement when the source has no final line break; an empty source gives
        // Eof alone.
        if (!out_.empty() && out_.back().kind != Tok::Newline) emit(Tok::Newline, pos_, pos_);
        emit(Tok::Eof, pos_, pos_);
        return std::move(out_);
    }

private:
    std::string_view src_;
    // A reference, not a copy: the label must outlive the Lexer.
    const std::string &label_;
    size_t pos_ = 0;
    int line_ = 1;
    bool sawSpace_ = false;
    // True after a token that can end a value; a quote is then a transpose, and a blank inside []
    // may start a new element.
    bool valueEnded_ = false;
    std::string brackets_; /* '(' '[' '{', and 'a' for the parameters of @(...) */
    std::vector<Token> out_;

    // Gives '\0' past the end, so the scanners can look ahead without bounds checks of their own.
    char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }

    bool inElementList() const {
        return !brackets_.empty() && (brackets_.back() == '[' || brackets_.back() == '{');
    }

    [[noreturn]] void fail(const char *what) const {
        langError(LangMsg::ParseError, label_.c_str(), line_, what);
    }

    // Takes line_ as it stands, so a newline token must be emitted before line_ goes up. The
    // returned reference lasts until the next emit, which may reallocate out_.
    Token &emit(Tok kind, size_t from, size_t to) {
        Token t;
        t.kind = kind;
        t.line = line_;
        t.offset = from;
        t.end = to;
        out_.push_back(std::move(t));
        switch (kind) {
            case Tok::Number: case Tok::String: case Tok::Ident: case Tok::RParen:
            case Tok::RBracket: case Tok::RBrace: case Tok::Quote: case Tok::DotQuote:
            // Inside an index end is an operand, so a quote right after it is a transpose.
            case Tok::KwEnd:
                valueEnded_ = true;
                break;
            default:
                valueEnded_ = false;
        }
        sawSpace_ = false;
        return out_.back();
    }

    /* Whether an element starts at pos_ (whitespace before it, inside [] or {}):
     * "[a -b]" is two elements, "[a - b]" one. */
    bool elementStartsHere() const {
        char c = at(pos_), d = at(pos_ + 1);
        if (isIdentStart(c) || isDigit(c)) return true;
        switch (c) {
            case '.': return isDigit(d);
            case '\'': case '"': case '(': case '[': case '{': case '@': return true;
            case '~': return d != '=';
            // A sign starts an element when it is glued to what follows; a blank, '=' or line end
            // after it makes it a binary operator.
            case '+': case '-': return d != ' ' && d != '\t' && d != '=' && d != '\n' && d != '\r';
            default: return false;
        }
    }

    void step() {
        char c = at(pos_);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
            sawSpace_ = true;
            return;
        }
        // Tested before numbers and punctuation, or the dots would come out as Dot tokens. The
        // line break gives no token but counts as a blank, so values on either side of it inside
        // [] still get their comma.
        if (c == '.' && at(pos_ + 1) == '.' && at(pos_ + 2) == '.') {
            /* continuation: the rest of the line is a comment */
            while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
            if (pos_ < src_.size()) {
                ++pos_;
                ++line_;
            }
            sawSpace_ = true;
            return;
        }
        // Stops in front of the line break, so the newline still ends the statement or the row.
        if (c == '%') {
            while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
            return;
        }
        if (c == '\n') {
            if (inElementList())
                emit(Tok::Semi, pos_, pos_ + 1);
            else
                emit(Tok::Newline, pos_, pos_ + 1);
            ++pos_;
            ++line_;
            return;
        }
        // Must run before the quote test below: the emitted comma clears valueEnded_, so in [a
        // 'x'] the quote opens a string, while in [a'] it is a transpose.
        if (inElementList() && sawSpace_ && valueEnded_ && elementStartsHere())
            emit(Tok::Comma, pos_, pos_);

        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)))) return number();
        if (isIdentStart(c)) return identifier();
        if (c == '\'') {
            if (valueEnded_) {
                emit(Tok::Quote, pos_, pos_ + 1);
                ++pos_;
                return;
            }
            return string();
        }
        if (c == '"') langError(LangMsg::DoubleQuoted, label_.c_str(), line_);
        return punctuation();
    }

    void number() {
        size_t start = pos_;
        while (isDigit(at(pos_))) ++pos_;
        // The dot belongs to the number unless it starts an operator or a continuation: 1.5 takes
        // it, 1.*x gives 1 and .*, and 1... leaves all three dots.
        if (at(pos_) == '.' && !(at(pos_ + 1) == '.' && at(pos_ + 2) == '.')) {
            char d = at(pos_ + 1);
            bool isOperator = d == '*' || d == '/' || d == '\\' || d == '^' || d == '\'';
            if (!isOperator) {
                ++pos_;
                while (isDigit(at(pos_))) ++pos_;
            }
        }
        char e = at(pos_);
        if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
            // Looks ahead with p so that pos_ moves only if digits follow the exponent letter:
            // 2e-3 is one number, while 2e leaves the e for the letter check below to refuse.
            size_t p = pos_ + 1;
            if (at(p) == '+' || at(p) == '-') ++p;
            if (isDigit(at(p))) {
                while (isDigit(at(p))) ++p;
                pos_ = p;
            }
        }
        // strtod knows no d exponent, so 1d3 is rewritten as 1e3 and gives 1000.
        std::string text(src_.substr(start, pos_ - start));
        for (char &ch : text)
            if (ch == 'd' || ch == 'D') ch = 'e';
        if (isIdentStart(at(pos_)) || at(pos_) == '_') fail("Unexpected letters after a number.");
        Token &t = emit(Tok::Number, start, pos_);
        t.num = std::strtod(text.c_str(), nullptr);
    }

    void identifier() {
        size_t start = pos_;
        while (isIdentChar(at(pos_))) ++pos_;
        std::string word(src_.substr(start, pos_ - start));
        // Whole words are compared in exact case, so ending stays an identifier. Keyword tokens
        // carry no text.
        for (const Keyword &k : kKeywords) {
            if (word == k.word) {
                emit(k.tok, start, pos_);
                return;
            }
        }
        Token &t = emit(Tok::Ident, start, pos_);
        t.text = std::move(word);
    }

    void string() {
        size_t start = pos_++;
        std::string text;
        for (;;) {
            // A string may not span lines; testing before the read also keeps pos_ inside the
            // source.
            if (pos_ >= src_.size() || src_[pos_] == '\n')
                langError(LangMsg::UnterminatedString, label_.c_str(), line_);
            char ch = src_[pos_++];
            if (ch == '\'') {
                // A doubled quote stands for one: 'it''s' gives it's, while offset and end still
                // cover all seven source characters.
                if (at(pos_) == '\'') {
                    text += '\'';
                    ++pos_;
                    continue;
                }
                break;
            }
            text += ch;
        }
        Token &t = emit(Tok::String, start, pos_);
        t.text = std::move(text);
    }

    void punctuation() {
        struct Punct {
            const char *text;
            Tok tok;
        };
        /* longest first */
        static constexpr Punct kPuncts[] = {
            {"==", Tok::EqEq},      {"~=", Tok::NotEq},    {"<=", Tok::Le},
            {">=", Tok::Ge},        {"&&", Tok::AmpAmp},   {"||", Tok::BarBar},
            {".*", Tok::DotStar},   {"./", Tok::DotSlash}, {".\\", Tok::DotBackslash},
            {".^", Tok::DotCaret},  {".'", Tok::DotQuote}, {"+", Tok::Plus},
            {"-", Tok::Minus},      {"*", Tok::Star},      {"/", Tok::Slash},
            {"\\", Tok::Backslash}, {"^", Tok::Caret},     {"<", Tok::Lt},
            {">", Tok::Gt},         {"&", Tok::Amp},       {"|", Tok::Bar},
            {"~", Tok::Tilde},      {"=", Tok::Assign},
            {":", Tok::Colon},      {".", Tok::Dot},       {"@", Tok::At},
            {"(", Tok::LParen},     {")", Tok::RParen},    {"[", Tok::LBracket},
            {"]", Tok::RBracket},   {"{", Tok::LBrace},    {"}", Tok::RBrace},
            {",", Tok::Comma},      {";", Tok::Semi},
        };
        for (const Punct &p : kPuncts) {
            size_t len = std::char_traits<char>::length(p.text);
            // compare clips at the end of the source, so a two-character entry cannot match a lone
            // last character.
            if (src_.compare(pos_, len, p.text) != 0) continue;
            size_t start = pos_;
            pos_ += len;
            bool closesParams = false;
            switch (p.tok) {
                case Tok::LParen:
                    // Looks at the previous token rather than the previous character, so a blank
                    // between @ and ( makes no difference.
                    brackets_ += (!out_.empty() && out_.back().kind == Tok::At) ? 'a' : '(';
                    break;
                case Tok::LBracket: brackets_ += '['; break;
                case Tok::LBrace: brackets_ += '{'; break;
                case Tok::RParen:
                    if (!brackets_.empty()) {
                        closesParams = brackets_.back() == 'a';
                        brackets_.pop_back();
                    }
                    break;
                case Tok::RBracket: case Tok::RBrace:
                    if (!brackets_.empty()) brackets_.pop_back();
                    break;
                default: break;
            }
            emit(p.tok, start, pos_);
            /* "@(x) x+1" inside {} is one element: the parameter list does not end a value */
            if (closesParams) valueEnded_ = false;
            return;
        }
        char msg[64];
        unsigned char ch = static_cast<unsigned char>(at(pos_));
        if (std::isprint(ch))
            snprintf(msg, sizeof msg, "Invalid character '%c'.", ch);
        else
            snprintf(msg, sizeof msg, "Invalid character (code %u).", ch);
        fail(msg);
    }
};

}  // namespace

// Tokens own their text, so the result does not depend on src staying alive.
std::vector<Token> tokenize(std::string_view src, const std::string &label) {
    return Lexer(src, label).run();
}

const char *tokenName(Tok t) {
    // Indexed by the value of Tok: the names must stay in enum order, since the assertion below
    // checks their count but not their order.
    static constexpr const char *kNames[] = {
        "number", "string", "identifier",
        "'if'", "'elseif'", "'else'", "'end'", "'for'", "'while'", "'break'", "'continue'",
        "'return'", "'function'", "'try'", "'catch'",
        "'+'", "'-'", "'*'", "'/'", "'\\'", "'^'", "'.*'", "'./'", "'.\\'", "'.^'",
        "'''", "'.''", "'=='", "'~='", "'<'", "'<='", "'>'", "'>='",
        "'&'", "'|'", "'&&'", "'||'", "'~'",
        "'='", "':'", "'.'", "'@'", "'('", "')'", "'['", "']'", "'{'", "'}'",
        "','", "';'", "end of line", "end of input",
    };
    static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(Tok::Eof) + 1,
                  "kNames must have one entry per Tok");
    return kNames[static_cast<int>(t)];
}

}  // namespace kdlang
