/* ut_enums.cpp — enumeration tables: words with values, hidden and
 * obsolete words, lookup by text without regard to case.
 */
#include <cstring>

#include "ut.h"

// Keeps growable tables of words with integer values, and turns text into a value or a value back
// into a word. A table made here has owned set, and adding and freeing both refuse a table without
// it, while the lookups read either kind. Adding copies the name and both message strings, so
// freeing releases them row by row before the array and the table itself. Rows stay in the order
// they were added, and that order decides between rows that fit equally well.
EnumStrs *utNew_EnumStrs() {
    auto *t = static_cast<EnumStrs *>(utCalloc(1, sizeof(EnumStrs)));
    t->owned = true;
    return t;
}

void utFree_EnumStrs(EnumStrs *t) {
    if (!t || !t->owned) return;
    for (int i = 0; i < t->count; ++i) {
        EnumStrsItem &it = t->items[i];
        utFree(const_cast<char *>(it.name));
        utFree(const_cast<char *>(it.messageId));
        utFree(const_cast<char *>(it.messageText));
    }
    utFree(t->items);
    utFree(t);
}

void utDestroy_EnumStrs(EnumStrs *t) { utFree_EnumStrs(t); }

int utAdd_EnumStrs(EnumStrs *t, const char *name, int value, int status, const char *messageId,
                   const char *messageText) {
    if (!t || !t->owned || !name) return -1;
    // Capacity runs 0, 8, 16, 32. utRealloc raises instead of returning null, so on failure items
    // and capacity still describe the old array.
    if (t->count == t->capacity) {
        int cap = t->capacity ? 2 * t->capacity : 8;
        t->items = static_cast<EnumStrsItem *>(utRealloc(t->items, static_cast<size_t>(cap) * sizeof(EnumStrsItem)));
        t->capacity = cap;
    }
    EnumStrsItem item{utStrdup(name), value, status, nullptr, nullptr};
    // The row is counted only once all its copies exist. If a later copy raises, the earlier ones
    // are freed here and count has not moved.
    try {
        item.messageId = utStrdup(messageId);
        item.messageText = utStrdup(messageText);
    } catch (...) {
        utFree(const_cast<char *>(item.name));
        utFree(const_cast<char *>(item.messageId));
        throw;
    }
    t->items[t->count] = item;
    return t->count++;
}

int utEnumStrs_Count(const EnumStrs *t) { return t ? t->count : 0; }

const EnumStrsItem *utEnumStrs_Item(const EnumStrs *t, int i) {
    return t && i >= 0 && i < t->count ? &t->items[i] : nullptr;
}

/* An exact word wins.  Otherwise the words the text begins are the
 * candidates, shown words before hidden and obsolete ones; the text is
 * ambiguous when the chosen candidates carry more than one value. */
int utEnumStrs_string_to_EnumValue(const EnumStrs *t, const char *text, int *value, const char **messageId,
                                   const char **messageText) {
    if (value) *value = -1;
    if (messageId) *messageId = nullptr;
    if (messageText) *messageText = nullptr;
    if (!t || !text || !*text) return utENUM_NOT_FOUND;

    const EnumStrsItem *found = nullptr;
    for (int i = 0; i < t->count && !found; ++i)
        if (utStrcmpi(t->items[i].name, text) == 0) found = &t->items[i];

    if (!found) {
        size_t len = std::strlen(text);
        const EnumStrsItem *shown = nullptr, *other = nullptr;
        bool shownAmbiguous = false, otherAmbiguous = false;
        for (int i = 0; i < t->count; ++i) {
            const EnumStrsItem &it = t->items[i];
            if (utStrncmpi(it.name, text, len) != 0) continue;
            // Both names are references, so the lines below update the pair for this row's status.
            // Two shown rows "on" = 1 and "only" = 1 leave "o" unambiguous; with values 1 and 2 it
            // is ambiguous.
            const EnumStrsItem *&first = it.status == utENUM_SHOWN ? shown : other;
            bool &ambiguous = it.status == utENUM_SHOWN ? shownAmbiguous : otherAmbiguous;
            if (!first) first = &it;
            else if (first->value != it.value) ambiguous = true;
        }
        if (shown) {
            if (shownAmbiguous) return utENUM_AMBIGUOUS;
            found = shown;
        } else if (other) {
            if (otherAmbiguous) return utENUM_AMBIGUOUS;
            found = other;
        } else {
            return utENUM_NOT_FOUND;
        }
    }
    if (value) *value = found->value;
    // An identifier is given only along with a text; a row without a text leaves both outputs
    // null.
    if (found->messageText) {
        if (messageId) *messageId = found->messageId ? found->messageId : "";
        if (messageText) *messageText = found->messageText;
    }
    return utENUM_FOUND;
}

const char *utEnumStrs_EnumValue_to_string(const EnumStrs *t, int value) {
    if (!t) return nullptr;
    const char *fallback = nullptr;
    for (int i = 0; i < t->count; ++i) {
        const EnumStrsItem &it = t->items[i];
        if (it.value != value) continue;
        if (it.status == utENUM_SHOWN) return it.name;
        // Kept in case no shown word has this value; the first hidden or obsolete one is then
        // returned.
        if (!fallback) fallback = it.name;
    }
    return fallback;
}
