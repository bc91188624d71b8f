/* The text command and the text's properties as host users see them, on
 * texts in axes made with kdtest_object until the figure and axes
 * commands exist. */
#include "support/object_scripts.h"

namespace {

class TextScripts : public kdtest::ObjectScripts {
protected:
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
};

TEST_F(TextScripts, Command) { run("text_command.m"); }
TEST_F(TextScripts, Properties) { run("text_properties.m"); }

}  // namespace
