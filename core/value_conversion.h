/* value_conversion.h — property values to and from host arrays, the string
 * list conversions and the line specifications (colour, line style, marker).
 *
 * Conversions from host arrays validate first and raise a host error with a
 * fixed message before they allocate; what they return belongs to the
 * caller.  Conversions to host arrays return new arrays (on the current
 * array list) owned by the caller.  Conversions that find nothing return
 * null without an error; the set-converters decide what that means.
 *
 * Divisions: from host arrays; to host arrays; string helpers; the
 * line-specification parser (line_styles.cpp); handles.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/value_records.h"
#include "wm.h"

struct vxArray;
struct EnumStrs;
struct PropertyRecord;

/* ======================================================== from host arrays */

int Matrix_to_int(const vxArray *value);     /* "Value must be numeric"; "Value must be a scalar" */
double Matrix_to_Real(const vxArray *value); /* "Value must be numeric"; "Value must be scalar" */
Point Matrix_to_Point(const vxArray *value); /* {v = element 2, h = element 1} */
RealPoint *Matrix_to_RealPoint(const vxArray *value);
RealPoint3 *Matrix_to_RealPoint3(const vxArray *value); /* z 0 when two elements */
/* Two increasing non-NaN doubles.  Reports through the property error of
 * the set in progress; null when property errors are off. */
RealPoint *Matrix_to_Limits(const vxArray *value);
RealRect *Matrix_to_RealRect(const vxArray *value);
Rect Matrix_to_Rect(const vxArray *value); /* from [left top right bottom] */
NReals *Matrix_to_NReals(const vxArray *value);
NInts *Matrix_to_NInts(const vxArray *value);
NPoints *Matrix_to_NPoints(const vxArray *value);
/* char *Matrix_to_string(const vxArray *value): property.h. */
/* A string list from text, numbers or a cell array; null for a numeric
 * matrix. */
NStrings *Matrix_to_NStrings(const vxArray *value);
NStrings *Matrix_to_NStrings_noncell(const vxArray *value);
NStrings *CellArray_to_NStrings(const vxArray *value);
/* Colours: null when the text names no colour or is not colour-only. */
ColorPtr Matrix_to_ColorPtr(const vxArray *value);
/* Exactly three numeric elements, each 0 to 1: a new colour. */
ColorPtr Matrix_to_RGB(const vxArray *value);
EnumColor *Matrix_to_EnumColor(const vxArray *value, const PropertyRecord *rec);
EnumReal *Matrix_to_EnumReal(const vxArray *value, const PropertyRecord *rec);
int Matrix_to_Enum(const vxArray *value, const PropertyRecord *rec); /* -1 when not a word */
int Matrix_to_EnumStrs_EnumValue(const vxArray *value, const EnumStrs *enums);
vxArray *Matrix_to_Matrix(const vxArray *value);    /* shared-data copy; null gives 0x0 */
vxArray *Matrix_Duplicate(const vxArray *value);    /* deep copy; null gives 0x0 */

/* ========================================================== to host arrays */

vxArray *int_to_Matrix(int v);
vxArray *Real_to_Matrix(double v);
vxArray *Point_to_Matrix(const Point *p); /* [h v] */
vxArray *RealPoint_to_Matrix(const RealPoint *p);
vxArray *Vector2_to_Matrix(const Vector2 *p);
vxArray *View_to_Matrix(const View *p);
vxArray *RealPoint3_to_Matrix(const RealPoint3 *p);
vxArray *ColorPtr_to_Matrix(ColorPtr c); /* [r g b] */
vxArray *Rect_to_Matrix(const Rect *r);  /* [left top right bottom] */
vxArray *vormelRect_to_Matrix(const double *four);
vxArray *NReals_to_Matrix(const NReals *p); /* 1xN; null gives 1x0 */
vxArray *NInts_to_Matrix(const NInts *p);   /* 1xN; null gives 1x0 */
vxArray *string_to_Matrix(const char *s);   /* null gives '' */
vxArray *NStrings_to_CharMatrix(const NStrings *p, char pad);
vxArray *NStrings_to_CellArray(const NStrings *p);
vxArray *NStrings_to_Matrix(const NStrings *p); /* by kind; null for an unknown kind */
vxArray *EnumStrs_EnumValue_to_Matrix(int value, const EnumStrs *enums);
vxArray *modifiers_to_CellArray(unsigned bits);

/* ========================================================== string helpers */

NStrings *string_to_NStrings(const char *text);
NStrings *delimited_string_to_NStrings(const char *text, const char *delimiters);
void split_NStrings_at(NStrings *list, const char *delimiter);
char *NStrings_to_string(const NStrings *list); /* joined by "\n"; utFree */
void StripWhiteSpace(char *text);
/* const char *match_prefix_nocase(prefix, text): property.h. */
bool equal_string_Matrix(const char *text, const vxArray *value);
/* Edge rectangle of doubles to a Rect, clamped to the int range. */
void RealRect_to_Rect(Rect *destination, double left, double top, double right, double bottom);

/* ================================================= line specifications */

/* Line-style values: solid 0, dashed 1, dotted 2, dash-dot 3 (and none 4,
 * which a line specification never gives). */
enum LineStyleValue : int { kLineSolid = 0, kLineDashed = 1, kLineDotted = 2, kLineDashDot = 3, kLineNone = 4 };
/* Marker values. */
enum MarkerValue : int {
    kMarkerPlus = 0,
    kMarkerCircle = 1,
    kMarkerAsterisk = 2,
    kMarkerPoint = 3,
    kMarkerX = 4,
    kMarkerSquare = 5,
    kMarkerDiamond = 6,
    kMarkerDown = 7,
    kMarkerUp = 8,
    kMarkerRight = 9,
    kMarkerLeft = 10,
    kMarkerPentagram = 11,
    kMarkerHexagram = 12,
};
/* Parses text such as "r--o" or "blue"; any out-parameter may be null.  A
 * colour is stored (the caller owns it) only when asked for and the whole
 * parse succeeded; a text naming a colour fails when none was asked for.
 * Line style and marker are written as soon as they are read. */
bool parse_LineSpec(const char *text, ColorPtr *color, int *lineStyle, int *marker);
/* The same for any host array: text goes through parse_LineSpec, anything
 * else must be an RGB triple. */
bool Matrix_to_ColorSpec(const vxArray *value, ColorPtr *color, int *lineStyle, int *marker);

/* ================================================================= handles */

/* The live handle object a value names: "Value must be a handle" (text),
 * "Invalid object handle". */
HObject *Matrix_to_HObject(const vxArray *value);
/* GObject *Matrix_to_GObject(const vxArray *value): property.h. */
/* One object per element, on the per-command list: "Value must be a
 * handle", "Invalid object handle", "Invalid handle". */
HObject **Matrix_to_HObjects(const vxArray *value);
