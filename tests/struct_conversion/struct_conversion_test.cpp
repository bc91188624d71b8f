/* struct_conversion_test.cpp — handle2struct and struct2handle called as
 * the host calls them: the structure format, what is written and what is
 * left out, round trips onto a new parent (properties, defaults, labels,
 * context menus, instance properties, handles inside values), and bad
 * input answered with the commands' errors and nothing left half made. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "axes/axes_services.h"
#include "bridge/sprocket.h"
#include "bridge/struct_conversion.h"
#include "core/command_handlers.h"
#include "core/kd_fixture.h"
#include "core/property.h"
#include "core/property_access.h"
#include "core/value_records.h"
#include "support/host_capture.h"
#include "sv.h"

namespace {

using kdtest::childCount;

// Carried by the errors on the format, the options and the argument types. Errors on a parent's
// handle, the number of parents or an unknown default class have an empty identifier instead, as
// the reader's table shows.
constexpr const char *kKdError = "VORMEL:Kodavine:kdError";

// What a refused call reported. A call that did not fail gives an empty identifier and the message
// "<no error>", so a comparison with the expected text fails readably.
struct Failure {
    std::string identifier, message;
};

// Calls the two commands as plain functions on arrays built in C++. Objects come from create(),
// saved structures either from save() or by hand from element() and props(), and results are
// examined through field(), prop() and child().
class StructConversion : public kdtest::Started {
protected:
    /* An object made as a creation command makes it, with its pairs. */
    GObject *create(int32_t cls, GObject *parent, std::vector<std::pair<const char *, const vxArray *>> pairs = {}) {
        // The object is made first and gets its pairs afterwards in one flat list of names and
        // values. Parent leads the list, so the object is attached before the pairs that follow.
        // With a null parent no Parent pair is given.
        GObject *o = asGObject(utCreateQNObject(cls));
        std::vector<const vxArray *> args;
        if (parent) {
            args.push_back(vxCreateString("Parent"));
            args.push_back(vxCreateDoubleScalar(hoGetHandle(parent)));
        }
        for (auto &[name, value] : pairs) {
            args.push_back(vxCreateString(name));
            args.push_back(value);
        }
        goApplyCreateArgs(&o, 1, static_cast<int>(args.size()), args.data(), nullptr, nullptr);
        return o;
    }
    // The cast only fits the parameter type of vxCreateStructMatrix. The names are shared
    // constants and must not be written to.
    static const char **fieldNames() { return const_cast<const char **>(kObjectStructFields); }
    static vxArray *str(const char *s) { return vxCreateString(s); }
    static vxArray *num(double v) { return vxCreateDoubleScalar(v); }
    static vxArray *handles(std::vector<double> hs) {
        // A column with one row for each handle. An empty list gives a 0 by 1 array.
        vxArray *a = vxCreateDoubleMatrix(hs.size(), 1, vxREAL);
        for (size_t i = 0; i < hs.size(); ++i) vxGetPr(a)[i] = hs[i];
        return a;
    }
    static vxArray *handleOf(const GObject *o) { return num(hoGetHandle(o)); }

    // Asks for one output and returns it, or null if the command sets none. Errors pass through to
    // the test, so calls that are meant to fail go through failure().
    static vxArray *call(vxGatewayFcn f, std::vector<const vxArray *> args) {
        vxArray *out[1] = {nullptr};
        f(1, out, static_cast<int>(args.size()), args.data());
        return out[0];
    }
    static Failure failure(vxGatewayFcn f, std::vector<const vxArray *> args) {
        try {
            call(f, std::move(args));
        } catch (const HostError &e) {
            return {e.identifier(), e.message()};
        }
        return {"", "<no error>"};
    }
    static vxArray *save(std::vector<const vxArray *> args) { return call(handle2struct, std::move(args)); }
    /* The new handles of struct2handle as doubles. */
    static std::vector<double> load(std::vector<const vxArray *> args) {
        // Copies the numbers out of the result, which therefore has to be a double array. The test
        // that switches DoubleHandles off uses call() directly for this reason.
        vxArray *out = call(struct2handle, std::move(args));
        const double *p = vxGetPr(out);
        return std::vector<double>(p, p + vxGetNumberOfElements(out));
    }

    static std::string text(const vxArray *a) {
        // A missing or non-text value becomes a marker string, so a wrong type shows up as a
        // failed comparison and not as a crash.
        if (!a || !vxIsChar(a)) return "<not text>";
        char *s = vxArrayToString(a);
        std::string out = s ? s : "";
        vxFree(s);
        return out;
    }
    static std::string tag(GObject *o) { return text(GO_Get(o, "Tag")); }
    static const vxArray *field(const vxArray *s, size_t i, const char *name) { return vxGetField(s, i, name); }
    // Looks into the one properties structure of element i. Null means either that the property
    // was not written or that the element has [] for its properties.
    static const vxArray *prop(const vxArray *s, size_t i, const char *name) {
        const vxArray *p = field(s, i, "properties");
        return p && vxIsStruct(p) ? vxGetField(p, 0, name) : nullptr;
    }
    // The names keep their field order, which the tests on Units and on the place of defaults
    // depend on.
    static std::vector<std::string> propNames(const vxArray *s, size_t i) {
        std::vector<std::string> names;
        const vxArray *p = field(s, i, "properties");
        for (int k = 0; p && k < vxGetNumberOfFields(p); ++k) names.push_back(vxGetFieldNameByNumber(p, k));
        return names;
    }
    static bool has(const std::vector<std::string> &names, const char *name) {
        for (const std::string &n : names)
            if (n == name) return true;
        return false;
    }
    static GObject *child(GObject *o, int k) { /* k-th child in stacking order, from 0 */
        // ggo_children gives the head of the list, which is no child itself, so one step leads to
        // child 0. Going one past the last child ends on null or on the head, and both give null.
        // k must not exceed the number of children.
        ZOInterface *c = zoiGetNextSibling(ggo_children(o));
        while (c && k-- > 0) c = zoiGetNextSibling(c);
        return c && !c->isHead() ? zodInterfaceToObject(c) : nullptr;
    }
    /* One element of the format, fields given as arrays (null: []). */
    static vxArray *element(const char *type, double handle, vxArray *props = nullptr, vxArray *children = nullptr,
                            vxArray *special = nullptr) {
        // The handle is just the number the object had when saved. It need not name anything that
        // exists, so tests can choose freely, such as 2.5 for an axes.
        vxArray *s = vxCreateStructMatrix(1, 1, kObjectStructFieldCount, fieldNames());
        vxSetField(s, 0, "type", str(type));
        vxSetField(s, 0, "handle", num(handle));
        vxSetField(s, 0, "properties", props ? props : vxCreateDoubleMatrix(0, 0, vxREAL));
        vxSetField(s, 0, "children", children ? children : vxCreateDoubleMatrix(0, 0, vxREAL));
        vxSetField(s, 0, "special", special ? special : vxCreateDoubleMatrix(0, 0, vxREAL));
        return s;
    }
    static vxArray *props(std::vector<std::pair<const char *, vxArray *>> pairs) {
        // Starts without fields, and each vxSetField adds one. The fields thus stand in the order
        // of the pairs, which is also the order in which a test lays out good and bad values.
        vxArray *p = vxCreateStructMatrix(1, 1, 0, nullptr);
        for (auto &[name, value] : pairs) vxSetField(p, 0, name, value);
        return p;
    }

    // Takes the arrays that the helpers make and do not free. They stay valid for the whole test
    // and go with the fixture.
    vxTemporaryScope scope_;
};

/* ================================================================ format */

TEST_F(StructConversion, ElementsHoldTheFiveFieldsChildrenLastFirst) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    GObject *first = create(LINE_object, ax, {{"Tag", str("first")}});
    GObject *second = create(LINE_object, ax, {{"Tag", str("second")}});
    GObject *title = create(TEXT_object, ax);
    // Slot 3 is the title, which becomes entry 0 of the axes' special field. Slot 1 is the y label
    // in the round trip test.
    set_axis_label_child(title, 3);
    (void)first;
    (void)second;

    vxArray *s = save({handleOf(fig)});
    ASSERT_TRUE(vxIsStruct(s));
    EXPECT_EQ(vxGetM(s), 1u);
    ASSERT_EQ(vxGetNumberOfFields(s), kObjectStructFieldCount);
    for (int k = 0; k < kObjectStructFieldCount; ++k)
        EXPECT_STREQ(vxGetFieldNameByNumber(s, k), kObjectStructFields[k]);
    EXPECT_EQ(text(field(s, 0, "type")), "figure");
    EXPECT_EQ(vxGetScalar(field(s, 0, "handle")), hoGetHandle(fig));
    EXPECT_TRUE(vxIsEmpty(field(s, 0, "special")));

    const vxArray *axes = field(s, 0, "children");
    ASSERT_EQ(vxGetNumberOfElements(axes), 1u);
    EXPECT_EQ(text(field(axes, 0, "type")), "axes");
    /* The last child (the first line made) comes first; the title is the
     * third saved child. */
    const vxArray *kids = field(axes, 0, "children");
    // Stacking order has the newest child first, so saving from the last child backwards gives the
    // order of creation: first, second, title.
    ASSERT_EQ(vxGetNumberOfElements(kids), 3u);
    EXPECT_EQ(text(prop(kids, 0, "Tag")), "first");
    EXPECT_EQ(text(prop(kids, 1, "Tag")), "second");
    EXPECT_EQ(text(field(kids, 2, "type")), "text");
    EXPECT_EQ(vxGetScalar(field(kids, 2, "handle")), hoGetHandle(title));
    const vxArray *special = field(axes, 0, "special");
    // One entry for each of four labels, holding the label's position among the saved children
    // counted from 1. The title is the third child, hence 3, and 0 stands for a label that is not
    // there.
    ASSERT_EQ(vxGetM(special), 4u);
    ASSERT_EQ(vxGetN(special), 1u);
    EXPECT_EQ(vxGetPr(special)[0], 3.0); /* title */
    for (int j = 1; j < 4; ++j) EXPECT_EQ(vxGetPr(special)[j], 0.0);
}

TEST_F(StructConversion, WhatIsWrittenAndWhatIsLeftOut) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    // Three defaults at three heights: on the axes inside the tree, on the figure that is the top
    // object, and on the root above it. The line takes one property from each.
    GO_Set(ax, "DefaultLineTag", str("axes-default"));
    GO_Set(fig, "DefaultLineHitTest", str("off"));
    GO_Set(root, "DefaultLineClipping", str("off"));
    GObject *l = create(LINE_object, ax, {{"Visible", str("off")}});
    // Makes sure the default reached the line. Otherwise the missing Tag below would prove nothing
    // about leaving out inherited values.
    ASSERT_EQ(tag(l), "axes-default");

    vxArray *s = save({handleOf(fig)});
    const vxArray *axes = field(s, 0, "children");
    const std::vector<std::string> line = propNames(field(axes, 0, "children"), 0);
    /* A value equal to its factory value is left out, as is one equal to a
     * default held inside the saved tree (below the top object). */
    EXPECT_FALSE(has(line, "Interruptible"));
    EXPECT_FALSE(has(line, "Tag"));
    /* One different from the factory value is written; so is one equal to
     * a default held on the top object or above it, which the structure
     * does not carry to where it is read back. */
    EXPECT_TRUE(has(line, "Visible"));
    EXPECT_TRUE(has(line, "HitTest"));
    EXPECT_TRUE(has(line, "Clipping"));
    /* The object's own defaults follow, named Default + class + property. */
    const std::vector<std::string> axesNames = propNames(axes, 0);
    ASSERT_FALSE(axesNames.empty());
    // The default was set as DefaultLineTag. In the structure the class part is in lower case, as
    // in the type field.
    EXPECT_EQ(axesNames.back(), "DefaultlineTag");
    EXPECT_EQ(text(prop(axes, 0, "DefaultlineTag")), "axes-default");
    EXPECT_EQ(text(prop(s, 0, "DefaultlineHitTest")), "off");
    // The root is not part of this test's tree, so its default is taken off again. Setting a
    // default to 'remove' deletes it.
    GO_Set(root, "DefaultLineClipping", str("remove"));
}

TEST_F(StructConversion, UnitsLikePropertiesComeFirst) {
    /* The root's Units is written (its record takes no defaults); every
     * name holding "nits" stands before the others. */
    vxArray *s = save({num(0)});
    const std::vector<std::string> names = propNames(s, 0);
    ASSERT_FALSE(names.empty());
    // firstOther starts at the size, meaning none found yet. For names such as Units, FontUnits,
    // Tag the loop ends with lastUnits 1 and firstOther 2, and the order is right as long as the
    // first is less than the second.
    size_t firstOther = names.size(), lastUnits = 0;
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k].find("nits") != std::string::npos)
            lastUnits = k;
        else if (firstOther == names.size())
            firstOther = k;
    }
    EXPECT_EQ(names[0], "Units");
    EXPECT_LT(lastUnits, firstOther);
}

TEST_F(StructConversion, ModeAutoIsLeftOutModeManualIsWritten) {
    sprocket::registerClass();
    GObject *sp = sprocket::newSprocket();
    // The sprocket is not made by create(), so its creation is finished here with an empty list of
    // pairs.
    goApplyCreateArgs(&sp, 1, 0, nullptr, nullptr, nullptr);
    /* SizeMode auto: Size is computed, whatever it holds. */
    sprocket::data(sp)->doubles[sprocket::Size] = 7;
    // 1 is auto and 0 is manual in this record.
    sprocket::data(sp)->ints[sprocket::SizeMode] = 1;
    EXPECT_FALSE(has(propNames(save({handleOf(sp)}), 0), "Size"));
    /* Manual: written, even equal to the factory value. */
    sprocket::data(sp)->doubles[sprocket::Size] = 1.5;
    sprocket::data(sp)->ints[sprocket::SizeMode] = 0;
    vxArray *s = save({handleOf(sp)});
    EXPECT_TRUE(has(propNames(s, 0), "Size"));
    EXPECT_EQ(vxGetScalar(prop(s, 0, "Size")), 1.5);
    EXPECT_EQ(text(field(s, 0, "type")), "sprocket");
}

TEST_F(StructConversion, SerializableOffAndTheAllOption) {
    GObject *fig = create(FIGURE_object, root, {{"Serializable", str("off")}});
    // Skipping the only object still gives a structure array, of size 0 by 1, and not [] or an
    // error.
    vxArray *none = save({handleOf(fig)});
    EXPECT_TRUE(vxIsStruct(none));
    EXPECT_EQ(vxGetM(none), 0u);
    EXPECT_EQ(vxGetN(none), 1u);
    EXPECT_EQ(vxGetNumberOfElements(save({handleOf(fig), str("ALL")})), 1u);
    EXPECT_EQ(vxGetNumberOfElements(save({handleOf(fig), str("all")})), 1u);

    /* A child that is not saved drops out with its subtree. */
    GObject *kept = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, kept, {{"Serializable", str("off")}});
    create(LINE_object, ax);
    create(UIMENU_object, kept);
    vxArray *s = save({handleOf(kept)});
    const vxArray *kids = field(s, 0, "children");
    // The axes goes and takes its line with it, although the line itself may be saved. The menu
    // beside it is kept.
    ASSERT_EQ(vxGetNumberOfElements(kids), 1u);
    EXPECT_EQ(text(field(kids, 0, "type")), "uimenu");
    /* Written with 'all', the element carries Serializable off, and
     * struct2handle skips it unless told 'all' too. */
    vxArray *everything = save({handleOf(ax), str("all")});
    EXPECT_EQ(text(prop(everything, 0, "Serializable")), "off");
    const int before = childCount(kept);
    // The parent is valid and the element is well formed, so only its Serializable value can be
    // why nothing is made.
    EXPECT_TRUE(load({everything, handleOf(kept)}).empty());
    EXPECT_EQ(childCount(kept), before);
    std::vector<double> made = load({everything, handleOf(kept), str("all")});
    ASSERT_EQ(made.size(), 1u);
    // The one child is the line, so 'all' brought back the axes with its subtree.
    EXPECT_EQ(childCount(handle2gobject(made[0])), 1);
}

TEST_F(StructConversion, WriterErrors) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    GObject *gone = create(FIGURE_object, root);
    // Read while the object still exists, because the number is needed after it has been
    // destroyed.
    const double goneHandle = hoGetHandle(gone);
    zodDestroyObject(gone);
    // The arguments are complete lists for handle2struct. Related handles are tried with the
    // ancestor first and last, since the check must not depend on their order.
    struct Row {
        const char *name;
        std::vector<const vxArray *> args;
        const char *message;
    };
    const Row rows[] = {
        {"an object and its own axes", {handles({hoGetHandle(fig), hoGetHandle(ax)})},
         "Handles must belong to unrelated objects"},
        {"the axes first", {handles({hoGetHandle(ax), hoGetHandle(fig)})}, "Handles must belong to unrelated objects"},
        {"one object twice", {handles({hoGetHandle(ax), hoGetHandle(ax)})}, "Handles must belong to unrelated objects"},
        {"the root and a figure", {handles({0, hoGetHandle(fig)})}, "Handles must belong to unrelated objects"},
        {"a deleted object", {num(goneHandle)}, "Invalid graphics object handle"},
        {"NaN", {num(NAN)}, "Invalid graphics object handle"},
        {"a cell", {vxCreateCellMatrix(1, 1)}, "Invalid graphics object handle"},
        {"a structure", {vxCreateStructMatrix(1, 1, 0, nullptr)}, "Invalid graphics object handle"},
        {"an abbreviation of all", {handleOf(fig), str("al")}, "The optional argument must be 'all'"},
        {"an empty option", {handleOf(fig), str("")}, "The optional argument must be 'all'"},
        {"a number as option", {handleOf(fig), num(1)}, "The optional argument must be 'all'"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Failure f = failure(handle2struct, r.args);
        EXPECT_EQ(f.identifier, kKdError);
        EXPECT_EQ(f.message, r.message);
    }
    // Tested apart from the table because only the message is compared here.
    EXPECT_EQ(failure(handle2struct, {}).message, "Not enough input arguments.");
    /* No handle at all: an empty structure array. */
    vxArray *empty = save({vxCreateDoubleMatrix(0, 0, vxREAL)});
    EXPECT_TRUE(vxIsStruct(empty) && vxIsEmpty(empty));
}

/* ============================================================ round trips */

TEST_F(StructConversion, RoundTripOntoAnotherParent) {
    GObject *fig = create(FIGURE_object, root, {{"Tag", str("saved")}});
    GO_Set(fig, "DefaultLineTag", str("from-figure"));
    GObject *menu = create(UICONTEXTMENU_object, fig, {{"Tag", str("menu")}});
    create(UIMENU_object, menu, {{"Tag", str("item")}});
    GObject *ax = create(AXES_object, fig, {{"Tag", str("ax")}});
    // Only the first line uses the menu, so the menu's special field must list exactly one handle,
    // and the second line must come back without a menu.
    GObject *l1 = create(LINE_object, ax, {{"Tag", str("one")}, {"UIContextMenu", handleOf(menu)}});
    GObject *l2 = create(LINE_object, ax, {{"Tag", str("two")}, {"UserData", str("data")}});
    GObject *ylabel = create(TEXT_object, ax, {{"Tag", str("y")}});
    set_axis_label_child(ylabel, 1);
    ZODataType *vormel = ZOTypeRepository::getType("VORMEL array");
    auto *note = new ZOInstancePropInfo("note", vormel);
    // An instance property belongs to this one object and not to its class, so the reader has to
    // create it on the new line before it can set the value.
    ggo_zoi(l2)->addInstanceProperty(note);
    ZOErrorStatus status;
    zoiSet(ggo_zoi(l2), note, num(42), 1, &status);
    ASSERT_FALSE(status.isError());

    vxArray *s = save({handleOf(fig)});
    /* The menu lists the saved objects that use it. */
    const vxArray *figKids = field(s, 0, "children");
    // Without this flag the test would pass unnoticed if no menu had been saved and the loop
    // checked nothing.
    bool menuSeen = false;
    for (size_t i = 0; i < vxGetNumberOfElements(figKids); ++i)
        if (text(field(figKids, i, "type")) == "uicontextmenu") {
            menuSeen = true;
            const vxArray *users = field(figKids, i, "special");
            ASSERT_EQ(vxGetNumberOfElements(users), 1u);
            EXPECT_EQ(vxGetPr(users)[0], hoGetHandle(l1));
        }
    EXPECT_TRUE(menuSeen);

    GObject *other = create(FIGURE_object, root);
    (void)other;
    // Only the figure is attached to the root. Its axes, menu and lines hang below it, so the
    // count may grow by just one.
    const int rootKids = childCount(root);
    std::vector<double> made = load({s, num(0)});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(childCount(root), rootKids + 1);
    GObject *copy = handle2gobject(made[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, fig);
    EXPECT_EQ(tag(copy), "saved");
    EXPECT_EQ(text(GO_Get(copy, "DefaultLineTag")), "from-figure");

    /* The same stacking order of children, class by class. */
    ASSERT_EQ(childCount(copy), childCount(fig));
    for (int k = 0; k < childCount(fig); ++k)
        EXPECT_EQ(hoGetClass(child(copy, k)), hoGetClass(child(fig, k))) << "child " << k;
    GObject *newAx = find_child_by_class(copy, AXES_object);
    GObject *newMenu = find_child_by_class(copy, UICONTEXTMENU_object);
    ASSERT_TRUE(newAx && newMenu);
    EXPECT_EQ(tag(newAx), "ax");
    EXPECT_EQ(tag(newMenu), "menu");
    EXPECT_EQ(childCount(newMenu), 1);
    ASSERT_EQ(childCount(newAx), 3);
    // Position 0 is the newest child. The y label was made last and the line "one" first, so they
    // stand at 0 and 2.
    GObject *n1 = child(newAx, 2), *n2 = child(newAx, 1), *nY = child(newAx, 0);
    EXPECT_EQ(tag(n1), "one");
    EXPECT_EQ(tag(n2), "two");
    EXPECT_EQ(tag(nY), "y");
    EXPECT_EQ(text(GO_Get(n2, "UserData")), "data");
    /* The label, the menu link and the instance property come back, tied
     * to the new objects. */
    EXPECT_EQ(get_axis_label(newAx, 1), nY);
    // The link must name the new menu and not the saved one, although 'convert' was not given:
    // menu links are restored without the option.
    EXPECT_EQ(ggo_uicontextmenu(n1), hoGetHandle(newMenu));
    // -1 means that no context menu is set.
    EXPECT_EQ(ggo_uicontextmenu(n2), -1.0);
    ZOPropInfo *restored = ggo_zoi(n2)->getInstanceProperty("note");
    ASSERT_NE(restored, nullptr);
    void *v = zoiGet(ggo_zoi(n2), restored, 1, &status);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(vxGetScalar(static_cast<vxArray *>(v)), 42.0);
    // A value obtained with zoiGet is handed back with zoiRelease, using the same property and the
    // same last argument.
    zoiRelease(ggo_zoi(n2), restored, v, 1);
    /* The originals are untouched. */
    EXPECT_EQ(ggo_uicontextmenu(l1), hoGetHandle(menu));
    EXPECT_EQ(get_axis_label(ax, 1), ylabel);
}

TEST_F(StructConversion, DefaultsGoInBeforeTheChildrenAreMade) {
    /* A line element with nothing of its own takes the default its new
     * figure's element brings. */
    vxArray *line = element("line", 9.5);
    // Four zeros in special say that none of the children is a label.
    vxArray *ax = element("axes", 8.5, nullptr, line, vxCreateDoubleMatrix(4, 1, vxREAL));
    vxArray *fig = element("figure", 7, props({{"DefaultlineTag", str("carried")}, {"Tag", str("f")}}), ax);
    std::vector<double> made = load({fig, num(0)});
    ASSERT_EQ(made.size(), 1u);
    GObject *f = handle2gobject(made[0]);
    EXPECT_EQ(tag(f), "f");
    // The figure's only child is the axes, and the only child of that is the line. Had the default
    // been set after the children were made, this line would have been created without it.
    GObject *l = child(child(f, 0), 0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(hoGetClass(l), LINE_object);
    EXPECT_EQ(tag(l), "carried");
}

TEST_F(StructConversion, ConvertMapsSavedHandlesToTheNewObjects) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    GObject *l = create(LINE_object, ax);
    /* A handle of the tree and a number that names nothing. */
    GO_Set(l, "UserData", handles({hoGetHandle(ax), 0.25}));
    vxArray *cellData = vxCreateCellMatrix(1, 2);
    vxSetCell(cellData, 0, num(hoGetHandle(l)));
    vxSetCell(cellData, 1, str("x"));
    GO_Set(ax, "UserData", cellData);
    vxArray *s = save({handleOf(fig)});

    std::vector<double> plain = load({s, num(0)});
    GObject *pax = child(handle2gobject(plain[0]), 0);
    // Without 'convert' the number stays as saved and still names the original axes, not the copy.
    EXPECT_EQ(vxGetPr(GO_Get(child(pax, 0), "UserData"))[0], hoGetHandle(ax));

    std::vector<double> made = load({s, num(0), str("convert")});
    GObject *newFig = handle2gobject(made[0]);
    GObject *newAx = child(newFig, 0);
    GObject *newLine = child(newAx, 0);
    const vxArray *data = GO_Get(newLine, "UserData");
    ASSERT_EQ(vxGetNumberOfElements(data), 2u);
    EXPECT_EQ(vxGetPr(data)[0], hoGetHandle(newAx));
    // 0.25 was not the handle of any saved object, so it has no new counterpart and is kept.
    EXPECT_EQ(vxGetPr(data)[1], 0.25);
    const vxArray *cell = GO_Get(newAx, "UserData");
    ASSERT_TRUE(vxIsCell(cell));
    // The conversion goes into cells as well, and leaves the text in the second cell as it is.
    EXPECT_EQ(vxGetScalar(vxGetCell(cell, 0)), hoGetHandle(newLine));
    EXPECT_EQ(text(vxGetCell(cell, 1)), "x");
    /* The structure itself is not changed by the conversion. */
    const vxArray *savedLine = field(field(field(s, 0, "children"), 0, "children"), 0, "properties");
    EXPECT_EQ(vxGetPr(vxGetField(savedLine, 0, "UserData"))[0], hoGetHandle(ax));

    /* A whole number stays what it is, even when it was the handle of a
     * saved figure; marked as a handle object, it is mapped. */
    vxArray *marked = vxCreateDoubleMatrix(1, 1, vxCOMPLEX);
    vxGetPr(marked)[0] = 1;
    vxGetPi(marked)[0] = zodHandleArrayMarker();
    // The figure had the handle 1 and the axes 2.5. In the figure's plain data 1 stays 1 and 2.5
    // becomes the new axes' handle, while the marked 1 in the axes' data becomes an object for the
    // new figure.
    vxArray *crafted = element("figure", 1, props({{"UserData", handles({1, 2.5})}}),
                               element("axes", 2.5, props({{"UserData", marked}})));
    made = load({crafted, num(0), str("convert")});
    GObject *f = handle2gobject(made[0]);
    const vxArray *kept = GO_Get(f, "UserData");
    EXPECT_EQ(vxGetPr(kept)[0], 1.0);
    EXPECT_EQ(vxGetPr(kept)[1], hoGetHandle(child(f, 0)));
    const vxArray *mapped = GO_Get(child(f, 0), "UserData");
    ASSERT_TRUE(vxIsA(mapped, "handle"));
    EXPECT_EQ(vxGetScalar(vxMustBeFullDouble(mapped)), hoGetHandle(f));
}

TEST_F(StructConversion, HandleObjectsInValuesTravelAsMarkedDoubles) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    // Makes a value that holds the object itself and not its number.
    vxArray *objects = zodHandlesToInterfaceVector(handles({hoGetHandle(ax)}));
    ASSERT_NE(objects, nullptr);
    GO_Set(fig, "UserData", objects);
    vxArray *s = save({handleOf(fig)});
    const vxArray *saved = prop(s, 0, "UserData");
    ASSERT_TRUE(saved && vxIsDouble(saved) && vxIsComplex(saved));
    EXPECT_EQ(vxGetPr(saved)[0], hoGetHandle(ax));
    EXPECT_EQ(vxGetPi(saved)[0], zodHandleArrayMarker());

    std::vector<double> made = load({s, num(0), str("convert")});
    GObject *newFig = handle2gobject(made[0]);
    const vxArray *back = GO_Get(newFig, "UserData");
    ASSERT_TRUE(vxIsA(back, "handle"));
    vxArray *d = vxMustBeFullDouble(back);
    // The restored object stands for the copy of the axes and not for the original that was put
    // into UserData.
    EXPECT_EQ(vxGetScalar(d), hoGetHandle(child(newFig, 0)));
}

TEST_F(StructConversion, TheRootElementAddsItsChildrenToTheRoot) {
    GObject *fig = create(FIGURE_object, root, {{"Tag", str("only")}});
    (void)fig;
    GO_Set(root, "DefaultFigureTag", str("root-default"));
    vxArray *s = save({num(0)});
    EXPECT_EQ(text(field(s, 0, "type")), "root");
    // Removed before reading, so that the value found at the end must have come from the
    // structure.
    GO_Set(root, "DefaultFigureTag", str("remove"));
    const int before = childCount(root);
    /* Twice: the second walk of the whole tree meets the objects of the
     * first, finished and carrying nothing of the first call. */
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> made = load({s, num(0)});
        // The root is not made a second time. Its element returns handle 0, and its children are
        // added to the existing root.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0], 0.0);
        // Each pass adds one figure: before + 1 after the first and before + 2 after the second.
        EXPECT_EQ(childCount(root), before + 1 + pass);
        EXPECT_EQ(tag(child(root, 0)), "only");
    }
    EXPECT_EQ(text(GO_Get(root, "DefaultFigureTag")), "root-default");
    GO_Set(root, "DefaultFigureTag", str("remove"));
}

TEST_F(StructConversion, CreateFcnRunsWhenTheWholeTreeStands) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    create(LINE_object, ax, {{"Tag", str("l")}});
    vxArray *s = save({handleOf(fig)});
    /* A CreateFcn that deletes the figure being finished ends nothing
     * badly: the rest is skipped, the handle is still returned. */
    vxArray *lineProps = const_cast<vxArray *>(
        field(field(field(s, 0, "children"), 0, "children"), 0, "properties"));
    // The text names all children of the root, the original figure among them. For this reason
    // nothing after the call uses fig or looks up made[0]. Only the number of returned handles is
    // checked.
    vxSetField(lineProps, 0, "CreateFcn", str("delete(get(0,'Children'))"));
    std::vector<double> made = load({s, num(0)});
    ASSERT_EQ(made.size(), 1u);
}

/* ============================================================ bad input */

TEST_F(StructConversion, ReaderErrorsLeaveNothingBehind) {
    GObject *fig = create(FIGURE_object, root);
    GObject *gone = create(FIGURE_object, root);
    const double goneHandle = hoGetHandle(gone);
    zodDestroyObject(gone);
    vxArray *good = save({handleOf(fig)});

    // Gives an element whose field k has another name. The values are set by number because the
    // usual names no longer all fit. "Handle" at place 1 must be refused.
    auto renamed = [&](int k, const char *name) {
        std::vector<const char *> names(kObjectStructFields, kObjectStructFields + kObjectStructFieldCount);
        names[k] = name;
        vxArray *s = vxCreateStructMatrix(1, 1, kObjectStructFieldCount, names.data());
        vxSetFieldByNumber(s, 0, 0, str("figure"));
        vxSetFieldByNumber(s, 0, 1, num(1));
        return s;
    };
    // A valid figure element with one field replaced, so each row departs from the format in a
    // single point.
    auto with = [&](const char *name, vxArray *value) {
        vxArray *s = element("figure", 1);
        vxSetField(s, 0, name, value);
        return s;
    };
    vxArray *childWithoutHandle = element("axes", 2.5);
    vxSetField(childWithoutHandle, 0, "handle", vxCreateDoubleMatrix(0, 0, vxREAL));
    vxArray *deep = element("uimenu", 3.5);
    // Well past the limit: kMaxObjectStructDepth + 3 menus in each other before the row puts them
    // under a figure. The exact limit is tested in TheDeepestNestingReadsBack.
    for (int d = 0; d < kMaxObjectStructDepth + 2; ++d) deep = element("uimenu", 3.5, nullptr, deep);
    vxArray *three = vxCreateStructMatrix(3, 1, kObjectStructFieldCount, fieldNames());
    for (size_t i = 0; i < 3; ++i) {
        vxSetField(three, i, "type", str("figure"));
        vxSetField(three, i, "handle", num(1));
    }
    // Properties, children and special are left unset, and this is no format error. The row that
    // uses the array expects the parent to be refused, not the structure.
    vxArray *twoFigures = vxCreateStructMatrix(2, 1, kObjectStructFieldCount, fieldNames());
    for (size_t i = 0; i < 2; ++i) {
        vxSetField(twoFigures, i, "type", str("figure"));
        vxSetField(twoFigures, i, "handle", num(1));
    }
    const std::string invalid = "Invalid structure format for graphical object";
    // The identifier is kept for each row, since struct2handle raises some errors with kKdError
    // and others with none.
    struct Row {
        const char *name;
        std::vector<const vxArray *> args;
        std::string identifier, message;
    };
    const Row rows[] = {
        {"not a structure", {num(1), num(0)}, kKdError, invalid},
        {"too few fields", {vxCreateStructMatrix(1, 1, 0, nullptr), num(0)}, kKdError, invalid},
        {"fields in another order", {renamed(1, "Handle"), num(0)}, kKdError, invalid},
        {"no type", {with("type", vxCreateDoubleMatrix(0, 0, vxREAL)), num(0)}, kKdError, invalid},
        {"a numeric type", {with("type", num(3)), num(0)}, kKdError, invalid},
        {"properties not a structure", {with("properties", vxCreateCellMatrix(1, 1)), num(0)}, kKdError, invalid},
        {"text special", {with("special", str("x")), num(0)}, kKdError, invalid},
        {"a text handle", {with("handle", str("1")), num(0)}, kKdError, invalid},
        {"a child without handle", {with("children", childWithoutHandle), num(0)}, kKdError, invalid},
        {"children not structures", {with("children", num(4)), num(0)}, kKdError, invalid},
        {"children nested too deep", {with("children", deep), num(0)}, kKdError, invalid},
        {"parents as text", {good, str("0")}, kKdError, "Second argument must be an array of parent handles"},
        {"parents as a cell", {good, vxCreateCellMatrix(1, 1)}, kKdError,
         "Second argument must be an array of parent handles"},
        {"an unknown option", {good, num(0), str("conv")}, kKdError,
         "The optional arguments must be 'convert' and/or 'all'"},
        {"a number as option", {good, num(0), str("all"), num(1)}, kKdError,
         "The optional arguments must be 'convert' and/or 'all'"},
        {"3 elements, 2 parents", {three, handles({0, 0})}, "",
         "Size of parent array must agree with size of structure array"},
        {"a deleted parent", {good, num(goneHandle)}, "", "Invalid parent handle"},
        {"a NaN parent", {good, num(NAN)}, "", "Invalid parent handle"},
        {"a figure under a figure", {good, handleOf(fig)}, "", "Invalid parent handle"},
        {"a default of no class", {with("properties", props({{"DefaultNoSuchClassTag", str("x")}})), num(0)}, "",
         "Can't resolve object type in default property 'NoSuchClassTag'"},
        /* Elements are made last to first: the second figure stands when
         * the first meets its bad parent, and goes again. */
        {"the second element made, the first refused", {twoFigures, handles({goneHandle, 0})}, "",
         "Invalid parent handle"},
    };
    // Counted after the table is built, so the structures in it and the destroyed figure do not
    // disturb the comparison.
    const int before = childCount(root);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Failure f = failure(struct2handle, r.args);
        EXPECT_EQ(f.identifier, r.identifier);
        EXPECT_EQ(f.message, r.message);
        // A refused call may not leave a figure on the root, even where one was already made
        // before the error.
        EXPECT_EQ(childCount(root), before);
        // The flag is shared by all property setting, so it has to be on again after a failed call
        // just as after a good one.
        EXPECT_TRUE(goPropertyErrorsEnabled());
    }
    EXPECT_EQ(failure(struct2handle, {good}).message, "Not enough input arguments.");
    // Five arguments are one too many. The structure, the parents and two options are the most it
    // takes.
    EXPECT_EQ(failure(struct2handle, {good, num(0), str("all"), str("all"), str("all")}).message,
              "Too many input arguments.");
    /* Both options, any case, either order. */
    EXPECT_EQ(load({good, num(0), str("ALL"), str("Convert")}).size(), 1u);
    // A longer word that begins with convert is accepted, while the shorter 'conv' in the table is
    // refused.
    EXPECT_EQ(load({good, num(0), str("convertible")}).size(), 1u);
}

TEST_F(StructConversion, UnknownTypesWarnAndAreSkipped) {
    vxArray *s = vxCreateStructMatrix(4, 1, kObjectStructFieldCount, fieldNames());
    // One known class and three names that make nothing. The expected warning names only the
    // second.
    const char *types[] = {"figure", "nosuchclass", "GObject", "pkg.Thing"};
    for (size_t i = 0; i < 4; ++i) {
        vxSetField(s, i, "type", str(types[i]));
        vxSetField(s, i, "handle", num(static_cast<double>(i + 1)));
    }
    const int before = childCount(root);
    std::vector<double> made;
    // The call runs inside warningOf, which returns the warning's text. The handles come out
    // through the captured variable. The one parent given serves all four elements.
    const std::string warning = kdtest::warningOf([&] { made = load({s, num(0)}); });
    EXPECT_EQ(warning, "Unrecognized object type: nosuchclass");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(hoGetClass(handle2gobject(made[0])), FIGURE_object);
    EXPECT_EQ(childCount(root), before + 1);
    /* An empty structure array makes nothing. */
    vxArray *none = vxCreateStructMatrix(0, 1, kObjectStructFieldCount, fieldNames());
    EXPECT_TRUE(load({none, vxCreateDoubleMatrix(0, 0, vxREAL)}).empty());
}

TEST_F(StructConversion, BadValuesInPropertiesDoNotStopTheReader) {
    // HitTest stands last on purpose: if it arrives, the reader has passed all the entries before
    // it without stopping.
    vxArray *p = props({{"Visible", str("maybe")},
                        {"Tag", num(3)},
                        {"NoSuchProperty", num(1)},
                        {"Parent", num(0)},
                        {"Children", vxCreateDoubleMatrix(0, 0, vxREAL)},
                        {"UIContextMenu", num(12345.5)},
                        {"i_", num(1)},
                        {"Default", num(1)},
                        {"HitTest", str("off")}});
    // Obeyed, this Parent of 0 would move the axes from the figure to the root.
    vxArray *ax = element("axes", 2.5, props({{"Tag", str("a")}, {"Parent", num(0)}}));
    vxArray *s = element("figure", 1, p, ax);
    std::vector<double> made;
    ASSERT_NO_THROW(made = load({s, num(0)}));
    ASSERT_EQ(made.size(), 1u);
    GObject *f = handle2gobject(made[0]);
    EXPECT_EQ(text(GO_Get(f, "HitTest")), "off");
    // 'maybe' is not a value of Visible, so the property keeps the one it had.
    EXPECT_EQ(text(GO_Get(f, "Visible")), "on");
    /* Parent is not taken from the structure: the axes stays where the
     * structure puts it. */
    GObject *a = child(f, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(tag(a), "a");
    EXPECT_EQ(ggo_parent(a), f);
    EXPECT_TRUE(goPropertyErrorsEnabled());
}

TEST_F(StructConversion, TheDeepestNestingReadsBack) {
    /* Menus in menus as deep as the reader goes: written, read back, and
     * one level more is not the format. */
    GObject *fig = create(FIGURE_object, root);
    GObject *p = fig;
    // Each menu becomes the parent of the next, so p ends as the deepest one and the figure has
    // exactly kMaxObjectStructDepth levels below it.
    for (int d = 0; d < kMaxObjectStructDepth; ++d) p = create(UIMENU_object, p);
    vxArray *s = save({handleOf(fig)});
    EXPECT_EQ(load({s, num(0), str("convert")}).size(), 1u);
    create(UIMENU_object, p);
    // save() runs before failure() is entered, so an error from the writer would escape and fail
    // the test. The message compared is the reader's: the writer has no objection to the extra
    // level.
    Failure f = failure(struct2handle, {save({handleOf(fig)}), num(0)});
    EXPECT_EQ(f.message, "Invalid structure format for graphical object");
}

TEST_F(StructConversion, HandlesOutsideTheTablesRangeAreSafe) {
    /* Saved handles a private table cannot hold, and special entries
     * naming nothing. */
    const double odd[] = {-1, NAN, INFINITY, 1e300, 4294967296.0, 2147483646.5, 0.3};
    for (double old : odd) {
        SCOPED_TRACE(old);
        // The menu's list of users names no object of the tree beyond what old itself may match.
        // Such entries must be passed over.
        vxArray *users = handles({old, 1e10, -3});
        vxArray *menu = element("uicontextmenu", old, nullptr, nullptr, users);
        // Figure and menu share the same saved handle, so duplicates are covered too. The half
        // added reaches the neighbouring value: 2147483646.5 becomes 2147483647, the largest
        // 32-bit int, while NAN, INFINITY and 1e300 do not change.
        vxArray *s = element("figure", old, props({{"UserData", handles({old, old + 0.5})}}), menu);
        std::vector<double> made = load({s, num(0), str("convert")});
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NE(handle2gobject(made[0]), nullptr);
    }
}

TEST_F(StructConversion, DoubleHandlesOffGivesHandleObjects) {
    GObject *fig = create(FIGURE_object, root);
    vxArray *s = save({handleOf(fig)});
    // The feature holds for the whole process, so it is switched back right after the call and
    // before the first assertion that could leave the test.
    svSetFeature("DoubleHandles", 0);
    vxArray *out = call(struct2handle, {s, num(0)});
    svSetFeature("DoubleHandles", 1);
    ASSERT_TRUE(vxIsA(out, "handle"));
    EXPECT_EQ(vxGetNumberOfElements(out), 1u);
    /* And handle objects are taken as parents and as objects to save. */
    vxArray *parent = zodHandlesToInterfaceVector(num(0));
    EXPECT_EQ(vxGetNumberOfElements(call(struct2handle, {s, parent})), 1u);
    // The result of one command is passed directly to the other, so handle2struct must accept the
    // objects that struct2handle returns.
    EXPECT_EQ(vxGetNumberOfElements(save({out})), 1u);
}

}  // namespace
