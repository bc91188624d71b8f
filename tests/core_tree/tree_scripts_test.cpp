/* setappdata, rmappdata, copyobj, findobj and waitfor as host users see
 * them, on trees of real objects.  Besides kdtest_object the shell gets
 * two commands that queue window events: kdtest_post (code), run when the
 * event is processed, and kdtest_interrupt (), which makes an interrupt
 * pending then. */
#include "support/object_scripts.h"

#include <string>

#include "ws.h"

namespace {

void run_posted(void *data) {
    std::string *code = static_cast<std::string *>(data);
    std::string copy = *code;
    delete code;
    inEvalString(copy.c_str());
}

void kdtest_post(int nlhs, vxArray **, int nrhs, const vxArray *prhs[]) {
    vxCheckNumArgs(nlhs, 0, nrhs, 1, 1);
    char *code = vxArrayToString(prhs[0]);
    if (!code) vxErrMsgIdAndTxt("kd:test", "kdtest_post: code wanted");
    ws_PostEvent(run_posted, new std::string(code));
    vxFree(code);
}

void kdtest_interrupt(int nlhs, vxArray **, int nrhs, const vxArray **) {
    vxCheckNumArgs(nlhs, 0, nrhs, 0, 0);
    ws_PostEvent([](void *) { utSetInterruptPending(true); }, nullptr);
}

class TreeScripts : public kdtest::ObjectScripts {
protected:
    void SetUp() override {
        kdtest::ObjectScripts::SetUp();
        inRegisterCommand("kdtest_post", kdtest_post);
        inRegisterCommand("kdtest_interrupt", kdtest_interrupt);
    }
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
};

TEST_F(TreeScripts, Appdata) { run("appdata.m"); }
TEST_F(TreeScripts, Copyobj) { run("copyobj.m"); }
TEST_F(TreeScripts, Findobj) { run("findobj.m"); }
TEST_F(TreeScripts, Waitfor) { run("waitfor.m"); }

}  // namespace
