/* defaults.h — default values: one list per object that continues into its
 * parent's, so a default set on an ancestor applies to every descendant
 * made later. */
#pragma once

#include <cstdint>

struct PropertyRecord;

struct DefaultValueNode {
    int32_t classId;            /* -1 for an object's list header */
    const PropertyRecord *record;
    void *value;
    DefaultValueNode *next;     /* this object's next default */
    DefaultValueNode *parent;   /* header of the parent's list */
};

DefaultValueNode *defaults_NewNode();
/* Links an object's list to its parent's list header (null cuts it). */
void defaults_SetParent(DefaultValueNode *list, DefaultValueNode *parent);
/* Frees the header and every default of the list. */
void defaults_FreeList(DefaultValueNode *list);
