/* defaults.cpp — default values of objects, factory values, and the cache
 * of class tables that names of defaults are parsed against.
 *
 * Precedence, resolved in defaults_ApplyToObject and prop_GetDefaultMatrix:
 * a value set on the object itself, else the nearest default along the
 * chain from its parent up to the root, else the record's factory value.
 *
 * Divisions: the lists; names and finding; storing and applying; setting
 * from host values; the class-table cache; listings.
 */
#include "core/defaults.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/figure_writer.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/kd_assert.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "ut.h"
#include "vx.h"

/* =============================================================== the lists */

namespace {

// Keeps defaults in one singly linked chain: a header node without a record, the own nodes behind
// it, then the parent's header, and so on up to the root. Setting from a host value runs a
// converter, which stores the result through the defaults_Set functions; names are parsed against
// class tables that are cached here and built on demand. Applying to an object walks the chain
// upwards, so the nearest default for an unmarked property wins. Code that changes links or own
// nodes must keep the chain generation right, because that walk skips empty headers through cached
// pointers.
bool is_own(const DefaultValueNode *n) { return n && n->record; }

/* The last own node, or the header when there is none. */
DefaultValueNode *last_own(DefaultValueNode *header) {
    // Without own nodes the header itself comes back. Either way the result's next is the link to
    // the parent's header, or null at the top, which is why linking and appending both start here.
    DefaultValueNode *n = header;
    while (is_own(n->next)) n = n->next;
    return n;
}

/* Every change of own nodes or of a link other lists pass through makes a
 * new generation, and with it every header's cached "above" stale; linking
 * a leaf's list does not. */
uint64_t g_chainGeneration = 1;
void chains_changed() { ++g_chainGeneration; }

/* The nearest header strictly above header that has own nodes, or null:
 * headers without defaults are passed in one step once looked at, so that
 * deep trees do not make every lookup walk to the root. */
DefaultValueNode *next_with_own(DefaultValueNode *header) {
    // Nodes are zeroed when made and the counter starts at 1, so a new header never passes for one
    // with a valid cache. A cached null is a valid answer too: nothing above has defaults.
    if (header->aboveGeneration == g_chainGeneration) return header->above;
    DefaultValueNode *result = nullptr;
    std::vector<DefaultValueNode *> passed{header};
    // p is a header at every step: the loop starts at the parent link and moves on only from
    // headers without own nodes, whose next is again a header or null.
    for (DefaultValueNode *p = last_own(header)->next; p; p = p->next) {
        if (is_own(p->next)) {
            result = p;
            break;
        }
        // An empty header that already knows its answer gives it for this one too, so the walk can
        // stop here.
        if (p->aboveGeneration == g_chainGeneration) {
            result = p->above;
            break;
        }
        passed.push_back(p);
    }
    // With leaf L under A under F under R, and defaults only on R, the first call stores R in L, A
    // and F. The next leaf under A then stops at A after one step.
    for (DefaultValueNode *q : passed) {
        q->above = result;
        q->aboveGeneration = g_chainGeneration;
    }
    return result;
}

}  // namespace

DefaultValueNode *defaults_NewNode() {
    auto *node = static_cast<DefaultValueNode *>(utCalloc(1, sizeof(DefaultValueNode)));
    // Zero could pass for a class id, so -1 stands for none. The record stays null, which makes a
    // fresh node a header until a record is put in.
    node->classId = -1;
    return node;
}

void defaults_FreeNode(DefaultValueNode *node) {
    if (!node) return;
    // The free function is set only beside a pointer value, so it has to be tested before value.p
    // is read as one.
    if (node->free && node->value.p) node->free(node->value.p, node->record);
    utFree(node->name);
    utFree(node);
}

// Empties the list but keeps its header and its place in the chain: lists below still pass through
// it to the parent.
void defaults_FreeOwn(DefaultValueNode *header) {
    if (!header) return;
    chains_changed();
    DefaultValueNode *n = header->next;
    while (is_own(n)) {
        DefaultValueNode *next = n->next;
        defaults_FreeNode(n);
        n = next;
    }
    // n is now the parent's header or null, so this restores the upward link that the freed nodes
    // carried.
    header->next = n;
}

// Frees the header as well, so lists that link to it must be given another parent before they are
// walked again. The parent's nodes are not touched.
void defaults_FreeList(DefaultValueNode *header) {
    if (!header) return;
    chains_changed();
    defaults_FreeOwn(header);
    defaults_FreeNode(header);
}

void defaults_SetParent(DefaultValueNode *list, DefaultValueNode *parent) {
    if (!list) return;
    chains_changed();
    // The link hangs on the last own node, not on the header, so own defaults stay in front of the
    // new parent. A null parent ends the chain here.
    last_own(list)->next = parent;
}

// For a list that no other list has as its parent. Only this header's cache is dropped; a list
// passing through it would keep its old answer, and needs defaults_SetParent instead.
void defaults_SetParentOfLeaf(DefaultValueNode *list, DefaultValueNode *parent) {
    if (!list) return;
    last_own(list)->next = parent;
    list->aboveGeneration = 0; /* its own answer may have changed */
}

DefaultValueNode *defaults_ParentList(DefaultValueNode *list) { return list ? last_own(list)->next : nullptr; }

void defaults_CopyOwn(DefaultValueNode *source, DefaultValueNode *destination) {
    if (!source || !destination) return;
    chains_changed();
    // Copies go behind the own nodes already there, in source order, and take over the
    // destination's parent link one after the other. A default the destination already had for the
    // same property stays in front and is found first.
    DefaultValueNode *tail = last_own(destination);
    for (DefaultValueNode *n = source->next; is_own(n); n = n->next) {
        DefaultValueNode *copy = defaults_NewNode();
        copy->name = utStrdup(n->name);
        copy->classId = n->classId;
        copy->record = n->record;
        copy->value = n->value;
        copy->copy = n->copy;
        copy->free = n->free;
        // The plain copy of the cell above shares the source's pointer; this gives the new node a
        // value of its own, so that each list frees its own.
        if (n->copy && n->value.p) copy->value.p = n->copy(n->value.p, n->record);
        copy->next = tail->next;
        tail->next = copy;
        tail = copy;
    }
}

/* ====================================================== names and finding */

char *defaults_MakeName(const char *className, const char *propertyName);

namespace {

/* False when a property part was given and names no single property (the
 * error was reported, or skipped while property errors are off). */
bool parse_name(const char *name, int32_t *classId, PropertyRecord **record, int *position) {
    *classId = -1;
    *record = nullptr;
    if (position) *position = -1;
    // An empty name is no error: it leaves class -1 and no record, which lets a bare "default" or
    // "factory" stand for the whole list.
    if (!name || !*name) return true;
    int32_t c = ClassIdFromName(name);
    if (c < 0) vxErrMsgTxt(propMessageText(PropMsg::CantResolveType), name);
    *classId = c;
    const char *className = utGetClassName(c);
    // What follows the class name is the property part. For a class named line, lineLineWidth
    // leaves LineWidth; line alone leaves nothing and is accepted with a class but no record.
    const char *rest = match_prefix_nocase(className, name);
    if (!rest || !*rest) return true;
    int found = FindPropertyByName(classMapCache_Get(c), rest, record, position);
    if (found == 0)
        prop_Error(proplead::Invalid, className, rest);
    else if (found == 2)
        prop_Error(proplead::Ambiguous, className, rest);
    // Exactly one match counts. After none or several the record is cleared, so a caller that goes
    // on while errors are off does not act on a half-matched property.
    if (found == 1) return true;
    *record = nullptr;
    return false;
}

}  // namespace

void defaults_ParseName(const char *name, int32_t *classId, PropertyRecord **record, int *position) {
    // The verdict is dropped here; callers of this form test the record for null instead.
    parse_name(name, classId, record, position);
}

ValueCell *defaults_FindInChain(int32_t classId, const PropertyRecord *rec, DefaultValueNode *chain) {
    // The search starts at the given node itself, so a header or an own node will do, and it runs
    // on through parent lists. Headers are skipped by their null record. The returned cell belongs
    // to its node and lasts only as long as that node's value does.
    for (DefaultValueNode *n = chain; n; n = n->next)
        if (n->record && n->record == rec && n->classId == classId) return &n->value;
    return nullptr;
}

ValueCell *defaults_Find(const char *name, DefaultValueNode *chain) {
    int32_t classId;
    PropertyRecord *rec;
    defaults_ParseName(name, &classId, &rec, nullptr);
    return rec ? defaults_FindInChain(classId, rec, chain) : nullptr;
}

DefaultValueNode *defaults_FindOwn(DefaultValueNode *list, int32_t classId, const PropertyRecord *rec) {
    if (!list) return nullptr;
    // Stops at the parent's header, so replacing or removing a default cannot reach one that
    // belongs to an ancestor. Class and record are both compared because classes can share a
    // static record.
    for (DefaultValueNode *n = list->next; is_own(n); n = n->next)
        if (n->record == rec && n->classId == classId) return n;
    return nullptr;
}

/* =================================================== storing and applying */

namespace {

/* Unlinks an own node from the list it heads. */
void unlink_own(DefaultValueNode *list, DefaultValueNode *node) {
    chains_changed();
    // Starting at the header lets the first own node be unlinked like the others. The node is not
    // freed, since store_default puts it back in.
    for (DefaultValueNode *n = list; n && n->next; n = n->next)
        if (n->next == node) {
            n->next = node->next;
            node->next = nullptr;
            return;
        }
}

/* Stores an own default; a replaced one moves to the end of the own nodes.
 * The list takes a pointer value over, also when the name is refused. */
void store_default(const char *name, const ValueCell &value, DefaultValueNode *list) {
    int32_t classId = -1;
    PropertyRecord *rec = nullptr;
    int position = -1;
    const bool pointer = value.kind == ValueCell::Pointer;
    defaults_ParseName(name, &classId, &rec, &position);
    if (!rec || !list) {
        if (pointer && rec) prop_FreeValue(rec, value.p);
        return;
    }
    DefaultValueNode *node = defaults_FindOwn(list, classId, rec);
    if (node) {
        unlink_own(list, node);
        // Storing the very pointer the node already holds must not free it. The copy and free
        // functions stay as they were, because the record is the same.
        if (node->free && node->value.p && node->value.p != value.p) node->free(node->value.p, node->record);
        node->value = value;
    } else {
        /* out of memory here: the value is freed all the same */
        try {
            node = defaults_NewNode();
        } catch (...) {
            if (pointer) prop_FreeValue(rec, value.p);
            throw;
        }
        node->name = utTryStrdup(name ? name : "");
        if (!node->name) {
            // The node has no free function or value yet, so freeing it leaves the new value
            // alone. That value is freed separately on the next line, and so just once.
            defaults_FreeNode(node);
            if (pointer) prop_FreeValue(rec, value.p);
            vxErrMsg(vxERR_OUT_OF_MEMORY);
        }
        node->classId = classId;
        node->record = rec;
        node->value = value;
        if (pointer) {
            node->copy = prop_CopyFcn(rec);
            node->free = prop_FreeFcn(rec);
        }
    }
    // Appending keeps own nodes in the order they were last set, which is the order listings and
    // figure output follow. With A and B stored, setting A again gives B, A. The new node takes
    // over the parent link.
    DefaultValueNode *tail = last_own(list);
    node->next = tail->next;
    tail->next = node;
    chains_changed();
}

}  // namespace

void defaults_SetInt(const char *name, int32_t v, DefaultValueNode *list) {
    ValueCell c{};
    c.kind = ValueCell::Int;
    c.i = v;
    store_default(name, c, list);
}

void defaults_SetDouble(const char *name, double v, DefaultValueNode *list) {
    ValueCell c{};
    c.kind = ValueCell::Double;
    c.d = v;
    store_default(name, c, list);
}

void defaults_SetPointer(const char *name, void *p, DefaultValueNode *list) {
    ValueCell c{};
    // The kind tells store_default that the value is owned and needs the record's copy and free
    // functions. The caller must not free p afterwards.
    c.kind = ValueCell::Pointer;
    c.p = p;
    store_default(name, c, list);
}

void defaults_Remove(const char *name, DefaultValueNode *list) {
    int32_t classId;
    PropertyRecord *rec;
    defaults_ParseName(name, &classId, &rec, nullptr);
    // Without a property part there is no record and nothing is removed. A default on an ancestor
    // stays and takes effect again once this nearer one is gone.
    if (DefaultValueNode *node = rec ? defaults_FindOwn(list, classId, rec) : nullptr) {
        unlink_own(list, node);
        defaults_FreeNode(node);
    }
}

void defaults_ApplyToObject(GObject *o, DefaultValueNode *chain) {
    const int32_t classId = hoGetClass(o);
    const ClassPropertyTable *table = goGetPropertyTable(o);
    if (!table) return;
    /* Without creation marks the nearest default must still win. */
    std::vector<uint8_t> localMarks;
    // A mark means the property already has its value, set on the object or by a nearer default.
    // Marks made here are written to the object's own array when it has one, else to the local
    // one.
    uint8_t *marks = o->propertyMarks;
    if (!marks) {
        localMarks.assign(static_cast<size_t>(table->count), 0);
        marks = localMarks.data();
    }
    /* Header by header, those without own nodes passed over. */
    for (DefaultValueNode *h = chain; h; h = next_with_own(h))
    for (DefaultValueNode *n = h->next; is_own(n); n = n->next) {
        // Classes must be equal: a default for a base class is not applied to objects of a derived
        // one.
        if (n->classId != classId) continue;
        int position = n->record->position;
        if (position < 0 || position >= table->count || table->records[position] != n->record) {
            /* A static record shared by two classes carries the position of
             * the table built last: find it in this one. */
            position = -1;
            for (int k = 0; k < table->count && position < 0; ++k)
                if (table->records[k] == n->record) position = k;
            if (position < 0) continue;
        }
        // The walk goes from near to far, so the first default met for a position wins. If the
        // parent and the root both set it, the root's is skipped here.
        if (marks[position]) continue;
        if (auto apply = prop_ApplyDefaultFcn(n->record)) apply(o, &n->value, n->record);
        // Marked even when the record has no apply function, so farther defaults for it are passed
        // over as well.
        marks[position] = 1;
    }
}

int defaults_ResolveQuery(GObject *o, const char *name, int32_t *classId, PropertyRecord **record, int *position) {
    *classId = -1;
    *record = nullptr;
    if (position) *position = -1;
    if (!name) return kRefValue;
    int kind;
    // Both words are 7 letters long, so name + 7 below is the rest for either one.
    // defaultlineLineWidth becomes kRefDefault with lineLineWidth; a name with neither prefix is a
    // plain property name.
    if (utStrncmpi(name, "default", 7) == 0)
        kind = kRefDefault;
    else if (utStrncmpi(name, "factory", 7) == 0)
        kind = kRefFactory;
    else
        return kRefValue;
    if (kind == kRefFactory && hoGetClass(o) != ROOT_object)
        vxErrMsgTxt("%s", propMessageText(PropMsg::FactoryOnlyOnRoot));
    bool parsed = parse_name(name + 7, classId, record, position);
    // A default makes sense only on an object that can have the named class below it. A bare
    // "default" has class -1 and skips this test.
    if (parsed && *classId >= 0 && !IsValidAncestorClass(*classId, hoGetClass(o))) {
        prop_Error(proplead::InvalidDefault, goClassName(o), name);
        parsed = false;
    }
    // Class, record and position are cleared together, so kResolveNothing never comes with part of
    // an answer.
    if (!parsed) {
        *classId = -1;
        *record = nullptr;
        if (position) *position = -1;
        return kResolveNothing;
    }
    return kind;
}

/* =================================================== setting from host values */

namespace {

struct UtFree {
    void operator()(void *p) const { utFree(p); }
};
struct ArrayDestroy {
    void operator()(vxArray *a) const { vxDestroyArray(a); }
};

}  // namespace

// Returns 0 when done and 1 when refused, after reporting through prop_Error; converters may also
// raise. The value stays the caller's.
int prop_SetDefaultFromMatrix(int32_t classId, PropertyRecord *rec, const vxArray *value, DefaultValueNode *list,
                              vxArray **values) {
    const char *className = utGetClassName(classId);
    if (!rec->set || !(rec->flags & kPropSettable)) {
        prop_Error(proplead::ReadOnly, className, rec->name);
        return 1;
    }
    if (!(rec->flags & kPropDefaults)) {
        prop_Error(proplead::DefaultNotSettable, className, rec->name);
        return 1;
    }
    // No value is a question, not a setting: the possible values go to the caller's cell if there
    // is one, else to the output. The list is not changed.
    if (!value) {
        if (values)
            *values = EnumValuesCell(rec);
        else
            prop_PrintPossibleValues(classId, rec, '\'');
        return 0;
    }
    std::unique_ptr<char, UtFree> name(defaults_MakeName(className, rec->name));
    std::unique_ptr<char, UtFree> text;
    std::unique_ptr<vxArray, ArrayDestroy> replacement;
    const vxArray *given = value;
    if (vxIsChar(value)) {
        text.reset(Matrix_to_string(value));
        // Only text can be one of the special words. They are handled before the converter runs,
        // so it sees the value a word stands for and not the word.
        const ValueWord word = prop_ValueWord(text.get());
        if (word == ValueWord::Remove) {
            defaults_Remove(name.get(), list);
            return 0;
        }
        // Default takes the value from the chain above this list, passing its own default over;
        // Factory passes no chain, which leaves the factory value. An escaped word loses its first
        // character and is then set as ordinary text.
        if (word == ValueWord::Default)
            replacement.reset(prop_GetDefaultMatrix(classId, rec, defaults_ParentList(list)));
        else if (word == ValueWord::Factory)
            replacement.reset(prop_GetDefaultMatrix(classId, rec, nullptr));
        else if (word == ValueWord::Escaped)
            replacement.reset(vxCreateString(text.get() + 1));
        if (word != ValueWord::None) {
            if (!replacement) {
                prop_Error(proplead::BadValue, className, rec->name);
                return 1;
            }
            // Only borrowed: replacement has to live until the converter has returned.
            given = replacement.get();
        }
    }
    prop_WarnObsolete(classId, rec);
    /* Converters that report with detail name the default being set. */
    struct ContextScope {
        // Saved before the assignment below overwrites it, and put back by the destructor on
        // return as well as when the converter raises. Otherwise later errors would name this
        // default.
        PropErrorContext saved = *prop_ErrorContext();
        ~ContextScope() { *prop_ErrorContext() = saved; }
    } context;
    *prop_ErrorContext() = PropErrorContext{proplead::BadValue, className, rec->name};
    PropSetConvertFcn convert = prop_set_convert_fcn(rec);
    // The null object makes the converter store into the list under this name instead of setting a
    // property. Without a converter the value counts as rejected.
    int status = convert ? convert(given, nullptr, rec, list, name.get(), rec->enums) : kConvertRejected;
    if (status != kConvertDone) {
        prop_Error(proplead::BadValue, className, rec->name);
        return 1;
    }
    return 0;
}

/* ====================================================== class-table cache */

namespace {

/* Never destroyed: the tables live until the process ends. */
std::vector<ClassPropertyTable *> &class_tables() {
    static auto *tables = new std::vector<ClassPropertyTable *>;
    return *tables;
}

}  // namespace

void classMapCache_Set(int32_t classId, ClassPropertyTable *table) {
    if (classId < 0) return;
    std::vector<ClassPropertyTable *> &tables = class_tables();
    // Grows to fit the id and fills the gap with null: id 5 in a cache of 3 gives 6 slots, with 3
    // and 4 still empty. An older table in the slot is replaced, not freed.
    if (static_cast<size_t>(classId) >= tables.size()) tables.resize(static_cast<size_t>(classId) + 1, nullptr);
    tables[classId] = table;
}

ClassPropertyTable *classMapCache_Get(int32_t classId) {
    /* Only graphics classes have tables; other registered classes (listener
     * data, beans not yet read) make objects of other shapes. */
    if (classId < 0 || !utInstanceOf(classId, GObject_class)) return nullptr;
    const std::vector<ClassPropertyTable *> &tables = class_tables();
    if (static_cast<size_t>(classId) < tables.size() && tables[classId]) return tables[classId];
    ClassPropertyTable *table = nullptr;
    // There can be only one root object, so its table comes from the living one and not from a
    // throw-away object. Before the root exists the answer is null.
    if (classId == ROOT_object) {
        if (GObject *root = get_root_object()) table = goGetPropertyTable(root);
    } else if (HObject *h = utCreateQNObject(classId)) {
        /* A throw-away object builds the class table through the class's
         * own constructor. */
        GObject *o = asGObject(h);
        table = goGetPropertyTable(o);
        zodDestroyObject(o);
    }
    // Only a table that was found is kept, so a failed attempt is tried again on the next call.
    if (table) classMapCache_Set(classId, table);
    return table;
}

/* ================================================================ listings */

struct NameValueSet {
    // The set owns these arrays until nameValueSetToStruct moves them out; an entry may be null.
    std::vector<std::pair<std::string, vxArray *>> pairs;
};

NameValueSet *nameValueSet_New() { return new NameValueSet; }

void nameValueSet_Add(NameValueSet *set, const char *name, vxArray *value) {
    set->pairs.emplace_back(name ? name : "", value);
}

void nameValueSet_Free(NameValueSet *set) {
    if (!set) return;
    for (auto &pair : set->pairs) vxDestroyArray(pair.second);
    delete set;
}

// Moves the values into a new 1x1 struct and leaves the set empty but still to be freed. A null or
// empty set gives a 0x0 struct, and a null value becomes an empty double matrix.
vxArray *nameValueSetToStruct(NameValueSet *set) {
    if (!set || set->pairs.empty()) return vxCreateStructMatrix(0, 0, 0, nullptr);
    vxArray *s = vxCreateStructMatrix(1, 1, 0, nullptr);
    for (auto &pair : set->pairs) {
        vxArray *value = pair.second ? pair.second : vxCreateDoubleMatrix(0, 0, vxREAL);
        // Cleared before the struct takes the array, so that freeing the set cannot destroy it a
        // second time.
        pair.second = nullptr;
        vxSetField(s, 0, pair.first.c_str(), value);
    }
    set->pairs.clear();
    return s;
}

namespace {

/* prefix + class name with its first letter raised + rest. */
std::string listing_name(const char *prefix, const char *className, const char *rest) {
    std::string name = prefix;
    std::string cls = className ? className : "";
    // factory, line and LineWidth give factoryLineLineWidth. The cast matters because toupper is
    // undefined for negative char values.
    if (!cls.empty()) cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
    return name + cls + (rest ? rest : "");
}

// value is used only when values is false; callers pass null otherwise. A record without a printer
// shows just its name.
void print_entry(const std::string &name, const PropertyRecord *rec, vxArray *value, bool values) {
    utPrintf("\t%s : ", name.c_str());
    if (values) {
        if (PropPrintValuesFcn print = prop_ValuesFcn(rec)) print(0, rec);
    } else {
        gs_ioprint_vfl(value);
    }
    utPrintf("\n");
}

}  // namespace

void listFactoryValuesOfClass(int32_t classId, NameValueSet *set, bool values) {
    const ClassPropertyTable *table = classMapCache_Get(classId);
    if (!table) return;
    const bool hide = get_root_HideUndocumented();
    const char *className = utGetClassName(classId);
    for (int i = 0; i < table->count; ++i) {
        const PropertyRecord *rec = table->records[i];
        if (!(rec->flags & kPropDefaults)) continue;
        // With hiding on, only public and override properties are listed; with it off, visibility
        // does not matter.
        if (!(rec->visibility == kVisPublic || rec->visibility == kVisOverride || !hide)) continue;
        std::string name = listing_name("factory", className, rec->name);
        if (set) {
            vxArray *value = values ? EnumValuesCell(rec) : prop_GetDefaultMatrix(classId, rec, nullptr);
            // The set takes the array over; the printing branch below frees its own.
            nameValueSet_Add(set, name.c_str(), value);
        } else {
            std::unique_ptr<vxArray, ArrayDestroy> value(values ? nullptr
                                                                : prop_GetDefaultMatrix(classId, rec, nullptr));
            print_entry(name, rec, value.get(), values);
        }
    }
}

void listFactoryValues(int32_t classId, vxArray **out, bool values) {
    // A null set is the signal to print, so out decides between the two forms for the whole
    // listing.
    std::unique_ptr<NameValueSet, void (*)(NameValueSet *)> set(out ? nameValueSet_New() : nullptr,
                                                               nameValueSet_Free);
    if (classId == -1) {
        const EnumStrs *classes = utGetQNTClassesEnumStrs();
        /* Listing a class may register nothing, but take the ids first in
         * case a constructor touches the registry. */
        std::vector<int32_t> ids;
        for (int k = 0; classes && k < classes->count; ++k)
            if (IsBuiltinGraphicsClass(classes->items[k].value)) ids.push_back(classes->items[k].value);
        for (int32_t id : ids) listFactoryValuesOfClass(id, set.get(), values);
    } else {
        listFactoryValuesOfClass(classId, set.get(), values);
    }
    // The set is emptied here, so its deleter has no arrays left to destroy.
    if (out) *out = nameValueSetToStruct(set.get());
}

void listDefaultValues(DefaultValueNode *list, int32_t classId, vxArray **out, bool values) {
    std::unique_ptr<NameValueSet, void (*)(NameValueSet *)> set(out ? nameValueSet_New() : nullptr,
                                                               nameValueSet_Free);
    for (DefaultValueNode *n = list ? list->next : nullptr; is_own(n); n = n->next) {
        if (classId != -1 && n->classId != classId) continue;
        // The node's name already holds class and property, so no rest is passed: lineLineWidth
        // becomes defaultLineLineWidth.
        std::string name = listing_name("default", n->name, nullptr);
        if (out) {
            // The node itself is passed as the chain, so that the lookup meets this default first
            // and not one from another list.
            vxArray *value = values ? EnumValuesCell(n->record) : prop_GetDefaultMatrix(n->classId, n->record, n);
            nameValueSet_Add(set.get(), name.c_str(), value);
        } else {
            std::unique_ptr<vxArray, ArrayDestroy> value(values ? nullptr
                                                                : prop_GetDefaultMatrix(n->classId, n->record, n));
            print_entry(name, n->record, value.get(), values);
        }
    }
    if (out) *out = nameValueSetToStruct(set.get());
}

/* ======================================================== figure writer */

int defaults_PrintOwn(std::FILE *stream, int count, const char *firstSeparator, DefaultValueNode *list) {
    // Own defaults only; those of ancestors are left to the call for their own list.
    for (DefaultValueNode *n = list ? list->next : nullptr; is_own(n); n = n->next) {
        if (!(n->record->flags & kPropSerialize)) continue;
        std::unique_ptr<vxArray, ArrayDestroy> value(prop_ValueToMatrix(n->record, &n->value));
        // Tested before the separator is written, so a skipped default leaves no stray comma
        // behind.
        if (!value) continue;
        // Two defaults from count 0 write firstSeparator, then a comma and line continuation, and
        // return 2. Passing the result on lets a caller continue the same argument list.
        std::fputs(count == 0 ? firstSeparator : ", ...\n\t", stream);
        const std::string name = std::string("Default") + (n->name ? n->name : "");
        gs_write_named_value(stream, name.c_str(), value.get());
        ++count;
    }
    return count;
}
