/* ut_classes.cpp — the host's object class registry: names, parents and
 * constructors under ids that increase in registration order.
 */
#include <string>
#include <vector>

#include "ut.h"

namespace {

struct ClassRecord {
    std::string name;
    int32_t parent;
    utObjectConstructor constructor;
    bool registered;
};

struct Registry {
    std::vector<ClassRecord> classes; /* index = id */
    EnumStrs *names = nullptr;        /* the registered names, value = id */
};

/* Never destroyed: objects freed by static destructors may still ask. */
Registry &registry() {
    static Registry *r = new Registry;
    return *r;
}

const ClassRecord *lookup(int32_t id) {
    const Registry &r = registry();
    if (id < 0 || static_cast<size_t>(id) >= r.classes.size()) return nullptr;
    const ClassRecord &c = r.classes[static_cast<size_t>(id)];
    return c.registered ? &c : nullptr;
}

/* The old table stays until the new one is whole. */
void rebuildNames() {
    Registry &r = registry();
    EnumStrs *t = utNew_EnumStrs();
    try {
        for (size_t id = 0; id < r.classes.size(); ++id)
            if (r.classes[id].registered) utAdd_EnumStrs(t, r.classes[id].name.c_str(), static_cast<int>(id));
    } catch (...) {
        utFree_EnumStrs(t);
        throw;
    }
    utFree_EnumStrs(r.names);
    r.names = t;
}

}  // namespace

int32_t utRegisterObjectClass(const char *name, int32_t parent, utObjectConstructor constructor) {
    if (!name || !*name || utGetClassNum(name) != -1) return -1;
    if (parent != -1 && !lookup(parent)) return -1;
    Registry &r = registry();
    auto id = static_cast<int32_t>(r.classes.size());
    r.classes.push_back({name, parent, constructor, true});
    try {
        if (!r.names) rebuildNames();
        else utAdd_EnumStrs(r.names, name, id);
    } catch (...) { /* out of memory: the class is not registered */
        r.classes.pop_back();
        throw;
    }
    return id;
}

/* The names table is rebuilt in place of removing one word, so that its
 * pointer can change only here. */
void utUnregisterObjectClass(int32_t id) {
    if (!lookup(id)) return;
    registry().classes[static_cast<size_t>(id)].registered = false;
    EnumStrs *t = registry().names;
    int w = 0;
    for (int i = 0; i < t->count; ++i) {
        if (t->items[i].value == id) {
            utFree(const_cast<char *>(t->items[i].name));
            continue;
        }
        t->items[w++] = t->items[i];
    }
    t->count = w;
}

int32_t utGetClassNum(const char *name) {
    if (!name) return -1;
    const Registry &r = registry();
    for (size_t id = 0; id < r.classes.size(); ++id)
        if (r.classes[id].registered && utStrcmpi(r.classes[id].name.c_str(), name) == 0)
            return static_cast<int32_t>(id);
    return -1;
}

const char *utGetClassName(int32_t id) {
    const ClassRecord *c = lookup(id);
    return c ? c->name.c_str() : "";
}

int32_t utGetParentClass(int32_t id) {
    const ClassRecord *c = lookup(id);
    return c ? c->parent : -1;
}

bool utInstanceOf(int32_t id, int32_t ancestor) {
    if (ancestor < 0) return false;
    /* Parents are registered first, so the walk only goes down in id and
     * ends. */
    for (const ClassRecord *c = lookup(id); c; c = lookup(c->parent)) {
        if (id == ancestor) return true;
        id = c->parent;
    }
    return false;
}

namespace {
int32_t g_beingCreated = -1;
}  // namespace

HObject *utCreateQNObject(int32_t id) {
    const ClassRecord *c = lookup(id);
    if (!c || !c->constructor) return nullptr;
    /* Put back on every way out: constructors may raise, and may create. */
    struct Creating {
        int32_t previous = g_beingCreated;
        ~Creating() { g_beingCreated = previous; }
    } creating;
    g_beingCreated = id;
    return c->constructor();
}

int32_t utGetClassBeingCreated() { return g_beingCreated; }

EnumStrs *utGetQNTClassesEnumStrs() {
    if (!registry().names) rebuildNames();
    return registry().names;
}

int utGetClassCount() {
    int n = 0;
    for (const ClassRecord &c : registry().classes) n += c.registered;
    return n;
}
