/* arrays.h — element-wise moves that work for every class: gathering
 * elements into a new array, resizing, concatenation and the class that
 * two operands combine to.
 *
 * Numeric, char and logical arrays move raw elements; cells and structs
 * move shared copies of their element arrays.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "lang/value.h"

namespace kdlang {

/* Marks a destination element that keeps its default (0, [] or empty fields). */
constexpr size_t kNoSource = static_cast<size_t>(-1);

/* A new array of src's class (and fields) with dimensions d, whose element k
 * is src's element from[k] (kNoSource: default). */
Value gather(const vxArray *src, const std::vector<size_t> &from, const Dims &d);

/* Writes src's elements into dst (same class; structs with dst's fields or
 * fewer): dst element to[k] := src element k, or src's only element for
 * every k when src is a scalar. */
void scatter(vxArray *dst, const std::vector<size_t> &to, const vxArray *src);

/* The array with new dimensions, elements kept at their subscripts. */
Value resize(const vxArray *a, const Dims &d);

/* The class two classes combine to in concatenation; raises the
 * class-mismatch error when they cannot. */
vxClassID combineClasses(vxClassID a, vxClassID b);
const char *classNameOf(vxClassID c);
/* a made of class cls: numeric conversion, or a non-cell wrapped in a cell. */
Value coerce(const Value &a, vxClassID cls);
/* A struct with the union of the fields of a and names (a's order first). */
Value withFields(const Value &a, const std::vector<std::string> &names);
std::vector<std::string> fieldNames(const vxArray *s);

/* [a, b, ...] along dimension dim (0 rows, 1 columns). */
Value concatenate(const Values &parts, size_t dim);

/* Transposes a 2-D array of any class. */
Value transpose(const vxArray *a);

}  // namespace kdlang
