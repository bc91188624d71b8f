/* contourc.h — contour lines of a matrix, packed as a contour matrix: per
 * line a header column [level; count] and count columns [x; y]. */
#pragma once

#include <cstddef>
#include <vector>

struct ContourGrid {
    const double *z; /* m x n, column by column */
    size_t m, n;
    const double *x; /* n values, one per column */
    const double *y; /* m values, one per row */
};

/* The levels: the values given, or count levels evenly spaced strictly
 * inside [lo, hi] (made one at a time, so a large count costs no memory). */
struct ContourLevels {
    const double *values; /* null for evenly spaced levels */
    double count;
    double lo, hi;
    double at(double k) const; /* level k, from 0 */
};

/* Traces every level in order (a run of equal levels once) and appends the
 * lines' columns to out, two doubles per column.  Returns false when an
 * interrupt stopped the tracing; the lines finished so far stay in out. */
bool contour_trace(const ContourGrid &grid, const ContourLevels &levels, std::vector<double> &out);
