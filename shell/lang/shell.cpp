/* shell.cpp — the shell around the interpreter: host start-up and
 * shut-down, the hooks the library calls the interpreter through, and
 * running files, code and standard input.
 *
 * Divisions: host start-up and shut-down; interpreter hooks; the shell.
 */
#include "lang/kdlang.h"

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

int guarded(Interpreter &in, const std::function<void()> &f) {
    try {
        f();
        std::fflush(stdout);
        return 0;
    } catch (...) {
        HostError e = currentHostError();
        vxSetLastErrIdAndMsg(e.identifier().c_str(), e.message().c_str());
        printError(&in, e);
        return 1;
    }
}

}  // namespace

int Shell::runFile(const std::string &path, const std::vector<std::string> &args) {
    return guarded(*interp_, [&] {
        std::ifstream file(path, std::ios::binary);
        if (!file) langError(LangMsg::FileRead, path.c_str());
        std::ostringstream text;
        text << file.rdbuf();
        Value argv = makeCell({1, args.size()});
        for (size_t i = 0; i < args.size(); ++i) vxSetCell(argv.edit(), i, makeString(args[i]).release());
        interp_->setVariable("argv", argv);
        /* absolute, so that function files are still found from the
         * script's folder whatever the working folder becomes */
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        interp_->setScriptFolder(ec ? std::string() : full.parent_path().string());
        interp_->runScript(parseProgram(text.str(), path));
        inProcessPendingEvents(); /* what the script posted last runs before it ends */
    });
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
    return runCode(code, label);
}

RunResult runCaptured(const std::string &code) {
    RunResult r;
    Shell shell;
    shell.captureOutput(&r.out, &r.err);
    r.status = shell.runCode(code, "test");
    return r;
}

}  // namespace kdlang
