/* units.h — unit rectangles: positions held in one of six units, changes
 * of units kept pending until a reference rectangle is at hand, window
 * pixel rectangles and back, the character unit, and rotation of window
 * points and rectangles.
 *
 * A conversion needs the pixels per inch of the current window and, for
 * normalized units, a reference rectangle in window pixels (the parent's
 * drawing area, or the screen).  One that cannot be made — a reference of
 * no size or none at all, a unit that measures zero, a result out of
 * range — leaves the values as they were: a unit change stays pending and
 * is made once a usable reference comes.  Conversions to the 16-bit
 * Point hold the value at the ends of its range.
 *
 * Divisions: unit rectangles; conversion; window pixels; character unit;
 * rotation.
 */
#pragma once

#include <cstdint>

#include "wm.h"

/* ====================================================== unit rectangles */

/* Units codes, shared by the Units properties of the root, figure, axes,
 * uicontrol and text. */
enum UnitsCode : int32_t {
    kUnitsInches = 0,
    kUnitsCentimeters = 1,
    kUnitsNormalized = 2,
    kUnitsPoints = 3,
    kUnitsPixels = 4,
    kUnitsCharacters = 5,
    kUnitsCount = 6
};

/* Pixels per centimetre are pixels per inch times this (2.53807 to the
 * inch); a point is 1/72 inch. */
constexpr double kInchesPerCentimeter = 0.39400016548006955;
constexpr double kInchesPerPoint = 0.013888888888888888;

/* x and y from the left and bottom of the reference; 1-based in pixels.
 * While pending is 1 the four values still stand in pendingFromUnits. */
struct vormelRect {
    double x;
    double y;
    double width;
    double height;
    int32_t units;
    uint8_t pending;
    int32_t pendingFromUnits;
};

int32_t get_vormelRect_units(const vormelRect *r);
/* Stores the values as they are, in the rectangle's units; clears pending. */
void set_vormelRect_values(vormelRect *r, double x, double y, double width, double height);
void set_vormelRect_xy(vormelRect *r, double x, double y);
void set_Real_rect(double *dst, double x, double y, double width, double height); /* dst: four doubles */
void copy_vormelRect(vormelRect *dst, const vormelRect *src);
/* Changes the units lazily: the first change of a run is remembered, so a
 * run of changes without a reference converts once, from the units the
 * values stand in.  With a reference the change is made at once. */
void set_vormelRect_units(vormelRect *r, int32_t units, const Rect *ref);
/* Makes a pending change with the reference (none: nothing). */
void apply_vormelRect_pending(vormelRect *r, const Rect *ref);
vormelRect *update_vormelRect(vormelRect *r, const Rect *ref);

/* ============================================================= conversion */

/* Converts four doubles x, y, width, height in place, with the current
 * window's pixels per inch.  False (the values untouched) when either
 * units code is outside 0 .. 5 or the conversion cannot be made. */
bool convert_vormelRect(double *values, int32_t from, int32_t to, const Rect *ref);
/* The same with the window made current for the time of the call. */
bool gsConvertVormelRect(WindowPtr w, double *values, int32_t from, int32_t to, const Rect *ref);

/* ========================================================= window pixels */

/* The window pixel rectangle (top-down, 0-based, within the reference) of
 * a unit rectangle, resolving its pending change with the reference.
 * Coordinates round half away from zero and are held to the int range;
 * nothing happens when the reference or the output is missing. */
void vormelRect_to_Rect(vormelRect *r, const Rect *ref, Rect *out);
/* Sets the rectangle, in its own units, to a window pixel rectangle; when
 * the pixel rectangle is the one it already gives, nothing changes.  When
 * its units cannot be reached with this reference, the pixel values are
 * kept pending for the next usable one. */
void set_vormelRect_from_Rect(vormelRect *r, const Rect *ref, const Rect *pixels);
/* The 1-based bottom-up pixel position of a window rectangle, packed into
 * a Rect: left = x, bottom = y, right = width, top = height. */
void Rect_to_pixelPosition(const Rect *window, Rect *out, const Rect *ref);
/* The window rectangle of a 1-based bottom-up pixel position, each value
 * truncated toward zero (and held to the int range). */
void pixelPosition_to_Rect(double x, double y, double width, double height, Rect *out, const Rect *ref);
/* A 1-based bottom-up pixel point (x in h, y in v) as a window point. */
void pixelPoint_to_Point(Point in, Point *out, const Rect *ref);
/* A Point from whole pixel coordinates, held to the 16-bit range. */
Point Point_from_ints(long long h, long long v);

/* ========================================================= character unit */

/* The character unit in pixels: the width of "x" and the line spacing of
 * the root's default uicontrol font, measured once per font and scaled to
 * the window's resolution.  Without a window: 1.3 times the font's point
 * size high and 0.476... of that wide when the font measures nothing. */
void get_char_unit_size(WindowPtr w, double *width, double *height);

/* ================================================================ rotation */

/* Rotates about (0, 0) of the point's coordinates by whole degrees,
 * counter-clockwise on the screen (v grows downwards) for positive angles. */
void gsuRotatePoint(Point *p, int angle);
/* Rotates the rectangle's corners and keeps the extreme ones. */
void gsuRotateRect(Rect *r, int angle);
