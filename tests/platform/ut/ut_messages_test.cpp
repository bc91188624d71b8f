/* ut_messages_test.cpp — message tables: registration, refusals, lookup and
 * formatting with truncation. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ut.h"
#include "vx.h"

namespace {

// Exercises the message-table functions through the one context that utGetMessageContext returns.
// Before a test the fixture resets that context and registers kTable, so the test starts with
// facility 0x71 alone; the reset afterwards drops whatever the test added. The tests look messages
// up by identifier, format them into roomy and cramped buffers, offer tables that must be refused,
// and add many tables at once. Refusals come back as codes with a detail record, which
// ut_handle_message_context_error turns into a HostError.
constexpr int kFacility = 0x71;
// The facility sits above the low 16 bits and the message number within them, so the two
// identifiers are 0x710001 and 0x710002.
const int32_t kIds[] = {(kFacility << 16) + 1, (kFacility << 16) + 2};
const char *const kNames[] = {"T_Plain", "T_Args"};
const char *const kTexts[] = {"Invalid graphics object handle", "Value %d of '%s'"};
const utMessageTable kTable = {2, kFacility, kIds, kNames, kTexts, "Tester"};

class UtMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = utGetMessageContext();
        // Resetting has to come first: a context that still held facility 0x71 would answer the
        // registration with utMC_DUPLICATE_FACILITY.
        utResetMessageContext(ctx_);
        ASSERT_EQ(ut_add_primary_message_table(ctx_, &kTable, utRealloc), utMC_OK);
    }
    void TearDown() override { utResetMessageContext(ctx_); }
    utMessageContext *ctx_ = nullptr;
};

TEST_F(UtMessages, LookupAndFormatting) {
    EXPECT_STREQ(utGetMessageText(ctx_, kIds[0]), "Invalid graphics object handle");
    EXPECT_STREQ(utGetMessageName(ctx_, kIds[1]), "T_Args");
    EXPECT_EQ(utGetMessageIdentifier(ctx_, kIds[1]), "Tester:T_Args");
    // 0x710003 belongs to a registered facility but has no entry, so the lookup gives null.
    EXPECT_EQ(utGetMessageText(ctx_, kIds[1] + 1), nullptr);

    char buf[64];
    EXPECT_EQ(ut_sprintm(buf, sizeof buf, ctx_, kIds[1], 7, "x"), 14);
    EXPECT_STREQ(buf, "Value 7 of 'x'");
    // 12 characters before the string, 300 of 'z' and the closing quote make 313.
    EXPECT_EQ(utFormatMessage(ctx_, kIds[1], 1, std::string(300, 'z').c_str()).size(), 313u);
}

TEST_F(UtMessages, TruncatesAndAlwaysTerminates) {
    char buf[8];
    // The filler makes a missing terminator show up in the string comparison.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(ut_sprintm(buf, sizeof buf, ctx_, kIds[0]), 30); /* whole length */
    EXPECT_STREQ(buf, "Invalid");
    EXPECT_EQ(ut_sprintm(buf, 1, ctx_, kIds[0]), 30);
    EXPECT_STREQ(buf, "");
    // Size 0 with a null buffer writes nothing and still yields the full length.
    EXPECT_EQ(ut_sprintm(nullptr, 0, ctx_, kIds[0]), 30);

    char unknown[64];
    EXPECT_EQ(ut_sprintm(unknown, sizeof unknown, ctx_, 0x7fff0001u), -1);
    EXPECT_STREQ(unknown, "Unknown message id 0x7fff0001");
}

TEST_F(UtMessages, RefusalsHaveDistinctCodesAndRaise) {
    utMessageDetail detail{};
    EXPECT_EQ(ut_add_primary_message_table(ctx_, &kTable, utRealloc, &detail), utMC_DUPLICATE_FACILITY);
    EXPECT_EQ(detail.facility, kFacility);

    // The first identifier fits facility 0x72, but 5 has facility 0, so entry 1 is the one
    // reported.
    const int32_t foreign[] = {(kFacility + 1) << 16 | 1, 5};
    const utMessageTable bad = {2, kFacility + 1, foreign, kNames, kTexts, "Bad"};
    EXPECT_EQ(ut_add_primary_message_table(ctx_, &bad, utRealloc, &detail), utMC_MALFORMED_TABLE);
    EXPECT_EQ(detail.index, 1);
    const int32_t repeated[] = {(kFacility + 2) << 16 | 1, (kFacility + 2) << 16 | 1};
    const utMessageTable twice = {2, kFacility + 2, repeated, kNames, kTexts, "Twice"};
    EXPECT_EQ(ut_add_primary_message_table(ctx_, &twice, utRealloc, &detail), utMC_MALFORMED_TABLE);
    // The arrays are null, so the count must be refused before an entry is read.
    const utMessageTable negative = {-1, kFacility + 3, nullptr, nullptr, nullptr, "Neg"};
    EXPECT_EQ(ut_add_primary_message_table(ctx_, &negative, utRealloc, &detail), utMC_MALFORMED_TABLE);
    EXPECT_EQ(ut_add_primary_message_table(ctx_, nullptr, utRealloc, &detail), utMC_NULL_ARGUMENT);

    ut_handle_message_context_error(ctx_, ut_error, nullptr, utMC_OK, &detail); /* nothing */
    // The message prints the facility in decimal: 0x71 is 113.
    utMessageDetail dup{kFacility, -1, 0};
    try {
        ut_handle_message_context_error(ctx_, ut_error, nullptr, utMC_DUPLICATE_FACILITY, &dup);
        FAIL();
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "VORMEL:ut:duplicateMessageFacility");
        EXPECT_EQ(e.message(), "A message table of facility 113 is already registered.");
    }
    EXPECT_THROW(ut_handle_message_context_error(ctx_, nullptr, nullptr, utMC_MALFORMED_TABLE, &detail), HostError);
}

TEST_F(UtMessages, ManyTablesGrowTheContext) {
    // Static storage outlives the test body, so the tables still exist when TearDown resets the
    // context.
    static int32_t ids[20];
    static utMessageTable tables[20];
    for (int i = 0; i < 20; ++i) {
        ids[i] = (0x200 + i) << 16 | 1;
        tables[i] = {1, 0x200 + i, &ids[i], kNames, kTexts, "Many"};
        ASSERT_EQ(ut_add_primary_message_table(ctx_, &tables[i], utRealloc), utMC_OK);
    }
    EXPECT_STREQ(utGetMessageText(ctx_, ids[19]), kTexts[0]);
    EXPECT_STREQ(utGetMessageText(ctx_, kIds[0]), kTexts[0]);
}

}  // namespace
