/* Proxies: one per foreign instance and gone with it, the property
 * machinery on "handle" values of foreign instances, u_convert_to_gobject,
 * proxies made by the object model and by copyobj, hit tests, Children and
 * Parent of foreign GObject instances, errors of every kind. */
#include "shop.h"

#include <cmath>

#include "core/class_support.h"
#include "core/kd_property_api.h"
#include "core/set_get.h"

namespace shop {
namespace {

/* ------------------------------------------------ a child that is hit */

int32_t PEBBLE_object = -1;

// The method reports a hit for any rectangle, so the hit test further down depends just on how the
// proxy treats its child.
void pebble_methods(ClassMethods *m) {
    setObjectInRectMethod(m, [](GObject *, const Rect *) { return true; });
}
// Takes the address of PEBBLE_object, because the number is still -1 here and is filled in by
// newPebble.
GraphicsClass g_pebble{&PEBBLE_object, {0, nullptr}, 0, pebble_methods, nullptr};
HObject *new_pebble() { return asHObject(goNewClassObject(g_pebble)); }

// Registers and publishes the class on the first call, with -1 meaning not yet done; later calls
// just create an object. The number must be assigned before goPublishClass, which gets the class
// through g_pebble.
GObject *newPebble() {
    if (PEBBLE_object < 0) {
        PEBBLE_object = utRegisterObjectClass("pebble", GObject_class, new_pebble);
        goPublishClass(g_pebble, goMethodReturnZero);
    }
    return asGObject(utCreateQNObject(PEBBLE_object));
}

// Gives -1.0 when the instance has no proxy, so that a comparison with a handle fails instead of a
// null pointer being used.
double handleOfProxy(ZOInterface *zoi) {
    GObject *o = zodFindProxy(zoi);
    return o ? hoGetHandle(o) : -1.0;
}

/* ---------------------------------------------------------- lifetimes */

TEST_F(Proxies, OneProxyPerInstanceGoneWithIt) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget);
    // Taken before handleOf, so that the count further down covers what the two handle values and
    // the proxy add, and nothing else.
    const uint32_t references = w->getReferenceCount();
    vxArray *h = handleOf(w);
    // Two separate "handle" values of one instance go in, and the same double handle must come out
    // of both.
    vxArray *first = convert(h), *second = convert(handleOf(w));
    ASSERT_EQ(vxGetNumberOfElements(first), 1u);
    EXPECT_EQ(scalar(first), scalar(second));
    GObject *proxy = handle2gobject(scalar(first));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(zodFindProxy(w), proxy);
    EXPECT_EQ(w->getReferenceCount(), references + 3) << "two handle values and the proxy";
    // The link works both ways: zodFindProxy leads from instance to proxy, this call from proxy to
    // instance.
    EXPECT_EQ(zodProxyForeignInterface(proxy), w);
    EXPECT_TRUE(zodIsProxyObject(proxy)) << "it wraps an instance that was there before";
    EXPECT_EQ(scalar(get(first, "Count")), 12.0) << "its double handle reaches it too";
    EXPECT_EQ(text(get(first, "Type")), "widget");

    // Destroying is not freeing: the test's own reference keeps w usable for the questions below,
    // and is given up in the last line.
    zoiDestroy(w);
    EXPECT_EQ(handle2gobject(scalar(first)), nullptr);
    EXPECT_EQ(zodFindProxy(w), nullptr);
    EXPECT_EQ(vxGetNumberOfElements(convert(h)), 0u) << "no new proxy for a destroyed instance";
    // The "handle" value outlives the instance's destruction; using it then raises an error, while
    // the conversion above quietly gives [].
    EXPECT_EQ(errorOf([&] { get(h, "Count"); }), "Invalid handle");
    zoiReleaseReference(w);
}

TEST_F(Proxies, DeletingTheProxyDestroysTheInstance) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget), *v = make(s->widget);
    const vxArray *args[] = {convert(handleOf(w))};
    // The delete command gets the proxy's double handle, yet the foreign instance is destroyed as
    // well: the proxy passes its own end on to what it wraps.
    kdDeleteCmd(0, nullptr, 1, args);
    EXPECT_TRUE(zoiIsDestroyed(w));
    EXPECT_EQ(zodFindProxy(w), nullptr);

    /* Below a figure, it goes with the figure; so does its instance. */
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    // pv is a plain number and stays readable after the proxy is gone, which lets the end of the
    // test look up a dead handle.
    vxArray *pv = convert(handleOf(v));
    set(pv, "Parent", num(hoGetHandle(fig)));
    EXPECT_EQ(scalar(get(pv, "Parent")), hoGetHandle(fig));
    vxArray *kids = get(num(hoGetHandle(fig)), "Children");
    ASSERT_EQ(vxGetNumberOfElements(kids), 1u);
    EXPECT_EQ(scalar(kids), scalar(pv));
    // One call runs down the chain: the figure deletes its child, the proxy, and the proxy
    // destroys v.
    HO_Delete(fig);
    EXPECT_TRUE(zoiIsDestroyed(v));
    EXPECT_EQ(handle2gobject(scalar(pv)), nullptr);
    zoiReleaseReference(w);
    zoiReleaseReference(v);
}

/* -------------------------------------------- the property machinery */

TEST_F(Proxies, GetAndSetOnHandleValuesOfForeignInstances) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget), *w2 = make(s->widget);
    vxArray *h = handleOf(w);
    set(h, "cou", num(7));
    EXPECT_EQ(scalar(get(h, "COUNT")), 7.0) << "abbreviations, without regard to case";
    // Count and Children both begin with "c", so the abbreviation cannot be resolved, whereas
    // "cou" fits Count alone.
    EXPECT_EQ(errorOf([&] { get(h, "c"); }), "Ambiguous widget property: 'c'");
    EXPECT_EQ(errorOf([&] { get(h, "Secret"); }), "Invalid widget property: 'Secret'");
    EXPECT_EQ(errorOf([&] { set(h, "Total", num(1)); }), "Attempt to modify read-only widget property: 'Total'");
    // The refused set must leave the value as it was, besides raising the error.
    EXPECT_EQ(scalar(get(h, "Total")), 1000.0);
    EXPECT_EQ(text(get(h, "Tag")), "") << "the common properties are there";
    set(h, "Tag", str("mine"));
    EXPECT_EQ(text(get(h, "Tag")), "mine");

    /* All values: one field per listed record; Secret is not one. */
    vxArray *all = getAll(h);
    ASSERT_NE(all, nullptr);
    // A field number starts at 0 and is negative for a missing field, hence >= 0 for present and <
    // 0 for absent.
    EXPECT_GE(vxGetFieldNumber(all, "Count"), 0);
    EXPECT_GE(vxGetFieldNumber(all, "Children"), 0);
    EXPECT_GE(vxGetFieldNumber(all, "Visible"), 0);
    EXPECT_LT(vxGetFieldNumber(all, "Secret"), 0);
    // The 7 set through the abbreviation "cou" appears under the full name.
    EXPECT_EQ(scalar(vxGetField(all, 0, "Count")), 7.0);

    /* The listings: Total is read-only, Count has no fixed values. */
    const std::string listing = kdtest::outputOf([&] {
        const vxArray *args[] = {h};
        kdSet(0, nullptr, 1, args);
    });
    EXPECT_NE(listing.find("\tCount"), std::string::npos);
    // The listing from kdSet shows what can be set, so Total is left out here but must appear in
    // the listing from kdGet below.
    EXPECT_EQ(listing.find("\tTotal"), std::string::npos);
    EXPECT_EQ(kdtest::outputOf([&] {
                  const vxArray *args[] = {h, str("Count")};
                  kdSet(0, nullptr, 2, args);
              }),
              "A widget's \"Count\" property does not have a fixed set of property values.\n");
    const std::string values = kdtest::outputOf([&] {
        const vxArray *args[] = {h};
        kdGet(0, nullptr, 1, args);
    });
    EXPECT_NE(values.find("\tTotal = "), std::string::npos);

    /* Several instances in one "handle" array. */
    vxArray *both = vxCreateObjectMatrix("handle", 1, 2);
    vxSetObjectElement(both, 0, w);
    vxSetObjectElement(both, 1, w2);
    set(both, "Weight", num(9));
    // A get on several objects returns a cell array, one cell per object in the order of the
    // "handle" array.
    vxArray *weights = get(both, "Weight");
    ASSERT_TRUE(vxIsCell(weights));
    EXPECT_EQ(scalar(vxGetCell(weights, 0)), 9.0);
    EXPECT_EQ(scalar(vxGetCell(weights, 1)), 9.0);
    drop(w);
    drop(w2);
}

TEST_F(Proxies, BadValuesGiveTheObjectModelsMessages) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget), *g = make(s->gadget);
    vxArray *h = handleOf(w), *hg = handleOf(g);
    // The word in brackets is the foreign type's name, so Count reports short and Ratio float
    // although both take a plain double. The values fail in different ways: wrong class, wrong
    // size, NaN.
    struct Case {
        const char *name;
        vxArray *value;
        const char *message;
    } cases[] = {
        {"Count", str("many"), "Value must be a real numeric scalar (short)"},
        {"Count", vxCreateDoubleMatrix(1, 2, vxREAL), "Value must be a real numeric scalar (short)"},
        {"Count", num(std::nan("")), "Value must not be NaN (short)"},
        {"Ratio", vxCreateCellMatrix(1, 1), "Value must be a real numeric scalar (float)"},
        {"Label", num(5), "Value must be a string (string)"},
        {"Link", num(3), "Value must be an array of object handles (interface)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { set(h, c.name, c.value); }), c.message);
    }
    // 12 is the factory value of Count; three refused sets have gone before, and none may have
    // left a partial result.
    EXPECT_EQ(scalar(get(h, "Count")), 12.0) << "nothing was set";

    /* The foreign property's own refusal, and a width no mirrored int fits. */
    EXPECT_EQ(errorOf([&] { set(hg, "Locked", num(1)); }), "The gadget is locked");
    EXPECT_EQ(errorOf([&] { set(hg, "Wide", num(1)); }), "Bad value for gadget property: 'Wide'");
    vxArray *wide = get(hg, "Wide");
    // Reading a width that cannot be mirrored is no error: it gives an empty 0-by-0 double.
    EXPECT_TRUE(vxIsDouble(wide) && vxGetM(wide) == 0 && vxGetN(wide) == 0);

    /* With property errors off, a refused set is no success. */
    GObject *gadget = zodInterfaceToObject(g);
    // Receives a reference that the test has to give back with hoReleasePropRef.
    PropertyReference *ref = nullptr;
    ASSERT_TRUE(hoLookupProperty(gadget, "Locked", &ref));
    // The switch applies beyond this object, so its earlier state is kept and restored right after
    // the call. With errors off nothing is thrown, and the non-zero return is the one sign of
    // failure.
    const bool previous = goSetPropertyErrorsEnabled(false);
    EXPECT_NE(prop_SetFromMatrix(gadget, ref, num(1)), 0);
    goSetPropertyErrorsEnabled(previous);
    hoReleasePropRef(ref);
    drop(w);
    drop(g);
}

TEST_F(Proxies, SetsPassBothObjectModelsListeners) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget);
    GObject *proxy = zodInterfaceToObject(w);
    std::vector<std::string> log;
    // The lambda captures nothing; it reaches the log through its second argument, the attachment
    // placed on the proxy's interface below. That must be in place before Count is set. The value
    // is read as int32_t, since the mirrored property is an int even though the foreign one is a
    // short.
    ZOListener *mine = zodAddPostSetListener(ggo_zoi(proxy), "Count", [](ZOInterface *, void *c, void *v, void *) {
        static_cast<std::vector<std::string> *>(c)->push_back("proxy:" + std::to_string(*static_cast<int32_t *>(v)));
    });
    zodSetAttachment(ggo_zoi(proxy), &log);
    // Listens on the foreign side, where Count is stored in two bytes; the cast to int16_t has to
    // agree with that storage.
    struct Foreign : ZOListener {
        std::vector<std::string> *log;
        bool processEvent(ZOEvent *e) override {
            auto *se = static_cast<ZOPropertySetEvent *>(e);
            log->push_back("foreign:" + std::to_string(*static_cast<int16_t *>(se->getValue())));
            return true;
        }
    } foreign;
    foreign.log = &log;
    s->widget->addListener(&foreign, s->widget->getOwnProperty("Count"), ZOPropInfo::propertyPostSetEvent());
    set(handleOf(w), "Count", num(21));
    // The order is part of the check: the foreign instance is written, and its listener told,
    // before the proxy's own post-set listener runs.
    EXPECT_EQ(log, (std::vector<std::string>{"foreign:21", "proxy:21"}));
    // Both listeners lead to local variables, and the foreign one is attached to the class's
    // property, not to w. They must be removed before the test returns, or later sets would reach
    // dead objects.
    zodDeleteListener(mine);
    s->widget->removeListener(&foreign, s->widget->getOwnProperty("Count"), ZOPropInfo::propertyPostSetEvent());
    drop(w);
}

/* ------------------------------------------------ u_convert_to_gobject */

TEST_F(Proxies, ConvertGivesHandlesOfGraphicsObjectsAndProxies) {
    vxTemporaryScope scope;
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    // A graphics object has a handle already, so the conversion gives that one and not the handle
    // of a new proxy. The root's is 0, which is a valid result and not a sign of failure.
    EXPECT_EQ(scalar(convert(handleOf(ggo_zoi(fig)))), hoGetHandle(fig));
    EXPECT_EQ(scalar(convert(handleOf(ggo_zoi(root)))), 0.0);

    /* Anything but a "handle" value is no object: []. */
    vxArray *others[] = {num(hoGetHandle(fig)), str("figure"), vxCreateCellMatrix(1, 1), handleOf(nullptr),
                         vxCreateDoubleMatrix(0, 0, vxREAL)};
    for (vxArray *v : others) {
        vxArray *out = convert(v);
        // Both dimensions are checked because [] means 0-by-0 here; a 1-by-0 value would be empty
        // too.
        EXPECT_TRUE(vxIsDouble(out) && vxGetM(out) == 0 && vxGetN(out) == 0);
    }
    /* An instance without a class, and foreign classes whose names are
     * taken: by a graphics class, or by a foreign class mirrored first. */
    auto *classless = new ZOInterface(nullptr, nullptr);
    // A second application holds the clashing classes, so that a class named "widget" can exist
    // beside s->widget.
    auto *other = new ZOApplication("market", false);
    ZOApplicationManager::addApplication(other);
    auto *line = new ZOClass("Line");
    auto *widget = new ZOClass("widget");
    other->addLocalClass(line);
    other->addLocalClass(widget);
    ZOInterface *w = make(s->widget), *l = make(line), *w2 = make(widget);
    EXPECT_EQ(vxGetNumberOfElements(convert(handleOf(classless))), 0u);
    // w has to be converted before w2: this makes s->widget the owner of the name "widget", and
    // the other class of that name then finds it taken.
    EXPECT_EQ(vxGetNumberOfElements(convert(handleOf(w))), 1u);
    EXPECT_EQ(vxGetNumberOfElements(convert(handleOf(l))), 0u);
    EXPECT_EQ(vxGetNumberOfElements(convert(handleOf(w2))), 0u);
    // Conversion gives [] for such an instance, but a property access needs an object and
    // therefore raises an error.
    EXPECT_EQ(errorOf([&] { get(handleOf(w2), "Count"); }), "Invalid handle");

    /* What the interface type refuses, and a call without argument. */
    vxArray *pair = vxCreateObjectMatrix("handle", 1, 2);
    vxSetObjectElement(pair, 0, w);
    vxSetObjectElement(pair, 1, w);
    // Two elements raise an error even though both are the same instance; the size is what counts.
    // This differs from the values above, which are not usable objects and give [].
    EXPECT_EQ(errorOf([&] { convert(pair); }), "Value must be a single object handle (interface)");
    EXPECT_EQ(errorOf([&] { convert(0, nullptr); }), "Not enough input arguments.");
    vxArray *extra[] = {handleOf(w), num(1)};
    EXPECT_EQ(scalar(convert(2, const_cast<const vxArray **>(extra))), handleOfProxy(w)) << "the first argument only";

    delete classless;
    drop(w);
    drop(l);
    drop(w2);
}

/* ------------------------------------------- proxies that make instances */

TEST_F(Proxies, ObjectModelAndCopyobjMakeProxiesWithNewInstances) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget);
    vxArray *h = handleOf(w);
    set(h, "Count", num(31));
    set(h, "Label", str("original"));
    GObject *source = zodInterfaceToObject(w);

    /* Through the object model: the mirrored class in "kd" makes a proxy,
     * which makes its instance; the common initial values are applied. */
    ZOInterface *made = zocCreateObject(zodGetClassByName("widget"), nullptr);
    ASSERT_NE(made, nullptr);
    auto *proxy = static_cast<GObject *>(made->getObject());
    ASSERT_TRUE(zodIsProxyClassObject(proxy));
    // The two questions differ: zodIsProxyClassObject holds for this object by its class, while
    // zodIsProxyObject is true for a proxy that wraps an instance made elsewhere, as in the first
    // test.
    EXPECT_FALSE(zodIsProxyObject(proxy)) << "it made its instance";
    ZOInterface *instance = zodProxyForeignInterface(proxy);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getDatabaseClass(), s->widget);
    EXPECT_EQ(zodFindProxy(instance), proxy);
    // The factory value, not the 31 set on w: nothing is shared between instances of the class.
    EXPECT_EQ(goGetInt(proxy, "Count"), 12);
    EXPECT_EQ(goGetInt(proxy, "Visible"), 1);
    // The extra reference keeps the instance's memory alive past the next call, so that it can
    // still be asked whether it was destroyed.
    zoiGetReference(instance);
    zoiDestroy(made);
    EXPECT_TRUE(zoiIsDestroyed(instance));
    zoiReleaseReference(instance);
    zoiReleaseReference(made);

    /* copyobj: a new proxy with a new instance, the values copied. */
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    const vxArray *args[] = {num(hoGetHandle(source)), num(hoGetHandle(fig))};
    vxArray *out[1] = {nullptr};
    kdCopyobj(1, out, 2, args);
    GObject *copy = handle2gobject(scalar(out[0]));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    ZOInterface *copied = zodProxyForeignInterface(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, w);
    // Read from the new foreign instance itself: 31 shows that copying wrote through the new
    // proxy, where a fresh instance would hold 12.
    EXPECT_EQ(zodGetInt(copied, s->widget->getOwnProperty("Count"), 0), 31);
    EXPECT_EQ(text(get(out[0], "Label")), "original");
    EXPECT_EQ(ggo_parent(copy), fig);
    HO_Delete(fig);
    // The copy was a child of the figure and went with it, so its instance no longer leads to a
    // proxy.
    EXPECT_EQ(zodFindProxy(copied), nullptr);
    drop(w);
}

/* ----------------------------------------------------------- the tree */

TEST_F(Proxies, NeverDrawnAndHitOnlyThroughAVisibleChild) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget);
    GObject *proxy = zodInterfaceToObject(w);
    const Rect r{0, 0, 10, 10};
    EXPECT_FALSE(GO_OkToRender(proxy, 0));
    // With no children there is nothing to hit, because a proxy has no drawn area of its own.
    EXPECT_FALSE(goCallObjectInRect(proxy, &r));
    GObject *pebble = newPebble();
    set(num(hoGetHandle(pebble)), "Parent", num(hoGetHandle(proxy)));
    ASSERT_EQ(ggo_parent(pebble), proxy) << "a proxy takes any child";
    vxArray *kids = get(num(hoGetHandle(proxy)), "Children");
    ASSERT_EQ(vxGetNumberOfElements(kids), 1u);
    EXPECT_EQ(scalar(kids), hoGetHandle(pebble));
    // Same proxy and same rectangle as before; the pebble, which accepts any rectangle, is what
    // turns the answer to true.
    EXPECT_TRUE(goCallObjectInRect(proxy, &r));
    set(num(hoGetHandle(pebble)), "Visible", str("off"));
    // The pebble's method would still say yes, so the false answer shows that an invisible child
    // is not counted.
    EXPECT_FALSE(goCallObjectInRect(proxy, &r));
    drop(w); /* the proxy goes, and its child with it */
    EXPECT_EQ(zodFindProxy(w), nullptr);
}

TEST_F(Proxies, ForeignGObjectInstancesAnswerWithTheObjectBehindThem) {
    vxTemporaryScope scope;
    GObject *fig = kdtest::makeChild(FIGURE_object, root);
    GObject *ax = kdtest::makeChild(AXES_object, fig);
    // Two interfaces of the same foreign class, one with a graphics object behind it and one with
    // none; they exercise both ways of answering Children and Parent.
    auto *backed = new ZOInterface(fig, s->gwidget);
    auto *bare = new ZOInterface(nullptr, s->gwidget);
    vxArray *pb = convert(handleOf(backed)), *pn = convert(handleOf(bare));
    ASSERT_EQ(vxGetNumberOfElements(pb), 1u);
    ASSERT_EQ(vxGetNumberOfElements(pn), 1u);
    EXPECT_NE(scalar(pb), hoGetHandle(fig)) << "a proxy of its own";
    EXPECT_EQ(scalar(get(pb, "Children")), hoGetHandle(ax));
    // 0 is the root's handle, the parent of the figure behind the interface. The proxy itself has
    // not been placed in the tree.
    EXPECT_EQ(scalar(get(pb, "Parent")), 0.0);
    EXPECT_EQ(vxGetNumberOfElements(get(pn, "Children")), 0u) << "without an object, its own";
    // With no object behind it, the proxy answers from its own place in the tree, and it has
    // neither parent nor children.
    EXPECT_EQ(vxGetNumberOfElements(get(pn, "Parent")), 0u);
    zoiDestroy(backed);
    zoiDestroy(bare);
    EXPECT_NE(handle2gobject(hoGetHandle(fig)), nullptr) << "the object behind stays";
    // Made with new and destroyed above, so the proxies are already gone when the interfaces are
    // freed.
    delete backed;
    delete bare;
}

}  // namespace
}  // namespace shop
