/* Engine switching of a live figure: a switch that fails keeps the engine
 * in use and says so; double buffering follows the engine being installed. */
#include <gtest/gtest.h>

#include "core/kd_property_api.h"
#include "figure/figure_services.h"
#include "figure/renderer_choice.h"
#include "render/render_engines.h"
#include "tests/core/kd_fixture.h"
#include "ws.h"

namespace {

// A figure made through the figure command is switched between render engines, and the tests read
// back its engine, state, last warning and offscreen drawing. This creator returns no instance;
// registered for the z-buffer engine, it makes a switch fail on demand. The fixture creates the
// figure and handles pending window events before a test looks at the engine.
RenderEngineInstance *noInstance(GObject *) { return nullptr; }

class Engines : public kdtest::Started {
protected:
    void SetUp() override {
        Started::SetUp();
        vxArray *out[1] = {nullptr};
        kdFigure(1, out, 0, nullptr);
        figure = handle2gobject(vxGetScalar(out[0]));
        ASSERT_NE(figure, nullptr);
        ws_ProcessPendingEvents(-1);
    }
    int engine() const {
        // A figure without an instance gives -1, so a comparison fails cleanly instead of reading
        // through null.
        RenderEngineInstance *i = gf_RenderEngine(figure);
        return i ? i->engine : -1;
    }
    GObject *figure = nullptr;
};

TEST_F(Engines, AFailedSwitchKeepsTheEngineInUseAndReportsIt) {
    ASSERT_EQ(engine(), kRendererPainters);
    RenderEngineRegister(kRenderEngineZbuffer, noInstance, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Clearing the last warning first proves that the text read below came from this switch.
    vxSetLastWarning("", "");
    EXPECT_FALSE(figure_SwitchRenderEngine(figure, kRendererZbuffer));
    EXPECT_EQ(engine(), kRendererPainters);
    EXPECT_EQ(get_figure_Renderer(figure), kRendererPainters);
    EXPECT_EQ(gf_RenderEngineState(figure), 1);
    EXPECT_STREQ(vxGetLastWarnMsg(), "Unable to use the zbuffer renderer; the figure keeps the painters renderer");
}

TEST_F(Engines, DoubleBufferingFollowsTheEngineBeingInstalled) {
    WindowPtr w = gf_window(figure);
    // The property stays on throughout; only the installed engine changes, turning offscreen
    // drawing off for z-buffer and on again for painters.
    goSetInt(figure, "DoubleBuffer", 1);
    ASSERT_TRUE(figure_SwitchRenderEngine(figure, kRendererZbuffer));
    EXPECT_FALSE(wm_IsOffscreenDrawingEnabled(w));
    ASSERT_TRUE(figure_SwitchRenderEngine(figure, kRendererPainters));
    EXPECT_TRUE(wm_IsOffscreenDrawingEnabled(w));
}

}  // namespace
