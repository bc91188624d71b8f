/* function_files_test.cpp — functions kept in files of their own: where
 * they are found (the running script's folder, then KDSH_PATH), what they
 * see, recursion through them, the errors, and the re-reading of a file
 * that changed. */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "interp.h"
#include "lang/interpreter.h"
#include "lang/kdlang.h"
#include "vx.h"

namespace {

namespace fs = std::filesystem;

/* A shell and a fresh folder for its files; KDSH_PATH is the test's own. */
class FunctionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        vxSetWarningStream(nullptr);
        char tmpl[] = "/tmp/kdsh_fnXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        if (const char *old = std::getenv("KDSH_PATH")) saved = old, hadPath = true;
        unsetenv("KDSH_PATH");
        shell.captureOutput(&out, &err);
    }
    void TearDown() override {
        if (hadPath)
            setenv("KDSH_PATH", saved.c_str(), 1);
        else
            unsetenv("KDSH_PATH");
        std::error_code ec;
        fs::remove_all(root, ec);
        inResetSettings();
    }
    std::string put(const std::string &rel, const std::string &text) {
        fs::path p = fs::path(root) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    void setPath(const std::string &folders) { setenv("KDSH_PATH", folders.c_str(), 1); }
    int runFile(const std::string &rel) {
        err.clear();
        return shell.runFile(root + "/" + rel);
    }
    int run(const std::string &code) {
        err.clear();
        return shell.runCode(code, "test");
    }
    double number(const char *name) {
        const kdlang::Value *v = shell.interpreter().findVariable(name);
        EXPECT_NE(v, nullptr) << name;
        return v ? vxGetScalar(v->get()) : NAN;
    }

    kdlang::Shell shell;
    std::string out, err, root, saved;
    bool hadPath = false;
};

std::string returning(const std::string &name, const std::string &value) {
    return "function r = " + name + "(varargin)\n  r = " + value + ";\nend\n";
}

TEST_F(FunctionFiles, TheScriptsFolderComesFirstThenThePathInOrder) {
    put("s/here.m", returning("here", "1"));
    put("s/both.m", returning("both", "2"));
    put("p1/both.m", returning("both", "-2"));
    put("p1/first.m", returning("first", "3"));
    put("p2/first.m", returning("first", "-3"));
    put("p2/deep.m", returning("deep", "4"));
    put("s/numel.m", returning("numel", "-5"));
    put("s/mine.m", returning("mine", "-6"));
    /* an empty entry and a folder that does not exist are passed over */
    setPath(root + "/nowhere::" + root + "/p1:" + root + "/p2");
    put("s/main.m",
        "a = here(); b = both(); c = first(); d = deep(); e = numel([1 2 3 4 5]); f = mine();\n"
        "function r = mine()\n  r = 6;\nend\n");
    ASSERT_EQ(runFile("s/main.m"), 0) << err;
    struct Case {
        const char *var;
        double want;
    } cases[] = {
        {"a", 1}, /* the script's folder */
        {"b", 2}, /* the script's folder before the path */
        {"c", 3}, /* the path in order */
        {"d", 4}, /* a later folder of the path */
        {"e", 5}, /* a built-in before any file */
        {"f", 6}, /* the script's own function before any file */
    };
    for (const Case &c : cases) EXPECT_EQ(number(c.var), c.want) << c.var;

    /* code that is not a file has no folder of its own, only the path */
    ASSERT_EQ(run("g = deep();"), 0) << err;
    EXPECT_EQ(number("g"), 4);
}

TEST_F(FunctionFiles, ANameFoundNowhereIsUndefined) {
    put("outside.m", returning("outside", "1"));
    put("p/inside.m", returning("inside", "1"));
    setPath(root + "/p");
    struct Case {
        const char *code;
        const char *name;
    } cases[] = {
        {"x = nosuch_q(1);", "nosuch_q"},
        {"x = nosuch_q;", "nosuch_q"},
        {"h = @nosuch_q; h()", "nosuch_q"},
        /* a name is never a path out of the folders */
        {"feval('../outside')", "../outside"},
        {"feval('inside.m')", "inside.m"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.code), 1) << c.code;
        EXPECT_EQ(err, std::string("error: Undefined function or variable '") + c.name +
                           "'. (VORMEL:UndefinedFunction)\n")
            << c.code;
    }
    ASSERT_EQ(run("try, nosuch_q(1); catch e, id = e.identifier; end\nassert(strcmp(id, 'VORMEL:UndefinedFunction'));"),
              0)
        << err;
}

TEST_F(FunctionFiles, LocalFunctionsOfAFileAreSeenFromItsOwnCodeOnly) {
    put("p/tool.m",
        "function r = tool(x)\n"
        "  r = helper(x) + shared() + eval('helper(1)');\n"
        "end\n"
        "function r = helper(x)\n  r = 10 * x;\nend\n"
        "function r = shared()\n  r = 1;\nend\n");
    put("p/maker.m",
        "function h = maker()\n  h = @(v) twice(v);\nend\n"
        "function r = twice(v)\n  r = 2 * v;\nend\n");
    put("p/caller.m", "function r = caller()\n  r = scriptOwn();\nend\n");
    setPath(root + "/p");
    put("s/main.m",
        "t = tool(2); s = shared(); h = maker(); m = h(7); c = caller();\n"
        "function r = shared()\n  r = 100;\nend\n"
        "function r = scriptOwn()\n  r = 5;\nend\n");
    ASSERT_EQ(runFile("s/main.m"), 0) << err;
    EXPECT_EQ(number("t"), 20 + 1 + 10); /* the file's shared, also inside eval */
    EXPECT_EQ(number("s"), 100);         /* the script's shared */
    EXPECT_EQ(number("m"), 14);          /* a closure keeps its file's functions */
    EXPECT_EQ(number("c"), 5);           /* code in a file reaches the script's functions */
    EXPECT_EQ(run("x = helper(1);"), 1);
    EXPECT_EQ(err, "error: Undefined function or variable 'helper'. (VORMEL:UndefinedFunction)\n");
}

/* function r = name(n): base when n is 0, else step. */
std::string recursive(const std::string &name, const std::string &base, const std::string &step) {
    return "function r = " + name + "(n)\n  if n == 0\n    r = " + base + ";\n  else\n    r = " + step +
           ";\n  end\nend\n";
}

TEST_F(FunctionFiles, RecursionThroughFunctionFiles) {
    put("p/fact.m", recursive("fact", "1", "n * fact(n - 1)"));
    /* the file's name is what calls it, whatever its function is called */
    put("p/countdown.m", recursive("count_impl", "0", "1 + countdown(n - 1)"));
    put("p/iseven_q.m", recursive("iseven_q", "true", "isodd_q(n - 1)"));
    put("p/isodd_q.m", recursive("isodd_q", "false", "iseven_q(n - 1)"));
    put("p/down.m", "function down(n)\n  down(n + 1);\nend\n");
    setPath(root + "/p");
    ASSERT_EQ(run("f = fact(6); c = countdown(7); e = iseven_q(10); o = iseven_q(7);"), 0) << err;
    EXPECT_EQ(number("f"), 720);
    EXPECT_EQ(number("c"), 7);
    EXPECT_EQ(number("e"), 1);
    EXPECT_EQ(number("o"), 0);
    inSetMaxFrameCount(40);
    EXPECT_EQ(run("down(1);"), 1);
    EXPECT_EQ(err, "error: Maximum recursion limit of 40 reached. (VORMEL:recursionLimit)\n");
}

TEST_F(FunctionFiles, AFileThatIsNotAFunctionIsAnError) {
    std::string script = put("p/plain.m", "x = 1;\n");
    put("p/mixed.m", "x = 1;\nfunction r = mixed()\n  r = 2;\nend\n");
    put("p/empty.m", "% nothing but a comment\n");
    std::string broken = put("p/broken.m", "function r = broken()\n  r = (1 +;\nend\n");
    put("p/commented.m", "% help text before the function is fine\nfunction r = commented()\n  r = 3;\nend\n");
    setPath(root + "/p");
    EXPECT_EQ(run("plain()"), 1);
    EXPECT_EQ(err, "error: 'plain' is a script, not a function (" + script +
                       "): a function file must begin with 'function'. (VORMEL:scriptAsFunction)\n");
    for (const char *code : {"mixed()", "empty()"}) {
        EXPECT_EQ(run(code), 1) << code;
        EXPECT_NE(err.find("(VORMEL:scriptAsFunction)"), std::string::npos) << err;
    }
    EXPECT_EQ(run("broken()"), 1);
    EXPECT_NE(err.find("Parse error in " + broken + ", line 2"), std::string::npos) << err;
    ASSERT_EQ(run("c = commented();"), 0) << err;
    EXPECT_EQ(number("c"), 3);
}

TEST_F(FunctionFiles, AFileIsReadAgainWhenItChanges) {
    std::string path = put("p/version_q.m", returning("version_q", "1"));
    setPath(root + "/p");
    ASSERT_EQ(run("v = version_q();"), 0) << err;
    EXPECT_EQ(number("v"), 1);
    fs::file_time_type stamp = fs::last_write_time(path);

    /* same size, same time: the parsed file is kept */
    put("p/version_q.m", returning("version_q", "2"));
    fs::last_write_time(path, stamp);
    ASSERT_EQ(run("v = version_q();"), 0) << err;
    EXPECT_EQ(number("v"), 1);

    fs::last_write_time(path, stamp + std::chrono::seconds(5));
    ASSERT_EQ(run("v = version_q();"), 0) << err;
    EXPECT_EQ(number("v"), 2);

    /* a change that breaks it is seen too, and so is the repair */
    put("p/version_q.m", "x = 3;\n");
    ASSERT_EQ(run("v = version_q();"), 1);
    put("p/version_q.m", returning("version_q", "33"));
    fs::last_write_time(path, stamp + std::chrono::seconds(10));
    ASSERT_EQ(run("v = version_q();"), 0) << err;
    EXPECT_EQ(number("v"), 33);
}

}  // namespace
