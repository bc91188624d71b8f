/* A started library for tests: the host's registration function records
 * the command rows, kdInitialize runs once per test process, and helpers
 * make objects under a parent. */
#pragma once

#include "sv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "core/startup.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

namespace kdtest {

inline std::vector<std::string> &registeredNames() {
    static std::vector<std::string> names;
    return names;
}
inline bool &registrationSucceeds() {
    static bool ok = true;
    return ok;
}

inline bool recordRegistration(int count, const vxBuiltinRow *rows) {
    for (int i = 0; i < count; ++i) registeredNames().push_back(rows[i].name);
    return registrationSucceeds();
}

/* A new object of the class, linked under the parent and alive. */
inline GObject *makeChild(int32_t classId, GObject *parent) {
    GObject *o = asGObject(utCreateQNObject(classId));
    if (parent) zoiSetParent(ggo_zoi(o), ggo_zoi(parent));
    zoiActivate(ggo_zoi(o));
    return o;
}

inline int childCount(GObject *o) { return zoiGetNumberOfSiblings(ggo_children(o)); }

class Started : public ::testing::Test {
protected:
    void SetUp() override {
        vxSetWarningStream(nullptr);
        vxSetRegisterInternalFcnsFcn(recordRegistration);
        ASSERT_EQ(kdInitialize(), 0);
        /* Figures of the unit tests carry no built-in menu bar and toolbar. */
        svSetFeature("FigureTools", 0);
        root = get_root_object();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        if (get_root_object()) kdTerminate();
    }
    GObject *root = nullptr;
};

}  // namespace kdtest
