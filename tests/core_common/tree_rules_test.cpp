/* Parent rules, defaults scope, class ids by name, visible handles,
 * reparenting and restacking. */
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "core/defaults.h"
#include "core/property.h"
#include "core/tree_rules.h"
#include "core/value_records.h"
#include "core/kd_fixture.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// Class ids are variables, so a row keeps their addresses and the values are read when the row is
// checked.
struct ClassPair {
    int32_t *a, *b;
    bool expected;
};

TEST_F(Started, ParentRulesByClass) {
    // The first class is the child and the second the parent it would go under. The rule covers
    // one direct step: a line may sit under axes, but not straight under a figure.
    const ClassPair rows[] = {
        {&FIGURE_object, &ROOT_object, true},         {&AXES_object, &ROOT_object, false},
        {&UIMENU_object, &UICONTEXTMENU_object, true}, {&LINE_object, &FIGURE_object, false},
        {&AXES_object, &FIGURE_object, true},         {&UICONTROL_object, &FIGURE_object, true},
        {&UIMENU_object, &FIGURE_object, true},       {&UICONTEXTMENU_object, &FIGURE_object, true},
        {&UITOOLBAR_object, &FIGURE_object, true},    {&UIPUSHTOOL_object, &FIGURE_object, false},
        {&UIMENU_object, &UIMENU_object, true},       {&UICONTROL_object, &UIMENU_object, false},
        {&TEXT_object, &AXES_object, true},           {&IMAGE_object, &AXES_object, true},
        {&LIGHT_object, &AXES_object, true},          {&AXES_object, &AXES_object, false},
        {&UIPUSHTOOL_object, &UITOOLBAR_object, true}, {&UITOGGLETOOL_object, &UITOOLBAR_object, true},
        {&UIMENU_object, &UITOOLBAR_object, false},   {&LINE_object, &LINE_object, false},
        {&FIGURE_object, &FIGURE_object, false},      {&ROOT_object, &ROOT_object, false},
    };
    for (const ClassPair &r : rows) {
        SCOPED_TRACE(std::string(utGetClassName(*r.a)) + " under " + utGetClassName(*r.b));
        EXPECT_EQ(IsValidParentClass(*r.a, *r.b), r.expected);
    }
    // ClassIdFromName gives -1 for a name it does not know, so that value has to be refused on
    // either side.
    EXPECT_FALSE(IsValidParentClass(LINE_object, -1));
    EXPECT_FALSE(IsValidParentClass(-1, AXES_object));
}

TEST_F(Started, DefaultsScopeByHolderClass) {
    /* named class a, holder class b */
    const ClassPair rows[] = {
        {&UIMENU_object, &UIMENU_object, true},     {&LINE_object, &LINE_object, false},
        {&FIGURE_object, &FIGURE_object, false},    {&AXES_object, &UIMENU_object, false},
        {&FIGURE_object, &ROOT_object, true},       {&LINE_object, &ROOT_object, true},
        {&ROOT_object, &FIGURE_object, false},      {&AXES_object, &UICONTROL_object, false},
        {&LINE_object, &TEXT_object, false},        {&LINE_object, &IMAGE_object, false},
        {&FIGURE_object, &AXES_object, false},      {&UICONTROL_object, &AXES_object, false},
        {&UIMENU_object, &AXES_object, false},      {&LINE_object, &AXES_object, true},
        {&AXES_object, &FIGURE_object, true},       {&LINE_object, &FIGURE_object, true},
        {&UIMENU_object, &UICONTEXTMENU_object, true}, {&UIPUSHTOOL_object, &UITOOLBAR_object, true},
    };
    for (const ClassPair &r : rows) {
        SCOPED_TRACE(std::string(utGetClassName(*r.a)) + " defaults on " + utGetClassName(*r.b));
        EXPECT_EQ(IsValidAncestorClass(*r.a, *r.b), r.expected);
    }
}

TEST_F(Started, ClassIdFromNameMatchesOverTheShorterLength) {
    struct Row {
        const char *name;
        int32_t *expected; /* null: -1 */
    };
    // Case is ignored and the comparison stops at the end of the shorter text: "axesXLim" is
    // compared over 4 letters, "fig" over 3. "li" would fit light as well as line, and the row
    // fixes line as the answer. The empty name would fit any class over zero letters, so it has to
    // be refused separately.
    const Row rows[] = {
        {"axesXLim", &AXES_object},         {"AXES", &AXES_object},
        {"figureColor", &FIGURE_object},    {"LineLineWidth", &LINE_object},
        {"uicontextmenuTag", &UICONTEXTMENU_object}, {"uicontrolStyle", &UICONTROL_object},
        {"uitoggletoolState", &UITOGGLETOOL_object}, {"uipushtoolCData", &UIPUSHTOOL_object},
        {"li", &LINE_object},               {"fig", &FIGURE_object},
        {"rootTag", &ROOT_object},          {"banana", nullptr},
        {"", nullptr},                      {"x", nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ClassIdFromName(r.name), r.expected ? *r.expected : -1);
    }
    EXPECT_EQ(ClassIdFromName(nullptr), -1);
}

TEST_F(Started, BuiltinClassesAreTheSixteen) {
    int n = 0;
    // Runs a few ids past the class count, so that an id beyond the registered ones counted as
    // built in would spoil the total.
    for (int32_t id = 0; id < utGetClassCount() + 4; ++id) n += IsBuiltinGraphicsClass(id);
    EXPECT_EQ(n, 16);
    // The two base classes are registered like the others but are not among the sixteen.
    EXPECT_FALSE(IsBuiltinGraphicsClass(GObject_class));
    EXPECT_FALSE(IsBuiltinGraphicsClass(HObject_class));
    EXPECT_FALSE(IsBuiltinGraphicsClass(-1));
}

TEST_F(Started, HandleVisibilityDecidesWhatIsVisible) {
    GObject *fig = makeChild(FIGURE_object, root);
    // The values used here are 0 for on, 1 for callback and 2 for off.
    sgo_HandleVisibility(fig, 0);
    EXPECT_TRUE(IsHandleVisible(fig));
    sgo_HandleVisibility(fig, 2);
    EXPECT_FALSE(IsHandleVisible(fig));
    sgo_HandleVisibility(fig, 1);
    EXPECT_FALSE(IsHandleVisible(fig)) << "callback visibility outside a callback";
    auto *d = static_cast<RootData *>(ggo_private(root));
    // The root's switch overrides the object's own setting, so the figure is visible although its
    // value is still 1.
    d->showHiddenHandles = 1;
    EXPECT_TRUE(IsHandleVisible(fig));
    d->showHiddenHandles = 0;
    EXPECT_FALSE(IsHandleVisible(nullptr));
}

/* Counts the class-method calls of reparenting. */
struct MethodLog {
    // The class methods are plain function pointers with no room for a context, so the log is
    // shared by the whole program and has to be cleared before each step that checks it.
    static std::vector<std::string> &calls() {
        static std::vector<std::string> c;
        return c;
    }
    static void leave(GObject *o) { calls().push_back(std::string("leave ") + goClassName(o)); }
    static void enter(GObject *o) { calls().push_back(std::string("enter ") + goClassName(o)); }
    static void ppi(GObject *o) { calls().push_back(std::string("ppi ") + goClassName(o)); }
};

/* A copy of the object's class methods with the three tree hooks logging;
 * the test gives the original back before the object goes. */
ClassMethods *logging_methods(GObject *like) {
    // The memory is raw, so the whole structure is copied over it before three hooks are replaced;
    // the other methods keep working as they did. The caller releases it with utFree.
    auto *m = static_cast<ClassMethods *>(utMalloc(sizeof(ClassMethods)));
    *m = *like->methods;
    setLeaveFigureMethod(m, MethodLog::leave);
    setEnterFigureMethod(m, MethodLog::enter);
    setPixelsPerInchMethod(m, MethodLog::ppi);
    return m;
}

TEST_F(Started, SetParentMovesBetweenFiguresAndRelinksDefaults) {
    GObject *f1 = makeChild(FIGURE_object, root);
    GObject *f2 = makeChild(FIGURE_object, root);
    GObject *a1 = makeChild(AXES_object, f1);
    GObject *a2 = makeChild(AXES_object, f2);
    GObject *line = makeChild(LINE_object, a1);
    ClassMethods *lineMethods = line->methods, *axesMethods = a1->methods;
    // Lines and axes have different methods, so each class needs a logging copy of its own.
    ClassMethods *ml = logging_methods(line), *ma = logging_methods(a1);
    sgo_methods(line, ml);
    sgo_methods(a1, ma);
    sgo_methods(a2, ma);

    MethodLog::calls().clear();
    // The line goes from the first figure to the second, so it leaves one and enters the other.
    EXPECT_TRUE(GO_SetParent(line, a2));
    EXPECT_EQ(ggo_parent(line), a2);
    EXPECT_EQ(MethodLog::calls(), (std::vector<std::string>{"leave line", "enter line"}));
    // Defaults are looked up along this chain, and a link to the old parent would go on giving the
    // old figure's values.
    EXPECT_EQ(defaults_ParentList(ggo_defaults(line)), ggo_defaults(a2)) << "the chain follows the parent";

    MethodLog::calls().clear();
    EXPECT_TRUE(GO_SetParent(line, a2)) << "same parent: nothing";
    EXPECT_TRUE(MethodLog::calls().empty());

    /* The same figure: no leave, no enter. */
    GObject *a3 = makeChild(AXES_object, f2);
    MethodLog::calls().clear();
    EXPECT_TRUE(GO_SetParent(line, a3));
    EXPECT_TRUE(MethodLog::calls().empty());

    /* A subtree changing figure leaves children first and enters parents first. */
    GObject *l2 = makeChild(LINE_object, a2);
    sgo_methods(l2, ml);
    MethodLog::calls().clear();
    // The first line has moved to the other axes by now, so the line in the log is l2, the single
    // child of a2.
    EXPECT_TRUE(GO_SetParent(a2, f1));
    EXPECT_EQ(MethodLog::calls(), (std::vector<std::string>{"leave line", "leave axes", "enter axes", "enter line"}));

    MethodLog::calls().clear();
    GO_PixelsPerInchChanged(a2);
    EXPECT_EQ(MethodLog::calls(), (std::vector<std::string>{"ppi axes", "ppi line"}));

    /* Detaching leaves the figure and cuts the chain. */
    MethodLog::calls().clear();
    EXPECT_TRUE(GO_SetParent(line, nullptr));
    EXPECT_EQ(ggo_parent(line), nullptr);
    EXPECT_EQ(defaults_ParentList(ggo_defaults(line)), nullptr);
    EXPECT_EQ(MethodLog::calls(), (std::vector<std::string>{"leave line"}));
    // The original methods go back before the logging copies are freed, since deleting the objects
    // later calls through these pointers.
    for (GObject *o : {line, l2}) sgo_methods(o, lineMethods);
    for (GObject *o : {a1, a2, a3}) sgo_methods(o, axesMethods);
    utFree(ml);
    utFree(ma);
    // It has no parent after the detach, so it is no longer in the figure's tree and the test
    // deletes it itself.
    HO_Delete(line);
}

// The menus form one chain, m1 above m2 above m3. Moving m1 under itself, its child or its
// grandchild would close a loop, so each is refused and m1 keeps its old parent.
TEST_F(Started, SetParentRefusesCycles) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *cm = makeChild(UICONTEXTMENU_object, fig);
    GObject *m1 = makeChild(UIMENU_object, cm);
    GObject *m2 = makeChild(UIMENU_object, m1);
    GObject *m3 = makeChild(UIMENU_object, m2);
    for (GObject *target : {m1, m2, m3}) {
        EXPECT_FALSE(GO_SetParent(m1, target));
        EXPECT_FALSE(IsValidParent(m1, target));
        EXPECT_EQ(ggo_parent(m1), cm);
    }
    // Moving up the chain is fine: m1 is already above m3, so no loop arises.
    EXPECT_TRUE(IsValidParent(m3, m1));
    // The first argument is the possible ancestor and the second the object to start from;
    // swapped, the answer is false.
    EXPECT_TRUE(goIsSelfOrAncestor(cm, m3));
    EXPECT_FALSE(goIsSelfOrAncestor(m3, cm));
    EXPECT_FALSE(sgo_parent_handle(m1, 12345.0)) << "a dead handle names no parent";
    EXPECT_EQ(ggo_parent(m1), cm);
}

std::vector<GObject *> children_of(GObject *o) {
    std::vector<GObject *> kids;
    ZOInterface *head = ggo_children(o);
    // The siblings are linked through a head entry that stands for no object, so the walk has to
    // stop there as well as at null.
    for (ZOInterface *c = zoiGetNextSibling(head); c && !c->isHead(); c = zoiGetNextSibling(c))
        kids.push_back(static_cast<GObject *>(zoiGetObject(c)));
    return kids;
}

TEST_F(Started, ChildrenAreReorderedToTheList) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    std::vector<GObject *> lines;
    for (int i = 0; i < 4; ++i) lines.push_back(makeChild(LINE_object, ax));
    /* newest first */
    EXPECT_EQ(children_of(ax), (std::vector<GObject *>{lines[3], lines[2], lines[1], lines[0]}));
    // The third and fourth orders are the same, which checks that a list already in place is left
    // as it is. Each order starts from the result of the one before, not from the order of
    // creation.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 0, 2, 1}, {1, 3, 0, 2}, {1, 3, 0, 2}, {2, 1, 0, 3}};
    for (const auto &order : orders) {
        std::vector<double> hs;
        std::vector<GObject *> expected;
        for (int k : order) {
            hs.push_back(hoGetHandle(lines[k]));
            expected.push_back(lines[k]);
        }
        // The list borrows the storage of hs, which therefore has to stay alive and unchanged
        // during the call.
        NReals list{4, hs.data()};
        sgo_children(ax, &list);
        EXPECT_EQ(children_of(ax), expected);
        const double *cached;
        // The pointer leads to a list the object keeps, so the test does not free it. Comparing it
        // with hs shows that the list follows the new order.
        ASSERT_EQ(ggo_childhandles(ax, &cached), 4);
        EXPECT_EQ(std::vector<double>(cached, cached + 4), hs);
    }
}

TEST_F(Started, HiddenChildrenAreLeftOutOfTheHandleList) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    GObject *l1 = makeChild(LINE_object, ax);
    GObject *l2 = makeChild(LINE_object, ax);
    // The older line is hidden, and as new children go in front it stands after l2 among the
    // siblings.
    sgo_HandleVisibility(l1, 2);
    const double *hs;
    ASSERT_EQ(ggo_childhandles(ax, &hs), 1);
    EXPECT_EQ(hs[0], hoGetHandle(l2));
    // Starting from the head gives the first visible child. Starting from l2 gives null, because
    // the one sibling after it is hidden.
    EXPECT_EQ(next_visible_sibling(ggo_children(ax)), ggo_zoi(l2));
    EXPECT_EQ(next_visible_sibling(ggo_zoi(l2)), nullptr);
    EXPECT_EQ(find_child_by_class(ax, LINE_object), l2);
    HO_Delete(l2);
    HO_Delete(l1);
    EXPECT_EQ(ggo_childhandles(ax, &hs), 0);
    // With no children left the pointer has to be null, not the address of the earlier list.
    EXPECT_EQ(hs, nullptr);
}

TEST_F(Started, MoveToFrontAndRestackOfUiObjects) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *c1 = makeChild(UICONTROL_object, fig);
    GObject *c2 = makeChild(UICONTROL_object, fig);
    // The newest child comes first, so c2 is in front until c1 is moved.
    EXPECT_EQ(children_of(fig).front(), c2);
    GO_MoveToFront(c1);
    EXPECT_EQ(children_of(fig).front(), c1);
    GO_Restack(c2);
    EXPECT_EQ(ggo_parent(c2), fig) << "detached and attached again";
    // Detaching and attaching again must neither lose c2 nor list it twice.
    EXPECT_EQ(children_of(fig).size(), 2u);
}

}  // namespace
