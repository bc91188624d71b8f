/* value_records.h — the small records that hold list-valued and two-way
 * property values, with their equality, copy and free functions.
 *
 * Records are allocated with the utility allocator (utMalloc) and freed
 * with the free function named here; strings inside them are own copies.
 * Each equality, copy and free function comes in two shapes: a typed one for
 * C++ callers, and one in the shape of the value-type table's columns
 * (ValueCell / void pointer plus the record), which tables and records
 * point at.  The overloads are told apart by their parameters.
 *
 * Doubles compare equal when they are equal as numbers (so 0 equals -0) or
 * when both are NaN; a NaN never equals a number, so 5 -> NaN is a change.
 * Fixed blocks compare byte for byte.
 *
 * Divisions: records; equality; copy and free.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gobject.h"
#include "wm.h"

struct vxArray;
struct PropertyRecord;

/* ================================================================ records */

/* A list of strings.  kind 0: came from (and goes back to) a character
 * matrix, one string per row; kind 1: a cell array of strings. */
struct NStrings {
    int count;
    char **strings; /* count own copies; null when count is 0 */
    int kind;
};
struct NReals {
    int count;
    double *values; /* null when count is 0 */
};
struct NInts {
    int count;
    int32_t *values; /* null when count is 0 */
};
static_assert(sizeof(NInts) == sizeof(NReals), "free_NReals frees NInts records too");
struct NPoints {
    int count;
    Point *points;
};
/* mode -1: the explicit colour; any other mode: that enumeration value of
 * the property (colour null). */
struct EnumColor {
    int32_t mode;
    ColorPtr color;
};
/* mode -1: the explicit number; any other mode: that enumeration value
 * (value 1.0). */
struct EnumReal {
    int32_t mode;
    double value;
};
constexpr int32_t kEnumExplicit = -1;

struct RealPoint {
    double x, y;
};
struct RealPoint3 {
    double x, y, z;
};
/* As a position: x, y, width, height; as an edge rectangle: left, top,
 * right, bottom. */
struct RealRect {
    double a, b, c, d;
};
struct Vector2 {
    double x, y;
};
struct View {
    double azimuth, elevation;
};
static_assert(sizeof(RealPoint) == 16 && sizeof(Vector2) == 16 && sizeof(View) == 16, "16-byte values");
static_assert(sizeof(RealPoint3) == 24 && sizeof(RealRect) == 32, "fixed value blocks");
static_assert(sizeof(Point) == 4, "a Point is two shorts");

/* The colour list of ColorOrder. */
struct NColorPtr {
    int count;
    ColorPtr *colors;
};
/* A line-style list begins with the string list it was made from. */
struct LineStyleListHead {
    NStrings *styles;
};

NStrings *CreateEmptyZeroPaddedNStrings(); /* {0, null, 0} */

/* =============================================================== equality */

/* The double rule of every number comparison: equal as numbers, or both NaN. */
bool equal_Double(double a, double b);

bool equal_Int(int32_t a, int32_t b);
bool equal_Real(double a, double b);
bool equal_String(const char *a, const char *b);
bool equal_NStrings(const NStrings *a, const NStrings *b);
bool equal_NStrings_bounded(const NStrings *a, const NStrings *b); /* 64 strings or more: unequal */
bool equal_NInts(const NInts *a, const NInts *b);
bool equal_NInts_bounded(const NInts *a, const NInts *b); /* 32000 or more: unequal */
bool equal_Matrix(const vxArray *a, const vxArray *b);
bool equal_Matrix_bounded(const vxArray *a, const vxArray *b);
bool equal_NReals(const NReals *a, const NReals *b);
bool equal_NReals_bounded(const NReals *a, const NReals *b);
bool equal_NReals_values(const NReals *a, const NReals *b); /* by the double rule; null unequal */
bool equal_RealPoint(const RealPoint *a, const RealPoint *b);
bool equal_RealRect(const RealRect *a, const RealRect *b);
bool equal_RealPoint3(const RealPoint3 *a, const RealPoint3 *b);
bool equal_Point(const Point *a, const Point *b);
bool equal_ColorPtr(ColorPtr a, ColorPtr b);
bool equal_NColorPtr(const NColorPtr *a, const NColorPtr *b);
bool equal_EnumColor(const EnumColor *a, const EnumColor *b);
bool equal_EnumReal(const EnumReal *a, const EnumReal *b);
bool equal_Vector(const void *a, const void *b); /* 16 bytes */
bool equal_LineStyles(const LineStyleListHead *a, const LineStyleListHead *b);

/* The same in the shape of the type table's equality column. */
bool equal_Int(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_Real(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_String(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NStrings(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NStrings_bounded(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NInts(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NInts_bounded(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_Matrix(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_Matrix_bounded(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NReals(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NReals_bounded(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NReals_values(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_RealPoint(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_RealRect(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_RealPoint3(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_Point(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_ColorPtr(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_NColorPtr(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_EnumColor(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_EnumReal(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_Vector(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);
bool equal_LineStyles(const ValueCell *a, const ValueCell *b, const PropertyRecord *rec);

/* ============================================================ copy, free */

/* New blocks (utMalloc); a null source gives null unless said otherwise. */
Point *copy_Int(const Point *p);             /* 4 bytes */
void *copy_Vector(const void *p);            /* 16 bytes */
void *copy_Vector4(const void *p);           /* 16 bytes */
RealPoint3 *copy_RealPoint3(const RealPoint3 *p);
RealRect *copy_RealRect(const RealRect *p);
void copy_Real3(double *destination, const double *source);
NReals *copy_NReals(const NReals *p);
void assign_NReals(NReals *destination, const NReals *source); /* null or empty source: empty */
NInts *copy_NInts(const NInts *p);                              /* null source: an empty record */
void free_NReals(NReals *p);                                    /* null allowed */
void free_NInts(NInts *p);                                      /* null allowed */
NStrings *copy_NStrings(const NStrings *p);                     /* null source: {0, null, 0} */
void assign_NStrings(NStrings *destination, const NStrings *source);
void clear_NStrings(NStrings *p);
void free_NStrings(NStrings *p); /* null allowed */
NPoints *create_NPoints(int count);
NPoints *copy_NPoints(const NPoints *p);
void free_NPoints(NPoints *p); /* null allowed */
ColorPtr make_ColorPtr(double red, double green, double blue);
EnumColor *copy_EnumColor(const EnumColor *p);
void free_EnumColor(EnumColor *p); /* null allowed */
EnumReal *copy_EnumReal(const EnumReal *p);
double deref_Real(const double *p);

/* The same in the shape of the type table's copy and free columns. */
void *copy_Int(const void *p, const PropertyRecord *rec);
void *copy_Vector(const void *p, const PropertyRecord *rec);
void *copy_Vector4(const void *p, const PropertyRecord *rec);
void *copy_RealPoint3(const void *p, const PropertyRecord *rec);
void *copy_RealRect(const void *p, const PropertyRecord *rec);
void *copy_NReals(const void *p, const PropertyRecord *rec);
void *copy_NInts(const void *p, const PropertyRecord *rec);
void *copy_NStrings(const void *p, const PropertyRecord *rec);
void *copy_EnumColor(const void *p, const PropertyRecord *rec);
void *copy_EnumReal(const void *p, const PropertyRecord *rec);
void *copy_ColorPtr(const void *p, const PropertyRecord *rec);
void *copy_String(const void *p, const PropertyRecord *rec);      /* utStrdup */
void *copy_SharedArray(const void *p, const PropertyRecord *rec); /* shared copy off the temporary list */
void *copy_Callback(const void *p, const PropertyRecord *rec);    /* CopyMCallback */
void free_NReals(void *p, const PropertyRecord *rec);
void free_NStrings(void *p, const PropertyRecord *rec);
void free_EnumColor(void *p, const PropertyRecord *rec);
void free_ColorPtr(void *p, const PropertyRecord *rec);  /* destroy_ColorPtr */
void free_Block(void *p, const PropertyRecord *rec);     /* utFree */
void free_Array(void *p, const PropertyRecord *rec);     /* vxDestroyArray */
void free_Callback(void *p, const PropertyRecord *rec);  /* DestroyMCallback */
