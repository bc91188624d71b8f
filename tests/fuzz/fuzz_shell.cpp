/* fuzz_shell.cpp — the host shell's parser and evaluator on any script
 * text, with the graphics library started behind it.
 *
 * Every run has a step budget and the shell's recursion limit, and arrays
 * are held to a size a small machine could give, so a run that does not
 * end, or ends in anything but normal completion or a host error, is a
 * finding.  Scripts reach the library through its commands and through
 * kdfuzz_object, which makes an object of any class the way a creation
 * command will; the tree is checked after every run.  A first line
 * "%oom N" makes the run's Nth allocation fail.  pause does not sleep,
 * imwrite writes nothing and movies wait on the case's own clock (which
 * ws_clock only reads), so a run costs only its computation.
 */
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "interp.h"
#include "lang/interpreter.h"
#include "lang/kdlang.h"
#include "ut/ut_alloc.h"

namespace {

constexpr uint64_t kStepBudget = 5000;
constexpr size_t kLargestArray = size_t(8) << 20; /* bytes per allocation */
constexpr size_t kLongestOutput = 1 << 16;        /* bytes of output kept per run */

/* A script whose first line is "%oom N" runs with its Nth allocation
 * failing: a comment to the shell, so every other input means the same. */
uint64_t failingAllocation(const std::string &code) {
    if (code.compare(0, 5, "%oom ") != 0) return 0;
    uint64_t n = 0;
    for (size_t i = 5; i < code.size() && i < 12 && std::isdigit(static_cast<unsigned char>(code[i])); ++i)
        n = n * 10 + static_cast<uint64_t>(code[i] - '0');
    return n;
}

void no_pause(int, vxArray *[], int, const vxArray *[]) {}

/* ws_clock answers the case's clock and replaces nothing. */
void case_clock(int, vxArray *plhs[], int, const vxArray *[]) { plhs[0] = vxCreateDoubleScalar(ws_ClockSeconds()); }

void no_imwrite(int, vxArray *[], int, const vxArray *[]) {
    vxErrMsgIdAndTxt("kd:fuzz", "imwrite writes no file while fuzzing");
}

void start() {
    vxSetWarningStream(nullptr);
    utSetOutputStream(std::fopen("/dev/null", "w"));
    unsetenv("KDSH_PATH");
    if (kdlang::startHost() != 0) std::abort();
    inRegisterCommand("kdfuzz_object", kdfuzz::kdfuzz_object);
    inRegisterCommand("pause", no_pause);
    inRegisterCommand("imwrite", no_imwrite);
    inRegisterCommand("ws_clock", case_clock);
    utx::setLargestAllocation(kLargestArray);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    if (size > 8192) return 0;
    std::string code(reinterpret_cast<const char *>(data), size);
    std::string out;
    kdfuzz::forgetHandles();
    kdfuzz::restartClock();
    {
        kdlang::Shell shell;
        auto keep = [&out](std::string_view s) { /* keeps memory flat */
            if (out.size() < kLongestOutput) out.append(s.substr(0, kLongestOutput - out.size()));
        };
        shell.interpreter().setOutput(kdlang::ShellOutput{keep, keep});
        shell.setStepBudget(kStepBudget);
        utx::failAllocation(failingAllocation(code));
        int status = shell.runCode(code, "fuzz");
        utx::failAllocation(0);
        static const bool verbose = std::getenv("KDFUZZ_VERBOSE") != nullptr;
        if (verbose) std::fprintf(stderr, "%s[status %d]\n", out.c_str(), status);
    }
    kdfuzz::checkTree();
    kdfuzz::clearTree();
    kdfuzz::resetRoot();
    kdfuzz::checkTree();
    return 0;
}
