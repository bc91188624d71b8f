/* The find method of instance arrays (conditions, operators, depth, hidden
 * subtrees, listeners that destroy), the hold count's ceiling, the result
 * of zoiSet and the storage size of pointer types. */
#include "zo_test_util.h"
#include "ut.h"
#include "vx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

/* Text values that can be matched against a pattern. */
class PatternText : public ZODataType, public VormelConversion, public RegexpComparison {
public:
    PatternText() : ZODataType("pattern text") {}
    int getStorageSize() const override { return static_cast<int>(sizeof(void *)); }
    bool isEqual(const void *a, const void *b) const override {
        // Text is compared by content only when both sides are present. Otherwise the pointers are
        // compared, so two nulls are equal, null and "x" are not, and strcmp never receives a
        // null.
        return a && b ? std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0 : a == b;
    }
    // strdup allocates with malloc, so destroy has to use free and not delete. Null is copied as
    // null, and free accepts it.
    void *copy(const void *v) const override { return v ? strdup(static_cast<const char *>(v)) : nullptr; }
    void destroy(void *v) const override { std::free(v); }
    VormelConversion *getVormelConversion() override { return this; }
    RegexpComparison *getRegexpComparison() override { return this; }
    // The result is a fresh malloc'ed string that has to go back through destroy. The buffer takes
    // 63 characters and the terminator. A null array, or one that vxGetString cannot read into the
    // buffer, raises an exception instead of giving a value.
    void *convertFromVormel(const vxArray *a) override {
        char buf[64];
        if (!a || vxGetString(a, buf, sizeof buf) != 0) throw GenericException("text wanted");
        return strdup(buf);
    }
    vxArray *convertToVormel(const void *v) override { return vxCreateString(v ? static_cast<const char *>(v) : ""); }
    bool matches(const void *value, const void *pattern) override {
        return utRegexp(static_cast<const char *>(value), static_cast<const char *>(pattern));
    }
};

/* root -> (a -> (a1, a2), b [hidden] -> (b1)); handles 1..6 in that order. */
class Find : public ::testing::Test {
protected:
    static inline std::map<double, ZOInterface *> *byHandle = nullptr;
    // Declared before cls and so destroyed after it: the Tag property registered with cls points
    // at this object and must not lose it while the class is still there.
    PatternText text;
    ZOClass cls{"node"};
    ZOPropInfo *tag = new ZOPropInfo("Tag", &text);
    ZOPropInfo *level = new ZOPropInfo("Level", ZOTypeRepository::getType("int"));
    std::vector<ZOInterface *> all;
    ZOInterface *root, *a, *a1, *a2, *b, *b1;

    // Inserting before the parent's head makes the node the last child, so children stand in order
    // of creation and the expected strings can list them as root, a, a1, a2. The parent must exist
    // before its children are made.
    ZOInterface *make(const char *name, ZOInterface *parent, const char *tagValue, int levelValue) {
        auto *i = new ZOInterface(const_cast<char *>(name), &cls);
        if (parent) zoiInsertBeforeSibling(i, zoiGetChildren(parent));
        zoiSet(i, tag, const_cast<char *>(tagValue), 0, nullptr);
        // The address is that of a parameter that is gone once make returns, so this relies on the
        // set keeping a copy of the value.
        zoiSet(i, level, &levelValue, 0, nullptr);
        all.push_back(i);
        // Taken after the push, so handles start at 1: root is 1, a is 2 and b1 is 6.
        const double h = static_cast<double>(all.size());
        (*byHandle)[h] = i;
        return i;
    }
    // The order matters: make writes into byHandle and sets both properties, so the map has to be
    // allocated and the properties registered before the first node is made.
    void SetUp() override {
        byHandle = new std::map<double, ZOInterface *>;
        cls.addProperty(tag);
        cls.addProperty(level);
        root = make("root", nullptr, "top", 0);
        a = make("a", root, "a", 1);
        a1 = make("a1", a, "x", 2);
        a2 = make("a2", a, "line", 2);
        b = make("b", root, "b", 1);
        b1 = make("b1", b, "x", 2);
        // Only b itself is marked. b1 keeps its own setting, so a search from root misses it
        // solely because the search does not go below b.
        b->setUserVisible(false);
    }
    // Walks the nodes from the last made to the first, so children are detached and deleted before
    // their parents. A node that a test has ended with destroy(0) still has its record and is
    // deleted here like the others.
    void TearDown() override {
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            zoiSetParent(*it, nullptr);
            delete *it;
        }
        delete byHandle;
    }

    /* The names found, from start handles and text/number arguments. */
    std::string find(std::vector<double> start, std::vector<vxArray *> args) {
        vxTemporaryScope scope;
        Vector starts;
        // The index operator would add a null entry for an unknown handle, so start handles must
        // be among the six that make has given out.
        for (double h : start) starts.addElement((*byHandle)[h]);
        vxArray *s = zodtConvertToVormel(ZOInterfaceVectorType::getType(), &starts);
        // The start array is itself the first input, followed by the query words, which is how the
        // method learns where to begin.
        std::vector<const vxArray *> in{s};
        in.insert(in.end(), args.begin(), args.end());
        ZOMethodFcn method = zoGetInstanceArrayMethod(s, "find");
        EXPECT_NE(method, nullptr);
        vxArray *out[1] = {nullptr};
        method(1, out, static_cast<int>(in.size()), in.data());
        // Matches come as rows of one column. Without a match there are zero rows but still one
        // column, so the loop below does not run and the helper returns an empty string.
        EXPECT_EQ(vxGetN(out[0]), 1u) << "a column, also when empty";
        std::string names;
        EXPECT_TRUE(vxIsA(out[0], "handle"));
        for (size_t i = 0; i < vxGetM(out[0]); ++i)
            names += nameOf(static_cast<ZOInterface *>(vxGetObjectElement(out[0], i))) + " ";
        return names;
    }
    static vxArray *s(const char *t) { return vxCreateString(t); }
    static vxArray *n(double v) { return vxCreateDoubleScalar(v); }
};

TEST_F(Find, ConditionsDepthAndHiddenSubtrees) {
    // One query: the start handles, the words after them and the names expected in the order
    // found, each followed by a space.
    struct Case {
        std::vector<double> start;
        std::vector<const char *> words; /* "#3" is the number 3 */
        const char *found;
    };
    // In the last case handles 1, 2 and 3 are root, a and a1. With Level 2, a1 is reached from all
    // three starts and a2 from two, yet each is listed once. In the second case b is a start
    // itself, so b1 is found although b is hidden.
    const Case cases[] = {
        {{1}, {}, "root a a1 a2 "},                   /* b hidden: neither found nor searched */
        {{1, 5}, {"Tag", "x"}, "a1 b1 "},             /* a hidden start is searched */
        {{1}, {"-depth", "#1"}, "root a "},
        {{1}, {"-flat"}, "root "},
        {{1}, {"-DEPTH", "#0", "-depth", "#1"}, "root a "}, /* the last depth counts */
        {{1}, {"Level", "#2"}, "a1 a2 "},
        {{1}, {"level", "#2", "Tag", "line"}, "a2 "}, /* side by side: and */
        {{1}, {"Level", "abc"}, ""},                  /* a value the type refuses matches nothing */
        {{1}, {"-property", "Level"}, "root a a1 a2 "},
        {{1}, {"-property", "Colour"}, ""},
        {{1}, {"-regexp", "Tag", "^l"}, "a2 "},
        {{1}, {"-regexp", "Level", "2"}, ""},         /* no pattern matching on ints */
        {{1, 2, 3}, {"Level", "#2"}, "a1 a2 "},       /* reached twice, found once */
    };
    for (const Case &c : cases) {
        std::vector<vxArray *> args;
        vxTemporaryScope scope;
        // A leading # turns the rest into a number, so "#2" is passed as 2. A bare "2", as in the
        // last pattern case, stays text.
        for (const char *w : c.words) args.push_back(w[0] == '#' ? n(std::atof(w + 1)) : s(w));
        EXPECT_EQ(find(c.start, args), c.found) << c.words.size() << " words, first " << (c.words.empty() ? "" : c.words[0]);
    }
}

TEST_F(Find, LogicalOperatorsBindNotAndXorOr) {
    vxTemporaryScope scope;
    EXPECT_EQ(find({1}, {s("Tag"), s("a"), s("-or"), s("Tag"), s("x")}), "a a1 ");
    // Level is 0 for root and 1 for a, so both pass the negated test, while a1 and a2 have 2 and
    // fail. b would pass as well but is hidden.
    EXPECT_EQ(find({1}, {s("-not"), s("Level"), n(2)}), "root a ");
    EXPECT_EQ(find({1}, {s("-not"), s("-not"), s("Level"), n(2)}), "a1 a2 ");
    // For a both sides are true and for the other visible nodes both are false, so exclusive or
    // leaves nothing. In the next query a matches only the right side, and a1 and a2 only the
    // left.
    EXPECT_EQ(find({1}, {s("Level"), n(1), s("-xor"), s("Tag"), s("a")}), "");
    EXPECT_EQ(find({1}, {s("Level"), n(2), s("-xor"), s("Tag"), s("a")}), "a a1 a2 ");
    /* x or (1 and a), not (x or 1) and a */
    EXPECT_EQ(find({1}, {s("Tag"), s("x"), s("-or"), s("Level"), n(1), s("-and"), s("Tag"), s("a")}), "a a1 ");
    // Grouped as top or ((not 2) and a): root comes in by the first part, a by the second. If -not
    // covered the whole "2 and a", a1 and a2 would be found too.
    EXPECT_EQ(find({1}, {s("Tag"), s("top"), s("-or"), s("-not"), s("Level"), n(2), s("-and"), s("Tag"), s("a")}),
              "root a ");
}

TEST_F(Find, BadQueriesThrowBeforeSearching) {
    // Operators that lack an operand on one side, or names and options that lack their value.
    const std::vector<std::vector<const char *>> bad = {
        {"-or", "Tag", "x"}, {"Tag", "x", "-and"}, {"-not"},  {"Tag", "x", "-or", "-or", "Tag", "a"},
        {"Tag"},             {"-depth"},           {"-regexp", "Tag"}, {"-property"},
    };
    for (const auto &words : bad) {
        vxTemporaryScope scope;
        std::vector<vxArray *> args;
        for (const char *w : words) args.push_back(s(w));
        EXPECT_THROW(find({1}, args), Exception) << words[0];
    }
    vxTemporaryScope scope;
    EXPECT_THROW(find({1}, {s("-depth"), n(-1)}), Exception);
    // NaN needs a case of its own, because a comparison such as NaN < 0 is false and a plain test
    // for negative depths would let it through.
    EXPECT_THROW(find({1}, {s("-depth"), n(std::nan(""))}), Exception);
    EXPECT_THROW(find({1}, {n(5), s("x")}), Exception) << "a name must be text";
    // The lookup depends on the array as well as the name: for text or numbers it answers null and
    // does not throw.
    EXPECT_EQ(zoGetInstanceArrayMethod(s("x"), "find"), nullptr);
    EXPECT_EQ(zoGetInstanceArrayMethod(n(1), "find"), nullptr) << "numbers are no instances";
}

TEST_F(Find, ListenersMayDestroyWhatIsStillToBeVisited) {
    /* Reading a1's Tag destroys a2 and then the listener itself. */
    FnListener *killer = nullptr;
    // The lambda captures the pointer by reference, so when it runs it sees the listener assigned
    // here and not the initial null.
    killer = new FnListener([&](ZOEvent *e) {
        if (e->getSourceInterface() != a1) return;
        a2->destroy(0);
        // Has to be the last statement: the captures are stored inside the listener and go with
        // it. After the call FnListener's processEvent only returns a constant and touches no
        // member.
        delete killer;
    });
    cls.addListener(killer, tag, ZOPropInfo::propertyPreGetEvent());
    vxTemporaryScope scope;
    // The pattern "." fits each Tag value in the tree, so a2 is absent only because it was
    // destroyed before its turn. a1, whose read set this off, is still found.
    EXPECT_EQ(find({1}, {s("-regexp"), s("Tag"), s(".")}), "root a a1 ");
    EXPECT_TRUE(a2->isDestroyed());
    EXPECT_EQ(cls.getNumberOfListeners(), 0u);
}

TEST(Counts, TheHoldCountStopsAtItsCeilingInsteadOfWrapping) {
    ZOClass cls("node");
    auto *i = new ZOInterface(nullptr, &cls);
    // Takes 65535 holds, the largest value of a 16-bit count. The assertion ends the test at the
    // first refusal, so the checks below start exactly at the ceiling.
    for (int k = 0; k < UINT16_MAX; ++k) ASSERT_TRUE(i->tryHold());
    EXPECT_FALSE(i->tryHold());
    EXPECT_THROW(i->hold(), Exception);
    EXPECT_EQ(i->getHoldCount(), UINT16_MAX);
    // Gives back each hold taken above, as the two refused attempts added none, and brings the
    // count to zero before the delete.
    for (int k = 0; k < UINT16_MAX; ++k) i->unhold();
    delete i;
}

TEST(SetResult, SaysWhetherTheValueWentIn) {
    ZOClass cls("node");
    auto *level = new ZOPropInfo("Level", ZOTypeRepository::getType("int"));
    cls.addProperty(level);
    auto *i = new ZOInterface(nullptr, &cls);
    int v = 3;
    EXPECT_TRUE(zoiSet(i, level, &v, 0, nullptr));
    EXPECT_FALSE(zoiSet(i, nullptr, &v, 0, nullptr)) << "refused without a status to say why";
    i->destroy(0);
    // After destroy the record still exists and can be asked, but it takes no more values. The
    // delete below frees it.
    EXPECT_FALSE(zoiSet(i, level, &v, 0, nullptr));
    delete i;
}

TEST(DataTypes, PointerTypesStoreWholePointers) {
    // On a 64-bit platform the expected size is 8; an answer of 4 would leave room for only half a
    // pointer.
    for (const char *name : {"string", "VORMEL array", "interface", "interface vector"}) {
        ZODataType *t = ZOTypeRepository::getType(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(zodtGetStorageSize(t), static_cast<int>(sizeof(void *))) << name;
    }
}

}  // namespace
