/* ast.h — the syntax tree of the host language.
 *
 * A parsed source is one Program: the script's statements and its local
 * functions.  Nodes are plain records with a one-byte kind; each kind uses
 * only the fields listed beside it below.  Programs are shared (anonymous
 * functions keep the tree they came from alive).
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kdlang {

/* ------------------------------------------------------------ expressions */

/* Operators of Unary and Binary nodes. */
enum class Op : uint8_t {
    Add, Sub, Mul, Div, LeftDiv, Pow,     /* + - * / \ ^ */
    ElMul, ElDiv, ElLeftDiv, ElPow,       /* .* ./ .\ .^ */
    Eq, Ne, Lt, Le, Gt, Ge,               /* == ~= < <= > >= */
    And, Or, AndAnd, OrOr,                /* & | && || */
    Neg, Plus, Not,                       /* unary - + ~ */
    Transpose, CTranspose,                /* .'  ' */
};

/* Kinds of expression, and the fields each one uses:
 *   Number     num
 *   String     text
 *   Colon      (a bare ':' as an index)
 *   End        (end inside an index)
 *   Ident      text = name
 *   Unary      op, kids[0]
 *   Binary     op, kids[0], kids[1]
 *   Range      kids = {start, stop} or {start, step, stop}
 *   Matrix     rows (each a list of elements)   [ ... ]
 *   CellLit    rows                             { ... }
 *   Paren      base, kids = arguments           base(...)
 *   Brace      base, kids = arguments           base{...}
 *   Field      base, text = field name          base.name
 *   DynField   base, kids[0] = name expression  base.(expr)
 *   FuncHandle text = function name             @name
 *   AnonFn     params, kids[0] = body, text = source   @(a, b) expr
 */
enum class ExprKind : uint8_t {
    Number, String, Colon, End, Ident, Unary, Binary, Range,
    Matrix, CellLit, Paren, Brace, Field, DynField, FuncHandle, AnonFn,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    ExprKind kind;
    Op op = Op::Add;
    int line = 0;
    int depth = 1; /* height of the subtree, bounded by the parser */
    double num = 0;
    std::string text;
    ExprPtr base;
    std::vector<ExprPtr> kids;
    std::vector<std::vector<ExprPtr>> rows;
    std::vector<std::string> params;

    Expr(ExprKind k, int ln) : kind(k), line(ln) {}
};

/* ------------------------------------------------------------- statements */

/* One target of an assignment: a variable and the accessors applied to it,
 * outermost first (x.a(2) is x, then .a, then (2)).  A '~' placeholder has
 * no name. */
struct LValue {
    std::string name;
    std::vector<const Expr *> chain; /* Paren, Brace, Field or DynField nodes */
    ExprPtr tree;                    /* owns the nodes of chain */
    bool tilde = false;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct IfClause {
    ExprPtr cond;
    Block body;
};

/* Kinds of statement, and the fields each one uses:
 *   ExprStmt   expr, display
 *   Assign     targets, expr, display
 *   If         clauses (cond, body), elseBody
 *   For        name, expr, body
 *   While      expr, body
 *   Try        body, name = catch variable (may be empty), elseBody = catch body
 *   Break, Continue, Return
 */
enum class StmtKind : uint8_t { ExprStmt, Assign, If, For, While, Try, Break, Continue, Return };

struct Stmt {
    StmtKind kind;
    int line = 0;
    bool display = false;
    ExprPtr expr;
    std::vector<LValue> targets;
    std::vector<IfClause> clauses;
    Block body;
    Block elseBody;
    std::string name;

    Stmt(StmtKind k, int ln) : kind(k), line(ln) {}
};

/* ------------------------------------------------------------- functions */

struct Function {
    std::string name;
    std::vector<std::string> params; /* a last "varargin" collects the rest */
    std::vector<std::string> outputs; /* a last "varargout" spreads a cell */
    Block body;
    int line = 0;
};

struct Program {
    std::string source;   /* file name or a short label, for messages */
    bool fromFile = false; /* source is a file's path */
    std::vector<std::string> lines; /* the text by line, echoed while Echo is on */
    Block script;
    std::vector<std::unique_ptr<Function>> functions;
};

using ProgramPtr = std::shared_ptr<const Program>;

}  // namespace kdlang
