/* vx_errors_test.cpp — host errors carry identifier and message and set
 * the last error; warnings switch by identifier; argument counts. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vx.h"

namespace {

// Runs raise and returns a copy of the HostError it throws, so a test can look at the error after
// the handler is left. It takes a plain function pointer, so the lambdas passed in cannot capture.
// If nothing is thrown it records a failure and returns a blank error, because the fatal FAIL
// cannot be used in a function that returns a value.
HostError caught(void (*raise)()) {
    try {
        raise();
    } catch (const HostError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return HostError("", "");
}

TEST(VxErrors, ErrorsCarryIdentifierAndMessageAndSetTheLastError) {
    HostError e = caught([] { vxErrMsgIdAndTxt("my:id", "value %d of %s", 3, "x"); });
    EXPECT_EQ(e.identifier(), "my:id");
    EXPECT_EQ(e.message(), "value 3 of x");
    EXPECT_STREQ(e.what(), "value 3 of x");
    // The error was caught in C++, yet its identifier and text stay behind as the last error,
    // where vxThrowException can find them.
    EXPECT_STREQ(vxGetLastErrId(), "my:id");
    EXPECT_STREQ(vxGetLastErrMsg(), "value 3 of x");

    e = caught([] { vxErrMsgTxt("%s", std::string(2000, 'y').c_str()); });
    EXPECT_EQ(e.identifier(), "");
    EXPECT_EQ(e.message().size(), 2000u); /* long texts are not cut */

    e = caught([] { vxErrMsg(vxERR_OUT_OF_MEMORY); });
    EXPECT_EQ(e.identifier(), "VORMEL:nomem");
    EXPECT_EQ(e.message(), "Out of memory. Type HELP MEMORY for your options");

    /* rethrow what a trap caught */
    vxSetLastErrIdAndMsg("a:b", "again");
    // Throws from the stored last error alone, which is why it is set just before.
    e = caught([] { vxThrowException(); });
    EXPECT_EQ(e.identifier(), "a:b");
    EXPECT_EQ(e.message(), "again");

    int previous = vxSetErrorMode(-1);
    // Each call returns the mode it replaces, so this one checks the -1 and restores the earlier
    // mode at once.
    EXPECT_EQ(vxSetErrorMode(previous), -1);
}

TEST(VxErrors, ArgumentCountMessages) {
    // A null id means that no error is expected. The limits are inclusive: one output of at most
    // one and two inputs of at most two pass.
    struct Case {
        int nlhs, maxlhs, nrhs, minrhs, maxrhs;
        const char *id;
        const char *message;
    } cases[] = {
        {0, 1, 0, 1, 2, "VORMEL:minrhs", "Not enough input arguments."},
        {0, 1, 3, 1, 2, "VORMEL:maxrhs", "Too many input arguments."},
        {2, 1, 1, 1, 2, "VORMEL:maxlhs", "Too many output arguments."},
        {1, 1, 2, 1, 2, nullptr, nullptr},
        {0, 0, 0, 0, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        try {
            vxCheckNumArgs(c.nlhs, c.maxlhs, c.nrhs, c.minrhs, c.maxrhs);
            // Reached only when the call did not throw, so a case that names an id fails here.
            EXPECT_EQ(c.id, nullptr) << "no error for nrhs " << c.nrhs;
        } catch (const HostError &e) {
            // Must stop the test on a null id, since the comparisons below read it as a string.
            ASSERT_NE(c.id, nullptr) << e.message();
            EXPECT_EQ(e.identifier(), c.id);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

/* Captures the warning stream. */
class VxWarnings : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = std::tmpfile();
        vxSetWarningStream(file_);
    }
    void TearDown() override {
        // The stream is pointed elsewhere before the file is closed, so no later warning is
        // written to a closed file.
        vxSetWarningStream(stderr);
        // The switches outlast a test; turning "all" on also clears the settings of single
        // identifiers.
        vxSetWarningEnabled("all", true);
        std::fclose(file_);
    }
    // Returns everything printed since the test began, not just the latest text. Reading ends at
    // the end of the file, so further warnings are appended and a later call returns old and new
    // together.
    std::string printed() {
        std::fflush(file_);
        std::rewind(file_);
        std::string s;
        // c is an int so that EOF stays distinct from every byte value.
        for (int c; (c = std::fgetc(file_)) != EOF;) s += static_cast<char>(c);
        return s;
    }
    std::FILE *file_ = nullptr;
};

TEST_F(VxWarnings, PrintedWithPrefixAndKeptAsLastWarning) {
    vxWarningMsgIdAndTxt("w:one", "first %d", 1);
    vxWarningMsgTxt("second");
    EXPECT_EQ(printed(), "Warning: first 1\nWarning: second\n");
    EXPECT_STREQ(vxGetLastWarnId(), "");
    EXPECT_STREQ(vxGetLastWarnMsg(), "second");
}

TEST_F(VxWarnings, TurnedOffByIdentifierOrAll) {
    vxSetWarningEnabled("w:off", false);
    vxWarningMsgIdAndTxt("w:off", "hidden");
    vxWarningMsgIdAndTxt("w:on", "shown");
    EXPECT_EQ(printed(), "Warning: shown\n");
    EXPECT_STREQ(vxGetLastWarnId(), "w:on"); /* a silenced warning is not the last */

    vxSetWarningEnabled("all", false);
    // A switch for one identifier set after "all" wins over it, so "w:back" prints while the
    // others stay silent.
    vxSetWarningEnabled("w:back", true);
    vxWarningMsgIdAndTxt("w:other", "hidden");
    vxWarningMsgTxt("hidden too");
    vxWarningMsgIdAndTxt("w:back", "back");
    EXPECT_EQ(printed(), "Warning: shown\nWarning: back\n");
    EXPECT_FALSE(vxIsWarningEnabled("w:other"));
    EXPECT_TRUE(vxIsWarningEnabled("w:back"));

    // "all" is recognised in capitals too.
    vxSetWarningEnabled("ALL", true);
    EXPECT_TRUE(vxIsWarningEnabled("w:off")); /* "all" resets single switches */
}

TEST_F(VxWarnings, NullStreamSilencesButKeepsLastWarning) {
    vxSetWarningStream(nullptr);
    vxWarningMsgIdAndTxt("w:quiet", "quiet");
    EXPECT_STREQ(vxGetLastWarnMsg(), "quiet");
    EXPECT_EQ(printed(), "");
}

TEST(VxNames, RegistrationFunctionAndVariableNames) {
    // Expects that nothing in the process has registered a function yet, so no earlier test may do
    // so.
    EXPECT_EQ(vxGetRegisterInternalFcnsFcn(), nullptr);
    auto fcn = [](int count, const vxBuiltinRow *) { return count == 2; };
    vxSetRegisterInternalFcnsFcn(fcn);
    ASSERT_NE(vxGetRegisterInternalFcnsFcn(), nullptr);
    EXPECT_TRUE(vxGetRegisterInternalFcnsFcn()(2, nullptr));

    // This test has no fixture, so the scope destroys the array when the test ends.
    vxTemporaryScope scope;
    vxArray *a = vxCreateDoubleScalar(1);
    EXPECT_STREQ(vxGetName(a), "");
    vxSetName(a, "x");
    EXPECT_STREQ(vxGetName(a), "x");
}

}  // namespace
