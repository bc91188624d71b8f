/* numerics.h — the host's numerics library: the dense linear algebra the
 * axes need (the inverse of the render matrix, the QR factorisation behind
 * view angles from a view matrix).
 *
 * Matrices are column-major doubles with a leading dimension, as the
 * factorisations of the reference linear-algebra routines take them.  Each
 * function returns 0 on success and a non-zero status otherwise.
 */
#pragma once

/* Inverts the n-by-n matrix a (leading dimension n) in place; a singular
 * or non-finite matrix returns non-zero and leaves a undefined. */
int vlMatrixInv(double *a, int n);

/* QR factorisation of the m-by-n matrix a by Householder reflections: R in
 * the upper triangle, the reflectors below it with their scalars in tau
 * (min(m, n) of them).  A step reflects its column onto minus the sign of
 * its diagonal entry times the column's norm; a column with nothing below
 * the diagonal is left as it is (tau 0).  Callers that need a fixed sign
 * of R's diagonal fold it into Q themselves. */
int vlDgeqrf(int m, int n, double *a, int lda, double *tau);

/* Forms the m-by-n matrix Q with orthonormal columns from the first k
 * reflectors of vlDgeqrf, in place of a. */
int vlDorgqr(int m, int n, int k, double *a, int lda, const double *tau);
