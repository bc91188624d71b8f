/* vx_lists_test.cpp — what a context makes dies with it unless taken off;
 * allocation lists likewise. */
#include <gtest/gtest.h>

#include "vx.h"

namespace {

TEST(VxLists, ArraysDieWithTheirContextPersistentOnesSurvive) {
    size_t live = vxLiveArrayCount();
    vxArray *kept = nullptr;
    vxArray *cell = nullptr;
    vxArray *shared = nullptr;
    {
        vxTemporaryScope scope;
        vxCreateDoubleScalar(1);
        kept = vxCreateString("kept");
        vxSetArrayScope(kept, 0);
        cell = vxCreateCellMatrix(1, 2);
        vxSetCell(cell, 0, vxCreateDoubleScalar(2));
        vxSetArrayScope(cell, 0);
        shared = vxCreateSharedCopyNotOnArrayList(kept);
        EXPECT_EQ(vxLiveArrayCount(), live + 5);
        EXPECT_EQ(vxCurrentArrayListCount(), 1u);
    }
    EXPECT_EQ(vxLiveArrayCount(), live + 4);
    EXPECT_EQ(vxGetScalar(vxGetCell(cell, 0)), 2);
    vxDestroyArray(kept);
    vxDestroyArray(cell);
    EXPECT_EQ(vxGetNumberOfElements(shared), 4u);
    vxDestroyArray(shared);
    EXPECT_EQ(vxLiveArrayCount(), live);
}

TEST(VxLists, FoldMovesArraysOutSkippedContextsAreCleaned) {
    size_t live = vxLiveArrayCount();
    vxArrayListContext *outer = vxEnterNewArrayListContext();
    vxArrayListContext *inner = vxEnterNewArrayListContext();
    vxArray *a = vxCreateDoubleScalar(1);
    vxExitAndFoldArrayListContext(inner);
    EXPECT_EQ(vxCurrentArrayListCount(), 1u);
    EXPECT_EQ(vxGetScalar(a), 1);

    /* an error can skip the exit of an inner context; leaving the outer one
     * cleans up both */
    vxEnterNewArrayListContext();
    vxCreateDoubleScalar(2);
    vxExitArrayListContext(outer);
    EXPECT_EQ(vxLiveArrayCount(), live);
    vxExitArrayListContext(outer); /* already gone: ignored */
}

/* Contexts deeper than any before, all left at once by an outer exit, and
 * entered again: each starts empty, and a fold past skipped ones lands
 * every array on the list below. */
TEST(VxLists, DeepContextsLeftAtOnceAreEnteredAgainEmpty) {
    const size_t live = vxLiveArrayCount();
    const size_t blocks = vxCurrentAllocListCount();
    for (int round = 0; round < 2; ++round) {
        vxArrayListContext *outerArrays = vxEnterNewArrayListContext();
        vxAllocListContext *outerAllocs = vxEnterNewAllocListContext();
        for (int depth = 0; depth < 200; ++depth) {
            vxEnterNewArrayListContext();
            vxEnterNewAllocListContext();
            EXPECT_EQ(vxCurrentArrayListCount(), 0u);
            EXPECT_EQ(vxCurrentAllocListCount(), 0u);
            vxCreateDoubleScalar(depth);
            vxMalloc(8);
        }
        vxRestorePreviousAllocListContext(outerAllocs);
        vxExitArrayListContext(outerArrays);
        EXPECT_EQ(vxLiveArrayCount(), live);
        EXPECT_EQ(vxCurrentAllocListCount(), blocks);
    }

    vxArrayListContext *outer = vxEnterNewArrayListContext();
    vxArrayListContext *middle = vxEnterNewArrayListContext();
    vxArray *a = vxCreateDoubleScalar(1);
    vxEnterNewArrayListContext(); /* its exit skipped */
    vxArray *b = vxCreateDoubleScalar(2);
    vxExitAndFoldArrayListContext(middle);
    EXPECT_EQ(vxCurrentArrayListCount(), 2u);
    vxArrayListContext *again = vxEnterNewArrayListContext();
    EXPECT_EQ(vxCurrentArrayListCount(), 0u);
    vxExitArrayListContext(again);
    EXPECT_EQ(vxGetScalar(a) + vxGetScalar(b), 3);
    vxExitArrayListContext(outer);
    EXPECT_EQ(vxLiveArrayCount(), live);
}

TEST(VxLists, ScopeGuardCleansUpWhenAnErrorUnwinds) {
    size_t live = vxLiveArrayCount();
    size_t blocks = vxCurrentAllocListCount();
    try {
        vxTemporaryScope scope;
        vxCreateDoubleMatrix(10, 10, vxREAL);
        vxMalloc(100);
        vxErrMsgTxt("failed");
    } catch (const HostError &) {
    }
    EXPECT_EQ(vxLiveArrayCount(), live);
    EXPECT_EQ(vxCurrentAllocListCount(), blocks);
}

TEST(VxLists, AllocationListsFreeUnlessTakenOff) {
    void *kept = nullptr;
    {
        vxTemporaryScope scope;
        void *p = vxMalloc(16);
        void *q = vxCalloc(4, 4);
        EXPECT_EQ(static_cast<unsigned char *>(q)[15], 0);
        kept = vxMalloc(8);
        EXPECT_EQ(vxCurrentAllocListCount(), 3u);
        vxRemoveFromAllocList(kept);
        p = vxRealloc(p, 4096); /* stays on the list under its new address */
        EXPECT_EQ(vxCurrentAllocListCount(), 2u);
        vxFree(q);
        EXPECT_EQ(vxCurrentAllocListCount(), 1u);
        (void)p;
    }
    vxFree(kept); /* off every list: freed directly (ASan checks the rest) */
}

TEST(VxLists, SetDataAdoptsAnAllocatedBlock) {
    vxTemporaryScope scope;
    vxArray *a = vxCreateDoubleMatrix(1, 3, vxREAL);
    auto *block = static_cast<double *>(vxMalloc(3 * sizeof(double)));
    block[0] = 4;
    size_t before = vxCurrentAllocListCount();
    vxSetData(a, block);
    EXPECT_EQ(vxCurrentAllocListCount(), before - 1);
    EXPECT_EQ(vxGetPr(a), block);
    EXPECT_EQ(vxGetScalar(a), 4);
}

TEST(VxLists, ArraysLeftOnTheBaseListNeedNoContext) {
    /* outside any command: on the base list, freed at exit */
    vxArray *a = vxCreateDoubleScalar(3);
    EXPECT_EQ(vxGetScalar(a), 3);
}

}  // namespace
