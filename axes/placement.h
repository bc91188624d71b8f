/* placement.h — on which edges of the box each axis lies and which way its
 * ticks and labels point, as rules of the view angles; the tick marks of an
 * axis as points of the normalised unit box.
 *
 * Coordinates: 0 x, 1 y, 2 z.  Each axis runs from 0 (its lower render
 * limit) to 1 (its upper one), before the Dir reversal of the view. */
#pragma once

#include <vector>

/* The view as the rules read it: the angles truncated to whole degrees in
 * (-180, 180], the dimension, and the 2-D axis locations and directions. */
struct AxisView {
    int az, el;
    int dimension; /* 2 or 3 */
    bool xOnTop;   /* XAxisLocation top; 2-D only */
    bool yOnRight; /* YAxisLocation right; 2-D only */
    bool reversed[3];
};

void axis_view_angles_int(double azimuth, double elevation, int *az, int *el);
AxisView make_axis_view(double azimuth, double elevation, int dimension, bool xOnTop, bool yOnRight,
                        const bool reversed[3]);

/* The coordinate along which axis i's ticks extend, and the one its grid
 * lines run along on the far faces. */
int axis_tick_coord(const AxisView &v, int i);
int axis_grid_coord(const AxisView &v, int i);

/* For each axis i and each coordinate k, the side (0 or 1) of the unit box
 * on which the axis line lies; the axis' own coordinate is not used. */
void axis_intercepts(const AxisView &v, int out[3][3]);

bool axis_is_horizontal_2d(const AxisView &v, int i);
bool axis_is_vertical_2d(const AxisView &v, int i);
bool axis_at_far_side_2d(const AxisView &v, int i);
bool axis_is_horizontal_3d(const AxisView &v, int i);
bool axis_is_vertical_3d(const AxisView &v, int i);
bool view_is_top_down(const AxisView &v);

/* Which of the sixteen quarter-turn octants of (azimuth, elevation) the
 * view lies in, from the angles as they stand. */
int view_octant_index(double azimuth, double elevation);

/* The box corner, per coordinate, that labels in 3-D are placed against. */
void label_corner_intercepts(const AxisView &v, const int intercepts[3][3], int q[3]);

/* Moves the pixel point (px, py) along an ellipse of 0.12 x 0.08 times the
 * outer box's diagonal, in the clock direction that the octant gives axis
 * i (X or Y), so that the label lies below and beside its axis. */
void label_clock_offset(int octant, int i, double outerDiagonal, double px, double py, double out[2]);

/* Tick values as unit-box coordinates; NaN for a value a log axis cannot
 * show.  Empty when the values cannot be placed at all (a log axis whose
 * limits are not of one sign). */
std::vector<double> normalize_tick_values(bool logScale, double lo, double hi, const double *values,
                                          int count);

/* Both ends of axis i project to one pixel; corners are the eight box
 * corners on screen, three doubles each (x, y, depth). */
bool axis_is_end_on(const double corners[8][3], int i);

/* The eight points of each tick: foot, tip, the opposite foot and tip, the
 * two far corners of the grid line, and the label anchor twice. */
struct TickMarkFrame {
    int axis;
    int u, w;           /* tick coordinate and the remaining one */
    int u2, w2;         /* grid coordinates */
    int I[3];           /* the axis' intercepts */
    double tickLength;  /* normalised along u; negative when TickDir is in */
    double gap;         /* 0.04 inch, normalised along u */
    bool out;           /* TickDir out */
    double G, H;        /* the far grid corner in u2 and w2 */
};
TickMarkFrame tick_mark_frame(const AxisView &v, const int intercepts[3][3], int i, double tickLength,
                              bool tickDirOut, double pixelsPerInch, const double relativeLen[3],
                              double largestLen);
/* Rows 8k .. 8k + 7 for value k: out becomes an N x 3 matrix, column by
 * column, of N = 8 x count rows. */
void compute_tick_marks(const TickMarkFrame &f, const double *t, int count, std::vector<double> &out);
/* The eight points of each minor tick; half the tick length, points 6 and
 * 7 at 0 across the axis. */
void compute_minor_tick_marks(const TickMarkFrame &f, const double *t, int count, std::vector<double> &out);
