/* Mirroring a foreign class: its registry class under "zod", its records
 * (types by data type, flags by access), its class table and its
 * publication; values at each storage size through get and set, their
 * equality, factory values, defaults and reset. */
#include "shop.h"

#include <cmath>

#include "core/defaults.h"
#include "core/tree_rules.h"

namespace shop {
namespace {

// Returns the record names in list order. The test compares the whole vector, so a missing, extra
// or moved record fails there, before rows[] and the fixed indexes 9 and 10 rely on the same
// order.
std::vector<std::string> own_names(const ForeignClassRecord *record) {
    std::vector<std::string> names;
    for (int i = 0; i < record->list.count; ++i) names.push_back(record->list.records[i]->name);
    return names;
}

TEST_F(Proxies, ForeignClassIsMirroredOnceOnFirstContact) {
    vxTemporaryScope scope;
    // w2 is made now but gets no proxy until the end of the test, when the class is already
    // mirrored; its contact then shows reuse.
    ZOInterface *w = make(s->widget), *w2 = make(s->widget);
    EXPECT_EQ(utGetClassNum("widget"), -1) << "nothing happens before a contact";
    GObject *proxy = zodInterfaceToObject(w);
    ASSERT_NE(proxy, nullptr);
    const int32_t id = utGetClassNum("widget");
    ASSERT_GE(id, 0);
    EXPECT_EQ(hoGetClass(proxy), id);
    EXPECT_EQ(utGetParentClass(id), ZOProxy_class);
    EXPECT_EQ(ZOProxy_class, utGetClassNum("zod"));
    EXPECT_EQ(utGetParentClass(ZOProxy_class), GObject_class);

    ForeignClassRecord *record = zodGetForeignClassRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->foreignClass, s->widget);
    EXPECT_STREQ(record->className, "widget");
    EXPECT_EQ(zodGetForeignClassRecord(GObject_class), nullptr);
    /* Secret cannot be read by users: it is not mirrored. */
    EXPECT_EQ(own_names(record), (std::vector<std::string>{"Size", "Count", "Total", "Ratio", "Weight", "Label",
                                                           "Shape", "Link", "Draft", "Children", "Parent"}));
    // A row belongs to the record at the same index, so rows must match the name list above in
    // order and number. The flag words differ by single bits: 0x33A is 0x33B without 0x001 (Total,
    // read-only), and 0x32B is 0x33B without 0x010 (Draft, not serialised).
    struct Row {
        int type;
        uint32_t flags;
    } rows[] = {{kTypeZOInt, 0x33B},     {kTypeZOInt, 0x33B},     {kTypeZOInt, 0x33A} /* read-only */,
                {kTypeZODouble, 0x33B},  {kTypeZODouble, 0x33B},  {kTypeZOPointer, 0x33B},
                {kTypeZOPointer, 0x33B}, {kTypeZOPointer, 0x33B}, {kTypeZOInt, 0x32B} /* not serialised */,
                {kTypeNReals, 0x201},    {kTypeHandle, 0x3C1}};
    for (int i = 0; i < record->list.count; ++i) {
        const PropertyRecord *rec = record->list.records[i];
        SCOPED_TRACE(rec->name);
        EXPECT_EQ(rec->type, rows[i].type);
        EXPECT_EQ(rec->flags, rows[i].flags);
        // Indexes 0 to 8 are the foreign class's own properties; 9 and 10 are Children and Parent,
        // which stand in for common records of the same names and are therefore marked as
        // overrides.
        EXPECT_EQ(rec->visibility, i < 9 ? kVisPublic : kVisOverride);
        EXPECT_NE(rec->propInfo, nullptr) << "published: gets and sets pass through the object model";
    }

    /* The class table: the nine, Children and Parent in place of the
     * common ones, and the 24 other common records, in name order. */
    const ClassPropertyTable *table = goGetPropertyTable(proxy);
    ASSERT_EQ(table, &record->table);
    // 9 foreign records, plus Children and Parent, plus 24 other common ones, make 35. Had the two
    // overrides been added beside the common records instead of replacing them, the count would be
    // 37.
    EXPECT_EQ(table->count, 9 + 26);
    // The comparison is strict, so it rejects duplicates as well as a wrong order: two names that
    // differ just in case would compare as 0.
    for (int i = 1; i < table->count; ++i) EXPECT_LT(utStrcmpi(table->names.names[i - 1], table->names.names[i]), 0);
    PropertyRecord *found = nullptr;
    EXPECT_EQ(FindPropertyByName(table, "Children", &found, nullptr), 1);
    // Comparing addresses shows that the lookup found the overriding record; a common record
    // called Children would pass a check by name.
    EXPECT_EQ(found, record->list.records[9]);
    EXPECT_EQ(FindPropertyByName(table, "Parent", &found, nullptr), 1);
    EXPECT_EQ(found, record->list.records[10]);
    EXPECT_EQ(FindPropertyByName(table, "Secret", nullptr, nullptr), 0);
    EXPECT_EQ(classMapCache_Get(id), table) << "default names resolve without a throw-away proxy";

    /* Published in "kd" below GObject, where the proxy's interface lives. */
    ZOClass *published = zodGetClassByName("widget");
    ASSERT_NE(published, nullptr);
    EXPECT_TRUE(zodIsGObjectClass(published));
    EXPECT_EQ(ggo_zoi(proxy)->getDatabaseClass(), published);
    EXPECT_NE(published->getOwnProperty("Count"), nullptr);

    /* The second instance reuses the mirror. */
    GObject *second = zodInterfaceToObject(w2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, proxy);
    // The same table address, not merely equal contents: the table belongs to the class record and
    // is shared by both proxies.
    EXPECT_EQ(goGetPropertyTable(second), table);
    drop(w);
    drop(w2);
}

TEST_F(Proxies, ValuesKeepTheirStorageSize) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget), *other = make(s->widget);
    vxArray *h = handleOf(w);

    set(h, "Count", num(300));
    // 300 is 256 + 44, so a value cut to one byte would come back as 44.
    EXPECT_EQ(scalar(get(h, "Count")), 300.0) << "two bytes, not one";
    set(h, "Size", num(-100));
    // Read back as an unsigned byte, -100 would appear as 156.
    EXPECT_EQ(scalar(get(h, "Size")), -100.0) << "one signed byte";
    EXPECT_EQ(scalar(get(h, "Total")), 1000.0);
    set(h, "Ratio", num(0.1));
    // 0.1 has no exact binary form, and the nearest float differs from the nearest double. The
    // expected value takes the same trip through float, since a plain 0.1 would not match.
    EXPECT_EQ(scalar(get(h, "Ratio")), static_cast<double>(0.1f)) << "float precision";
    set(h, "Weight", num(0.1));
    EXPECT_EQ(scalar(get(h, "Weight")), 0.1);
    set(h, "Weight", num(std::nan("")));
    // NaN is unequal to itself, so an EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(scalar(get(h, "Weight"))));
    set(h, "Label", str("hello"));
    EXPECT_EQ(text(get(h, "Label")), "hello");
    EXPECT_EQ(text(get(h, "Label")), "hello") << "each read gives its value back, the stored one stays";

    vxArray *shape = vxCreateDoubleMatrix(1, 3, vxREAL);
    for (int i = 0; i < 3; ++i) vxGetPr(shape)[i] = i + 1;
    EXPECT_EQ(vxGetM(get(h, "Shape")), 0u) << "no value yet";
    set(h, "Shape", shape);
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(get(h, "Shape"), shape, 0));

    /* An instance value: a "handle" value in, the same instance out. */
    set(h, "Link", handleOf(other));
    vxArray *link = get(h, "Link");
    ASSERT_TRUE(vxIsA(link, "handle"));
    EXPECT_EQ(vxGetObjectElement(link, 0), other);

    /* The foreign instance holds what was set. */
    ZOPropInfo *count = s->widget->getOwnProperty("Count");
    // Reads the instance through the foreign class's own property, past the proxy, so a value kept
    // just on the proxy's side would fail.
    EXPECT_EQ(zodGetInt(w, count, 0), 300);
    drop(w);
    drop(other);
}

TEST_F(Proxies, EqualityComparesAtTheForeignStorageSize) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget);
    // This contact creates the class record; without it utGetClassNum gives -1 and there is
    // nothing to look up.
    zodInterfaceToObject(w);
    const ForeignClassRecord *record = zodGetForeignClassRecord(utGetClassNum("widget"));
    // Finds a record by its exact name, and gives null for a name that is not in the list. The
    // equality functions take the record because the cells alone do not tell the foreign storage
    // size.
    auto rec = [&](const char *name) {
        for (int i = 0; i < record->list.count; ++i)
            if (std::string(record->list.records[i]->name) == name) return record->list.records[i];
        return static_cast<PropertyRecord *>(nullptr);
    };
    // 300 is 0x12C and 44 is 0x2C. They differ as two-byte Count values, but are equal once cut to
    // the single byte of Size.
    ValueCell a = int_cell(300), b = int_cell(300), c = int_cell(44), d = int_cell(1000);
    EXPECT_TRUE(zovalue::equal_ZOInt(&a, &b, rec("Count")));
    EXPECT_FALSE(zovalue::equal_ZOInt(&a, &c, rec("Count")));
    EXPECT_TRUE(zovalue::equal_ZOInt(&d, &d, rec("Total")));
    EXPECT_TRUE(zovalue::equal_ZOInt(&a, &c, rec("Size"))) << "300 and 44 share their low byte";
    // Near 0.1, neighbouring floats lie about 7e-9 apart, so a difference of 1e-12 vanishes in
    // Ratio; doubles are far finer there, so Weight still sees it.
    ValueCell x = double_cell(0.1), y = double_cell(0.1 + 1e-12);
    EXPECT_TRUE(zovalue::equal_ZODouble(&x, &y, rec("Ratio"))) << "the same float";
    EXPECT_FALSE(zovalue::equal_ZODouble(&x, &y, rec("Weight")));
    ValueCell s1 = pointer_cell("abc"), s2 = pointer_cell("abc"), s3 = pointer_cell("abd");
    EXPECT_TRUE(zovalue::equal_ZOValue(&s1, &s2, rec("Label")));
    EXPECT_FALSE(zovalue::equal_ZOValue(&s1, &s3, rec("Label")));
    drop(w);
}

TEST_F(Proxies, FactoryValuesDefaultsAndReset) {
    vxTemporaryScope scope;
    ZOInterface *w = make(s->widget);
    vxArray *h = handleOf(w);
    vxArray *proxy = convert(h);
    // 0 is the root's handle; factory and default values are asked of the root under names built
    // from prefix, class and property.
    vxArray *root = num(0);
    EXPECT_EQ(scalar(get(root, "FactoryWidgetCount")), 12.0);
    EXPECT_EQ(scalar(get(root, "FactoryWidgetSize")), -3.0);
    EXPECT_EQ(scalar(get(root, "FactoryWidgetRatio")), 0.25);
    EXPECT_EQ(scalar(get(root, "FactoryWidgetWeight")), 2.5);
    EXPECT_EQ(text(get(root, "FactoryWidgetLabel")), "plain");
    EXPECT_EQ(vxGetM(get(root, "FactoryWidgetShape")), 0u);

    /* A wrapped instance keeps the values it had: nothing is applied. */
    zodSetInt(w, 77, s->widget->getOwnProperty("Count"), 0);
    // w2 has no proxy yet, so 78 is stored before handleOf and get make the first contact. If
    // wrapping applied factory values, the read would give 12.
    ZOInterface *w2 = make(s->widget);
    zodSetInt(w2, 78, s->widget->getOwnProperty("Count"), 0);
    EXPECT_EQ(scalar(get(handleOf(w2), "Count")), 78.0);

    set(root, "DefaultWidgetCount", num(5));
    set(root, "DefaultWidgetLabel", str("dflt"));
    EXPECT_EQ(scalar(get(root, "DefaultWidgetCount")), 5.0);
    EXPECT_EQ(text(get(root, "DefaultWidgetLabel")), "dflt");
    set(h, "Count", num(40));
    set(h, "Count", str("default"));
    // The root holds 5 as the default for Count, but this proxy has no parent to lead there, so
    // the word "default" resolves to the factory value 12.
    EXPECT_EQ(scalar(get(h, "Count")), 12.0) << "a proxy outside the tree has no ancestors' defaults";
    set(h, "Label", str("\\factory"));
    // The backslash makes the word literal: the text "factory" is stored. Without it, as in the
    // next set, the word is a request for the factory value "plain".
    EXPECT_EQ(text(get(h, "Label")), "factory");
    set(h, "Label", str("factory"));
    EXPECT_EQ(text(get(h, "Label")), "plain");

    set(h, "Count", num(40));
    set(h, "Label", str("changed"));
    set(h, "Ratio", num(4));
    const vxArray *args[] = {proxy};
    kdReset(0, nullptr, 1, args);
    // The root's defaults, 5 and "dflt", are still set, yet the reset gives factory values, as the
    // proxy is outside the tree.
    EXPECT_EQ(scalar(get(h, "Count")), 12.0);
    EXPECT_EQ(text(get(h, "Label")), "plain");
    EXPECT_EQ(scalar(get(h, "Ratio")), 0.25);
    drop(w);
    drop(w2);
}

TEST(ProxyStorage, IntsReadBySize) {
    const int8_t b = -1;
    const int16_t s = -2;
    const int32_t i = -3;
    const int64_t l = 9;
    WideType wide;
    // Negative samples check sign extension: read as unsigned, the byte would give 255 and the
    // short 65534.
    EXPECT_EQ(zodStorageToInt(&b, type("byte")), -1);
    EXPECT_EQ(zodStorageToInt(&s, type("short")), -2);
    EXPECT_EQ(zodStorageToInt(&i, type("int")), -3);
    // A type the reader does not handle gives 0, as do null storage and a null type below. The
    // stored 9 and -3 are not zero, so a real read could not pass for this fallback.
    EXPECT_EQ(zodStorageToInt(&l, &wide), 0);
    EXPECT_EQ(zodStorageToInt(nullptr, type("int")), 0);
    EXPECT_EQ(zodStorageToInt(&i, nullptr), 0);
}

}  // namespace
}  // namespace shop
