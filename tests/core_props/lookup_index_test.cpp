/* The first-byte index of a built class table narrows the name search
 * without changing what it finds. */
#include <cctype>
#include <string>
#include <vector>

#include "core_props/gizmo.h"

namespace {

using gizmo::Fixture;

TEST_F(Fixture, IndexedSearchFindsWhatTheWholeSearchFinds) {
    GObject *o = gizmo::newGizmo();
    const ClassPropertyTable *t = goGetPropertyTable(o);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->names.firstAt, nullptr);
    const PropertyNames whole{t->names.count, t->names.names};

    /* Every prefix of every name, in both cases, and near misses around it. */
    std::vector<std::string> queries = {"", "x", "zzz", "\x7f", "\xe9t", "0", "_"};
    for (int i = 0; i < t->count; ++i) {
        const std::string name = t->names.names[i];
        for (size_t n = 1; n <= name.size(); ++n) {
            std::string prefix = name.substr(0, n), upper = prefix;
            for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            queries.push_back(prefix);
            queries.push_back(upper);
            queries.push_back(prefix + "q");
        }
    }
    for (const std::string &q : queries) {
        int first = -1, last = -1, wholeFirst = -1, wholeLast = -1;
        const int found = SearchPropertyNames(&t->names, q.c_str(), &first, &last);
        ASSERT_EQ(found, SearchPropertyNames(&whole, q.c_str(), &wholeFirst, &wholeLast)) << q;
        if (found) {
            EXPECT_EQ(first, wholeFirst) << q;
            EXPECT_EQ(last, wholeLast) << q;
        }
    }
}

}  // namespace
