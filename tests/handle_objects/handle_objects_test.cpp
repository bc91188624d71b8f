/* Handle objects as host users see them, with DoubleHandles off: on trees
 * of real objects made by kdtest_object, with kdtest_request (handle) to
 * run an object's ButtonDownFcn as a window event would.  Also how the
 * shell shows them. */
#include <string>

#include "core/callbacks.h"
#include "core/property.h"
#include "core/value_conversion.h"
#include "support/object_scripts.h"

namespace {

class HandleObjects : public kdtest::ObjectScripts {
protected:
    void SetUp() override {
        kdtest::ObjectScripts::SetUp();
        inRegisterCommand("kdtest_request", kdtest::kdtest_request);
    }
    std::string printed(const std::string &code) {
        std::string out, err;
        kdlang::Shell shell;
        shell.captureOutput(&out, &err);
        EXPECT_EQ(shell.runCode(code), 0) << err;
        return out;
    }
};

TEST_F(HandleObjects, CommandsTakeAndGiveThem) { runScript(kdtest::scriptsBeside(__FILE__) + "/handle_objects.m"); }

TEST_F(HandleObjects, TheShellShowsClassAndSize) {
    const std::string off = "feature('DoubleHandles', 0); ";
    EXPECT_EQ(printed(off + "h = findobj()"), "h =\n\n\thandle: 1-by-1\n\n");
    EXPECT_EQ(printed(off + "h = findobj('Tag', 'none')"), "h =\n\n\thandle: 0-by-1\n\n");
    EXPECT_EQ(printed(off + "h = findobj(); disp([h h])"), "\thandle: 1-by-2\n");
    EXPECT_EQ(printed(off + "s.h = findobj()"), "s =\n\n  struct with fields:\n\n    h: [1x1 handle]\n\n");
}

}  // namespace
