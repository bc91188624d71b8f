/* Regressions of the faults the allocation-failure walk found: each runs
 * the operation once per allocation it makes, with that one failing, and
 * checks what the fault broke.  Leaks show as LeakSanitizer's report when
 * the test's process ends. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge/struct_conversion.h"
#include "core/command_handlers.h"
#include "core/defaults.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "core/kd_fixture.h"
#include "fuzz/fuzz_support.h"
#include "ut/ut_alloc.h"

namespace {

using AllocationFailureRegression = kdtest::Started;

const char kOutOfMemory[] = "Out of memory. Type HELP MEMORY for your options";

/* Runs f with allocation n failing, for n = 1, 2, ... until f completes
 * with nothing failed; after each failure it calls check.  Returns the
 * number of failures seen, each of which had to raise the out-of-memory
 * error, unless f may absorb one. */
int failEachAllocation(const std::function<void()> &f, const std::function<void()> &check,
                       bool mayAbsorb = false) {
    int failures = 0;
    for (uint64_t n = 1; n < 10000; ++n) {
        utx::failAllocation(n);
        bool raised = false;
        try {
            f();
        } catch (const HostError &e) {
            raised = true;
            EXPECT_EQ(e.message(), kOutOfMemory) << "allocation " << n;
        }
        bool injected = utx::injectedFailures() > 0;
        utx::failAllocation(0);
        if (!injected) return failures; /* f made fewer than n allocations */
        EXPECT_TRUE(raised || mayAbsorb) << "allocation " << n << " failed without an error";
        ++failures;
        check();
    }
    ADD_FAILURE() << "the operation never completed";
    return failures;
}

/* The class registry: a class whose registration runs out of memory is
 * not registered at all (it was left registered under no name, and the
 * names table it was rebuilding was lost), and a word added to an
 * enumeration table keeps its copies only when the whole word is added. */
TEST(ClassRegistryRegression, ClassRegistrationIsAllOrNothing) {
    utGetQNTClassesEnumStrs();
    int failures = failEachAllocation([] { ASSERT_GE(utRegisterObjectClass("fuzzclass", -1, nullptr), 0); },
                                      [] {
                                          EXPECT_EQ(utGetClassNum("fuzzclass"), -1);
                                          int v = -1;
                                          const char *id = nullptr, *msg = nullptr;
                                          EXPECT_NE(utEnumStrs_string_to_EnumValue(utGetQNTClassesEnumStrs(),
                                                                                   "fuzzclass", &v, &id, &msg),
                                                    utENUM_FOUND);
                                      });
    EXPECT_GT(failures, 0);
    EXPECT_GE(utGetClassNum("fuzzclass"), 0);

    EnumStrs *t = utNew_EnumStrs();
    failures = failEachAllocation([t] { utAdd_EnumStrs(t, "word", 1, utENUM_OBSOLETE, "kd:old", "an old word"); },
                                  [t] { EXPECT_EQ(t->count, 0); });
    EXPECT_GE(failures, 3) << "the item list and the copies";
    EXPECT_EQ(t->count, 1);
    utFree_EnumStrs(t);
}

/* A deep copy that runs out of memory part way gives back the copies it
 * made: the header of the copy and the elements of a cell or a structure
 * copied so far were lost (found by fuzz_commands: findobj on a cell of
 * handles whose double copy ran out of memory). */
TEST(HostArrayRegression, DeepCopyOutOfMemoryFreesWhatItMade) {
    vxTemporaryScope scope;
    const char *fields[] = {"a", "b"};
    vxArray *s = vxCreateStructMatrix(1, 2, 2, fields);
    vxSetFieldByNumber(s, 0, 0, vxCreateDoubleMatrix(2, 2, vxCOMPLEX));
    vxSetFieldByNumber(s, 1, 1, vxCreateString("text"));
    vxArray *c = vxCreateCellMatrix(1, 3);
    vxSetCell(c, 0, vxCreateDoubleScalar(1));
    vxSetCell(c, 1, s);
    vxSetCell(c, 2, vxCreateCellMatrix(1, 1));
    const vxArray *originals[] = {c, vxCreateDoubleMatrix(3, 1, vxCOMPLEX)};
    for (const vxArray *original : originals) {
        const size_t live = vxLiveArrayCount();
        int failures = failEachAllocation([original] { vxDestroyArray(vxDuplicateArray(original)); },
                                          [live] { EXPECT_EQ(vxLiveArrayCount(), live); });
        EXPECT_GT(failures, 1);
    }
}

/* A point list from a host array that needs a double copy: the copy is
 * made before the list, which running out of memory in the copy lost
 * (found by fuzz_converters). */
TEST(HostArrayRegression, PointListOutOfMemoryLeaksNothing) {
    vxTemporaryScope scope;
    vxArray *a = vxCreateNumericMatrix(3, 2, vxINT32_CLASS, vxREAL);
    int failures = failEachAllocation([a] { free_NPoints(Matrix_to_NPoints(a)); }, [] {});
    EXPECT_GE(failures, 3) << "the double copy, the list and its points";
}

/* Copies of number lists, which class set functions make of every value
 * they keep: the record was lost when its values could not be copied
 * (found by fuzz_converters). */
TEST(ValueRecordRegression, ListCopyOutOfMemoryLeaksNothing) {
    double reals[] = {1, 2, 3};
    int32_t ints[] = {4, 5};
    const NReals r{3, reals};
    const NInts n{2, ints};
    EXPECT_EQ(failEachAllocation([&r] { free_NReals(copy_NReals(&r)); }, [] {}), 2);
    EXPECT_EQ(failEachAllocation([&n] { free_NInts(copy_NInts(&n)); }, [] {}), 2);
}

/* Making an object: one that runs out of memory part way (in the generic
 * part, in its class's part, or while its class's table is built the first
 * time) is freed, and no handle maps to it.  It used to stay behind, bound
 * to a handle, outside the tree (found by the allocation-failure walk, and
 * for the toolbar tools and images by fuzz_commands). */
TEST_F(AllocationFailureRegression, ObjectThatCannotBeMadeLeavesNothingBehind) {
    GObject *figure = kdtest::makeChild(FIGURE_object, root);
    /* classes made by goNewObject, and the two whose records are their own */
    for (int32_t cls : {LINE_object, TEXT_object, UICONTROL_object, UIPUSHTOOL_object, IMAGE_object}) {
        SCOPED_TRACE(utGetClassName(cls));
        int failures = failEachAllocation(
            [cls] {
                GObject *o = asGObject(utCreateQNObject(cls));
                HO_Delete(o);
            },
            [] { kdfuzz::checkTree(); });
        EXPECT_GT(failures, 0);
    }
    /* a factory-value initialiser that failed ran again on the next build */
    GObject *line = kdtest::makeChild(LINE_object, figure);
    vxTemporaryScope scope;
    vxArray *data = GO_Get(line, "ApplicationData");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(vxIsStruct(data));
}

/* copyobj: a copy that runs out of memory before it is linked under its
 * new parent is given up; it used to stay behind, bound to a handle,
 * outside the tree (found by fuzz_commands). */
TEST_F(AllocationFailureRegression, CopyThatCannotBeFinishedLeavesNothingBehind) {
    GObject *figure = kdtest::makeChild(FIGURE_object, root);
    GObject *axes = kdtest::makeChild(AXES_object, figure);
    kdtest::makeChild(LINE_object, axes);
    kdtest::makeChild(TEXT_object, axes);
    const double from = hoGetHandle(axes), to = hoGetHandle(figure);
    int failures = failEachAllocation(
        [from, to] {
            vxTemporaryScope scope;
            const vxArray *args[] = {vxCreateDoubleScalar(from), vxCreateDoubleScalar(to)};
            vxArray *out[1] = {nullptr};
            kdCopyobj(1, out, 2, args);
        },
        [] { kdfuzz::checkTree(); },
        /* copyobj copies with property errors off: a value it cannot set is
         * passed over without a word */
        true);
    EXPECT_GT(failures, 10);
}

/* waitfor(h, name) keeps a copy of the property's value to wait on; when
 * the copy ran out of memory the value read for it was never given back
 * (found by fuzz_commands). */
TEST_F(AllocationFailureRegression, WaitforThatCannotCopyGivesTheValueBack) {
    GObject *figure = kdtest::makeChild(FIGURE_object, root);
    const double h = hoGetHandle(figure);
    for (const char *name : {"Visible", "Tag", "UserData"}) {
        SCOPED_TRACE(name);
        int failures = failEachAllocation(
            [h, name] {
                vxTemporaryScope scope;
                const vxArray *args[] = {vxCreateDoubleScalar(h), vxCreateString(name)};
                kdWaitfor(0, nullptr, 2, args);
            },
            [] {}, /* a read in the wait that fails counts as a change and ends it */ true);
        EXPECT_GT(failures, 0);
    }
}

/* A default whose storing runs out of memory is not stored, and the value
 * made for it is freed (it was lost with the node being made). */
TEST_F(AllocationFailureRegression, DefaultThatCannotBeStoredIsFreed) {
    struct Case {
        const char *name;
        std::function<vxArray *()> value;
    };
    const Case cases[] = {
        {"DefaultLineTag", [] { return vxCreateString("tag"); }},
        {"DefaultLineUserData", [] { return vxCreateDoubleMatrix(2, 3, vxREAL); }},
        {"DefaultLineButtonDownFcn", [] { return vxCreateString("disp(1)"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char *stored = c.name + 7; /* "lineTag", ...: the name a default is kept under */
        int failures = failEachAllocation(
            [&c] {
                vxTemporaryScope scope;
                const vxArray *args[] = {vxCreateDoubleScalar(0), vxCreateString(c.name), c.value()};
                kdSet(0, nullptr, 3, args);
            },
            [&] { EXPECT_EQ(defaults_Find(stored, ggo_defaults(root)), nullptr); });
        EXPECT_GT(failures, 0);
        EXPECT_NE(defaults_Find(stored, ggo_defaults(root)), nullptr);
    }
}

}  // namespace

namespace {

/* struct2handle: running out of memory at any point of reading a saved
 * tree leaves no object behind outside the tree (the arguments of an
 * object's creation were made after the object, so a failure there left
 * it unparented; found by fuzz_commands). */
/* The root's last child other than keep, or null. */
GObject *lastFigureBut(GObject *keep) {
    ZOInterface *head = ggo_children(get_root_object());
    for (ZOInterface *c = zoiGetPreviousSibling(head); c && !c->isHead(); c = zoiGetPreviousSibling(c))
        if (auto *o = static_cast<GObject *>(zoiGetObject(c)); o && o != keep) return o;
    return nullptr;
}

TEST_F(AllocationFailureRegression, StructureThatCannotBeReadLeavesNothingBehind) {
    GObject *figure = kdtest::makeChild(FIGURE_object, root);
    GObject *axes = kdtest::makeChild(AXES_object, figure);
    kdtest::makeChild(PATCH_object, axes);
    kdtest::makeChild(LINE_object, axes);
    kdtest::makeChild(UICONTEXTMENU_object, figure);
    const double saved = hoGetHandle(figure);
    vxArray *tree = vxCreateSharedCopyNotOnArrayList(handle2struct_objects(&saved, 1, false));
    int failures = failEachAllocation(
        [tree] {
            vxTemporaryScope scope;
            const vxArray *args[] = {tree, vxCreateDoubleScalar(0)};
            vxArray *out[1] = {nullptr};
            struct2handle(1, out, 2, args);
        },
        /* What a run made goes, so that every run reads into the same tree:
         * a figure whose drawing ran out of memory is drawn again by each
         * later command, which would lengthen every later run. */
        [this, figure] {
            kdfuzz::checkTree();
            for (GObject *o = nullptr; (o = lastFigureBut(figure)) != nullptr;) HO_Delete(o);
        },
        /* the saved values are set inside a trap: one that cannot be set
         * is passed over, as a value the class refuses would be */
        true);
    EXPECT_GT(failures, 10);
    /* and writing the tree out */
    failures = failEachAllocation(
        [saved] {
            vxTemporaryScope scope;
            handle2struct_objects(&saved, 1, true);
        },
        [] { kdfuzz::checkTree(); });
    EXPECT_GT(failures, 10);
    vxDestroyArray(tree);
}

}  // namespace
