/* shell.cpp — the shell around the interpreter: host start-up and
 * shut-down, the hooks the library calls the interpreter through, and
 * running files, code and standard input.
 *
 * Divisions: host start-up and shut-down; interpreter hooks; the shell.
 */
#include "lang/kdlang.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/startup.h"
#include "interp.h"
#include "lang/display.h"
#include "lang/interpreter.h"
#include "lang/messages.h"
#include "lang/parser.h"
#include "sv.h"
#include "ws.h"

namespace kdlang {

namespace {

void printError(Interpreter *in, const std::string &id, const std::string &message) {
    std::string text = "error: " + message;
    if (!id.empty()) text += " (" + id + ")";
    text += "\n";
    if (in) {
        in->writeError(text);
    } else {
        std::fflush(stdout);
        std::fputs(text.c_str(), stderr);
    }
}

void printError(Interpreter *in, const HostError &e) { printError(in, e.identifier(), e.message()); }

}  // namespace

/* ====================================== host start-up and shut-down */

int startHost() {
    vxSetRegisterInternalFcnsFcn(inRegisterInternalFcns);
    try {
        int code = kdInitialize();
        if (code != 0) {
            std::fprintf(stderr, "error: the graphics library failed to start (code %d)\n", code);
            return 1;
        }
    } catch (...) {
        printError(nullptr, currentHostError());
        return 1;
    }
    return 0;
}

void stopHost() {
    try {
        svRunShutdown(true);
    } catch (...) {
        printError(nullptr, currentHostError());
    }
}

/* ================================================== interpreter hooks */

namespace {

Interpreter *g_active = nullptr;

Interpreter &active() {
    if (!g_active) langError(LangMsg::NoShell);
    return *g_active;
}

Values inputsOf(int nrhs, const vxArray *prhs[]) {
    Values args;
    for (int i = 0; i < nrhs; ++i) args.push_back(prhs && prhs[i] ? Value::share(prhs[i]) : makeEmpty());
    return args;
}

/* Outputs go back as new arrays on the caller's array list. */
void deliver(Values &out, int nlhs, vxArray *plhs[]) {
    if (!plhs) return;
    for (int i = 0; i < nlhs; ++i) {
        vxArray *a = static_cast<size_t>(i) < out.size() ? out[i].release() : nullptr;
        if (a) vxSetArrayScope(a, 1);
        plhs[i] = a;
    }
}

/* Foreign exceptions become host errors before they reach the library. */
template <class F>
void asHostCall(F f) {
    try {
        f();
    } catch (const HostError &) {
        throw;
    } catch (...) {
        throw currentHostError();
    }
}

void hookEvalString(const char *code) {
    asHostCall([&] { active().evalInBase(code ? code : ""); });
}

void hookCallFunctionValue(const vxArray *fcn, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    asHostCall([&] {
        Interpreter &in = active();
        if (vxIsChar(fcn)) {
            in.evalInBase(stringOf(fcn));
            Values none;
            deliver(none, nlhs, plhs);
            return;
        }
        Values out = in.callValue(Value::share(fcn), inputsOf(nrhs, prhs), nlhs);
        deliver(out, nlhs, plhs);
    });
}

void hookCallByName(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[], const char *name) {
    asHostCall([&] {
        Values out = active().callNamed(name ? name : "", inputsOf(nrhs, prhs), nlhs);
        deliver(out, nlhs, plhs);
    });
}

std::string handleTextOfActive(const vxArray *h) {
    if (g_active) return g_active->closureText(h);
    const char *name = vxGetFunctionHandleName(h);
    return std::string("@") + (name ? name : "");
}

/* The shell's event loop: window events, and with them the library's
 * update pass, which every processing call runs first. */
void pumpWindowEvents() { ws_ProcessPendingEvents(-1); }

/* Errors the library reports in place go where the script's own go. */
void displayErrorOfActive(const char *id, const char *message) {
    printError(g_active, id ? id : "", message ? message : "");
}

}  // namespace

/* ============================================================ the shell */

Shell::Shell() : interp_(std::make_unique<Interpreter>()) {
    g_active = interp_.get();
    inHooks hooks{hookEvalString, hookCallFunctionValue, hookCallByName};
    inSetHooks(&hooks);
    setHandleTextFunction(handleTextOfActive);
    vxSetErrorDisplay(displayErrorOfActive);
    /* one installed by the host around the shell stays in charge */
    if (inProcessEventsFcn previous = inSetProcessEventsFcn(pumpWindowEvents)) inSetProcessEventsFcn(previous);
}

Shell::~Shell() {
    if (g_active == interp_.get()) {
        g_active = nullptr;
        inSetHooks(nullptr);
        vxSetErrorDisplay(nullptr);
        if (inProcessEventsFcn current = inSetProcessEventsFcn(nullptr); current != pumpWindowEvents)
            inSetProcessEventsFcn(current);
    }
}

Interpreter &Shell::interpreter() { return *interp_; }

void Shell::setStepBudget(uint64_t steps) { interp_->setStepBudget(steps); }

void Shell::captureOutput(std::string *out, std::string *err) {
    ShellOutput o;
    if (out) o.out = [out](std::string_view s) { out->append(s); };
    if (err) o.err = [err](std::string_view s) { err->append(s); };
    interp_->setOutput(std::move(o));
}

namespace {

/* Runs f and prints an uncaught error; with place, also the file and line
 * it happened at when it came from a file.  exit and quit end the run with
 * their status; *exited tells the caller. */
int guarded(Interpreter &in, const std::function<void()> &f, bool *exited = nullptr, bool place = false) {
    try {
        f();
        std::fflush(stdout);
        return 0;
    } catch (const ShellExit &e) {
        in.clearExit();
        std::fflush(stdout);
        if (exited) *exited = true;
        return e.status();
    } catch (...) {
        HostError e = currentHostError();
        vxSetLastErrIdAndMsg(e.identifier().c_str(), e.message().c_str());
        printError(&in, e);
        ErrorPlace where;
        if (place && in.errorPlace(&where))
            in.writeError("  in " + where.source + ", line " + std::to_string(where.line) + "\n");
        return 1;
    }
}

bool endsWith(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

/* Brackets still open at the end of text, outside strings and comments;
 * a quote after a name, a number, a closing bracket or a quote is a
 * transpose. */
int openBrackets(const std::string &text) {
    int depth = 0;
    bool inString = false;
    char prev = ' ';
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (ch == '\'') {
                if (i + 1 < text.size() && text[i + 1] == '\'') ++i;
                else inString = false;
            } else if (ch == '\n') {
                inString = false;
            }
            prev = '\'';
            continue;
        }
        if (ch == '%') {
            while (i < text.size() && text[i] != '\n') ++i;
            prev = ' ';
            continue;
        }
        if (ch == '\'' && !(std::isalnum(static_cast<unsigned char>(prev)) || prev == '_' || prev == ')' ||
                            prev == ']' || prev == '}' || prev == '\'' || prev == '.')) {
            inString = true;
            continue;
        }
        if (ch == '(' || ch == '[' || ch == '{') ++depth;
        if ((ch == ')' || ch == ']' || ch == '}') && depth > 0) --depth;
        if (ch != ' ' && ch != '\t') prev = ch;
    }
    return depth;
}

}  // namespace

int Shell::runFile(const std::string &path, const std::vector<std::string> &args) {
    return guarded(*interp_, [&] {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) langError(LangMsg::FileIsFolder, path.c_str());
        std::ifstream file(path, std::ios::binary);
        if (!file) langError(LangMsg::FileRead, path.c_str());
        std::ostringstream text;
        text << file.rdbuf();
        if (file.bad() || (!text && file.peek() != std::char_traits<char>::eof())) langError(LangMsg::FileRead, path.c_str());
        Value argv = makeCell({1, args.size()});
        for (size_t i = 0; i < args.size(); ++i) vxSetCell(argv.edit(), i, makeString(args[i]).release());
        interp_->setVariable("argv", argv);
        /* absolute, so that function files are still found from the
         * script's folder whatever the working folder becomes */
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        interp_->setScriptFolder(ec ? std::string() : full.parent_path().string());
        interp_->runScript(parseProgram(text.str(), path, true));
        inProcessPendingEvents();
    }, nullptr, true);
}

int Shell::runCode(const std::string &code, const std::string &label) {
    return guarded(*interp_, [&] {
        interp_->runScript(parseProgram(code, label));
        inProcessPendingEvents();
    });
}

int Shell::runStream(std::FILE *in, const std::string &label) {
    std::string code;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) code.append(buf, n);
    if (std::ferror(in)) {
        printError(interp_.get(), "", "could not read " + label);
        return 1;
    }
    return runCode(code, label);
}

/* A statement runs as soon as it is complete: lines that leave a block or
 * a bracket open wait for the rest. */
int Shell::runInteractive(std::FILE *in, const std::string &label) {
    std::string pending;
    char *line = nullptr;
    size_t capacity = 0;
    int status = 0;
    for (;;) {
        interp_->write(pending.empty() ? ">> " : "");
        std::fflush(stdout);
        if (getline(&line, &capacity, in) < 0) break;
        pending += line;
        std::string trimmed = pending.substr(0, pending.find_last_not_of(" \t\r\n") + 1);
        if (endsWith(trimmed, "...") || openBrackets(pending) > 0) continue; /* the rest is on the next line */
        ProgramPtr program;
        try {
            program = parseProgram(pending, label);
        } catch (const HostError &e) {
            if (endsWith(e.message(), "Unexpected end of input.") || endsWith(e.message(), "is missing its 'end'."))
                continue;
            printError(interp_.get(), e);
            pending.clear();
            continue;
        }
        pending.clear();
        bool exited = false;
        status = guarded(*interp_, [&] { interp_->runScript(program); }, &exited);
        if (exited) {
            std::free(line);
            return status;
        }
    }
    std::free(line);
    interp_->write("\n");
    return 0;
}

RunResult runCaptured(const std::string &code) {
    RunResult r;
    Shell shell;
    shell.captureOutput(&r.out, &r.err);
    r.status = shell.runCode(code, "test");
    return r;
}

}  // namespace kdlang
