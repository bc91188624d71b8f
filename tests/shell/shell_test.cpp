/* shell_test.cpp — the shell as the host and the library see it: exit
 * status and error messages, the library's calls into the interpreter,
 * built-in commands and the lifetime of their arrays, the recursion and
 * step limits, and imwrite's files. */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "interp.h"
#include "lang/interpreter.h"
#include "lang/kdlang.h"
#include "vx.h"

namespace {

/* ------------------------------------------------------------- fixtures */

/* A shell whose output is captured. */
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxSetWarningStream(nullptr);
        // Text is appended to out and err over all runs of a test, so a test that runs code twice
        // compares the accumulated text.
        shell.captureOutput(&out, &err);
    }
    // Commands and settings are kept outside the shell member and reached through free functions.
    // Without this reset a test's kdt_ commands or frame limit would still hold in the next test.
    void TearDown() override {
        inClearCommands();
        inResetSettings();
    }
    int run(const std::string &code) { return shell.runCode(code, "test"); }
    // Reads a variable as a double once the script has ended. A missing one records a failure and
    // gives NAN, which equals nothing, so the caller's own comparison fails too instead of reading
    // through a null pointer.
    double number(const char *name) {
        const kdlang::Value *v = shell.interpreter().findVariable(name);
        EXPECT_NE(v, nullptr) << name;
        return v ? vxGetScalar(v->get()) : NAN;
    }
    kdlang::Shell shell;
    std::string out, err;
};

/* Commands of a pretend library, registered through the host's table. */
int g_seenNlhs = -1;

void cmdTwice(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    // Stored before the argument check, so the count is known even when the check raises an error.
    g_seenNlhs = nlhs;
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 1);
    vxCreateDoubleMatrix(10, 10, vxREAL); /* a temporary that must die with the call */
    // The slot is filled although nlhs may be 0. That is how the plain statement kdt_twice(21)
    // comes to show ans = 42.
    plhs[0] = vxCreateDoubleScalar(2 * vxGetScalar(prhs[0]));
}

// The identifier and the formatted text, 'the command failed with 7', are what a script's catch
// block must find in e.identifier and e.message.
void cmdFail(int, vxArray *[], int, const vxArray *[]) {
    vxErrMsgIdAndTxt("kdtest:fail", "the command failed with %d", 7);
}

// The output is the very array that came in as input, and the variable assigned from it must still
// hold its value after the call's own arrays are gone.
void cmdSame(int, vxArray *plhs[], int, const vxArray *prhs[]) {
    plhs[0] = const_cast<vxArray *>(prhs[0]); /* hands an input back */
}

// Leaves its output slot untouched. That is allowed for a plain statement, while w = kdt_nothing()
// must end in VORMEL:unassignedOutputs.
void cmdNothing(int, vxArray *[], int, const vxArray *[]) {}

/* Evaluates its string argument as a callback, as the library does. */
void cmdCallback(int, vxArray *[], int, const vxArray *prhs[]) {
    char *code = vxArrayToString(prhs[0]);
    inEvalString(code);
    vxFree(code);
}

void registerCommands() {
    // Zeroed, so that the slots other than vxSLOT_CALL stay null. Names and functions are paired
    // by index, and a new command also needs the row count, the loop bound and the registered
    // count raised from 5.
    vxBuiltinRow rows[5] = {};
    const char *names[] = {"kdt_twice", "kdt_fail", "kdt_same", "kdt_nothing", "kdt_callback"};
    vxGatewayFcn fcns[] = {cmdTwice, cmdFail, cmdSame, cmdNothing, cmdCallback};
    for (int i = 0; i < 5; ++i) {
        rows[i].name = names[i];
        rows[i].slots[vxSLOT_CALL] = fcns[i];
    }
    ASSERT_TRUE(inRegisterInternalFcns(5, rows));
}

/* ================================================== exit status and errors */

TEST(ShellStatus, NormalEndIsZeroAndErrorsAreOneWithTheirMessage) {
    // An identifier, where there is one, follows the message in brackets. error('plain') has none,
    // so its line ends after the text. An error the script catches itself leaves status 0 and no
    // text.
    struct Case {
        const char *code;
        int status;
        const char *err;
    } cases[] = {
        {"x = 1;", 0, ""},
        {"error('kd:t', 'boom %d', 1)", 1, "error: boom 1 (kd:t)\n"},
        {"error('plain')", 1, "error: plain\n"},
        {"y = undefined_q + 1;", 1, "error: Undefined function or variable 'undefined_q'. (VORMEL:UndefinedFunction)\n"},
        {"x = (1 +\n", 1, "error: Parse error in test, line 1: Unexpected end of line. (VORMEL:parse)\n"},
        {"try, error('a:b', 'c'), catch, end", 0, ""},
    };
    for (const Case &c : cases) {
        kdlang::RunResult r = kdlang::runCaptured(c.code);
        EXPECT_EQ(r.status, c.status) << c.code;
        EXPECT_EQ(r.err, c.err) << c.code;
    }
}

TEST_F(ShellTest, OutputBeforeAnErrorIsKeptAndTheShellGoesOn) {
    // The middle statement stops the run, so disp(2) is not reached, but the 1 already written
    // stays in out.
    EXPECT_EQ(run("disp(1); q = nothing_here; disp(2)"), 1);
    EXPECT_EQ(out, "1\n");
    EXPECT_STREQ(vxGetLastErrId(), "VORMEL:UndefinedFunction");
    EXPECT_EQ(run("disp(3)"), 0);
    EXPECT_EQ(out, "1\n3\n");
}

TEST_F(ShellTest, EchoShowsEachScriptLineOnceButNotFunctionBodies) {
    inEcho(true);
    // Line one holds two statements and is still echoed once. The 7 follows the echo of f();
    // because the call runs after its line is shown, and the three lines of the function do not
    // appear.
    EXPECT_EQ(run("a = 1; b = 2;\nf();\nfunction f()\n  disp(7)\nend"), 0);
    inEcho(false);
    EXPECT_EQ(out, "a = 1; b = 2;\nf();\n7\n");
}

TEST_F(ShellTest, ScriptFilesGetTheirArgumentsAndMissingFilesFail) {
    char path[] = "/tmp/kdsh_testXXXXXX.m";
    // The 2 is the length of the suffix ".m", which mkstemps keeps while it replaces the six X
    // before it.
    int fd = mkstemps(path, 2);
    ASSERT_GE(fd, 0);
    const char *script = "n = numel(argv);\nfirst = argv{1};\nr = twice(4);\nfunction y = twice(x)\n  y = 2 * x;\nend\n";
    ASSERT_EQ(write(fd, script, std::strlen(script)), static_cast<ssize_t>(std::strlen(script)));
    close(fd);
    // The two strings arrive in argv, so n is 2. twice(4) gives 8 although the function stands
    // below its call in the file.
    EXPECT_EQ(shell.runFile(path, {"alpha", "beta"}), 0) << err;
    unlink(path);
    EXPECT_EQ(number("n"), 2);
    EXPECT_EQ(number("r"), 8);
    EXPECT_EQ(shell.runFile("/no/such/dir/script.m"), 1);
    EXPECT_NE(err.find("Unable to open file"), std::string::npos) << err;
}

/* ========================================= calls from the library */

TEST(ShellHooks, WithoutAShellCallbacksRaiseAHostError) {
    // A plain TEST, since the ShellTest fixture would bring a shell with it and the point here is
    // the state without one.
    try {
        inEvalString("x = 1;");
        FAIL() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:noInterpreter");
    }
}

TEST_F(ShellTest, CallbackStringsRunInTheBaseWorkspace) {
    registerCommands();
    // The callback is started from inside inner(). Run in the caller's workspace, the variable
    // would be local to inner and lost on its return, and number() would not find it.
    ASSERT_EQ(run("inner();\nfunction inner()\n  kdt_callback('fromCallback = 42;');\nend\n"), 0) << err;
    EXPECT_EQ(number("fromCallback"), 42);
}

TEST_F(ShellTest, CallbackValuesAreCalledWithTheEventArgumentsFirst) {
    // In a cell callback the function comes first and its own extra arguments after it. Called
    // with the events 10 and 20, cb becomes join3(10, 20, 30), so element 2 of the result is 30.
    ASSERT_EQ(run("h = @(a, b) a + b;\ncb = {@join3, 30};\nfunction r = join3(a, b, c)\n  r = [a b c];\nend\n"), 0)
        << err;
    const vxArray *h = shell.interpreter().findVariable("h")->get();
    const vxArray *cb = shell.interpreter().findVariable("cb")->get();
    // Counted after the script's variables exist and before the scope opens, so that only what
    // outlives the scope makes a difference.
    size_t before = vxLiveArrayCount();
    {
        vxTemporaryScope scope;
        const vxArray *args[] = {vxCreateDoubleScalar(10), vxCreateDoubleScalar(20)};
        vxArray *res[1] = {nullptr};
        ASSERT_EQ(inCallFunctionValue(h, 1, res, 2, args), 0);
        ASSERT_NE(res[0], nullptr);
        EXPECT_EQ(vxGetScalar(res[0]), 30);
        ASSERT_EQ(inCallFunctionValue(cb, 1, res, 2, args), 0);
        ASSERT_EQ(vxGetNumberOfElements(res[0]), 3u);
        EXPECT_EQ(vxGetPr(res[0])[2], 30);
        ASSERT_EQ(inCallFcn(1, res, 1, &args[0], "numel"), 0);
        EXPECT_EQ(vxGetScalar(res[0]), 1);
        // A callback value that is text is evaluated as code. It leaves one new variable in the
        // shell, the single array by which the count grows.
        vxArray *code = vxCreateString("viaString = 5;");
        ASSERT_EQ(inCallFunctionValue(code, 0, nullptr, 0, nullptr), 0);
    }
    /* the outputs were on the caller's list and died with its scope */
    EXPECT_EQ(vxLiveArrayCount(), before + 1); /* viaString */
    EXPECT_EQ(number("viaString"), 5);
}

TEST_F(ShellTest, ErrorsInCallbacksReachTheLibraryAsHostErrors) {
    vxTemporaryScope scope;
    try {
        inEvalString("error('kd:cb', 'callback failed');");
        FAIL() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "kd:cb");
        EXPECT_EQ(e.message(), "callback failed");
    }
    vxArray *res[1] = {nullptr};
    // An unknown function name also arrives as an exception and not as a nonzero return value.
    EXPECT_THROW(inCallFcn(1, res, 0, nullptr, "no_such_function_here"), HostError);
}

/* ======================================================= built-in commands */

TEST_F(ShellTest, CommandsGetAnOutputSlotAndTheirTemporariesDie) {
    registerCommands();
    // Makes ans exist before arrays are counted, so that the next run replaces it and the count
    // can stay equal.
    ASSERT_EQ(run("ans = 0;"), 0);
    size_t before = vxLiveArrayCount();
    ASSERT_EQ(run("kdt_twice(21)"), 0) << err;
    EXPECT_EQ(g_seenNlhs, 0);
    EXPECT_EQ(out, "ans = 42\n");
    EXPECT_EQ(vxLiveArrayCount(), before); /* ans replaced, the 10x10 gone */
    // The inner call gives 2 and the outer 4. Each now has a receiver for its value, so nlhs is 1
    // where the plain statement had 0.
    ASSERT_EQ(run("y = kdt_twice(kdt_twice(1)); z = kdt_same([1 2 3]);"), 0) << err;
    EXPECT_EQ(g_seenNlhs, 1);
    EXPECT_EQ(number("y"), 4);
    ASSERT_EQ(run("assert(isequal(z, [1 2 3])); kdt_nothing();"), 0) << err;
    EXPECT_EQ(run("w = kdt_nothing();"), 1);
    EXPECT_NE(err.find("VORMEL:unassignedOutputs"), std::string::npos) << err;
}

TEST_F(ShellTest, CommandErrorsAreCaughtByTryCatch) {
    registerCommands();
    ASSERT_EQ(run("try, kdt_fail(); catch e, id = e.identifier; msg = e.message; end"), 0) << err;
    ASSERT_EQ(run("assert(strcmp(id, 'kdtest:fail')); assert(strcmp(msg, 'the command failed with 7'));"), 0)
        << err;
    // Two inputs exceed the maximum of one that cmdTwice passes to vxCheckNumArgs, which raises
    // the error before any output is made.
    ASSERT_EQ(run("try, kdt_twice(1, 2); catch e, id2 = e.identifier; end; assert(strcmp(id2, 'VORMEL:maxrhs'))"),
              0)
        << err;
}

TEST_F(ShellTest, LocalFunctionsComeBeforeCommandsAndCommandsBeforeBuiltIns) {
    // Takes the name of a built-in function with a command that returns nothing, so a successful
    // numel(1) would show that the built-in was chosen.
    inRegisterCommand("numel", cmdNothing);
    registerCommands();
    ASSERT_EQ(run("x = kdt_twice(1);\nfunction r = kdt_twice(v)\n  r = -v;\nend\n"), 0) << err;
    // The local function negates, giving -1. The command of the same name would have given 2.
    EXPECT_EQ(number("x"), -1);
    EXPECT_EQ(run("n = numel(1);"), 1); /* the command, which gives nothing */
}

int g_eventRuns = 0;
void countEvents() { ++g_eventRuns; }

TEST_F(ShellTest, PauseRunsPendingWindowEvents) {
    inSetProcessEventsFcn(countEvents);
    ASSERT_EQ(run("pause(0); pause(0.03);"), 0) << err;
    // Taken out again so that a pause in a later test does not call countEvents.
    inSetProcessEventsFcn(nullptr);
    EXPECT_GE(g_eventRuns, 2);
}

/* ================================================================= limits */

TEST_F(ShellTest, TheRecursionLimitIsTheInterpretersSetting) {
    inSetMaxFrameCount(20);
    // down() has no end of its own, so only the limit can stop it. The message quotes the limit
    // that was set, and the second argument of assert shows the actual text on a mismatch.
    ASSERT_EQ(run("d = 0;\ntry\n  down(1);\ncatch e\n  msg = e.message;\nend\n"
                  "assert(strcmp(msg, 'Maximum recursion limit of 20 reached.'), msg);\n"
                  "function down(n)\n  down(n + 1);\nend\n"),
              0)
        << err;
}

TEST_F(ShellTest, DeepRecursionStopsAtTheStackReserveInsteadOfCrashing) {
    // The largest 32-bit int puts the frame limit out of reach, so the recursion has to be ended
    // by the check on the stack.
    inSetMaxFrameCount(2147483647);
    EXPECT_EQ(run("down(1);\nfunction down(n)\n  down(n + 1);\nend\n"), 1);
    EXPECT_NE(err.find("VORMEL:recursionLimit"), std::string::npos) << err;
    // A handle that calls itself recurses without any named function, and must be stopped as well.
    // The run after it shows that the shell is still usable.
    EXPECT_EQ(run("g = @(h, n) h(h, n + 1); g(g, 1)"), 1);
    EXPECT_EQ(run("x = 1;"), 0);
}

TEST_F(ShellTest, TheStepBudgetEndsRunawayLoops) {
    shell.setStepBudget(1000);
    // The loop has no body, so going round it must itself count as steps or the budget would never
    // be used up.
    EXPECT_EQ(run("while true, end"), 1);
    EXPECT_NE(err.find("VORMEL:stepLimit"), std::string::npos) << err;
}

/* ================================================================ imwrite */

std::vector<uint8_t> readPng(const std::string &path, png_uint_32 format, png_uint_32 *w, png_uint_32 *h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    // Set between the two read calls to make libpng convert to this format. It must also come
    // before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = format;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    *w = image.width;
    *h = image.height;
    return pixels;
}

TEST_F(ShellTest, ImwriteWritesGreyAndColourImages) {
    char dir[] = "/tmp/kdsh_pngXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The upper-case ending checks that the file type is recognised whatever the case of the
    // extension.
    std::string rgb = std::string(dir) + "/rgb.png", grey = std::string(dir) + "/grey.PNG";
    std::string code = "img = zeros(2, 3, 3); img(1, 1, 1) = 1; img(2, 3, 3) = 0.5; img(1, 2, 2) = 2;\n"
                       "imwrite(img, '" + rgb + "');\n"
                       "imwrite(uint8([0 100; 200 255]), '" + grey + "');\n";
    ASSERT_EQ(run(code), 0) << err;
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> p = readPng(rgb, PNG_FORMAT_RGB, &w, &h);
    // 2 rows of 3 pixels with 3 samples each make 18 bytes.
    ASSERT_EQ(p.size(), 18u);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(p[0], 255);             /* (1,1) red */
    EXPECT_EQ(p[1 * 3 + 1], 255);     /* (1,2) green, clamped from 2 */
    // Row 1 and column 2, from 0, give pixel 5, and its blue sample is byte 17, the last. 0.5 *
    // 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(p[(3 + 2) * 3 + 2], 128); /* (2,3) blue, half */
    p = readPng(grey, PNG_FORMAT_GRAY, &w, &h);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1], 100); /* row-major in the file: (1,2) */
    EXPECT_EQ(p[2], 200);
    std::remove(rgb.c_str());
    std::remove(grey.c_str());
    // rmdir removes only an empty directory, so both images have to go first.
    rmdir(dir);
}

}  // namespace
