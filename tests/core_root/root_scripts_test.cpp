/* Host scripts about the current figure and callbacks, which need figures
 * and lines before their creation commands exist.  The shell gets two test
 * commands: kdtest_object (class, property/value pairs...) makes an object
 * as a creation command does; kdtest_request (handle) asks for its
 * ButtonDownFcn as a window event would.  Also the root's host settings
 * as the shell prints them. */
#include <string>

#include "core/callbacks.h"
#include "core/property.h"
#include "support/object_scripts.h"

namespace {

class RootScripts : public kdtest::ObjectScripts {
protected:
    void SetUp() override {
        kdtest::ObjectScripts::SetUp();
        inRegisterCommand("kdtest_request", kdtest::kdtest_request);
    }
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
    /* What the shell prints for the code. */
    std::string printed(const std::string &code) {
        std::string out, err;
        kdlang::Shell shell;
        shell.captureOutput(&out, &err);
        EXPECT_EQ(shell.runCode(code), 0) << err;
        return out;
    }
};

TEST_F(RootScripts, CurrentFigure) { run("current_figure.m"); }
TEST_F(RootScripts, BusyActionAndInterruptible) { run("callbacks.m"); }

/* A callback that fails is reported where the script's own errors go,
 * its own error first, and the script goes on. */
TEST_F(RootScripts, FailedCallbackIsReportedOnTheShellsErrorOutput) {
    std::string out, err;
    kdlang::Shell shell;
    shell.captureOutput(&out, &err);
    EXPECT_EQ(shell.runCode("a = kdtest_object('axes', 'Parent', kdtest_object('figure'));\n"
                            "h = kdtest_object('line', 'Parent', a);\n"
                            "set(h, 'ButtonDownFcn', 'error(''kd:mine'', ''broken callback'')');\n"
                            "kdtest_request(h); disp('after')"),
              0);
    EXPECT_EQ(err, "error: broken callback (kd:mine)\nerror: Error while evaluating line ButtonDownFcn\n");
    EXPECT_EQ(out, "after\n");
}

/* Format and FormatSpacing change what the shell prints. */
TEST_F(RootScripts, FormatAndSpacingReachTheShell) {
    EXPECT_EQ(printed("x = pi"), "x = 3.1416\n");
    EXPECT_EQ(printed("set(0, 'Format', 'long'); x = pi"), "x = 3.141592653589793\n");
    EXPECT_EQ(printed("set(0, 'Format', 'short'); x = [1 2]"), "x =\n\n     1     2\n\n");
    EXPECT_EQ(printed("set(0, 'FormatSpacing', 'compact'); x = [1 2]"), "x =\n     1     2\n");
}

}  // namespace
