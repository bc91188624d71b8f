/* wm_toolbar_test.cpp — the native toolbar stand-in: records of toolbars
 * and buttons, posted clicks, colour data and fault injection. */
#include <gtest/gtest.h>

#include "vx.h"
#include "wm.h"
#include "ws.h"

namespace {

// Checks toolbars and their buttons on a window that the fixture makes anew for each test. Buttons
// are made from a bar, clicks are posted to a button's click interface, and the click functions
// run only when pending events are processed. The counter reaches its callback as client data, so
// it must outlive the posted clicks. Results are read from the toolbar records and the live
// counts, and each test destroys its bars before the window goes.
struct Clicks {
    int count = 0;
    static void on(void *data) { ++static_cast<Clicks *>(data)->count; }
};

struct NativeToolbar : ::testing::Test {
    WindowPtr win = wr_Create();
    ~NativeToolbar() override { wr_Destroy(win); }
};

}  // namespace

TEST_F(NativeToolbar, ClicksArePostedAndReachOnlyLiveShownEnabledButtons) {
    WMToolbar *bar = wm_CreateToolbar(win);
    ASSERT_NE(bar, nullptr);
    WMPushButton *push = bar->addPushButton();
    WMToggleButton *toggle = bar->addToggleButton();
    Clicks pushed, toggled;
    push->clickInterface()->setClickFunction(Clicks::on);
    push->clickInterface()->setClientData(&pushed);
    toggle->clickInterface()->setClickFunction(Clicks::on);
    toggle->clickInterface()->setClientData(&toggled);

    wm_PostToolClick(push->clickInterface());
    wm_PostToolClick(toggle->clickInterface());
    EXPECT_EQ(pushed.count, 0) << "a click waits for event processing";
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(pushed.count, 1);
    EXPECT_EQ(toggled.count, 1);
    EXPECT_EQ(toggle->getState(), 1) << "the toggle turns over before its click function runs";

    // One button is disabled and the other hidden, so each condition is shown to stop a click by
    // itself.
    push->setEnabled(0);
    toggle->setVisible(0);
    wm_PostToolClick(push->clickInterface());
    wm_PostToolClick(toggle->clickInterface());
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(pushed.count, 1);
    EXPECT_EQ(toggled.count, 1);
    EXPECT_EQ(toggle->getState(), 1);

    /* a button destroyed after its click was posted takes none */
    push->setEnabled(1);
    // Posted while the button is live, shown and enabled, so only its destruction before
    // processing can stop the click.
    wm_PostToolClick(push->clickInterface());
    push->destroy();
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(pushed.count, 1);

    std::vector<WMToolbarInfo> bars = wm_GetToolbars(win);
    ASSERT_EQ(bars.size(), 1u);
    // The destroyed push button has left the bar's record, and only the toggle remains.
    ASSERT_EQ(bars[0].buttons.size(), 1u);
    EXPECT_TRUE(bars[0].buttons[0].toggle);
    bar->destroy();
    EXPECT_EQ(wm_LiveToolbarCount(), 0);
    EXPECT_EQ(wm_LiveToolButtonCount(), 0) << "a toolbar takes the buttons left on it";
}

TEST_F(NativeToolbar, ColourDataFromTrueColourArraysOnly) {
    // Two rows, one column, three colour planes. Planes follow one another, so byte 0 is the red
    // of the first row and byte 1 the red of the second.
    const size_t dims[3] = {2, 1, 3};
    vxArray *rgb = vxCreateNumericArray(3, dims, vxUINT8_CLASS, vxREAL);
    static_cast<uint8_t *>(vxGetData(rgb))[0] = 255;
    // Neither 0 nor 1, so both checks of the flag prove that the call wrote it.
    uint8_t trueColor = 9;
    WSColorData *data = wm_CreateWSCData(win, nullptr, rgb, &trueColor);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(trueColor, 1);
    WMToolbar *bar = wm_CreateToolbar(win);
    WMPushButton *b = bar->addPushButton();
    b->setImage(data);
    wm_DestroyWSCData(win, data); /* the button keeps what it shows */
    WMToolButtonInfo info = wm_GetToolbars(win)[0].buttons[0];
    ASSERT_EQ(info.imageRows, 2);
    // Bytes are scaled to the range 0 to 1: 255 becomes 1.0.
    EXPECT_EQ(info.image[0], 1.0);
    EXPECT_EQ(info.image[1], 0.0);

    // A 2 by 2 matrix has no colour planes, so it is refused with a null result and a flag of 0.
    vxArray *plain = vxCreateDoubleMatrix(2, 2, vxREAL);
    EXPECT_EQ(wm_CreateWSCData(win, nullptr, plain, &trueColor), nullptr);
    EXPECT_EQ(trueColor, 0);
    EXPECT_EQ(wm_LiveWSCDataCount(), 0);
    vxDestroyArray(plain);
    vxDestroyArray(rgb);
    b->destroy();
    bar->destroy();
}

TEST_F(NativeToolbar, InjectedFailuresRefuseToolbars) {
    // The next two creations fail and use up the count, so the third succeeds.
    wm_SetToolbarFailures(2);
    EXPECT_EQ(wm_CreateToolbar(win), nullptr);
    EXPECT_EQ(wm_CreateToolbar(win), nullptr);
    WMToolbar *bar = wm_CreateToolbar(win);
    ASSERT_NE(bar, nullptr);
    bar->destroy();
    // No injected failure is left by now; the missing window alone causes the refusal.
    EXPECT_EQ(wm_CreateToolbar(nullptr), nullptr);
}
