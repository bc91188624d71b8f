/* kdlang.h — the host shell as a library: start-up and shut-down of the
 * graphics library as the host does them, and a Shell that runs scripts,
 * code and standard input and answers the library's callbacks.
 *
 * kdsh is a thin main over this; tests use it directly.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kdlang {

class Interpreter;

/* Installs the host's registration function for built-in commands and
 * runs kdInitialize.  Returns 0, or prints the error and returns 1. */
int startHost();
/* Runs the services' shut-down (the library's query, then kdTerminate). */
void stopHost();

class Shell {
public:
    /* The new shell answers the library's calls into the interpreter until
     * it is destroyed (one shell at a time). */
    Shell();
    ~Shell();
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    /* Each returns the exit status: 0 when the code ended normally, 1 after
     * an uncaught error (printed as "error: <message> (<identifier>)",
     * followed by the file and line when it happened in a file), or the
     * status given to exit.
     * runFile also makes the file's folder the first one searched for
     * function files (KDSH_PATH follows). */
    int runFile(const std::string &path, const std::vector<std::string> &args = {});
    int runCode(const std::string &code, const std::string &label = "command line");
    int runStream(std::FILE *in, const std::string &label = "standard input");
    /* A session at a terminal: a prompt, each statement run as it is
     * entered, until the end of input or exit. */
    int runInteractive(std::FILE *in, const std::string &label = "standard input");

    /* Output goes to these instead of stdout and stderr when set. */
    void captureOutput(std::string *out, std::string *err);
    /* Statements and loop turns allowed per run (0: no limit). */
    void setStepBudget(uint64_t steps);

    Interpreter &interpreter();

private:
    std::unique_ptr<Interpreter> interp_;
};

/* Runs code in a new shell and returns what it printed. */
struct RunResult {
    int status = 0;
    std::string out;
    std::string err;
};
RunResult runCaptured(const std::string &code);

}  // namespace kdlang
