/* ws_textedit_test.cpp — the in-place text editor: it asks for the object's
 * string when it starts, takes typing from posted events, and hands the
 * typed string (or null when cancelled) back when it ends. */
#include <gtest/gtest.h>

#include <string>

#include "ut.h"
#include "wm.h"
#include "ws.h"

namespace {

// Checks the in-place editor through the two callbacks it uses: one gives it the object's string
// and bounds, the other takes the result. Typed keys and a posted end wait until pending events
// run, while starting another edit or finishing directly ends the current one at once. The object
// records how often it was finished and with what. It must live until its edit has ended, because
// the editor calls back with its address.
struct Object {
    std::string string = "old";
    std::string finished;
    int finishes = 0;
    bool cancelled = false;
};

void info(void *o, WSTextEditInfo *i) {
    // Hands over a copy, so a later change to the object's string reaches the editor only when it
    // asks again.
    i->string = utStrdup(static_cast<Object *>(o)->string.c_str());
    i->bounds = Rect{1, 2, 3, 4};
}
void finish(void *o, const char *edited) {
    auto *obj = static_cast<Object *>(o);
    ++obj->finishes;
    // Null means cancelled, which differs from an empty result; the finished string then keeps its
    // old value.
    obj->cancelled = edited == nullptr;
    if (edited) obj->finished = edited;
}

struct Editor : ::testing::Test {
    WindowPtr w = wr_Create();
    Object object;
    void SetUp() override { ws_SetTextEditCallbacks(info, finish); }
    void TearDown() override {
        // The edit ends first, while the callbacks are still set and the object is alive; only
        // then do the callbacks and the window go.
        ws_FinishTextEdit(w);
        ws_SetTextEditCallbacks(nullptr, nullptr);
        wr_Destroy(w);
    }
};

TEST_F(Editor, TypedKeysReachTheObjectWhenTheEditEnds) {
    ws_StartTextEdit(w, &object, nullptr, nullptr);
    EXPECT_EQ(wm_GetCurrentEdit(w), &object);
    const char *text = nullptr;
    Rect bounds{};
    ASSERT_TRUE(ws_GetTextEdit(w, &text, &bounds));
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(bounds.right, 4);
    // The first character is a backspace: "old" becomes "ol", then d and the exclamation mark make
    // "old!".
    ws_PostTextEditKeys(w, "\bd!");
    ws_PostTextEditEnd(w, true);
    EXPECT_EQ(object.finishes, 0) << "nothing happens before events run";
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(object.finishes, 1);
    EXPECT_EQ(object.finished, "old!");
    EXPECT_EQ(wm_GetCurrentEdit(w), nullptr);
}

TEST_F(Editor, CancellingHandsBackNothing) {
    ws_StartTextEdit(w, &object, nullptr, nullptr);
    // The typed text is thrown away because the end below is posted as a cancel.
    ws_PostTextEditKeys(w, "xyz");
    ws_PostTextEditEnd(w, false);
    ws_ProcessPendingEvents(-1);
    EXPECT_TRUE(object.cancelled);
    /* Keys for a window without an edit are dropped. */
    ws_PostTextEditKeys(w, "late");
    ws_ProcessPendingEvents(-1);
    EXPECT_EQ(object.finishes, 1);
}

TEST_F(Editor, StartingAnotherEditEndsTheFirst) {
    Object second;
    ws_StartTextEdit(w, &object, nullptr, nullptr);
    ws_StartTextEdit(w, &second, nullptr, nullptr);
    EXPECT_EQ(object.finishes, 1);
    // An edit pushed out by another one is finished, not cancelled, and with no keys typed it
    // hands back the string it started with.
    EXPECT_EQ(object.finished, "old");
    EXPECT_EQ(wm_GetCurrentEdit(w), &second);
    second.string = "changed";
    // Makes the running edit fetch the string again; changing the object alone would not show.
    ws_UpdateTextEditProperties(w, 1);
    const char *text = nullptr;
    ws_GetTextEdit(w, &text, nullptr);
    EXPECT_STREQ(text, "changed");
    ws_FinishTextEdit(w); /* before the second object goes */
    EXPECT_EQ(second.finished, "changed");
}

}  // namespace
