/* kd_listeners.cpp — the listener classes through which the library follows
 * object-model events, and the helpers that make, attach, detach and
 * delete them.
 *
 * Callbacks never see a destroyed instance (state 4 or more).  A host
 * error raised by a callback leaves the listener as a KDHostErrorException,
 * so that it crosses the object model as the model's own error.
 */
#include "bridge/kd_internal.h"

#include <memory>

#include "bridge/kd_trap.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/units.h"
#include "figure/figure_services.h"
#include "wm.h"
#include "ws.h"

namespace {

// Null counts as destroyed, so the callbacks below need this one test before they use an
// interface.
bool gone(const ZOInterface *zoi) { return !zoi || zoi->getState() >= ZO_STATE_DESTROYED; }

/* The instance a property event is about. */
ZOInterface *property_instance(ZOEvent *event) {
    // Property listeners are added to the class, not to one instance, so the instance concerned
    // has to be taken from the event. Other events fall back on their source.
    auto *pe = dynamic_cast<ZOPropertyEvent *>(event);
    return pe ? pe->getInterface() : event->getSourceInterface();
}

/* The value of a set event, in storage form. */
void *set_value(ZOEvent *event) {
    auto *se = dynamic_cast<ZOPropertySetEvent *>(event);
    // Null for events that carry no value. Otherwise the pointer is the event's own value, which
    // the callback receives uncopied.
    return se ? se->getValue() : nullptr;
}

}  // namespace

/* ========================================================== the classes */

KDListener::KDListener(KDListenerCallback callback, void *clientData) : callback_(callback), clientData_(clientData) {
    fPriority = 200;
}

void KDListener::call(ZOInterface *zoi, void *clientData, void *value, void *eventValue) {
    // A listener made without a callback may stay attached; it simply does nothing.
    if (!callback_) return;
    kdRunAsObjectModelCode([&] { callback_(zoi, clientData, value, eventValue); });
}

bool KDEventListener::processEvent(ZOEvent *event) {
    ZOInterface *source = event->getSourceInterface();
    // The client data given at construction is passed on, and the result is true whether or not
    // the callback ran.
    if (!gone(source)) call(source, clientData_, nullptr, event->getEventInfo());
    return true;
}

bool KDPropertyListener::processEvent(ZOEvent *event) {
    ZOInterface *instance = property_instance(event);
    if (gone(instance)) return true;
    // The client data comes from the instance, not from the listener, whose own is null when
    // add_property_listener makes it. Being on the class, the listener hears of other instances
    // too, and those without an attachment are skipped.
    if (void *attachment = instance->getAttachment(zodAttachmentKey()))
        call(instance, attachment, nullptr, event->getEventInfo());
    return true;
}

bool KDPropertySetListener::processEvent(ZOEvent *event) {
    ZOInterface *instance = property_instance(event);
    if (gone(instance)) return true;
    // The same filter as for the other property events, with the value being set passed along as
    // well.
    if (void *attachment = instance->getAttachment(zodAttachmentKey()))
        call(instance, attachment, set_value(event), event->getEventInfo());
    return true;
}

bool KDChildListener::processEvent(ZOEvent *event) {
    // The callback gets the child, not the parent that sent the event. A child already destroyed
    // when the event arrives is not reported.
    ZOInterface *child = event->getChildInterface();
    if (!gone(child)) call(child, clientData_, nullptr, event->getEventInfo());
    return true;
}

FigureConnectedListener::FigureConnectedListener() { fPriority = 200; }

bool FigureConnectedListener::processEvent(ZOEvent *event) {
    ZOInterface *source = event->getSourceInterface();
    /* Off its source first, so that nothing the window calls can reach it
     * again, then gone; the dispatch skips entries removed meanwhile. */
    if (source) source->removeListener(this, source->getEventSource(), ZOInterface::objectParentChangedEvent());
    // From here the listener is deleted on every way out, also when the window code throws. It
    // must therefore be made with new and have no other owner.
    std::unique_ptr<FigureConnectedListener> self(this);
    GObject *figure = gone(source) ? nullptr : kdInterfaceObject(source);
    // An event with no live source, or one whose object is not a figure, still uses the listener
    // up but touches no window.
    if (figure && hoGetClass(figure) == FIGURE_object) {
        kdRunAsObjectModelCode([&] {
            if (WindowPtr w = gf_window(figure)) {
                if (ggo_visible(figure)) {
                    wm_ShowWindow(w);
                    // Handling pending events can run other code, so the figure is not used again
                    // after this call.
                    ws_ProcessPendingEvents(0);
                } else {
                    wm_HideWindow(w);
                }
            }
        });
    }
    return true;
}

/* ============================================================ helpers */

int zodAttachmentKey() {
    // Drawn once, on the first call, and used by every attachment here. An interface thus has one
    // slot, shared by all property listeners that look at it.
    static const int key = ZOInterface::getNewAttachmentKey();
    return key;
}

void zodSetAttachment(ZOInterface *zoi, void *clientData) {
    // Until this is called for an instance, the property listeners pass over its events.
    if (zoi) zoi->setAttachment(zodAttachmentKey(), clientData);
}

KDEventListener *zodAddDestroyedListener(ZOInterface *zoi, KDListenerCallback callback, void *clientData) {
    auto *listener = new KDEventListener(callback, clientData);
    // With a null interface the listener is still made and returned, just not attached, so the
    // caller has an object to delete either way.
    if (zoi) zoi->addListener(listener, zoi->getEventSource(), ZOInterface::objectBeingDestroyedEvent());
    return listener;
}

namespace {

/* One listener on the interface's class, for the property the interface
 * has under the name; made but not added when it has none. */
template <typename L>
L *add_property_listener(ZOInterface *zoi, const char *name, KDListenerCallback callback, const ZOEventType *type) {
    auto *listener = new L(callback, nullptr);
    ZOClass *cls = zoi ? zoi->getDatabaseClass() : nullptr;
    ZOPropInfo *prop = zoi && name ? zoi->getProperty(name) : nullptr;
    // Added for this property on the class, so one listener serves all its instances. Adding one
    // for each instance would make every callback run several times per event.
    if (cls && prop) cls->addListener(listener, prop, type);
    return listener;
}

}  // namespace

KDPropertyListener *zodAddPreGetListener(ZOInterface *zoi, const char *propertyName, KDListenerCallback callback) {
    return add_property_listener<KDPropertyListener>(zoi, propertyName, callback, ZOPropInfo::propertyPreGetEvent());
}

KDPropertySetListener *zodAddPreSetListener(ZOInterface *zoi, const char *propertyName, KDListenerCallback callback) {
    return add_property_listener<KDPropertySetListener>(zoi, propertyName, callback,
                                                        ZOPropInfo::propertyPreSetEvent());
}

KDPropertySetListener *zodAddPostSetListener(ZOInterface *zoi, const char *propertyName,
                                             KDListenerCallback callback) {
    return add_property_listener<KDPropertySetListener>(zoi, propertyName, callback,
                                                        ZOPropInfo::propertyPostSetEvent());
}

KDChildListener *zodAddChildAddedListener(ZOInterface *zoi, KDListenerCallback callback, void *clientData) {
    auto *listener = new KDChildListener(callback, clientData);
    // Attaching is a step of its own, so the caller can later detach the same listener and attach
    // it again without making a new one.
    zodAttachChildAddedListener(zoi, listener);
    return listener;
}

KDChildListener *zodAddChildRemovedListener(ZOInterface *zoi, KDListenerCallback callback, void *clientData) {
    auto *listener = new KDChildListener(callback, clientData);
    zodAttachChildRemovedListener(zoi, listener);
    return listener;
}

void zodAttachChildAddedListener(ZOInterface *zoi, ZOListener *listener) {
    if (zoi) zoi->addListener(listener, zoi->getEventSource(), ZOInterface::objectChildAddedEvent());
}

void zodDetachChildAddedListener(ZOInterface *zoi, ZOListener *listener) {
    // The source and event type must be the same as when attaching, since together with the
    // listener they name the entry to remove.
    if (zoi) zoi->removeListener(listener, zoi->getEventSource(), ZOInterface::objectChildAddedEvent());
}

void zodAttachChildRemovedListener(ZOInterface *zoi, ZOListener *listener) {
    if (zoi) zoi->addListener(listener, zoi->getEventSource(), ZOInterface::objectChildRemovedEvent());
}

void zodDetachChildRemovedListener(ZOInterface *zoi, ZOListener *listener) {
    if (zoi) zoi->removeListener(listener, zoi->getEventSource(), ZOInterface::objectChildRemovedEvent());
}

void zodDeleteListener(ZOListener *listener) { delete listener; }

/* ========================================================= units events */

void zodConvertPositionUnits(ZOInterface *zoi, vormelRect *rect, int32_t newUnits, const Rect *ref,
                             const char *propertyName, bool twoValues) {
    // Without a reference rectangle the units are changed in place and no events are sent; the
    // interface is not even looked at.
    if (!ref) {
        set_vormelRect_units(rect, newUnits, nullptr);
        return;
    }
    // A destroyed object gets no events, and rect keeps its old units.
    if (zoiIsDestroyed(zoi)) return;
    /* A listener may delete the object: the record must outlive the events. */
    struct Pin {
        // Releases the reference on every way out, including the early return after the pre-set
        // event and an exception thrown by a listener.
        ZOInterface *zoi;
        ~Pin() { zoi->releaseReference(); }
    } pin{zoi};
    zoi->getReference();
    ZOPropInfo *prop = zoiGetPropertyByName(zoi, propertyName);
    vormelRect converted;
    // The new values are worked out on a copy, so that pre-set listeners can be told what is
    // coming while rect still holds the old values and units.
    copy_vormelRect(&converted, rect);
    set_vormelRect_units(&converted, newUnits, ref);
    update_vormelRect(&converted, ref);
    /* CurrentPoint carries x and y alone, the others all four values. */
    double four[4] = {converted.x, converted.y, converted.width, converted.height};
    double two[2] = {converted.x, converted.y};
    // For 10, 20, 300, 200 the listeners get all four numbers, or just 10 and 20 with twoValues.
    // Both arrays are on the stack, so a listener must copy what it wants to keep after the
    // events.
    void *values = twoValues ? static_cast<void *>(two) : static_cast<void *>(four);
    const ZODatabaseClient internal = ZODatabaseClient::getInternalClient();
    zoiSendPropertyPreSetEvent(zoi, prop, values, internal);
    // A pre-set listener may have destroyed the object. The reference taken above keeps the
    // interface readable for this test; rect is then left alone and no post-set event follows.
    if (zoi->getState() >= ZO_STATE_DESTROYED) return;
    // Converted afresh from rect, not taken from the array the listeners saw, so a listener
    // writing into that array does not change the stored rectangle.
    set_vormelRect_units(rect, newUnits, ref);
    zoiSendPropertyPostSetEvent(zoi, prop, values, internal);
}
