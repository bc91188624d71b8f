/* The axes' labels and title, fonts and the Children and Visible records,
 * as host users see them, on axes made with kdtest_object until the axes
 * command exists. */
#include "support/object_scripts.h"

namespace {

class LabelScripts : public kdtest::ObjectScripts {
protected:
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
};

TEST_F(LabelScripts, Labels) { run("labels.m"); }
TEST_F(LabelScripts, Fonts) { run("fonts.m"); }
TEST_F(LabelScripts, Placement) { run("placement.m"); }

}  // namespace
