/* object_script.cpp — one object and its subtree as the creation statements
 * of the figure writer's M-file.
 *
 * Statement variables are named by depth: the object written at depth d is
 * h<d>, so siblings reuse one name and a child refers to its parent as
 * h<d - 1>.
 */
#include <cstdio>
#include <vector>

#include "bridge/figure_writer.h"
#include "bridge/zo_bridge.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "zo.h"

namespace {

constexpr const char *kVariablePrefix = "h";

int g_scriptDepth = 0;
char g_scriptVariable[32]; /* the name handed to a write hook */

/* The depth goes back to its value on entry however the statement ends. */
struct DepthStep {
    DepthStep() { ++g_scriptDepth; }
    ~DepthStep() { --g_scriptDepth; }
    DepthStep(const DepthStep &) = delete;
    DepthStep &operator=(const DepthStep &) = delete;
};

}  // namespace

int goScriptDepth() { return g_scriptDepth; }

void goWriteObjectScript(GObject *o, std::FILE *stream) {
    if (!o || !stream || !ggo_Serializable(o)) return;
    const int d = g_scriptDepth;
    std::fprintf(stream, "%s%d = %s", kVariablePrefix, d, goClassName(o));
    int count = 0;
    if (d > 0) {
        std::fprintf(stream, "('Parent',%s%d", kVariablePrefix, d - 1);
        count = 1;
    }
    count = prop_WriteScriptArgs(stream, o, count, "(");
    count = defaults_PrintOwn(stream, count, "(", ggo_defaults(o));
    if (count > 0) std::fputs(")", stream);
    std::fputs(";\n", stream);

    const double handle = hoGetHandle(o);
    if (o->writeHook) {
        std::snprintf(g_scriptVariable, sizeof g_scriptVariable, "%s%d", kVariablePrefix, d);
        o->writeHook(o, g_scriptVariable, stream);
        if (handle2gobject(handle) != o) return; /* the hook deleted it */
    }

    /* From the last child to the first, so that re-created children stack
     * as these do.  The list is read first and each child looked up again
     * when its turn comes. */
    std::vector<double> kids;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *c = head ? zoiGetPreviousSibling(head) : nullptr; c && !c->isHead();
         c = zoiGetPreviousSibling(c))
        if (auto *child = static_cast<GObject *>(zoiGetObject(c))) kids.push_back(hoGetHandle(child));
    DepthStep step;
    for (double h : kids)
        if (GObject *child = handle2gobject(h); child && !zodIsObjectBeingDeleted(child))
            goWriteObjectScript(child, stream);
}
