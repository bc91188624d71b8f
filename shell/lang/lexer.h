/* lexer.h — turns host-language source into tokens.
 *
 * The lexer settles the context-dependent bits so the parser does not have
 * to: a quote is a transpose or a string by what precedes it; inside [] and
 * {} whitespace between two values becomes a comma and a newline becomes a
 * row separator; "..." joins lines; "%" starts a comment.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kdlang {

enum class Tok : uint8_t {
    Number, String, Ident,
    /* keywords */
    KwIf, KwElseif, KwElse, KwEnd, KwFor, KwWhile, KwBreak, KwContinue, KwReturn,
    KwFunction, KwTry, KwCatch,
    /* operators */
    Plus, Minus, Star, Slash, Backslash, Caret,
    DotStar, DotSlash, DotBackslash, DotCaret,
    Quote, DotQuote, /* ' and .' as transposes */
    EqEq, NotEq, Lt, Le, Gt, Ge,
    Amp, Bar, AmpAmp, BarBar, Tilde,
    Assign, Colon, Dot, At,
    LParen, RParen, LBracket, RBracket, LBrace, RBrace,
    Comma, Semi, Newline, Eof,
};

struct Token {
    Tok kind;
    int line = 1;
    size_t offset = 0; /* of the token's first character */
    size_t end = 0;    /* one past its last character */
    double num = 0;
    std::string text; /* identifier name or string contents */
};

/* Raises the host error of a malformed source (an unterminated string, a
 * stray character); label names the source in the message. */
std::vector<Token> tokenize(std::string_view src, const std::string &label);

const char *tokenName(Tok t);

}  // namespace kdlang
