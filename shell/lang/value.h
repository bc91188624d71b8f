/* value.h — values of the host language: owned host arrays, and the
 * helpers that make, read and convert them.
 *
 * A Value owns one persistent vxArray (off every array list).  Copying a
 * Value makes a shared copy, so assignment is cheap; a Value is written only
 * through edit(), which gives it data of its own first.  A null Value is
 * "no value" (an unset output); it is never stored in a variable.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vx.h"

namespace kdlang {

using Dims = std::vector<size_t>; /* at least two entries */

class Value {
public:
    Value() = default;
    /* Takes over a new array (on a list or not) and makes it persistent. */
    static Value adopt(vxArray *a);
    /* A shared copy of an array someone else owns. */
    static Value share(const vxArray *a);

    Value(const Value &o);
    Value(Value &&o) noexcept : a_(o.a_) { o.a_ = nullptr; }
    Value &operator=(const Value &o);
    Value &operator=(Value &&o) noexcept;
    ~Value();

    explicit operator bool() const { return a_ != nullptr; }
    const vxArray *get() const { return a_; }
    /* The array, with data of its own, ready to be written. */
    vxArray *edit();
    /* Gives up ownership; the array stays persistent. */
    vxArray *release();
    /* Records the variable the value came from (the header is this
     * value's own, so no data is copied). */
    void setName(const std::string &name);

private:
    explicit Value(vxArray *a) : a_(a) {}
    vxArray *a_ = nullptr;
};

using Values = std::vector<Value>;

/* ------------------------------------------------------------------ sizes */

Dims dimsOf(const vxArray *a);
size_t numelOf(const Dims &d);
/* Drops trailing singleton dimensions past the second. */
void trimDims(Dims &d);
/* Raises the size-limit error when an array of these dimensions and
 * element size would be unreasonably large. */
void checkArraySize(const Dims &d, size_t elementSize);
std::string dimsText(const Dims &d); /* "2x3" */

/* --------------------------------------------------------------- creation */

Value makeEmpty();                         /* [] : 0x0 double */
Value makeScalar(double v);
Value makeBool(bool v);
Value makeString(const std::string &s);   /* 1xN char; '' is 0x0 */
Value makeNumeric(vxClassID cls, const Dims &d); /* zeros; logical and char too */
Value makeDoubleRow(const std::vector<double> &v);
Value makeCell(const Dims &d);            /* elements [] */
Value makeStruct(const Dims &d, const std::vector<std::string> &fields);
Value makeFunctionHandle(const std::string &name);
Value makeObjects(const char *className, const Dims &d); /* host objects, null elements */

/* ------------------------------------------------------------- inspection */

bool isNumericLike(const vxArray *a); /* numeric, logical or char: has a value per element */
bool isIntegerClass(vxClassID c);
bool isString(const vxArray *a);      /* a char row vector, or an empty char */
std::string stringOf(const vxArray *a); /* the characters, column major */
/* The element of a cell, or an empty double when the cell holds none;
 * never null. */
Value cellElement(const vxArray *cell, size_t i);
Value fieldValue(const vxArray *s, size_t i, int field);

/* Element i of a numeric-like array as a double. */
double elementAsDouble(const vxArray *a, size_t i);
/* Writes element i of a numeric-like array with the host's conversion:
 * integer classes round and saturate (NaN becomes 0), logical stores v != 0. */
void setElementFromDouble(vxArray *a, size_t i, double v);
/* All elements as doubles (numeric-like only). */
std::vector<double> toDoubles(const vxArray *a);

/* A real scalar from a numeric-like argument; what names the argument in
 * the error otherwise raised. */
double scalarArg(const vxArray *a, const char *fn, const char *what);
/* A string argument, or an error naming fn. */
std::string stringArg(const vxArray *a, const char *fn, const char *what);

/* ------------------------------------------------------------- conversion */

/* A new array of class cls with the elements of a (numeric-like). */
Value convertTo(const vxArray *a, vxClassID cls);
/* Conversion to logical: NaN raises the host's error. */
Value toLogical(const vxArray *a);
/* Truth of a condition: non-empty and every element non-zero. */
bool isTrue(const vxArray *a);

double saturate(double v, vxClassID cls);

}  // namespace kdlang
