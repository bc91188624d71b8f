/* parser.cpp — recursive descent over the tokens of lexer.cpp.
 *
 * Divisions: statements; functions; expressions (lowest precedence first).
 */
#include "lang/parser.h"

#include <algorithm>
#include <initializer_list>

#include "lang/lexer.h"
#include "lang/messages.h"

namespace kdlang {

namespace {

// Turns the token list into a Program by recursive descent, with one token of input consumed at a
// time through pos_. program() reads the script's statements and then the functions; both go
// through block() and statement(), which call down the expression ladder from expression() to
// primary(). Each level of that ladder parses its operands with the next tighter level, so
// precedence is the call order. The methods share pos_, indexDepth_ and nesting_, and an error
// ends the parse through fail(), so no method has to recover or report failure to its caller.
class Parser {
public:
    // The whole source is tokenized here, before any parsing starts. The parser keeps only a view
    // of src and a reference to label, so both must outlive it.
    Parser(std::string_view src, const std::string &label)
        : src_(src), label_(label), toks_(tokenize(src, label)) {}

    ProgramPtr program(bool fromFile) {
        auto prog = std::make_shared<Program>();
        prog->source = label_;
        prog->fromFile = fromFile;
        // The bound is <= so that the text after the last newline is stored too, even when empty:
        // "a\nb" gives two lines, "a\n" gives "a" and an empty line, and an empty source gives one
        // empty line.
        for (size_t at = 0; at <= src_.size();) {
            size_t end = src_.find('\n', at);
            if (end == std::string_view::npos) end = src_.size();
            prog->lines.emplace_back(src_.substr(at, end - at));
            at = end + 1;
        }
        // Stops at the first 'function' or at the end of input. A stray 'end' does not stop it; it
        // reaches statement() and is rejected there.
        prog->script = block({Tok::KwFunction});
        while (peek() == Tok::KwFunction) {
            prog->functions.push_back(function());
            skipSeparators();
        }
        // Only further functions may follow a function, so a script statement after one, or a
        // surplus 'end', fails here.
        if (peek() != Tok::Eof) unexpected();
        return prog;
    }

private:
    std::string_view src_;
    const std::string &label_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    int indexDepth_ = 0; /* > 0 while parsing the arguments of an index: 'end' is a value */
    int nesting_ = 0;    /* open expressions and blocks, bounded so deep input cannot exhaust the stack */
    static constexpr int kMaxNesting = 1000;

    class Nest {
    public:
        // Counts up before testing, so level 1000 passes and level 1001 fails. statement(),
        // expression() and prefixed() each hold one, so a pair of parentheses costs two levels: an
        // expression statement of 498 nested pairs peaks at 3 + 2*498 = 999 and is accepted, while
        // one more pair is refused.
        explicit Nest(Parser &p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) p_.fail("Expressions or blocks are nested too deeply.");
        }
        ~Nest() { --p_.nesting_; }
        Nest(const Nest &) = delete;
        Nest &operator=(const Nest &) = delete;

    private:
        Parser &p_;
    };

    const Token &cur() const { return toks_[pos_]; }
    // Looking past the last token yields Eof, so callers can test peek(1) without a bounds check.
    Tok peek(size_t ahead = 0) const {
        size_t i = pos_ + ahead;
        return i < toks_.size() ? toks_[i].kind : Tok::Eof;
    }
    // Never moves beyond the last token, which keeps cur() valid however often it is called at the
    // end of input. The returned reference stays good after the advance because toks_ is not
    // changed once built.
    const Token &take() {
        const Token &t = toks_[pos_];
        if (pos_ + 1 < toks_.size()) ++pos_;
        return t;
    }
    bool accept(Tok k) {
        if (peek() != k) return false;
        take();
        return true;
    }

    // Reports the line of the current token, so whether a caller fails before or after a take()
    // decides which line the user sees.
    [[noreturn]] void fail(const std::string &what) const {
        langError(LangMsg::ParseError, label_.c_str(), cur().line, what.c_str());
    }
    [[noreturn]] void unexpected() const {
        if (peek() == Tok::Eof) fail("Unexpected end of input.");
        std::string what = "Unexpected ";
        what += tokenName(peek());
        if (peek() == Tok::Ident) what += " '" + cur().text + "'";
        fail(what + ".");
    }
    // Input that stops short, at a newline or the end, is reported by what was missing; any other
    // token is reported as unexpected itself.
    void expect(Tok k) {
        if (peek() != k) {
            if (peek() == Tok::Eof || peek() == Tok::Newline)
                fail(std::string("Expected ") + tokenName(k) + " before " + tokenName(peek()) + ".");
            unexpected();
        }
        take();
    }

    /* ========================================================= statements */

    static bool isOneOf(Tok t, std::initializer_list<Tok> set) {
        for (Tok s : set)
            if (s == t) return true;
        return false;
    }

    void skipSeparators() {
        while (peek() == Tok::Newline || peek() == Tok::Semi || peek() == Tok::Comma) take();
    }

    /* Statements up to one of the terminators (not consumed) or the end. */
    Block block(std::initializer_list<Tok> terminators, const char *opener = nullptr) {
        Block out;
        for (;;) {
            skipSeparators();
            // Without an opener the end of input is a normal finish, as for the script and for
            // function bodies. With one, the construct was never closed and the message names it.
            if (peek() == Tok::Eof) {
                if (opener) fail(std::string("'") + opener + "' is missing its 'end'.");
                return out;
            }
            // The terminator is left in place so that the caller can tell which one ended the
            // block, for example 'elseif' from 'else'.
            if (isOneOf(peek(), terminators)) return out;
            out.push_back(statement());
        }
    }

    /* After a statement: ';' hides its value, ',' or a newline shows it. */
    bool endOfStatement() {
        switch (peek()) {
            case Tok::Semi: take(); return false;
            case Tok::Comma: case Tok::Newline: take(); return true;
            case Tok::Eof: return true;
            // Closing keywords are left for the enclosing block, so "if a, b end" needs no
            // separator after b, and b is then displayed as if a comma had followed.
            case Tok::KwEnd: case Tok::KwElse: case Tok::KwElseif: case Tok::KwCatch:
                return true;
            // Two statements on one line without a separator, or a second '=' as in "a = b = c",
            // end up here.
            default: unexpected();
        }
    }

    // The line is read before anything is consumed, so a node carries the line its statement
    // starts on. Compound statements return straight after their 'end' without calling
    // endOfStatement(); a separator there is optional and skipped by block().
    StmtPtr statement() {
        Nest nest(*this);
        int line = cur().line;
        switch (peek()) {
            case Tok::KwIf: return ifStatement();
            case Tok::KwFor: return forStatement();
            case Tok::KwWhile: {
                take();
                auto s = std::make_unique<Stmt>(StmtKind::While, line);
                s->expr = expression();
                // block() skips leading separators, so the condition may be followed by a newline,
                // ',' or ';' alike.
                s->body = block({Tok::KwEnd}, "while");
                expect(Tok::KwEnd);
                return s;
            }
            case Tok::KwTry: return tryStatement();
            case Tok::KwBreak: case Tok::KwContinue: case Tok::KwReturn: {
                Tok k = take().kind;
                auto s = std::make_unique<Stmt>(k == Tok::KwBreak      ? StmtKind::Break
                                                : k == Tok::KwContinue ? StmtKind::Continue
                                                                       : StmtKind::Return,
                                                line);
                // The result is dropped because these statements have no value to show; the call
                // is made for its separator check.
                endOfStatement();
                return s;
            }
            // Reached only from within if, for, while or try bodies, since the script and function
            // blocks stop at this keyword themselves.
            case Tok::KwFunction:
                fail("Function definitions must come after the script's statements.");
            // A closing keyword that the current block does not list, such as 'else' inside a for
            // body or a second 'else' in an if.
            case Tok::KwEnd: case Tok::KwElse: case Tok::KwElseif: case Tok::KwCatch:
                unexpected();
            default: return simpleStatement();
        }
    }

    StmtPtr ifStatement() {
        auto s = std::make_unique<Stmt>(StmtKind::If, cur().line);
        take();
        // One turn per condition: 'elseif' adds another clause to the same node and loops, so a
        // whole chain shares one 'end' and does not deepen the nesting.
        for (;;) {
            IfClause clause;
            clause.cond = expression();
            clause.body = block({Tok::KwElseif, Tok::KwElse, Tok::KwEnd}, "if");
            s->clauses.push_back(std::move(clause));
            if (accept(Tok::KwElseif)) continue;
            // A missing else and an empty one both leave elseBody with no statements.
            if (accept(Tok::KwElse)) s->elseBody = block({Tok::KwEnd}, "if");
            expect(Tok::KwEnd);
            return s;
        }
    }

    StmtPtr forStatement() {
        auto s = std::make_unique<Stmt>(StmtKind::For, cur().line);
        take();
        // The header may be wrapped, as in "for (i = 1:3)". The opening parenthesis is remembered
        // so that the closing one is demanded exactly when it was given.
        bool paren = accept(Tok::LParen);
        if (peek() != Tok::Ident) fail("Expected a variable name after 'for'.");
        s->name = take().text;
        expect(Tok::Assign);
        s->expr = expression();
        if (paren) expect(Tok::RParen);
        s->body = block({Tok::KwEnd}, "for");
        expect(Tok::KwEnd);
        return s;
    }

    StmtPtr tryStatement() {
        auto s = std::make_unique<Stmt>(StmtKind::Try, cur().line);
        take();
        s->body = block({Tok::KwCatch, Tok::KwEnd}, "try");
        // The catch part is optional. When the token after 'catch' is not a lone name, as in
        // "catch disp(x)", nothing is consumed and it becomes the first statement of the handler.
        if (accept(Tok::KwCatch)) {
            /* "catch err" names the error only when the name stands alone on the line */
            if (peek() == Tok::Ident &&
                isOneOf(peek(1), {Tok::Newline, Tok::Semi, Tok::Comma, Tok::Eof}))
                s->name = take().text;
            s->elseBody = block({Tok::KwEnd}, "try");
        }
        expect(Tok::KwEnd);
        return s;
    }

    /* Whether a '[' at the cursor opens the target list of "[a, b] = ...". */
    bool atMultiAssign() const {
        // Looks ahead without moving pos_. All bracket kinds share one counter: in "[a, b(2)] = f"
        // it goes 1, 2, 1, 0, and the '=' after the token that reached 0 decides. Mismatched kinds
        // are not noticed here but by the real parse afterwards.
        int depth = 0;
        for (size_t i = pos_; i < toks_.size(); ++i) {
            switch (toks_[i].kind) {
                case Tok::LBracket: case Tok::LParen: case Tok::LBrace: ++depth; break;
                case Tok::RBracket: case Tok::RParen: case Tok::RBrace:
                    if (--depth == 0) return i + 1 < toks_.size() && toks_[i + 1].kind == Tok::Assign;
                    break;
                // A target list must close on its own line; past that the '[' is taken as a
                // matrix.
                case Tok::Newline: case Tok::Eof: return false;
                default: break;
            }
        }
        return false;
    }

    // Splits an already parsed expression into a variable name and its index steps. Anything that
    // does not lead down to an identifier through indexing and field access, such as a transpose
    // or a number, is refused.
    LValue toLValue(ExprPtr e) {
        LValue lv;
        std::vector<const Expr *> chain;
        const Expr *node = e.get();
        while (node->kind == ExprKind::Paren || node->kind == ExprKind::Brace ||
               node->kind == ExprKind::Field || node->kind == ExprKind::DynField) {
            chain.push_back(node);
            node = node->base.get();
        }
        if (node->kind != ExprKind::Ident)
            fail("The left-hand side of this assignment is not a variable or an indexed variable.");
        lv.name = node->text;
        // The walk runs from the outermost step inwards, so it is reversed: "a.b(3)" is collected
        // as (3), .b and stored as .b, (3), the order in which the steps apply to a.
        lv.chain.assign(chain.rbegin(), chain.rend());
        // chain points at nodes inside this tree. Handing over ownership does not relocate the
        // nodes, but the LValue must keep the tree for as long as chain is used.
        lv.tree = std::move(e);
        return lv;
    }

    StmtPtr simpleStatement() {
        int line = cur().line;
        // The lookahead has to come first, because "[a, b]" would otherwise be consumed as a
        // matrix literal, which toLValue() refuses.
        if (peek() == Tok::LBracket && atMultiAssign()) {
            auto s = std::make_unique<Stmt>(StmtKind::Assign, line);
            take();
            for (;;) {
                if (accept(Tok::Comma)) continue;
                if (accept(Tok::RBracket)) break;
                // '~' discards an output only when it stands alone. Otherwise it falls through to
                // postfix(), which has no prefix operators and rejects it.
                if (peek() == Tok::Tilde && (peek(1) == Tok::Comma || peek(1) == Tok::RBracket)) {
                    take();
                    LValue lv;
                    lv.tilde = true;
                    s->targets.push_back(std::move(lv));
                    continue;
                }
                // postfix() rather than expression(), so a target can be indexed but cannot
                // contain a binary operator at its top level.
                s->targets.push_back(toLValue(postfix()));
            }
            if (s->targets.empty()) fail("An assignment needs at least one target.");
            expect(Tok::Assign);
            s->expr = expression();
            s->display = endOfStatement();
            return s;
        }
        // The left side is parsed as an ordinary expression, and only a following '=' turns it
        // into a target. This is also why "a(end) = 1" works: the index is read by the same
        // arguments() as any other.
        ExprPtr e = expression();
        if (peek() == Tok::Assign) {
            take();
            auto s = std::make_unique<Stmt>(StmtKind::Assign, line);
            s->targets.push_back(toLValue(std::move(e)));
            s->expr = expression();
            s->display = endOfStatement();
            return s;
        }
        auto s = std::make_unique<Stmt>(StmtKind::ExprStmt, line);
        s->expr = std::move(e);
        s->display = endOfStatement();
        return s;
    }

    /* ========================================================== functions */

    std::unique_ptr<Function> function() {
        auto fn = std::make_unique<Function>();
        fn->line = cur().line;
        take();
        auto name = [&]() -> std::string {
            if (peek() != Tok::Ident) fail("Expected a name in the function definition.");
            return take().text;
        };
        // Three headers are accepted: "[a, b] = f", "a = f" and plain "f". An empty list "[] = f"
        // declares no outputs.
        if (accept(Tok::LBracket)) {
            while (!accept(Tok::RBracket)) {
                if (accept(Tok::Comma)) continue;
                fn->outputs.push_back(name());
            }
            expect(Tok::Assign);
            fn->name = name();
        } else {
            // Whether this name is the output or the function itself is known only once the next
            // token is seen.
            std::string first = name();
            if (accept(Tok::Assign)) {
                fn->outputs.push_back(first);
                fn->name = name();
            } else {
                fn->name = first;
            }
        }
        if (accept(Tok::LParen)) {
            while (!accept(Tok::RParen)) {
                if (accept(Tok::Comma)) continue;
                // An ignored parameter still takes its place in params, so later parameters keep
                // their positions.
                if (accept(Tok::Tilde)) {
                    fn->params.push_back("~");
                    continue;
                }
                fn->params.push_back(name());
            }
        }
        // A body ends at 'end', at the next 'function' or at the end of input, so the closing
        // 'end' is optional. It also means functions cannot be nested: an inner 'function' simply
        // starts the next one.
        fn->body = block({Tok::KwEnd, Tok::KwFunction});
        accept(Tok::KwEnd);
        return fn;
    }

    /* ======================================================== expressions */

    ExprPtr node(ExprKind k, int line) { return std::make_unique<Expr>(k, line); }

    /* A composite node is complete: its height is checked, since evaluating
     * and freeing a tree recurse over it. */
    static constexpr int kMaxDepth = 2000;
    // Children are finished before their parent, so looking one level down gives the full height.
    // nesting_ alone would not do: "a + b + c + ..." is built in a loop, and each operator makes
    // the tree one level taller without any deeper recursion in the parser.
    ExprPtr finish(ExprPtr e) {
        int d = 0;
        if (e->base) d = e->base->depth;
        for (const ExprPtr &k : e->kids) d = std::max(d, k->depth);
        for (const auto &row : e->rows)
            for (const ExprPtr &k : row) d = std::max(d, k->depth);
        e->depth = d + 1;
        if (e->depth > kMaxDepth) fail("Expressions are nested too deeply.");
        return e;
    }

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b) {
        // The line is read from a before a is moved into kids below.
        auto e = node(ExprKind::Binary, a->line);
        e->op = op;
        e->kids.push_back(std::move(a));
        e->kids.push_back(std::move(b));
        return finish(std::move(e));
    }

    ExprPtr expression() {
        Nest nest(*this);
        return orOr();
    }

    // Loosest level. The loop here and in the levels below groups to the left, so "a || b || c" is
    // (a || b) || c, while "a || b && c" is a || (b && c).
    ExprPtr orOr() {
        ExprPtr e = andAnd();
        while (accept(Tok::BarBar)) e = binary(Op::OrOr, std::move(e), andAnd());
        return e;
    }
    ExprPtr andAnd() {
        ExprPtr e = elementOr();
        while (accept(Tok::AmpAmp)) e = binary(Op::AndAnd, std::move(e), elementOr());
        return e;
    }
    // The element-wise operators bind tighter than the short-circuit ones: "a | b && c" is (a | b)
    // && c.
    ExprPtr elementOr() {
        ExprPtr e = elementAnd();
        while (accept(Tok::Bar)) e = binary(Op::Or, std::move(e), elementAnd());
        return e;
    }
    ExprPtr elementAnd() {
        ExprPtr e = comparison();
        while (accept(Tok::Amp)) e = binary(Op::And, std::move(e), comparison());
        return e;
    }
    // Comparisons chain to the left, so "1 < 2 < 3" compares the result of 1 < 2 with 3. Operands
    // are whole ranges: "1:3 == 2" is (1:3) == 2.
    ExprPtr comparison() {
        ExprPtr e = range();
        for (;;) {
            Op op;
            switch (peek()) {
                case Tok::EqEq: op = Op::Eq; break;
                case Tok::NotEq: op = Op::Ne; break;
                case Tok::Lt: op = Op::Lt; break;
                case Tok::Le: op = Op::Le; break;
                case Tok::Gt: op = Op::Gt; break;
                case Tok::Ge: op = Op::Ge; break;
                default: return e;
            }
            take();
            e = binary(op, std::move(e), range());
        }
    }
    ExprPtr range() {
        ExprPtr first = additive();
        if (peek() != Tok::Colon) return first;
        /* a bare ':' argument is handled by arguments(); here ':' joins two values */
        take();
        // Kids keep the written order: two are start and stop, three are start, step and stop, so
        // the meaning of the second depends on the count. A third ':' is not consumed and fails in
        // the caller. Operands are sums, so "1+1:5" is (1+1):5.
        auto e = node(ExprKind::Range, first->line);
        e->kids.push_back(std::move(first));
        e->kids.push_back(additive());
        if (accept(Tok::Colon)) e->kids.push_back(additive());
        return finish(std::move(e));
    }
    ExprPtr additive() {
        ExprPtr e = multiplicative();
        for (;;) {
            if (accept(Tok::Plus))
                e = binary(Op::Add, std::move(e), multiplicative());
            else if (accept(Tok::Minus))
                e = binary(Op::Sub, std::move(e), multiplicative());
            else
                return e;
        }
    }
    ExprPtr multiplicative() {
        ExprPtr e = unary();
        for (;;) {
            Op op;
            switch (peek()) {
                case Tok::Star: op = Op::Mul; break;
                case Tok::Slash: op = Op::Div; break;
                case Tok::Backslash: op = Op::LeftDiv; break;
                case Tok::DotStar: op = Op::ElMul; break;
                case Tok::DotSlash: op = Op::ElDiv; break;
                case Tok::DotBackslash: op = Op::ElLeftDiv; break;
                default: return e;
            }
            take();
            e = binary(op, std::move(e), unary());
        }
    }
    // Reads any run of signs and then one operand, parsed by the given method, which sets how
    // tightly the signs bind. It holds its own Nest because a long run such as "----x" recurses
    // without passing through expression().
    ExprPtr prefixed(ExprPtr (Parser::*operand)()) {
        Nest nest(*this);
        Op op;
        switch (peek()) {
            case Tok::Minus: op = Op::Neg; break;
            case Tok::Plus: op = Op::Plus; break;
            case Tok::Tilde: op = Op::Not; break;
            default: return (this->*operand)();
        }
        int line = cur().line;
        take();
        auto e = node(ExprKind::Unary, line);
        e->op = op;
        e->kids.push_back(prefixed(operand));
        return finish(std::move(e));
    }
    // With power() as the operand a sign covers the whole power: "-2^2" takes '-', then reads 2^2,
    // giving -(2^2).
    ExprPtr unary() { return prefixed(&Parser::power); }
    // Groups to the left: "2^3^2" is (2^3)^2 = 64. The exponent is read with postfix(), so
    // "2^-1^2" becomes (2^(-1))^2.
    ExprPtr power() {
        ExprPtr e = postfix();
        for (;;) {
            Op op;
            if (peek() == Tok::Caret)
                op = Op::Pow;
            else if (peek() == Tok::DotCaret)
                op = Op::ElPow;
            else
                return e;
            take();
            /* 2^-1: a sign may follow the power operator */
            e = binary(op, std::move(e), prefixed(&Parser::postfix));
        }
    }

    // Expects the opening token to be consumed already and call.kids to be empty, since an empty
    // list is how it knows that no comma is due yet.
    void arguments(Expr &call, Tok close) {
        ++indexDepth_;
        for (;;) {
            if (accept(close)) break;
            if (!call.kids.empty()) {
                if (peek() != Tok::Comma) unexpected();
                // After a comma the closing token is not tested again, so "f()" is accepted but
                // "f(1,)" fails in primary().
                take();
            }
            if (peek() == Tok::Colon && (peek(1) == Tok::Comma || peek(1) == close)) {
                call.kids.push_back(node(ExprKind::Colon, cur().line));
                take();
                continue;
            }
            call.kids.push_back(expression());
        }
        --indexDepth_;
    }

    // Each turn wraps what has been read so far, so "a.b(2)'" becomes a transpose of an index of a
    // field of a. Suffixes therefore bind tighter than every prefix and binary operator.
    ExprPtr postfix() {
        ExprPtr e = primary();
        for (;;) {
            int line = cur().line;
            switch (peek()) {
                case Tok::LParen: case Tok::LBrace: {
                    Tok open = take().kind;
                    auto call = node(open == Tok::LParen ? ExprKind::Paren : ExprKind::Brace, line);
                    call->base = std::move(e);
                    arguments(*call, open == Tok::LParen ? Tok::RParen : Tok::RBrace);
                    e = finish(std::move(call));
                    break;
                }
                case Tok::Dot: {
                    take();
                    if (peek() == Tok::Ident) {
                        auto f = node(ExprKind::Field, line);
                        f->text = take().text;
                        f->base = std::move(e);
                        e = finish(std::move(f));
                    } else if (accept(Tok::LParen)) {
                        auto f = node(ExprKind::DynField, line);
                        f->base = std::move(e);
                        // indexDepth_ is not raised for a computed field name, so 'end' in
                        // "a.(end)" is valid only if the whole expression already sits inside an
                        // index.
                        f->kids.push_back(expression());
                        expect(Tok::RParen);
                        e = finish(std::move(f));
                    } else {
                        fail("Expected a field name after '.'.");
                    }
                    break;
                }
                case Tok::Quote: case Tok::DotQuote: {
                    Tok t = take().kind;
                    auto u = node(ExprKind::Unary, line);
                    u->op = t == Tok::Quote ? Op::CTranspose : Op::Transpose;
                    u->kids.push_back(std::move(e));
                    e = finish(std::move(u));
                    break;
                }
                default: return e;
            }
        }
    }

    /* Rows of [] or {}: ';' ends a row, ',' separates elements; empty rows
     * and elements (from blank lines or trailing commas) are skipped. */
    void elementRows(Expr &lit, Tok close) {
        /* brackets restart the element grammar: a bare ':' is not an index here */
        std::vector<ExprPtr> row;
        for (;;) {
            if (peek() == close) {
                take();
                break;
            }
            // A Newline token is an error here, so a line break within a literal has to arrive as
            // Semi to end a row.
            if (peek() == Tok::Eof || peek() == Tok::Newline) unexpected();
            if (accept(Tok::Semi)) {
                if (!row.empty()) lit.rows.push_back(std::move(row));
                // The vector was moved from and is reused, so it is brought back to a known empty
                // state.
                row.clear();
                continue;
            }
            if (accept(Tok::Comma)) continue;
            row.push_back(expression());
            // Elements need a separator token between them. Row lengths are not compared:
            // "[1,2;3]" is stored as rows of two and one.
            if (peek() != close && peek() != Tok::Semi && peek() != Tok::Comma) unexpected();
        }
        // The last row usually has no ';' after it and is stored here.
        if (!row.empty()) lit.rows.push_back(std::move(row));
    }

    ExprPtr primary() {
        int line = cur().line;
        switch (peek()) {
            case Tok::Number: {
                auto e = node(ExprKind::Number, line);
                e->num = take().num;
                return e;
            }
            case Tok::String: {
                auto e = node(ExprKind::String, line);
                e->text = take().text;
                return e;
            }
            case Tok::Ident: {
                auto e = node(ExprKind::Ident, line);
                e->text = take().text;
                return e;
            }
            case Tok::KwEnd:
                // Outside an index 'end' can only close a block, so it is not a value here. The
                // counter stays raised inside nested brackets, which lets "x([1, end])" through.
                if (indexDepth_ == 0) unexpected();
                take();
                return node(ExprKind::End, line);
            // Parentheses leave no node of their own; they only affect grouping, so "(a)" and "a"
            // give the same tree.
            case Tok::LParen: {
                take();
                ExprPtr e = expression();
                expect(Tok::RParen);
                return e;
            }
            case Tok::LBracket: {
                take();
                auto e = node(ExprKind::Matrix, line);
                elementRows(*e, Tok::RBracket);
                return finish(std::move(e));
            }
            case Tok::LBrace: {
                take();
                auto e = node(ExprKind::CellLit, line);
                elementRows(*e, Tok::RBrace);
                return finish(std::move(e));
            }
            case Tok::At: {
                // The offset of '@' is saved before it is consumed because the function's source
                // text is cut from there later.
                size_t start = cur().offset;
                take();
                if (peek() == Tok::Ident) {
                    auto e = node(ExprKind::FuncHandle, line);
                    e->text = take().text;
                    return e;
                }
                if (!accept(Tok::LParen)) fail("Expected a function name or '(' after '@'.");
                auto e = node(ExprKind::AnonFn, line);
                while (!accept(Tok::RParen)) {
                    if (accept(Tok::Comma)) continue;
                    if (peek() != Tok::Ident) unexpected();
                    e->params.push_back(take().text);
                }
                /* the body is not inside the enclosing index: 'end' there is an error */
                int saved = indexDepth_;
                // Saved and restored rather than decremented, since the function may sit several
                // indexes deep. In "x(@() 1, end)" the second argument can still use 'end'.
                indexDepth_ = 0;
                e->kids.push_back(expression());
                indexDepth_ = saved;
                // The body's last token is the one just before the cursor. For "f = @(x) x+1;" the
                // text runs from '@' to the end of 1, giving "@(x) x+1" without the semicolon.
                size_t stop = toks_[pos_ > 0 ? pos_ - 1 : 0].end;
                e->text = std::string(src_.substr(start, stop > start ? stop - start : 0));
                return finish(std::move(e));
            }
            default: unexpected();
        }
    }
};

}  // namespace

// The parser lives only for this call, so src and label need to stay valid just until it returns.
// Tokenizing errors surface from the constructor, before any syntax error can.
ProgramPtr parseProgram(std::string_view src, const std::string &label, bool fromFile) {
    Parser p(src, label);
    return p.program(fromFile);
}

}  // namespace kdlang
