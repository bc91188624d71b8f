/* Figure windows: what their class data owns, the display under a changed
 * handle, the window title's bounds, the built-in figure files, a pass
 * asked for while the update pass runs. */
#include <cmath>
#include <cstdio>
#include <string>

#include "core/kd_fixture.h"
#include "support/host_capture.h"
#include "core/kd_property_api.h"
#include "core/handle_table.h"
#include "core/property.h"
#include "bridge/zo_bridge.h"
#include "figure/figure_internal.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "plotobj/text_record.h"
#include "vfl.h"
#include "ws.h"
#include "vx.h"

namespace {

class FigureWindow : public kdtest::Started {};

/* The saved event copies go with the window (LeakSanitizer sees any that
 * stay behind). */
TEST_F(FigureWindow, ClassDataFreesEverySavedEvent) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    WindowPtr w = gf_window(fig);
    ASSERT_NE(w, nullptr);
    WMEvent e{};
    e.type = kWMEventButtonDown;
    win_SetEditEvent1(w, &e);
    win_SetEditEvent2(w, &e);
    win_SetEditEvent1(w, &e); /* the old copy goes */
    win_SetLastButtonDownEvent(w, wm_copy_event(&e));
    EXPECT_NE(win_EditEvent1(w), nullptr);
    zodDestroyObject(fig);
}

/* The object takes the set over; the one it replaces goes. */
TEST_F(FigureWindow, SelectionHandlesAreOwnedByTheObject) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    sgo_selectionhandles(fig, static_cast<SelectionHandleSet *>(utCalloc(1, 64)));
    sgo_selectionhandles(fig, static_cast<SelectionHandleSet *>(utCalloc(1, 64)));
    zodDestroyObject(fig);
}

TEST_F(FigureWindow, TheDisplayFollowsAChangedHandle) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    const double before = hoGetHandle(fig);
    WindowPtr w = gf_window(fig);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(before, std::floor(before));
    goSetInt(fig, "IntegerHandle", 0);
    const double after = hoGetHandle(fig);
    EXPECT_NE(after, std::floor(after));
    EXPECT_EQ(gf_window(fig), w) << "found under the new handle";
    EXPECT_EQ(displayMgrLookup(before), nullptr) << "and not under the old one";
    EXPECT_EQ(handle2gobject(before), nullptr);
    goSetInt(fig, "IntegerHandle", 1);
    EXPECT_EQ(hoGetHandle(fig), before) << "the lowest free integer again";
    EXPECT_EQ(gf_window(fig), w);
    zodDestroyObject(fig);
}

TEST_F(FigureWindow, TitlesAreTextOfAtMost1023Characters) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    const std::string longName(3000, 'x');
    vxArray *name = vxCreateString(longName.c_str());
    GO_Set(fig, "Name", name);
    vxDestroyArray(name);
    char buffer[1024];
    EXPECT_EQ(std::string(gf_WindowTitleString(hoGetHandle(fig), buffer)).size(), 1023u);
    vxArray *fmt = vxCreateString("%s%n%d");
    GO_Set(fig, "Name", fmt);
    vxDestroyArray(fmt);
    EXPECT_STREQ(gf_WindowTitleString(hoGetHandle(fig), buffer), "Figure No. 1: %s%n%d");
    EXPECT_STREQ(wm_GetWindowTitle(gf_window(fig)), "Figure No. 1: %s%n%d");
    zodDestroyObject(fig);
}

std::string temp_path(const char *name) { return std::string(::testing::TempDir()) + name; }

TEST_F(FigureWindow, BuiltinFigureFilesMustHoldTheObjectStructure) {
    vxTemporaryScope scope;
    EXPECT_EQ(figwin_ReadFigFile(temp_path("missing.fig").c_str()), nullptr);

    const std::string junk = temp_path("junk.fig");
    std::FILE *f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a variable file", f);
    std::fclose(f);
    EXPECT_EQ(figwin_ReadFigFile(junk.c_str()), nullptr) << "opens but cannot be read";

    const std::string number = temp_path("number.fig");
    vflFile *v = vflOpen(number.c_str(), "w");
    vflPutVariable(v, "x", vxCreateDoubleScalar(1));
    vflClose(v);
    EXPECT_EQ(figwin_ReadFigFile(number.c_str()), nullptr) << "the first variable is no structure";

    const std::string other = temp_path("other.fig");
    const char *fields[] = {"a"};
    v = vflOpen(other.c_str(), "w");
    vflPutVariable(v, "x", vxCreateStructMatrix(1, 1, 1, fields));
    vflClose(v);
    EXPECT_EQ(figwin_ReadFigFile(other.c_str()), nullptr) << "a structure of another form";

    vxArray *menus = figwin_LoadFigFile("FigureMenuBar.fig");
    ASSERT_NE(menus, nullptr) << "the installed file";
    EXPECT_EQ(vxGetNumberOfElements(menus), 7u);
    vxDestroyArray(menus);
}

/* Something the pass runs commits again while it runs: here the start of a
 * pending edit, which runs the pending window events.  The inner commit
 * clears the pending mark and finds the pass running, so the pass owes it a
 * mark of its own, and the next commit runs the pass once more (each pass
 * resizes every window, which counts the passes). */
int g_innerCommits = 0;

void commit_inside_the_pass(void *) {
    ++g_innerCommits;
    markDatabaseUpdatePending();
    commitAllDatabaseUpdates();
}

TEST_F(FigureWindow, APassAskedForWhileThePassRunsIsOwedToTheNextCommit) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *ax = kdtest::makeChild(AXES_object, fig);
    WindowPtr w = gf_window(fig);
    ASSERT_NE(w, nullptr);
    goSetInt(fig, "Visible", 1);
    commitAllDatabaseUpdates();
    ASSERT_FALSE(isDatabaseUpdatePending());

    /* An edit asked for before the text had a window, waiting for the pass. */
    GObject *text = kdtest::makeChild(TEXT_object, ax);
    text_data(text)->editPending = 1;
    g_innerCommits = 0;
    ws_PostEvent(commit_inside_the_pass, nullptr);
    sf_PendingEditObject(hoGetHandle(fig), hoGetHandle(text));
    const int passes = wm_GetResizeCount(w);
    commitAllDatabaseUpdates();
    ASSERT_EQ(g_innerCommits, 1) << "the pass started the edit";
    EXPECT_EQ(wm_GetResizeCount(w), passes + 1) << "the re-entered pass did not run";
    EXPECT_TRUE(isDatabaseUpdatePending()) << "but is owed";
    commitAllDatabaseUpdates();
    EXPECT_EQ(wm_GetResizeCount(w), passes + 2) << "the next commit ran it";
    EXPECT_FALSE(isDatabaseUpdatePending());
    zodDestroyObject(fig);
}

/* The figure command gives the interrupt state back on every way out:
 * made, selected, and refused. */
TEST_F(FigureWindow, TheFigureCommandGivesTheInterruptStateBack) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "interrupts on" : "interrupts off");
        const bool before = utSetInterruptEnabled(enabled);
        vxArray *out[1] = {nullptr};
        kdFigure(1, out, 0, nullptr);
        EXPECT_EQ(utIsInterruptEnabled(), enabled) << "a new figure";
        const vxArray *select[1] = {out[0]};
        kdFigure(0, nullptr, 1, select);
        EXPECT_EQ(utIsInterruptEnabled(), enabled) << "selected";
        vxArray *bad = vxCreateDoubleScalar(-3);
        const vxArray *refused[1] = {bad};
        EXPECT_NE(kdtest::errorOf([&] { kdFigure(0, nullptr, 1, refused); }), "");
        EXPECT_EQ(utIsInterruptEnabled(), enabled) << "refused";
        vxArray *pair[2] = {vxCreateString("Color"), vxCreateString("no such colour")};
        const vxArray *badPair[3] = {out[0], pair[0], pair[1]};
        EXPECT_NE(kdtest::errorOf([&] { kdFigure(0, nullptr, 3, badPair); }), "");
        EXPECT_EQ(utIsInterruptEnabled(), enabled) << "a bad property value";
        vxDestroyArray(pair[0]);
        vxDestroyArray(pair[1]);
        vxDestroyArray(bad);
        if (GObject *fig = handle2gobject(vxGetScalar(out[0]))) zodDestroyObject(fig);
        vxDestroyArray(out[0]);
        utRestoreInterruptEnabled(before);
    }
}

/* An OpenGL engine that cannot make an instance: both queries raise their
 * error, and the figure they made for the question is gone by then. */
TEST_F(FigureWindow, OpenGLQueriesThatCannotSetTheRendererLeaveNoFigure) {
    const RenderEngineEntry real = RenderEngineGetEntry(kRendererOpenGL);
    RenderEngineRegister(
        kRendererOpenGL, [](GObject *) -> RenderEngineInstance * { return nullptr; },
        [](RenderEngineInstance *, GObject *) {}, [](RenderEngineInstance *) {},
        [](RenderEngineInstance *) -> intptr_t { return 0; },
        [](RenderEngineInstance *) -> vxArray * { return nullptr; }, [](GObject *, RenderStats *) { return true; });
    ASSERT_TRUE(isOpenGLEngineLoaded());
    const std::string message = "kdREnderEngineGetInfo: Could not set renderer to OpenGL";
    vxArray *out[1] = {nullptr};
    EXPECT_EQ(kdtest::errorOf([&] { kdRenderEngineGetInfo(0, out); }), message);
    EXPECT_EQ(find_child_by_class(root, FIGURE_object), nullptr);
    EXPECT_EQ(kdtest::errorOf([&] { kdRenderEngineGetData(1, out); }), message);
    EXPECT_EQ(out[0], nullptr) << "no value is handed out with the error";
    EXPECT_EQ(find_child_by_class(root, FIGURE_object), nullptr);
    RenderEngineRegister(kRendererOpenGL, real.create, real.render, real.destroy, real.info, real.data, real.accept);
}

}  // namespace
