/* display_test.cpp — what statements without ';' and disp print, in the
 * short and long formats and the loose and compact spacings. */
#include <gtest/gtest.h>

#include <string>

#include "interp.h"
#include "lang/kdlang.h"

namespace {

// Runs short pieces of shell code and compares what they print, byte for byte, with the text
// expected. Tables of code and output pairs go through expectShown. Number format and line spacing
// are settings kept outside the tests, so a test changes them before its loop and the fixture
// restores the start values afterwards.
struct DisplayCase {
    const char *code;
    const char *shown;
};

void expectShown(const DisplayCase &c) {
    kdlang::RunResult r = kdlang::runCaptured(c.code);
    // Neither check is fatal, so one bad case still lets the rest of its table run.
    EXPECT_EQ(r.status, 0) << c.code << "\n" << r.err;
    EXPECT_EQ(r.out, c.shown) << "code: " << c.code;
}

class Display : public ::testing::Test {
protected:
    // Runs after a failed test too; without it the compact spacing or long format would still hold
    // in the next test of the same process.
    void TearDown() override { inResetSettings(); }
};

TEST_F(Display, LooseShortFormat) {
    // Column widths are part of the check: whole doubles, NaN and -Inf take six characters here,
    // while one fraction moves the whole matrix to four decimals in columns of ten, where an exact
    // zero stays a bare 0.
    const DisplayCase cases[] = {
        {"x = 5", "x = 5\n"},
        {"x = -2.5", "x = -2.5000\n"},
        {"x = 1:3", "x =\n\n     1     2     3\n\n"},
        {"x = [1.5 -2; 3 4]", "x =\n\n    1.5000   -2.0000\n    3.0000    4.0000\n\n"},
        {"x = [0 0.5]", "x =\n\n         0    0.5000\n\n"},
        {"x = [1 NaN -Inf]", "x =\n\n     1   NaN  -Inf\n\n"},
        {"x = [-100 5]", "x =\n\n  -100     5\n\n"},
        {"x = 1e-5", "x = 1.0000e-05\n"},
        {"x = 1e10", "x = 1.0000e+10\n"},
        {"x = [1 123456.5]", "x =\n\n   1.0000e+00   1.2346e+05\n\n"},
        {"x = []", "x = []\n"},
        {"x = zeros(1, 0)", "x = [](1x0)\n"},
        {"x = zeros(0, 3, 'uint8')", "x = [](0x3 uint8)\n"},
        {"s = 'abc'", "s = 'abc'\n"},
        {"s = ''", "s = ''\n"},
        {"m = ['ab'; 'cd']", "m =\n\n    'ab'\n    'cd'\n\n"},
        {"b = true", "b = 1\n"},
        {"b = [true false]", "b =\n\n   1   0\n\n"},
        {"u = uint8([1 20])", "u =\n\n   1  20\n\n"},
        {"f = @sin", "f = @sin\n"},
        {"g = @(x) x + 1", "g = @(x) x + 1\n"},
        {"c = {1, 'ab'; [1 2], {}}",
         "c =\n\n  2x2 cell array\n\n    {[1]}      {'ab'}\n    {[1 2]}    {{}}\n\n"},
        {"c = {}", "c =\n\n  0x0 empty cell array\n\n"},
        {"s.a = 1; s.bb = 'x'; s.c = [1 2 3]; s.d = {1}; s",
         "s =\n\n  struct with fields:\n\n     a: 1\n    bb: 'x'\n     c: [1 2 3]\n     d: {1x1 cell}\n\n"},
        {"s = struct()", "s =\n\n  struct with no fields.\n\n"},
        {"s = struct('a', {1, 2})", "s =\n\n  1x2 struct array with fields:\n\n    a\n\n"},
        {"x = zeros(1, 2, 2)", "x(:,:,1) =\n\n     0     0\n\nx(:,:,2) =\n\n     0     0\n\n"},
        {"1 + 1", "ans = 2\n"},
        {"x = 3; x", "x = 3\n"},
        {"x = 3;", ""},
        {"x = 1, y = 2", "x = 1\ny = 2\n"},
        {"[a, b] = size(ones(2, 3))", "a = 2\nb = 3\n"},
        {"v = 1:3; v(2) = 7", "v =\n\n     1     7     3\n\n"},
        {"disp([1 2])", "     1     2\n"},
        {"disp(5)", "5\n"},
        {"disp(pi)", "3.1416\n"},
        {"disp('hi')", "hi\n"},
        {"disp([])", ""},
        {"disp({1, 'a'})", "    {[1]}    {'a'}\n"},
        {"fprintf('%d-%s\\n', 3, 'x')", "3-x\n"},
    };
    for (const DisplayCase &c : cases) expectShown(c);
}

TEST_F(Display, CompactSpacingDropsBlankLines) {
    // Only blank lines go; the line ends after "x =" and after the row stay, and a scalar prints
    // the same either way.
    SetNewline("");
    const DisplayCase cases[] = {
        {"x = 1:3", "x =\n     1     2     3\n"},
        {"c = {1}", "c =\n  1x1 cell array\n    {[1]}\n"},
        {"s.a = 1", "s =\n  struct with fields:\n    a: 1\n"},
        {"x = 5", "x = 5\n"},
    };
    for (const DisplayCase &c : cases) expectShown(c);
}

TEST_F(Display, LongFormatShowsFifteenDecimals) {
    // Fractions now get fifteen decimals, which widens matrix columns from 10 to 20 characters,
    // but a whole scalar such as 7 stays bare.
    SetPrtfmt(2);
    const DisplayCase cases[] = {
        {"x = pi", "x = 3.141592653589793\n"},
        {"x = [1 0.5]", "x =\n\n   1.000000000000000   0.500000000000000\n\n"},
        {"x = 7", "x = 7\n"},
        {"x = 1e-9", "x = 1.000000000000000e-09\n"},
    };
    for (const DisplayCase &c : cases) expectShown(c);
}

}  // namespace
