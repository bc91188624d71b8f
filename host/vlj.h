/* vlj.h — the host interpreter's Java bridge as the library sees it: class,
 * method and field lookup, calls, objects, strings and arrays, local and
 * global references, the pending Java exception, and the converters between
 * Java data and host arrays.
 *
 * A reference (vljObject) is a handle on a Java object, not the object: a
 * local reference belongs to the caller until released, a global one lives
 * until released.  A reference used after its release, or released twice,
 * is a fault; the bridge counts faults and reports them on stderr instead
 * of touching freed memory.  Calls made while a Java exception is pending
 * do nothing and return zero, the way the virtual machine refuses them.
 *
 * Divisions: references and ids; classes and members; calls; objects,
 * strings and arrays; exceptions; converters; host "java" arrays and the
 * host Java layer's hooks; the stand-in's own controls.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vx.h"

/* --------------------------------------------------------- references, ids */

struct vljRef;
using vljObject = vljRef *; /* null is Java's null */
using vljClass = vljObject;
using vljString = vljObject;
using vljArray = vljObject;

struct vljMember;
using vljMethodID = const vljMember *;
using vljFieldID = const vljMember *;

/* Starts the virtual machine once; later calls do nothing. */
void vljInit();

/* --------------------------------------------------------- classes, members */

/* A class by slash name ("java/lang/String", "[D"); a new global reference
 * (kept by callers for the process's life), null and a pending
 * NoClassDefFoundError when unknown. */
vljClass vljFindClass(const char *slashName);
/* Null (with a pending NoSuchMethodError / NoSuchFieldError) when absent;
 * superclasses are searched. */
vljMethodID vljGetMethod(vljClass cls, const char *name, const char *signature);
vljMethodID vljGetStaticMethod(vljClass cls, const char *name, const char *signature);
vljMethodID vljGetConstructor(vljClass cls, const char *signature);
vljFieldID vljGetField(vljClass cls, const char *name, const char *signature);

/* ------------------------------------------------------------------- calls */

/* Arguments follow the method's signature with C's promotions: Z B C S I
 * as int, J as int64_t, F and D as double, objects as vljObject.  Object
 * results are new local references. */
vljObject vljCreateObject(vljClass cls, vljMethodID ctor, ...);
void vljCallVoidMethod(vljObject obj, vljMethodID m, ...);
int32_t vljCallIntMethod(vljObject obj, vljMethodID m, ...);
bool vljCallBooleanMethod(vljObject obj, vljMethodID m, ...);
int8_t vljCallByteMethod(vljObject obj, vljMethodID m, ...);
uint16_t vljCallCharMethod(vljObject obj, vljMethodID m, ...);
int16_t vljCallShortMethod(vljObject obj, vljMethodID m, ...);
double vljCallLongMethod(vljObject obj, vljMethodID m, ...); /* as a double */
float vljCallFloatMethod(vljObject obj, vljMethodID m, ...);
double vljCallDoubleMethod(vljObject obj, vljMethodID m, ...);
vljObject vljCallObjectMethod(vljObject obj, vljMethodID m, ...);
/* Static methods take their class in place of the object. */
void vljCallStaticVoidMethod(vljClass cls, vljMethodID m, ...);
int32_t vljCallStaticIntMethod(vljClass cls, vljMethodID m, ...);
bool vljCallStaticBooleanMethod(vljClass cls, vljMethodID m, ...);
vljObject vljCallStaticObjectMethod(vljClass cls, vljMethodID m, ...);

int32_t vljGetIntField(vljObject obj, vljFieldID f);
bool vljGetBooleanField(vljObject obj, vljFieldID f);
vljObject vljGetObjectField(vljObject obj, vljFieldID f); /* a new local reference */
void vljSetIntField(vljObject obj, vljFieldID f, int32_t v);
void vljSetObjectField(vljObject obj, vljFieldID f, vljObject v);

/* ------------------------------------------------- objects, strings, arrays */

vljObject vljNewGlobalRef(vljObject obj);  /* null gives null */
vljObject vljNewLocalRef(vljObject obj);
void vljReleaseObject(vljObject obj);      /* local or global; null allowed */
bool vljIsSameObject(vljObject a, vljObject b);
bool vljIsInstanceOf(vljObject obj, vljClass cls);
/* The object's class name in dotted form ("java.lang.String"), "" for null. */
std::string vljGetClassName(vljObject obj);

vljString vljCreateString(const char *text); /* null text gives null */
/* The characters, to be given back with vljReleaseString; null for null. */
const char *vljGetString(vljString s);
void vljReleaseString(vljString s, const char *chars);

size_t vljGetArrayLength(vljArray a);
vljArray vljCreateIntArray(size_t n, const int32_t *values);    /* values may be null: zeros */
vljArray vljCreateDoubleArray(size_t n, const double *values);
/* Elements of other primitive kinds: code one of "ZBCSJF". */
vljArray vljCreatePrimitiveArray(char code, size_t n);
vljArray vljCreateObjectArray(size_t n, vljClass elementClass, vljObject initial);
/* Copies to be given back with the release call (which writes them back). */
int32_t *vljGetIntArrayElements(vljArray a);
void vljReleaseIntArrayElements(vljArray a, int32_t *elems);
double *vljGetDoubleArrayElements(vljArray a);
void vljReleaseDoubleArrayElements(vljArray a, double *elems);
vljObject vljGetObjectArrayElement(vljArray a, size_t i); /* a new local reference */
void vljSetObjectArrayElement(vljArray a, size_t i, vljObject v);

/* -------------------------------------------------------------- exceptions */

bool vljExceptionCheck();
/* Clears the pending exception and any saved one. */
void vljClearExceptionError();
/* Moves a pending exception aside, so that clean-up calls still run; the
 * next vljErrorIfException reports it. */
void vljSaveExceptionError();
/* A pending (or saved) exception becomes a host error "Java exception
 * occurred:\n<class>: <message>"; it is cleared first. */
void vljErrorIfException();
/* Raises a Java exception of the class (slash name) with the message. */
void vljThrowNew(const char *slashClassName, const char *message);

/* -------------------------------------------------------------- converters */

/* A String as a host character row; the empty string for null. */
vxArray *jString2mChar(vljString s);
/* A String[] (rank 1) as a cell column of strings; rank 0 is jString2mChar. */
vxArray *jString2mChar_ND(vljObject o, int rank);
/* double[] (rank 1) as a row, double[][] (rank 2) as a matrix of its rows
 * (short rows padded with zeros); empty 0x0 for null. */
vxArray *jDouble2mDouble_ND(vljObject o, int rank);
/* A real numeric host array as double[] (its elements) or double[][] (its
 * rows); raises the host error for other classes. */
vljObject mNumericArray2jDouble_ND(const vxArray *a, const char *signature);
/* The array behind a com/quintaris/xpi/types/VLArrayRef, a new array; the
 * empty 0x0 double for null. */
vxArray *jVLArrayRef2mArray(vljObject ref);
vljObject jCreateVLArrayRef(const vxArray *a);
/* Scalars and primitive arrays of Java as host arrays. */
vxArray *JByte2vxArray(int8_t v);
vxArray *JBoolean2vxArray(bool v);
vxArray *JChar2vxArray(uint16_t v);
vxArray *JShort2vxDoubleArray(int16_t v);
vxArray *JInt2vxDoubleArray(int32_t v);
vxArray *JLong2vxDoubleArray(double v);
vxArray *JFloat2vxDoubleArray(float v);
vxArray *JDouble2vxArray(double v);
vxArray *JString2vxArray(vljString s);
/* Null when the object is not an array of that kind. */
vxArray *JByteArray2vxDoubleArray(vljArray a);
vxArray *JBooleanArray2vxLogicalArray(vljArray a);
vxArray *JCharArray2vxDoubleArray(vljArray a);
vxArray *JShortArray2vxDoubleArray(vljArray a);
vxArray *JIntArray2vxDoubleArray(vljArray a);
vxArray *JLongArray2vxDoubleArray(vljArray a);
vxArray *JFloatArray2vxDoubleArray(vljArray a);
vxArray *JDoubleArray2vxArray(vljArray a);
/* The host array closest to a Java object: strings as text, boxed numbers
 * as doubles, Boolean as logical, double[] and int[] as rows, anything else
 * a 1x1 "java" array.  Takes the given (global) reference over. */
vxArray *javaConvertJavaObjectToClosestVormelArray(vljObject globalRef);
/* The Java object closest to a host array: a "java" array's element, text
 * as String, a real scalar as Double, a logical scalar as Boolean, other
 * real numbers as double[] or double[][]; a new local reference.  Raises
 * the host error for what has no Java form. */
vljObject javaConvertVormelToClosestJavaObject(const vxArray *a);

/* ------------------------------------ host "java" arrays, host Java hooks */

/* A 1x1 host "java" array holding its own global reference to obj. */
vxArray *vljCreateJavaArray(vljObject obj);
/* Element 0 of a "java" array as a new local reference; null otherwise. */
vljObject mJava2jObject(const vxArray *a);

/* How the host's Java layer shows a bean instance to scripts: as the
 * handle double of its graphics object; and who hears when the Java layer
 * drops such a handle. */
using ojExternalDoubleConverter = double (*)(const vxArray *javaArray);
using ojExternalDoubleDestroyListener = void (*)(double handle);
void ojSetExternalDoubleConverter(ojExternalDoubleConverter fcn);
/* Java events of a type reach the host as posts of a window-system user
 * event (ws_CreateUserEvent); each post stands for the next callback data
 * of VormelCallbackInterface.getCallbackData, numbered 0, 1, 2, ... in
 * the order the events were fired. */
void MapEventTypeToHandle(int javaEventType, int userEvent);
void ojSetExternalDoubleDestroyListener(ojExternalDoubleDestroyListener fcn);
ojExternalDoubleConverter ojGetExternalDoubleConverter();
ojExternalDoubleDestroyListener ojGetExternalDoubleDestroyListener();

/* ------------------------------------------------- the stand-in's controls */

/* A value in a Java slot: tag one of "ZBCSIJFD" or 'L' (object), 'V'. */
struct vljValue {
    char tag = 'V';
    int64_t i = 0;  /* Z B C S I J */
    double d = 0;   /* F D */
    vljObject l = nullptr; /* L: a reference owned by whoever holds the value */
    static vljValue ofInt(int32_t v) { vljValue x; x.tag = 'I'; x.i = v; return x; }
    static vljValue ofBool(bool v) { vljValue x; x.tag = 'Z'; x.i = v; return x; }
    static vljValue ofDouble(double v) { vljValue x; x.tag = 'D'; x.d = v; return x; }
    static vljValue ofObject(vljObject o) { vljValue x; x.tag = 'L'; x.l = o; return x; }
};

/* A method in C++: self is a local reference (null for static methods and
 * constructors get the new object), args are local references the bridge
 * releases after the call; an object result is a new local reference the
 * caller gets.  Raise Java exceptions with vljThrowNew. */
using vljNative = std::function<vljValue(vljObject self, std::vector<vljValue> &args)>;

struct vljClassSpec {
    std::string name;       /* slash name */
    std::string superName;  /* "" for java/lang/Object */
    struct Field {
        std::string name, signature;
        bool isStatic = false;
    };
    struct Method {
        std::string name, signature; /* "<init>" for constructors */
        bool isStatic = false;
        vljNative body;
    };
    std::vector<Field> fields;
    std::vector<Method> methods;
};
/* Defines (or replaces the members of) a class of the virtual machine. */
void vljDefineClass(const vljClassSpec &spec);

/* Faults: a released reference used or released again, a released
 * element buffer used again.  Counted process-wide. */
size_t vljFaultCount();
const char *vljLastFault();
/* Live references and outstanding element and character buffers. */
size_t vljLocalRefCount();
size_t vljGlobalRefCount();
size_t vljBufferCount();
/* Calls into Java (methods, constructors, object, string and array
 * creation) counted from 1 since the last arm; the nth fails with a pending
 * java/lang/OutOfMemoryError (0 disarms). */
void vljFailCall(size_t nth);
size_t vljCallCount();
/* The host's class-information service: the description
 * (com/quintaris/xpi/bean/ClassInfo) that getClassInfo gives for a Java
 * type code; null forgets it. */
void vljSetClassInfo(int code, vljObject classInfo);
/* Events of a bean class (slash name): names and Java type codes of their
 * data, in order; an empty name stands for a null one. */
void vljSetBeanEvents(const char *slashClassName, const std::vector<std::pair<std::string, int>> &events);
/* An enumerated property of a bean class: its words and values (the
 * property as the description names it, first letter lower case). */
void vljSetBeanEnum(const char *slashClassName, const char *property,
                    const std::vector<std::pair<std::string, int>> &words);
/* Fires a bean event as the Java side does: new callback data (bean
 * index, callback index, event data), then a post of the user event mapped
 * to event type 2.  False when nothing is mapped. */
bool vljFireBeanEvent(int beanIndex, int callbackIndex, vljObject eventData);
/* What the bean interface was asked ("addCallback <bean> <event>",
 * "removeCallback ...", "makeBeanInstance <index>", ...), oldest first. */
std::vector<std::string> &vljBeanLog();
/* The Java values the stand-in's own classes read and write: an object's
 * field by name, a box's or a string's contents. */
vljValue vljPeekField(vljObject obj, const char *name);
void vljPokeField(vljObject obj, const char *name, vljValue v);
