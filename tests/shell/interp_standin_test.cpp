/* interp_standin_test.cpp — the interpreter stand-in on its own: the event
 * queue, the graphics status, the command table and the settings. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp.h"
#include "vx.h"

namespace {

// Checks the event queue, the status bits, the command table and the settings by calling them
// directly, with no shell running. Apart from the queue, which is local to its test, this state
// outlives a single test, so each test first clears or resets the part it uses. The two gateways
// return different numbers so that a lookup or call shows which one it reached.
struct Item {
    vnQLink link; /* first, as the queue requires */
    int id;
};

// The cast holds only while link sits at offset 0 of Item; -1 stands for null and matches no id
// used here.
int idOf(vnQLink *l) { return l ? reinterpret_cast<Item *>(l)->id : -1; }

TEST(InterpQueue, IsFirstInFirstOutAndRemovesFromAnywhere) {
    vnQHeader q;
    vnQInitHeader(&q, 0);
    EXPECT_EQ(vnQDequeue(&q), nullptr);
    Item items[4] = {{{}, 1}, {{}, 2}, {{}, 3}, {{}, 4}};
    for (Item &it : items) vnQEnqueue(&q, &it.link);
    EXPECT_EQ(vnQLength(&q), 4u);
    EXPECT_TRUE(vnQRemove(&q, &items[1].link)); /* middle */
    EXPECT_TRUE(vnQRemove(&q, &items[3].link)); /* tail */
    EXPECT_FALSE(vnQRemove(&q, &items[3].link));
    EXPECT_EQ(idOf(vnQDequeue(&q)), 1);
    // The tail was removed above, so this fails if the queue still appends behind item 4 instead
    // of item 3.
    vnQEnqueue(&q, &items[1].link); /* back in after the remaining one */
    EXPECT_EQ(idOf(vnQDequeue(&q)), 3);
    EXPECT_EQ(idOf(vnQDequeue(&q)), 2);
    EXPECT_EQ(vnQDequeue(&q), nullptr);
    EXPECT_EQ(vnQLength(&q), 0u);
}

TEST(InterpStatus, BitsRiseAndFallIndependently) {
    // Clears all bits, so whatever ran before cannot disturb the sums: 4 and 1 give 5, and
    // clearing 4 leaves 1.
    vnClearKDStatus(~0u);
    vnSetKDStatus(4);
    vnSetKDStatus(1);
    EXPECT_EQ(vnGetKDStatus(), 5u);
    vnClearKDStatus(0);
    EXPECT_EQ(vnGetKDStatus(), 5u);
    vnClearKDStatus(4);
    EXPECT_EQ(vnGetKDStatus(), 1u);
}

void gatewayA(int, vxArray *plhs[], int, const vxArray *[]) { plhs[0] = vxCreateDoubleScalar(1); }
void gatewayB(int, vxArray *plhs[], int, const vxArray *[]) { plhs[0] = vxCreateDoubleScalar(2); }

TEST(InterpCommands, RegistrationRecordsTheCallSlotInOrder) {
    inClearCommands();
    // Zeroed so that slots not filled below are null and count as having no gateway.
    vxBuiltinRow rows[4] = {};
    rows[0].name = "alpha";
    rows[0].slots[vxSLOT_CALL] = gatewayA;
    rows[1].name = nullptr; /* a broken row does not stop the others */
    rows[2].name = "beta";
    rows[2].slots[4] = gatewayB; /* only a later slot filled */
    rows[3].name = "gamma";      /* no gateway at all: not registered */
    // False reports the bad rows, yet alpha and beta are still registered.
    EXPECT_FALSE(inRegisterInternalFcns(4, rows));
    EXPECT_EQ(inCommandNames(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(inFindCommand("beta"), gatewayB);
    EXPECT_TRUE(inRegisterInternalFcns(1, rows));
    EXPECT_EQ(inFindCommand("Beta"), nullptr);
    // Registering a known name replaces its gateway in place, so the count stays at 2.
    inRegisterCommand("alpha", gatewayB);
    EXPECT_EQ(inFindCommand("alpha"), gatewayB);
    EXPECT_EQ(inCommandNames().size(), 2u);
    EXPECT_FALSE(inRegisterInternalFcns(-1, nullptr));
}

TEST(InterpCommands, WithoutAShellCallsByNameReachRegisteredCommands) {
    inClearCommands();
    // With no hooks set, inCallFcn has to find the name in the command table.
    inSetHooks(nullptr);
    inRegisterCommand("alpha", gatewayA);
    vxTemporaryScope scope;
    vxArray *out[1] = {nullptr};
    EXPECT_EQ(inCallFcn(1, out, 0, nullptr, "alpha"), 0);
    ASSERT_NE(out[0], nullptr);
    EXPECT_EQ(vxGetScalar(out[0]), 1);
    try {
        inCallFcn(1, out, 0, nullptr, "gamma");
        FAIL() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:UndefinedFunction");
        EXPECT_EQ(e.message(), "Undefined function or variable 'gamma'.");
    }
    EXPECT_THROW(inCallFunctionValue(out[0], 0, nullptr, 0, nullptr), HostError);
}

TEST(InterpSettings, StartValuesSettersAndReset) {
    inResetSettings();
    EXPECT_EQ(inGetMaxFrameCount(), 500);
    EXPECT_EQ(GetPrtfmt(), 1);
    EXPECT_STREQ(GetNewline(), "\n");
    EXPECT_FALSE(inGetEcho());
    EXPECT_FALSE(ioIsMoreOn());
    EXPECT_FALSE(nmIsDiaryEnabled());

    inSetMaxFrameCount(-1); /* refused */
    EXPECT_EQ(inGetMaxFrameCount(), 500);
    inSetMaxFrameCount(2147483647);
    EXPECT_EQ(inGetMaxFrameCount(), 2147483647);
    SetPrtfmt(11); /* refused */
    SetPrtfmt(2);
    EXPECT_EQ(GetPrtfmt(), 2);
    SetNewline("");
    EXPECT_STREQ(GetNewline(), "");
    // The argument runs opposite to what one expects: 0 turns paging on, 1 turns it off.
    ioMoreControl(0);
    EXPECT_TRUE(ioIsMoreOn());
    ioMoreControl(1);
    EXPECT_FALSE(ioIsMoreOn());
    nmDiaryFcn("session.txt");
    EXPECT_TRUE(nmIsDiaryEnabled());
    EXPECT_STREQ(nmGetDiaryFile(), "session.txt");
    // Taken as the switch even in capitals, not as a file name.
    nmDiaryFcn("OFF");
    EXPECT_FALSE(nmIsDiaryEnabled());
    ioLanguageSwitcher("C");
    EXPECT_STREQ(ioGetLanguage(), "C");
    inEcho(true);
    EXPECT_TRUE(inGetEcho());

    // Format 2 and language "C" are still set here, so the checks below show a real restore.
    inResetSettings();
    EXPECT_EQ(GetPrtfmt(), 1);
    EXPECT_STREQ(GetNewline(), "\n");
    EXPECT_STREQ(ioGetLanguage(), "");
}

}  // namespace
