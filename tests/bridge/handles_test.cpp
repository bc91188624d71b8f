/* Objects, handles and the host's "handle" arrays, with the feature
 * DoubleHandles on and off; interfaces to handles; handle arrays inside
 * saved values; deletion of a list that holds the root. */
#include "sprocket.h"

#include <bit>
#include <cstring>

#include "core/value_conversion.h"
#include "sv.h"

namespace sprocket {
namespace {

/* The numbers of a double array, or the handles of a "handle" array. */
std::vector<double> values(const vxArray *a) {
    // The conversion may return its argument or a new array, so only a different pointer is
    // destroyed below. The numbers are copied into the vector before that.
    vxArray *d = vxMustBeFullDouble(a);
    const size_t n = vxGetNumberOfElements(d);
    std::vector<double> out = n ? std::vector<double>(vxGetPr(d), vxGetPr(d) + n) : std::vector<double>{};
    if (d != a) vxDestroyArray(d);
    return out;
}

/* A "handle" array of the objects' interfaces (null for none). */
vxArray *handle_array(std::vector<GObject *> objects, size_t m, size_t n) {
    vxArray *a = vxCreateObjectMatrix("handle", m, n);
    // Elements are filled in column order, and m times n must cover the whole list. Null objects
    // are set as null without asking for an interface.
    for (size_t i = 0; i < objects.size(); ++i) vxSetObjectElement(a, i, objects[i] ? ggo_zoi(objects[i]) : nullptr);
    return a;
}

class Handles : public Fixture {
protected:
    GObject *fig = nullptr, *ax = nullptr;
    void SetUp() override {
        Fixture::SetUp();
        fig = kdtest::makeChild(FIGURE_object, root);
        ax = kdtest::makeChild(AXES_object, fig);
    }
    void TearDown() override {
        // The feature is global and the first test ends with it off, so it is switched on again
        // even when a test stops early.
        svSetFeature("DoubleHandles", 1);
        Fixture::TearDown();
    }
};

TEST_F(Handles, DoubleHandlesOnGiveDoublesAndOffGiveHandleArrays) {
    vxTemporaryScope scope;
    const double hf = hoGetHandle(fig), ha = hoGetHandle(ax);
    // The middle number stands for a handle without an object.
    double listed[] = {hf, 12345.0, ha};
    // The list only points at the local array and does not own it.
    NReals list{3, listed}, empty{0, nullptr};
    for (int on : {1, 0}) {
        SCOPED_TRACE(on ? "DoubleHandles on" : "DoubleHandles off");
        svSetFeature("DoubleHandles", on);
        const char *form = on ? "double" : "handle";
        vxArray *one = zodObjectToVxArray(fig);
        EXPECT_STREQ(vxGetClassName(one), form);
        EXPECT_EQ(vxGetM(one) * vxGetN(one), 1u);
        EXPECT_EQ(values(one), std::vector<double>{hf});
        // With the feature on, the array is a plain double, and this function does not look
        // handles up in doubles, so the result is null although fig exists.
        EXPECT_EQ(zodVxArrayToObject(one), on ? nullptr : fig) << "only handle arrays name objects here";
        vxArray *none = zodObjectToVxArray(nullptr);
        EXPECT_TRUE(vxIsDouble(none) && vxGetM(none) == 0 && vxGetN(none) == 0);
        /* Nothing listed is a 0-by-1 double either way. */
        for (const NReals *nothing : {static_cast<const NReals *>(&empty), static_cast<const NReals *>(nullptr)}) {
            vxArray *a = zodObjectListToVxArray(nothing);
            EXPECT_TRUE(vxIsDouble(a) && vxGetM(a) == 0 && vxGetN(a) == 1);
        }
        /* Doubles are the handles as they are; a handle array holds no
         * interface for a dead handle. */
        vxArray *many = zodObjectListToVxArray(&list);
        EXPECT_STREQ(vxGetClassName(many), form);
        EXPECT_EQ(vxGetN(many), 1u);
        // Doubles are passed through unchecked, so 12345 survives. In a handle array the same
        // entry is null and reads as -1, but it keeps its place between the two live handles.
        EXPECT_EQ(values(many), (std::vector<double>{hf, on ? 12345.0 : -1.0, ha}));
        if (!on) {
            EXPECT_EQ(vxGetObjectElement(many, 1), nullptr);
        }
        /* Properties hand out handles the same way. */
        vxArray *parent = GO_Get(ax, "Parent");
        EXPECT_STREQ(vxGetClassName(parent), form);
        EXPECT_EQ(values(parent), std::vector<double>{hf});
        EXPECT_EQ(values(GO_Get(fig, "Children")), std::vector<double>{ha});
        EXPECT_TRUE(vxIsEmpty(GO_Get(ax, "UIContextMenu")));
    }
}

TEST_F(Handles, HandleArraysHoldTheirInterfacesUntilTheyGo) {
    ZOInterface *zoi = ggo_zoi(ax);
    // Others already hold references to the interface, so only the increase is compared.
    const uint32_t before = zoi->getReferenceCount();
    vxArray *h = handle_array({ax}, 1, 1);
    // The shared copy uses the same data as h and adds no reference, while the duplicate in the
    // cell below holds its own. That makes two more in all.
    vxArray *shared = vxCreateSharedCopyNotOnArrayList(h);
    vxArray *cell = vxCreateCellMatrix(1, 1);
    vxSetCell(cell, 0, vxDuplicateArray(h));
    EXPECT_EQ(zoi->getReferenceCount(), before + 2) << "one for the shared data, one for the duplicate";
    // Deleting the object must not free the interface, because the arrays still point at it and
    // are read below.
    HO_Delete(ax);
    /* The records stay readable through the arrays: the object is gone. */
    EXPECT_EQ(zoi->getState(), ZO_STATE_DESTROYED);
    EXPECT_EQ(zodInterfaceToHandle(zoi), -1.0) << "a dead interface";
    EXPECT_EQ(values(h), std::vector<double>{-1.0});
    // The three conversions treat a dead object differently: this one returns null quietly, while
    // the next two raise an error, each with its own text.
    EXPECT_EQ(zodVxArrayToObject(h), nullptr);
    EXPECT_EQ(errorOf([&] { Matrix_to_HObject(h); }), "Invalid object handle");
    EXPECT_EQ(errorOf([&] { Matrix_to_HObjects(h); }), "Invalid handle");
    // Destroying h alone keeps the data, since the shared copy still uses it.
    vxDestroyArray(h);
    vxDestroyArray(shared);
    vxDestroyArray(cell); /* the last reference: the record goes (LeakSanitizer sees to it) */
}

TEST_F(Handles, InterfacesObjectsAndHandleValues) {
    vxTemporaryScope scope;
    EXPECT_EQ(zodInterfaceToHandle(nullptr), -1.0);
    // The root's handle is 0, so 0 is a valid handle and only -1 means that there is no object.
    EXPECT_EQ(zodInterfaceToHandle(ggo_zoi(root)), 0.0);
    EXPECT_EQ(zodInterfaceToHandle(ggo_zoi(fig)), hoGetHandle(fig));
    EXPECT_EQ(zoiInterfaceToHandle(ggo_zoi(fig)), hoGetHandle(fig)) << "installed when the library loads";
    ZOClass foreign("foreign");
    // The interface has no object behind it and refers to a class on the stack, so it must be
    // deleted before that class goes.
    auto *stranger = new ZOInterface(nullptr, &foreign);
    EXPECT_EQ(zodInterfaceToHandle(stranger), -1.0);
    /* A foreign instance stands for its proxy, whose handle is its own
     * (bridge/proxies.h); destroying the instance takes the proxy away. */
    GObject *proxy = zodInterfaceToObject(stranger);
    ASSERT_NE(proxy, nullptr);
    // Asking again must find the same proxy and not make a second one.
    EXPECT_EQ(zodInterfaceToObject(stranger), proxy);
    EXPECT_EQ(zodInterfaceToHandle(stranger), -1.0);
    // The handle is read now because the proxy cannot be touched once the instance is destroyed.
    const double proxyHandle = hoGetHandle(proxy);
    zoiDestroy(stranger);
    EXPECT_EQ(handle2gobject(proxyHandle), nullptr);
    EXPECT_EQ(zodInterfaceToObject(stranger), nullptr);
    // zoiDestroy ends the instance and its proxy but leaves the interface's memory, as the line
    // above still reads it.
    delete stranger;

    /* Only "handle" arrays convert to objects. */
    vxArray *h = vxCreateDoubleScalar(hoGetHandle(fig));
    EXPECT_EQ(zodVxArrayToObject(h), nullptr);
    // The count starts at 7 to show that it is set to 0 on refusal and not merely left alone.
    size_t count = 7;
    EXPECT_EQ(zodVxArrayToObjectList(h, &count), nullptr);
    EXPECT_EQ(count, 0u);
    GObject **objects = zodVxArrayToObjectList(handle_array({ax, nullptr, fig}, 1, 3), &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(objects[0], ax);
    // A null element keeps its place, so positions in the list match those in the array.
    EXPECT_EQ(objects[1], nullptr);
    EXPECT_EQ(objects[2], fig);
    EXPECT_EQ(Matrix_to_GObject(handle_array({fig}, 1, 1)), fig);
    /* What the interface type cannot take is a host error with its text. */
    EXPECT_EQ(errorOf([&] { zodVxArrayToObject(handle_array({fig, ax}, 1, 2)); }),
              "Value must be a single object handle (interface)");
    // A single null element is an error here, although the list conversion above accepts one.
    EXPECT_EQ(errorOf([&] { zodVxArrayToObject(handle_array({nullptr}, 1, 1)); }), "Invalid object handle (interface)");

    vxArray *pair = vxCreateDoubleMatrix(1, 2, vxREAL);
    vxGetPr(pair)[0] = hoGetHandle(fig);
    vxGetPr(pair)[1] = 12345;
    vxArray *interfaces = zodHandlesToInterfaceVector(pair);
    EXPECT_TRUE(vxIsA(interfaces, "handle"));
    EXPECT_EQ(vxGetObjectElement(interfaces, 0), ggo_zoi(fig));
    // The number without an object keeps its position and reads back as -1.
    EXPECT_EQ(values(interfaces), (std::vector<double>{hoGetHandle(fig), -1.0}));
    EXPECT_EQ(zodHandlesToInterfaceVector(vxCreateString("x")), nullptr);
}

TEST_F(Handles, SavedValuesTurnHandleArraysIntoMarkedDoubles) {
    vxTemporaryScope scope;
    const double marker = zodHandleArrayMarker();
    // The marker is compared bit by bit, because it has to be recognised exactly; the comparison
    // below as a double allows a few units of rounding.
    EXPECT_EQ(std::bit_cast<uint64_t>(marker), 0x7E7868608BF02A05u);
    EXPECT_DOUBLE_EQ(marker, 1.63456784214e301);
    EXPECT_EQ(zodHandleObjectsToDoubles(nullptr), nullptr);
    vxArray *d = vxCreateDoubleScalar(3);
    // The same pointer comes back when there is nothing to convert, so a caller may destroy the
    // result only if it differs from the argument.
    EXPECT_EQ(zodHandleObjectsToDoubles(d), d) << "a plain value is itself";

    /* {handle array, string}: the handles as complex doubles, the string kept. */
    GObject *gone = kdtest::makeChild(AXES_object, fig);
    vxArray *cell = vxCreateCellMatrix(1, 2);
    vxSetCell(cell, 0, handle_array({fig, ax, gone}, 1, 3));
    vxSetCell(cell, 1, vxCreateString("x"));
    // The object is deleted after the array was built, so the array holds an interface that is no
    // longer alive and must be saved as -1.
    HO_Delete(gone);
    vxArray *out = zodHandleObjectsToDoubles(cell);
    ASSERT_NE(out, cell);
    ASSERT_TRUE(vxIsCell(out));
    const vxArray *saved = vxGetCell(out, 0);
    ASSERT_TRUE(vxIsDouble(saved) && vxIsComplex(saved));
    // Rows times ten plus columns checks both dimensions at once: 1 and 3 give 13.
    EXPECT_EQ(vxGetM(saved) * 10 + vxGetN(saved), 13u) << "the dimensions kept";
    EXPECT_EQ(std::vector<double>(vxGetPr(saved), vxGetPr(saved) + 3),
              (std::vector<double>{hoGetHandle(fig), hoGetHandle(ax), -1.0}));
    // Each element carries the marker in its imaginary part, which sets a saved handle apart from
    // an ordinary number.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::bit_cast<uint64_t>(vxGetPi(saved)[i]), 0x7E7868608BF02A05u);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(vxGetCell(out, 1), vxGetCell(cell, 1), 1));
    EXPECT_TRUE(vxIsA(vxGetCell(cell, 0), "handle")) << "the value given is left as it was";
    vxDestroyArray(out);

    /* Structures too, field by field. */
    const char *names[] = {"a", "b"};
    vxArray *s = vxCreateStructMatrix(1, 1, 2, names);
    // Only field 1 is filled; field 0 stays null, and the conversion must pass over it and leave
    // it null.
    vxSetFieldByNumber(s, 0, 1, handle_array({fig}, 1, 1));
    vxArray *sOut = zodHandleObjectsToDoubles(s);
    ASSERT_TRUE(vxIsStruct(sOut));
    EXPECT_EQ(vxGetFieldByNumber(sOut, 0, 0), nullptr);
    EXPECT_EQ(*vxGetPi(vxGetFieldByNumber(sOut, 0, 1)), marker);
    vxDestroyArray(sOut);
}

TEST_F(Handles, DeletingAListStopsAtTheRootAfterDeletingWhatCameBefore) {
    vxTemporaryScope scope;
    GObject *fig2 = kdtest::makeChild(FIGURE_object, root);
    // The handles are noted first, because the object pointers must not be used after the
    // deletion.
    const double h1 = hoGetHandle(fig), h2 = hoGetHandle(fig2);
    vxArray *list = handle_array({fig, root, fig2}, 1, 3);
    // The list is not checked in advance: fig is deleted, the root raises the error, and fig2
    // behind it is never reached.
    EXPECT_EQ(errorOf([&] { zodDeleteObjects(list); }), "Root object may not be deleted");
    EXPECT_EQ(handle2gobject(h1), nullptr);
    EXPECT_EQ(handle2gobject(h2), fig2);
    EXPECT_EQ(get_root_object(), root);
    EXPECT_TRUE(utIsInterruptEnabled()) << "interrupts given back";
    EXPECT_FALSE(kdClassFor(ROOT_object)->canDestroyInstance(0, ggo_zoi(root)));
    EXPECT_TRUE(kdClassFor(FIGURE_object)->canDestroyInstance(0, ggo_zoi(fig2)));
    /* Deleted and null elements are passed over. */
    vxArray *again = vxCreateObjectMatrix("handle", 3, 1);
    // This interface belongs to fig, which is already deleted, and is still readable because the
    // list holds it. Element 1 is never set and stays null, so only fig2 is left to delete.
    vxSetObjectElement(again, 0, vxGetObjectElement(list, 0));
    vxSetObjectElement(again, 2, ggo_zoi(fig2));
    zodDeleteObjects(again);
    EXPECT_EQ(handle2gobject(h2), nullptr);
    // Doubles are refused for their type, whatever handle they contain.
    EXPECT_EQ(errorOf([&] { zodDeleteObjects(vxCreateDoubleScalar(h1)); }),
              "Value must be an array of object handles (interface vector)");
}

}  // namespace
}  // namespace sprocket
