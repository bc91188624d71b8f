/* Bean classes through their commands and exports: records named from the
 * bean's description, bean indices reused lowest first, callbacks that
 * tell the Java side only when they start or stop being executable, and
 * instances that come from Java shown as handles and let go again. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bridge/bean_classes.h"
#include "bridge/bean_properties.h"
#include "core/command_handlers.h"
#include "core/kd_fixture.h"
#include "core/objects.h"
#include "core/property.h"
#include "vlj.h"
#include "vx.h"

namespace {

using Args = std::vector<vljValue>;

void defineTestBean() {
    vljClassSpec spec{"test/Lamp", "", {}, {}};
    spec.methods.push_back({"<init>", "()V", false, [](vljObject, Args &) { return vljValue{}; }});
    spec.methods.push_back({"getVisible", "()Z", false,
                            [](vljObject self, Args &) { return vljPeekField(self, "visible"); }});
    spec.methods.push_back({"setVisible", "(Z)V", false, [](vljObject self, Args &a) {
                                vljPokeField(self, "visible", a[0]);
                                return vljValue{};
                            }});
    vljDefineClass(spec);
    vljSetBeanEvents("test/Lamp", {{"action", 0}, {"Action", 0}, {"", 0}, {"dropped", 0}});
}

struct BeanClasses : kdtest::Started {
    void SetUp() override {
        kdtest::Started::SetUp();
        vljInit();
        defineTestBean();
        vljBeanLog().clear();
    }
    void command(void (*gateway)(int, vxArray **, int, const vxArray **), std::vector<vxArray *> args,
                 vxArray **out = nullptr) {
        vxArray *plhs[1] = {nullptr};
        std::vector<const vxArray *> in(args.begin(), args.end());
        gateway(out ? 1 : 0, plhs, static_cast<int>(in.size()), in.data());
        if (out) *out = plhs[0];
        for (vxArray *a : args) vxDestroyArray(a);
    }
    double create(const char *cls) {
        vxArray *h = nullptr;
        command(hcreate, {vxCreateString(cls)}, &h);
        double v = vxGetScalar(h);
        vxDestroyArray(h);
        return v;
    }
    void registerLamp() { command(hregister, {vxCreateString("lamp"), vxCreateString("bean"), vxCreateString("test.Lamp")}); }
    size_t logged(const std::string &entry) {
        return static_cast<size_t>(std::count(vljBeanLog().begin(), vljBeanLog().end(), entry));
    }
};

TEST_F(BeanClasses, RecordsAreNamedFromTheDescription) {
    registerLamp();
    double h = create("lamp");
    GObject *o = handle2gobject(h);
    ASSERT_NE(o, nullptr);
    ClassPropertyTable *table = goGetPropertyTable(o);
    std::vector<std::string> names;
    for (int i = 0; i < table->count; ++i) names.push_back(table->records[i]->name);
    for (const char *n : {"ActionCallback", "ActionCallbackData", "ActionCallback_", "ActionCallback_Data"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    /* An unnamed event ends the events: the one after it is dropped. */
    EXPECT_EQ(std::find(names.begin(), names.end(), "DroppedCallback"), names.end());
    /* The bean's visible overrides the common Visible and reaches the bean. */
    EXPECT_EQ(std::count(names.begin(), names.end(), "Visible"), 1);
    vxArray *off = vxCreateString("off");
    GO_Set(o, "Visible", off);
    vxDestroyArray(off);
    vljValue v = vljPeekField(asBeanObject(o)->javaInstance, "visible");
    EXPECT_EQ(v.tag, 'Z');
    EXPECT_EQ(v.i, 0);
    HO_Delete(o);
}

TEST_F(BeanClasses, BeanIndicesAreReusedLowestFirst) {
    registerLamp();
    double a = create("lamp"), b = create("lamp"), c = create("lamp");
    (void)a, (void)c;
    HO_Delete(handle2gobject(b));
    vljBeanLog().clear();
    create("lamp");
    create("lamp");
    EXPECT_EQ(logged("makeBeanInstance 2"), 1u);
    EXPECT_EQ(logged("makeBeanInstance 4"), 1u);
}

TEST_F(BeanClasses, CallbacksTellTheJavaSideOnlyWhenTheyStartOrStop) {
    registerLamp();
    GObject *o = handle2gobject(create("lamp"));
    auto setCallback = [&](const char *code) {
        vxArray *v = vxCreateString(code);
        GO_Set(o, "ActionCallback", v);
        vxDestroyArray(v);
    };
    setCallback("disp(1)");
    setCallback("disp(2)");
    EXPECT_EQ(logged("addCallback 1 0"), 1u);
    EXPECT_EQ(logged("removeCallback 1 0"), 0u);
    setCallback("");
    EXPECT_EQ(logged("removeCallback 1 0"), 1u);
    HO_Delete(o);
}

TEST_F(BeanClasses, InstancesFromJavaBecomeHandlesAndAreLetGo) {
    kdInitJavaHooks();
    ASSERT_NE(ojGetExternalDoubleConverter(), nullptr);
    vljClass cls = vljFindClass("test/Lamp");
    vljObject lamp = vljCreateObject(cls, vljGetConstructor(cls, "()V"));
    vxArray *ja = vljCreateJavaArray(lamp);
    double h = ojGetExternalDoubleConverter()(ja);
    EXPECT_NE(h, -1.0);
    EXPECT_EQ(ojGetExternalDoubleConverter()(ja), h); /* the same instance, the same object */
    GObject *o = handle2gobject(h);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(bean_IsJavaCreated(o));
    EXPECT_EQ(utGetClassNum("test.Lamp"), kdRegisterJavaClass("test.Lamp"));
    /* Made from Java: no parent. */
    EXPECT_EQ(handle2gobject(ggo_parent_handle(o)), nullptr);
    kdDestroyJavaObject(h);
    EXPECT_NE(handle2gobject(h), nullptr);
    ojGetExternalDoubleDestroyListener()(h);
    EXPECT_EQ(handle2gobject(h), nullptr);
    vxDestroyArray(ja);
    vljReleaseObject(lamp);
}

}  // namespace

namespace {

/* Every Java call of registering a class, making an object, setting and
 * reading it and deleting it fails in turn: each run ends with a host error
 * or success, never a crash, a leaked reference or a half-made class. */
TEST_F(BeanClasses, AFailureAtEveryJavaCallOfRegistrationAndUse) {
    size_t locals = vljLocalRefCount();
    bool completed = false;
    size_t runs = 0;
    for (size_t nth = 1; !completed && nth < 400; ++nth, ++runs) {
        std::string name = "lamp" + std::to_string(nth);
        vljFailCall(nth);
        try {
            command(hregister, {vxCreateString(name.c_str()), vxCreateString("bean"), vxCreateString("test.Lamp")});
            GObject *o = handle2gobject(create(name.c_str()));
            ASSERT_NE(o, nullptr);
            vxArray *off = vxCreateString("off");
            GO_Set(o, "Visible", off);
            vxDestroyArray(off);
            vxDestroyArray(GO_Get(o, "Visible"));
            HO_Delete(o);
            completed = vljCallCount() < nth;
        } catch (const HostError &) {
        }
        vljFailCall(0);
        vljClearExceptionError();
        EXPECT_EQ(vljLocalRefCount(), locals) << "failing call " << nth;
        /* A class that failed to register is not left behind half made. */
        int32_t c = utGetClassNum(name.c_str());
        if (c != -1) {
            EXPECT_NO_THROW(create(name.c_str())) << nth;
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(runs, 10u); /* the walk reached past the registration's first calls */
    EXPECT_EQ(vljFaultCount(), 0u) << vljLastFault();
}

}  // namespace

namespace {

/* An int property with an enumeration takes the words and sends their
 * values. */
TEST_F(BeanClasses, EnumeratedIntPropertiesTakeWordsAndSendValues) {
    vljClassSpec spec{"test/Dial", "", {}, {}};
    spec.methods.push_back({"<init>", "()V", false, [](vljObject, Args &) { return vljValue{}; }});
    spec.methods.push_back({"getLevel", "()I", false,
                            [](vljObject self, Args &) { return vljPeekField(self, "level"); }});
    spec.methods.push_back({"setLevel", "(I)V", false, [](vljObject self, Args &a) {
                                vljPokeField(self, "level", a[0]);
                                return vljValue{};
                            }});
    vljDefineClass(spec);
    vljSetBeanEnum("test/Dial", "level", {{"low", 0}, {"high", 5}});
    command(hregister, {vxCreateString("dial"), vxCreateString("bean"), vxCreateString("test.Dial")});
    GObject *o = handle2gobject(create("dial"));
    ASSERT_NE(o, nullptr);
    vxArray *high = vxCreateString("high");
    GO_Set(o, "Level", high);
    vxDestroyArray(high);
    EXPECT_EQ(vljPeekField(asBeanObject(o)->javaInstance, "level").i, 5);
    vxArray *back = GO_Get(o, "Level");
    char *text = vxArrayToString(back);
    EXPECT_STREQ(text, "high");
    vxFree(text);
    vxDestroyArray(back);
    vxArray *other = vxCreateString("medium");
    EXPECT_THROW(GO_Set(o, "Level", other), HostError);
    vxDestroyArray(other);
    EXPECT_EQ(vljPeekField(asBeanObject(o)->javaInstance, "level").i, 5);
    HO_Delete(o);
}

}  // namespace
