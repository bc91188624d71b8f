/* Handle allocation, reuse, retirement and lookups of bad values. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "core/handle_table.h"
#include "vx.h"

namespace {

// Makes distinct non-null addresses 16 bytes apart, for example 0x1020 for k = 2. No object lives
// there: the table may store and return them but must not dereference them.
HObject *obj(int k) { return reinterpret_cast<HObject *>(static_cast<uintptr_t>(0x1000 + 16 * k)); }

class HandleTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global table outlives a test, and the exact values expected below need allocation to
        // start again at slot 0 with fresh page counts.
        resetGlobalHandleTableForTesting();
        vxSetWarningStream(nullptr);
    }
    void TearDown() override { resetGlobalHandleTableForTesting(); }
};

TEST_F(HandleTableTest, FirstHandlesAndReuse) {
    double h0 = new_handle(obj(0));
    double h1 = new_handle(obj(1));
    EXPECT_EQ(h0, 1.0 / 8192);
    EXPECT_EQ(h1, 1.0 + 1.0 / 8192);
    EXPECT_EQ(handle2pointer(h0), obj(0));
    EXPECT_EQ(handle2pointer(h1), obj(1));

    // A handle is its slot plus its reuse count divided by 8192. Freeing slot 0 raises its count
    // from 1 to 2, so the old value 1/8192 stays dead while the slot serves as 2/8192.
    destroy_handle(h0);
    EXPECT_EQ(handle2pointer(h0), nullptr);
    double again = new_handle(obj(2));
    EXPECT_EQ(again, 2.0 / 8192) << "the lowest freed slot comes back with reuse count 2";
    EXPECT_EQ(handle2pointer(h0), nullptr);
    EXPECT_EQ(handle2pointer(again), obj(2));
    EXPECT_EQ(new_handle(obj(3)), 2.0 + 1.0 / 8192);
}

TEST_F(HandleTableTest, SlotRetiresAfter8191Reuses) {
    double keep = new_handle(obj(0));  /* slot 0 keeps the page alive */
    double h = new_handle(obj(1));     /* slot 1 */
    ASSERT_EQ(std::floor(h), 1.0);
    // Slot 1 starts at count 1, and 8190 rounds take it to 8191. One more would make the fraction
    // 8192/8192, a whole number that reads as slot 2.
    for (int r = 1; r < 8191; ++r) {
        destroy_handle(h);
        h = new_handle(obj(1));
        ASSERT_EQ(h, 1.0 + (r + 1) / 8192.0);
    }
    destroy_handle(h);  /* reuse count reaches 8192: slot 1 is retired */
    EXPECT_EQ(new_handle(obj(2)), 2.0 + 1.0 / 8192);

    /* Once the page empties, its index is never used again. */
    destroy_handle(keep);
    // This empties page 0, which holds slots 0 to 511. Slot 1 has used its last count, so a new
    // page 0 could repeat old handles, and the next handle must come from page 1 or later.
    destroy_handle(2.0 + 1.0 / 8192);
    double next = new_handle(obj(3));
    EXPECT_GE(next, 512.0);
}

TEST_F(HandleTableTest, LookupsOfBadValuesGiveNull) {
    double h = new_handle(obj(0));
    // Several of these do not fit an int, and converting such a double is undefined in C++, so a
    // lookup has to check the range before it takes the slot number.
    const double bad[] = {
        std::numeric_limits<double>::quiet_NaN(),
        -h,
        -1.0,
        2147483647.0,
        2147483647.5,
        1e300,
        std::numeric_limits<double>::infinity(),
        h + 1e-9,             /* not a multiple of 1/8192 */
        2.0 / 8192,           /* right slot, wrong reuse count */
        0.0,                  /* integer, no integer sub-table entry */
        7.0 + 1.0 / 8192,     /* slot without a page entry bound */
    };
    for (double v : bad) EXPECT_EQ(handle2pointer(v), nullptr) << v;
    // The handle is valid, but figures are found only by integer handles.
    EXPECT_EQ(handle2figure(h), nullptr);
    EXPECT_EQ(handle2figure(-1.0), nullptr);
    EXPECT_EQ(handle2figure(std::numeric_limits<double>::quiet_NaN()), nullptr);
}

TEST_F(HandleTableTest, PrivateTableIntegerAndFractionalBinds) {
    HandleTable *t = newHandleTable();
    EXPECT_FALSE(bind_handle_in_table(t, 5.0, obj(5))) << "integer binds report false";
    EXPECT_EQ(handle2pointer_in_table(t, 5.0), obj(5));
    // Integer and fractional handles are kept apart: binding 5.0 leaves slot 5 of the pages
    // unbound.
    EXPECT_EQ(handle2pointer_in_table(t, 5.0 + 1.0 / 8192), nullptr);

    // A bind takes the reuse count from the value itself: slot 700 is index 188 of page 1, here
    // with count 3, so the same slot with count 2 finds nothing.
    EXPECT_TRUE(bind_handle_in_table(t, 700.0 + 3.0 / 8192, obj(7)));
    EXPECT_EQ(handle2pointer_in_table(t, 700.0 + 3.0 / 8192), obj(7));
    EXPECT_EQ(handle2pointer_in_table(t, 700.0 + 2.0 / 8192), nullptr);

    /* Values outside the handle space bind nothing and allocate nothing. */
    const double refused[] = {-1.5, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e15 + 0.5, 2147483647.25};
    // A refusal returns false just as a successful integer bind does, so the result alone does not
    // tell the two apart.
    for (double v : refused) EXPECT_FALSE(bind_handle_in_table(t, v, obj(1))) << v;
    // Growing the descriptors to reach a slot like 1e15 would show here.
    EXPECT_LT(t->descriptorCount, 64);

    destroy_handle_in_table(t, 700.0 + 3.0 / 8192);
    EXPECT_EQ(handle2pointer_in_table(t, 700.0 + 3.0 / 8192), nullptr);
    destroy_handle_in_table(t, 5.0);
    EXPECT_EQ(handle2pointer_in_table(t, 5.0), nullptr);
    destroyHandleTable(t);
}

TEST_F(HandleTableTest, IntegerBindErrors) {
    HandleTable *t = newHandleTable();
    // Runs a bind and returns the text of the error it raises, or a marker text if it returns
    // normally.
    auto message = [](auto &&bind) -> std::string {
        try {
            bind();
        } catch (const HostError &e) {
            return e.message();
        }
        return "(no error)";
    };
    // The limit is one below the largest 32-bit int. A larger value such as 1e12 is reported as
    // 2147483647, not as itself.
    const char *exceeds = "Handle value 2147483647 exceeds maximum allowable value of 2147483646";
    EXPECT_EQ(message([] { bind_figure_handle(obj(1), -3); }), "Handle value may not be negative");
    EXPECT_EQ(message([&] { bind_handle_in_table(t, 2147483647.0, obj(1)); }), exceeds);
    EXPECT_EQ(message([&] { bind_handle_in_table(t, 1e12, obj(1)); }), exceeds);
    EXPECT_EQ(t->integers, nullptr) << "a refused bind makes nothing";
    destroyHandleTable(t);
}

TEST_F(HandleTableTest, FigureNumbersFillGaps) {
    ASSERT_TRUE(bind_figure_handle(obj(0), 0));  /* the root */
    EXPECT_EQ(new_figure_handle(obj(1)), 1.0);
    EXPECT_EQ(new_figure_handle(obj(2)), 2.0);
    EXPECT_EQ(new_figure_handle(obj(3)), 3.0);
    EXPECT_EQ(handle2figure(2.0), obj(2));
    EXPECT_EQ(handle2pointer(2.0), obj(2));
    // Freeing 2 leaves a gap below the highest figure. The next figure fills it, and the one after
    // goes on to 4.
    destroy_handle(2.0);
    EXPECT_EQ(handle2figure(2.0), nullptr);
    EXPECT_EQ(new_figure_handle(obj(4)), 2.0);
    EXPECT_EQ(new_figure_handle(obj(5)), 4.0);

    /* A figure bound out of order is skipped by the counter. */
    bind_figure_handle(obj(6), 6);
    EXPECT_EQ(new_figure_handle(obj(7)), 5.0);
    // 5 was still free below the figure bound at 6; after it the counter must step over 6 to 7.
    EXPECT_EQ(new_figure_handle(obj(8)), 7.0);
}

TEST_F(HandleTableTest, RebindOnlyFractionalHandles) {
    bind_figure_handle(obj(0), 0);
    double h = new_handle(obj(1));
    EXPECT_TRUE(rebind_handle(h, obj(2)));
    EXPECT_EQ(handle2pointer(h), obj(2));
    // A refused rebind must leave the old binding alone, which the lookup of 0.0 at the end
    // confirms.
    EXPECT_FALSE(rebind_handle(0.0, obj(3)));
    EXPECT_FALSE(rebind_handle(std::numeric_limits<double>::quiet_NaN(), obj(3)));
    EXPECT_FALSE(rebind_handle(-h, obj(3)));
    EXPECT_EQ(handle2pointer(0.0), obj(0));
}

TEST_F(HandleTableTest, PagesAreFreedWhenEmpty) {
    double hs[600];
    // A page has 512 slots, so 600 handles fill page 0 and 88 slots of page 1.
    for (double &h : hs) h = new_handle(obj(1));
    EXPECT_EQ(handleTableStats().pagesMade, 2u);
    for (double h : hs) destroy_handle(h);
    EXPECT_EQ(handleTableStats().pagesFreed, 2u);
    for (double h : hs) EXPECT_EQ(handle2pointer(h), nullptr);
    /* Re-made pages start above every count their index has used. */
    EXPECT_EQ(new_handle(obj(2)), 2.0 / 8192);
}

TEST_F(HandleTableTest, DestroyingUnboundValuesIsHarmless) {
    double h = new_handle(obj(1));
    // The right slot with the wrong count, a slot whose page was never made, and a negative value:
    // none may disturb the live handle.
    destroy_handle(h + 1.0 / 8192);
    destroy_handle(99999.5);
    destroy_handle(-3.0);
    EXPECT_EQ(handle2pointer(h), obj(1));
}

/* The global table's allocation, written as plainly as it reads: every
 * search walks the descriptors in index order. */
class HandleModel {
public:
    // Hands out the slot at hint_. The first search is needed because a destroy may have freed the
    // hint's page; the second moves the hint on at once, so filling the last free slot already
    // makes the next page, which counts in made.
    double create() {
        find();
        // The upper bits of a slot number select the page and the low 9 bits the index: slot 700
        // is page 1, index 188.
        Page &page = *pages_[hint_ >> 9];
        page.bound[hint_ & 511] = true;
        ++page.live;
        const double value = hint_ + page.reuse[hint_ & 511] / 8192.0;
        find();
        return value;
    }
    void destroy(double value) {
        // The cast drops the fraction, leaving the slot.
        const int slot = static_cast<int>(value);
        Page &page = *pages_[slot >> 9];
        const int k = slot & 511;
        page.bound[k] = false;
        const int r = ++page.reuse[k];
        // Keeps the highest count the page index has reached, for use when the page is made again.
        // One retired slot sets it to 8192, and the maximum then holds it there.
        int &start = start_[slot >> 9];
        start = r == 8192 ? 8192 : std::max(start, r);
        // A freed slot below the hint is handed out next; a retired one must not be.
        if (slot < hint_ && r != 8192) hint_ = slot;
        // Only the page goes; its starting count stays in start_. The hint may now point into a
        // missing page, which find() handles.
        if (--page.live == 0) {
            pages_[slot >> 9].reset();
            ++freed;
        }
    }
    uint64_t made = 0, freed = 0;

private:
    struct Page {
        bool bound[512] = {};
        // Left unset here; make() fills it from the starting count of the page index.
        int reuse[512];
        int live = 0;
    };
    // Leaves hint_ on a slot that is neither bound nor retired, searching forward from the old
    // hint. If the hint's page is gone, make() picks the page, but the search still begins at the
    // hint's index within it.
    void find() {
        int p = hint_ >> 9, i = hint_ & 511;
        if (p >= count() || !pages_[p]) p = make();
        for (;;) {
            for (; i < 512; ++i)
                if (!pages_[p]->bound[i] && pages_[p]->reuse[i] != 8192) {
                    hint_ = p * 512 + i;
                    return;
                }
            // A page with fewer than 512 live slots may still have only retired ones free; the
            // scan then finds nothing and the loop moves on.
            int next = p + 1;
            while (next < count() && !(pages_[next] && pages_[next]->live < 512)) ++next;
            p = next < count() ? next : make();
            i = 0;
        }
    }
    // Takes the lowest index that has no page and is not barred by a retired slot, growing both
    // vectors by 32 when there is none. New indexes start at count 1, since count 0 would give a
    // whole number.
    int make() {
        int p = 0;
        while (p < count() && (pages_[p] || start_[p] == 8192)) ++p;
        if (p == count()) {
            pages_.resize(pages_.size() + 32);
            start_.resize(start_.size() + 32, 1);
        }
        pages_[p] = std::make_unique<Page>();
        std::fill(std::begin(pages_[p]->reuse), std::end(pages_[p]->reuse), start_[p]);
        ++made;
        return p;
    }
    int count() const { return static_cast<int>(pages_.size()); }
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<int> start_;
    int hint_ = 0;
};

/* Bursts of creation and deletion in random order, and one handle churned
 * until its slot retires, hand out the values of the plain walk, and make
 * and free the same pages. */
TEST_F(HandleTableTest, AllocationMatchesThePlainWalk) {
    HandleModel model;
    std::mt19937 random(20);
    std::vector<double> live;
    // A failed ASSERT leaves only this lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    auto create = [&] {
        double h = new_handle(obj(1));
        ASSERT_EQ(h, model.create()) << "after " << live.size() << " live handles";
        live.push_back(h);
    };
    auto destroy = [&](size_t k) {
        std::swap(live[k], live.back());
        destroy_handle(live.back());
        model.destroy(live.back());
        live.pop_back();
    };
    for (int round = 0; round < 40; ++round) {
        const int grow = std::uniform_int_distribution<int>(0, 1500)(random);
        for (int n = 0; n < grow; ++n) ASSERT_NO_FATAL_FAILURE(create());
        // Keeps between none and nine tenths of the live handles: with 1000 live and a draw of 3,
        // 300 stay.
        const size_t keep = live.size() * std::uniform_int_distribution<size_t>(0, 9)(random) / 10;
        while (live.size() > keep)
            destroy(std::uniform_int_distribution<size_t>(0, live.size() - 1)(random));
        // Every eighth round frees and remakes one handle 8200 times, more than the 8191 counts a
        // slot has, so a slot must retire on the way.
        const int churn = round % 8 == 0 ? 8200 : 50;
        for (int n = 0; n < churn; ++n) {
            ASSERT_NO_FATAL_FAILURE(create());
            destroy(live.size() - 1);
        }
    }
    EXPECT_EQ(handleTableStats().pagesMade, model.made);
    EXPECT_EQ(handleTableStats().pagesFreed, model.freed);
    while (!live.empty()) destroy(live.size() - 1);
}

/* Pages made in any order by binds stay listed in ascending index, and a
 * freed page leaves the list whole. */
TEST_F(HandleTableTest, PrivateTablePageListStaysOrdered) {
    HandleTable *t = newHandleTable();
    std::mt19937 random(7);
    std::vector<double> bound;
    for (int n = 0; n < 3000; ++n) {
        if (!bound.empty() && random() % 3 == 0) {
            const size_t k = random() % bound.size();
            destroy_handle_in_table(t, bound[k]);
            bound.erase(bound.begin() + static_cast<long>(k));
        } else {
            // Slots up to 39999 spread the binds over page indexes 0 to 78, in random order.
            const double slot = static_cast<double>(random() % 40000);
            // Count 1 is used throughout, so a slot still bound is skipped, while a destroyed one
            // can be bound again with the same value.
            if (handle2pointer_in_table(t, slot + 1.0 / 8192)) continue;
            ASSERT_TRUE(bind_handle_in_table(t, slot + 1.0 / 8192, obj(2)));
            bound.push_back(slot + 1.0 / 8192);
        }
        int listed = 0, previous = -1;
        for (HandlePage *p = t->pages; p; p = p->next, ++listed) {
            ASSERT_GT(p->index, previous);
            ASSERT_EQ(t->descriptors[p->index].page, p);
            previous = p->index;
        }
        // With each listed page matched to its descriptor above, equal totals mean that no page is
        // missing from the list.
        int paged = 0;
        for (int i = 0; i < t->descriptorCount; ++i) paged += t->descriptors[i].page != nullptr;
        ASSERT_EQ(listed, paged);
    }
    for (double h : bound) EXPECT_EQ(handle2pointer_in_table(t, h), obj(2));
    destroyHandleTable(t);
}

}  // namespace
