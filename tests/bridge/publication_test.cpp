/* Publication: classes in the application "kd" with their names, super
 * classes, Java interfaces and constructor signature; records linked to
 * prop infos that answer from the record; overrides published after the
 * super class; refused records back on the native path. */
#include "sprocket.h"

namespace sprocket {
namespace {

// Null for a record the object model refused, as Twin shows, so a caller must know its slot was
// published before it uses the result.
KDPropInfo *info(Slot s) { return record(s)->propInfo; }

TEST_F(Fixture, ClassesCarryNamesSuperClassesAndJavaInterfaces) {
    KDClass *cls = kdClassFor(SPROCKET_object);
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->getName(), "sprocket");
    EXPECT_EQ(cls->getSuperClass(), kdClassFor(GObject_class));
    EXPECT_EQ(zodGetClassByName("sprocket"), cls);
    EXPECT_EQ(zodGetClassByName("nonesuch"), nullptr);
    struct Case {
        int32_t classId;
        const char *java;
    } cases[] = {{SPROCKET_object, "com.quintaris.kd.Sprocket"},
                 {UICONTROL_object, "com.quintaris.kd.Uicontrol"},
                 {GObject_class, "com.quintaris.kd.GObject"},
                 {FIGURE_object, "com.quintaris.kd.Figure"}};
    for (const Case &c : cases) {
        const StringVector *java = kdClassFor(c.classId)->getJavaInterfaces();
        ASSERT_NE(java, nullptr);
        ASSERT_EQ(java->size(), 1u);
        EXPECT_STREQ(java->elementAt(0), c.java);
    }
    ASSERT_EQ(cls->getNumberOfConstructorSignatures(), 1);
    const ZOMethodSignature *sig = cls->getConstructorSignature(0);
    ASSERT_EQ(sig->getNumberOfArguments(), 1);
    EXPECT_STREQ(sig->getArgumentType(0), "vxArray");
    EXPECT_EQ(sig->fFlags, 1u);

    EXPECT_TRUE(zodIsGObjectClass(cls));
    EXPECT_TRUE(cls->isGObjectClass(kdClassFor(ROOT_object)));
    // A class of the object model that is no graphics class, and null, both answer false, so
    // callers need no null check first.
    ZOClass foreign("foreign");
    EXPECT_FALSE(zodIsGObjectClass(&foreign));
    EXPECT_FALSE(zodIsGObjectClass(nullptr));
    EXPECT_EQ(kdClassFor(GObject_class)->getOwnProperties().size(), 26u);
    EXPECT_EQ(kdClassFor(GObject_class)->getSuperClass(), nullptr);
}

TEST_F(Fixture, OverridesGoInAfterTheSuperClassAndRefusedRecordsStayNative) {
    KDClass *cls = kdClassFor(SPROCKET_object);
    std::string names;
    // Ten records give nine names. Visible is seventh in g_records but comes out ninth, after
    // Secret and Legacy, and the record named size is missing because Size was already in.
    for (ZOPropInfo *p : cls->getOwnProperties()) names += std::string(p->getName()) + " ";
    EXPECT_EQ(names, "Size SizeMode Mood Name Fixed Fail Secret Legacy Visible ")
        << "the common name goes in last, the clashing twin not at all";
    // The record was made with kVisPublic; publication itself rewrites it when the name is a
    // common one.
    EXPECT_EQ(record(Visible)->visibility, kVisOverride);
    EXPECT_EQ(cls->getProperty("Visible"), info(Visible)) << "the class's own Visible hides the common one";
    EXPECT_NE(kdClassFor(GObject_class)->getProperty("Visible"), info(Visible));
    for (int k = 0; k < SlotCount; ++k) {
        if (k == Twin) continue;
        ASSERT_NE(g_records[k].propInfo, nullptr) << g_records[k].name;
        EXPECT_EQ(zodGetPropInfoRecord(g_records[k].propInfo), &g_records[k]);
    }

    /* The refused record is unlinked; its values still come and go. */
    EXPECT_EQ(info(Twin), nullptr);
    GObject *o = newSprocket();
    ZOPropInfo *size = cls->getProperty("size"); /* without regard to case: Size */
    EXPECT_EQ(size, info(Size));
    int events = 0;
    Probe listener([&](ZOEvent *) { ++events; });
    // With no source given the listener hears the class's prop infos at large, so an event sent by
    // mistake for Twin would be counted too.
    cls->addListener(&listener, nullptr, ZOPropInfo::propertyPreSetEvent());
    // Goes by record, because the name size would find Size instead. The value lands in
    // doubles[Twin], apart from Size's own slot.
    prop_SetDouble(record(Twin), o, 4.0);
    EXPECT_EQ(data(o)->doubles[Twin], 4.0);
    EXPECT_EQ(prop_GetDouble(record(Twin), o), 4.0);
    EXPECT_EQ(events, 0) << "the native path sends nothing";
    prop_SetDouble(record(Size), o, 4.0);
    // At least one, not exactly one, as setting Size can also turn SizeMode manual, which sends
    // its own pre-set event.
    EXPECT_GE(events, 1);
    // The class outlives the test while the listener is on the stack, so it has to come off here.
    cls->removeListener(&listener, nullptr, ZOPropInfo::propertyPreSetEvent());
    HO_Delete(o);
}

TEST_F(Fixture, PropInfosAnswerFromTheRecordsFlagsAndVisibility) {
    struct Case {
        Slot slot;
        bool settable, defaults, visible, grandfathered, abortSet;
    } cases[] = {
        {Size, true, true, true, false, false}, /* bit 6 is set, but Size has a Mode */
        {Mood, true, true, true, false, true},
        {Fixed, false, false, true, false, true},
        {Visible, true, true, true, false, true}, /* an override is shown */
        {Secret, true, true, false, false, true},
        {Legacy, true, true, false, true, true},
    };
    // Fixed has flags 0x3fc, with bits 0 and 1 clear, and is the row that is neither settable nor
    // open to defaults; the other rows have 0x3ff.
    for (const Case &c : cases) {
        KDPropInfo *p = info(c.slot);
        SCOPED_TRACE(p->getName());
        EXPECT_EQ(p->isExternalSetAccess(), c.settable);
        EXPECT_EQ(p->isDefaultAccess(), c.defaults);
        EXPECT_EQ(p->isVisible(), c.visible);
        EXPECT_EQ(p->isGrandfathered(), c.grandfathered);
        EXPECT_EQ(p->isAbortSetAccess(), c.abortSet);
        // True for the settable ones too, so it is not the opposite of isExternalSetAccess.
        EXPECT_TRUE(p->isReadOnly());
        EXPECT_TRUE(p->isExternalGetAccess());
        EXPECT_FALSE(p->isInitAccess());
        EXPECT_STREQ(p->getDisplayName(), g_records[c.slot].name);
    }
    // Compared by address: the prop info points into the record rather than holding a copy, so the
    // 1.5 set in registerClass is what it answers.
    EXPECT_EQ(info(Size)->getFactoryDefault(), &record(Size)->defaultDouble);
    EXPECT_EQ(*static_cast<const double *>(zopiGetFactoryValue(info(Size))), 1.5);
    EXPECT_EQ(info(Mood)->getFactoryDefault(), &record(Mood)->defaultInt);
    EXPECT_EQ(info(Name)->getFactoryDefault(), record(Name)->defaultString) << "the factory string itself";
    // The type name is put together from class name, property name and a suffix: sprocket, Size,
    // Type.
    EXPECT_STREQ(zodtGetName(zopiGetDataType(info(Size))), "sprocketSizeType");
    EXPECT_EQ(ZOTypeRepository::getType("sprocketSizeType"), zopiGetDataType(info(Size)));
}

}  // namespace
}  // namespace sprocket
