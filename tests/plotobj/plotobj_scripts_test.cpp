/* The patch, surface, image, light and rectangle classes and their
 * commands as host users see them, on figures and axes made with
 * kdtest_object until their commands exist. */
#include "support/object_scripts.h"

namespace {

class PlotObjectScripts : public kdtest::ObjectScripts {
protected:
    void run(const char *script) { runScript(kdtest::scriptsBeside(__FILE__) + "/" + script); }
};

TEST_F(PlotObjectScripts, Patch) { run("patch.m"); }
TEST_F(PlotObjectScripts, PatchCommands) { run("patch_commands.m"); }
TEST_F(PlotObjectScripts, Surface) { run("surface.m"); }
TEST_F(PlotObjectScripts, Image) { run("image.m"); }
TEST_F(PlotObjectScripts, LightRectangle) { run("light_rectangle.m"); }

}  // namespace
