/* Generic creation, method tables, deletion order, walkers. */
#include <cmath>
#include <string>
#include <vector>

#include "core/handle_table.h"
#include "core/properties.h"
#include "kd_fixture.h"

using kdtest::childCount;
using kdtest::makeChild;
using kdtest::Started;

namespace {

TEST_F(Started, NewObjectStartsWithTheGenericValues) {
    const int32_t classes[] = {FIGURE_object, UIMENU_object, UICONTROL_object, AXES_object, TEXT_object,
                               PATCH_object, SURFACE_object, RECTANGLE_object, LIGHT_object,
                               IMAGE_object, UICONTEXTMENU_object, UITOOLBAR_object, UIPUSHTOOL_object,
                               UITOGGLETOOL_object};
    for (int32_t cls : classes) {
        SCOPED_TRACE(utGetClassName(cls));
        // The object gets no parent and is not activated, so the checks see only what construction
        // sets.
        GObject *o = asGObject(utCreateQNObject(cls));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(hoGetClass(o), cls);
        /* Texts are born unclipped and flat (and the change of Clipping
         * marks them for redrawing); the other plot objects' constructors
         * mark them flat, give them limits, and their data setters mark
         * them for redraw. */
        const bool plotObject = cls == PATCH_object || cls == SURFACE_object || cls == RECTANGLE_object ||
                                cls == LIGHT_object || cls == IMAGE_object;
        // Text must match exactly. The context menu must be flat, but its redraw bit is left open.
        // The remaining plot classes have both bits masked out before the comparison, so either
        // state passes; all others must have exactly 0x1d0.
        if (cls == TEXT_object)
            EXPECT_EQ(o->flags, (0x1d0u & ~kFlagClipping) | kFlagFlat | kFlagNeedsRedraw);
        else if (cls == UICONTEXTMENU_object) /* born hidden (shown only on demand), flat */
            EXPECT_EQ(o->flags & ~kFlagNeedsRedraw, (0x1d0u & ~kFlagVisible) | kFlagFlat);
        else
            EXPECT_EQ(o->flags & ~(plotObject ? uint32_t{kFlagFlat | kFlagNeedsRedraw} : 0u), 0x1d0u);
        EXPECT_EQ(ggo_HandleVisibility(o), 0);
        EXPECT_EQ(ggo_BusyAction(o), 0);
        EXPECT_TRUE(ggo_interruptible(o));
        EXPECT_TRUE(ggo_Serializable(o));
        for (uint8_t b : o->limInclude) EXPECT_EQ(b, 1);
        // NaN stands for limits not yet set. Plot objects are let through, since their
        // constructors may have set real ones.
        for (auto &pair : o->dataLimits) EXPECT_TRUE(plotObject || (std::isnan(pair[0]) && std::isnan(pair[1])));
        for (auto &pair : o->nearZeroLimits) EXPECT_TRUE(plotObject || (std::isnan(pair[0]) && std::isnan(pair[1])));
        ASSERT_NE(ggo_ApplicationData(o), nullptr);
        EXPECT_TRUE(vxIsStruct(ggo_ApplicationData(o)));
        EXPECT_EQ(vxGetNumberOfFields(ggo_ApplicationData(o)), 0);
        double h = hoGetHandle(o);
        // A whole-number handle equals its own floor, while a fractional one such as 1/8192 does
        // not.
        if (cls == FIGURE_object) EXPECT_EQ(h, std::floor(h)) << "figures take integer handles";
        else EXPECT_NE(h, std::floor(h)) << "objects are born with fractional handles";
        EXPECT_EQ(handle2pointer(h), asHObject(o));
        EXPECT_EQ(ggo_zoi(o)->getDatabaseClass(), kdClassFor(cls));
        HO_Delete(o);
        EXPECT_EQ(handle2pointer(h), nullptr);
    }
}

TEST_F(Started, RootDeletionIsRefusedBeforeAnythingIsTouched) {
    GObject *fig = makeChild(FIGURE_object, root);
    double hf = hoGetHandle(fig);
    // HO_Delete has to raise the error. If it returns, the failure is recorded without ending the
    // test, and the checks below still run.
    try {
        HO_Delete(root);
        ADD_FAILURE() << "the root was deleted";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Root object may not be deleted");
    }
    EXPECT_EQ(handle2pointer(hf), asHObject(fig)) << "the figure stays alive";
    EXPECT_EQ(get_root_object(), root);
    EXPECT_EQ(childCount(root), 1);
    // The refusal must come before the root's state changes, not just before its children go.
    EXPECT_EQ(ggo_zoi(root)->getState(), ZO_STATE_ALIVE);
}

TEST_F(Started, DeletingAnObjectDeletesItsSubtree) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    GObject *l1 = makeChild(LINE_object, ax);
    GObject *l2 = makeChild(TEXT_object, ax);
    // The handles are read while the objects exist; after the deletion the pointers may no longer
    // be used, but the numbers can still be looked up.
    const double hs[] = {hoGetHandle(fig), hoGetHandle(ax), hoGetHandle(l1), hoGetHandle(l2)};
    EXPECT_EQ(childCount(ax), 2);
    EXPECT_EQ(get_parent_figure(l1), fig);
    EXPECT_EQ(get_parent_axes(l1), ax);
    // The two searches differ at their start: the axes search leaves out the object itself, while
    // the figure search returns a figure given to it.
    EXPECT_EQ(get_parent_axes(ax), nullptr) << "an axes is not its own parent axes";
    EXPECT_EQ(get_parent_figure(fig), fig);
    EXPECT_EQ(get_parent_root(l2), root);
    HO_Delete(fig);
    for (double h : hs) EXPECT_EQ(handle2pointer(h), nullptr);
    EXPECT_EQ(childCount(root), 0);
}

TEST_F(Started, UnsetMethodsWarnWithTheClassName) {
    GObject *line = makeChild(LINE_object, nullptr);
    // A new table holds placeholder methods, which warn and give an empty result. The line borrows
    // it for the test and must get its own table back before it is deleted.
    ClassMethods *m = newMethodTable();
    ClassMethods *saved = line->methods;
    line->methods = m;
    // The lambdas capture nothing, so they convert to plain function pointers. Some cases go
    // through the calling functions and others straight through the table, and both must reach the
    // placeholder.
    struct Case {
        const char *warning;
        void (*call)(GObject *);
    } cases[] = {
        {"Transform fcn not set for line object", [](GObject *o) { EXPECT_EQ(goCallTransform(o, nullptr, nullptr), nullptr); }},
        {"ObjectInRect fcn not set for line object", [](GObject *o) { Rect r{}; EXPECT_FALSE(goCallObjectInRect(o, &r)); }},
        {"ComputeNormals fcn not set for line object", [](GObject *o) { goCallComputeNormals(o); }},
        {"Zbuffer Renderer fcn not set for line object", [](GObject *o) { goCallZbufferRender(o, nullptr, nullptr); }},
        {"OkToRender fcn not set for line object", [](GObject *o) { EXPECT_FALSE(GO_OkToRender(o, 1)); }},
        {"GetSubobjPoly fcn not set for line object", [](GObject *o) { EXPECT_EQ(o->methods->getSubobjPoly(o, 0, nullptr), nullptr); }},
        {"Destroy fcn not set for line object", [](GObject *o) { o->methods->destroy(o); }},
    };
    for (const Case &c : cases) {
        // Clearing the last warning keeps a case that stays silent from passing on the text of the
        // one before.
        vxSetLastWarning("", "");
        c.call(line);
        EXPECT_STREQ(vxGetLastWarnMsg(), c.warning);
    }
    /* LeaveFigure, EnterFigure and PixelsPerInch are silent. */
    vxSetLastWarning("", "");
    m->leaveFigure(line);
    m->enterFigure(line);
    m->pixelsPerInch(line);
    EXPECT_STREQ(vxGetLastWarnMsg(), "");
    // This goes before utFree, so the line does not point at a freed table, and before the
    // deletion, which would otherwise meet the placeholder destroy that only warns.
    line->methods = saved;
    utFree(m);
    HO_Delete(line);
}

TEST_F(Started, RenderingNeedsTheRoot) {
    // Static because the render method is a plain function pointer and its lambda cannot capture a
    // local. It is set to 0 apart from its definition, so a repeated run in the same process
    // starts afresh.
    static int renders;
    renders = 0;
    GObject *detached = makeChild(LINE_object, nullptr);
    ClassMethods *m = newMethodTable();
    setRenderMethod(m, [](GObject *, int, void *, void *) { ++renders; });
    ClassMethods *saved = detached->methods;
    detached->methods = m;
    GO_RenderObject(detached);
    EXPECT_EQ(renders, 0) << "an object outside the tree is not drawn";
    GObject *fig = makeChild(FIGURE_object, root);
    // Linking the line under a figure of the root is all that changes between the two render
    // calls, so the count of 1 comes from the tree position alone.
    zoiSetParent(ggo_zoi(detached), ggo_zoi(fig));
    GO_RenderObject(detached);
    EXPECT_EQ(renders, 1);
    detached->methods = saved;
    utFree(m);
    HO_Delete(fig);
}

// Record and orders for visit(). The default -1 matches none of the handles walked here, so a Walk
// left as it is neither stops nor deletes.
struct Walk {
    std::vector<double> visited;
    double stopAt = -1;
    double deleteAt = -1;
};

bool visit(double h, void *data) {
    auto *w = static_cast<Walk *>(data);
    w->visited.push_back(h);
    // The handle is logged before the object is deleted, and only the number is used afterwards.
    // The exact comparison works because the values are copied and not computed.
    if (h == w->deleteAt) HO_Delete(handle2gobject(h));
    return h == w->stopAt;
}

TEST_F(Started, TreeWalkersVisitInChildOrderAndStop) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *a1 = makeChild(AXES_object, fig);
    GObject *l1 = makeChild(LINE_object, a1);
    GObject *a2 = makeChild(AXES_object, fig); /* first child: the top of the stack */
    const double hf = hoGetHandle(fig), h1 = hoGetHandle(a1), hl = hoGetHandle(l1), h2 = hoGetHandle(a2);

    Walk all;
    // 0.0 is the root's handle. The walk goes depth first with each parent before its children,
    // and the axes made last comes first, so h2 precedes h1 and the line follows its axes.
    EXPECT_FALSE(goToEachNodeInTree(0.0, visit, &all));
    EXPECT_EQ(all.visited, (std::vector<double>{0.0, hf, h2, h1, hl}));

    Walk first;
    first.stopAt = 0.0;
    EXPECT_TRUE(goToEachNodeInTree(0.0, visit, &first));
    EXPECT_EQ(first.visited, (std::vector<double>{0.0}));

    Walk deleting;
    // Deleting a1 from inside its own visit takes its line along. The walk must not go down into
    // the dead subtree, yet it ends normally and returns false.
    deleting.deleteAt = h1;
    EXPECT_FALSE(goToEachNodeInTree(0.0, visit, &deleting));
    EXPECT_EQ(deleting.visited, (std::vector<double>{0.0, hf, h2, h1})) << "no descent below a deleted node";
    EXPECT_EQ(handle2pointer(hl), nullptr);

    // Unlike the handle walk, this one leaves out the object it starts from: the root is not in
    // the list, and a1 is gone since the walk before.
    std::vector<GObject *> seen;
    to_all_in_family_tree(root, [](GObject *o, void *a, void *) { static_cast<std::vector<GObject *> *>(a)->push_back(o); },
                          &seen, nullptr);
    EXPECT_EQ(seen, (std::vector<GObject *>{fig, a2}));
}

/* UserData then ApplicationData of each object, in the walk's order; a
 * true result stops before the next value. */
TEST_F(Started, UserDataWalkVisitsBothValuesOfEveryObjectAndStops) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *axes = makeChild(AXES_object, fig);
    {
        // The strings are temporaries of this scope, so the walks below run after it has closed
        // and show that the objects still hold their values.
        vxTemporaryScope scope;
        GO_Set(fig, "UserData", vxCreateString("fig"));
        GO_Set(axes, "UserData", vxCreateString("axes"));
    }
    struct Seen {
        std::vector<std::string> values;
        // The default is a size the list never reaches, so the walk runs to its end unless a test
        // sets a smaller number.
        size_t stopAfter = SIZE_MAX;
    };
    auto record = [](vxArray *v, void *data) {
        auto *seen = static_cast<Seen *>(data);
        if (!v)
            seen->values.push_back("null");
        else if (vxIsChar(v)) {
            // vxArrayToString returns a buffer for the caller to free, and push_back has copied
            // the text by then.
            char *s = vxArrayToString(v);
            seen->values.push_back(s);
            vxFree(s);
        } else
            seen->values.push_back(vxGetClassName(v));
        return seen->values.size() == seen->stopAfter;
    };
    Seen all;
    EXPECT_FALSE(goToEachUserDataInTree(hoGetHandle(fig), record, &all));
    EXPECT_EQ(all.values, (std::vector<std::string>{"fig", "struct", "axes", "struct"}));
    Seen some;
    // Three values are the figure's two and the UserData of the axes, so the walk stops between
    // the two values of one object.
    some.stopAfter = 3;
    EXPECT_TRUE(goToEachUserDataInTree(hoGetHandle(fig), record, &some));
    EXPECT_EQ(some.values, (std::vector<std::string>{"fig", "struct", "axes"}));
    HO_Delete(fig);
}

TEST_F(Started, NegativeHandlesAreNotReleased) {
    GObject *o = makeChild(LINE_object, nullptr);
    double h = hoGetHandle(o);
    // This changes the number stored in the object but not the table, where the old handle stays
    // bound. Releasing a negative number must leave that entry alone.
    hoSetHandle(asHObject(o), -5.0);
    hoReleaseHandle(asHObject(o));
    EXPECT_EQ(handle2pointer(h), asHObject(o));
    // The real handle has to be back before the deletion, so that the table entry is released with
    // the object.
    hoSetHandle(asHObject(o), h);
    HO_Delete(o);
}

TEST_F(Started, LargerRecordsKeepTheirOwnDestroy) {
    const int32_t classes[] = {IMAGE_object, UITOOLBAR_object, UIPUSHTOOL_object, UITOGGLETOOL_object};
    for (int32_t cls : classes) {
        GObject *o = makeChild(cls, nullptr);
        // These classes need a function table of their own, because a destroy written for the
        // common record would not fit their larger ones.
        EXPECT_NE(o->functions, goSharedFunctionTable()) << utGetClassName(cls);
        EXPECT_NE(o->functions->destroy, &GO_Delete);
        HO_Delete(o); /* ASan checks the whole record is freed once */
    }
}

}  // namespace
