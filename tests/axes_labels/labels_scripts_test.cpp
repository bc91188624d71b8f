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

#include <cstdio>
#include <string>

#include "axes/axes_services.h"
#include "core/objects.h"
#include "core/root.h"

namespace {

/* The figure writer's line makes a re-read text the label again. */
TEST_F(LabelScripts, WrittenFiguresKeepTheirTitle) {
    kdlang::Shell shell;
    std::string out, err;
    shell.captureOutput(&out, &err);
    ASSERT_EQ(shell.runCode("f = kdtest_object('figure'); ax = kdtest_object('axes', 'Parent', f);"
                              "t = text('Parent', ax, 'String', 'mine'); set(ax, 'Title', t); fprintf('%.17g', f);"),
              0)
        << err;
    GObject *fig = handle2gobject(std::stod(out));
    ASSERT_NE(fig, nullptr);
    std::FILE *stream = std::tmpfile();
    goWriteObjectScript(fig, stream);
    std::rewind(stream);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, stream)) text += buf;
    std::fclose(stream);
    EXPECT_NE(text.find(",'Parent'),'Title',"), std::string::npos) << text;
}

}  // namespace
