/* vlj_convert.cpp — conversions between Java data and host arrays, and the
 * host's "java" arrays, whose elements hold global references.
 *
 * Divisions: "java" arrays; Java to host; host to Java.
 */
#include <cmath>
#include <cstring>

#include "vlj/vlj_internal.h"

using namespace vlji;

/* ========================================================= "java" arrays */

namespace {

/* One element of "java" arrays: its global reference, shared by every array
 * that holds the element. */
struct JavaElement {
    // Owned by the element; releaseElement gives it back when the last holder goes.
    vljObject global;
    // Starts at 0 because the counting is left to the two hooks below; a new element has no holder
    // until an array takes it.
    int holders;
};

void referenceElement(void *e) { ++static_cast<JavaElement *>(e)->holders; }
// Each array that lets go of the element lowers the count. At zero the global reference is
// released before the element is deleted, since it is read from the element.
void releaseElement(void *e) {
    auto *je = static_cast<JavaElement *>(e);
    if (--je->holders > 0) return;
    vljReleaseObject(je->global);
    delete je;
}

// Registers the hooks once per process; later calls return at once. vljCreateJavaArray calls it
// before creating a matrix of this class, so that the counting is in place for the first element.
void registerJavaClass() {
    static bool done = false;
    if (done) return;
    done = true;
    vxRegisterObjectClass("java", vxObjectClassHooks{referenceElement, releaseElement, nullptr});
}

}  // namespace

// The array gets a global reference of its own, so obj still belongs to the caller, who may
// release it afterwards. A null obj, or a failure to make the global reference, gives a 1-by-1
// "java" array with no element set.
vxArray *vljCreateJavaArray(vljObject obj) {
    registerJavaClass();
    vxArray *a = vxCreateObjectMatrix("java", 1, 1);
    if (obj) {
        vljObject global = vljNewGlobalRef(obj);
        if (!global) return a;
        auto *e = new JavaElement{global, 0};
        vxSetObjectElement(a, 0, e);
    }
    return a;
}

// Reads the first element and returns a new local reference for the caller to release. Null means
// either an array of another class or an element that was never set.
vljObject mJava2jObject(const vxArray *a) {
    if (!vxIsA(a, "java")) return nullptr;
    auto *e = static_cast<JavaElement *>(vxGetObjectElement(a, 0));
    return e ? vljNewLocalRef(e->global) : nullptr;
}

/* =========================================================== Java to host */

namespace {

// Accepts an array with exactly this element tag. Null references, other objects and arrays of
// another element type give null, so callers need one test for all of them.
ObjPtr arrayObj(vljObject ref, char elem) {
    ObjPtr o = deref(ref);
    if (!o || o->elem != elem) return nullptr;
    return o;
}

// Makes a 1-by-n double row. Float and double elements are read from d, all others from i. A long
// beyond 2^53 in magnitude may be rounded, because a double cannot hold every such integer. Null
// means that ref was not an array of this type.
vxArray *primitiveRow(vljObject ref, char elem) {
    ObjPtr o = arrayObj(ref, elem);
    if (!o) return nullptr;
    vxArray *a = vxCreateDoubleMatrix(1, o->items.size(), vxREAL);
    double *pr = vxGetPr(a);
    for (size_t i = 0; i < o->items.size(); ++i)
        pr[i] = (elem == 'F' || elem == 'D') ? o->items[i].d : static_cast<double>(o->items[i].i);
    return a;
}

}  // namespace

// A null string becomes an empty one, so the result can be used without a test.
vxArray *jString2mChar(vljString s) {
    ObjPtr o = deref(s);
    return vxCreateString(o ? o->text.c_str() : "");
}

vxArray *JString2vxArray(vljString s) { return jString2mChar(s); }

// Rank 0 is a single string; any other rank expects an object array and yields an n-by-1 cell of
// strings. A null element becomes an empty string, and something that is not an object array gives
// a 0-by-0 cell.
vxArray *jString2mChar_ND(vljObject ref, int rank) {
    if (rank == 0) return jString2mChar(ref);
    ObjPtr o = arrayObj(ref, 'L');
    if (!o) return vxCreateCellMatrix(0, 0);
    vxArray *c = vxCreateCellMatrix(o->items.size(), 1);
    for (size_t i = 0; i < o->items.size(); ++i) {
        const ObjPtr &e = o->items[i].l;
        vxSetCell(c, i, vxCreateString(e ? e->text.c_str() : ""));
    }
    return c;
}

// Rank 0 or 1 gives a row, higher ranks a matrix with one row per inner array. Unlike the plain
// array converters further down, a null or mismatching reference gives an empty matrix here and
// not null.
vxArray *jDouble2mDouble_ND(vljObject ref, int rank) {
    if (rank <= 1) {
        vxArray *a = primitiveRow(ref, 'D');
        return a ? a : vxCreateDoubleMatrix(0, 0, vxREAL);
    }
    ObjPtr o = arrayObj(ref, 'L');
    if (!o) return vxCreateDoubleMatrix(0, 0, vxREAL);
    size_t rows = o->items.size(), cols = 0;
    // Inner arrays may differ in length, so the matrix is as wide as the longest. The cells beyond
    // a shorter row, and whole rows that are null or of another type, are not written below.
    for (const Slot &r : o->items)
        if (r.l && r.l->elem == 'D') cols = std::max(cols, r.l->items.size());
    vxArray *a = vxCreateDoubleMatrix(rows, cols, vxREAL);
    double *pr = vxGetPr(a);
    for (size_t i = 0; i < rows; ++i) {
        const ObjPtr &r = o->items[i].l;
        if (!r || r->elem != 'D') continue;
        // Host matrices are stored column by column, so element j of row i goes to i + j * rows.
        // The Java rows {1, 2} and {3, 4} are stored as 1, 3, 2, 4.
        for (size_t j = 0; j < r->items.size(); ++j) pr[i + j * rows] = r->items[j].d;
    }
    return a;
}

// The caller gets a duplicate it owns; the array inside the Java object stays where it is. An
// object holding no array gives a 0-by-0 matrix.
vxArray *jVLArrayRef2mArray(vljObject ref) {
    ObjPtr o = deref(ref);
    if (!o || !o->hostArray) return vxCreateDoubleMatrix(0, 0, vxREAL);
    return vxDuplicateArray(o->hostArray);
}

vxArray *JByte2vxArray(int8_t v) { return vxCreateDoubleScalar(v); }
vxArray *JBoolean2vxArray(bool v) { return vxCreateLogicalScalar(v); }
vxArray *JChar2vxArray(uint16_t v) {
    // Keeps the low 8 bits of the Java character. The length is given explicitly, so character 0
    // is not mistaken for the end of the string.
    char s[2] = {static_cast<char>(v & 0xFF), 0};
    return vxCreateStringFromNChars(s, 1);
}
vxArray *JShort2vxDoubleArray(int16_t v) { return vxCreateDoubleScalar(v); }
vxArray *JInt2vxDoubleArray(int32_t v) { return vxCreateDoubleScalar(v); }
vxArray *JLong2vxDoubleArray(double v) { return vxCreateDoubleScalar(v); }
vxArray *JFloat2vxDoubleArray(float v) { return vxCreateDoubleScalar(v); }
vxArray *JDouble2vxArray(double v) { return vxCreateDoubleScalar(v); }

// This and the array converters after it return null when the reference is null or the element
// type differs, so the caller has to test the result.
vxArray *JByteArray2vxDoubleArray(vljArray a) { return primitiveRow(a, 'B'); }
vxArray *JCharArray2vxDoubleArray(vljArray a) { return primitiveRow(a, 'C'); }
vxArray *JShortArray2vxDoubleArray(vljArray a) { return primitiveRow(a, 'S'); }
vxArray *JIntArray2vxDoubleArray(vljArray a) { return primitiveRow(a, 'I'); }
vxArray *JLongArray2vxDoubleArray(vljArray a) { return primitiveRow(a, 'J'); }
vxArray *JFloatArray2vxDoubleArray(vljArray a) { return primitiveRow(a, 'F'); }
vxArray *JDoubleArray2vxArray(vljArray a) { return primitiveRow(a, 'D'); }
// Kept apart from primitiveRow because the result is a logical row and not a double one; any
// nonzero element becomes true.
vxArray *JBooleanArray2vxLogicalArray(vljArray a) {
    ObjPtr o = arrayObj(a, 'Z');
    if (!o) return nullptr;
    vxArray *r = vxCreateLogicalMatrix(1, o->items.size());
    for (size_t i = 0; i < o->items.size(); ++i) vxGetLogicals(r)[i] = o->items[i].i != 0;
    return r;
}

// Consumes its argument: the reference is released at the end on every branch, and the caller must
// not use it again. Strings, Boolean, Integer and Double boxes and double or int arrays become
// host values; other objects, such as a Character or a Point, stay wrapped in a "java" array.
vxArray *javaConvertJavaObjectToClosestVormelArray(vljObject globalRef) {
    ObjPtr o = deref(globalRef);
    vxArray *r = nullptr;
    if (!o) {
        r = vxCreateDoubleMatrix(0, 0, vxREAL);
    } else if (o->cls->name == "java/lang/String") {
        r = vxCreateString(o->text.c_str());
    } else if (o->cls->name == "java/lang/Boolean") {
        r = vxCreateLogicalScalar(o->fields["value"].i != 0);
    } else if (o->cls->name == "java/lang/Integer") {
        r = vxCreateDoubleScalar(static_cast<double>(o->fields["value"].i));
    } else if (o->cls->name == "java/lang/Double") {
        r = vxCreateDoubleScalar(o->fields["value"].d);
    } else if (o->elem == 'D' || o->elem == 'I') {
        r = primitiveRow(globalRef, o->elem);
    } else {
        // vljCreateJavaArray takes a global reference of its own, so the object outlives the
        // release below.
        r = vljCreateJavaArray(globalRef);
    }
    vljReleaseObject(globalRef);
    return r;
}

/* =========================================================== host to Java */

vljObject jCreateVLArrayRef(const vxArray *a) {
    // The object keeps an array made from a, and not a itself; jVLArrayRef2mArray is the way back.
    // Null is returned for a null array or when enterCall refuses.
    if (!a || !enterCall()) return nullptr;
    ObjPtr o = newObject("com/quintaris/xpi/types/VLArrayRef");
    o->hostArray = vxCreateSharedCopyNotOnArrayList(a);
    return newLocal(o);
}

namespace {

/* A real numeric or logical array's elements as doubles; null otherwise. */
vxArray *asDoubles(const vxArray *a) {
    // The result may be the argument itself or a new array, so every successful call is paired
    // with releaseIfCopy. Complex and character arrays are turned away here.
    if (!a || vxIsComplex(a) || !(vxIsNumeric(a) || vxIsLogical(a))) return nullptr;
    return vxMustBeFullDouble(a);
}

// Comparing the pointers tells a converted copy from the caller's own array, which must not be
// destroyed.
void releaseIfCopy(vxArray *copy, const vxArray *a) {
    if (copy != a) vxDestroyArray(copy);
}

// Does not return, so code after a call to it can rely on having a converted array. Both callers
// reach it before they have created anything that would need releasing.
[[noreturn]] void noJavaForm(const vxArray *a) {
    vxErrMsgIdAndTxt("VORMEL:Java:InvalidConversion", "No Java class matches a value of class %s",
                     vxGetClassName(a));
}

vljObject newBox(const char *cls, const char *sig, vljValue v) {
    vljClass c = vljFindClass(cls);
    vljMethodID ctor = vljGetConstructor(c, sig);
    // The letter after the parenthesis is the parameter type. "(D)V" passes the double member and
    // anything else, such as "(Z)V", the integer member as an int; the argument's C type has to
    // match the constructor's signature.
    vljObject r = sig[1] == 'D' ? vljCreateObject(c, ctor, v.d) : vljCreateObject(c, ctor, static_cast<int>(v.i));
    vljReleaseObject(c);
    return r;
}

}  // namespace

// With "[[D" the result is an array of rows. Any other signature, or null, gives one flat array in
// the host's column order, so the matrix with rows 1 2 and 3 4 becomes {1, 3, 2, 4}.
vljObject mNumericArray2jDouble_ND(const vxArray *a, const char *signature) {
    vxArray *d = asDoubles(a);
    if (!d) noJavaForm(a);
    const double *pr = vxGetPr(d);
    size_t m = vxGetM(d), n = vxGetN(d);
    vljObject r = nullptr;
    if (signature && std::strcmp(signature, "[[D") == 0) {
        vljClass rowClass = vljFindClass("[D");
        // The row class is needed for this one call, so its reference is released directly after,
        // whether or not the array was created.
        r = vljCreateObjectArray(m, rowClass, nullptr);
        vljReleaseObject(rowClass);
        for (size_t i = 0; r && i < m; ++i) {
            vljArray row = vljCreateDoubleArray(n, nullptr);
            if (!row) {
                // Gives up the partly filled outer array. The break, rather than a return, still
                // leads to releaseIfCopy, so a converted copy is not leaked.
                vljReleaseObject(r);
                r = nullptr;
                break;
            }
            ObjPtr ro = deref(row);
            // Collects row i from the column-ordered data by stepping m elements at a time, the
            // reverse of the loop in jDouble2mDouble_ND.
            for (size_t j = 0; j < n; ++j) ro->items[j].d = pr[i + j * m];
            vljSetObjectArrayElement(r, i, row);
            // The outer array holds the row by now; releasing the reference on each pass keeps a
            // large matrix from piling up one local reference per row.
            vljReleaseObject(row);
        }
    } else {
        r = vljCreateDoubleArray(m * n, pr);
    }
    releaseIfCopy(d, a);
    return r;
}

// The tests run from the most specific to the most general: a wrapped Java object, text, a single
// logical, then numbers. What is left over, such as a complex array, ends in noJavaForm.
vljObject javaConvertVormelToClosestJavaObject(const vxArray *a) {
    if (vxIsA(a, "java")) return mJava2jObject(a);
    if (vxIsChar(a)) {
        char *s = vxArrayToString(a);
        vljObject r = vljCreateString(s);
        vxFree(s);
        return r;
    }
    // Has to come before asDoubles, which accepts logicals too and would turn true into a Double
    // of 1. A logical array with more elements does go that way and becomes doubles.
    if (vxIsLogical(a) && vxIsScalar(a)) return newBox("java/lang/Boolean", "(Z)V", vljValue::ofBool(vxGetLogicals(a)[0]));
    vxArray *d = asDoubles(a);
    if (!d) noJavaForm(a);
    vljObject r = nullptr;
    // A 1-by-1 value becomes a Double, 1-by-3 and 3-by-1 both become a "[D" of length 3, and
    // 2-by-3 becomes a "[[D". An empty 0-by-0 matrix takes the "[D" path and gives an array of
    // length 0.
    if (vxIsScalar(d))
        r = newBox("java/lang/Double", "(D)V", vljValue::ofDouble(vxGetPr(d)[0]));
    else
        r = mNumericArray2jDouble_ND(d, vxGetM(d) > 1 && vxGetN(d) > 1 ? "[[D" : "[D");
    releaseIfCopy(d, a);
    return r;
}
