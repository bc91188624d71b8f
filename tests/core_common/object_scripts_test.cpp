/* Host scripts that need objects of classes whose creation commands come
 * later: the shell gets one extra command, kdtest_object (class name,
 * property/value pairs...), which makes an object the way a creation
 * command does, and runs each script under scripts/, with the functions of
 * tests/scripts/lib/ on the shell's path. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "interp.h"
#include "lang/kdlang.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace {

void kdtest_object(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 1000);
    char *name = vxArrayToString(prhs[0]);
    int32_t cls = name ? utGetClassNum(name) : -1;
    vxFree(name);
    if (cls < 0) vxErrMsgIdAndTxt("kd:test", "kdtest_object: no such class");
    GObject *o = asGObject(utCreateQNObject(cls));
    if (!o) vxErrMsgIdAndTxt("kd:test", "kdtest_object: no constructor");
    goApplyCreateArgs(&o, 1, nrhs - 1, prhs + 1, nullptr, nullptr);
    plhs[0] = vxCreateDoubleScalar(hoGetHandle(o));
}

class ObjectScripts : public ::testing::Test {
protected:
    void SetUp() override {
        /* the scripts share the checking functions of the script tests */
        std::filesystem::path lib = std::filesystem::path(__FILE__).parent_path().parent_path() / "scripts/lib";
        setenv("KDSH_PATH", lib.c_str(), 1);
        ASSERT_EQ(kdlang::startHost(), 0);
        inRegisterCommand("kdtest_object", kdtest_object);
    }
    void TearDown() override { kdlang::stopHost(); }

    void run(const char *script) {
        std::string here = __FILE__;
        std::string path = here.substr(0, here.rfind('/')) + "/scripts/" + script;
        std::string out, err;
        kdlang::Shell shell;
        shell.captureOutput(&out, &err);
        EXPECT_EQ(shell.runFile(path), 0) << err;
    }
};

TEST_F(ObjectScripts, Tree) { run("tree.m"); }
TEST_F(ObjectScripts, Delete) { run("delete.m"); }
TEST_F(ObjectScripts, Defaults) { run("defaults.m"); }

}  // namespace
