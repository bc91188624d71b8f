/* movie: what host scripts cannot reach: a complex repeat count, and a
 * playback stopped by the user's interrupt, which gives back everything it
 * held and leaves the player ready for the next movie. */
#include <string>

#include "core/command_handlers.h"
#include "core/kd_fixture.h"
#include "figure/figure_services.h"
#include "ws.h"

namespace {

// Plays movies in a real figure window against a clock of the test's own, so that long playbacks
// end at once and can be interrupted at a chosen wait. SetUp puts in now and sleep as the clock;
// sleep moves time forward and raises the interrupt when the chosen count is reached. The tests
// make frames with oldFrame, play them through movieError and compare its text. TearDown puts the
// earlier clock back.
class Movie : public kdtest::Started {
protected:
    void SetUp() override {
        kdtest::Started::SetUp();
        figure = kdtest::makeChild(FIGURE_object, root);
        window = gf_window(figure);
        ASSERT_NE(window, nullptr);
        previous = ws_SetClock({now, sleep});
        sleeps = 0;
        interruptAfter = -1;
    }
    void TearDown() override {
        ws_SetClock(previous);
        // An interrupt still pending would otherwise carry over into the next test.
        utSetInterruptPending(false);
        kdtest::Started::TearDown();
    }

    /* A packed column of a width x height frame of colormap index 1. */
    vxArray *oldFrame(int width, int height) {
        // The feature is off only while the frame is made, and is set to 1 afterwards whatever it
        // was before.
        svSetFeature("NewMovieFormat", 0);
        vxArray *x = vxCreateDoubleMatrix(static_cast<size_t>(height), static_cast<size_t>(width), vxREAL);
        for (size_t k = 0; k < vxGetNumberOfElements(x); ++k) vxGetPr(x)[k] = 1;
        const vxArray *in[1] = {x};
        vxArray *out[1] = {nullptr};
        kdIm2frame(1, out, 1, in);
        svSetFeature("NewMovieFormat", 1);
        return out[0];
    }

    // Turns a raised host error into its text; an empty string means that the movie played without
    // one.
    std::string movieError(int nrhs, const vxArray **prhs) {
        try {
            kdMovie(0, nullptr, nrhs, prhs);
        } catch (const HostError &e) {
            return e.message();
        }
        return "";
    }

    static inline double time = 0;
    static inline int sleeps = 0, interruptAfter = -1;
    static double now() { return time; }
    static void sleep(double s) {
        time += s;
        // The count is raised before the comparison, so 5 interrupts during the fifth wait and
        // only then. With -1 it never matches, as the count starts from 0.
        if (++sleeps == interruptAfter) utSetInterruptPending(true);
    }

    GObject *figure = nullptr;
    WindowPtr window = nullptr;
    WSClock previous;
};

TEST_F(Movie, ComplexRepeatCountIsRefused) {
    vxArray *h = vxCreateDoubleScalar(hoGetHandle(figure)), *m = oldFrame(2, 2);
    vxArray *n = vxCreateDoubleMatrix(1, 1, vxCOMPLEX);
    // Only the imaginary part is set, as it is what makes the count complex.
    vxGetPi(n)[0] = 2;
    const vxArray *args[3] = {h, m, n};
    EXPECT_EQ(movieError(3, args), "Invalid repeat count specification");
}

TEST_F(Movie, InterruptEndsPlaybackAndGivesEverythingBack) {
    ColortablePtr table = win_ColortablePtr(window);
    // Taken before playback, so the later comparison shows whether every colour cell claimed for
    // the movie was released.
    const int cells = wm_FixedColorCellsInUse(table);
    vxArray *h = vxCreateDoubleScalar(hoGetHandle(figure)), *m = oldFrame(3, 2);
    vxArray *n = vxCreateDoubleScalar(1000), *fps = vxCreateDoubleScalar(1);
    const vxArray *args[4] = {h, m, n, fps};
    // 1000 repeats at one frame per second would outlast five waits by far, so the interrupt comes
    // in mid-playback.
    interruptAfter = 5;
    EXPECT_EQ(movieError(4, args), "Interrupt");
    EXPECT_EQ(wm_FixedColorCellsInUse(table), cells) << "black, white and the list colours given back";
    EXPECT_EQ(figure->destroyHook, nullptr) << "the figure's destroy hook removed";
    /* the player is free again: a short movie plays through */
    interruptAfter = -1;
    // Drops the copies logged by the interrupted movie, so that only the second one is counted.
    wm_ClearBlitLog(window);
    n = vxCreateDoubleScalar(2);
    const vxArray *again[3] = {h, m, n};
    EXPECT_EQ(movieError(3, again), "");
    // The movie has one frame: one copy while preparing and one for each of the 2 repeats make 3.
    EXPECT_EQ(wm_BlitLogCount(window), 3) << "shown once while prepared, then twice";
}

}  // namespace
