/* Setters of owned values, hooks, LimInclude, normals and creation marks. */
#include <cmath>
#include <cstring>
#include <string>

#include "core/common_properties.h"
#include "core/kd_fixture.h"
#include "core/properties.h"
#include "core/property_access.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// An owned value may be set from a pointer into itself. A setter that freed the old value before
// copying the new one would read freed memory in these calls.
TEST_F(Started, OwnedValuesSurviveBeingSetToThemselves) {
    // Made without a parent, so no tree will delete it and the test has to call HO_Delete itself.
    GObject *l = makeChild(LINE_object, nullptr);
    sgo_Tag(l, "a tag of some length");
    sgo_Tag(l, ggo_Tag(l));
    EXPECT_STREQ(ggo_Tag(l), "a tag of some length");
    // Starts two characters into the stored text, so the leading "a " is dropped. Here the new
    // value overlaps the old one without being equal to it, which a plain check for the same
    // pointer would not catch.
    sgo_Tag(l, ggo_Tag(l) + 2) /* a part of the old value */;
    EXPECT_STREQ(ggo_Tag(l), "tag of some length");
    sgo_HelpTopicKey(l, "key");
    sgo_HelpTopicKey(l, ggo_HelpTopicKey(l) + 1);
    EXPECT_STREQ(ggo_HelpTopicKey(l), "ey");
    // Null clears the tag, but the getter still answers with an empty string.
    sgo_Tag(l, nullptr);
    EXPECT_STREQ(ggo_Tag(l), "");

    MCallback cb = StringToMCallback("disp(1)");
    sgo_ButtonDownFcn(l, cb);
    // Destroyed right after the set: the object must have a copy of its own for the later reads to
    // work.
    DestroyMCallback(cb);
    sgo_ButtonDownFcn(l, ggo_ButtonDownFcn(l));
    vxArray *back = MCallbackToMatrix(ggo_ButtonDownFcn(l));
    EXPECT_STREQ(vxArrayToString(back), "disp(1)");
    // One property's stored callback is handed on to the next, so each must copy it; the first and
    // the last still compare equal.
    sgo_DeleteFcn(l, ggo_ButtonDownFcn(l));
    sgo_CreateFcn(l, ggo_DeleteFcn(l));
    EXPECT_TRUE(CompareMCallback(ggo_CreateFcn(l), ggo_ButtonDownFcn(l)));

    vxArray *data = vxCreateDoubleScalar(7);
    sgo_UserData(l, data);
    // The object's value must survive the destruction of the caller's array.
    vxDestroyArray(data);
    vxArray *stored = ggo_UserData(l);
    sgo_UserData(l, stored);
    EXPECT_EQ(ggo_UserData(l), stored) << "the same value again: nothing";
    // A shared copy is another array over the same data, so its address differs from the stored
    // one and the value is really replaced. The 7 must still be there after the old array is let
    // go.
    sgo_UserData(l, vxCreateSharedDataCopy(stored));
    EXPECT_EQ(vxGetScalar(ggo_UserData(l)), 7.0);
    sgo_ApplicationData(l, ggo_UserData(l));
    EXPECT_EQ(vxGetScalar(ggo_ApplicationData(l)), 7.0);
    sgo_UserData(l, nullptr);
    EXPECT_EQ(ggo_UserData(l), nullptr);
    HO_Delete(l);
}

TEST_F(Started, ReplacingASetHookWarns) {
    GObject *l = makeChild(LINE_object, nullptr);
    // Lambdas without captures turn into plain function pointers, as the setters take them.
    auto hookA = [](GObject *) {};
    auto hookB = [](GObject *) {};
    auto writer = [](GObject *, const char *, void *) {};
    // Emptied before each step, so that the text found afterwards can only come from the call just
    // made.
    vxSetLastWarning("", "");
    sgo_DestroyCallback(l, hookA);
    EXPECT_STREQ(vxGetLastWarnMsg(), "");
    sgo_DestroyCallback(l, hookB);
    EXPECT_STREQ(vxGetLastWarnMsg(), "Someone else's GObject DestroyCallback just got stomped");
    vxSetLastWarning("", "");
    sgo_DestroyCallback(l, nullptr);
    EXPECT_STREQ(vxGetLastWarnMsg(), "") << "clearing a hook does not warn";
    sgo_WriteCallback(l, writer);
    // The same writer a second time still warns: what counts is that a hook is already set, not
    // whether the new one differs.
    sgo_WriteCallback(l, writer);
    EXPECT_STREQ(vxGetLastWarnMsg(), "Someone else's GObject WriteCallback just got stomped");
    sgo_WriteCallback(l, nullptr);
    HO_Delete(l);
}

TEST_F(Started, ContextMenuAndLimitsFields) {
    GObject *l = makeChild(LINE_object, nullptr);
    // -1 stands for no menu, both before the first set and after -1 is stored.
    EXPECT_EQ(ggo_uicontextmenu(l), -1.0) << "none while nothing is stored";
    sgo_uicontextmenu(l, 3.5);
    EXPECT_EQ(ggo_uicontextmenu(l), 3.5);
    sgo_uicontextmenu(l, -1.0);
    EXPECT_EQ(ggo_uicontextmenu(l), -1.0);

    // The order matters: setter k must write element k of the limit-include array, so x, y, z, c
    // and a are 0 to 4.
    void (*const setters[])(GObject *, int) = {sgo_xliminclude, sgo_yliminclude, sgo_zliminclude, sgo_climinclude,
                                               sgo_aliminclude};
    for (int k = 0; k < 5; ++k) {
        setters[k](l, 0);
        EXPECT_EQ(ggo_liminclude(l)[k], 0);
        // 7 is stored as 1, so readers may compare with 1.
        setters[k](l, 7);
        EXPECT_EQ(ggo_liminclude(l)[k], 1) << "any non-zero value is on";
    }
    const double limits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    sgo_datalimits(l, limits);
    EXPECT_EQ(ggo_datalimits(l)[9], 9.0);
    // Null resets the limits to NaN, which differs from every number and so cannot be taken for a
    // real limit.
    sgo_datalimits(l, nullptr);
    EXPECT_TRUE(std::isnan(ggo_datalimits(l)[0]));
    sgo_Interruptible(l, 5);
    EXPECT_TRUE(ggo_interruptible(l));
    HO_Delete(l);
}

TEST_F(Started, NormalsAndNormalMode) {
    GObject *p = makeChild(PATCH_object, nullptr);
    vxArray *n = vxCreateDoubleMatrix(3, 3, vxREAL);
    // The mode is put to auto first, as otherwise the switch to manual made by sgo_VertexNormals
    // could not be seen.
    sgo_NormalMode_raw(p, 1);
    sgo_auxnormals(p, n);
    sgo_VertexNormals(p, n);
    EXPECT_NE(ggo_VertexNormals_raw(p), nullptr);
    EXPECT_EQ(ggo_NormalMode(p), 0) << "given normals make the mode manual";
    EXPECT_EQ(ggo_auxnormals(p), nullptr) << "and drop the auxiliary ones";

    // With this flag up the setter treats the normals as initial values, so neither the mode nor
    // the auxiliary normals are touched.
    g_kdFlags.internalSet = 1;
    sgo_auxnormals(p, n);
    sgo_NormalMode_raw(p, 1);
    sgo_VertexNormals(p, n);
    EXPECT_EQ(ggo_NormalMode(p), 1) << "initial values leave the mode alone";
    EXPECT_NE(ggo_auxnormals(p), nullptr);
    // The flag is global and has to go down again, or the sets below would also count as initial
    // ones.
    g_kdFlags.internalSet = 0;

    // The mode is still 1 here. Going through 0 first makes the next call a real change to auto,
    // which is what clears the arrays.
    sgo_NormalMode(p, 0);
    sgo_NormalMode(p, 1);
    EXPECT_EQ(ggo_VertexNormals_raw(p), nullptr) << "auto clears both arrays";
    EXPECT_EQ(ggo_auxnormals(p), nullptr);
    // The raw getter above only shows what is stored, while this one may compute normals; the
    // patch has no parent, so there is no axes to compute them for.
    EXPECT_EQ(ggo_VertexNormals(p), nullptr) << "outside an axes nothing is computed";
    vxDestroyArray(n);
    HO_Delete(p);
}

// NaN compares unequal to everything, itself included, and is neither below nor above any number.
// A setter that looks for a change with < and > would miss both steps tested here.
TEST_F(Started, StrengthsTreatNaNAsAValueOfItsOwn) {
    GObject *s = makeChild(SURFACE_object, nullptr);
    // Setters and getters are paired by position, so the two arrays must keep the same order.
    void (*const setters[])(GObject *, double) = {sgo_AmbientStrength, sgo_DiffuseStrength, sgo_SpecularStrength,
                                                  sgo_SpecularColorReflectance, sgo_SpecularExponent};
    double (*const getters[])(const GObject *) = {ggo_AmbientStrength, ggo_DiffuseStrength, ggo_SpecularStrength,
                                                  ggo_SpecularColorReflectance, ggo_SpecularExponent};
    for (int k = 0; k < 5; ++k) {
        setters[k](s, 5.0);
        EXPECT_EQ(getters[k](s), 5.0);
        setters[k](s, std::nan(""));
        EXPECT_TRUE(std::isnan(getters[k](s))) << "5 -> NaN is a change";
        setters[k](s, 5.0);
        EXPECT_EQ(getters[k](s), 5.0) << "NaN -> 5 is a change";
    }
    sgo_FaceLighting(s, 2);
    EXPECT_EQ(ggo_FaceLighting(s), 2);
    HO_Delete(s);
}

TEST_F(Started, CreationMarksFollowTheAccessFlags) {
    GObject *l = makeChild(LINE_object, nullptr);
    ClassPropertyTable *table = goGetPropertyTable(l);
    ASSERT_NE(table, nullptr);
    // The marks run parallel to the class's property table, so a property's place there is also
    // the index of its mark. A name that is not found gives -1, which the assertion below stops
    // before it is used as an index.
    auto position = [&](const char *name) {
        for (int i = 0; i < table->count; ++i)
            if (std::strcmp(table->records[i]->name, name) == 0) return i;
        return -1;
    };
    struct Row {
        const char *name;
        int mode;
        int marked;
    };
    // The mode decides as well as the property: Type is marked in mode 1 but not in mode 2.
    const Row rows[] = {
        {"BeingDeleted", 0, 1}, {"Visible", 0, 0}, {"Selected", 0, 1}, {"ApplicationData", 0, 0},
        {"Type", 1, 1},         {"Children", 1, 1}, {"Tag", 1, 0},     {"UserData", 1, 0},
        {"Visible", 2, 0},      {"Type", 2, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " mode " + std::to_string(r.mode));
        // The marks are made anew for each row and freed at its end, so no row sees what another
        // mode left behind.
        alloc_propmarks(l, r.mode);
        ASSERT_NE(ggo_propmarks(l), nullptr);
        int pos = position(r.name);
        ASSERT_GE(pos, 0);
        EXPECT_EQ(ggo_propmarks(l)[pos], r.marked);
        free_propmarks(l);
        EXPECT_EQ(ggo_propmarks(l), nullptr);
    }
    HO_Delete(l);
}

TEST_F(Started, CommonListHasTheTwentySixRecords) {
    ClassPropertyList *list = get_GObject_PropertyList();
    // Asserted before the records are indexed below. Adding a common property means changing this
    // number.
    ASSERT_EQ(list->count, 26);
    struct Row {
        int index;
        const char *name;
        uint32_t flags;
        int visibility;
        int type;
    };
    // A sample of 12 of the 26 records. They are found by index, so a record that has moved away
    // from its constant shows up as a wrong name.
    const Row rows[] = {
        {kGOBeingDeleted, "BeingDeleted", 0x380, 0, kTypeEnum},   {kGOChildren, "Children", 0x001, 0, kTypeNReals},
        {kGOHelpTopicKey, "HelpTopicKey", 0x3ff, 5, kTypeString}, {kGOParent, "Parent", 0x3c1, 0, kTypeHandle},
        {kGOSelected, "Selected", 0x1e1, 0, kTypeEnum},           {kGOType, "Type", 0x1e0, 0, kTypeEnum},
        {kGOUIContextMenu, "UIContextMenu", 0x3e1, 0, kTypeHandle}, {kGOUserData, "UserData", 0x3ff, 0, kTypeMatrix},
        {kGOApplicationData, "ApplicationData", 0x3f4, 5, kTypeMatrix}, {kGOALimInclude, "ALimInclude", 0x3ff, 5, kTypeEnum},
        {kGOSerializable, "Serializable", 0x3ff, 5, kTypeEnum},   {kGOButtonDownFcn, "ButtonDownFcn", 0x3ff, 0, kTypeCallback},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const PropertyRecord *rec = list->records[r.index];
        EXPECT_STREQ(rec->name, r.name);
        EXPECT_EQ(rec->flags, r.flags);
        EXPECT_EQ(rec->visibility, r.visibility);
        EXPECT_EQ(rec->type, r.type);
    }
    // BeingDeleted and Type have no set function at all, so code that sets properties has to test
    // for null before calling it.
    EXPECT_EQ(list->records[kGOBeingDeleted]->set, nullptr);
    EXPECT_EQ(list->records[kGOType]->set, nullptr);
    // Compared by address: Type uses the very table of class names that the class registry gives
    // out, not a copy of it.
    EXPECT_EQ(list->records[kGOType]->enums, utGetQNTClassesEnumStrs());
}

}  // namespace
