/* The shut-down query with real figures: each figure's close request runs,
 * a visible figure that stays vetoes, an invisible survivor does not, and
 * a request that fails lets the figure go. */
#include <string>

#include "core/gobject_access.h"
#include "core/objects.h"
#include "zo.h"
#include "core/root.h"
#include "core/startup.h"
#include "support/object_scripts.h"

namespace {

class Shutdown : public kdtest::ObjectScripts {
protected:
    void run(const std::string &code) {
        std::string out, err;
        kdlang::Shell shell;
        shell.captureOutput(&out, &err);
        EXPECT_EQ(shell.runCode(code), 0) << err;
    }
    int figures() { return zoiGetNumberOfSiblings(ggo_children(get_root_object())); }
};

TEST_F(Shutdown, VetoPaths) {
    kdlang::Shell shell; /* the hooks the callbacks run through */
    run("f = figure; set(f, 'CloseRequestFcn', '');");
    EXPECT_FALSE(kdShutdownQuery()) << "a visible figure that stays vetoes";
    EXPECT_EQ(figures(), 1);
    run("set(gcf, 'Visible', 'off');");
    EXPECT_TRUE(kdShutdownQuery()) << "an invisible survivor does not";
    EXPECT_EQ(figures(), 1);
    run("set(gcf, 'CloseRequestFcn', 'error(''no'')', 'Visible', 'on');");
    EXPECT_TRUE(kdShutdownQuery()) << "a failing request lets the figure go";
    EXPECT_EQ(figures(), 0);
    run("figure; figure;");
    EXPECT_TRUE(kdShutdownQuery()) << "closereq deletes them";
    EXPECT_EQ(figures(), 0);
}

}  // namespace
