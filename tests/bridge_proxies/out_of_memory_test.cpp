/* Proxies made while memory runs out: a proxy that cannot be made whole
 * leaves nothing behind (no handle, no table entry, no listener, no extra
 * reference), and its instance stays as it was; one that makes its own
 * instance takes that instance with it.  Leaks show as LeakSanitizer's
 * report when the process ends. */
#include "shop.h"

#include "ut/ut_alloc.h"

namespace shop {
namespace {

const char kOutOfMemory[] = "Out of memory. Type HELP MEMORY for your options";

/* Runs f with its nth allocation failing, n = 1, 2, ... until f completes;
 * each failure must raise the out-of-memory error, then check runs.
 * Returns the number of failures. */
template <typename F, typename C>
int failEachAllocation(F &&f, C &&check) {
    for (uint64_t n = 1; n < 10000; ++n) {
        utx::failAllocation(n);
        std::string error = "none";
        try {
            f();
        } catch (const HostError &e) {
            error = e.message();
        }
        const bool injected = utx::injectedFailures() > 0;
        utx::failAllocation(0);
        if (!injected) return static_cast<int>(n - 1);
        EXPECT_EQ(error, kOutOfMemory) << "allocation " << n;
        check();
    }
    ADD_FAILURE() << "the operation never completed";
    return 0;
}

TEST_F(Proxies, AProxyThatCannotBeMadeLeavesNothingBehind) {
    ZOInterface *first = make(s->widget);
    ASSERT_NE(zodInterfaceToObject(first), nullptr); /* the class is mirrored */
    ZOInterface *w = make(s->widget);
    const uint32_t references = w->getReferenceCount();
    const size_t listeners = w->getNumberOfListeners();
    GObject *made = nullptr;
    const int failures = failEachAllocation(
        [&] {
            vxTemporaryScope scope;
            made = zodInterfaceToObject(w);
        },
        [&] {
            EXPECT_EQ(zodFindProxy(w), nullptr);
            EXPECT_FALSE(zoiIsDestroyed(w));
            EXPECT_EQ(w->getReferenceCount(), references);
            EXPECT_EQ(w->getNumberOfListeners(), listeners);
        });
    EXPECT_GT(failures, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(zodFindProxy(w), made);
    const double handle = hoGetHandle(made);
    drop(w);
    EXPECT_EQ(handle2gobject(handle), nullptr);
    drop(first);
}

TEST_F(Proxies, AProxyThatMakesItsInstanceTakesItAlongWhenItFails) {
    ZOInterface *first = make(s->widget);
    ASSERT_NE(zodInterfaceToObject(first), nullptr);
    const int32_t id = utGetClassNum("widget");
    HObject *made = nullptr;
    const int failures = failEachAllocation(
        [&] {
            vxTemporaryScope scope;
            made = zodNewProxyObject(id);
        },
        [&] { EXPECT_EQ(made, nullptr); });
    EXPECT_GT(failures, 0);
    ASSERT_NE(made, nullptr);
    ZOInterface *instance = zodProxyForeignInterface(asGObject(made));
    ASSERT_NE(instance, nullptr);
    zoiGetReference(instance);
    HO_Delete(asGObject(made));
    EXPECT_TRUE(zoiIsDestroyed(instance));
    zoiReleaseReference(instance);
    drop(first);
}

}  // namespace
}  // namespace shop
