/* kd_datatype.h — the object-model data type of each published property:
 * how its values are stored, compared, copied and freed, how they convert
 * from and to host arrays (through the record's own converters), its
 * enumeration words and its regular-expression matching.
 *
 * Storage follows the record's value type: int kind (a pointer to an int,
 * 4 bytes), double kind (a pointer to a double, 8 bytes) or pointer kind
 * (the pointer itself, the size of a pointer).  Values made by copy and
 * convertFromVormel belong to the caller, who gives them back with destroy.
 */
#pragma once

#include <string>

#include "core/property.h"
#include "zo.h"

class KDDataType : public ZODataType, public VormelConversion, public EnumerationType, public RegexpComparison {
public:
    /* Named "%s%sType" from the class and property names, and added to the
     * type repository (a name already taken there is not an error: the type
     * serves its property all the same). */
    KDDataType(PropertyRecord *rec, const char *className);
    ~KDDataType() override;
    PropertyRecord *record() const { return record_; }

    const char *getName() const override { return name_.c_str(); }
    const char *getCategory() const override { return "Fundamental"; }
    int getType() const override;        /* ZO_TYPE_INT, ZO_TYPE_DOUBLE or ZO_TYPE_OBJECT */
    int getNumberOfBits() const override; /* 32, 64, pointer bits; -1 for no kind */
    int getStorageSize() const override;  /* 4, 8, sizeof(void *); 0 for no kind */
    bool isEqual(const void *a, const void *b) const override;
    int compare(const void *a, const void *b) const override { return isEqual(a, b) ? 0 : 2; }
    void *copy(const void *value) const override;
    void destroy(void *value) const override;
    /* Over the shown words, for int kinds with words; the caller deletes. */
    Enumeration *getPossibleValues() override;
    EnumerationType *getEnumerationType() override;
    VormelConversion *getVormelConversion() override { return this; }
    /* The converter of the record's type code; null for codes without one. */
    JavaConversion *getJavaConversion() override;
    RegexpComparison *getRegexpComparison() override;

    /* Host conversion.  convertFromVormel throws a GenericException (a
     * KDHostErrorException with the host's message) for a value the record
     * refuses, InvalidEnumValueException / AmbiguousEnumValueException with
     * the word as typed for enumeration words. */
    void *convertFromVormel(const vxArray *array) override;
    vxArray *convertToVormel(const void *value) override;
    vxArray *getPossibleValuesAsVormel() override;

    /* Enumeration words (values are pointers to ints). */
    int getNumberOfValues() override;
    const char *valueToString(const void *value) override;
    /* The address of one scratch int that the next call overwrites. */
    void *stringToValue(const char *word) override;
    bool isAmbiguous(const char *word) override;
    int findValue(const void *value) override;
    const char *getValueData(const char *word) override;

    /* Strings only. */
    bool matches(const void *value, const void *pattern) override;

protected:
    /* The storage kind of the record's type; -1 when the type has no row. */
    int kind() const { return kind_; }

private:
    PropertyRecord *record_;
    std::string name_;
    int kind_;
};

/* The figure's colormaps: validated by the colormap check and stored as
 * the NReals of the M-by-3 values. */
class KDColormapType : public KDDataType {
public:
    using CheckFcn = vxArray *(*)(const vxArray *value);
    KDColormapType(PropertyRecord *rec, const char *className, CheckFcn check)
        : KDDataType(rec, className), check_(check) {}
    void *convertFromVormel(const vxArray *array) override;

private:
    CheckFcn check_;
};

/* The shown words of an enumeration, in table order. */
class KDEnumEnumeration : public Enumeration {
public:
    explicit KDEnumEnumeration(const EnumStrs *enums);
    bool hasMoreElements() override;
    void *nextElement() override;

private:
    void skipToListed();
    const EnumStrs *enums_;
    int index_ = 0;
};
