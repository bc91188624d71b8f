/* properties.cpp — class property lists and the generic operations of
 * objects. */
#include "core/properties.h"

#include "core/objects.h"
#include "vx.h"

/* get_GObject_PropertyList and goSetTypeEnumeration: common_properties.cpp. */

/* goFillFunctionTable: generic_ops.cpp; goApplyInitialValuesOfTable: class_tables.cpp. */

vxArray *new_empty_struct() {
    vxArray *s = vxCreateStructMatrix(1, 1, 0, nullptr);
    vxSetArrayScope(s, 0);
    return s;
}

void releaseVormelArray(vxArray *value) { vxDestroyArray(value); }
