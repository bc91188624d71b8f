/* struct_conversion.cpp — handle2struct and struct2handle: a tree of
 * objects written as a host structure array, and such an array read back
 * into new objects.
 *
 * Divisions: shared pieces; the writer; the reader; the commands.
 */
#include "bridge/struct_conversion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "axes/axes_services.h"
#include "bridge/bridge_messages.h"
#include "bridge/kd_trap.h"
#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_exception.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/startup.h"
#include "core/tree_rules.h"
#include "core/value_records.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"
#include "ws.h"
#include "zo.h"

const char *const kObjectStructFields[kObjectStructFieldCount] = {"type", "handle", "properties", "children",
                                                                  "special"};

/* ========================================================== shared pieces */

namespace {

enum ObjectStructField : int { kFieldType, kFieldHandle, kFieldProperties, kFieldChildren, kFieldSpecial };

constexpr const char *kKdErrorId = "VORMEL:Kodavine:kdError";

/* The axes' labels in the order of "special": title, x-, y-, z-label, as
 * get_axis_label numbers them. */
constexpr int kSpecialLabels[4] = {3, 0, 1, 2};

[[noreturn]] void fail(KDMessageId id) { throw kd::CKDException(id); }

/* A private handle table for the time of one command. */
class WorkTable {
public:
    WorkTable() : table_(newHandleTable()) {
        if (!table_) vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    ~WorkTable() { destroyHandleTable(table_); }
    WorkTable(const WorkTable &) = delete;
    WorkTable &operator=(const WorkTable &) = delete;
    HandleTable *get() const { return table_; }

private:
    HandleTable *table_;
};

/* Property errors stay off for the time of a block, however it is left. */
struct PropertyErrorsOff {
    bool previous = goSetPropertyErrorsEnabled(false);
    PropertyErrorsOff() = default;
    ~PropertyErrorsOff() { goSetPropertyErrorsEnabled(previous); }
    PropertyErrorsOff(const PropertyErrorsOff &) = delete;
    PropertyErrorsOff &operator=(const PropertyErrorsOff &) = delete;
};

/* A reference on an interface, so that its record can still be asked
 * whether it was destroyed. */
class InterfacePin {
public:
    explicit InterfacePin(ZOInterface *zoi) : zoi_(zoi) {
        if (zoi_) zoi_->getReference();
    }
    ~InterfacePin() {
        if (zoi_) zoi_->releaseReference();
    }
    InterfacePin(const InterfacePin &) = delete;
    InterfacePin &operator=(const InterfacePin &) = delete;
    bool gone() const { return !zoi_ || zoi_->isDestroyed(); }

private:
    ZOInterface *zoi_;
};

/* The handles of an object's children through the object model, last
 * child first.  Handles, not objects: whatever runs meanwhile may delete
 * some of them, and each is looked up again when its turn comes. */
std::vector<double> children_last_first(GObject *o) {
    std::vector<double> kids;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = head ? zoiGetPreviousSibling(head) : nullptr; c && !c->isHead();
         c = zoiGetPreviousSibling(c))
        if (GObject *child = zodInterfaceToObject(c)) kids.push_back(hoGetHandle(child));
    return kids;
}

bool is_empty_value(const vxArray *a) { return !a || vxGetNumberOfElements(a) == 0; }

/* The first eight characters of a text argument, or false when it is not
 * text. */
bool option_word(const vxArray *a, char (&word)[9]) {
    word[0] = '\0';
    if (!a || !vxIsChar(a)) return false;
    vxGetString(a, word, sizeof word); /* a longer word is cut, as meant */
    return true;
}

}  // namespace

bool handle2struct_isSaved(const GObject *o, bool all) { return all || ggo_Serializable(o); }

/* ============================================================= the writer */

namespace {

/* One written object before it becomes a structure element. */
struct SavedObject {
    enum Kind { Plain, Axes, Menu };
    std::string type;
    double handle = 0;
    vxArray *properties = nullptr; /* on the command's array list; null: nothing saved */
    std::vector<std::unique_ptr<SavedObject>> children;
    Kind kind = Plain;
    std::vector<double> special;

    SavedObject() = default;
    SavedObject(const SavedObject &) = delete;
    SavedObject &operator=(const SavedObject &) = delete;
    /* The descendants go one by one, not by nested destructors. */
    ~SavedObject() {
        std::vector<std::unique_ptr<SavedObject>> pending = std::move(children);
        while (!pending.empty()) {
            std::unique_ptr<SavedObject> node = std::move(pending.back());
            pending.pop_back();
            if (!node) continue; /* a slot whose object failed to be written */
            for (auto &child : node->children) pending.push_back(std::move(child));
            node->children.clear();
        }
    }
};

/* The defaults lists with entries of an object's ancestors, nearest first,
 * each with its level's depth below the written top (the top 0, above it
 * less): what the written values are compared with. */
struct DefaultsLevel {
    DefaultValueNode *list;
    int depth;
};
using DefaultsLevels = std::vector<DefaultsLevel>;

class Writer {
public:
    explicit Writer(bool all) : all_(all), cameraPositionMode_(zodGetCameraPositionModeRecord()) {}

    /* The tree of o, walked with a stack of its own: no depth of tree
     * exhausts the call stack, and each object costs the same whatever
     * its depth. */
    std::unique_ptr<SavedObject> object(GObject *o);
    /* The "special" handles of every saved uicontextmenu: the objects of
     * the written trees, saved or not, that use it, in walking order. */
    void fixContextMenus(const std::vector<double> &kept);
    static vxArray *toStruct(const std::vector<std::unique_ptr<SavedObject>> &nodes);

private:
    vxArray *properties(GObject *o, int depth, const DefaultsLevels &levels);
    vxArray *value(GObject *o, KDInterface *zoi, ZOPropInfo *prop, int depth, const DefaultsLevels &levels);

    bool all_;
    const PropertyRecord *cameraPositionMode_;
    WorkTable menus_; /* saved uicontextmenu's handle -> its SavedObject */
};

std::string type_of(GObject *o) {
    /* Objects of a foreign class keep the name their class reports
     * ("package.class"): the reader finds the class by it. */
    KDInterface *zoi = ggo_zoi(o);
    ZOClass *cls = zoi ? zoi->getDatabaseClass() : nullptr;
    ZOApplication *app = cls ? cls->getApplication() : nullptr;
    if (app && std::strcmp(app->getName(), "kd") != 0) return cls->getName();
    return goClassName(o);
}

bool has_own_defaults(const DefaultValueNode *list) { return list && list->next && list->next->record; }

/* The levels of the top object: its ancestors' lists, all above it. */
DefaultsLevels top_levels(GObject *top) {
    DefaultsLevels levels;
    int depth = 0;
    for (DefaultValueNode *list = defaults_ParentList(ggo_defaults(top)); list; list = defaults_ParentList(list))
        if (has_own_defaults(list)) levels.push_back({list, --depth});
    if (levels.empty()) return levels;
    /* numbered from the nearest: the nearest is -1 */
    for (size_t i = 0; i < levels.size(); ++i) levels[i].depth = -1 - static_cast<int>(i);
    return levels;
}

/* A child's levels: its parent's list in front of the parent's levels.  A
 * child whose defaults do not follow its parent's (none should) has its
 * own looked up the long way. */
DefaultsLevels child_levels(GObject *child, GObject *parent, int parentDepth, const DefaultsLevels &parentLevels) {
    DefaultValueNode *list = ggo_defaults(parent);
    if (defaults_ParentList(ggo_defaults(child)) != list) {
        DefaultsLevels levels;
        int level = 0;
        for (DefaultValueNode *l = defaults_ParentList(ggo_defaults(child)); l; l = defaults_ParentList(l)) {
            ++level;
            if (has_own_defaults(l)) levels.push_back({l, parentDepth + 1 - level});
        }
        return levels;
    }
    DefaultsLevels levels;
    levels.reserve(parentLevels.size() + 1);
    if (has_own_defaults(list)) levels.push_back({list, parentDepth});
    levels.insert(levels.end(), parentLevels.begin(), parentLevels.end());
    return levels;
}

/* The properties of the class and of its super classes, each name once,
 * the nearest class's winning; the super classes' come first. */
std::vector<ZOPropInfo *> class_properties(ZOClass *cls) {
    std::vector<std::vector<ZOPropInfo *>> levels;
    std::unordered_set<std::string> seen;
    for (ZOClass *c = cls; c; c = c->getSuperClass()) {
        std::vector<ZOPropInfo *> &level = levels.emplace_back();
        ZOBreadthOnlyIterator walk(c->getProperties(), false);
        while (ZOInterface *node = walk.nextElement()) {
            auto *prop = static_cast<ZOPropInfo *>(zoiGetObject(node));
            if (!prop) continue;
            std::string key = prop->getName();
            for (char &ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (seen.insert(key).second) level.push_back(prop);
        }
    }
    std::vector<ZOPropInfo *> all;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        all.insert(all.end(), level->begin(), level->end());
    return all;
}

/* The object's own record behind a published property: the class table
 * holds copies of the common records, and defaults name those copies. */
PropertyRecord *class_record(GObject *o, ZOPropInfo *prop) {
    PropertyRecord *rec = zodGetPropInfoRecord(prop);
    const ClassPropertyTable *table = rec ? goGetPropertyTable(o) : nullptr;
    if (!table) return rec;
    if (rec->position >= 0 && rec->position < table->count && table->records[rec->position] == rec) return rec;
    PropertyRecord *found = nullptr;
    if (FindPropertyByName(table, rec->name, &found, nullptr) == 1 && found && std::strcmp(found->name, rec->name) == 0)
        return found;
    return rec;
}

[[noreturn]] void raise_last(const ZOErrorStatus &status) {
    kdRaiseHostError(*status.getError(status.getNumberOfErrors() - 1));
}

/* The value through the object model, as a host array; null when the
 * property's type has no host conversion or the object holds no value. */
vxArray *read_value(KDInterface *zoi, ZOPropInfo *prop) {
    ZODataType *type = prop->getDataType();
    VormelConversion *conversion = type ? type->getVormelConversion() : nullptr;
    if (!conversion) return nullptr;
    const ZODatabaseClient client = ZODatabaseClient::getInternalClient();
    ZOErrorStatus status;
    void *v = nullptr;
    try {
        v = zoi->getE(client, prop, &status);
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
    if (status.isError()) raise_last(status);
    if (!v) return nullptr; /* nothing stored: nothing to write */
    vxArray *out = nullptr;
    std::unique_ptr<Exception> failure;
    try {
        out = conversion->convertToVormel(v);
    } catch (const Exception &e) {
        failure.reset(e.clone());
    }
    zoi->release(client, prop, v);
    if (failure) kdRaiseHostError(*failure);
    return out;
}

int32_t mode_of(GObject *o, KDInterface *zoi, const PropertyRecord *mode) {
    if (mode->propInfo) return zodGetInt(zoi, mode->propInfo, ZODatabaseClient::getInternalClient());
    return prop_GetIntEx(mode, o, false, ZODatabaseClient::getInternalClient());
}

vxArray *convert_default(const PropertyRecord *rec, const ValueCell *value) {
    PropGetConvertFcn convert = prop_get_convert_fcn(rec);
    return convert ? convert(rec, nullptr, 0, value, rec->enums) : nullptr;
}

/* The default a value is compared with.  Defaults are looked for from the
 * object's parent upward, one list per level: one held inside the written
 * tree (below the top object) is the object's default when the tree is
 * read back; one held on the top object or above it is not part of the
 * structure, so it gives no default and the value is written; with none
 * anywhere, the factory value. */
vxArray *handle2struct_default(GObject *o, const PropertyRecord *rec, const DefaultsLevels &levels) {
    const int32_t cls = hoGetClass(o);
    for (const DefaultsLevel &level : levels) {
        if (DefaultValueNode *node = defaults_FindOwn(level.list, cls, rec))
            return level.depth <= 0 ? nullptr : convert_default(rec, &node->value);
    }
    if (!(rec->flags & kPropDefaults)) return nullptr;
    auto slot = prop_DefaultSlotFcn(rec);
    const ValueCell *factory = slot ? slot(rec) : nullptr;
    return factory ? convert_default(rec, factory) : nullptr;
}

vxArray *Writer::value(GObject *o, KDInterface *zoi, ZOPropInfo *prop, int depth, const DefaultsLevels &levels) {
    (void)depth;
    if (!prop->isSerializeAccess()) return nullptr;
    /* Instance properties and properties of foreign classes have no record:
     * they are written whatever their value. */
    PropertyRecord *rec = class_record(o, prop);
    bool compare = rec != nullptr;
    if (rec) {
        const PropertyRecord *camera = cameraPositionMode_;
        if (rec->modeRecord && rec->modeRecord != camera) {
            /* A value its Mode computes is not written; one set by hand is,
             * equal to the default or not. */
            if (mode_of(o, zoi, rec->modeRecord) == 1) return nullptr;
            compare = std::strcmp(rec->name, "Dithermap") == 0;
        }
        if (camera && (rec == camera || zodGetPropInfoRecord(prop) == camera)) compare = false;
    }
    vxArray *v = read_value(zoi, prop);
    if (!v || !compare) return v;
    vxArray *def = handle2struct_default(o, rec, levels);
    const bool same = def && vxAreMatricesEqualNanOptional(def, v, 0);
    vxDestroyArray(def);
    if (same) {
        vxDestroyArray(v);
        return nullptr;
    }
    return v;
}

bool names_units(const std::string &name) { return name.find("nits") != std::string::npos; }

vxArray *Writer::properties(GObject *o, int depth, const DefaultsLevels &levels) {
    KDInterface *zoi = ggo_zoi(o);
    if (!zoi) return nullptr;
    const bool axes = hoGetClass(o) == AXES_object;
    ZOClass *cls = zoi->getDatabaseClass();

    std::vector<std::pair<std::string, vxArray *>> pairs;
    if (axes && cls) {
        /* View first: setting it moves the camera that other properties
         * describe. */
        if (ZOPropInfo *view = cls->getProperty("View"))
            if (vxArray *v = value(o, zoi, view, depth, levels)) pairs.emplace_back(view->getName(), v);
    }
    for (ZOPropInfo *prop : class_properties(cls)) {
        if (axes && std::strcmp(prop->getName(), "View") == 0) continue;
        if (vxArray *v = value(o, zoi, prop, depth, levels)) pairs.emplace_back(prop->getName(), v);
    }
    const std::vector<ZOInstancePropInfo *> instance = zoi->getInstanceProperties();
    for (ZOInstancePropInfo *prop : instance)
        if (vxArray *v = value(o, zoi, prop, depth, levels)) pairs.emplace_back(std::string("i_") + prop->getName(), v);

    /* Units-like properties go first, so that positions read back in the
     * units they were written in; each one moved to the front in turn. */
    std::vector<std::pair<std::string, vxArray *>> ordered;
    ordered.reserve(pairs.size());
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (names_units(it->first)) ordered.push_back(*it);
    for (auto &pair : pairs)
        if (!names_units(pair.first)) ordered.push_back(pair);

    DefaultValueNode *own = ggo_defaults(o);
    for (DefaultValueNode *n = own ? own->next : nullptr; n && n->record; n = n->next) {
        if (!(n->record->flags & kPropSerialize)) continue;
        vxArray *v = prop_GetDefaultMatrix(n->classId, n->record, n);
        if (!v) continue;
        std::string name = std::string("Default") + utGetClassName(n->classId) + n->record->name;
        if (name.size() > 63) name.resize(63);
        ordered.emplace_back(std::move(name), v);
    }
    if (ordered.empty()) return nullptr;

    std::unique_ptr<NameValueSet, void (*)(NameValueSet *)> set(nameValueSet_New(), nameValueSet_Free);
    for (auto &pair : ordered) nameValueSet_Add(set.get(), pair.first.c_str(), pair.second);
    vxArray *s = nameValueSetToStruct(set.get());
    vxArray *marked = zodHandleObjectsToDoubles(s);
    if (marked != s) {
        vxDestroyArray(s);
        vxSetArrayScope(marked, 1); /* dies with the command unless written */
    }
    return marked;
}

std::unique_ptr<SavedObject> Writer::object(GObject *top) {
    struct Level {
        GObject *o;
        SavedObject *node;
        int depth;
        DefaultsLevels levels;
        std::vector<double> kids;
        size_t next;
        GObject *labels[4];
    };
    std::vector<Level> stack;
    std::unique_ptr<SavedObject> root;
    /* Makes o's node (its properties written) and puts it on the stack. */
    auto enter = [&](GObject *o, std::unique_ptr<SavedObject> &slot, int depth, DefaultsLevels levels) {
        auto node = std::make_unique<SavedObject>();
        node->type = type_of(o);
        node->properties = properties(o, depth, levels);
        const int32_t cls = hoGetClass(o);
        if (cls == AXES_object) {
            node->kind = SavedObject::Axes;
            node->special.assign(4, 0.0);
        } else if (cls == UICONTEXTMENU_object) {
            node->kind = SavedObject::Menu;
            bind_handle_in_table(menus_.get(), hoGetHandle(o), node.get());
        }
        node->handle = hoGetHandle(o);
        Level level{o, node.get(), depth, std::move(levels), children_last_first(o), 0, {}};
        if (cls == AXES_object)
            for (int j = 0; j < 4; ++j) level.labels[j] = get_axis_label(o, kSpecialLabels[j]);
        slot = std::move(node);
        stack.push_back(std::move(level));
    };
    enter(top, root, 0, top_levels(top));
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next == level.kids.size()) {
            stack.pop_back();
            continue;
        }
        GObject *child = handle2gobject(level.kids[level.next++]);
        if (!child || !handle2struct_isSaved(child, all_)) continue;
        SavedObject *parent = level.node;
        parent->children.emplace_back();
        const double position = static_cast<double>(parent->children.size());
        for (int j = 0; j < 4; ++j)
            if (level.labels[j] && level.labels[j] == child) parent->special[j] = position;
        DefaultsLevels levels = child_levels(child, level.o, level.depth, level.levels);
        const int depth = level.depth + 1;
        enter(child, parent->children.back(), depth, std::move(levels)); /* level is not used after this */
    }
    return root;
}

namespace {

struct MenuUsers {
    WorkTable *menus;
};

bool collect_menu_user(double handle, void *data) {
    GObject *o = handle2gobject(handle);
    if (!o) return false;
    const double menu = ggo_uicontextmenu(o);
    if (menu != -1.0)
        if (auto *saved = static_cast<SavedObject *>(handle2pointer_in_table(static_cast<MenuUsers *>(data)->menus->get(), menu)))
            saved->special.push_back(handle);
    return false;
}

}  // namespace

void Writer::fixContextMenus(const std::vector<double> &kept) {
    MenuUsers users{&menus_};
    for (double h : kept) goToEachNodeInTree(h, collect_menu_user, &users);
}

vxArray *Writer::toStruct(const std::vector<std::unique_ptr<SavedObject>> &nodes) {
    auto newArray = [](size_t n) {
        return vxCreateStructMatrix(n, 1, kObjectStructFieldCount, const_cast<const char **>(kObjectStructFields));
    };
    /* Top down with a list of its own: each children structure goes into
     * its element before it is filled, so no depth reaches the call stack. */
    vxArray *top = newArray(nodes.size());
    std::vector<std::pair<const std::vector<std::unique_ptr<SavedObject>> *, vxArray *>> work{{&nodes, top}};
    while (!work.empty()) {
        auto [list, s] = work.back();
        work.pop_back();
        for (size_t i = 0; i < list->size(); ++i) {
            const SavedObject &node = *(*list)[i];
            vxSetFieldByNumber(s, i, kFieldType, vxCreateString(node.type.c_str()));
            vxSetFieldByNumber(s, i, kFieldHandle, vxCreateDoubleScalar(node.handle));
            vxSetFieldByNumber(s, i, kFieldProperties,
                               node.properties ? node.properties : vxCreateDoubleMatrix(0, 0, vxREAL));
            if (node.children.empty()) {
                vxSetFieldByNumber(s, i, kFieldChildren, vxCreateDoubleMatrix(0, 0, vxREAL));
            } else {
                vxSetFieldByNumber(s, i, kFieldChildren, newArray(node.children.size()));
                work.emplace_back(&node.children, vxGetFieldByNumber(s, i, kFieldChildren));
            }
            vxArray *special;
            if (node.kind == SavedObject::Plain) {
                special = vxCreateDoubleMatrix(0, 0, vxREAL);
            } else {
                special = vxCreateDoubleMatrix(node.special.size(), 1, vxREAL);
                if (!node.special.empty())
                    std::memcpy(vxGetPr(special), node.special.data(), node.special.size() * sizeof(double));
            }
            vxSetFieldByNumber(s, i, kFieldSpecial, special);
        }
    }
    return top;
}

}  // namespace

vxArray *handle2struct_objects(const double *handles, size_t count, bool all) {
    std::vector<GObject *> kept;
    for (size_t i = 0; i < count; ++i) {
        GObject *o = handle2gobject(handles[i]);
        if (!o) fail(KD_InvalidObjectHandle);
        if (handle2struct_isSaved(o, all)) kept.push_back(o);
    }
    /* Each kept object heads a tree of its own: none may lie inside
     * another's, and none may be named twice. */
    std::unordered_set<const GObject *> members;
    for (GObject *o : kept)
        if (!members.insert(o).second) fail(KD_FigFileUnrelatedObjectHandles);
    for (GObject *o : kept)
        for (const GObject *p = ggo_parent(o); p; p = ggo_parent(p))
            if (members.count(p)) fail(KD_FigFileUnrelatedObjectHandles);

    std::vector<double> keptHandles;
    for (GObject *o : kept) keptHandles.push_back(hoGetHandle(o));
    Writer writer(all);
    std::vector<std::unique_ptr<SavedObject>> tops;
    for (double h : keptHandles) {
        GObject *o = handle2gobject(h);
        if (!o) fail(KD_InvalidObjectHandle);
        tops.push_back(writer.object(o));
    }
    writer.fixContextMenus(keptHandles);
    return Writer::toStruct(tops);
}

/* ============================================================= the reader */

namespace {

/* Every field of every element, checked before anything is made; a list
 * of its own keeps deep structures off the call stack. */
void check_struct(const vxArray *top) {
    std::vector<std::pair<const vxArray *, int>> work{{top, 0}};
    while (!work.empty()) {
        auto [s, depth] = work.back();
        work.pop_back();
        if (depth > kMaxObjectStructDepth || !s || !vxIsStruct(s) || vxGetNumberOfFields(s) < kObjectStructFieldCount)
            fail(KD_FigFileInvalidStruct);
        for (int k = 0; k < kObjectStructFieldCount; ++k)
            if (std::strcmp(vxGetFieldNameByNumber(s, k), kObjectStructFields[k]) != 0) fail(KD_FigFileInvalidStruct);
        const size_t n = vxGetNumberOfElements(s);
        for (size_t i = 0; i < n; ++i) {
            const vxArray *type = vxGetFieldByNumber(s, i, kFieldType);
            if (is_empty_value(type) || !vxIsChar(type)) fail(KD_FigFileInvalidStruct);
            /* [] is how an empty field reads back from the host. */
            const vxArray *props = vxGetFieldByNumber(s, i, kFieldProperties);
            if (props && !vxIsStruct(props) && !(vxIsDouble(props) && vxIsEmpty(props)))
                fail(KD_FigFileInvalidStruct);
            const vxArray *special = vxGetFieldByNumber(s, i, kFieldSpecial);
            if (special && !vxIsDouble(special)) fail(KD_FigFileInvalidStruct);
            const vxArray *handle = vxGetFieldByNumber(s, i, kFieldHandle);
            if (is_empty_value(handle) || !vxIsDouble(handle)) fail(KD_FigFileInvalidStruct);
            const vxArray *children = vxGetFieldByNumber(s, i, kFieldChildren);
            if (!is_empty_value(children)) work.emplace_back(children, depth + 1);
        }
    }
}

/* The element's "properties" structure, or null when it has none. */
const vxArray *properties_of(const vxArray *s, size_t i) {
    const vxArray *props = vxGetFieldByNumber(s, i, kFieldProperties);
    return props && vxIsStruct(props) && vxGetNumberOfElements(props) > 0 ? props : nullptr;
}

bool starts_with_nocase(const char *text, const char *prefix) {
    return text && utStrncmpi(text, prefix, std::strlen(prefix)) == 0;
}

/* Serializable given and not "on". */
bool saved_unserializable(const vxArray *props) {
    const vxArray *v = props ? vxGetField(props, 0, "Serializable") : nullptr;
    if (!v) return false;
    char word[8] = "";
    return !vxIsChar(v) || vxGetString(v, word, sizeof word) != 0 || utStrcmpi(word, "on") != 0;
}

/* Old handles that a private table can hold: whole numbers up to the
 * largest figure handle, fractions of a slot below the handle space. */
bool bindable(double h) {
    if (!std::isfinite(h) || h < 0) return false;
    return h == std::floor(h) ? h <= kMaxFigureHandle : h < 2147483647.0;
}

int reader_attachment_key() {
    static const int key = ZOInterface::getNewAttachmentKey();
    return key;
}

void destroy_quietly(GObject *o) {
    /* The error in progress is the one to report. */
    delete kdRunTrapped([o] { zodDestroyObject(o); });
}

class Reader;

/* What a new object carries on its interface until it is finished. */
struct PendingObject {
    const Reader *reader;
    KDInterface *zoi;      /* pinned by a reference while the reader lives */
    vxArray *properties;   /* a persistent shared copy, or null */
};

class Reader {
public:
    Reader(bool convert, bool all) : convert_(convert), all_(all) {}
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    /* The new handle of element i, or -1 when it was skipped. */
    double object(const vxArray *s, size_t i, GObject *parent, bool parentIsNew);
    /* Element i alone, or null when it was skipped. */
    GObject *makeOne(const vxArray *s, size_t i, GObject *parent, bool parentIsNew);
    /* The objects made directly under objects that were there before, in
     * the order they were made: what a failure deletes. */
    const std::vector<double> &made() const { return made_; }
    void finish(double handle);
    void fixContextMenus(GObject *top);

private:
    void fixContextMenu(GObject *o);
    /* Null when the class makes no objects; gone is raised when a callback
     * deleted the new object while it was being made. */
    GObject *createObject(int32_t cls, GObject *parent, const vxArray *props, bool *gone);
    GObject *foreignObject(const char *type, GObject *parent);
    void setDefaults(GObject *o, const vxArray *props);
    void remember(GObject *o, const vxArray *s, size_t i, const vxArray *props);
    bool newHandleOf(double old, double *out) const;
    const vxArray *convertHandles(const vxArray *value) const;
    void setThroughModel(KDInterface *zoi, ZOPropInfo *prop, const vxArray *value) const;

    bool convert_, all_;
    WorkTable menus_;    /* new uicontextmenu's handle -> its saved "special" */
    WorkTable oldToNew_; /* saved handle -> the new object's handle */
    std::deque<std::vector<double>> specials_;
    std::deque<double> newHandles_;
    std::deque<PendingObject> pending_;
    std::vector<double> made_;
};

Reader::~Reader() {
    for (PendingObject &p : pending_) {
        if (p.zoi->getAttachment(reader_attachment_key()) == &p) p.zoi->setAttachment(reader_attachment_key(), nullptr);
        p.zoi->releaseReference();
        vxDestroyArray(p.properties);
    }
}

bool Reader::newHandleOf(double old, double *out) const {
    auto *h = static_cast<const double *>(handle2pointer_in_table(oldToNew_.get(), old));
    if (!h) return false;
    *out = *h;
    return true;
}

void Reader::setDefaults(GObject *o, const vxArray *props) {
    if (!props) return;
    const int fields = vxGetNumberOfFields(props);
    for (int k = 0; k < fields; ++k) {
        const char *name = vxGetFieldNameByNumber(props, k);
        const vxArray *value = vxGetFieldByNumber(props, 0, k);
        /* "Default" alone names no default. */
        if (!value || !starts_with_nocase(name, "default") || std::strlen(name) <= 7) continue;
        /* One pair at a time: a value that is itself a structure or a cell
         * is never read as more pairs. */
        const vxArray *args[2] = {vxCreateString(name), value};
        PropertyReference **refs = nullptr;
        const vxArray **values = nullptr;
        const int pairs = goParsePropValueArgs(&o, 1, args, 2, &refs, &values);
        struct Owned {
            PropertyReference **refs;
            const vxArray **values;
            int pairs;
            ~Owned() {
                for (int p = pairs - 1; refs && p >= 0; --p) hoReleasePropRef(refs[p]);
                vxFree(refs);
                vxFree(values);
            }
        } owned{refs, values, pairs};
        goSetPropertiesTrapped(&o, 1, refs, values, pairs);
    }
}

GObject *Reader::createObject(int32_t cls, GObject *parent, const vxArray *props, bool *gone) {
    /* The properties that decide how the others read go in with the
     * parent, as a creation command takes them.  The arguments are made
     * before the object, so that running out of memory on them leaves no
     * object outside the tree. */
    const char *priority[3] = {"Units", "Position", nullptr};
    if (cls == FIGURE_object) priority[2] = "IntegerHandle";
    if (cls == UICONTROL_object) priority[2] = "Style";
    std::vector<const vxArray *> args = {vxCreateString("Parent"), vxCreateDoubleScalar(hoGetHandle(parent))};
    const int fields = props ? vxGetNumberOfFields(props) : 0;
    for (int k = 0; k < fields; ++k) {
        const char *name = vxGetFieldNameByNumber(props, k);
        const vxArray *value = vxGetFieldByNumber(props, 0, k);
        if (!value) continue;
        for (const char *p : priority)
            if (p && utStrcmpi(name, p) == 0) {
                args.push_back(vxCreateString(name));
                args.push_back(value);
            }
    }
    GObject *o = asGObject(utCreateQNObject(cls));
    if (!o) return nullptr;
    InterfacePin pin(ggo_zoi(o));
    const double handle = hoGetHandle(o);
    try {
        goApplyCreateArgs(&o, 1, static_cast<int>(args.size()), args.data(), nullptr, nullptr);
        setDefaults(o, props);
    } catch (...) {
        /* No half-made object stays behind. */
        if (!pin.gone() && handle2gobject(handle) == o) destroy_quietly(o);
        throw;
    }
    if (pin.gone()) {
        *gone = true;
        return nullptr;
    }
    if (ggo_parent(o) != parent) {
        /* The parent refused it: it would stay outside the tree. */
        destroy_quietly(o);
        vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::InvalidParentHandle));
    }
    return o;
}

GObject *Reader::foreignObject(const char *type, GObject *parent) {
    const char *dot = std::strchr(type, '.');
    if (!dot) return nullptr;
    const std::string packageName(type, static_cast<size_t>(dot - type));
    ZOPackage *package = zoFindPackageOnPath(packageName.c_str());
    ZOClass *cls = package ? zoPackageGetClass(package, dot + 1) : nullptr;
    if (!cls || !zodIsGObjectClass(cls)) return nullptr;
    const vxArray *args[2] = {vxCreateString("parent"), zodObjectToVxArray(parent)};
    vxArray *made = nullptr;
    try {
        made = zoCallMConstructor(cls, 2, args);
    } catch (const Exception &e) {
        kdRaiseHostError(e);
    }
    if (!made) return nullptr;
    if (vxIsA(made, "handle")) return zodVxArrayToObject(made);
    return vxIsDouble(made) && vxGetNumberOfElements(made) == 1 ? handle2gobject(vxGetScalar(made)) : nullptr;
}

void Reader::remember(GObject *o, const vxArray *s, size_t i, const vxArray *props) {
    KDInterface *zoi = ggo_zoi(o);
    if (zoi) {
        /* The mark of an object still to be finished: its properties are
         * set once the whole structure stands. */
        zoi->getReference();
        pending_.push_back({this, zoi, props ? vxCreateSharedCopyNotOnArrayList(props) : nullptr});
        zoi->setAttachment(reader_attachment_key(), &pending_.back());
    }
    const double h = hoGetHandle(o);
    if (hoGetClass(o) == UICONTEXTMENU_object) {
        std::vector<double> &users = specials_.emplace_back();
        const vxArray *special = vxGetFieldByNumber(s, i, kFieldSpecial);
        const size_t n = special ? vxGetNumberOfElements(special) : 0;
        if (n) users.assign(vxGetPr(special), vxGetPr(special) + n);
        bind_handle_in_table(menus_.get(), h, &users);
    }
    const double old = vxGetPr(vxGetFieldByNumber(s, i, kFieldHandle))[0];
    if (bindable(old)) {
        newHandles_.push_back(h);
        bind_handle_in_table(oldToNew_.get(), old, &newHandles_.back());
    }
}

GObject *Reader::makeOne(const vxArray *s, size_t i, GObject *parent, bool parentIsNew) {
    const vxArray *props = properties_of(s, i);
    if (!all_ && saved_unserializable(props)) return nullptr;

    char type[256] = "";
    vxGetString(vxGetFieldByNumber(s, i, kFieldType), type, sizeof type);
    const int32_t cls = utGetClassNum(type);
    GObject *o = nullptr;
    bool gone = false;
    if (cls == ROOT_object) {
        o = get_root_object();
        setDefaults(o, props);
    } else if (cls >= 0 && GObject_class >= 0 && cls != GObject_class && utInstanceOf(cls, GObject_class)) {
        /* A bean's own class decides its parents when it is made. */
        if (IsBuiltinGraphicsClass(cls) && !IsValidParentClass(cls, hoGetClass(parent)))
            vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::InvalidParentHandle));
        o = createObject(cls, parent, props, &gone);
    } else if (cls < 0) {
        o = foreignObject(type, parent);
    }
    if (gone) return nullptr;
    if (!o) {
        char text[320];
        std::snprintf(text, sizeof text, bridgeMessageText(BridgeMsg::UnrecognizedObjectType), type);
        vxWarningMsgTxt("%s", text);
        return nullptr;
    }
    if (cls != ROOT_object) {
        if (!parentIsNew) made_.push_back(hoGetHandle(o));
        remember(o, s, i, props);
    }
    return o;
}

double Reader::object(const vxArray *s, size_t i, GObject *parent, bool parentIsNew) {
    /* One level per object being filled, on a stack of its own. */
    struct Level {
        double handle;
        bool isRoot;
        const vxArray *children;
        size_t n, next;
        const vxArray *special;
        size_t labels;
    };
    std::vector<Level> stack;
    auto enter = [&](GObject *o, const vxArray *in, size_t at) {
        const bool isRoot = hoGetClass(o) == ROOT_object;
        const vxArray *children = vxGetFieldByNumber(in, at, kFieldChildren);
        const size_t n = children && vxIsStruct(children) ? vxGetNumberOfElements(children) : 0;
        const vxArray *special = vxGetFieldByNumber(in, at, kFieldSpecial);
        const size_t labels =
            hoGetClass(o) == AXES_object && special ? std::min<size_t>(vxGetNumberOfElements(special), 4) : 0;
        stack.push_back({hoGetHandle(o), isRoot, children, n, 0, special, labels});
    };
    GObject *top = makeOne(s, i, parent, parentIsNew);
    if (!top) return -1;
    const double result = hoGetHandle(top);
    enter(top, s, i);
    while (!stack.empty()) {
        Level &level = stack.back();
        GObject *o = handle2gobject(level.handle);
        if (level.next == level.n || !o) { /* done, or a callback deleted it meanwhile */
            if (o && hoGetClass(o) == FIGURE_object && gf_window(o)) ws_ProcessPendingEvents(-1);
            stack.pop_back();
            continue;
        }
        const size_t k = level.next++;
        const vxArray *special = level.special;
        const size_t labels = level.labels;
        const vxArray *children = level.children;
        GObject *made = makeOne(children, k, o, !level.isRoot);
        if (!made) continue;
        for (size_t j = 0; j < labels; ++j)
            if (vxGetPr(special)[j] == static_cast<double>(k + 1)) set_axis_label_child(made, kSpecialLabels[j]);
        enter(made, children, k); /* level is not used after this */
    }
    return result;
}

const vxArray *Reader::convertHandles(const vxArray *value) const {
    if (!value) return value;
    if (vxIsDouble(value)) {
        const size_t n = vxGetNumberOfElements(value);
        const double *re = n ? vxGetPr(value) : nullptr;
        const double *im = n ? vxGetPi(value) : nullptr;
        if (!im) {
            /* Whole numbers (figure handles, counts, ...) stay as they are. */
            vxArray *out = nullptr;
            for (size_t i = 0; i < n; ++i) {
                double h;
                if (re[i] == std::floor(re[i]) || !newHandleOf(re[i], &h)) continue;
                if (!out) out = vxDuplicateArray(value);
                vxGetPr(out)[i] = h;
            }
            return out ? out : value;
        }
        const double marker = zodHandleArrayMarker();
        if (n == 0) return value;
        for (size_t i = 0; i < n; ++i)
            if (im[i] != marker) return value;
        vxArray *handles = vxCreateNumericArray(vxGetNumberOfDimensions(value), vxGetDimensions(value), vxDOUBLE_CLASS,
                                                vxREAL);
        for (size_t i = 0; i < n; ++i) {
            double h = re[i];
            newHandleOf(re[i], &h);
            vxGetPr(handles)[i] = h;
        }
        vxArray *objects = zodHandlesToInterfaceVector(handles);
        if (!objects) return handles;
        vxSetDimensions(objects, vxGetNumberOfDimensions(value), vxGetDimensions(value));
        return objects;
    }
    const bool cell = vxIsCell(value), structure = vxIsStruct(value);
    if (!cell && !structure) return value;
    vxArray *copy = nullptr;
    const size_t n = vxGetNumberOfElements(value);
    const int fields = structure ? vxGetNumberOfFields(value) : 1;
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < fields; ++k) {
            const vxArray *element = cell ? vxGetCell(value, i) : vxGetFieldByNumber(value, i, k);
            const vxArray *converted = convertHandles(element);
            if (converted == element) continue;
            if (!copy) {
                copy = vxCreateSharedDataCopy(value);
                vxUnshareShallow(copy);
            }
            if (cell)
                vxSetCell(copy, i, const_cast<vxArray *>(converted));
            else
                vxSetFieldByNumber(copy, i, k, const_cast<vxArray *>(converted));
        }
    }
    return copy ? copy : value;
}

void Reader::setThroughModel(KDInterface *zoi, ZOPropInfo *prop, const vxArray *value) const {
    ZODataType *type = prop->getDataType();
    VormelConversion *conversion = type ? type->getVormelConversion() : nullptr;
    if (!conversion) return;
    /* A value the property refuses is left out: the rest still goes in.
     * Running out of memory is no refusal. */
    void *v = nullptr;
    try {
        v = conversion->convertFromVormel(value);
    } catch (const Exception &e) {
        if (kdIsOutOfMemory(e)) kdRaiseHostError(e);
        return;
    }
    ZOErrorStatus status;
    std::unique_ptr<Exception> thrown;
    try {
        zoi->setE(ZODatabaseClient::getInternalClient(), prop, v, &status);
    } catch (const Exception &e) {
        if (kdIsOutOfMemory(e)) thrown.reset(e.clone());
    }
    type->destroy(v);
    if (thrown) kdRaiseHostError(*thrown);
    if (const int k = kdOutOfMemoryIn(status); k >= 0) {
        std::unique_ptr<Exception> error(status.removeError(k));
        kdRaiseHostError(*error);
    }
}

void Reader::finish(double handle) {
    GObject *o = handle2gobject(handle);
    KDInterface *zoi = o ? ggo_zoi(o) : nullptr;
    auto *p = zoi ? static_cast<PendingObject *>(zoi->getAttachment(reader_attachment_key())) : nullptr;
    if (!p || p->reader != this) return; /* not made by this reader, or finished */
    zoi->setAttachment(reader_attachment_key(), nullptr);
    InterfacePin pin(zoi);

    const vxArray *props = p->properties;
    if (props && convert_) props = convertHandles(props);
    const int fields = props ? vxGetNumberOfFields(props) : 0;
    for (int k = 0; k < fields && !pin.gone(); ++k) {
        const char *name = vxGetFieldNameByNumber(props, k);
        const vxArray *value = vxGetFieldByNumber(props, 0, k);
        if (!value) continue;
        if (std::strncmp(name, "i_", 2) == 0) {
            const char *instanceName = name + 2;
            if (!*instanceName) continue;
            ZOPropInfo *prop = zoi->getInstanceProperty(instanceName);
            if (!prop) {
                ZODataType *type = ZOTypeRepository::getType("VORMEL array");
                if (!type) continue;
                auto *added = new ZOInstancePropInfo(instanceName, type);
                try {
                    zoi->addInstanceProperty(added);
                } catch (const Exception &) {
                    delete added;
                    continue;
                }
                prop = added;
            }
            setThroughModel(zoi, prop, value);
            continue;
        }
        /* Only what handle2struct writes goes back in: a Parent or Children
         * field would move objects past the tree's rules. */
        ZOClass *cls = zoi->getDatabaseClass();
        ZOPropInfo *prop = cls ? cls->getProperty(name) : nullptr;
        if (prop && prop->isSerializeAccess()) setThroughModel(zoi, prop, value);
    }
    if (pin.gone()) return;
    goCallCreateFcn(o);
    if (pin.gone() || hoGetClass(o) != FIGURE_object) return;
    if (WindowPtr w = gf_window(o)) {
        if (ggo_visible(o))
            wm_ShowWindow(w);
        else
            wm_HideWindow(w);
    }
}

bool finish_visitor(double handle, void *reader) {
    static_cast<Reader *>(reader)->finish(handle);
    return false;
}

void Reader::fixContextMenus(GObject *top) {
    std::vector<double> pending{hoGetHandle(top)};
    while (!pending.empty()) {
        GObject *o = handle2gobject(pending.back());
        pending.pop_back();
        if (!o) continue;
        fixContextMenu(o);
        std::vector<double> kids = children_last_first(o);
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
}

void Reader::fixContextMenu(GObject *o) {
    if (hoGetClass(o) == UICONTEXTMENU_object) {
        const double menu = hoGetHandle(o);
        if (auto *users = static_cast<const std::vector<double> *>(handle2pointer_in_table(menus_.get(), menu))) {
            for (double old : *users) {
                double h;
                GObject *user = newHandleOf(old, &h) ? handle2gobject(h) : nullptr;
                /* A menu serves the objects of its own figure only. */
                if (user && user != o && get_parent_figure(user) == get_parent_figure(o)) sgo_uicontextmenu(user, menu);
            }
        }
    }
}

}  // namespace

NReals *struct_to_objects(const vxArray *s, const NReals *parents, bool convert, bool all) {
    PropertyErrorsOff errorsOff;
    check_struct(s);
    const size_t n = vxGetNumberOfElements(s);
    const bool given = parents && parents->count > 0 && parents->values;
    const size_t np = given ? static_cast<size_t>(parents->count) : 0;
    if (given && np != 1 && np != n) vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::ParentArraySize));

    Reader reader(convert, all);
    std::vector<double> results(n, -1.0);
    try {
        for (size_t i = n; i-- > 0;) {
            GObject *parent = !given ? get_root_object() : handle2gobject(parents->values[np == 1 ? 0 : i]);
            if (!parent) vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::InvalidParentHandle));
            results[i] = reader.object(s, i, parent, false);
        }
    } catch (...) {
        for (auto h = reader.made().rbegin(); h != reader.made().rend(); ++h)
            if (GObject *o = handle2gobject(*h)) destroy_quietly(o);
        throw;
    }

    std::vector<double> made;
    for (double h : results)
        if (h >= 0) made.push_back(h);
    for (double h : made) {
        goToEachNodeInTree(h, finish_visitor, &reader);
        if (GObject *top = handle2gobject(h)) reader.fixContextMenus(top);
    }
    NReals list{static_cast<int>(made.size()), made.empty() ? nullptr : made.data()};
    NReals *out = copy_NReals(&list);
    return out;
}

/* ============================================================ the commands */

KD_GATEWAY(handle2struct) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 2);
    try {
        bool all = false;
        if (nrhs == 2) {
            char word[9];
            if (!option_word(prhs[1], word) || utStrncmpi(word, "all", 3) != 0) fail(KD_FigFileOptArgMustBeAll);
            all = true;
        }
        const vxArray *h = prhs[0];
        if (!h || vxIsCell(h) || vxIsStruct(h) || vxIsFunctionHandle(h)) fail(KD_InvalidObjectHandle);
        vxArray *d = nullptr;
        try {
            d = vxMustBeFullDouble(h);
        } catch (const HostError &) {
            fail(KD_InvalidObjectHandle);
        }
        const size_t count = vxGetNumberOfElements(d);
        std::vector<double> handles(count ? vxGetPr(d) : nullptr, count ? vxGetPr(d) + count : nullptr);
        if (d != h) vxDestroyArray(d);
        plhs[0] = handle2struct_objects(handles.data(), handles.size(), all);
    } catch (const kd::CKDException &e) {
        vxErrMsgIdAndTxt(kKdErrorId, "%s", e.GetMessage());
    }
}

KD_GATEWAY(struct2handle) {
    vxCheckNumArgs(nlhs, 1, nrhs, 2, 4);
    try {
        /* Parents come as doubles, or as "handle" objects while handles
         * reach scripts that way. */
        const vxArray *p = prhs[1];
        if (!p || !(vxIsDouble(p) || vxIsA(p, "handle"))) fail(KD_FigFileArgMustBeArrayOfParents);
        bool convert = false, all = false;
        for (int a = 2; a < nrhs; ++a) {
            char word[9];
            if (!option_word(prhs[a], word)) fail(KD_FigFileOptArgMustBeConvertOrAll);
            if (utStrncmpi(word, "convert", 7) == 0)
                convert = true;
            else if (utStrncmpi(word, "all", 3) == 0)
                all = true;
            else
                fail(KD_FigFileOptArgMustBeConvertOrAll);
        }
        vxArray *d = vxMustBeFullDouble(p);
        const size_t count = vxGetNumberOfElements(d);
        std::vector<double> handles(count ? vxGetPr(d) : nullptr, count ? vxGetPr(d) + count : nullptr);
        if (d != p) vxDestroyArray(d);
        NReals parents{static_cast<int>(std::min<size_t>(handles.size(), INT32_MAX)),
                       handles.empty() ? nullptr : handles.data()};
        std::unique_ptr<NReals, void (*)(NReals *)> made(struct_to_objects(prhs[0], &parents, convert, all),
                                                        free_NReals);
        plhs[0] = zodObjectListToVxArray(made.get());
    } catch (const kd::CKDException &e) {
        vxErrMsgIdAndTxt(kKdErrorId, "%s", e.GetMessage());
    }
}
