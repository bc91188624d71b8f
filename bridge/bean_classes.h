/* bean_classes.h — Java bean classes as graphics classes: registration
 * (hregister), objects around bean instances (hcreate, and instances that
 * come from Java), event callbacks, and the hooks through which the host's
 * Java layer shows bean instances as handles.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"

/* The class number of the name, registering a bean class of that name for
 * the Java class of the same name first when no class has it. */
int32_t kdRegisterJavaClass(const char *className);
/* The Java layer drops one reference to the object of the handle. */
void kdDestroyJavaObject(double handle);
/* The object was made around an instance that came from Java (such
 * objects take no parent or defaults when made). */
bool bean_IsJavaCreated(const GObject *o);
/* Installs the Java layer's converter and destroy listener. */
void kdInitJavaHooks();
