/* Hash tables, breadth-first walks and find, and the built-in data types. */
#include "zo_test_util.h"
#include "vx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Pointer and string keys go in the same table but are looked up by separate calls. The key 7 is
// an integer cast to a pointer that points at nothing, so object keys have to work by their value
// alone.
TEST(Hashtable, ObjectAndStringKeysAreSeparateAndReplace) {
    Hashtable *t = hashtableCreate(50);
    int a = 1, b = 2;
    const void *intKey = reinterpret_cast<const void *>(static_cast<intptr_t>(7));
    hashtablePutObject(t, &a, &b);
    hashtablePutObject(t, intKey, &a);
    EXPECT_EQ(hashtableGetObject(t, &a), &b);
    EXPECT_EQ(hashtableGetObject(t, intKey), &a);
    hashtablePutObject(t, intKey, &b); /* replaces */
    EXPECT_EQ(hashtableGetObject(t, intKey), &b);
    t->putString("Color", &a);
    EXPECT_EQ(t->getString("Color"), &a);
    EXPECT_EQ(t->getString("color"), nullptr) << "string keys keep their case";
    // Three entries are left: &a, the key 7 and "Color". Replacing the value under 7 added none,
    // and neither did the failed lookup of "color".
    EXPECT_EQ(t->count(), 3u);
    // Removal hands back the stored value, so the null from the second call is how a caller learns
    // that the key was absent.
    EXPECT_EQ(hashtableRemoveObject(t, &a), &b);
    EXPECT_EQ(hashtableRemoveObject(t, &a), nullptr);
    EXPECT_EQ(hashtableGetObject(t, &a), nullptr);
    EXPECT_EQ(hashtableGetObject(nullptr, &a), nullptr);
    // Failed lookups such as "color" count as lookups but not as hits, which keeps the first
    // number strictly larger.
    EXPECT_GT(t->lookups(), t->hits());
    hashtableDestroy(t);
}

/* root -> (x -> (x1, x2), y -> (y1)) with children in the order written. */
class Walk : public ::testing::Test {
protected:
    // Members are initialised in the order declared. The class and the list must stay above root
    // and the other nodes, because make() uses both while those initialisers run.
    ZOClass cls{"node"};
    std::vector<ZOInterface *> all;
    ZOInterface *make(const char *name, ZOInterface *parent) {
        auto *i = new ZOInterface(const_cast<char *>(name), &cls);
        // The parent is passed only through its child list, so zoiGetChildren must give a usable
        // position even for a node without children, as when x joins root.
        if (parent) zoiInsertBeforeSibling(i, zoiGetChildren(parent)); /* append */
        all.push_back(i);
        return i;
    }
    ZOInterface *root = make("root", nullptr);
    ZOInterface *x = make("x", root);
    ZOInterface *y = make("y", root);
    ZOInterface *x1 = make("x1", x);
    ZOInterface *x2 = make("x2", x);
    ZOInterface *y1 = make("y1", y);
    // Nodes were recorded parents first, so the reverse order deletes y1 and x2 before y, x and
    // root. Each is detached before its delete, and nodes that a test passed to zoiDestroy are
    // deleted here too.
    void TearDown() override {
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            zoiSetParent(*it, nullptr);
            delete *it;
        }
    }
    // Each name is followed by a space, so expected strings end in one and an empty walk gives "".
    std::string walk(ZOInterface *from, bool includeRoot, int depth) {
        std::string s;
        ZOBreadthOnlyIterator it(from, includeRoot, depth);
        while (ZOInterface *n = it.nextElement()) s += nameOf(n) + " ";
        return s;
    }
};

// Depth counts levels below the start: -1 sets no limit, 0 stops at the start and 1 at its
// children. Leaving out the root does not shift the count, so depth 1 without it still gives only
// x and y.
TEST_F(Walk, BreadthFirstWithDepthLimits) {
    EXPECT_EQ(walk(root, true, -1), "root x y x1 x2 y1 ");
    EXPECT_EQ(walk(root, false, -1), "x y x1 x2 y1 ");
    EXPECT_EQ(walk(root, true, 0), "root ");
    EXPECT_EQ(walk(root, true, 1), "root x y ");
    EXPECT_EQ(walk(root, false, 1), "x y ");
    EXPECT_EQ(walk(nullptr, true, -1), "");
}

// When x is returned, y, x1 and x2 are waiting. Destroying y and x1 leaves x2 as the only one to
// come, and y1 is not seen either because it is reached only through y.
TEST_F(Walk, NodesDestroyedDuringTheWalkAreSkipped) {
    std::string seen;
    ZOBreadthOnlyIterator it(root, true);
    while (ZOInterface *n = it.nextElement()) {
        seen += nameOf(n) + " ";
        if (n == x) {
            zoiDestroy(y);  /* queued already */
            zoiDestroy(x1); /* queued when x was returned */
        }
    }
    EXPECT_EQ(seen, "root x x2 ");
}

// The result is the number of matches, which equals what is added to the vector: x, x1 and x2, in
// breadth-first order.
TEST_F(Walk, FindCollectsWhatThePredicateAccepts) {
    Vector out;
    auto startsWithX = [](ZOInterface *n, void *) { return nameOf(n)[0] == 'x'; };
    EXPECT_EQ(zoiFind(root, -1, startsWithX, nullptr, &out), 3);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.elementAt(0), x);
    EXPECT_EQ(out.elementAt(2), x2);
    // A null predicate accepts the node, and a null vector means that only the count is wanted.
    EXPECT_EQ(zoiFind(root, 0, nullptr, nullptr, nullptr), 1) << "depth 0 is the start alone";
}

/* ------------------------------------------------------------ data types */

TEST(DataTypes, NumbersConvertFromAndToHostScalars) {
    // One round trip: in is converted to the named type and back is what must return. Fractions
    // are cut off (3.9 gives 3), values out of range stop at the type's limit (1e9 as short gives
    // 32767), and float returns its nearest value to 0.1, not the double.
    struct Case {
        const char *type;
        double in;
        double back;
    } cases[] = {
        {"int", 3.9, 3},      {"int", -1e20, -2147483648.0}, {"short", 300, 300}, {"short", 1e9, 32767},
        {"byte", -200, -128}, {"boolean", 5, 1},             {"double", 0.1, 0.1}, {"float", 0.1, static_cast<double>(0.1f)},
    };
    vxTemporaryScope scope;
    for (const Case &c : cases) {
        ZODataType *t = ZOTypeRepository::getType(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        // The converted value belongs to the caller. It and the copy made from it are two separate
        // values, and each needs its own zodtDestroy.
        void *v = zodtConvertFromVormel(t, vxCreateDoubleScalar(c.in));
        vxArray *a = zodtConvertToVormel(t, v);
        EXPECT_EQ(vxGetScalar(a), c.back) << c.type << " " << c.in;
        void *w = zodtCopy(t, v);
        EXPECT_TRUE(zodtIsEqual(t, v, w)) << c.type;
        zodtDestroy(t, w);
        zodtDestroy(t, v);
    }
    EXPECT_EQ(zodtGetStorageSize(ZOTypeRepository::getType("short")), 2);
    EXPECT_TRUE(zodtIsTypeDouble(ZOTypeRepository::getType("float")));
    EXPECT_FALSE(zodtIsTypeDouble(ZOTypeRepository::getType("int")));
    EXPECT_TRUE(zodtIsTypeObject(ZOTypeRepository::getType("VORMEL array")));
}

// An int takes one real number and nothing else: text, a 1-by-2 matrix, NaN, a cell and an empty
// matrix must each throw with a message that is not empty.
TEST(DataTypes, BadHostValuesAreRefusedWithAnException) {
    vxTemporaryScope scope;
    ZODataType *i = ZOTypeRepository::getType("int");
    vxArray *bad[] = {vxCreateString("abc"), vxCreateDoubleMatrix(1, 2, vxREAL), vxCreateDoubleScalar(NAN),
                      vxCreateCellMatrix(1, 1), vxCreateDoubleMatrix(0, 0, vxREAL)};
    for (vxArray *a : bad) {
        try {
            zodtConvertFromVormel(i, a);
            ADD_FAILURE() << vxGetClassName(a);
        } catch (const Exception &e) {
            EXPECT_NE(std::strlen(e.getMessage()), 0u);
        }
    }
    // A type built from a name alone has no conversion to offer, so it refuses as well.
    ZODataType plain("opaque");
    EXPECT_THROW(zodtConvertFromVormel(&plain, bad[0]), Exception);
}

TEST(DataTypes, HostArrayValuesArePersistentSharedCopies) {
    ZODataType *t = ZOTypeRepository::getType("VORMEL array");
    // Counted before the test makes any array, so the comparison at the end shows both a leaked
    // array and one released too often.
    const size_t before = vxLiveArrayCount();
    void *v;
    {
        vxTemporaryScope scope;
        vxArray *a = vxCreateDoubleMatrix(2, 2, vxREAL);
        // Elements are stored by columns, so index 3 is the last one, row 2 and column 2.
        vxGetPr(a)[3] = 9;
        v = zodtConvertFromVormel(t, a);
    }
    /* The value survived the scope that made the array. */
    void *w = zodtCopy(t, v);
    EXPECT_TRUE(zodtIsEqual(t, v, w));
    {
        // A second scope lets the arrays made for checking go before the live count is compared.
        vxTemporaryScope scope;
        vxArray *out = zodtConvertToVormel(t, v);
        EXPECT_EQ(vxGetPr(out)[3], 9);
        EXPECT_TRUE(vxIsEmpty(zodtConvertToVormel(t, nullptr)));
    }
    zodtDestroy(t, w);
    zodtDestroy(t, v);
    EXPECT_EQ(vxLiveArrayCount(), before);
}

TEST(DataTypes, StringsAndTheRepository) {
    vxTemporaryScope scope;
    ZODataType *s = ZOTypeRepository::getType("string");
    void *v = zodtConvertFromVormel(s, vxCreateString("on"));
    EXPECT_STREQ(static_cast<char *>(v), "on");
    char buf[8];
    EXPECT_EQ(vxGetString(zodtConvertToVormel(s, v), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "on");
    zodtDestroy(s, v);

    // The repository keeps the address of this local object, not a copy, so it must be removed
    // again before the test returns.
    ZODataType mine("figureColormapType");
    ZOTypeRepository::addType(&mine);
    EXPECT_EQ(ZOTypeRepository::getType("figureColormapType"), &mine);
    ZODataType twin("figureColormapType");
    EXPECT_THROW(ZOTypeRepository::addType(&twin), Exception);
    // Removal compares the object and not its name, so twin cannot unregister mine although both
    // names are equal.
    ZOTypeRepository::removeType(&twin); /* not the registered one: nothing */
    EXPECT_EQ(ZOTypeRepository::getType("figureColormapType"), &mine);
    ZOTypeRepository::removeType(&mine);
    EXPECT_EQ(ZOTypeRepository::getType("figureColormapType"), nullptr);
}

TEST(DataTypes, InterfacesTravelAsHandleArraysThatHoldThem) {
    ZOClass cls("node");
    // Static, so that the lambda used as the converter below can read it without a capture.
    static ZOInterface *known = nullptr;
    known = new ZOInterface(nullptr, &cls);
    vxTemporaryScope scope;
    ZODataType *one = ZOInterfaceType::getType();
    vxArray *h = zodtConvertToVormel(one, known);
    ASSERT_TRUE(vxIsA(h, "handle"));
    EXPECT_STREQ(vxGetClassName(h), "handle");
    // Rows times ten plus columns: 11 stands for 1 by 1.
    EXPECT_EQ(vxGetM(h) * 10 + vxGetN(h), 11u);
    EXPECT_EQ(known->getReferenceCount(), 2u) << "the array holds a reference";
    void *v = zodtConvertFromVormel(one, h);
    EXPECT_EQ(v, known);
    EXPECT_EQ(known->getReferenceCount(), 3u) << "and so does the value";
    zodtDestroy(one, v);
    vxArray *none = zodtConvertToVormel(one, nullptr);
    EXPECT_TRUE(vxIsA(none, "handle") && vxIsEmpty(none));
    EXPECT_EQ(zodtConvertFromVormel(one, none), nullptr);
    EXPECT_EQ(zodtConvertFromVormel(one, vxCreateDoubleMatrix(0, 0, vxREAL)), nullptr) << "[] is no interface";

    ZODataType *many = ZOInterfaceVectorType::getType();
    Vector given(3);
    given.setElementAt(0, known);
    given.setElementAt(2, known);
    vxArray *column = zodtConvertToVormel(many, &given);
    EXPECT_EQ(vxGetM(column), 3u);
    EXPECT_EQ(vxGetN(column), 1u);
    EXPECT_EQ(vxGetObjectElement(column, 1), nullptr) << "a null element stays null";
    EXPECT_EQ(vxGetN(zodtConvertToVormel(many, nullptr)), 1u) << "0-by-1 when empty";
    /* Any shape back, in element order. */
    vxArray *row = vxCreateObjectMatrix("handle", 1, 3);
    vxSetObjectElement(row, 1, known);
    auto *vec = static_cast<Vector *>(zodtConvertFromVormel(many, row));
    ASSERT_EQ(vec->size(), 3u);
    EXPECT_EQ(vec->elementAt(0), nullptr);
    EXPECT_EQ(vec->elementAt(1), known);
    zodtDestroy(many, vec);

    /* Converted to numbers through the interface-to-handle converter. */
    zoiSetZOInterfaceToHandleConverter([](ZOInterface *i) { return i == known ? 3.0 : -1.0; });
    // Elements 0 and 2 are known and give 3. The null element is passed to the converter too and
    // gives -1.
    vxArray *numbers = vxCreateConvertedCopy(column, vxDOUBLE_CLASS);
    EXPECT_EQ(std::vector<double>(vxGetPr(numbers), vxGetPr(numbers) + 3), (std::vector<double>{3, -1, 3}));
    // The converter is shared by the whole process, so it is reset before other tests run.
    zoiSetZOInterfaceToHandleConverter(nullptr);

    // At this point h holds one reference, column two and row one, besides the original. The
    // arrays are destroyed by hand because the count is checked, and the node deleted, while the
    // scope is still open.
    vxDestroyArray(h);
    vxDestroyArray(column);
    vxDestroyArray(row);
    EXPECT_EQ(known->getReferenceCount(), 1u) << "every array gave its references back";
    delete known;
}

TEST(DataTypes, OnlyHandleArraysConvertToInterfaces) {
    ZOClass cls("node");
    auto *node = new ZOInterface(nullptr, &cls);
    vxTemporaryScope scope;
    ZODataType *one = ZOInterfaceType::getType(), *many = ZOInterfaceVectorType::getType();
    vxArray *pair = vxCreateObjectMatrix("handle", 1, 2);
    vxSetObjectElement(pair, 0, node);
    vxSetObjectElement(pair, 1, node);
    struct Case {
        ZODataType *type;
        const vxArray *value;
        const char *message;
    };
    // The single interface type separates three refusals: not a handle array, more than one
    // handle, and one handle that is null. A null array gets the same message as an array of the
    // wrong class.
    const Case cases[] = {
        {one, vxCreateDoubleScalar(3), "Value must be an array of object handles (interface)"},
        {one, vxCreateString("x"), "Value must be an array of object handles (interface)"},
        {one, pair, "Value must be a single object handle (interface)"},
        {one, vxCreateObjectMatrix("handle", 1, 1), "Invalid object handle (interface)"},
        {many, vxCreateDoubleScalar(3), "Value must be an array of object handles (interface vector)"},
        {many, vxCreateCellMatrix(1, 1), "Value must be an array of object handles (interface vector)"},
        {one, nullptr, "Value must be an array of object handles (interface)"},
    };
    for (const Case &c : cases) {
        try {
            zodtConvertFromVormel(c.type, c.value);
            ADD_FAILURE() << c.message;
        } catch (const Exception &e) {
            EXPECT_STREQ(e.getMessage(), c.message);
        }
    }
    // One reference from creation and two from pair. A conversion that took a reference before it
    // threw would raise this.
    EXPECT_EQ(node->getReferenceCount(), 3u) << "a refused value takes no reference";
    // The array must let go of its two references before the node is deleted.
    vxDestroyArray(pair);
    delete node;
}

} // namespace
