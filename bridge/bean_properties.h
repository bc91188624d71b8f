/* bean_properties.h — what a property of a Java bean class does when it is
 * read or written: the record templates, the getter and setter pairs that
 * call the bean's own methods on the object's Java instance, the two value
 * types of Java data (4 the Java value, 5 the Java object), and Java data
 * as host arrays, including the converter driven by the Java side's class
 * descriptions.
 *
 * Java type codes: 0 none; 1 byte; 2 boolean; 3 char; 4 short; 5 int;
 * 6 long; 7 float; 8 double; 9 String; 10 colour class; 11 point class;
 * 12 rectangle class; 13 double[]; 14 double[][]; 15 String[].  Codes below
 * 0 or above 8 are objects.
 *
 * Divisions: records of bean objects and properties; Java values; value
 * types 4 and 5; templates; Java data as host arrays.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/property.h"
#include "vlj.h"
#include "wm.h"

/* =========================================== bean objects and properties */

/* One slot per Java primitive kind, an object reference and the code that
 * says which slot holds the value; l is null unless javaType is an object
 * code.  A long is kept in the double form the bridge returns it in. */
struct JavaValue {
    bool z;
    int8_t b;
    uint16_t c;
    int16_t s;
    int32_t i;
    double j;
    float f;
    double d;
    vljObject l; /* a global reference owned by the value */
    int32_t javaType;
};

struct BeanPropInfo;
using BeanFromMatrixFcn = JavaValue *(*)(const vxArray *value, const BeanPropInfo *rec);

/* A property record of a bean class: the record copied from a template,
 * then what the bean's description says of the property. */
struct BeanPropInfo {
    PropertyRecord rec; /* first: the record is the BeanPropInfo */
    int32_t javaType;
    int32_t index;      /* in the description's properties, or the event's index */
    BeanFromMatrixFcn fromMatrix;
    bool indexed;
    bool simple;
    vljMethodID getter; /* null: the property reads as zero of its kind */
    vljMethodID setter; /* null: setting does nothing */
};

/* A graphics object around one Java bean instance. */
struct BeanObject {
    GObject base; /* first */
    vljObject javaInstance; /* global reference */
    int32_t classNumber;
    int32_t beanIndex;
    MCallback *callbacks;  /* one per event */
    JavaValue *eventData;  /* one per event */
    bool javaCreated;
    int32_t javaRefCount;
    bool javaReleased;
};

inline const BeanPropInfo *asBeanProp(const PropertyRecord *rec) { return reinterpret_cast<const BeanPropInfo *>(rec); }
inline BeanObject *asBeanObject(GObject *o) { return reinterpret_cast<BeanObject *>(o); }

bool isObjectJavaType(int code);

/* The bean classes tell the callback records when a callback becomes
 * executable or stops being so (null: nobody listens). */
using BeanCallbackListener = void (*)(BeanObject *o, int index, bool executable);
void bean_setCallbackListener(BeanCallbackListener listener);
/* The handle of the bean object the Java side knows by a bean index, or
 * -1; installed by the bean classes. */
using BeanIndexToHandleFcn = double (*)(int beanIndex);
void bean_setIndexToHandle(BeanIndexToHandleFcn fcn);

/* ============================================================ Java values */

JavaValue *javaValue_new(int32_t javaType); /* zeroed; host error 18 on failure */
void *javaValue_copy(const void *value, const PropertyRecord *rec);
void javaValue_free(void *value, const PropertyRecord *rec);
void javaValue_free(JavaValue *value);
bool javaValue_equal(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool javaValue_equal(const JavaValue *a, const JavaValue *b);

/* Host arrays into Java values by the record's code. */
JavaValue *Matrix_to_JavaValue(const vxArray *value, const BeanPropInfo *rec);
JavaValue *Matrix_to_JavaStringArray(const vxArray *value, const BeanPropInfo *rec);

/* ===================================================== value types 4, 5 */

vxArray *get_JavaValue_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                                 const EnumStrs *enums);
vxArray *get_JavaStringArray_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                                       const EnumStrs *enums);
vxArray *get_EventData_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                                 const EnumStrs *enums);
int conv_JavaValue(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                   const char *defaultName, const EnumStrs *enums);
ValueCell javaValue_fromMatrix(const vxArray *value, const PropertyRecord *rec);

void *javaObject_copy(const void *value, const PropertyRecord *rec);
void javaObject_free(void *value, const PropertyRecord *rec);
bool javaObject_equal(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
vxArray *get_JavaObject_as_Matrix(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value,
                                  const EnumStrs *enums);
int conv_JavaObject(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                    const char *defaultName, const EnumStrs *enums);
ValueCell Matrix_to_JavaObject(const vxArray *value, const PropertyRecord *rec);

/* ============================================================= templates */

enum class BeanTemplate : int {
    JavaValue,
    JavaObject,
    StringArray,
    Color,
    Rectangle,
    Point,
    Int,
    Boolean,
    Double,
    String,
    NumericArray,
    Callback,
    EventData,
    Count
};
/* The template of a template kind, and the one of a property's Java code. */
const BeanPropInfo &beanTemplate(BeanTemplate t);
const BeanPropInfo &beanTemplateForJavaType(int javaType);

/* =========================================== Java data as host arrays */

/* The class of a Java type code as the class-information service names it
 * (1 to 15), cached; null when unknown. */
vljClass bean_classInfoServerClass(int code);
/* A colour of the colour class: its int components times 1/255; null for
 * null.  And back, as a new local reference (null for null). */
ColorPtr bean_javaColorToColor(vljObject color);
vljObject bean_colorToJavaColor(ColorPtr color);
/* Java data as a host array through the Java side's class descriptions. */
vxArray *javaToVormelByClassInfo(vljObject object, int javaType, int depth);
