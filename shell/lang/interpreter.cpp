/* interpreter.cpp — the evaluator: statements, assignments, expressions
 * and calls.
 *
 * Divisions: scopes and limits; running; workspace; statements;
 * assignment; expressions; calls; closures; output; errors.
 */
#include "lang/interpreter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "core/kd_exception.h"
#include "interp.h"
#include "lang/arrays.h"
#include "lang/display.h"
#include "lang/messages.h"
#include "lang/ops.h"
#include "lang/parser.h"
#include "lang/stack_guard.h"
#include "ut.h"

namespace kdlang {

/* ===================================================== scopes and limits */

/* One nested call: counted against the recursion limit and the stack. */
class Interpreter::CallDepth {
public:
    explicit CallDepth(Interpreter &in) : in_(in) {
        /* Top-level commands always run, so that a limit can be set back. */
        int limit = inGetMaxFrameCount();
        // Raised before depth_ is incremented, as the destructor does not run when a constructor
        // throws. With a limit of 3, calls entered at depth 0, 1 and 2 pass and one at depth 3
        // raises.
        if (in.depth_ > 0 && in.depth_ >= limit) langError(LangMsg::RecursionLimit, limit);
        checkStack();
        ++in.depth_;
    }
    ~CallDepth() { --in_.depth_; }
    CallDepth(const CallDepth &) = delete;
    CallDepth &operator=(const CallDepth &) = delete;

private:
    Interpreter &in_;
};

/* A workspace for one call (or the base one for callback strings), and the
 * program it runs; both restored on every way out. */
class Interpreter::FrameScope {
public:
    FrameScope(Interpreter &in, ProgramPtr program, const Function *fn, FunctionFilePtr file, int nargin,
               int nargout)
        : in_(in), saved_(in.cur_) {
        // Each frame lives in its own heap block, so cur_ and references into a frame stay valid
        // while frames_ grows under nested calls.
        auto f = std::make_unique<Frame>();
        f->function = fn;
        f->file = std::move(file);
        f->nargin = nargin;
        f->nargout = nargout;
        in.frames_.push_back(std::move(f));
        in.cur_ = in.frames_.back().get();
        // Holding the program here keeps its syntax tree alive while its statements run, even if
        // the name is registered anew meanwhile.
        in.running_.push_back(std::move(program));
        pushed_ = true;
    }
    /* The base workspace, for code that runs there. */
    explicit FrameScope(Interpreter &in) : in_(in), saved_(in.cur_) { in.cur_ = in.frames_.front().get(); }
    ~FrameScope() {
        // The base form only redirected cur_, so it has nothing to pop.
        if (pushed_) {
            in_.frames_.pop_back();
            in_.running_.pop_back();
        }
        // The saved pointer is restored rather than the last frame, since the interrupted code may
        // itself have been running in the base workspace above deeper frames.
        in_.cur_ = saved_;
    }
    FrameScope(const FrameScope &) = delete;
    FrameScope &operator=(const FrameScope &) = delete;

private:
    Interpreter &in_;
    Frame *saved_;
    bool pushed_ = false;
};

/* The array that `end` refers to while one subscript is evaluated. */
class Interpreter::EndScope {
public:
    // Contexts nest: in x(y(end)) the one for y lies on top, and x's is visible again once it is
    // popped.
    EndScope(Interpreter &in, EndContext ctx) : in_(in) { in.ends_.push_back(ctx); }
    ~EndScope() { in_.ends_.pop_back(); }
    EndScope(const EndScope &) = delete;
    EndScope &operator=(const EndScope &) = delete;

private:
    Interpreter &in_;
};

namespace {

/* Runs the program stack push/pop for code that runs in the current frame. */
class RunningScope {
public:
    RunningScope(std::vector<ProgramPtr> &stack, ProgramPtr p) : stack_(stack) { stack_.push_back(std::move(p)); }
    ~RunningScope() { stack_.pop_back(); }
    RunningScope(const RunningScope &) = delete;
    RunningScope &operator=(const RunningScope &) = delete;

private:
    std::vector<ProgramPtr> &stack_;
};

}  // namespace

void Interpreter::tick() {
    ++steps_;
    // A budget of 0 means no limit.
    if (stepBudget_ && steps_ > stepBudget_) {
        unsigned long long budget = stepBudget_;
        langError(LangMsg::StepLimit, budget);
    }
    checkInterrupt();
}

void Interpreter::checkInterrupt() {
    // Thrown again at each check once an exit is requested, so code that swallowed the first
    // ShellExit still unwinds.
    if (exitRequested_) throw ShellExit(exitStatus_);
    if (utIsInterruptPending()) utLongjmpIfInterruptPending();
}

void Interpreter::requestExit(int status) {
    exitRequested_ = true;
    exitStatus_ = status;
    throw ShellExit(status);
}

void Interpreter::notePlace(const Stmt &s) {
    std::exception_ptr e = std::current_exception();
    // exec calls this at each level while an error unwinds, innermost statement first. A bare
    // rethrow keeps the exception object, so equal pointers mean the place is already recorded.
    if (e == noted_.error) return; /* an inner statement noted it */
    const ProgramPtr &p = currentProgram();
    // Keeping the pointer also keeps the exception alive, so a later exception cannot appear at
    // the same address and be mistaken for it.
    noted_.error = e;
    // Code that did not come from a file leaves the source empty, which errorPlace reports as no
    // place.
    noted_.place = ErrorPlace{p && p->fromFile ? p->source : std::string(), s.line};
    HostError h = currentHostError();
    noted_.identifier = h.identifier();
    noted_.message = h.message();
}

bool Interpreter::errorPlace(ErrorPlace *out) const {
    // Only meaningful inside a catch handler; elsewhere there is no current exception and the
    // result is false.
    std::exception_ptr e = std::current_exception();
    if (!e || !noted_.error || noted_.place.source.empty()) return false;
    if (e != noted_.error) {
        /* the same error raised again as a new exception */
        HostError h = currentHostError();
        if (h.identifier() != noted_.identifier || h.message() != noted_.message) return false;
    }
    *out = noted_.place;
    return true;
}

Interpreter::Interpreter() {
    // Frame 0 is the base workspace. It stays in front for the interpreter's lifetime, and other
    // code finds it with frames_.front().
    frames_.push_back(std::make_unique<Frame>());
    cur_ = frames_.front().get();
}

Interpreter::~Interpreter() = default;

/* =============================================================== running */

const ProgramPtr &Interpreter::currentProgram() const {
    // A lasting empty pointer, so that a reference can be returned when nothing is running.
    static const ProgramPtr kNone;
    return running_.empty() ? kNone : running_.back();
}

void Interpreter::registerFunctions(const ProgramPtr &program) {
    // A later definition replaces an earlier one of the same name. The entry holds the program
    // because fn is a bare pointer into it, and the null file marks it as not belonging to a
    // function file.
    for (const auto &fn : program->functions) functions_[fn->name] = LocalFunction{program, fn.get(), nullptr};
}

void Interpreter::runScript(const ProgramPtr &program) {
    registerFunctions(program);
    FrameScope base(*this);
    if (program->script.empty() && !program->functions.empty()) {
        /* a file of functions only: running it calls its first function */
        callFunction(functions_[program->functions.front()->name], {}, 0);
        return;
    }
    RunningScope running(running_, program);
    // The resulting Flow is dropped, so a return at script level simply ends the script.
    execBlock(program->script);
}

void Interpreter::evalCode(const std::string &code, const std::string &label) {
    ProgramPtr program = parseProgram(code, label);
    registerFunctions(program);
    // Runs in the current workspace, without a new frame, so assignments made by the code stay
    // with the caller. A return inside it ends only this code.
    RunningScope running(running_, program);
    execBlock(program->script);
}

Values Interpreter::evalExpression(const std::string &code, int nargout) {
    ProgramPtr program = parseProgram(code, "eval");
    // Outputs can come only from a value, so statements such as assignments and loops are refused
    // before anything runs.
    if (program->script.size() != 1 || program->script.front()->kind != StmtKind::ExprStmt)
        langError(LangMsg::BadArgument, "eval", "code evaluated for outputs must be one expression.");
    RunningScope running(running_, program);
    return evalMulti(*program->script.front()->expr, nargout);
}

void Interpreter::evalInBase(const std::string &code) {
    // The scope also puts the interrupted workspace back when the callback raises.
    FrameScope base(*this);
    evalCode(code, "callback");
}

/* ============================================================= workspace */

const Value *Interpreter::findVariable(const std::string &name) const {
    auto it = frame().vars.find(name);
    return it == frame().vars.end() ? nullptr : &it->second;
}

void Interpreter::setVariable(const std::string &name, Value v) { frame().vars[name] = std::move(v); }

// Compares the active workspace, not the number of frames: code that a function runs in the base
// workspace counts as outside a function.
bool Interpreter::inFunction() const { return cur_ != frames_.front().get(); }
int Interpreter::currentNargin() const { return frame().nargin; }
int Interpreter::currentNargout() const { return frame().nargout; }

/* ============================================================ statements */

Flow Interpreter::execBlock(const Block &b) {
    for (const StmtPtr &s : b) {
        Flow f = exec(*s);
        // Break, Continue and Return travel upwards as return values: each block stops and passes
        // them on until a loop or a call absorbs them.
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Flow Interpreter::exec(const Stmt &s) {
    try {
        // The catch around each statement is what gives errors their line. The bare throw must
        // stay, since notePlace recognises an error by its unchanged exception object.
        return execStatement(s);
    } catch (...) {
        notePlace(s);
        throw;
    }
}

Flow Interpreter::execStatement(const Stmt &s) {
    // Both checks come before any work, so that runaway loops and deep nesting are stopped at the
    // next statement.
    tick();
    checkStack();
    if (inGetEcho()) echo(s);
    switch (s.kind) {
        case StmtKind::ExprStmt: execExprStmt(s); return Flow::Normal;
        case StmtKind::Assign: execAssign(s); return Flow::Normal;
        case StmtKind::If:
            // Conditions are evaluated one by one and the first true one ends the search, so later
            // conditions have no side effects.
            for (const IfClause &c : s.clauses)
                if (isTrue(eval1(*c.cond).get())) return execBlock(c.body);
            return execBlock(s.elseBody);
        case StmtKind::For: return execFor(s);
        case StmtKind::While:
            for (;;) {
                if (!isTrue(eval1(*s.expr).get())) return Flow::Normal;
                Flow f = execBlock(s.body);
                if (f == Flow::Break) return Flow::Normal;
                if (f == Flow::Return) return f;
                // Continue needs no case of its own: it has already ended the block. The tick lets
                // a loop with an empty body still be counted and interrupted.
                tick();
            }
        case StmtKind::Try: return execTry(s);
        case StmtKind::Break: return Flow::Break;
        case StmtKind::Continue: return Flow::Continue;
        case StmtKind::Return: return Flow::Return;
    }
    return Flow::Normal;
}

void Interpreter::show(const std::string &name, const Value &v) {
    write(displayNamed(name, v.get(), hostDisplayFormat()));
}

void Interpreter::execExprStmt(const Stmt &s) {
    const Expr &e = *s.expr;
    if (e.kind == ExprKind::Ident) {
        // A variable named on its own is shown under its own name and does not overwrite ans.
        if (const Value *v = findVariable(e.text)) {
            if (s.display) show(e.text, *v);
            return;
        }
    }
    // Asking for 0 outputs still lets a call return one value, which then goes to ans. For a list
    // such as c{:} each value is set in turn, so ans ends up as the last.
    Values vals = evalMulti(e, 0);
    for (Value &v : vals) {
        setVariable("ans", v);
        if (s.display) show("ans", v);
    }
}

void Interpreter::execAssign(const Stmt &s) {
    size_t n = s.targets.size();
    const LValue &first = s.targets.front();
    // Deletion is decided by the way it is written: x(2) = [] deletes, whereas y = []; x(2) = y is
    // an ordinary assignment of an empty value.
    bool deletion = n == 1 && !first.chain.empty() && first.chain.back()->kind == ExprKind::Paren &&
                    s.expr->kind == ExprKind::Matrix && s.expr->rows.empty();
    if (deletion) {
        assignTo(first, Value(), true);
    } else {
        // All values exist before the first target is written, so the right side sees the old
        // contents even of variables that are being assigned.
        Values vals = evalMulti(*s.expr, static_cast<int>(n));
        if (vals.size() < n) {
            if (vals.empty() && n == 1) {
                // The message names the function for both foo and foo(1), and falls back to a
                // general word for other expressions.
                const Expr &e = *s.expr;
                std::string what = e.kind == ExprKind::Ident ? e.text
                                   : (e.kind == ExprKind::Paren && e.base->kind == ExprKind::Ident) ? e.base->text
                                                                                                   : "expression";
                langError(LangMsg::NoValue, what.c_str());
            }
            langError(LangMsg::InsufficientOutputs);
        }
        for (size_t i = 0; i < n; ++i)
            if (!s.targets[i].tilde) assignTo(s.targets[i], vals[i], false);
    }
    // Shown only after all targets are written, and as whole variables: x(2) = 5 displays all of
    // x.
    if (!s.display) return;
    for (const LValue &lv : s.targets)
        if (!lv.tilde)
            if (const Value *v = findVariable(lv.name)) show(lv.name, *v);
}

Flow Interpreter::execFor(const Stmt &s) {
    // Evaluated once and held here, so changes the body makes to the variables in the expression
    // do not alter the loop.
    Value range = eval1(*s.expr);
    const vxArray *r = range.get();
    Dims d = dimsOf(r);
    size_t m = d[0];
    size_t cols = 1;
    // Dimensions after the first fold together: a 2-by-3-by-2 array gives 6 passes with a 2-by-1
    // column each. With no columns the body does not run and the loop variable keeps its old
    // value.
    for (size_t k = 1; k < d.size(); ++k) cols *= d[k];
    // Shortcut for ordinary ranges: a real double row needs only one scalar per pass instead of a
    // gathered array.
    bool scalarColumns = m == 1 && vxIsDouble(r) && !vxIsComplex(r);
    for (size_t j = 0; j < cols; ++j) {
        // The first pass was already counted when the statement started.
        if (j) tick();
        if (scalarColumns) {
            setVariable(s.name, makeScalar(vxGetPr(r)[j]));
        } else {
            std::vector<size_t> from(m);
            for (size_t i = 0; i < m; ++i) from[i] = i + m * j;
            setVariable(s.name, gather(r, from, {m, 1}));
        }
        Flow f = execBlock(s.body);
        if (f == Flow::Break) break;
        if (f == Flow::Return) return f;
    }
    return Flow::Normal;
}

Flow Interpreter::execTry(const Stmt &s) {
    size_t ends = ends_.size();
    // Declared outside the handler so that the catch part runs after the exception has been dealt
    // with; an error raised there is then noted as one of its own.
    HostError caught("", "");
    try {
        return execBlock(s.body);
    } catch (const ShellExit &) {
        throw;
    } catch (...) {
        caught = currentHostError();
    }
    ends_.resize(ends);
    // Set before the catch part runs, so that its code can query the last error.
    vxSetLastErrIdAndMsg(caught.identifier().c_str(), caught.message().c_str());
    if (!s.name.empty()) setVariable(s.name, errorStruct(caught.identifier(), caught.message()));
    return execBlock(s.elseBody);
}

/* ============================================================ assignment */

void Interpreter::assignTo(const LValue &lv, const Value &rhs, bool deletion) {
    if (lv.chain.empty()) {
        setVariable(lv.name, rhs);
        return;
    }
    auto &vars = frame().vars;
    auto it = vars.find(lv.name);
    if (it == vars.end()) {
        // There is nothing to delete from, so an unknown name is an error here, while an ordinary
        // assignment would create it.
        if (deletion) langError(LangMsg::UndefinedFunction, lv.name.c_str());
        // Built in a local value and stored only after success, so a failing x(0) = 1 does not
        // leave a new variable behind.
        Value fresh;
        assignChain(fresh, lv, 0, rhs, deletion);
        frame().vars[lv.name] = std::move(fresh);
        return;
    }
    /* element references of the map stay valid while subscripts run code */
    assignChain(it->second, lv, 0, rhs, deletion);
}

void Interpreter::assignChain(Value &base, const LValue &lv, size_t k, const Value &rhs, bool deletion) {
    // Works one link at a time: take the part out, let the next level change it, put it back. For
    // s.a(2) = 5, level 0 takes field a, level 1 assigns its element 2, then level 0 stores the
    // field again.
    const Expr &op = *lv.chain[k];
    bool last = k + 1 == lv.chain.size();
    switch (op.kind) {
        case ExprKind::Paren: {
            // Evaluated before base is changed, with base as the array that end refers to.
            std::vector<Subscript> subs = evalSubscripts(op.kids, base.get());
            if (last) {
                if (deletion)
                    indexDelete(base, subs);
                else
                    indexAssign(base, subs, rhs);
                return;
            }
            // Stays null when the element does not exist yet, and the deeper levels create it:
            // s(3).name = 'x' on a 1-by-2 struct builds a one-element struct, and the write below
            // grows s.
            Value sub;
            if (base && !isDeletionValue(base.get()) && subscriptsInRange(base.get(), subs)) {
                sub = indexRead(base.get(), subs);
                size_t n = vxGetNumberOfElements(sub.get());
                // The rest of the chain can apply to one element only, so s(1:2).a = 1 raises with
                // the count 2.
                if (n != 1) langError(LangMsg::CsListAssign, static_cast<int>(n));
            }
            assignChain(sub, lv, k + 1, rhs, deletion);
            indexAssign(base, subs, sub);
            return;
        }
        case ExprKind::Brace: {
            std::vector<Subscript> subs = evalSubscripts(op.kids, base.get());
            if (last) {
                braceAssign(base, subs, rhs);
                return;
            }
            Value sub;
            size_t pos = 0;
            bool detached = false;
            if (base && vxIsCell(base.get()) && subscriptsInRange(base.get(), subs)) {
                // In range but not exactly one element: the list is read only to report how many
                // there are.
                if (!singlePosition(base.get(), subs, &pos)) {
                    Values items = braceRead(base.get(), subs);
                    langError(LangMsg::CsListAssign, static_cast<int>(items.size()));
                }
                sub = cellElement(base.get(), pos);
                detached = true;
                /* the element leaves the cell while it is changed, so that it
                 * is not shared and changes in place */
                vxSetCell(base.edit(), pos, nullptr);
            }
            try {
                assignChain(sub, lv, k + 1, rhs, deletion);
            } catch (...) {
                // Puts the element back if the rest of the chain raises, so c{2}(0) = 1 leaves
                // c{2} as it was. Deeper levels have restored their own parts into sub by then.
                if (detached) vxSetCell(base.edit(), pos, sub.release());
                throw;
            }
            // Also covers an element that did not exist, growing the cell or creating it.
            braceAssign(base, subs, sub);
            return;
        }
        case ExprKind::Field: case ExprKind::DynField: {
            // Evaluated once, before the field is detached, so a dynamic name's expression runs a
            // single time and sees the struct intact.
            std::string name = fieldName(op);
            if (last) {
                fieldAssign(base, name, rhs);
                return;
            }
            Value sub;
            int f = -1;
            // Other bases go on with a null sub and are judged by fieldAssign, which creates a
            // struct, grows an empty one or raises.
            if (base && vxIsStruct(base.get()) && vxGetNumberOfElements(base.get()) == 1) {
                f = vxGetFieldNumber(base.get(), name.c_str());
                if (f >= 0) {
                    sub = fieldValue(base.get(), 0, f);
                    vxSetFieldByNumber(base.edit(), 0, f, nullptr); /* detached, as for cells */
                }
            }
            try {
                assignChain(sub, lv, k + 1, rhs, deletion);
            } catch (...) {
                // f is at least 0 only when the field was detached above, so it also serves as the
                // flag for restoring it.
                if (f >= 0) vxSetFieldByNumber(base.edit(), 0, f, sub.release());
                throw;
            }
            fieldAssign(base, name, sub);
            return;
        }
        default: langError(LangMsg::BadLhs);
    }
}

/* =========================================================== expressions */

Value Interpreter::eval1(const Expr &e) {
    Values vals = evalMulti(e, 1);
    if (vals.empty()) {
        std::string what = e.kind == ExprKind::Ident ? e.text
                           : (e.kind == ExprKind::Paren && e.base->kind == ExprKind::Ident) ? e.base->text
                                                                                           : "expression";
        langError(LangMsg::NoValue, what.c_str());
    }
    // Where one value is wanted, the rest of a list such as c{:} is dropped.
    return std::move(vals.front());
}

std::string Interpreter::fieldName(const Expr &e) {
    if (e.kind == ExprKind::Field) return e.text;
    Value name = eval1(*e.kids[0]);
    if (!isString(name.get()))
        langError(LangMsg::BadArgument, "dynamic field", "the field name must be a string.");
    return stringOf(name.get());
}

Values Interpreter::evalArgs(const std::vector<ExprPtr> &args) {
    // An invalid context hides any outer one, so end inside a call's arguments, as in x(f(end)),
    // raises instead of silently meaning the end of x.
    EndScope noEnd(*this, EndContext{nullptr, 0, 0, false});
    Values out;
    out.reserve(args.size());
    for (const ExprPtr &a : args) {
        // A bare colon reaches the function as the string ':', the same value that toSubscript
        // accepts as a colon.
        if (a->kind == ExprKind::Colon) {
            out.push_back(makeString(":"));
            continue;
        }
        Values vals = evalMulti(*a, 1);
        /* commands may name the variables they were given in messages */
        if (a->kind == ExprKind::Ident && vals.size() == 1) vals.front().setName(a->text);
        // A list expands in place: with a 1-by-3 cell c, f(c{:}) passes three arguments.
        for (Value &v : vals) out.push_back(std::move(v));
    }
    return out;
}

std::vector<Subscript> Interpreter::evalSubscripts(const std::vector<ExprPtr> &args, const vxArray *base) {
    std::vector<Subscript> subs;
    size_t n = args.size();
    subs.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        if (args[k]->kind == ExprKind::Colon) {
            subs.push_back(colonSubscript());
            continue;
        }
        // A scope for each subscript, since end depends on its place: in x(2, end) it is looked up
        // with k = 1 and n = 2. n counts the subscripts as written, before any list expands.
        EndScope end(*this, EndContext{base, k, n, true});
        Values vals = evalMulti(*args[k], 1);
        for (const Value &v : vals) subs.push_back(toSubscript(v.get()));
    }
    return subs;
}

Value Interpreter::evalMatrix(const Expr &e, bool cells) {
    Values rows;
    for (const auto &row : e.rows) {
        Values parts;
        for (const ExprPtr &el : row) {
            Values vals = evalMulti(*el, 1);
            for (Value &v : vals) {
                if (cells) {
                    // Each value gets a cell of its own, so {c} nests the cell c instead of
                    // joining its elements to the outer one.
                    Value c = makeCell({1, 1});
                    vxSetCell(c.edit(), 0, v.release());
                    parts.push_back(std::move(c));
                } else {
                    parts.push_back(std::move(v));
                }
            }
        }
        // A row may hold nothing, for instance when its only element is a list without values, and
        // is then left out of the join.
        if (parts.empty()) continue;
        // Values are joined side by side into a row first, and the finished rows are stacked
        // below. A single part skips concatenate and is used as it is.
        rows.push_back(parts.size() == 1 ? std::move(parts.front()) : concatenate(parts, 1));
    }
    if (rows.empty()) return cells ? makeCell({0, 0}) : makeEmpty();
    return rows.size() == 1 ? std::move(rows.front()) : concatenate(rows, 0);
}

Value Interpreter::evalRange(const Expr &e) {
    Values parts;
    for (const ExprPtr &k : e.kids) {
        parts.push_back(eval1(*k));
        const vxArray *a = parts.back().get();
        if (!isNumericLike(a)) langError(LangMsg::BadOperand, ":", vxGetClassName(a));
        // An empty operand makes the whole range empty, and the operands after it are not
        // evaluated.
        if (vxIsEmpty(a)) return makeNumeric(vxDOUBLE_CLASS, {1, 0});
    }
    const vxArray *start = parts.front().get();
    const vxArray *stop = parts.back().get();
    // Three operands are start, step and stop, two leave the step at 1. Only the first element of
    // each is used.
    double step = parts.size() == 3 ? elementAsDouble(parts[1].get(), 0) : 1.0;
    Value r = makeRange(elementAsDouble(start, 0), step, elementAsDouble(stop, 0));
    // The range is computed in double and converted afterwards: 'a':'e' becomes text again, though
    // only if both ends are char.
    if (vxIsChar(start) && vxIsChar(stop)) return convertTo(r.get(), vxCHAR_CLASS);
    // The first operand of an integer class decides the result, so an int8 start with a double
    // stop gives int8.
    for (const Value &p : parts)
        if (isIntegerClass(vxGetClassID(p.get()))) return convertTo(r.get(), vxGetClassID(p.get()));
    return r;
}

namespace {

bool logicalScalar(const Value &v) {
    const vxArray *a = v.get();
    // Operands of && and || must have exactly one element. Conditions of if and while go through
    // isTrue instead and are not held to this test.
    if (!isNumericLike(a) || vxGetNumberOfElements(a) != 1) langError(LangMsg::LogicalScalar);
    double d = elementAsDouble(a, 0);
    if (std::isnan(d)) langError(LangMsg::NanToLogical);
    return d != 0;
}

}  // namespace

Values Interpreter::evalMulti(const Expr &e, int nargout) {
    // Checked here as well as for statements, since a deeply nested expression recurses without
    // starting a new statement.
    checkStack();
    switch (e.kind) {
        case ExprKind::Number: return {makeScalar(e.num)};
        case ExprKind::String: return {makeString(e.text)};
        case ExprKind::Colon: return {makeString(":")};
        case ExprKind::End: {
            // The top entry belongs to the innermost index or call; evalArgs marks its entry
            // invalid.
            if (ends_.empty() || !ends_.back().valid) langError(LangMsg::EndOutsideIndex);
            const EndContext &c = ends_.back();
            return {makeScalar(static_cast<double>(endValue(c.array, c.k, c.n)))};
        }
        case ExprKind::Ident:
            // Variables come before functions, so assigning to a function's name hides the
            // function in that workspace.
            if (const Value *v = findVariable(e.text)) return {*v};
            return callNamed(e.text, {}, nargout);
        case ExprKind::Unary: return {unaryOp(e.op, eval1(*e.kids[0]))};
        case ExprKind::Binary:
            if (e.op == Op::AndAnd) {
                // The right side is not evaluated when the left decides, so b ~= 0 && a / b > 1
                // never divides by zero.
                if (!logicalScalar(eval1(*e.kids[0]))) return {makeBool(false)};
                return {makeBool(logicalScalar(eval1(*e.kids[1])))};
            }
            if (e.op == Op::OrOr) {
                if (logicalScalar(eval1(*e.kids[0]))) return {makeBool(true)};
                return {makeBool(logicalScalar(eval1(*e.kids[1])))};
            }
            {
                // Separate statements fix the order from left to right; C++ would leave the order
                // of two function arguments open.
                Value a = eval1(*e.kids[0]);
                Value b = eval1(*e.kids[1]);
                return {binaryOp(e.op, a, b)};
            }
        case ExprKind::Range: return {evalRange(e)};
        case ExprKind::Matrix: return {evalMatrix(e, false)};
        case ExprKind::CellLit: return {evalMatrix(e, true)};
        case ExprKind::Paren: case ExprKind::Brace: case ExprKind::Field: case ExprKind::DynField:
            return evalIndexed(e, nargout);
        case ExprKind::FuncHandle: return {makeFunctionHandle(e.text)};
        // The running program goes along because the handle refers to a node of its syntax tree.
        case ExprKind::AnonFn: return {makeClosure(e, currentProgram())};
    }
    return {};
}

Values Interpreter::evalIndexed(const Expr &e, int nargout) {
    const Expr &baseExpr = *e.base;
    Value base;
    if (e.kind == ExprKind::Paren && baseExpr.kind == ExprKind::Ident) {
        const Value *v = findVariable(baseExpr.text);
        // Not a variable, so the parentheses hold arguments. The arguments are evaluated before
        // the name is resolved, and nargout passes through to the call.
        if (!v) return callNamed(baseExpr.text, evalArgs(e.kids), nargout);
        base = *v;
    } else {
        Values bases = evalMulti(baseExpr, 1);
        // Only a single value can be indexed further: s.a(1) on a two-element struct array raises,
        // because s.a gives two values.
        if (bases.size() != 1) {
            if (bases.empty()) langError(LangMsg::NoValue, "expression");
            langError(LangMsg::CsListAssign, static_cast<int>(bases.size()));
        }
        base = std::move(bases.front());
    }
    // base keeps its own hold on the array, so b stays valid even if a subscript runs code that
    // reassigns the variable.
    const vxArray *b = base.get();
    switch (e.kind) {
        case ExprKind::Paren:
            // Parentheses on a handle call it; braces and fields on one raise.
            if (vxIsFunctionHandle(b)) return callHandle(b, evalArgs(e.kids), nargout);
            return {indexRead(b, evalSubscripts(e.kids, b))};
        case ExprKind::Brace:
            if (vxIsFunctionHandle(b)) langError(LangMsg::IndexFunctionHandle);
            return braceRead(b, evalSubscripts(e.kids, b));
        default:
            if (vxIsFunctionHandle(b)) langError(LangMsg::IndexFunctionHandle);
            return fieldRead(b, fieldName(e));
    }
}

/* ================================================================= calls */

/* Name resolution: the one place that decides what a name that is not a
 * variable stands for (the evaluator looks for a variable first wherever a
 * name is used as a value or indexed).  In order:
 *   1. a local function of the function file whose code is running;
 *   2. a local function of the running script or of code run by eval, seen
 *      from function files too, so that code handed to a shared helper
 *      still reaches the script's own functions;
 *   3. a command registered by the library;
 *   4. a built-in;
 *   5. a function file <name>.m in the folder of the script file being
 *      run, then in each folder of KDSH_PATH (colon-separated), in order;
 *   6. a graphics host function (newplot, closereq, gcf, ...).
 * Anything else is an undefined function or variable. */
Interpreter::Callee Interpreter::resolve(const std::string &name) {
    Callee c;
    if (const FunctionFile *file = frame().file.get()) {
        auto it = file->locals.find(name);
        if (it != file->locals.end()) {
            c.kind = Callee::UserFunction;
            // The file goes along into the callee's frame, so that function can in turn reach the
            // other local functions of its file.
            c.function = LocalFunction{file->program, it->second, frame().file};
            return c;
        }
    }
    auto fn = functions_.find(name);
    if (fn != functions_.end()) {
        c.kind = Callee::UserFunction;
        c.function = fn->second;
    } else if ((c.command = inFindCommand(name.c_str()))) {
        c.kind = Callee::Command;
    } else if ((c.builtin = findBuiltin(name))) {
        c.kind = Callee::Builtin;
    } else {
        // The disk is searched only after commands and built-ins, so a file of the same name does
        // not replace them.
        std::string path = findFunctionFile(name);
        if (path.empty()) {
            if ((c.builtin = findGraphicsBuiltin(name))) c.kind = Callee::Builtin;
            return c;
        }
        FunctionFilePtr file = loadFunctionFile(name, path);
        c.kind = Callee::UserFunction;
        // The file's first function is the one called from outside; the others are reachable only
        // through locals.
        c.function = LocalFunction{file->program, file->program->functions.front().get(), file};
    }
    return c;
}

namespace {

bool isIdentifier(const std::string &name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

bool statFile(const std::string &path, struct stat &st) {
    // A folder that happens to be named foo.m is not taken for a function file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string Interpreter::findFunctionFile(const std::string &name) const {
    /* a name that is not an identifier could reach outside the folders */
    if (!isIdentifier(name)) return {};
    std::vector<std::string> folders;
    if (!scriptFolder_.empty()) folders.push_back(scriptFolder_);
    // Read at each lookup, so a changed KDSH_PATH takes effect at once.
    if (const char *env = std::getenv("KDSH_PATH")) {
        std::string list = env;
        size_t from = 0;
        // Empty entries are skipped: "/a::/b" gives two folders. At the last entry to becomes the
        // list's length, from moves one past it and the loop ends.
        while (from <= list.size()) {
            size_t to = list.find(':', from);
            if (to == std::string::npos) to = list.size();
            if (to > from) folders.push_back(list.substr(from, to - from));
            from = to + 1;
        }
    }
    struct stat st;
    for (const std::string &folder : folders) {
        std::string path = folder + "/" + name + ".m";
        if (statFile(path, st)) return path;
    }
    return {};
}

FunctionFilePtr Interpreter::loadFunctionFile(const std::string &name, const std::string &path) {
    struct stat st;
    if (!statFile(path, st)) langError(LangMsg::FileRead, path.c_str());
    // Whole nanoseconds, so that two saves within the same second can still be told apart where
    // the file system records it.
    int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    int64_t size = static_cast<int64_t>(st.st_size);
    auto cached = fileCache_.find(path);
    // An unchanged file is not parsed again. If the time or size differs it is reloaded, while
    // frames still running the old one keep it through their own pointer.
    if (cached != fileCache_.end() && cached->second.mtimeNs == mtime && cached->second.size == size)
        return cached->second.file;

    std::ifstream in(path, std::ios::binary);
    if (!in) langError(LangMsg::FileRead, path.c_str());
    std::ostringstream text;
    text << in.rdbuf();
    ProgramPtr program = parseProgram(text.str(), path, true);
    // Only files made up of functions can be called by name; loose statements or a file without
    // functions raise.
    if (!program->script.empty() || program->functions.empty())
        langError(LangMsg::ScriptAsFunction, name.c_str(), path.c_str());
    auto file = std::make_shared<FunctionFile>();
    file->program = program;
    // The bare pointers stay valid because file->program owns the functions. emplace keeps the
    // first of two functions with the same name.
    for (const auto &fn : program->functions) file->locals.emplace(fn->name, fn.get());
    // Stored only after a successful parse, so a file with errors is tried afresh at the next
    // call.
    fileCache_[path] = CachedFile{file, mtime, size};
    return file;
}

bool Interpreter::isCallable(const std::string &name) const {
    // Looks in the same places as resolve and has to be kept in step with it, but does not load a
    // function file: true does not mean that the file parses.
    if (frame().file && frame().file->locals.count(name)) return true;
    return functions_.count(name) || inFindCommand(name.c_str()) || findBuiltin(name) ||
           !findFunctionFile(name).empty() || findGraphicsBuiltin(name);
}

Values Interpreter::callNamed(const std::string &name, const Values &args, int nargout) {
    Callee c = resolve(name);
    switch (c.kind) {
        case Callee::UserFunction: return callFunction(c.function, args, nargout);
        case Callee::Command: return callCommand(name, c.command, args, nargout);
        case Callee::Builtin: return callBuiltin(*c.builtin, args, nargout);
        case Callee::None: break;
    }
    langError(LangMsg::UndefinedFunction, name.c_str());
}

Values Interpreter::callFunction(const LocalFunction &lf, const Values &args, int nargout) {
    CallDepth depth(*this);
    const Function &f = *lf.function;
    // varargin is special only as the last parameter, and varargout only as the last output.
    bool varargin = !f.params.empty() && f.params.back() == "varargin";
    size_t fixedIn = varargin ? f.params.size() - 1 : f.params.size();
    // Too few arguments are allowed: the missing parameters stay undefined and raise only when the
    // body uses them.
    if (!varargin && args.size() > fixedIn) langError(LangMsg::TooManyInputs);
    bool varargout = !f.outputs.empty() && f.outputs.back() == "varargout";
    size_t fixedOut = varargout ? f.outputs.size() - 1 : f.outputs.size();
    if (!varargout && static_cast<size_t>(std::max(nargout, 0)) > fixedOut) langError(LangMsg::TooManyOutputs);

    // The checks above run in the caller's workspace; from here on frame() is the new one.
    FrameScope scope(*this, lf.program, &f, lf.file, static_cast<int>(args.size()), nargout);
    auto &vars = frame().vars;
    for (size_t i = 0; i < fixedIn && i < args.size(); ++i)
        if (f.params[i] != "~") vars[f.params[i]] = args[i];
    if (varargin) {
        // For f(a, varargin) called with three arguments, fixedIn is 1 and extra is 2. Without
        // extras varargin still exists, as a 1-by-0 cell.
        size_t extra = args.size() > fixedIn ? args.size() - fixedIn : 0;
        Value rest = makeCell({1, extra});
        vxArray *r = rest.edit();
        for (size_t i = 0; i < extra; ++i) vxSetCell(r, i, Value(args[fixedIn + i]).release());
        vars["varargin"] = std::move(rest);
    }
    // The Flow is dropped because a return has done its work once the body stops.
    execBlock(f.body);

    Values out;
    // One output is collected even when none was asked for, so that a call written as a statement
    // can set ans.
    size_t want = static_cast<size_t>(std::max(nargout, 1));
    for (size_t i = 0; i < fixedOut && out.size() < want; ++i) {
        auto it = vars.find(f.outputs[i]);
        if (it != vars.end()) {
            out.push_back(it->second);
        } else if (static_cast<int>(i) < nargout) {
            // An unset output is an error only if the caller asked for it. With nargout 0 an unset
            // first output merely gives an empty list.
            langError(LangMsg::UnassignedOutput, f.outputs[i].c_str(), f.name.c_str());
        } else {
            return out;
        }
    }
    // The cell's elements supply the outputs after the fixed ones: with fixedOut 1 and nargout 3,
    // its first two are taken.
    if (varargout && out.size() < want) {
        auto it = vars.find("varargout");
        if (it != vars.end() && vxIsCell(it->second.get())) {
            const vxArray *vo = it->second.get();
            for (size_t i = 0; i < vxGetNumberOfElements(vo) && out.size() < want; ++i)
                out.push_back(cellElement(vo, i));
        }
        if (static_cast<int>(out.size()) < nargout)
            langError(LangMsg::UnassignedOutput, "varargout", f.name.c_str());
    }
    return out;
}

Values Interpreter::callCommand(const std::string &name, vxGatewayFcn fcn, const Values &args, int nargout) {
    CallDepth depth(*this);
    // Declared before the temporary scope, so the results outlive the arrays that end with it.
    Values out;
    vxTemporaryScope scope;
    std::vector<const vxArray *> in;
    in.reserve(args.size());
    for (const Value &a : args) in.push_back(a.get());
    // At least one slot, since a command may store a result even when called with nargout 0.
    size_t slots = static_cast<size_t>(std::max(nargout, 1));
    std::vector<vxArray *> res(slots, nullptr);
    fcn(nargout, res.data(), static_cast<int>(in.size()), in.data());
    for (size_t i = 0; i < slots; ++i) {
        vxArray *r = res[i];
        if (!r) {
            // A gap within the requested outputs is an error; beyond them the first empty slot
            // just ends the list.
            if (static_cast<int>(i) < nargout) langError(LangMsg::CommandOutputMissing, name.c_str());
            break;
        }
        /* a shared copy, whatever the command handed out: a new array (which
         * then dies with the scope), an input, or an array it keeps itself */
        out.push_back(Value::share(r));
    }
    return out;
}

Values Interpreter::callBuiltin(const BuiltinEntry &b, const Values &args, int nargout) {
    int n = static_cast<int>(args.size());
    if (n < b.minArgs) langError(LangMsg::NotEnoughInputs);
    // A negative maximum means no limit, for outputs as well.
    if (b.maxArgs >= 0 && n > b.maxArgs) langError(LangMsg::TooManyInputs);
    if (b.maxOutputs >= 0 && nargout > b.maxOutputs) langError(LangMsg::TooManyOutputs);
    vxTemporaryScope scope;
    BuiltinCall call{*this, b.name, nargout, args, {}};
    b.fn(call);
    if (static_cast<int>(call.out.size()) < nargout) langError(LangMsg::TooManyOutputs);
    size_t keep = static_cast<size_t>(std::max(nargout, 1));
    // A built-in may put out more values than requested; the extras are cut here so that callers
    // see the same counts as from other calls.
    if (call.out.size() > keep) call.out.resize(keep);
    return std::move(call.out);
}

Values Interpreter::callHandle(const vxArray *handle, const Values &args, int nargout) {
    if (const Closure *c = findClosure(handle)) {
        Closure copy = *c; /* the table may change while it runs */
        return callClosure(copy, args, nargout);
    }
    const char *name = vxGetFunctionHandleName(handle);
    // A plain handle stores only a name, which is resolved anew at each call from the workspace
    // where the call is made.
    return callNamed(name ? name : "", args, nargout);
}

Values Interpreter::callValue(const Value &fn, const Values &args, int nargout) {
    const vxArray *f = fn.get();
    if (vxIsFunctionHandle(f)) return callHandle(f, args, nargout);
    if (isString(f) && !vxIsEmpty(f)) return callNamed(stringOf(f), args, nargout);
    if (vxIsCell(f) && !vxIsEmpty(f)) {
        // The caller's arguments come first, then those stored in the cell: {@f, 5} called with
        // (a, b) runs f(a, b, 5).
        Values all = args;
        for (size_t i = 1; i < vxGetNumberOfElements(f); ++i) all.push_back(cellElement(f, i));
        Value head = cellElement(f, 0);
        // A cell in the first place is refused, so this function calls itself at most once.
        if (vxIsCell(head.get())) langError(LangMsg::NotAFunction);
        return callValue(head, all, nargout);
    }
    langError(LangMsg::NotAFunction);
}

/* ============================================================== closures */

namespace {

void collectNames(const Expr &e, std::vector<std::string> &names) {
    // Function names are gathered too; makeClosure keeps only those that are variables at that
    // moment.
    if (e.kind == ExprKind::Ident) names.push_back(e.text);
    if (e.base) collectNames(*e.base, names);
    for (const ExprPtr &k : e.kids) collectNames(*k, names);
    for (const auto &row : e.rows)
        for (const ExprPtr &k : row) collectNames(*k, names);
}

}  // namespace

Value Interpreter::makeClosure(const Expr &anon, const ProgramPtr &program) {
    Closure c;
    // node is a bare pointer into the syntax tree, so the closure holds the program to keep it
    // valid.
    c.program = program;
    c.node = &anon;
    // Lets the body call local functions of the file in which the closure was made.
    c.file = frame().file;
    std::vector<std::string> names;
    collectNames(*anon.kids[0], names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string &n : names) {
        // Parameters get their values from the call, so variables of the same name are not
        // captured.
        if (std::find(anon.params.begin(), anon.params.end(), n) != anon.params.end()) continue;
        // Values are captured now, not at the call: a = 2; f = @(x) a * x; a = 5; f(3) gives 6.
        if (const Value *v = findVariable(n)) c.captured.emplace_back(n, *v);
    }
    /* '@' cannot start a function name, so these never meet a real one */
    std::string key = "@" + std::to_string(nextClosure_++);
    closures_[key] = std::move(c);
    return makeFunctionHandle(key);
}

const Closure *Interpreter::findClosure(const vxArray *handle) const {
    const char *name = vxGetFunctionHandleName(handle);
    if (!name || name[0] != '@') return nullptr;
    auto it = closures_.find(name);
    return it == closures_.end() ? nullptr : &it->second;
}

std::string Interpreter::closureText(const vxArray *handle) const {
    if (const Closure *c = findClosure(handle)) return c->node->text;
    const char *name = vxGetFunctionHandleName(handle);
    return std::string("@") + (name ? name : "");
}

Values Interpreter::callClosure(const Closure &c, const Values &args, int nargout) {
    CallDepth depth(*this);
    const std::vector<std::string> &params = c.node->params;
    // Fewer arguments than parameters are accepted, and a missing one raises only if the body uses
    // it.
    if (args.size() > params.size()) langError(LangMsg::TooManyInputs);
    // The body sees a fresh workspace with just the captured values and arguments, not the
    // caller's variables.
    FrameScope scope(*this, c.program, nullptr, c.file, static_cast<int>(args.size()), nargout);
    auto &vars = frame().vars;
    for (const auto &cap : c.captured) vars[cap.first] = cap.second;
    for (size_t i = 0; i < args.size(); ++i) vars[params[i]] = args[i];
    // nargout is handed on, so a closure around a call can return several values.
    return evalMulti(*c.node->kids[0], nargout);
}

/* ================================================================ output */

/* With Echo on, each line of a script shows before its first statement
 * runs; function bodies and callbacks are not echoed. */
void Interpreter::echo(const Stmt &s) {
    const ProgramPtr &program = currentProgram();
    if (!program || frames_.size() != 1 || s.line < 1 || static_cast<size_t>(s.line) > program->lines.size()) return;
    // Several statements on one line, or a loop that stays on one line, echo it only once in a
    // row.
    if (echoed_.first == program.get() && echoed_.second == s.line) return;
    echoed_ = {program.get(), s.line};
    write(program->lines[static_cast<size_t>(s.line) - 1]);
    write("\n");
}

void Interpreter::setOutput(ShellOutput out) { output_ = std::move(out); }

void Interpreter::write(std::string_view s) {
    if (output_.out) {
        output_.out(s);
        return;
    }
    std::fwrite(s.data(), 1, s.size(), stdout);
}

void Interpreter::writeError(std::string_view s) {
    if (output_.err) {
        output_.err(s);
        return;
    }
    // Pending normal output is flushed first, so that the two streams appear in the order they
    // were written.
    std::fflush(stdout);
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}

/* ================================================================ errors */

Value errorStruct(const std::string &identifier, const std::string &message) {
    Value s = makeStruct({1, 1}, {"message", "identifier"});
    vxArray *a = s.edit();
    // The field numbers follow the order of the names given to makeStruct: 0 is message and 1 is
    // identifier.
    vxSetFieldByNumber(a, 0, 0, makeString(message).release());
    vxSetFieldByNumber(a, 0, 1, makeString(identifier).release());
    return s;
}

HostError currentHostError() {
    try {
        // Rethrows the active exception in order to sort it by type. It must be called from within
        // a handler, since a bare throw without an active exception ends the program.
        throw;
    } catch (const HostError &e) {
        return e;
    } catch (const kd::CKDException &e) {
        return HostError("VORMEL:Kodavine:kdError", e.GetMessage());
    } catch (const std::bad_alloc &) {
        return HostError("VORMEL:nomem", "Out of memory. Type HELP MEMORY for your options");
    } catch (const std::exception &e) {
        return HostError("VORMEL:internal", e.what());
    } catch (...) {
        return HostError("VORMEL:internal", "An unknown exception reached the shell.");
    }
}

}  // namespace kdlang
