/* properties.cpp — class property lists and the generic operations of
 * objects. */
#include "core/properties.h"

#include "core/objects.h"
#include "vx.h"

namespace {
EnumStrs *g_typeEnumeration = nullptr;
ClassPropertyList g_gobjectList = {0, nullptr};
}  // namespace

ClassPropertyList *get_GObject_PropertyList() { return &g_gobjectList; }

void goSetTypeEnumeration(EnumStrs *classNames) { g_typeEnumeration = classNames; }

void goFillFunctionTable(HObjectFunctionTable *table) {
    *table = HObjectFunctionTable{};
    table->destroy = GO_Delete; /* 10 */
}

void goApplyInitialValuesOfTable(GObject *o, int mode) {
    (void)o;
    (void)mode;
    (void)g_typeEnumeration;
}

vxArray *new_empty_struct() {
    vxArray *s = vxCreateStructMatrix(1, 1, 0, nullptr);
    vxSetArrayScope(s, 0);
    return s;
}

void releaseVormelArray(vxArray *value) { vxDestroyArray(value); }
