/* defaults.cpp — default-value lists of objects. */
#include "core/defaults.h"

#include "ut.h"

DefaultValueNode *defaults_NewNode() {
    auto *node = static_cast<DefaultValueNode *>(utCalloc(1, sizeof(DefaultValueNode)));
    node->classId = -1;
    return node;
}

void defaults_SetParent(DefaultValueNode *list, DefaultValueNode *parent) {
    if (list) list->parent = parent;
}

void defaults_FreeList(DefaultValueNode *list) {
    while (list) {
        DefaultValueNode *next = list->next;
        utFree(list);
        list = next;
    }
}
