/* kd_datatype.cpp — the data types of published properties and the
 * enumeration walk over their words.
 *
 * Divisions: making and naming; storage; host conversion; enumeration
 * words; the colormap type.
 */
#include "bridge/kd_datatype.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "bridge/java_conversion.h"
#include "bridge/kd_trap.h"
#include "core/property_access.h"
#include "core/value_records.h"
#include "ut.h"
#include "vx.h"

namespace {

ValueCell cell_of(int kind, const void *value) {
    // For int and double kinds the value is read through the pointer, so callers must rule out
    // null first. Other kinds, -1 included, carry the pointer itself, and null is allowed there.
    ValueCell c{};
    switch (kind) {
    case kStoreInt:
        c.kind = ValueCell::Int;
        c.i = *static_cast<const int32_t *>(value);
        break;
    case kStoreDouble:
        c.kind = ValueCell::Double;
        c.d = *static_cast<const double *>(value);
        break;
    default:
        c.kind = ValueCell::Pointer;
        c.p = const_cast<void *>(value);
        break;
    }
    return c;
}

/* Throws what a trap caught, by value and of its own class. */
[[noreturn]] void rethrow(Exception *e) {
    // Owned before raise, so the caught object is freed while the exception thrown from it travels
    // on.
    std::unique_ptr<Exception> owned(e);
    owned->raise();
    __builtin_unreachable();
}

}  // namespace

/* ===================================================== making and naming */

namespace {

int storage_kind(const PropertyRecord *rec) {
    // The range test keeps prop_StorageKind from being asked about a type outside the table. The
    // resulting -1 makes the storage methods take their default branches.
    if (!rec || rec->type < 0 || rec->type >= kPropertyTypeCount) return -1;
    return prop_StorageKind(rec);
}

}  // namespace

/* A record's type never changes, so its kind is read once. */
KDDataType::KDDataType(PropertyRecord *rec, const char *className) : record_(rec), kind_(storage_kind(rec)) {
    // Class "figure" with property "Color" gives "figureColorType"; a null part counts as empty.
    // The name must be complete before the type is added to the repository, since getName answers
    // from it.
    name_ = std::string(className ? className : "") + (rec && rec->name ? rec->name : "") + "Type";
    try {
        ZOTypeRepository::addType(this);
    } catch (const Exception &) {
        /* Another type has the name; the repository keeps that one. */
    }
}

/* The repository forgets this type only if the entry is this very object:
 * names made from class and property names can collide. */
KDDataType::~KDDataType() { ZOTypeRepository::removeType(this); }

/* Converters are stateless, so every data type of a code shares one. */
JavaConversion *KDDataType::getJavaConversion() { return javaConversionFor(record_ ? record_->type : -1); }

/* =============================================================== storage */

int KDDataType::getType() const {
    switch (kind()) {
    case kStoreInt: return ZO_TYPE_INT;
    case kStoreDouble: return ZO_TYPE_DOUBLE;
    // A type without a storage kind also reports itself as an object here; only the bit count of
    // -1 and the size of 0 tell it apart from a real pointer kind.
    default: return ZO_TYPE_OBJECT;
    }
}

int KDDataType::getNumberOfBits() const {
    switch (kind()) {
    case kStoreInt: return 32;
    case kStoreDouble: return 64;
    case kStorePointer: return static_cast<int>(8 * sizeof(void *));
    default: return -1;
    }
}

int KDDataType::getStorageSize() const {
    switch (kind()) {
    case kStoreInt: return static_cast<int>(sizeof(int32_t));
    case kStoreDouble: return static_cast<int>(sizeof(double));
    case kStorePointer: return static_cast<int>(sizeof(void *));
    default: return 0;
    }
}

bool KDDataType::isEqual(const void *a, const void *b) const {
    const int k = kind();
    switch (k) {
    case kStoreInt:
    case kStoreDouble: {
        // Number kinds are compared through their pointers, so null is settled first: two nulls
        // are equal, null and a number are not. Pointer kinds hand null on to prop_ValuesEqual.
        if (!a || !b) return a == b;
        if (k == kStoreDouble)
            return prop_ValuesEqualDouble(record_, *static_cast<const double *>(a), *static_cast<const double *>(b));
        ValueCell x = cell_of(k, a), y = cell_of(k, b);
        return prop_ValuesEqual(record_, &x, &y);
    }
    case kStorePointer: {
        ValueCell x = cell_of(k, a), y = cell_of(k, b);
        return prop_ValuesEqual(record_, &x, &y);
    }
    // Without a storage kind nothing is equal, not even a value to itself, so compare gives 2.
    default: return false;
    }
}

void *KDDataType::copy(const void *value) const {
    switch (kind()) {
    case kStoreInt: {
        // A null number has no copy and gives null. The copies below come from utMalloc because
        // destroy gives number kinds back with utFree.
        if (!value) return nullptr;
        auto *p = static_cast<int32_t *>(utMalloc(sizeof(int32_t)));
        *p = *static_cast<const int32_t *>(value);
        return p;
    }
    case kStoreDouble: {
        if (!value) return nullptr;
        auto *p = static_cast<double *>(utMalloc(sizeof(double)));
        *p = *static_cast<const double *>(value);
        return p;
    }
    case kStorePointer: return prop_CopyValue(record_, value);
    default: return nullptr;
    }
}

void KDDataType::destroy(void *value) const {
    switch (kind()) {
    case kStoreInt:
    case kStoreDouble: utFree(value); break;
    case kStorePointer:
        if (value) prop_FreeValue(record_, value);
        break;
    default: break;
    }
}

Enumeration *KDDataType::getPossibleValues() {
    // The walk hands out addresses of ints, so a record with words but another storage kind gets
    // no enumeration.
    if (!record_ || !record_->enums || getType() != ZO_TYPE_INT) return nullptr;
    return new KDEnumEnumeration(record_->enums);
}

EnumerationType *KDDataType::getEnumerationType() {
    // A colour-or-none record may carry words and still gets no enumeration type.
    // getPossibleValues tests the storage kind instead, so the two can answer differently for one
    // record.
    if (!record_ || !record_->enums || record_->type == kTypeColorOrNone) return nullptr;
    return this;
}

RegexpComparison *KDDataType::getRegexpComparison() {
    return record_ && record_->type == kTypeString ? this : nullptr;
}

bool KDDataType::matches(const void *value, const void *pattern) {
    if (!record_ || record_->type != kTypeString || !value || !pattern) return false;
    /* A pattern past its limits on this value is an error, not a miss. */
    char why[512];
    // The result has three outcomes: 1 is a match, 0 a miss, and a negative number a failure whose
    // text is in why.
    const int matched = utRegexpMatch(static_cast<const char *>(value), static_cast<const char *>(pattern), why,
                                      sizeof why);
    if (matched < 0) throw Exception(why);
    return matched == 1;
}

/* ======================================================= host conversion */

void *KDDataType::convertFromVormel(const vxArray *array) {
    ValueCell cell{};
    const int k = kind();
    // A host error raised by the record's converter must not jump past C++ frames, so it is
    // trapped and thrown on as an exception.
    if (Exception *e = kdRunTrapped([&] { cell = prop_MatrixToValue(record_, array); })) rethrow(e);
    switch (k) {
    case kStoreInt: {
        // For a record with words, -1 means that the converter found no value. The word is looked
        // up a second time only to choose between the two exceptions; the buffer keeps at most 255
        // characters of it.
        if (record_->enums && cell.i == -1) {
            char word[256] = "";
            vxGetString(array, word, sizeof word);
            int scratch = -1;
            const bool ambiguous = array && vxIsChar(array) &&
                                   utEnumStrs_string_to_EnumValue(record_->enums, word, &scratch, nullptr, nullptr) ==
                                       utENUM_AMBIGUOUS;
            if (ambiguous) throw AmbiguousEnumValueException(word);
            throw InvalidEnumValueException(word);
        }
        auto *p = static_cast<int32_t *>(utMalloc(sizeof(int32_t)));
        *p = cell.i;
        return p;
    }
    case kStoreDouble: {
        auto *p = static_cast<double *>(utMalloc(sizeof(double)));
        *p = cell.d;
        return p;
    }
    // A pointer value is handed over without another copy, and the caller frees it with destroy.
    default: return cell.p;
    }
}

vxArray *KDDataType::convertToVormel(const void *value) {
    if (!value) {
        // A null value still converts to an array: an empty string for words and text, "none" for
        // colour-or-none, and a 0-by-0 matrix for the rest or when there is no record.
        switch (record_ ? record_->type : -1) {
        case kTypeEnum:
        case kTypeNStrings:
        case kTypeString: return vxCreateString("");
        case kTypeColorOrNone: return vxCreateString("none");
        default: return vxCreateDoubleMatrix(0, 0, vxREAL);
        }
    }
    vxArray *out = nullptr;
    // Only valid after the null test above, because cell_of reads int and double values through
    // the pointer.
    ValueCell cell = cell_of(kind(), value);
    if (Exception *e = kdRunTrapped([&] { out = prop_ValueToMatrix(record_, &cell); })) rethrow(e);
    return out ? out : vxCreateDoubleMatrix(0, 0, vxREAL);
}

vxArray *KDDataType::getPossibleValuesAsVormel() {
    // A record without words gives null, not an empty cell array.
    if (!record_ || !record_->enums) return nullptr;
    std::vector<vxArray *> words;
    KDEnumEnumeration walk(record_->enums);
    while (walk.hasMoreElements()) {
        void *value = walk.nextElement();
        try {
            const char *name = valueToString(value);
            // Thrown only to reach the catch below, which drops this word and lets the walk go on.
            if (!name) throw GenericException("no such word");
            words.push_back(vxCreateString(name));
        } catch (const Exception &) {
            /* a word that does not convert is left out */
        }
    }
    // Sized from the words actually converted, not from getNumberOfValues, so a dropped word
    // leaves no empty cell.
    vxArray *cell = vxCreateCellMatrix(words.size(), 1);
    for (size_t i = 0; i < words.size(); ++i) vxSetCell(cell, i, words[i]);
    return cell;
}

/* ==================================================== enumeration words */

int KDDataType::getNumberOfValues() {
    const EnumStrs *enums = record_ ? record_->enums : nullptr;
    int n = 0;
    // The comparison adds 1 for a shown word and 0 for others: three entries with one obsolete
    // count as 2, the same entries KDEnumEnumeration visits.
    for (int k = 0; enums && k < enums->count; ++k) n += enums->items[k].status == utENUM_SHOWN;
    return n;
}

const char *KDDataType::valueToString(const void *value) {
    if (!record_ || !record_->enums || !value) return nullptr;
    return utEnumStrs_EnumValue_to_string(record_->enums, *static_cast<const int *>(value));
}

void *KDDataType::stringToValue(const char *word) {
    // One int serves all data types, not one per object, so a result must be read before any
    // stringToValue or getValueData call on any type.
    static int scratch;
    if (!record_ || !record_->enums) return nullptr;
    // Preset to -1 so that an unmatched word can be recognised below. An ambiguous word also gives
    // null; isAmbiguous tells the two cases apart.
    scratch = -1;
    if (utEnumStrs_string_to_EnumValue(record_->enums, word, &scratch, nullptr, nullptr) == utENUM_AMBIGUOUS)
        return nullptr;
    return scratch == -1 ? nullptr : &scratch;
}

bool KDDataType::isAmbiguous(const char *word) {
    int scratch = -1;
    return record_ && record_->enums &&
           utEnumStrs_string_to_EnumValue(record_->enums, word, &scratch, nullptr, nullptr) == utENUM_AMBIGUOUS;
}

int KDDataType::findValue(const void *value) {
    const EnumStrs *enums = record_ ? record_->enums : nullptr;
    if (!enums || !value) return -1;
    const int v = *static_cast<const int *>(value);
    for (int k = 0; k < enums->count; ++k) {
        // The first entry with this value decides, even if a later one repeats it. The result is
        // that entry's status, not its position, and -1 for a status outside the shown to obsolete
        // range.
        if (enums->items[k].value != v) continue;
        const int status = enums->items[k].status;
        return status >= utENUM_SHOWN && status <= utENUM_OBSOLETE ? status : -1;
    }
    return -1;
}

const char *KDDataType::getValueData(const char *word) {
    const int *v = static_cast<const int *>(stringToValue(word));
    if (!v) return nullptr;
    // The record and its words need no test here, because stringToValue returns null without them.
    // The loop then wants the entry's whole name, letter case aside, and the value as well, which
    // separates entries that share a value.
    const EnumStrs *enums = record_->enums;
    for (int k = 0; k < enums->count; ++k)
        if (enums->items[k].value == *v && utStrcmpi(enums->items[k].name, word) == 0) return enums->items[k].messageText;
    return nullptr;
}

// Moving to the first shown word here sets up the rule the class keeps: index_ rests on a shown
// entry or at the end. With statuses shown, obsolete, shown it goes 0, 2, 3, so hasMoreElements
// needs only a bounds test.
KDEnumEnumeration::KDEnumEnumeration(const EnumStrs *enums) : enums_(enums) { skipToListed(); }

void KDEnumEnumeration::skipToListed() {
    const int n = enums_ ? enums_->count : 0;
    while (index_ < n && enums_->items[index_].status != utENUM_SHOWN) ++index_;
}

bool KDEnumEnumeration::hasMoreElements() { return enums_ && index_ < enums_->count; }

void *KDEnumEnumeration::nextElement() {
    if (!hasMoreElements()) return nullptr;
    // This is the address inside the enumeration table itself, so the receiver must neither free
    // it nor write to it.
    void *value = &enums_->items[index_].value;
    ++index_;
    skipToListed();
    return value;
}

/* ==================================================== the colormap type */

void *KDColormapType::convertFromVormel(const vxArray *array) {
    // Without a check function the colormap is converted by the record's own converter like other
    // properties.
    if (!check_) return KDDataType::convertFromVormel(array);
    NReals *out = nullptr;
    Exception *e = kdRunTrapped([&] {
        vxArray *full = check_(array);
        // Borrows the array's data without copying, so copy_NReals must run before the array is
        // destroyed. A 64-by-3 colormap gives 192 reals.
        NReals values{static_cast<int>(vxGetNumberOfElements(full)), vxGetPr(full)};
        out = copy_NReals(&values);
        // The check may hand back its argument, which belongs to the caller; only a different
        // array is destroyed here.
        if (full != array) vxDestroyArray(full);
    });
    if (e) rethrow(e);
    return out;
}
