/* The commands' argument scan and parse, the trapped sets, the redraw
 * state word, GO_Set / GO_Get and the listings, called as the host calls
 * the gateways. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_handlers.h"
#include "core/handle_table.h"
#include "core/kd_fixture.h"
#include "core/property.h"
#include "core/set_get.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

/* An argument list described by letters: s string, v number, c 1x2 names
 * cell, C 1x2 values cell, R 3x2 values cell, T 1x3 values cell, S 1x2
 * structure with two fields, 1 a 1x1 structure with two fields. */
std::vector<const vxArray *> args_of(const char *kinds) {
    // An unrecognised letter adds nothing, so a mistyped row gives a shorter list instead of an
    // error. Cells are left unfilled because the rows below differ only in kinds and shapes; a
    // test that needs values fills its own cells.
    std::vector<const vxArray *> args;
    // Shared by both structure letters, whose field count of 2 is passed separately and has to
    // match the length of this array.
    const char *names[] = {"Tag", "Visible"};
    for (const char *k = kinds; *k; ++k) {
        switch (*k) {
        case 's': args.push_back(vxCreateString("Tag")); break;
        case 'v': args.push_back(vxCreateDoubleScalar(1)); break;
        case 'c': args.push_back(vxCreateCellMatrix(1, 2)); break;
        case 'C': args.push_back(vxCreateCellMatrix(1, 2)); break;
        case 'R': args.push_back(vxCreateCellMatrix(3, 2)); break;
        case 'T': args.push_back(vxCreateCellMatrix(1, 3)); break;
        case 'S': args.push_back(vxCreateStructMatrix(1, 2, 2, names)); break;
        case '1': args.push_back(vxCreateStructMatrix(1, 1, 2, names)); break;
        }
    }
    return args;
}

// A row passes when the trailing run of pairs is measured right. In "svcC" the string and number
// give one pair and the 1x2 names cell two more, so 3 pairs come from 4 arguments starting at
// index 0.
TEST_F(Started, PropertyArgumentsAreFoundFromTheEnd) {
    struct Row {
        const char *kinds;
        // The number of property/value pairs, the number of arguments they take up, and the index
        // of the first of those arguments. With no pairs, first equals the argument count, as in
        // "vsvv" with 0, 0, 4.
        int pairs, count, first;
    };
    // A structure counts elements times fields, so "S" gives 2 * 2 = 4 pairs from one argument.
    // After an unpaired string it is that string's value instead: "sS" is one pair, while "ss1" is
    // one pair plus two fields. Rows of a values cell add no pairs, so "cR" gives 2 like "cC".
    const Row rows[] = {
        {"", 0, 0, 0},      {"v", 0, 0, 1},      {"sv", 1, 2, 0},      {"vsv", 1, 2, 1},
        {"ss", 1, 2, 0},    {"svsv", 2, 4, 0},   {"vv", 0, 0, 2},      {"S", 4, 1, 0},
        {"sS", 1, 2, 0},    {"ss1", 3, 3, 0},    {"sss1", 2, 4, 0},    {"vS", 4, 1, 1},
        {"cC", 2, 2, 0},    {"cR", 2, 2, 0},     {"vcC", 2, 2, 1},     {"svcC", 3, 4, 0},
        {"cCsv", 3, 4, 0},  {"vsvv", 0, 0, 4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kinds);
        vxTemporaryScope scope;
        std::vector<const vxArray *> args = args_of(r.kinds);
        // No row expects -1, so an output the scan leaves unwritten shows up as a failure.
        int count = -1, first = -1;
        EXPECT_EQ(goFindPropValueArgs(static_cast<int>(args.size()), args.data(), &count, &first), r.pairs);
        EXPECT_EQ(count, r.count);
        EXPECT_EQ(first, r.first);
    }
    vxTemporaryScope scope;
    // Two names against three value columns cannot be paired, and the scan has to throw instead of
    // cutting the longer cell short.
    std::vector<const vxArray *> args = args_of("cT");
    try {
        goFindPropValueArgs(2, args.data(), nullptr, nullptr);
        // Without this line a call that returns normally would let the test pass, since the check
        // on the message runs only in the handler.
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Size mismatch in Param Cell / Value Cell pair");
    }
}

// A values cell with several rows has one row for each object and one column for each name. The
// parse has to spread those rows over the objects, in order, before the set applies them.
TEST_F(Started, ValuesCellRowsGoToTheirObjects) {
    vxTemporaryScope scope;
    GObject *objects[3] = {makeChild(LINE_object, nullptr), makeChild(LINE_object, nullptr),
                           makeChild(LINE_object, nullptr)};
    vxArray *names = vxCreateCellMatrix(1, 2);
    vxSetCell(names, 0, vxCreateString("Tag"));
    // A shortened, lower-case name, which has to resolve to Visible for the check on ggo_visible
    // to hold.
    vxSetCell(names, 1, vxCreateString("vis"));
    vxArray *values = vxCreateCellMatrix(3, 2);
    const char *tags[] = {"a", "b", "c"};
    const char *shown[] = {"on", "off", "on"};
    for (int o = 0; o < 3; ++o) {
        // Cells are indexed down the columns, so with three rows the second column starts at 3.
        // Object 1 takes "b" from element 1 and "off" from element 4.
        vxSetCell(values, o, vxCreateString(tags[o]));
        vxSetCell(values, o + 3, vxCreateString(shown[o]));
    }
    const vxArray *args[] = {names, values};
    PropertyReference **refs;
    const vxArray **vals;
    // The result counts pairs for one object, here 2, not the references made. An ASSERT is used
    // because refs and vals are read straight afterwards.
    ASSERT_EQ(goParsePropValueArgs(objects, 3, args, 2, &refs, &vals), 2);
    goSetPropertiesTrapped(objects, 3, refs, vals, 2);
    for (int o = 0; o < 3; ++o) {
        EXPECT_STREQ(ggo_Tag(objects[o]), tags[o]);
        EXPECT_EQ(ggo_visible(objects[o]), o != 1);
    }
    // The parse hands out one reference for each object and pair, 3 * 2 = 6, and the caller has to
    // release them.
    for (int i = 0; i < 6; ++i) hoReleasePropRef(refs[i]);
    for (GObject *o : objects) HO_Delete(o);
}

/* A property whose set-converter deletes the object named by the value. */
int zap_converter(const vxArray *value, GObject *, const PropertyRecord *, DefaultValueNode *, const char *,
                  const EnumStrs *) {
    // The lookup gives null for a handle that names no object, so a second set with the same value
    // deletes nothing and still succeeds.
    if (GObject *victim = handle2gobject(vxGetScalar(value))) HO_Delete(victim);
    return kConvertDone;
}
// Does nothing, so whatever a set through this record changes comes from its converter.
void no_set(GObject *, ValueCell, const PropertyRecord *) {}

PropertyRecord zap_record() {
    // Value-initialised, so the members not assigned below are zero or null.
    PropertyRecord r{};
    r.name = "Zap";
    r.set = no_set;
    r.setConvert = zap_converter;
    r.flags = kPropSettable;
    r.type = kTypeMatrix;
    r.position = -1;
    return r;
}

// Setting the property on a deletes b, which is next in the same object list. The loop has to
// notice that b has gone before using its pointer, and report it as an invalid handle.
TEST_F(Started, ObjectDeletedByAnEarlierSetIsReportedNotTouched) {
    vxTemporaryScope scope;
    GObject *a = makeChild(LINE_object, nullptr);
    GObject *b = makeChild(LINE_object, nullptr);
    PropertyRecord rec = zap_record();
    // The reference and its record live on the stack and serve both objects, so they are not given
    // to hoReleasePropRef and must outlast the calls below.
    PropertyReference ref{-1, 0, nullptr, &rec, kRefValue, -1};
    PropertyReference *refs[2] = {&ref, &ref};
    // One value per object, as there is a single pair: the first belongs to a and names b, the
    // second would be b's own.
    const vxArray *values[2] = {vxCreateDoubleScalar(hoGetHandle(b)), vxCreateDoubleScalar(-5)};
    GObject *objects[2] = {a, b};
    // Read while b still exists; afterwards the number is the one way left to ask about it.
    double hb = hoGetHandle(b);
    try {
        goSetPropertiesTrapped(objects, 2, refs, values, 1);
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Invalid handle");
    }
    EXPECT_EQ(handle2pointer(hb), nullptr);
    // The error leaves through the trapped set, which must have lowered both redraw flags on its
    // way out.
    EXPECT_EQ(g_kdFlags.erasePending, 0);
    EXPECT_EQ(g_kdFlags.drawNow, 0);

    /* While property errors are off the gone object is skipped. */
    GObject *c = makeChild(LINE_object, nullptr);
    // Replaces the pointer to b, which the first part deleted, so the list again holds two live
    // objects when the call starts.
    objects[1] = c;
    values[0] = vxCreateDoubleScalar(hoGetHandle(c));
    // The switch outlasts the call, so the old setting is kept and put back for the parts that
    // follow.
    bool previous = goSetPropertyErrorsEnabled(false);
    goSetPropertiesTrapped(objects, 2, refs, values, 1);
    goSetPropertyErrorsEnabled(previous);

    /* A pair that deletes another object leaves the row going on. */
    GObject *d = makeChild(LINE_object, nullptr);
    GObject *other = makeChild(LINE_object, nullptr);
    PropertyReference *rowRefs[2] = {&ref, &ref};
    // Both pairs name d. The first deletes it, the second finds no object and does nothing, and as
    // the object being set is still alive no error is raised.
    const vxArray *rowValues[2] = {vxCreateDoubleScalar(hoGetHandle(d)), vxCreateDoubleScalar(hoGetHandle(d))};
    EXPECT_NO_THROW(goSetPropertiesOnObject(other, rowRefs, rowValues, 2));
    EXPECT_EQ(handle2pointer(rowValues[0] ? vxGetScalar(rowValues[0]) : 0), nullptr);
    // A null reference stands for a name that was not resolved, and the set reports it instead of
    // following it.
    PropertyReference *missing[1] = {nullptr};
    try {
        goSetPropertiesOnObject(a, missing, values, 1);
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Invalid property name");
    }
    // The sets above have already deleted b, c and d, so only these two are left for the test to
    // delete.
    HO_Delete(a);
    HO_Delete(other);
}

// Bit 0 of the saved word is the erase-pending flag and bit 1 the draw-now flag, so the four
// states cover each combination. State 2, for example, starts with erasePending 0 and drawNow 7.
TEST_F(Started, RedrawStateWordRoundTrips) {
    for (int state = 0; state < 4; ++state) {
        g_kdFlags.erasePending = state & 1;
        // A value other than 1 shows that saving tests for non-zero instead of copying the number;
        // the check after the restore likewise asks only whether it is non-zero.
        g_kdFlags.drawNow = (state & 2) ? 7 : 0;
        int saved = goSaveRedrawState();
        EXPECT_EQ(saved, state);
        EXPECT_TRUE(g_kdFlags.erasePending && g_kdFlags.drawNow) << "saving raises both";
        goRestoreRedrawState(saved);
        EXPECT_EQ(g_kdFlags.erasePending, state & 1);
        EXPECT_EQ(g_kdFlags.drawNow != 0, (state & 2) != 0);
    }
}

TEST_F(Started, GetMergeWantsTheSameFieldsInTheSameOrder) {
    vxTemporaryScope scope;
    const char *ab[] = {"a", "b"};
    const char *ba[] = {"b", "a"};
    const char *ac[] = {"a", "c"};
    vxArray *all = vxCreateStructMatrix(2, 1, 2, ab);
    vxArray *s = vxCreateStructMatrix(1, 1, 2, ab);
    vxSetFieldByNumber(s, 0, 1, vxCreateDoubleScalar(4));
    // The second argument picks the element of the result to fill. Field 1 is "b", so the 4 is
    // read back from element 1, field 1.
    kdGetMerge(s, 1, all);
    EXPECT_EQ(vxGetScalar(vxGetFieldByNumber(all, 1, 1)), 4.0);
    // The first list has the right names in the wrong order, the second the right count with one
    // other name. Comparing just counts, or names without their order, would let one of them
    // through.
    for (const char **names : {ba, ac}) {
        try {
            kdGetMerge(vxCreateStructMatrix(1, 1, 2, names), 0, all);
            ADD_FAILURE() << "no error";
        } catch (const HostError &e) {
            EXPECT_EQ(e.message(), "Objects must all be of same type");
        }
    }
    try {
        // Just the first of the two names, so the fields that exist do match and the count alone
        // has to cause the refusal.
        kdGetMerge(vxCreateStructMatrix(1, 1, 1, ab), 0, all);
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Objects must all be of same type");
    }
    // An empty numeric matrix still counts as a handle array, while strings and cells are refused
    // by their kind.
    EXPECT_TRUE(kdIsHandleArray(vxCreateDoubleMatrix(0, 0, vxREAL)));
    EXPECT_FALSE(kdIsHandleArray(vxCreateString("x")));
    EXPECT_FALSE(kdIsHandleArray(vxCreateCellMatrix(1, 1)));
}

TEST_F(Started, GoSetAndGoGetByName) {
    vxTemporaryScope scope;
    GObject *l = makeChild(LINE_object, nullptr);
    GO_Set(l, "tag", vxCreateString("named"));
    EXPECT_STREQ(ggo_Tag(l), "named");
    vxArray *v = GO_Get(l, "Tag");
    EXPECT_STREQ(vxArrayToString(v), "named");
    // A null name asks for the whole set of properties, returned as a structure with a field for
    // each.
    vxArray *all = GO_Get(l, nullptr);
    EXPECT_TRUE(vxIsStruct(all));
    EXPECT_GE(vxGetFieldNumber(all, "Visible"), 0);
    try {
        GO_Set(l, "nonesuch", vxCreateString("x"));
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Invalid line property: 'nonesuch'");
    }
    bool previous = goSetPropertyErrorsEnabled(false);
    // With errors off the unknown name is passed over, so the call returns where the same call
    // threw above.
    GO_Set(l, "nonesuch", vxCreateString("x"));
    vxArray *fallback = GO_Get(l, "nonesuch");
    EXPECT_TRUE(vxIsStruct(fallback)) << "an unknown name while errors are off gives everything";
    goSetPropertyErrorsEnabled(previous);
    vxArray *info = GO_GetSetInfo(l, "Visible");
    ASSERT_TRUE(vxIsCell(info));
    // One entry for each value Visible can take, "on" and "off".
    EXPECT_EQ(vxGetNumberOfElements(info), 2u);
    HO_Delete(l);
}

/* Calls a gateway as the shell does, inside a command's temporary lists. */
struct Call {
    std::vector<vxArray *> out;
    std::string error;
    Call(void (*gateway)(int, vxArray **, int, const vxArray **), int nlhs, std::vector<const vxArray *> in) {
        // There is at least one slot even for nlhs 0, because a gateway may still store a first
        // result then. The gateway is passed the real nlhs, so it sees that no output was asked
        // for.
        out.assign(nlhs > 0 ? nlhs : 1, nullptr);
        try {
            gateway(nlhs, out.data(), static_cast<int>(in.size()), in.data());
        } catch (const HostError &e) {
            // Stays empty when the gateway returns normally, which lets a test tell success from
            // failure by comparing with "".
            error = e.message();
        }
    }
};

TEST_F(Started, FailedSetLowersEveryFlagAndRestoresInterrupts) {
    vxTemporaryScope scope;
    GObject *l = makeChild(LINE_object, nullptr);
    vxArray *h = vxCreateDoubleScalar(hoGetHandle(l));
    // The interrupt state is compared with what it was on entry, so the test does not depend on
    // how the fixture leaves it.
    bool before = utIsInterruptEnabled();
    Call bad(kdSet, 0, {h, vxCreateString("Visible"), vxCreateString("maybe")});
    EXPECT_EQ(bad.error, "Bad value for line property: 'Visible'");
    EXPECT_EQ(g_kdFlags.inSet, 0);
    EXPECT_EQ(g_kdFlags.erasePending, 0);
    EXPECT_EQ(g_kdFlags.drawNow, 0);
    EXPECT_EQ(utIsInterruptEnabled(), before);
    // A good set after the failed one shows that nothing left over from the error blocks later
    // commands.
    Call good(kdSet, 0, {h, vxCreateString("Visible"), vxCreateString("off")});
    EXPECT_EQ(good.error, "");
    EXPECT_FALSE(ggo_visible(l));
    EXPECT_EQ(g_kdFlags.inSet, 0);
    HO_Delete(l);
}

/* What the host's output receives while f runs. */
template <typename F>
std::string printed(F f) {
    char *buf = nullptr;
    size_t len = 0;
    // The memory stream fills in buf and len when it is flushed or closed, so neither is read
    // until after fclose.
    std::FILE *mem = open_memstream(&buf, &len);
    utSetOutputStream(mem);
    // An exception from f would skip the lines that put the output back; the callers below run a
    // Call, which keeps a HostError inside itself.
    f();
    // The host goes back to stdout before the stream is closed, so it does not hold a closed one.
    utSetOutputStream(stdout);
    std::fclose(mem);
    std::string s(buf, len);
    // The buffer was allocated by open_memstream and belongs to the caller once the stream is
    // closed.
    std::free(buf);
    return s;
}

TEST_F(Started, ListingsPrintThePossibleValues) {
    vxTemporaryScope scope;
    GObject *l = makeChild(LINE_object, nullptr);
    vxArray *h = vxCreateDoubleScalar(hoGetHandle(l));
    EXPECT_EQ(printed([&] { Call c(kdSet, 0, {h, vxCreateString("Visible")}); }), "[ {on} | off ]\n");
    // The property name is cut short here, so the listing has to resolve abbreviations as setting
    // does.
    EXPECT_EQ(printed([&] { Call c(kdSet, 0, {h, vxCreateString("HandleVis")}); }), "[ {on} | callback | off ]\n");
    EXPECT_EQ(printed([&] { Call c(kdSet, 0, {h, vxCreateString("Tag")}); }),
              "A line's \"Tag\" property does not have a fixed set of property values.\n");
    std::string all = printed([&] { Call c(kdSet, 0, {h}); });
    // The leading tab and the final newline tie the match to a whole line, so a longer name ending
    // in "Visible" cannot satisfy it.
    EXPECT_NE(all.find("\tVisible: [ {on} | off ]\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("\tType"), std::string::npos) << "read-only records are not settable";
    EXPECT_EQ(all.find("\tHelpTopicKey"), std::string::npos) << "hidden records stay hidden";
    std::string got = printed([&] { Call c(kdGet, 0, {h}); });
    // Type is missing from the settable list above but has to appear here, because a read-only
    // property can still be read.
    EXPECT_NE(got.find("\tType = line\n"), std::string::npos) << got;
    EXPECT_NE(got.find("\tVisible = on\n"), std::string::npos) << got;
    HO_Delete(l);
}

}  // namespace
