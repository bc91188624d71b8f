/* interpreter.h — the evaluator of the host language.
 *
 * One Interpreter runs everything of a shell: scripts, eval strings and the
 * library's callbacks.  Workspaces are a stack of frames; the first is the
 * base workspace, where scripts and callback strings run.  Every statement
 * and loop turn passes through tick(), the one place where the step budget
 * and pending interrupts are checked; every nested call passes through
 * CallDepth, which enforces the recursion limit and a stack reserve.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/ast.h"
#include "lang/index.h"
#include "lang/value.h"

namespace kdlang {

class Interpreter;

/* One call of a shell built-in: inputs, requested outputs, results. */
struct BuiltinCall {
    Interpreter &shell;
    const char *name;
    int nargout;
    const Values &in;
    Values out;

    size_t nargin() const { return in.size(); }
    const vxArray *arg(size_t i) const { return in[i].get(); }
};
using BuiltinFn = void (*)(BuiltinCall &call);

struct BuiltinEntry {
    const char *name;
    BuiltinFn fn;
    int minArgs;
    int maxArgs;     /* -1: any number */
    int maxOutputs;  /* -1: any number */
};

/* The table of built-ins (builtins_*.cpp), looked up by name. */
const BuiltinEntry *findBuiltin(const std::string &name);
/* The graphics host functions (builtins_graphics.cpp): looked up after
 * function files, so that a file of the same name replaces one. */
const BuiltinEntry *findGraphicsBuiltin(const std::string &name);

/* A function file as parsed: its first function is the entry, and all its
 * functions are local functions seen from its own code. */
struct FunctionFile {
    ProgramPtr program;
    std::map<std::string, const Function *> locals;
};
using FunctionFilePtr = std::shared_ptr<const FunctionFile>;

/* An anonymous function: its parameters and body in the tree that holds
 * them, the values it captured when it was made, and the function file it
 * was made in (whose local functions its body sees). */
struct Closure {
    ProgramPtr program;
    const Expr *node = nullptr; /* the AnonFn node */
    std::vector<std::pair<std::string, Value>> captured;
    FunctionFilePtr file;
};

/* Thrown by exit and quit: no try/catch of the language stops it. */
class ShellExit : public HostError {
public:
    explicit ShellExit(int status) : HostError("VORMEL:exit", "The session was ended by exit."), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

/* Where a run-time error happened: the innermost statement it left. */
struct ErrorPlace {
    std::string source; /* the file's path */
    int line = 0;
};

enum class Flow : uint8_t { Normal, Break, Continue, Return };

struct ShellOutput {
    std::function<void(std::string_view)> out; /* standard output */
    std::function<void(std::string_view)> err; /* standard error */
};

class Interpreter {
public:
    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    /* --------------------------------------------------------- running */
    /* Runs a parsed script in the base workspace; its local functions are
     * known from then on. */
    void runScript(const ProgramPtr &program);
    /* Parses and runs code in the current workspace (eval). */
    void evalCode(const std::string &code, const std::string &label);
    /* Evaluates code as one expression with nargout outputs (eval with outputs). */
    Values evalExpression(const std::string &code, int nargout);
    /* Runs code in the base workspace (callback strings). */
    void evalInBase(const std::string &code);

    /* Calls a function, command or built-in by name (never a variable); the
     * order in which names are looked up is set out at resolve() in
     * interpreter.cpp. */
    Values callNamed(const std::string &name, const Values &args, int nargout);
    /* Calls a function handle, a function name, or a cell {f, extra...}
     * whose extra values follow args. */
    Values callValue(const Value &fn, const Values &args, int nargout);
    bool isCallable(const std::string &name) const;

    /* The folder searched first for function files: that of the script
     * file being run (empty: none). */
    void setScriptFolder(std::string folder) { scriptFolder_ = std::move(folder); }

    /* ------------------------------------------------------- workspace */
    const Value *findVariable(const std::string &name) const;
    void setVariable(const std::string &name, Value v);
    bool inFunction() const;
    int currentNargin() const;
    int currentNargout() const;

    /* ------------------------------------------------------ closures */
    Value makeClosure(const Expr &anon, const ProgramPtr &program);
    const Closure *findClosure(const vxArray *handle) const;
    std::string closureText(const vxArray *handle) const;

    /* ---------------------------------------------------------- output */
    void write(std::string_view s);
    void writeError(std::string_view s);
    void setOutput(ShellOutput out);

    /* --------------------------------------------------------- limits */
    /* Statements and loop turns allowed (0: no limit). */
    void setStepBudget(uint64_t steps) { stepBudget_ = steps; }
    uint64_t steps() const { return steps_; }
    void tick();
    /* Acts on a pending interrupt (Ctrl-C). */
    void checkInterrupt();

    /* exit and quit: throws ShellExit now and at every later statement, so
     * that library code that catches errors cannot keep the session going. */
    [[noreturn]] void requestExit(int status);
    /* Drops the request once the shell has ended the run. */
    void clearExit() { exitRequested_ = false; }

    /* Inside a catch: the file and line of a script or function file where
     * the error in flight happened, when it came from one. */
    bool errorPlace(ErrorPlace *out) const;

    /* The program currently running (for messages and closures). */
    const ProgramPtr &currentProgram() const;

private:
    struct Frame {
        std::unordered_map<std::string, Value> vars;
        const Function *function = nullptr;
        FunctionFilePtr file; /* the function file whose code runs here */
        int nargin = 0;
        int nargout = 0;
    };
    struct EndContext {
        const vxArray *array; /* null with valid: an undefined variable (end is 0) */
        size_t k, n;
        bool valid;
    };
    struct LocalFunction {
        ProgramPtr program;
        const Function *function;
        FunctionFilePtr file; /* null for the script's own functions */
    };
    /* What a name that is not a variable stands for. */
    struct Callee {
        enum Kind : uint8_t { None, UserFunction, Command, Builtin } kind = None;
        LocalFunction function{};
        vxGatewayFcn command = nullptr;
        const BuiltinEntry *builtin = nullptr;
    };
    class CallDepth;
    class FrameScope;
    class EndScope;

    /* statements */
    Flow execBlock(const Block &b);
    Flow exec(const Stmt &s);
    Flow execStatement(const Stmt &s);
    void notePlace(const Stmt &s);
    void execExprStmt(const Stmt &s);
    void execAssign(const Stmt &s);
    Flow execFor(const Stmt &s);
    Flow execTry(const Stmt &s);
    void show(const std::string &name, const Value &v);

    /* assignment */
    void assignTo(const LValue &lv, const Value &rhs, bool deletion);
    void assignChain(Value &base, const LValue &lv, size_t k, const Value &rhs, bool deletion);

    /* expressions */
    Value eval1(const Expr &e);
    Values evalMulti(const Expr &e, int nargout);
    Values evalArgs(const std::vector<ExprPtr> &args);
    std::vector<Subscript> evalSubscripts(const std::vector<ExprPtr> &args, const vxArray *base);
    Value evalMatrix(const Expr &e, bool cells);
    Value evalRange(const Expr &e);
    Values evalIndexed(const Expr &e, int nargout);
    std::string fieldName(const Expr &e);

    /* calls */
    Values callFunction(const LocalFunction &fn, const Values &args, int nargout);
    Values callClosure(const Closure &c, const Values &args, int nargout);
    Values callCommand(const std::string &name, vxGatewayFcn fcn, const Values &args, int nargout);
    Values callBuiltin(const BuiltinEntry &b, const Values &args, int nargout);
    Values callHandle(const vxArray *handle, const Values &args, int nargout);

    /* name resolution and function files */
    Callee resolve(const std::string &name);
    std::string findFunctionFile(const std::string &name) const;
    FunctionFilePtr loadFunctionFile(const std::string &name, const std::string &path);

    void registerFunctions(const ProgramPtr &program);
    Frame &frame() { return *cur_; }
    const Frame &frame() const { return *cur_; }

    std::vector<std::unique_ptr<Frame>> frames_;
    Frame *cur_ = nullptr;
    std::vector<EndContext> ends_;
    std::map<std::string, LocalFunction> functions_;
    struct CachedFile {
        FunctionFilePtr file;
        int64_t mtimeNs;
        int64_t size;
    };
    std::unordered_map<std::string, CachedFile> fileCache_; /* by path */
    std::string scriptFolder_;
    std::unordered_map<std::string, Closure> closures_;
    uint64_t nextClosure_ = 1;
    std::vector<ProgramPtr> running_;
    std::pair<const Program *, int> echoed_{nullptr, 0}; /* the line Echo showed last */
    void echo(const Stmt &s);
    ShellOutput output_;
    uint64_t steps_ = 0;
    uint64_t stepBudget_ = 0;
    int depth_ = 0;
    bool exitRequested_ = false;
    int exitStatus_ = 0;
    struct NotedPlace {
        std::exception_ptr error;
        ErrorPlace place;
        std::string identifier, message;
    } noted_;
};

/* The error record bound by "catch err": fields message and identifier. */
Value errorStruct(const std::string &identifier, const std::string &message);

/* Inside a catch block: the exception in flight as a host error, so that
 * try/catch and the shell see one kind of error (out of memory and the
 * library's own exceptions included). */
HostError currentHostError();

}  // namespace kdlang
