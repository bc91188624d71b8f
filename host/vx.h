/* vx.h — the host's array and error interface.
 *
 * Every value that crosses between the host and the graphics library is a
 * vxArray; every user error leaves through vxErrMsgTxt/vxErrMsgIdAndTxt, which
 * throw HostError and never return.  Arrays made while a command runs live on
 * the current array list and die when the command returns, unless the caller
 * takes them off it (vxSetArrayScope(a, 0)) or hands them out as outputs.
 */
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

struct vxArray;

/* Class ids; 6 and 7 are fixed by the library's callers. */
enum vxClassID : int {
    vxUNKNOWN_CLASS = 0,
    vxCELL_CLASS = 1,
    vxSTRUCT_CLASS = 2,
    vxLOGICAL_CLASS = 3,
    vxCHAR_CLASS = 4,
    vxVOID_CLASS = 5,
    vxDOUBLE_CLASS = 6,
    vxSINGLE_CLASS = 7,
    vxINT8_CLASS = 8,
    vxUINT8_CLASS = 9,
    vxINT16_CLASS = 10,
    vxUINT16_CLASS = 11,
    vxINT32_CLASS = 12,
    vxUINT32_CLASS = 13,
    vxINT64_CLASS = 14,
    vxUINT64_CLASS = 15,
    vxFUNCTION_CLASS = 16,
    vxOBJECT_CLASS = 17, /* host objects: "handle" objects and Java references; see below */
};

enum vxComplexity : int { vxREAL = 0, vxCOMPLEX = 1 };

using vxChar = char;
using vxLogical = uint8_t;

/* ------------------------------------------------------------------ errors */

/* A host error in flight: identifier (may be empty) and message text. */
class HostError : public std::exception {
public:
    HostError(std::string identifier, std::string message)
        : identifier_(std::move(identifier)), message_(std::move(message)) {}
    const char *what() const noexcept override { return message_.c_str(); }
    const std::string &identifier() const noexcept { return identifier_; }
    const std::string &message() const noexcept { return message_; }

private:
    std::string identifier_;
    std::string message_;
};

/* Error calls format printf-style and throw HostError; they record the last
 * error (identifier and message) before throwing. */
[[noreturn]] void vxErrMsgTxt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void vxErrMsgIdAndTxt(const char *id, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void vxVErrMsgIdAndTxt(const char *id, const char *fmt, va_list ap);
/* Raises a host error by code; vxERR_OUT_OF_MEMORY is out of memory. */
constexpr int vxERR_OUT_OF_MEMORY = 18;
[[noreturn]] void vxErrMsg(int code);
/* Raises again the error the innermost catch recorded as the last error. */
[[noreturn]] void vxThrowException();

const char *vxGetLastErrMsg();
const char *vxGetLastErrId();
void vxSetLastErrIdAndMsg(const char *id, const char *msg);
/* Error mode: 0 normal; callers of the library may set 1 or -1 around traps. */
int vxGetErrorMode();
int vxSetErrorMode(int mode); /* returns the previous mode */

/* Warnings print "Warning: <text>" on the warning stream (stderr by default)
 * unless their identifier (or "all") is turned off; the last warning is kept. */
void vxWarningMsgTxt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void vxWarningMsgIdAndTxt(const char *id, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
const char *vxGetLastWarnMsg();
const char *vxGetLastWarnId();
void vxSetLastWarning(const char *id, const char *msg);
void vxSetWarningEnabled(const char *id, bool on); /* id "all" sets the default */
bool vxIsWarningEnabled(const char *id);
void vxSetWarningStream(std::FILE *stream);       /* null silences warnings */

/* An error caught and reported where it happened (a failed callback) is
 * shown by the host's error display: "error: <message> (<identifier>)" on
 * stderr unless the shell installs its own (null restores that one). */
using vxErrorDisplayFcn = void (*)(const char *id, const char *message);
void vxSetErrorDisplay(vxErrorDisplayFcn display);
void vxDisplayError(const char *id, const char *message);

/* Argument checks of a command; both raise the host's count errors. */
void vxCheckNumArgs(int nlhs, int maxlhs, int nrhs, int minrhs, int maxrhs);
/* The variable name the argument came from, or "" (the shell may record it). */
const char *vxGetName(const vxArray *a);
void vxSetName(vxArray *a, const char *name);

/* ---------------------------------------------------------------- commands */

/* A built-in command's gateway: number of outputs, output slots, number of
 * inputs, inputs.  Outputs are new arrays that the host takes over. */
using vxGatewayFcn = void (*)(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);

/* One row of a built-in command table: name, a zero word, handler slots.
 * Slot vxSLOT_CALL is the one the host's interpreter calls. */
constexpr int vxBUILTIN_SLOTS = 18;
constexpr int vxSLOT_CALL = 0;
struct vxBuiltinRow {
    const char *name;
    void *zero;
    vxGatewayFcn slots[vxBUILTIN_SLOTS];
};
using vxRegisterInternalFcnsFcn = bool (*)(int count, const vxBuiltinRow *rows);
vxRegisterInternalFcnsFcn vxGetRegisterInternalFcnsFcn();
void vxSetRegisterInternalFcnsFcn(vxRegisterInternalFcnsFcn fcn); /* installed by the host */

/* ---------------------------------------------------------------- creation */

vxArray *vxCreateDoubleMatrix(size_t m, size_t n, vxComplexity c);
vxArray *vxCreateDoubleScalar(double v);
vxArray *vxCreateNumericMatrix(size_t m, size_t n, vxClassID cls, vxComplexity c);
vxArray *vxCreateNumericArray(size_t ndim, const size_t *dims, vxClassID cls, vxComplexity c);
vxArray *vxCreateLogicalMatrix(size_t m, size_t n);
vxArray *vxCreateLogicalArray(size_t ndim, const size_t *dims);
vxArray *vxCreateLogicalScalar(bool v);
vxArray *vxCreateString(const char *s);              /* 1-by-strlen row; "" is 0-by-0 */
vxArray *vxCreateStringFromNChars(const char *s, size_t n);
vxArray *vxCreateCharArray(size_t ndim, const size_t *dims);
vxArray *vxCreateCharMatrixFromStrings(size_t m, const char **rows); /* padded with NUL */
vxArray *vxCreateCellMatrix(size_t m, size_t n);
vxArray *vxCreateCellArray(size_t ndim, const size_t *dims);
vxArray *vxCreateStructMatrix(size_t m, size_t n, int nfields, const char **names);
vxArray *vxCreateStructArray(size_t ndim, const size_t *dims, int nfields, const char **names);
/* A function handle: the function's name; "@" is not part of it. */
vxArray *vxCreateFunctionHandle(const char *name);
const char *vxGetFunctionHandleName(const vxArray *a);

/* Shared copies share data until one is written through vxUnshareArray. */
vxArray *vxDuplicateArray(const vxArray *a);                 /* deep copy, on the array list */
vxArray *vxCreateSharedDataCopy(const vxArray *a);           /* on the array list */
vxArray *vxCreateSharedCopyNotOnArrayList(const vxArray *a); /* persistent */
void vxUnshareArray(vxArray *a);   /* gives a its own data, deep */
void vxUnshareShallow(vxArray *a); /* gives a its own top-level data */
void vxDestroyArray(vxArray *a);   /* null allowed; also takes it off any list;
                                    * an element of a cell or struct is left
                                    * to its container */

/* ----------------------------------------------------------------- queries */

vxClassID vxGetClassID(const vxArray *a);
/* "double", "char", "cell", ...; a host object array answers its class
 * name ("handle"). */
const char *vxGetClassName(const vxArray *a);
/* True when the array is of the class name given; "numeric" and "float"
 * name groups, "handle" a host handle object, "java" a Java reference. */
bool vxIsA(const vxArray *a, const char *cls);
size_t vxGetM(const vxArray *a);
size_t vxGetN(const vxArray *a); /* trailing dimensions folded in */
size_t vxGetNumberOfElements(const vxArray *a);
size_t vxGetNumberOfDimensions(const vxArray *a);
const size_t *vxGetDimensions(const vxArray *a);
/* A changed element count grows the data with zeros (empty elements) or
 * drops the tail. */
void vxSetDimensions(vxArray *a, size_t ndim, const size_t *dims);
void vxSetM(vxArray *a, size_t m);
void vxSetN(vxArray *a, size_t n);
bool vxIsEmpty(const vxArray *a);
bool vxIsDouble(const vxArray *a);
bool vxIsSingle(const vxArray *a);
bool vxIsChar(const vxArray *a);
bool vxIsLogical(const vxArray *a);
bool vxIsCell(const vxArray *a);
bool vxIsStruct(const vxArray *a);
bool vxIsNumeric(const vxArray *a);
bool vxIsComplex(const vxArray *a);
bool vxIsFunctionHandle(const vxArray *a);
bool vxIsScalar(const vxArray *a);
size_t vxGetElementSize(const vxArray *a);

/* ------------------------------------------------------------------- data */

/* Data pointers read shared data: call vxUnshareArray before writing
 * through them when the array may be a shared copy. */

double *vxGetPr(const vxArray *a);   /* double arrays */
double *vxGetPi(const vxArray *a);   /* null when real */
void *vxGetData(const vxArray *a);   /* numeric, char, logical */
void *vxGetImagData(const vxArray *a);
void vxSetData(vxArray *a, void *data); /* takes a vxMalloc'd block off its list */
void vxSetImagData(vxArray *a, void *data);
vxLogical *vxGetLogicals(const vxArray *a);
vxChar *vxGetChars(const vxArray *a);
double vxGetScalar(const vxArray *a); /* first element as double, 0 when empty */
void vxSetPr(vxArray *a, double *data); /* vxSetData for double arrays */
/* Complex storage is added (zeros) or dropped by these. */
void vxMakeComplex(vxArray *a);
void vxMakeReal(vxArray *a);

vxArray *vxGetCell(const vxArray *a, size_t i);
void vxSetCell(vxArray *a, size_t i, vxArray *v); /* the cell takes v over */

int vxGetNumberOfFields(const vxArray *a);
const char *vxGetFieldNameByNumber(const vxArray *a, int k);
int vxGetFieldNumber(const vxArray *a, const char *name); /* -1 when absent */
int vxAddField(vxArray *a, const char *name);             /* -1 on failure; an existing field's number */
int vxAddFieldToStruct(vxArray *a, const char *name);     /* the same */
void vxRemoveField(vxArray *a, int k);
vxArray *vxGetField(const vxArray *a, size_t i, const char *name);
vxArray *vxGetFieldByNumber(const vxArray *a, size_t i, int k);
void vxSetField(vxArray *a, size_t i, const char *name, vxArray *v); /* adds the field */
void vxSetFieldByNumber(vxArray *a, size_t i, int k, vxArray *v);

/* ----------------------------------------------------------- host objects */

/* Arrays of host objects (vxOBJECT_CLASS) have a class name ("handle")
 * and any dimensions; each element is null or a reference to something
 * the array layer knows only through the hooks its owner registers for
 * the class name.  An array holds a reference on each element for as long
 * as its data lives (shared copies and containers included) and gives
 * them back when the data goes; copies take references of their own. */
struct vxObjectClassHooks {
    void (*reference)(void *element);
    void (*release)(void *element);
    /* The element's number, for conversions to numeric classes (a null
     * element is -1); without this hook such arrays do not convert. */
    double (*toDouble)(void *element);
};
/* Registers the hooks of a class name once; a second registration of the
 * name replaces the hooks.  Null hooks for reference or release are
 * refused (false). */
bool vxRegisterObjectClass(const char *className, const vxObjectClassHooks &hooks);
bool vxIsObjectClassRegistered(const char *className);
/* A new array of null elements; an unregistered class raises an error. */
vxArray *vxCreateObjectArray(const char *className, size_t ndim, const size_t *dims);
vxArray *vxCreateObjectMatrix(const char *className, size_t m, size_t n);
/* Element i of a host object array; null when out of range, empty or not
 * an object array.  The reference stays the array's. */
void *vxGetObjectElement(const vxArray *a, size_t i);
/* Element i takes a reference of its own on element (null allowed) and
 * gives back the one it held. */
void vxSetObjectElement(vxArray *a, size_t i, void *element);

/* ------------------------------------------------------------- conversion */

/* The array itself when it is full real double, else a new double copy the
 * caller destroys; raises an error for classes with no numeric value. */
vxArray *vxMustBeFullDouble(const vxArray *a);
/* A new array of class cls converted from a (numeric, logical, char, or
 * host objects whose class gives their numbers). */
vxArray *vxCreateConvertedCopy(const vxArray *a, vxClassID cls);
/* The array itself when of class cls, else vxCreateConvertedCopy. */
vxArray *vxMustBe(const vxArray *a, vxClassID cls);
/* A new NUL-terminated string (free with vxFree) from a char array, column
 * major; null when a is not char. */
char *vxArrayToString(const vxArray *a);
/* Copies the string into buf; 0 when it fitted, 1 when truncated or not char. */
int vxGetString(const vxArray *a, char *buf, size_t size);
/* Equal class, size and values; NaN equals NaN only when nanEqual. */
bool vxAreMatricesEqualNanOptional(const vxArray *a, const vxArray *b, int nanEqual);

/* ------------------------------------------------------- temporary memory */

/* Blocks from vxMalloc/vxCalloc live on the current allocation list and are
 * freed when that list's context ends, unless taken off. */
void *vxMalloc(size_t n);
void *vxCalloc(size_t count, size_t size);
void *vxRealloc(void *p, size_t n);
void vxFree(void *p);
void vxAddToAllocList(void *p);
void vxRemoveFromAllocList(void *p);
/* Scope 0 takes the array off the array list (it becomes persistent);
 * scope 1 puts it on the current list. */
void vxSetArrayScope(vxArray *a, int scope);

struct vxAllocListContext;
struct vxArrayListContext;
vxAllocListContext *vxEnterNewAllocListContext();
void vxRestorePreviousAllocListContext(vxAllocListContext *saved); /* frees the inner list */
vxArrayListContext *vxEnterNewArrayListContext();
void vxExitArrayListContext(vxArrayListContext *saved);         /* destroys the inner arrays */
void vxExitAndFoldArrayListContext(vxArrayListContext *saved);  /* moves them out */

/* RAII brackets for a command or a trap: what is made inside dies with it. */
class vxTemporaryScope {
public:
    vxTemporaryScope() : allocs_(vxEnterNewAllocListContext()), arrays_(vxEnterNewArrayListContext()) {}
    ~vxTemporaryScope() {
        vxExitArrayListContext(arrays_);
        vxRestorePreviousAllocListContext(allocs_);
    }
    vxTemporaryScope(const vxTemporaryScope &) = delete;
    vxTemporaryScope &operator=(const vxTemporaryScope &) = delete;

private:
    vxAllocListContext *allocs_;
    vxArrayListContext *arrays_;
};

/* Counters for tests: arrays alive, arrays and blocks on the current lists. */
size_t vxLiveArrayCount();
size_t vxCurrentArrayListCount();
size_t vxCurrentAllocListCount();
