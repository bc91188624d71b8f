/* ops.h — the operators of the host language on values, and ranges.
 *
 * Element-wise operators broadcast: each dimension must agree or be 1 in
 * one operand.  Arithmetic is computed in double and stored in the
 * result's class (integer classes round and saturate).
 */
#pragma once

#include "lang/ast.h"
#include "lang/value.h"

namespace kdlang {

Value unaryOp(Op op, const Value &a);
/* Every binary operator but && and ||, which the evaluator short-cuts. */
Value binaryOp(Op op, const Value &a, const Value &b);
/* start:step:stop; an empty 1x0 row when it holds nothing. */
Value makeRange(double start, double step, double stop);

const char *opText(Op op);

/* Element-wise function of one argument over a numeric-like array; the
 * result is double (or single for single input), or keeps an integer
 * class when keepInteger. */
Value mapDoubles(const Value &a, double (*f)(double), const char *name, bool keepInteger);
/* Element-wise function of two broadcast arguments, result class as for
 * arithmetic. */
Value zipDoubles(const Value &a, const Value &b, double (*f)(double, double), const char *name);

}  // namespace kdlang
