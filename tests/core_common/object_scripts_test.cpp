/* Host scripts that need objects of classes whose creation commands come
 * later: the shell gets one extra command, kdtest_object (class name,
 * property/value pairs...), which makes an object the way a creation
 * command does, and runs each script under scripts/, with the functions of
 * tests/scripts/lib/ on the shell's path. */
#include "support/object_scripts.h"

namespace {

class ObjectScripts : public kdtest::ObjectScripts {
protected:
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
};

TEST_F(ObjectScripts, Tree) { run("tree.m"); }
TEST_F(ObjectScripts, Delete) { run("delete.m"); }
TEST_F(ObjectScripts, Defaults) { run("defaults.m"); }

}  // namespace
