/* zo_find.cpp — the "find" method of instance arrays: a query of property
 * conditions and logical operators, matched breadth first below the start
 * instances.
 *
 * Divisions: the query (conditions, operators, parsing); matching one
 * instance; the walk.
 */
#include "zo_internal.h"
#include "ut.h"
#include "vx.h"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

/* ================================================================ query */

/* One condition.  Values converted by a data type are kept per type, since
 * instances of different classes carry different prop infos and types. */
struct Condition {
    enum Kind : uint8_t { kValue, kHasProperty, kRegexp };
    // A conversion result. usable stays false when the type refused the value, so a refusal is
    // remembered as well as a success.
    struct Target {
        void *value = nullptr;
        bool usable = false;
    };
    Kind kind;
    std::string name;
    // Borrowed from the argument list, so the arguments must outlive the query.
    const vxArray *value = nullptr; /* kValue */
    std::string pattern;            /* kRegexp */
    // Filled by test() on the first instance that needs a given type; the converted values belong
    // to the query.
    std::unordered_map<ZODataType *, Target> targets;
};

/* Tokens of the expression, then the tree built from them.  A node's
 * operands are indices into the node list. */
enum class Op : uint8_t { kCondition, kNot, kAnd, kXor, kOr };

// text is what an error message shows when the token stands in the wrong place. For operators
// condition is -1.
struct Token {
    Op op;
    int condition; /* kCondition */
    const char *text;
};

// Operands are indices rather than pointers because nodes_ may reallocate while the tree is still
// growing.
struct Node {
    Op op;
    int condition; /* kCondition */
    int a, b;      /* operands; b unused for kNot */
};

class Query {
public:
    // Each converted value goes back to the type that made it. Entries whose conversion was
    // refused hold nothing to destroy.
    ~Query() {
        for (Condition &c : conditions_)
            for (auto &[type, target] : c.targets)
                if (target.usable && target.value) type->destroy(target.value);
    }
    Query() = default;
    // A copy would share the converted values and destroy them a second time.
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void parse(int nargs, const vxArray **args);
    int maxDepth() const { return maxDepth_; }
    // root_ stays -1 when no condition or operator was given, and then every instance matches.
    bool matches(ZOInterface *node) { return root_ < 0 || eval(root_, node); }

private:
    int parseOr();
    int parseXor();
    int parseAnd();
    int parseUnary();
    bool atCondition() const { return pos_ < tokens_.size() && tokens_[pos_].op == Op::kCondition; }
    bool at(Op op) const { return pos_ < tokens_.size() && tokens_[pos_].op == op; }
    int add(Node n) {
        nodes_.push_back(n);
        return static_cast<int>(nodes_.size()) - 1;
    }
    // Past the last token, as after a trailing "-and", the last token is named instead. tokens_ is
    // not empty here, because parse() returns before building a tree from nothing.
    [[noreturn]] void misplaced() const {
        const char *text = pos_ < tokens_.size() ? tokens_[pos_].text : tokens_.back().text;
        zoRaise(ZO_MSG_FIND_OPERATOR, text);
    }
    bool eval(int n, ZOInterface *node);
    bool test(Condition &c, ZOInterface *node);

    std::vector<Condition> conditions_;
    std::vector<Token> tokens_;
    std::vector<Node> nodes_;
    size_t pos_ = 0;
    int root_ = -1;
    int maxDepth_ = -1;
};

/* The text of a char row, or false. */
bool textOf(const vxArray *a, std::string *out) {
    // Only more than one row is refused, so an empty 0-by-0 char array passes and gives an empty
    // text.
    if (!a || !vxIsChar(a) || (vxGetM(a) > 1) || vxGetNumberOfDimensions(a) > 2) return false;
    out->assign(vxGetChars(a), vxGetNumberOfElements(a));
    return true;
}

// Returns the depth limit, with -1 for none. Fractions are cut off, so 2.7 gives 2; negative
// numbers, NaN, complex values and non-scalars raise.
int depthOf(const vxArray *a) {
    if (!a || !(vxIsNumeric(a) || vxIsLogical(a)) || vxIsComplex(a) || vxGetNumberOfElements(a) != 1)
        zoRaise(ZO_MSG_FIND_BAD_DEPTH);
    const double d = vxGetScalar(a);
    if (std::isnan(d) || d < 0) zoRaise(ZO_MSG_FIND_BAD_DEPTH);
    // This test must come before the cast, since converting a double beyond the int range is
    // undefined.
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return -1; /* Inf: no limit */
    return static_cast<int>(d);
}

// Splits the arguments into tokens and conditions, then builds the tree by recursive descent. From
// loosest to tightest the operators are -or, -xor, -and, -not. "A 1 -or B 2 C 3" becomes or(A,
// and(B, C)).
void Query::parse(int nargs, const vxArray **args) {
    int i = 0;
    auto needs = [&](int count, const char *option) {
        // The option sits at i and its values follow it. With nargs 3, "-regexp" at index 1 needs
        // index 3, and 1 + 2 >= 3 raises.
        if (i + count >= nargs) zoRaise(ZO_MSG_FIND_NEEDS_VALUE, option);
    };
    auto addCondition = [&](Condition c, const char *text) {
        conditions_.push_back(std::move(c));
        tokens_.push_back({Op::kCondition, static_cast<int>(conditions_.size()) - 1, text});
    };
    // The two arrays run in parallel: entry k of one belongs to entry k of the other.
    static const char *const kOperators[] = {"-not", "-and", "-xor", "-or"};
    static const Op kOperatorOps[] = {Op::kNot, Op::kAnd, Op::kXor, Op::kOr};
    while (i < nargs) {
        std::string text;
        if (!textOf(args[i], &text)) zoRaise(ZO_MSG_FIND_BAD_ARGUMENT);
        // Options and operators are compared in folded form, while a property name is kept as it
        // was typed.
        const std::string word = zoFoldName(text.c_str());
        bool isOperator = false;
        for (int k = 0; k < 4; ++k) {
            if (word == kOperators[k]) {
                tokens_.push_back({kOperatorOps[k], -1, kOperators[k]});
                isOperator = true;
            }
        }
        if (isOperator) {
            ++i;
        } else if (word == "-depth") {
            needs(1, "-depth");
            // The depth belongs to the whole query and makes no token, so it may stand anywhere; a
            // later -depth or -flat replaces an earlier one.
            maxDepth_ = depthOf(args[i + 1]);
            i += 2;
        } else if (word == "-flat") {
            maxDepth_ = 0;
            ++i;
        } else if (word == "-property") {
            needs(1, "-property");
            Condition c{Condition::kHasProperty, {}, nullptr, {}, {}};
            if (!textOf(args[i + 1], &c.name)) zoRaise(ZO_MSG_FIND_BAD_ARGUMENT);
            addCondition(std::move(c), "-property");
            i += 2;
        } else if (word == "-regexp") {
            needs(2, "-regexp");
            Condition c{Condition::kRegexp, {}, nullptr, {}, {}};
            if (!textOf(args[i + 1], &c.name) || !textOf(args[i + 2], &c.pattern))
                zoRaise(ZO_MSG_FIND_BAD_ARGUMENT);
            /* a pattern that cannot be compiled is the user's error, told
             * before anything is searched */
            char why[512];
            if (!utRegexpCheck(c.pattern.c_str(), why, sizeof why)) zoRaise(ZO_MSG_FIND_REGEXP, why);
            addCondition(std::move(c), "-regexp");
            i += 3;
        } else {
            // Any other word is a property name followed by its value, even one that begins with a
            // dash.
            if (i + 1 >= nargs) zoRaise(ZO_MSG_FIND_NEEDS_VALUE, text.c_str());
            Condition c{Condition::kValue, text, args[i + 1], {}, {}};
            addCondition(std::move(c), "");
            i += 2;
        }
    }
    // With only "-depth 1", for example, there is no expression to parse and root_ stays -1.
    if (tokens_.empty()) return;
    root_ = parseOr();
    if (pos_ != tokens_.size()) misplaced();
}

// The loop makes the operator left associative: "A -or B -or C" becomes or(or(A, B), C).
// parseXor() and parseAnd() work the same way.
int Query::parseOr() {
    int left = parseXor();
    while (at(Op::kOr)) {
        ++pos_;
        left = add({Op::kOr, -1, left, parseXor()});
    }
    return left;
}

int Query::parseXor() {
    int left = parseAnd();
    while (at(Op::kXor)) {
        ++pos_;
        left = add({Op::kXor, -1, left, parseAnd()});
    }
    return left;
}

// Operands side by side are joined as if "-and" stood between them. A following condition or
// "-not" therefore continues the chain, and anything else ends it.
int Query::parseAnd() {
    int left = parseUnary();
    for (;;) {
        if (at(Op::kAnd))
            ++pos_;
        else if (!atCondition() && !at(Op::kNot))
            return left;
        left = add({Op::kAnd, -1, left, parseUnary()});
    }
}

// "-not" takes just the next operand: "-not A B" is and(not(A), B). Repeated "-not" nests through
// the recursion.
int Query::parseUnary() {
    if (at(Op::kNot)) {
        ++pos_;
        return add({Op::kNot, -1, parseUnary(), -1});
    }
    if (!atCondition()) misplaced();
    return add({Op::kCondition, tokens_[pos_++].condition, -1, -1});
}

/* ================================================= matching one instance */

/* A value read through the model, given back on every way out. */
class ReadValue {
public:
    ReadValue(ZOInterface *node, ZOPropInfo *prop) : node_(node), prop_(prop) {
        ZOErrorStatus status;
        // The read can run listeners, since zoiGet sends a pre-get event first. On failure there
        // is no value, and the destructor releases nothing.
        value_ = zoiGet(node, prop, ZODatabaseClient::getExternalClient(), &status);
        ok_ = !status.isError();
    }
    ~ReadValue() {
        if (ok_) zoiRelease(node_, prop_, value_, ZODatabaseClient::getExternalClient());
    }
    // A copy would release the same value twice.
    ReadValue(const ReadValue &) = delete;
    ReadValue &operator=(const ReadValue &) = delete;
    bool ok() const { return ok_; }
    void *value() const { return value_; }

private:
    ZOInterface *node_;
    ZOPropInfo *prop_;
    void *value_ = nullptr;
    bool ok_ = false;
};

// -and and -or stop as soon as the result is known, so the right operand's property may not be
// read and its listeners not run. -xor needs both sides.
bool Query::eval(int n, ZOInterface *node) {
    const Node &x = nodes_[static_cast<size_t>(n)];
    switch (x.op) {
    case Op::kCondition: return test(conditions_[static_cast<size_t>(x.condition)], node);
    case Op::kNot: return !eval(x.a, node);
    case Op::kAnd: return eval(x.a, node) && eval(x.b, node);
    case Op::kXor: return eval(x.a, node) != eval(x.b, node);
    case Op::kOr: return eval(x.a, node) || eval(x.b, node);
    }
    return false;
}

// A missing property, a missing data type or a failed read makes the condition false rather than
// an error. Under "-not" such an instance therefore matches.
bool Query::test(Condition &c, ZOInterface *node) {
    ZOPropInfo *prop = zoiGetPropertyByName(node, c.name.c_str());
    if (!prop) return false;
    if (c.kind == Condition::kHasProperty) return true;
    ZODataType *type = zopiGetDataType(prop);
    if (!type) return false;
    if (c.kind == Condition::kRegexp) {
        RegexpComparison *re = type->getRegexpComparison();
        if (!re) return false;
        ReadValue v(node, prop);
        return v.ok() && v.value() && re->matches(v.value(), c.pattern.c_str());
    }
    // added is true just the first time this condition meets the type, so the conversion runs once
    // per type even if it fails.
    auto [it, added] = c.targets.try_emplace(type);
    Condition::Target &target = it->second;
    if (added) {
        /* A value the type refuses (a word that is not one of its
         * enumeration words, say) matches nothing of that type. */
        try {
            // If this throws, usable keeps its false and later instances of the type fail without
            // another try.
            target.value = zodtConvertFromVormel(type, c.value);
            target.usable = true;
        } catch (const Exception &) {
        } catch (const HostError &) {
        }
    }
    if (!target.usable) return false;
    ReadValue v(node, prop);
    return v.ok() && type->isEqual(v.value(), target.value);
}

/* ============================================================== the walk */

/* References on every node queued or found, given back on every way out. */
class Pins {
public:
    ~Pins() {
        for (ZOInterface *n : nodes_) n->releaseReference();
    }
    void add(ZOInterface *n) {
        n->getReference();
        nodes_.push_back(n);
    }

private:
    std::vector<ZOInterface *> nodes_;
};

struct StartVector {
    ZODataType *type = ZOInterfaceVectorType::getType();
    Vector *vec = nullptr;
    ~StartVector() { type->destroy(vec); }
};

}  // namespace

void zoFindMethod(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    (void)nlhs;
    if (nrhs < 1) zoRaise(ZO_MSG_FIND_BAD_ARGUMENT);
    Query query;
    // The first argument is the start instances and the rest is the query. A faulty query raises
    // before any instance is touched.
    query.parse(nrhs - 1, prhs + 1);

    StartVector start;
    start.vec = static_cast<Vector *>(zodtConvertFromVormel(start.type, prhs[0]));
    Pins pins;
    struct Item {
        ZOInterface *node;
        int depth;
    };
    // Shared by all starts, so an instance reachable from two of them, or named twice, is tested
    // and returned once.
    std::unordered_set<const ZOInterface *> seen;
    Vector found;
    const int maxDepth = query.maxDepth();
    /* One start after the other, each breadth first. */
    for (size_t i = 0; start.vec && i < start.vec->size(); ++i) {
        auto *s = static_cast<ZOInterface *>(start.vec->elementAt(i));
        if (!s || s->isHead() || s->isDestroyed() || !seen.insert(s).second) continue;
        pins.add(s);
        std::deque<Item> queue{{s, 0}};
        while (!queue.empty()) {
            // Copied, because pop_front() ends the life of the element.
            const Item it = queue.front();
            queue.pop_front();
            // A listener run by an earlier match may have destroyed the node while it was queued.
            if (it.node->isDestroyed()) continue;
            if (query.matches(it.node)) found.addElement(it.node);
            // Limit 0 keeps to the start instances; limit 1 adds their direct children.
            if (maxDepth >= 0 && it.depth >= maxDepth) continue;
            /* Children are read after the node was matched: a listener run
             * by a property read may have changed them. */
            for (ZOInterface *c = zoiGetNextSibling(zoiGetChildren(it.node)); c; c = zoiGetNextSibling(c)) {
                // An instance that is not user visible is left out together with all below it,
                // since it is not queued. Start instances are not tested for this.
                if (c->isDestroyed() || !c->isUserVisible() || !seen.insert(c).second) continue;
                pins.add(c);
                queue.push_back({c, it.depth + 1});
            }
        }
    }
    /* A listener may have destroyed an instance after it was found. */
    Vector alive;
    // The pins are still held, so each found record can be asked for its state.
    for (size_t i = 0; i < found.size(); ++i)
        if (!static_cast<ZOInterface *>(found.elementAt(i))->isDestroyed()) alive.addElement(found.elementAt(i));
    plhs[0] = zodtConvertToVormel(ZOInterfaceVectorType::getType(), &alive);
}

// Gives null for any other name and for arrays that are not handles; the name is compared exactly.
ZOMethodFcn zoGetInstanceArrayMethod(const vxArray *instances, const char *name) {
    if (!instances || !name || std::string(name) != "find") return nullptr;
    return vxIsA(instances, "handle") ? zoFindMethod : nullptr;
}
