/* toolbar.h — the records of the toolbar's tools, and what the toolbar
 * classes (toolbar.cpp) and their window layer (toolbar_window.cpp) call
 * on each other. */
#pragma once

#include <cstdint>

#include "core/gobject.h"

class ZOInterface;

/* A uipushtool: the GObject record, then the tool's own fields. */
struct ToolObject {
    GObject base;
    int32_t enable;
    uint8_t separator;
    char *tooltip;
    MCallback clickedCallback;
    vxArray *cdata; /* shared copy */
};

/* A uitoggletool: a push tool's fields, then the toggle's own. */
struct ToggleToolObject {
    ToolObject tool;
    uint8_t state;
    MCallback onCallback;
    MCallback offCallback;
};

inline bool is_tool_class(int32_t cls) { return cls == UIPUSHTOOL_object || cls == UITOGGLETOOL_object; }

/* ------------------------------------------------- activation (toolbar.cpp) */

/* ClickedCallback of a push or toggle tool. */
void pushtool_activated(GObject *tool);
void toggletool_activated(GObject *tool);
/* OnCallback when State is on, else OffCallback. */
void toggletool_state_callback(GObject *tool);
