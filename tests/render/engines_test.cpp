/* engines_test.cpp — the engine registry, the OpenGL plug-in's loading
 * (by name, by path, absent, without its entry) and the z-buffer engine
 * driving its device for a figure. */
#include <dlfcn.h>

#include <string>

#include "core/kd_fixture.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "wm.h"
#include "render_fixture.h"

namespace {

// Asks dladdr which loaded object holds the symbol and keeps its path up to and including the last
// slash, so a file name can be appended directly. A path without a slash gives an empty string,
// because rfind returns npos and npos + 1 wraps to 0. Failure gives an empty string too.
std::string directoryOf(void *symbol) {
    Dl_info info;
    if (!dladdr(symbol, &info) || !info.dli_fname) return {};
    std::string p = info.dli_fname;
    return p.substr(0, p.rfind('/') + 1);
}

// Gives the whole path of the object that holds the symbol, or an empty string when dladdr finds
// none, which the caller has to check before using it as a path.
std::string libraryOf(void *symbol) {
    Dl_info info;
    return dladdr(symbol, &info) && info.dli_fname ? info.dli_fname : "";
}

}  // namespace

/* These run before anything loads an engine in this process. */
TEST(RenderEngineTable, FreshRows) {
    for (int e = 0; e < kRenderEngineCount; ++e) {
        RenderEngineEntry row = RenderEngineGetEntry(e);
        // An unregistered row is recognised by its null create; render, destroy and hook are
        // already filled, so a caller can go through them without a null check.
        EXPECT_EQ(row.create, nullptr) << e;
        EXPECT_NE(row.render, nullptr);
        EXPECT_NE(row.destroy, nullptr);
        EXPECT_NE(row.hook, nullptr);
        EXPECT_EQ(row.info, nullptr);
        EXPECT_EQ(row.data, nullptr);
        EXPECT_EQ(row.accept, nullptr);
    }
    // 3 and -1 lie on either side of the engine numbers 0, 1 and 2. They are refused, and row 1
    // stays unregistered afterwards.
    EXPECT_FALSE(RenderEngineLoad(3, true));
    EXPECT_FALSE(RenderEngineLoad(-1, true));
    EXPECT_EQ(RenderEngineGetEntry(1).create, nullptr);
    EXPECT_FALSE(RenderEngineAccept(nullptr, 0, nullptr));
    EXPECT_FALSE(RenderEngineAccept(nullptr, 1, nullptr));
    EXPECT_FALSE(RenderEngineAccept(nullptr, 7, nullptr));
    // There is no result to compare here: the call only has to return when both the instance and
    // the figure are null.
    RenderEngineRender(nullptr, nullptr);
    EXPECT_EQ(RenderEngineCreate(9, nullptr), nullptr);
}

TEST(RenderEngineTable, CreateRegistersTheBuiltInEngines) {
    RenderEngineInstance *z = RenderEngineCreate(kRenderEngineZbuffer, nullptr);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->engine, 1);
    EXPECT_EQ(ZBufferEngineRenderBuffer(z), nullptr);
    RenderEngineEntry row = RenderEngineGetEntry(1);
    EXPECT_EQ(row.create, ZBufferEngineCreate);
    // Both sides are cast to void * so that plain addresses are compared, whatever function type
    // the row declares for its hook.
    EXPECT_EQ(reinterpret_cast<void *>(row.hook), reinterpret_cast<void *>(ZBufferEngineSetWindow));
    /* A second create registers nothing again: re-registering keeps the hook. */
    RenderEngineSetWindowFcn(1, nullptr);
    // The hook cleared just above serves as a marker: had this second create registered the engine
    // again, the hook would be back. The explicit registration that follows does restore it.
    RenderEngineInstance *z2 = RenderEngineCreate(kRenderEngineZbuffer, nullptr);
    EXPECT_EQ(RenderEngineGetEntry(1).hook, nullptr);
    ZBufferRenderEngineRegister();
    EXPECT_NE(RenderEngineGetEntry(1).hook, nullptr);
    EXPECT_EQ(RenderEngineInfo(z), 0);
    EXPECT_EQ(RenderEngineData(z), nullptr);
    RenderEngineDestroy(z);
    RenderEngineDestroy(z2);
    RenderEngineInstance *p = RenderEngineCreate(kRenderEnginePainters, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->engine, 0);
    RenderEngineDestroy(p);
}

// Needs a process in which the plug-in is not loaded yet: the checks on isOpenGLEngineLoaded and
// on the null create of row 2 depend on it, so this test stands before those that load the
// plug-in.
TEST(RenderEnginePlugin, AbsentOrWithoutEntry) {
    rtest::QuietWarnings quiet;
    // The second argument decides whether a failure warns: with false the last warning stays
    // empty, with true the same path leaves a message.
    EXPECT_FALSE(RenderEngineLoadPlugin("/nonexistent/libkolvane.so", false));
    EXPECT_STREQ(vxGetLastWarnMsg(), "");
    EXPECT_FALSE(isOpenGLEngineLoaded());
    EXPECT_FALSE(RenderEngineLoadPlugin("/nonexistent/libkolvane.so", true));
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with" this text.
    EXPECT_EQ(std::string(vxGetLastWarnMsg()).rfind("Unable to load the OpenGL renderer due to the following error\n", 0),
              0u);
    // The message names kolvane.dll although the path passed in was libkolvane.so.
    EXPECT_NE(std::string(vxGetLastWarnMsg()).find("Tried loading kolvane shared object from: kolvane.dll\n"),
              std::string::npos);
    /* A library without the registration entry. */
    const std::string platform = libraryOf(reinterpret_cast<void *>(&utDbl2Int));
    // The library must load for the lookup of its entry to be reached, so the path is taken from
    // one already in this process. An empty path would test another failure.
    ASSERT_FALSE(platform.empty());
    EXPECT_FALSE(RenderEngineLoadPlugin(platform.c_str(), true));
    EXPECT_EQ(std::string(vxGetLastWarnMsg()).rfind("Registration symbol for kolvane not found. \n", 0), 0u);
    EXPECT_FALSE(isOpenGLEngineLoaded());
    EXPECT_EQ(RenderEngineGetEntry(2).create, nullptr);
}

TEST(RenderEnginePlugin, LoadsByNameAndRegistersEngineTwo) {
    ASSERT_TRUE(RenderEngineLoad(kRenderEngineOpenGL, false));
    EXPECT_TRUE(isOpenGLEngineLoaded());
    RenderEngineInstance *gl = RenderEngineCreate(kRenderEngineOpenGL, nullptr);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->engine, 2);
    EXPECT_EQ(RenderEngineInfo(gl), 2);
    vxArray *data = RenderEngineData(gl);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(vxIsStruct(data));
    // The caller releases the struct; it is destroyed here separately from the engine instance.
    vxDestroyArray(data);
    // Engine 2 accepts once its plug-in is registered, even with null arguments, whereas 0, 1 and
    // 7 were refused on the fresh table.
    EXPECT_TRUE(RenderEngineAccept(nullptr, 2, nullptr));
    RenderEngineDestroy(gl);
}

TEST(RenderEnginePlugin, LoadsByPath) {
    // The plug-in is looked for beside the library that contains RenderEngineLoad; the directory
    // keeps its final slash, so the name is simply appended.
    const std::string dir = directoryOf(reinterpret_cast<void *>(&RenderEngineLoad));
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(RenderEngineLoadPlugin((dir + kOpenGLPluginName).c_str(), true));
    EXPECT_NE(RenderEngineGetEntry(2).create, nullptr);
}

/* ------------------------------------------------- the z-buffer engine */

class ZBufferEngine : public kdtest::Started {};

// The test loads nothing itself: the plug-in must already be there from the fixture's start-up,
// with no warning left behind.
TEST_F(ZBufferEngine, StartUpLoadsThePluginQuietly) {
    EXPECT_TRUE(isOpenGLEngineLoaded());
    EXPECT_STREQ(vxGetLastWarnMsg(), "");
}

TEST_F(ZBufferEngine, BufferKindFollowsVisualAndContent) {
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    fig->bounds = {0, 0, 30, 40};
    RenderEngineInstance *z = RenderEngineCreate(kRenderEngineZbuffer, fig);
    ASSERT_NE(z, nullptr);
    RenderEngineRender(z, fig);
    // Kept so that a later frame can be compared by address, which shows that the buffer was
    // reused and not just replaced by one of the same kind.
    RenderBuffer *rb = ZBufferEngineRenderBuffer(z);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->kind, kRenderBufferTrueColor);
    /* The figure's drawing sizes the buffer to its window. */
    Rect drawable;
    wm_GetDrawableRect(gf_window(fig), &drawable);
    EXPECT_EQ(rb->width, drawable.right - drawable.left);
    EXPECT_EQ(rb->height, drawable.bottom - drawable.top);
    /* The same kind stays, whatever the size. */
    fig->bounds = {0, 0, 10, 10};
    RenderEngineRender(z, fig);
    EXPECT_EQ(ZBufferEngineRenderBuffer(z), rb);
    /* A palette visual with nothing that needs true colour: 8 bits. */
    const int depth = ws_ScreenSettings().depth;
    // The screen settings are shared by the process, so the depth saved above is put back before
    // the test ends.
    ws_ScreenSettings().depth = 8;
    RenderEngineRender(z, fig);
    // From here the buffer is fetched again after each frame, because a change of kind may replace
    // it and leave rb pointing at the old one.
    ASSERT_NE(ZBufferEngineRenderBuffer(z), nullptr);
    EXPECT_EQ(ZBufferEngineRenderBuffer(z)->kind, kRenderBufferIndexed);
    /* A true-colour descendant asks for true colour on a palette visual. */
    GObject *axes = kdtest::makeChild(AXES_object, fig);
    axes->trueColor = 1;
    EXPECT_TRUE(RenderPrepareDithering(fig));
    RenderEngineRender(z, fig);
    EXPECT_EQ(ZBufferEngineRenderBuffer(z)->kind, kRenderBufferTrueColor);
    axes->trueColor = 0;
    EXPECT_FALSE(RenderPrepareDithering(fig));
    /* So does an active light; once it is gone the next frame is 8-bit. */
    GObject *light = kdtest::makeChild(LIGHT_object, axes);
    // The light stays a child of the axes throughout; only its visible flag changes, and that
    // alone moves the buffer to true colour and back.
    light->flags |= kFlagVisible;
    RenderEngineRender(z, fig);
    EXPECT_EQ(ZBufferEngineRenderBuffer(z)->kind, kRenderBufferTrueColor);
    light->flags &= ~kFlagVisible;
    RenderEngineRender(z, fig);
    EXPECT_EQ(ZBufferEngineRenderBuffer(z)->kind, kRenderBufferIndexed);
    ws_ScreenSettings().depth = depth;
    // With the screen's own depth back, the same figure is true colour again although nothing in
    // it asks for that.
    EXPECT_TRUE(RenderPrepareDithering(fig));
    /* The window hook hands the buffer a window. */
    WindowPtr w = wr_Create();
    EXPECT_EQ(ZBufferEngineSetWindow(z, w), ZBufferEngineRenderBuffer(z));
    EXPECT_EQ(ZBufferEngineRenderBuffer(z)->window, w);
    // The engine goes before the window, since its buffer still points to w.
    RenderEngineDestroy(z);
    wr_Destroy(w);
}
