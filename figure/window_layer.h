/* window_layer.h — the one shape of every window layer (figures,
 * uicontrols, menus, toolbars and tools).
 *
 * A layer keeps a zero-filled display record per object in the display
 * manager's table under the object's handle, attaches it to the object's
 * interface (so class-wide property listeners find it as their client
 * data), registers the class's property listeners once for every object
 * of the class, and puts a being-destroyed listener (and, for containers,
 * child listeners) on each object with the record as client data.  The
 * being-destroyed listener unrealises and then gives the record back
 * through layer_FreeDisplay.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bridge/zo_bridge.h"

struct PropertyMap;
void *displayMgrLookup(double handle);

enum class LayerHook : uint8_t { PostSet, PreSet, PreGet };

/* One class-wide property listener. */
struct LayerListener {
    LayerHook hook;
    const char *property;
    KDListenerCallback handler;
};

/* The per-object listeners; every layer's record holds one. */
struct LayerRecordListeners {
    uint8_t installed;
    KDEventListener *destroyed;
    KDChildListener *childAdded;
    KDChildListener *childRemoved;
};

/* One class's layer: a static of the file that holds the class's window
 * layer.  The map and the registered listeners are made on first use and
 * given back when the library shuts down. */
struct WindowLayerClass {
    /* The property map: the class's name and the properties in local
     * index order (none: no map). */
    const char *mapClass = nullptr;
    std::span<const char *const> mapProperties{};
    std::span<const LayerListener> properties{};
    KDListenerCallback destroyed = nullptr;
    KDListenerCallback childAdded = nullptr;
    KDListenerCallback childRemoved = nullptr;
    /* Context-menu records stay unattached, so the class's property
     * listeners leave their items alone. */
    bool attach = true;

    PropertyMap *map = nullptr;
    std::vector<KDListener *> registered{};
    bool listening = false;
};

/* The class's property map, made on first use. */
PropertyMap *layer_Map(WindowLayerClass &cls);

/* The record bound under the handle, or a new zero-filled one of size
 * bytes bound there (made tells which).  Raises out of memory with
 * nothing bound. */
void *layer_Bind(double handle, size_t size, bool *made = nullptr);

/* Unless already installed: the attachment, the class's property listeners
 * the first time for the whole class, and the object's being-destroyed and
 * child listeners with the record as client data. */
void layer_Install(WindowLayerClass &cls, ZOInterface *zoi, void *record, LayerRecordListeners &l);

/* Deletes the object's listeners and clears the attachment; the record
 * stays bound. */
void layer_Uninstall(WindowLayerClass &cls, ZOInterface *zoi, LayerRecordListeners &l);

/* layer_Uninstall, then unbinds the handle and frees the record. */
void layer_Free(WindowLayerClass &cls, ZOInterface *zoi, double handle, void *record, LayerRecordListeners &l);

/* Every layer's class-wide listeners and maps go (library shut-down). */
void layer_ReleaseProcessState();

/* The record of an object (null without one). */
template <class Record>
Record *layer_Record(double handle) {
    return static_cast<Record *>(displayMgrLookup(handle));
}

/* The usual create-display: bind, then install. */
template <class Record>
Record *layer_CreateDisplay(WindowLayerClass &cls, ZOInterface *zoi, double handle) {
    layer_Map(cls);
    auto *r = static_cast<Record *>(layer_Bind(handle, sizeof(Record)));
    layer_Install(cls, zoi, r, r->listeners);
    return r;
}

template <class Record>
void layer_FreeDisplay(WindowLayerClass &cls, ZOInterface *zoi, double handle, Record *r) {
    layer_Free(cls, zoi, handle, r, r->listeners);
}
