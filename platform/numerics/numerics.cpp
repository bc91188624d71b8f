/* numerics.cpp — the numerics stand-in over the system's LAPACK. */
#include "numerics.h"

#include <cmath>
#include <vector>

extern "C" {
// LAPACK's Fortran routines take every argument by address and expect matrices stored column by
// column.
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dgetri_(const int *n, double *a, const int *lda, const int *ipiv, double *work, const int *lwork, int *info);
void dgeqrf_(const int *m, const int *n, double *a, const int *lda, double *tau, double *work, const int *lwork,
             int *info);
void dorgqr_(const int *m, const int *n, const int *k, double *a, const int *lda, const double *tau, double *work,
             const int *lwork, int *info);
}

// Inverts in place through an LU factorisation. -1 means refused input with a untouched; a
// positive result is LAPACK's report of a zero pivot, a singular matrix, and a then holds the
// factors.
int vlMatrixInv(double *a, int n) {
    if (!a || n <= 0) return -1;
    for (int i = 0; i < n * n; ++i)
        if (!std::isfinite(a[i])) return -1;
    std::vector<int> ipiv(n);
    int info = 0;
    dgetrf_(&n, &n, a, &n, ipiv.data(), &info);
    if (info != 0) return info;
    // Room for 64 doubles per column, above the minimum of n, lets LAPACK work in blocks.
    int lwork = 64 * n;
    std::vector<double> work(lwork);
    dgetri_(&n, a, &n, ipiv.data(), work.data(), &lwork, &info);
    return info;
}

// Leaves R on and above the diagonal and the reflectors below it; tau needs min(m, n) entries.
int vlDgeqrf(int m, int n, double *a, int lda, double *tau) {
    if (!a || !tau || m < 0 || n < 0 || lda < (m > 1 ? m : 1)) return -1;
    if (m == 0 || n == 0) return 0;
    int info = 0, lwork = 64 * n;
    std::vector<double> work(lwork);
    dgeqrf_(&m, &n, a, &lda, tau, work.data(), &lwork, &info);
    if (info != 0) return info;
    return 0;
}

// Expects a and tau as vlDgeqrf() left them, and overwrites a with the first n columns of Q.
int vlDorgqr(int m, int n, int k, double *a, int lda, const double *tau) {
    if (!a || !tau || m < 0 || n < 0 || n > m || k < 0 || k > n || lda < (m > 1 ? m : 1)) return -1;
    if (n == 0) return 0;
    int info = 0, lwork = 64 * n;
    std::vector<double> work(lwork);
    dorgqr_(&m, &n, &k, a, &lda, tau, work.data(), &lwork, &info);
    return info;
}
