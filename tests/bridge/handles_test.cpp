/* Objects, handles and the host forms of the interface types, with the
 * feature DoubleHandles on and off; interfaces to handles; handle values
 * inside saved values; deletion of a list that holds the root. */
#include "sprocket.h"

#include <bit>
#include <cstring>

#include "sv.h"

namespace sprocket {
namespace {

std::vector<double> values(const vxArray *a) {
    const size_t n = vxGetNumberOfElements(a);
    return n ? std::vector<double>(vxGetPr(a), vxGetPr(a) + n) : std::vector<double>{};
}

class Handles : public Fixture {
protected:
    GObject *fig = nullptr, *ax = nullptr;
    void SetUp() override {
        Fixture::SetUp();
        fig = kdtest::makeChild(FIGURE_object, root);
        ax = kdtest::makeChild(AXES_object, fig);
    }
};

TEST_F(Handles, DoubleHandlesOnAndOff) {
    vxTemporaryScope scope;
    const double hf = hoGetHandle(fig), ha = hoGetHandle(ax);
    double listed[] = {hf, 12345.0, ha};
    NReals list{3, listed}, empty{0, nullptr};
    for (int on : {1, 0}) {
        SCOPED_TRACE(on ? "DoubleHandles on" : "DoubleHandles off");
        svSetFeature("DoubleHandles", on);
        vxArray *one = zodObjectToVxArray(fig);
        EXPECT_EQ(values(one), std::vector<double>{hf});
        vxArray *none = zodObjectToVxArray(nullptr);
        EXPECT_TRUE(vxIsDouble(none) && vxGetM(none) == 0 && vxGetN(none) == 0);
        vxArray *nothing = zodObjectListToVxArray(&empty);
        EXPECT_TRUE(vxGetM(nothing) == 0 && vxGetN(nothing) == 1) << "0-by-1, not 0-by-0";
        EXPECT_EQ(vxGetN(zodObjectListToVxArray(nullptr)), 1u);
        /* Doubles are the handles as they are; the interface form names a
         * dead handle's element -1. */
        vxArray *many = zodObjectListToVxArray(&list);
        EXPECT_EQ(vxGetN(many), 1u);
        EXPECT_EQ(values(many), (std::vector<double>{hf, on ? 12345.0 : -1.0, ha}));
        /* Properties hand out handles the same way. */
        EXPECT_EQ(values(GO_Get(ax, "Parent")), std::vector<double>{hf});
        EXPECT_EQ(values(GO_Get(fig, "Children")), std::vector<double>{ha});
        EXPECT_TRUE(vxIsEmpty(GO_Get(ax, "UIContextMenu")));
    }
    svSetFeature("DoubleHandles", 1);
}

TEST_F(Handles, InterfacesAndHandleValues) {
    vxTemporaryScope scope;
    EXPECT_EQ(zodInterfaceToHandle(nullptr), -1.0);
    EXPECT_EQ(zodInterfaceToHandle(ggo_zoi(root)), 0.0);
    EXPECT_EQ(zodInterfaceToHandle(ggo_zoi(fig)), hoGetHandle(fig));
    EXPECT_EQ(zoiInterfaceToHandle(ggo_zoi(fig)), hoGetHandle(fig)) << "installed when the library loads";
    ZOClass foreign("foreign");
    auto *stranger = new ZOInterface(nullptr, &foreign);
    EXPECT_EQ(zodInterfaceToHandle(stranger), -1.0);
    EXPECT_EQ(zodInterfaceToObject(stranger), nullptr);
    delete stranger;
    ZOInterface *held = ggo_zoi(ax);
    held->getReference();
    HO_Delete(ax);
    EXPECT_EQ(zodInterfaceToHandle(held), -1.0) << "a destroyed interface";
    held->releaseReference();

    /* Only "handle" values convert to objects. */
    vxArray *h = vxCreateDoubleScalar(hoGetHandle(fig));
    EXPECT_EQ(zodVxArrayToObject(h), nullptr);
    size_t count = 7;
    EXPECT_EQ(zodVxArrayToObjectList(h, &count), nullptr);
    EXPECT_EQ(count, 0u);
    vxArray *pair = vxCreateDoubleMatrix(1, 2, vxREAL);
    vxGetPr(pair)[0] = hoGetHandle(fig);
    vxGetPr(pair)[1] = 12345;
    EXPECT_EQ(values(zodHandlesToInterfaceVector(pair)), (std::vector<double>{hoGetHandle(fig), -1.0}));
    EXPECT_EQ(zodHandlesToInterfaceVector(vxCreateString("x")), nullptr);
}

TEST_F(Handles, SavedValuesKeepWhatHoldsNoHandleObject) {
    vxTemporaryScope scope;
    EXPECT_EQ(zodHandleObjectsToDoubles(nullptr), nullptr);
    vxArray *d = vxCreateDoubleScalar(3);
    EXPECT_EQ(zodHandleObjectsToDoubles(d), d) << "a plain value is itself";
    vxArray *cell = vxCreateCellMatrix(1, 2);
    vxSetCell(cell, 0, vxCreateDoubleScalar(1));
    vxSetCell(cell, 1, vxCreateString("x"));
    vxArray *out = zodHandleObjectsToDoubles(cell);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(out, cell, 1));
    if (out != cell) vxDestroyArray(out);
    const double marker = zodHandleArrayMarker();
    EXPECT_EQ(std::bit_cast<uint64_t>(marker), 0x7E7868608BF02A05u);
    EXPECT_DOUBLE_EQ(marker, 1.63456784214e301);
}

TEST_F(Handles, DeletingAListStopsAtTheRootAfterDeletingWhatCameBefore) {
    vxTemporaryScope scope;
    GObject *fig2 = kdtest::makeChild(FIGURE_object, root);
    const double h1 = hoGetHandle(fig), h2 = hoGetHandle(fig2);
    vxArray *list = vxCreateDoubleMatrix(1, 3, vxREAL);
    vxGetPr(list)[0] = h1;
    vxGetPr(list)[1] = 0;
    vxGetPr(list)[2] = h2;
    EXPECT_EQ(errorOf([&] { zodDeleteObjects(list); }), "Root object may not be deleted");
    EXPECT_EQ(handle2gobject(h1), nullptr);
    EXPECT_EQ(handle2gobject(h2), fig2);
    EXPECT_EQ(get_root_object(), root);
    EXPECT_TRUE(utIsInterruptEnabled()) << "interrupts given back";
    EXPECT_FALSE(kdClassFor(ROOT_object)->canDestroyInstance(0, ggo_zoi(root)));
    EXPECT_TRUE(kdClassFor(FIGURE_object)->canDestroyInstance(0, ggo_zoi(fig2)));
}

}  // namespace
}  // namespace sprocket
