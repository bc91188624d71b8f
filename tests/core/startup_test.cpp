/* Start-up order, start-up failures, the shut-down query and termination. */
#include <cmath>

#include "core/kd_exception.h"
#include "core/handle_table.h"
#include "kd_fixture.h"
#include "sv.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// The list holds the names in the order the start-up passed them to the recorder, so a row that is
// moved, added or dropped in the command table must be changed here too.
TEST_F(Started, CommandsRegisteredInOrder) {
    const auto &names = kdtest::registeredNames();
    // Asserted rather than expected, because the loop below indexes names up to 55 and would read
    // past the end of a shorter list.
    ASSERT_EQ(names.size(), 56u);
    const char *expected[] = {
        "contourc", "uigetfile", "uiputfile", "uigetdir", "getframe", "movie", "frame2im", "im2frame",
        "loglog", "semilogx", "semilogy", "line", "plot", "plot3", "patch", "fill", "fill3", "uisetcolor",
        "uisetfont", "trmginput", "axes", "hcreate", "hregister", "figure", "dragrect", "hittest", "rbbox",
        "gs_get_buttonmotion", "waitforbuttonpress", "drawnow", "image", "light", "rectangle",
        "selectmoveresize", "surface", "text", "u_convert_to_gobject", "uicontextmenu", "uicontrol",
        "uimenu", "uimenufcn", "uipushtool", "uitoggletool", "uitoolbar", "handle2struct",
        "struct2handle", "setappdata", "rmappdata", "copyobj", "findobj", "waitfor", "set", "get",
        "ishandle", "reset", "delete"};
    for (size_t i = 0; i < 56; ++i) EXPECT_EQ(names[i], expected[i]) << "row " << i;
}

// Checks which handler slots are set, not which functions they hold, so filling or emptying a slot
// breaks this test while swapping one handler for another does not.
TEST_F(Started, CommandSlotsFilledAsTheTableSays) {
    // Gives the indices of the non-null slots in rising order. An unknown name gives {-1}, which
    // matches none of the expected lists, so a command missing from the table cannot pass for one
    // with no handlers.
    auto filled = [](const char *name) {
        for (const vxBuiltinRow &row : kdBuiltinCommands)
            if (std::string(row.name) == name) {
                std::vector<int> slots;
                for (int s = 0; s < vxBUILTIN_SLOTS; ++s)
                    if (row.slots[s]) slots.push_back(s);
                EXPECT_EQ(row.zero, nullptr);
                return slots;
            }
        return std::vector<int>{-1};
    };
    EXPECT_EQ(filled("contourc"), (std::vector<int>{0, 1}));
    EXPECT_EQ(filled("uisetfont"), (std::vector<int>{0, 4, 6}));
    EXPECT_EQ(filled("hregister"), (std::vector<int>{4}));
    EXPECT_EQ(filled("delete"), (std::vector<int>{0}));
    // For plot only the number of slots counts; a missing row would give the size 1 here.
    EXPECT_EQ(filled("plot").size(), 18u);
}

TEST_F(Started, FeatureSwitchesWithDefaults) {
    const struct {
        const char *name;
        int value;
    } features[] = {{"FigureTools", 0} /* the fixture's */,    {"GetOpenGLInfo", 1}, {"GetOpenGLData", 1}, {"OpenGLMode", 2},
                    {"UseGenericOpenGL", 0}, {"ClipLines", 0},   {"NewMovieFormat", 1}, {"CorrectMath", 0},
                    {"DoubleHandles", 1}, {"HitTestHonorZ", 1}};
    for (const auto &f : features) EXPECT_EQ(svGetFeature(f.name), f.value) << f.name;
    // The set answers with the value it replaced: OpenGLMode goes from its default 2 to 1, so the
    // call gives 2. It has to come after the loop, which still expects the default.
    EXPECT_EQ(svSetFeature("OpenGLMode", 1), 2) << "the previous value";
    EXPECT_EQ(svGetFeature("OpenGLMode"), 1);
}

TEST_F(Started, ClassesRegisteredInOrder) {
    const char *order[] = {"HObject", "GObject", "figure", "uimenu", "uicontrol", "axes", "text", "line",
                           "patch", "surface", "rectangle", "light", "image", "uicontextmenu", "uitoolbar",
                           "uipushtool", "uitoggletool", "root"};
    // Starting from -1 makes the first id 0 or more, and each later id must be larger than the one
    // before it. Gaps between ids are accepted; only the order is fixed.
    int32_t previous = -1;
    for (const char *name : order) {
        int32_t id = utGetClassNum(name);
        EXPECT_GT(id, previous) << name;
        EXPECT_STREQ(utGetClassName(id), name);
        previous = id;
    }
    // Spot checks of the registered parents: one class under another concrete class, the base
    // pair, and an instance test that has to climb from root to GObject.
    EXPECT_EQ(utGetParentClass(UITOGGLETOOL_object), UIPUSHTOOL_object);
    EXPECT_EQ(utGetParentClass(GObject_class), HObject_class);
    EXPECT_TRUE(utInstanceOf(ROOT_object, GObject_class));

    // The two lists together hold the 16 concrete classes from the order above; the bases HObject
    // and GObject are in neither. A new concrete class belongs in exactly one of them.
    const int32_t graphical[] = {TEXT_object, LINE_object, PATCH_object, SURFACE_object,
                                 RECTANGLE_object, LIGHT_object, IMAGE_object};
    const int32_t other[] = {ROOT_object, FIGURE_object, AXES_object, UIMENU_object, UICONTROL_object,
                             UICONTEXTMENU_object, UITOOLBAR_object, UIPUSHTOOL_object, UITOGGLETOOL_object};
    for (int32_t id : graphical) EXPECT_TRUE(IsClassGraphicalComponent(id)) << utGetClassName(id);
    for (int32_t id : other) EXPECT_FALSE(IsClassGraphicalComponent(id)) << utGetClassName(id);

    /* Every class is published to the object model under GObject. */
    for (const char *name : order) {
        if (std::string(name) == "HObject") continue;
        ZOClass *cls = kdApplication()->getLocalClass(name);
        ASSERT_NE(cls, nullptr) << name;
        // GObject itself only has to be published; its own super class is not checked.
        if (std::string(name) == "GObject") continue;
        // The published super class is GObject even for uitoggletool, whose registered parent is
        // uipushtool, so the published tree is flatter than the registered one.
        EXPECT_EQ(cls->getSuperClass(), kdClassFor(GObject_class)) << name;
    }
}

TEST_F(Started, RootHasHandleZero) {
    EXPECT_EQ(hoGetHandle(root), 0.0);
    EXPECT_EQ(hoGetClass(root), ROOT_object);
    // Both look-ups must lead back to the root. That makes 0.0 a real handle, so it cannot be used
    // to mean "no object".
    EXPECT_EQ(handle2pointer(0.0), asHObject(root));
    EXPECT_EQ(handle2figure(0.0), asHObject(root));
    EXPECT_EQ(ggo_zoi(root)->getState(), ZO_STATE_ALIVE);
    EXPECT_NE(get_root_window(root), nullptr);
    try {
        new_root_object();
        // Reached only when no exception came. A HostError goes to the handler below, and an
        // exception of another type leaves the test and fails it as well.
        ADD_FAILURE() << "a second root was made";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "There can BE only ONE root object");
    }
}

TEST_F(Started, MessageTableAndException) {
    EXPECT_STREQ(utGetMessageText(utGetMessageContext(), KD_InvalidObjectHandle), "Invalid graphics object handle");
    EXPECT_STREQ(utGetMessageName(utGetMessageContext(), KD_FigFileArgMustBeArrayOfParents),
                 "KD_FigFileArgMustBeArrayOfParents");
    kd::CKDException a(KD_InvalidParentHandle);
    // Both exceptions are alive at once and the text of the first is read again after that of the
    // second. A message buffer shared between them would make the last check see the out-of-memory
    // text.
    kd::CKDException b(KD_OutOfMemory);
    EXPECT_EQ(a.GetId(), static_cast<uint32_t>(KD_InvalidParentHandle));
    EXPECT_STREQ(a.GetMessage(), "Invalid parent handle");
    EXPECT_STREQ(b.GetMessage(), "Out of memory. Type HELP MEMORY for your options");
    EXPECT_STREQ(a.GetMessage(), "Invalid parent handle") << "each exception keeps its own text";
}

// The plain case: with nothing under the root, no object can object to the shut-down.
TEST_F(Started, ShutdownQueryWithoutChildrenAllows) { EXPECT_TRUE(kdShutdownQuery()); }

TEST_F(Started, ShutdownQueryDeletesWhatCannotClose) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *other = makeChild(UICONTEXTMENU_object, root); /* not a figure: deleted */
    // The handles are noted beforehand because the query deletes both objects, after which the
    // pointers must not be used. Looking up a deleted object's handle gives null.
    double hf = hoGetHandle(fig), ho = hoGetHandle(other);
    EXPECT_TRUE(kdShutdownQuery());
    EXPECT_EQ(handle2pointer(hf), nullptr) << "a figure without a window cannot run its close request";
    EXPECT_EQ(handle2pointer(ho), nullptr);
    EXPECT_EQ(kdtest::childCount(root), 0);
}

TEST_F(Started, TerminateDeletesTheTree) {
    GObject *fig = makeChild(FIGURE_object, root);
    GObject *ax = makeChild(AXES_object, fig);
    // Handles again stand in for the pointers, which are dead once the tree is gone. The axes is a
    // grandchild of the root, so its look-up shows that the deletion goes down more than one
    // level.
    double hf = hoGetHandle(fig), ha = hoGetHandle(ax);
    kdTerminate();
    EXPECT_TRUE(kdIsTerminating());
    EXPECT_EQ(get_root_object(), nullptr);
    // Handle 0.0 no longer finds anything either, since the root goes together with its tree.
    EXPECT_EQ(handle2pointer(0.0), nullptr);
    EXPECT_EQ(handle2pointer(hf), nullptr);
    EXPECT_EQ(handle2pointer(ha), nullptr);
}

// A plain TEST rather than one on the Started fixture: the conflicting table has to be in place
// before kdInitialize runs, so the test makes that call itself.
TEST(StartupFailure, MessageTableRefusedEndsStartup) {
    /* A table of the same facility already registered makes the library's refused. */
    static const int32_t ids[] = {(48 << 16) + 1};
    static const char *const names[] = {"Other"};
    static const char *const texts[] = {"other"};
    // One entry under facility 48. The id carries the same facility above its low 16 bits: 48 *
    // 65536 + 1 = 3145729. The table and its arrays are static, so they stay valid after the test
    // returns.
    static const utMessageTable other = {1, 48, ids, names, texts, "Other"};
    ASSERT_EQ(ut_add_primary_message_table(utGetMessageContext(), &other, utRealloc), 0);
    vxSetWarningStream(nullptr);
    // Emptied first, so that the check for no names below speaks of this start-up and not of an
    // earlier one in the same process.
    kdtest::registeredNames().clear();
    vxSetRegisterInternalFcnsFcn(kdtest::recordRegistration);
    int code = kdInitialize();
    EXPECT_NE(code, 0);
    EXPECT_TRUE(kdtest::registeredNames().empty()) << "no command is registered";
    EXPECT_EQ(get_root_object(), nullptr);
    // -1 is the value of a class id before its class is registered.
    EXPECT_EQ(GObject_class, -1) << "no class is registered";
}

TEST(StartupFailure, CommandRegistrationRefusedOnlyWarns) {
    vxSetWarningStream(nullptr);
    // The flag is what the recorder answers with, so it must be false before kdInitialize calls
    // it.
    kdtest::registrationSucceeds() = false;
    vxSetRegisterInternalFcnsFcn(kdtest::recordRegistration);
    EXPECT_EQ(kdInitialize(), 0);
    // With a null warning stream the text is read back from the record of the last warning. The
    // refusal leaves the return code 0 and the root in place, unlike a refused message table.
    EXPECT_STREQ(vxGetLastWarnMsg(), "KD Built-in Function Registration Failed");
    EXPECT_NE(get_root_object(), nullptr);
    // This start-up was made by the test itself, so the test also has to end it.
    kdTerminate();
}

}  // namespace
