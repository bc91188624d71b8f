/* Host scripts run in-process on objects of classes whose creation
 * commands come later: the shell gets one extra command, kdtest_object
 * (class name, property/value pairs...), which makes an object the way a
 * creation command does, and the functions of tests/scripts/lib/ are on
 * the shell's path. */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/callbacks.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "interp.h"
#include "lang/kdlang.h"
#include "ut.h"
#include "vx.h"

namespace kdtest {

inline void kdtest_object(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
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

/* kdtest_request (handle): asks for the object's ButtonDownFcn as a
 * window event would. */
inline void kdtest_request(int nlhs, vxArray *[], int nrhs, const vxArray *prhs[]) {
    vxCheckNumArgs(nlhs, 0, nrhs, 1, 1);
    GObject *o = Matrix_to_GObject(prhs[0]);
    object_ExecuteCallback(o, ggo_ButtonDownFcn(o), "ButtonDownFcn", nullptr, nullptr, nullptr);
}

/* A source path as the compiler saw it (pass __FILE__): a compiler cache
 * may hand it over relative to the build folder, which is not where the
 * tests run. */
inline std::filesystem::path sourcePath(const char *sourceFile) {
    std::filesystem::path p(sourceFile);
    return p.is_absolute() ? p : std::filesystem::path(KD_BUILD_DIR) / p;
}

/* The folder "scripts" beside a test source file (pass __FILE__). */
inline std::string scriptsBeside(const char *sourceFile) {
    return (sourcePath(sourceFile).parent_path() / "scripts").string();
}

class ObjectScripts : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path lib = sourcePath(__FILE__).parent_path().parent_path() / "scripts/lib";
        setenv("KDSH_PATH", lib.c_str(), 1);
        ASSERT_EQ(kdlang::startHost(), 0);
        inRegisterCommand("kdtest_object", kdtest_object);
    }
    void TearDown() override { kdlang::stopHost(); }

    void runScript(const std::string &path) {
        std::string out, err;
        kdlang::Shell shell;
        shell.captureOutput(&out, &err);
        EXPECT_EQ(shell.runFile(path), 0) << err;
    }
};

}  // namespace kdtest
