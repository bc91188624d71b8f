/* java_conversion.h — one property value between the library's storage
 * form and a Java object, one converter class per kind of value.
 *
 * The object-model library reaches a property's converter through its data
 * type (KDDataType::getJavaConversion).  Converters never look at pending
 * Java exceptions: whatever a Java call leaves pending stays for the caller.
 * Values from convertFromJava are new (utMalloc) and the caller's, freed
 * with the value type's free function; for pointer kinds the value is the
 * pointer itself, for int and double kinds a pointer to a new int or
 * double.  Objects from convertToJava are new local references the caller
 * releases, except those of JavaObjectJavaConversion.
 */
#pragma once

#include <cstdint>

#include "vlj.h"

struct NStrings;

class JavaConversion {
public:
    virtual void *convertFromJava(vljObject object) = 0;
    virtual vljObject convertToJava(const void *value) = 0;
    /* Dotted, static. */
    virtual const char *getJavaClassName() = 0;

protected:
    ~JavaConversion() = default;
};

/* The converter of a value type code; null for codes without one (1, 2, 5,
 * 6, 7, 8, 13 and 33 or more).  Converters are stateless and shared. */
JavaConversion *javaConversionFor(int typeCode);

/* The storage form of value type 32 as the converter reads and writes it:
 * specs->count entries in each array. */
struct JavaLineStyles {
    NStrings *specs;
    int32_t *lineStyleCodes;
    int32_t *markerCodes;
};
void free_JavaLineStyles(JavaLineStyles *p); /* null allowed */

/* New copies (utStrdup) of a code's name; null for other codes.  Line code 4
 * means no line, marker code 13 no marker. */
char *javaLineStyleName(int code);
char *javaMarkerName(int code);
