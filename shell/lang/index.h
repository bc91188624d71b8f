/* index.h — reading and writing parts of arrays: x(i, j), x{i}, s.f, their
 * assignments (which grow arrays) and deletion x(i) = [].
 */
#pragma once

#include <string>
#include <vector>

#include "lang/value.h"

namespace kdlang {

/* One evaluated subscript. */
struct Subscript {
    bool colon = false;      /* ':' — every element along its dimension */
    bool mask = false;       /* came from a logical array */
    std::vector<size_t> idx; /* 0-based positions (not for colon) */
    Dims shape;              /* shape of the index array, for one-subscript reads */
    size_t bound = 0;        /* max(idx) + 1, 0 when empty */
};

Subscript colonSubscript();
/* Converts an index value: positive integers, a logical mask, or ':'. */
Subscript toSubscript(const vxArray *v);

/* The value of end at subscript position k of n in an index of a. */
size_t endValue(const vxArray *a, size_t k, size_t n);

Value indexRead(const vxArray *a, const std::vector<Subscript> &subs);
/* Whether every subscript lies inside a (a read would not raise). */
bool subscriptsInRange(const vxArray *a, const std::vector<Subscript> &subs);
/* The linear position the subscripts name when they name exactly one
 * element inside a. */
bool singlePosition(const vxArray *a, const std::vector<Subscript> &subs, size_t *pos);
Values braceRead(const vxArray *a, const std::vector<Subscript> &subs);
Values fieldRead(const vxArray *a, const std::string &name);

/* Assignments take the target variable's value (null when undefined). */
void indexAssign(Value &target, const std::vector<Subscript> &subs, const Value &rhs);
void indexDelete(Value &target, const std::vector<Subscript> &subs);
void braceAssign(Value &target, const std::vector<Subscript> &subs, const Value &rhs);
void fieldAssign(Value &target, const std::string &name, const Value &rhs);

/* Whether a value is [] as written (a 0x0 double): x(i) = [] deletes. */
bool isDeletionValue(const vxArray *a);
/* Whether name can be a field name; raises the field-name error if not. */
void checkFieldName(const std::string &name);

}  // namespace kdlang
