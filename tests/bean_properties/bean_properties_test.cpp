/* Bean property accessors: records copied from the templates call a test
 * bean's Java getters and setters on the object's instance; values cross
 * through the Java value and Java object types; a Java exception becomes a
 * host error; class descriptions turn event data into structures. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/bean_properties.h"
#include "core/kd_fixture.h"
#include "core/value_records.h"
#include "ut.h"
#include "vlj.h"
#include "vx.h"

namespace {

using Args = std::vector<vljValue>;

/* A bean whose getter getX and setter setX store field x; "getBroken"
 * throws. */
void defineGadget() {
    // The spec only gathers methods; the class exists once vljDefineClass has taken it, so each
    // method must be added before that call.
    vljClassSpec spec{"test/Gadget", "", {}, {}};
    spec.methods.push_back({"<init>", "()V", false, [](vljObject, Args &) { return vljValue{}; }});
    // Each row pairs a field with its JVM type descriptor, which becomes both the getter's return
    // type and the setter's parameter. "[D" is an array of double and "[[D" an array of such
    // arrays.
    struct P {
        const char *field, *sig;
    } props[] = {{"Count", "I"},     {"On", "Z"},       {"Level", "D"},      {"Label", "Ljava/lang/String;"},
                 {"Tint", "Ljava/awt/Color;"},          {"Spot", "Ljava/awt/Point;"},
                 {"Box", "Ljava/awt/Rectangle;"},       {"Data", "[D"},      {"Grid", "[[D"},
                 {"Big", "J"},       {"Thing", "Ljava/lang/Object;"}, {"Names", "[Ljava/lang/String;"}};
    for (const P &p : props) {
        // The accessors run long after this loop has ended, so each lambda captures its own copy
        // of the name instead of a reference to f or p.
        std::string f = p.field;
        // The getter hands back just what the setter stored under the same name, so a difference
        // in a round trip comes from the conversions and not from the bean.
        spec.methods.push_back({"get" + f, std::string("()") + p.sig, false, [f](vljObject self, Args &) {
                                    return vljPeekField(self, f.c_str());
                                }});
        spec.methods.push_back({"set" + f, std::string("(") + p.sig + ")V", false, [f](vljObject self, Args &a) {
                                    vljPokeField(self, f.c_str(), a[0]);
                                    return vljValue{};
                                }});
    }
    // Throwing only marks a Java exception as pending; the C++ body runs on and must return
    // something. The 1 must never reach the host as a property value.
    spec.methods.push_back({"getBroken", "()I", false, [](vljObject, Args &) {
                                vljThrowNew("java/lang/IllegalStateException", "broken getter");
                                return vljValue::ofInt(1);
                            }});
    // This takes a string so that the caller has a Java argument to release even when the call
    // fails.
    spec.methods.push_back({"setBroken", "(Ljava/lang/String;)V", false, [](vljObject, Args &) {
                                vljThrowNew("java/lang/IllegalArgumentException", "broken setter");
                                return vljValue{};
                            }});
    vljDefineClass(spec);
}

// Holds one Gadget instance inside a hand-made BeanObject. Each test must leave as many local
// references as it found and cause no fault in the Java layer, which TearDown checks.
struct Beans : kdtest::Started {
    void SetUp() override {
        kdtest::Started::SetUp();
        vljInit();
        defineGadget();
        cls = vljFindClass("test/Gadget");
        vljObject local = vljCreateObject(cls, vljGetConstructor(cls, "()V"));
        // Zeroed memory leaves the fields other than javaInstance null or zero. It comes from
        // utCalloc, so TearDown gives it back with utFree and not with delete.
        bean = static_cast<BeanObject *>(utCalloc(1, sizeof(BeanObject)));
        // The bean needs a global reference because the local one is released on the next line,
        // and the instance has to last for the whole test.
        bean->javaInstance = vljNewGlobalRef(local);
        vljReleaseObject(local);
        // The baseline is taken last, so whatever the set-up still holds, such as cls, is not
        // counted against the test.
        locals = vljLocalRefCount();
    }
    void TearDown() override {
        // The exception state is cleared before counting, so that nothing kept for an expected
        // Java exception is mistaken for a leak of the test.
        vljClearExceptionError();
        // The counts must be equal, so a reference released once too often fails here as well as
        // one that was forgotten.
        EXPECT_EQ(vljLocalRefCount(), locals) << "a local reference leaked";
        EXPECT_EQ(vljFaultCount(), 0u) << vljLastFault();
        // The instance is reachable only through the bean's field, so its reference must go before
        // the bean's memory does.
        vljReleaseObject(bean->javaInstance);
        utFree(bean);
        kdtest::Started::TearDown();
    }
    /* A record of the Java type for bean property name (signature sig). */
    BeanPropInfo record(int javaType, const char *name, const char *sig) {
        // The template is copied, so the changes below stay in this record. The accessors receive
        // only the address of rec and find the Java methods from there, so rec must remain inside
        // its BeanPropInfo while in use.
        BeanPropInfo r = beanTemplateForJavaType(javaType);
        r.rec.name = name;
        r.javaType = javaType;
        r.simple = true;
        // Name and signature must match a method of defineGadget exactly: "Count" with "I" looks
        // up getCount "()I", and below setCount "(I)V".
        r.getter = vljGetMethod(cls, (std::string("get") + name).c_str(), (std::string("()") + sig).c_str());
        r.setter = vljGetMethod(cls, (std::string("set") + name).c_str(), (std::string("(") + sig + ")V").c_str());
        return r;
    }
    GObject *obj() { return &bean->base; }
    /* Sets a host value through the record's converter (kConvertDone or
     * kConvertRejected). */
    int set(BeanPropInfo &r, vxArray *value) {
        // The value is used up here, whether accepted or rejected; a caller that needs it
        // afterwards must duplicate it first, as NumericArraysKeepTheirRank does.
        int status = prop_set_convert_fcn(&r.rec)(value, obj(), &r.rec, nullptr, nullptr, r.rec.enums);
        vxDestroyArray(value);
        return status;
    }
    /* ... and reads it back. */
    vxArray *setAndGet(BeanPropInfo &r, vxArray *value) {
        // A rejected value is reported but the read still happens, so the caller gets an array in
        // either case and must destroy it.
        EXPECT_EQ(set(r, value), kConvertDone);
        return prop_get_convert_fcn(&r.rec)(&r.rec, obj(), 0, nullptr, r.rec.enums);
    }
    vljClass cls = nullptr;
    BeanObject *bean = nullptr;
    size_t locals = 0;
};

std::string text(const vxArray *a) {
    // A value that yields no string reads as "", so an expected "" cannot tell an empty text from
    // a failed conversion. The characters are copied before the buffer is freed.
    char *s = vxArrayToString(a);
    std::string r = s ? s : "";
    vxFree(s);
    return r;
}

TEST_F(Beans, TemplatesFollowTheJavaTypeCode) {
    // Several codes share one record type: 0, 1, 3, 6 and 15 all become kTypeJavaObject, and 13
    // and 14 both become kTypeMatrix. The negative code -3 is treated like 16.
    struct Row {
        int code;
        int type;
    } rows[] = {{0, kTypeJavaObject}, {1, kTypeJavaObject}, {2, kTypeEnum},     {3, kTypeJavaObject},
                {5, kTypeInt},        {6, kTypeJavaObject}, {8, kTypeDouble},   {9, kTypeString},
                {10, kTypeColorOrNone}, {11, kTypePoint},   {12, kTypeRect},    {13, kTypeMatrix},
                {14, kTypeMatrix},    {15, kTypeJavaObject}, {16, kTypeJavaGlobal}, {-3, kTypeJavaGlobal}};
    for (const Row &r : rows) EXPECT_EQ(beanTemplateForJavaType(r.code).rec.type, r.type) << r.code;
    EXPECT_EQ(beanTemplateForJavaType(8).rec.defaultDouble, -1.0);
    EXPECT_EQ(beanTemplate(BeanTemplate::EventData).rec.flags, 896u);
    // The record type alone does not pick the converter: code 15 has the same type as code 0 but a
    // converter of its own for string arrays.
    EXPECT_EQ(beanTemplateForJavaType(15).fromMatrix, Matrix_to_JavaStringArray);
    EXPECT_EQ(beanTemplateForJavaType(7).fromMatrix, Matrix_to_JavaValue);
}

TEST_F(Beans, ValuesCrossToTheBeanAndBack) {
    BeanPropInfo count = record(5, "Count", "I");
    vxArray *a = setAndGet(count, vxCreateDoubleScalar(12));
    EXPECT_EQ(vxGetScalar(a), 12);
    vxDestroyArray(a);
    // A Java int could hold -1, yet this record refuses it. The refusal is a status and not an
    // exception, so set still destroys the value.
    EXPECT_EQ(set(count, vxCreateDoubleScalar(-1)), kConvertRejected);

    BeanPropInfo on = record(2, "On", "Z");
    a = setAndGet(on, vxCreateString("on"));
    EXPECT_EQ(text(a), "on");
    vxDestroyArray(a);
    // A word that is neither state is rejected in the same way, without an exception.
    EXPECT_EQ(set(on, vxCreateString("maybe")), kConvertRejected);

    BeanPropInfo level = record(8, "Level", "D");
    a = setAndGet(level, vxCreateDoubleScalar(2.5));
    EXPECT_EQ(vxGetScalar(a), 2.5);
    vxDestroyArray(a);

    BeanPropInfo label = record(9, "Label", "Ljava/lang/String;");
    a = setAndGet(label, vxCreateString("hello"));
    EXPECT_EQ(text(a), "hello");
    vxDestroyArray(a);

    BeanPropInfo spot = record(11, "Spot", "Ljava/awt/Point;");
    vxArray *pv = vxCreateDoubleMatrix(1, 2, vxREAL);
    // The two coordinates differ, so swapping x and y on the way would show.
    vxGetPr(pv)[0] = 3;
    vxGetPr(pv)[1] = 4;
    a = setAndGet(spot, pv);
    EXPECT_EQ(vxGetPr(a)[0], 3);
    EXPECT_EQ(vxGetPr(a)[1], 4);
    vxDestroyArray(a);

    BeanPropInfo box = record(12, "Box", "Ljava/awt/Rectangle;");
    vxArray *bv = vxCreateDoubleMatrix(1, 4, vxREAL);
    // The values 10, 20, 30 and 40 are all different, so position and size cannot be exchanged
    // unnoticed.
    for (int k = 0; k < 4; ++k) vxGetPr(bv)[k] = 10 * (k + 1);
    a = setAndGet(box, bv);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(vxGetPr(a)[k], 10 * (k + 1)) << k;
    vxDestroyArray(a);

    BeanPropInfo tint = record(10, "Tint", "Ljava/awt/Color;");
    vxArray *cv = vxCreateDoubleMatrix(1, 3, vxREAL);
    vxGetPr(cv)[0] = 1;
    vxGetPr(cv)[2] = 0.2;
    a = setAndGet(tint, cv);
    EXPECT_EQ(vxGetPr(a)[0], 1.0);
    // A java.awt.Color keeps eight bits per channel: 0.2 times 255 is 51, which reads back as
    // 51/255. The tolerance allows for rounding in that division.
    EXPECT_NEAR(vxGetPr(a)[2], 51.0 / 255.0, 1e-12);
    vxDestroyArray(a);
}

TEST_F(Beans, NumericArraysKeepTheirRank) {
    BeanPropInfo data = record(13, "Data", "[D");
    vxArray *row = vxCreateDoubleMatrix(1, 3, vxREAL);
    for (int k = 0; k < 3; ++k) vxGetPr(row)[k] = k + 1;
    vxArray *a = setAndGet(data, row);
    // Reading the field directly shows the Java array itself, without the getter's conversion: a
    // 1-by-3 row must arrive as one array of three doubles and not as an array holding one row.
    vljValue stored = vljPeekField(bean->javaInstance, "Data");
    EXPECT_EQ(vljGetClassName(stored.l), "[D");
    EXPECT_EQ(vljGetArrayLength(stored.l), 3u);
    // The peek returned a reference of its own; without this release the count in TearDown would
    // be off.
    vljReleaseObject(stored.l);
    EXPECT_EQ(vxGetN(a), 3u);
    vxDestroyArray(a);

    BeanPropInfo grid = record(14, "Grid", "[[D");
    vxArray *m = vxCreateDoubleMatrix(2, 2, vxREAL);
    // Values run down the columns, so element 1 is below element 0 and element 2 beside it. A
    // transposed result would swap the 1 and the 2 and fail the comparison.
    for (int k = 0; k < 4; ++k) vxGetPr(m)[k] = k;
    // The copy has to be made now, because setAndGet destroys m.
    vxArray *copy = vxDuplicateArray(m);
    a = setAndGet(grid, m);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(a, copy, 1));
    vxDestroyArray(a);
    vxDestroyArray(copy);
}

TEST_F(Beans, PropertiesWithoutGettersReadAsZeroOfTheirKind) {
    for (int code : {0, 2, 5, 6, 8, 9, 10, 11, 12, 13, 16}) {
        // The template is used directly because record() would fill in a getter, and its absence
        // is what is tested.
        BeanPropInfo r = beanTemplateForJavaType(code);
        r.javaType = code;
        PropGetConvertFcn get = prop_get_convert_fcn(&r.rec);
        // This must stop the test on failure, since the pointer is called on the next line.
        ASSERT_NE(get, nullptr) << code;
        vxArray *a = get(&r.rec, obj(), 0, nullptr, r.rec.enums);
        switch (code) {
        case 2: EXPECT_EQ(text(a), "off"); break;
        case 10: EXPECT_EQ(text(a), "none"); break; /* a null colour */
        case 5:
        case 8: EXPECT_EQ(vxGetScalar(a), 0) << code; break;
        case 12: EXPECT_EQ(vxGetNumberOfElements(a), 4u); break; /* a zeroed rectangle */
        case 6: EXPECT_EQ(vxGetScalar(a), 0); break;            /* a long of 0 */
        // Codes 0, 9, 11, 13 and 16 end here: a missing point is empty, while a missing rectangle
        // above still has four elements.
        default: EXPECT_TRUE(vxIsEmpty(a)) << code; break;
        }
        vxDestroyArray(a);
    }
}

TEST_F(Beans, JavaValuesOfLongAndObjectCodes) {
    BeanPropInfo big = record(6, "Big", "J");
    // 1e15 is far beyond a 32-bit int but below 2 to the 53rd, about 9.007e15, so a double holds
    // it exactly and the comparison needs no tolerance.
    vxArray *a = setAndGet(big, vxCreateDoubleScalar(1e15));
    EXPECT_EQ(vxGetScalar(a), 1e15);
    vxDestroyArray(a);
    BeanPropInfo thing = record(16, "Thing", "Ljava/lang/Object;");
    a = setAndGet(thing, vxCreateDoubleScalar(1)); /* as a java.lang.Double */
    EXPECT_EQ(vxGetScalar(a), 1);
    vxDestroyArray(a);
    vljString s = vljCreateString("wrapped");
    vxArray *ja = vljCreateJavaArray(s);
    // The Java array must keep the string alive by itself, as the local reference is gone before
    // the value is set.
    vljReleaseObject(s);
    a = setAndGet(thing, ja);
    EXPECT_EQ(text(a), "wrapped");
    vxDestroyArray(a);
    BeanPropInfo names = record(15, "Names", "[Ljava/lang/String;");
    vxArray *cell = vxCreateCellMatrix(1, 2);
    // The cell takes over the strings put into it, so destroying the cell inside set frees them
    // too.
    vxSetCell(cell, 0, vxCreateString("a"));
    vxSetCell(cell, 1, vxCreateString("bb"));
    a = setAndGet(names, cell);
    ASSERT_TRUE(vxIsCell(a));
    EXPECT_EQ(text(vxGetCell(a, 1)), "bb");
    vxDestroyArray(a);
}

TEST_F(Beans, JavaValueCopiesAndEquality) {
    JavaValue *x = javaValue_new(5);
    x->i = 3;
    // The copy must be independent: changing y->i to 4 below makes the two unequal, which it could
    // not do if they shared storage.
    auto *y = static_cast<JavaValue *>(javaValue_copy(x, nullptr));
    EXPECT_TRUE(javaValue_equal(x, y));
    y->i = 4;
    EXPECT_FALSE(javaValue_equal(x, y));
    JavaValue *s1 = javaValue_new(9), *s2 = javaValue_new(9);
    vljString a = vljCreateString("same"), b = vljCreateString("same");
    // A JavaValue outlives the local references, so it holds global ones. The two strings are
    // separate Java objects with equal text.
    s1->l = vljNewGlobalRef(a);
    s2->l = vljNewGlobalRef(b);
    vljReleaseObject(a);
    vljReleaseObject(b);
    EXPECT_TRUE(javaValue_equal(s1, s2)); /* by equals, not identity */
    JavaValue *empty = javaValue_new(9);
    // A filled value and a fresh one of the same code are unequal; the comparison has to cope with
    // an object on one side only.
    EXPECT_FALSE(javaValue_equal(s1, empty));
    EXPECT_FALSE(javaValue_equal(x, s1)); /* different codes */
    for (JavaValue *v : {x, y, s1, s2, empty}) javaValue_free(v);
}

TEST_F(Beans, JavaExceptionsBecomeHostErrorsAndSettersReleaseTheirArgumentFirst) {
    // record() cannot build this one: getBroken returns an int while setBroken takes a string, so
    // no single signature fits both.
    BeanPropInfo broken = beanTemplateForJavaType(5);
    broken.javaType = 5;
    broken.getter = vljGetMethod(cls, "getBroken", "()I");
    try {
        broken.rec.get(obj(), &broken.rec);
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        // Only part of the message is compared, so the host error may add text around the Java
        // message.
        EXPECT_NE(e.message().find("broken getter"), std::string::npos) << e.message();
    }
    BeanPropInfo setter = beanTemplateForJavaType(9);
    setter.javaType = 9;
    setter.setter = vljGetMethod(cls, "setBroken", "(Ljava/lang/String;)V");
    // The text becomes a Java string before the failing call. The setter must release that string
    // before it throws the host error, or TearDown finds one local reference too many.
    EXPECT_THROW(setter.rec.set(obj(), pointer_cell("x"), &setter.rec), HostError);
    // Once turned into a host error, the Java exception must no longer be pending, or later Java
    // calls would run into it.
    EXPECT_FALSE(vljExceptionCheck());
}

TEST_F(Beans, EventDataThroughClassDescriptions) {
    /* Type 20: a structure with an int field, a string field and a field
     * holding another bean's instance. */
    vljClass infoClass = vljFindClass("com/quintaris/xpi/bean/ClassInfo");
    vljObject info = vljCreateObject(infoClass, vljGetConstructor(infoClass, "()V"));
    vljClass strings = vljFindClass("java/lang/String");
    auto stringArray = [&](std::vector<const char *> words) {
        vljObject arr = vljCreateObjectArray(words.size(), strings, nullptr);
        for (size_t k = 0; k < words.size(); ++k) {
            vljString s = vljCreateString(words[k]);
            vljSetObjectArrayElement(arr, k, s);
            // The array holds its own reference to the element, so the local one can go at once.
            vljReleaseObject(s);
        }
        return arr;
    };
    // Names and types are parallel arrays: "when" goes with 5, "what" with 9 and "who" with 30.
    // Both arrays must have the same length and order.
    vljObject cNames = stringArray({"KIND"}), fNames = stringArray({"when", "what", "who"});
    int32_t cTypes[1] = {5}, fTypes[3] = {5, 9, 30};
    vljObject ct = vljCreateIntArray(1, cTypes), ft = vljCreateIntArray(3, fTypes);
    vljPokeField(info, "constantNames", vljValue::ofObject(cNames));
    vljPokeField(info, "fieldNames", vljValue::ofObject(fNames));
    vljPokeField(info, "constantTypes", vljValue::ofObject(ct));
    vljPokeField(info, "fieldTypes", vljValue::ofObject(ft));
    vljSetClassInfo(20, info);
    // The description stays in use after this, so the registration at code 20 cannot depend on
    // these local references.
    for (vljObject o : {cNames, fNames, ct, ft, info, strings}) vljReleaseObject(o);

    vljObject event = vljCreateObject(cls, vljGetConstructor(cls, "()V"));
    // These fields have no accessors in Gadget; the description lists them by name.
    vljPokeField(event, "when", vljValue::ofInt(17));
    vljString what = vljCreateString("clicked");
    vljPokeField(event, "what", vljValue::ofObject(what));
    vljReleaseObject(what);
    vljObject other = vljCreateObject(cls, vljGetConstructor(cls, "()V"));
    vljPokeField(event, "who", vljValue::ofObject(other));
    vljClass bi = vljFindClass("com/quintaris/xpi/bean/VormelBeanInterface");
    vljCallVoidMethod(bi, vljGetMethod(bi, "addBeanInstance", "(Ljava/lang/Object;I)V"), other, 7);
    // This stands in for the host's lookup: the instance leads to index 7 and that index to handle
    // 42, while another index would give -1.
    bean_setIndexToHandle([](int index) { return index == 7 ? 42.0 : -1.0; });

    vxArray *s = javaToVormelByClassInfo(event, 20, 0);
    ASSERT_TRUE(vxIsStruct(s));
    EXPECT_EQ(vxGetScalar(vxGetField(s, 0, "when")), 17);
    EXPECT_EQ(text(vxGetField(s, 0, "what")), "clicked");
    EXPECT_EQ(vxGetScalar(vxGetField(s, 0, "who")), 42); /* the bean's handle */
    vxDestroyArray(s);
    // The lookup is global state and would otherwise stay in place for later tests.
    bean_setIndexToHandle(nullptr);

    /* Without a description, or with code 0: an empty value. */
    vxArray *none = javaToVormelByClassInfo(event, 21, 0);
    EXPECT_TRUE(vxIsEmpty(none));
    vxDestroyArray(none);
    // Descriptions are kept per code beyond this test, so code 20 is cleared again.
    vljSetClassInfo(20, nullptr);
    vljReleaseObject(other);
    vljReleaseObject(event);
    vljReleaseObject(bi);
    vljReleaseObject(infoClass);
}

TEST_F(Beans, TheTypeTableRowsOfJavaValuesAndObjects) {
    const PropertyTypeRow &v = propertyTypeTable[kTypeJavaObject];
    const PropertyTypeRow &o = propertyTypeTable[kTypeJavaGlobal];
    EXPECT_EQ(v.copy, javaValue_copy);
    EXPECT_EQ(v.getConvert, get_JavaValue_as_Matrix);
    EXPECT_EQ(o.free, javaObject_free);
    BeanPropInfo r = beanTemplateForJavaType(16);
    vxArray *number = vxCreateDoubleScalar(2);
    try {
        // The converter in this table row accepts Java objects only. The converter chosen from a
        // code 16 record is more lenient, as JavaValuesOfLongAndObjectCodes stores a plain 1
        // through it.
        o.matrixToValue(number, &r.rec);
        ADD_FAILURE() << "no error";
    } catch (const HostError &e) {
        EXPECT_EQ(e.message(), "Expected a java object");
    }
    // The number still belongs to the test after the failed conversion, so it is destroyed after
    // the catch.
    vxDestroyArray(number);
}

}  // namespace
