/* window_layer.cpp — display records, their attachment and listeners, for
 * every window layer of this subsystem. */
#include "figure/window_layer.h"

#include <algorithm>

#include "core/property_access.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"

namespace {

/* The layers whose class-wide state exists, so shut-down finds them. */
std::vector<WindowLayerClass *> g_layers;

// Both layer_Map and layer_Install come here, so the search keeps a class with a map and listeners
// from being entered twice.
void remember(WindowLayerClass &cls) {
    if (std::find(g_layers.begin(), g_layers.end(), &cls) == g_layers.end()) g_layers.push_back(&cls);
}

KDListener *add_property_listener(ZOInterface *zoi, const LayerListener &l) {
    switch (l.hook) {
        case LayerHook::PostSet: return zodAddPostSetListener(zoi, l.property, l.handler);
        case LayerHook::PreSet: return zodAddPreSetListener(zoi, l.property, l.handler);
        case LayerHook::PreGet: return zodAddPreGetListener(zoi, l.property, l.handler);
    }
    return nullptr;
}

// Takes the pointer by reference, so the record is left holding null and not the address of a
// deleted listener.
template <class L>
void delete_listener(L *&l) {
    zodDeleteListener(l);
    l = nullptr;
}

}  // namespace

PropertyMap *layer_Map(WindowLayerClass &cls) {
    // A class without mapClass, such as g_contextLayer, leaves here with null.
    if (cls.map || !cls.mapClass) return cls.map;
    const int n = static_cast<int>(cls.mapProperties.size());
    std::vector<int> indices(n);
    // A property's local index is its place in mapProperties: in kMenuMap "ForegroundColor" gets 0
    // and "Enable" 1.
    for (int i = 0; i < n; ++i) indices[i] = i;
    PropertyMap *map = newPropertyMap(cls.mapClass);
    if (!map) vxErrMsg(vxERR_OUT_OF_MEMORY);
    addPropertiesToPropertyMap(map, n, cls.mapProperties.data(), indices.data());
    /* the map's tables could not be had: out of memory, not an empty map */
    if (n && !map->indexCount) {
        freePropertyMap(map);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    remember(cls);
    // Stored only once filled, so a build that raises leaves cls.map null and the next call starts
    // afresh.
    cls.map = map;
    return map;
}

// size counts only for a new record; one already bound comes back as it is, with its contents
// kept.
void *layer_Bind(double handle, size_t size, bool *made) {
    void *record = displayMgrLookup(handle);
    if (made) *made = !record;
    if (record) return record;
    record = utCalloc(1, size);
    if (!record) vxErrMsg(vxERR_OUT_OF_MEMORY);
    // Until the bind succeeds nothing else holds the record, so a throw must free it here.
    try {
        displayMgrBind(handle, record);
    } catch (...) {
        utFree(record);
        throw;
    }
    return record;
}

void layer_Install(WindowLayerClass &cls, ZOInterface *zoi, void *record, LayerRecordListeners &l) {
    // Realising a menu again calls this again; without the flag each call would add another set of
    // per-object listeners.
    if (l.installed || !zoi) return;
    if (cls.attach) zodSetAttachment(zoi, record);
    if (!cls.listening) {
        remember(cls);
        cls.listening = true;
        // The first uimenu registers the nine rows of kMenuListeners; later ones add only their
        // own being-destroyed and child listeners.
        for (const LayerListener &row : cls.properties) cls.registered.push_back(add_property_listener(zoi, row));
    }
    if (cls.destroyed) l.destroyed = zodAddDestroyedListener(zoi, cls.destroyed, record);
    if (cls.childAdded) l.childAdded = zodAddChildAddedListener(zoi, cls.childAdded, record);
    if (cls.childRemoved) l.childRemoved = zodAddChildRemovedListener(zoi, cls.childRemoved, record);
    l.installed = 1;
}

void layer_Uninstall(WindowLayerClass &cls, ZOInterface *zoi, LayerRecordListeners &l) {
    delete_listener(l.destroyed);
    delete_listener(l.childAdded);
    delete_listener(l.childRemoved);
    // Only a layer that attaches its records clears the attachment.
    if (l.installed && cls.attach && zoi) zodSetAttachment(zoi, nullptr);
    l.installed = 0;
}

void layer_Free(WindowLayerClass &cls, ZOInterface *zoi, double handle, void *record, LayerRecordListeners &l) {
    // The listeners carry the record as client data, so they go before its memory does.
    layer_Uninstall(cls, zoi, l);
    // A different record now bound under the handle stays bound.
    if (displayMgrLookup(handle) == record) displayMgrUnbind(handle);
    utFree(record);
}

// Leaves per-object records and their listeners alone. With listening false and the map null, a
// class used again builds both anew.
void layer_ReleaseProcessState() {
    for (WindowLayerClass *cls : g_layers) {
        for (KDListener *l : cls->registered) zodDeleteListener(l);
        cls->registered.clear();
        cls->listening = false;
        if (cls->map) freePropertyMap(cls->map);
        cls->map = nullptr;
    }
    g_layers.clear();
}
