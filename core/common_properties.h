/* common_properties.h — the converters of the properties every graphics
 * object has (Parent, Children, UIContextMenu, UserData and the other
 * common records), shared with the classes that override those records.
 *
 * get_GObject_PropertyList (the 26 common records) is declared in
 * properties.h; alloc_propmarks and free_propmarks in property.h.
 */
#pragma once

#include "core/property.h"

/* Set-converters. */
/* The value must name a graphics object that may be the object's parent
 * (no cycle), else 2; then prop_SetDouble with its handle. */
int set_Parent_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                           const char *defaultName, const EnumStrs *enums);
/* Empty: none (-1); else the value must name a uicontextmenu of the
 * object's figure. */
int set_UIContextMenu_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec,
                                  DefaultValueNode *list, const char *defaultName, const EnumStrs *enums);
/* The value must be a permutation of the object's visible children. */
int set_Children_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                             const char *defaultName, const EnumStrs *enums);
/* Raises "An object and its uicontextmenu must be in the same figure" when
 * the menu's figure is not the object's. */
void check_uicontextmenu_figure(GObject *o, GObject *menu);

/* Get-converters. */
/* A handle value as a host array: empty for no object (-1). */
vxArray *get_Handle_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                              const EnumStrs *enums);
/* The visible children's handles as a column. */
vxArray *get_childhandles_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                                    const EnumStrs *enums);
/* A stored host-array value (UserData, ApplicationData) as a new array. */
vxArray *get_ZOValue_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                               const EnumStrs *enums);

/* Factory value of ApplicationData: a 1-by-1 structure without fields. */
void init_ApplicationData(PropertyRecord *rec);

/* The records' positions in the common list, in its order. */
enum GObjectProp : int {
    kGOBeingDeleted,
    kGOButtonDownFcn,
    kGOChildren,
    kGOClipping,
    kGOCreateFcn,
    kGODeleteFcn,
    kGOBusyAction,
    kGOHandleVisibility,
    kGOHelpTopicKey,
    kGOHitTest,
    kGOInterruptible,
    kGOParent,
    kGOSelected,
    kGOSelectionHighlight,
    kGOSerializable,
    kGOTag,
    kGOType,
    kGOUIContextMenu,
    kGOUserData,
    kGOApplicationData,
    kGOVisible,
    kGOXLimInclude,
    kGOYLimInclude,
    kGOZLimInclude,
    kGOCLimInclude,
    kGOALimInclude,
    kGOPropCount
};
static_assert(kGOPropCount == 26, "every graphics object has 26 common properties");

/* The on/off enumeration, and the one that also accepts the obsolete
 * words yes and no with their warning; shared by every class. */
extern EnumStrs g_onOff;
extern EnumStrs g_onOffYesNo;
/* The font words of every class with a font: FontAngle, FontUnits (the
 * units codes without characters) and FontWeight. */
extern EnumStrs g_fontAngle;
extern EnumStrs g_fontUnits;
extern EnumStrs g_fontWeight;
