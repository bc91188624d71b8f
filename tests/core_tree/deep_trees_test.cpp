/* Whole-tree commands on a chain of nested menus deeper than any call
 * stack would take one level per frame: copyobj, handle2struct,
 * struct2handle and delete walk it with stacks of their own. */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/struct_conversion.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/kd_fixture.h"

namespace {

using DeepTrees = kdtest::Started;

/* The depth of the chain below o: each object has at most one child. */
size_t chain_length(GObject *o) {
    size_t n = 0;
    for (;;) {
        ZOInterface *head = ggo_children(o);
        ZOInterface *first = head ? zoiGetNextSibling(head) : nullptr;
        if (!first || first->isHead()) return n;
        o = static_cast<GObject *>(zoiGetObject(first));
        ++n;
    }
}

vxArray *run(void (*command)(int, vxArray **, int, const vxArray **), std::vector<const vxArray *> in,
             int nlhs = 1) {
    vxArray *out = nullptr;
    command(nlhs, &out, static_cast<int>(in.size()), in.data());
    return out;
}

vxArray *num(double v) { return vxCreateDoubleScalar(v); }

TEST_F(DeepTrees, EveryWholeTreeCommandTakesAChainDeeperThanTheStack) {
    constexpr size_t kDepth = kMaxObjectStructDepth - 1; /* the figure is one level more */
    vxTemporaryScope scope;
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *p = fig;
    for (size_t i = 0; i < kDepth; ++i) p = kdtest::makeChild(UIMENU_object, p);
    const double deepest = hoGetHandle(p);
    auto *first = static_cast<GObject *>(zoiGetObject(zoiGetNextSibling(ggo_children(fig))));

    GObject *other = kdtest::makeChild(FIGURE_object, root);
    vxArray *copy = run(kdCopyobj, {num(hoGetHandle(first)), num(hoGetHandle(other))});
    ASSERT_NE(handle2gobject(vxGetScalar(copy)), nullptr);
    EXPECT_EQ(chain_length(other), kDepth);

    vxArray *saved = run(handle2struct, {num(hoGetHandle(fig))});
    vxArray *made = run(struct2handle, {saved, num(0)});
    GObject *again = handle2gobject(vxGetScalar(made));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(chain_length(again), kDepth);

    for (GObject *top : {fig, other, again}) run(kdDeleteCmd, {num(hoGetHandle(top))}, 0);
    EXPECT_EQ(handle2gobject(deepest), nullptr);
    EXPECT_EQ(chain_length(root), 0u);
}

}  // namespace
