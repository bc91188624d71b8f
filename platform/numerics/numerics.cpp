/* numerics.cpp — the numerics stand-in over the system's LAPACK.
 *
 * The reference routines leave a column whose part below the diagonal is
 * zero unreflected (tau 0, the diagonal keeps its sign).  The host's
 * library reflects every column, so that step is completed here: the row
 * of R is negated and the reflector becomes e_k with tau 2, which is the
 * same factorisation with the other sign.
 */
#include "numerics.h"

#include <cmath>
#include <vector>

extern "C" {
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dgetri_(const int *n, double *a, const int *lda, const int *ipiv, double *work, const int *lwork, int *info);
void dgeqrf_(const int *m, const int *n, double *a, const int *lda, double *tau, double *work, const int *lwork,
             int *info);
void dorgqr_(const int *m, const int *n, const int *k, double *a, const int *lda, const double *tau, double *work,
             const int *lwork, int *info);
}

int vlMatrixInv(double *a, int n) {
    if (!a || n <= 0) return -1;
    for (int i = 0; i < n * n; ++i)
        if (!std::isfinite(a[i])) return -1;
    std::vector<int> ipiv(n);
    int info = 0;
    dgetrf_(&n, &n, a, &n, ipiv.data(), &info);
    if (info != 0) return info;
    int lwork = 64 * n;
    std::vector<double> work(lwork);
    dgetri_(&n, a, &n, ipiv.data(), work.data(), &lwork, &info);
    return info;
}

int vlDgeqrf(int m, int n, double *a, int lda, double *tau) {
    if (!a || !tau || m < 0 || n < 0 || lda < (m > 1 ? m : 1)) return -1;
    if (m == 0 || n == 0) return 0;
    int info = 0, lwork = 64 * n;
    std::vector<double> work(lwork);
    dgeqrf_(&m, &n, a, &lda, tau, work.data(), &lwork, &info);
    if (info != 0) return info;
    const int k = m < n ? m : n;
    for (int j = 0; j < k; ++j) {
        if (tau[j] != 0.0 || a[j + j * lda] == 0.0) continue;
        bool tailZero = true;
        for (int i = j + 1; i < m; ++i) tailZero = tailZero && a[i + j * lda] == 0.0;
        if (!tailZero) continue; /* a genuine identity step cannot happen otherwise */
        tau[j] = 2.0;
        for (int c = j; c < n; ++c) a[j + c * lda] = -a[j + c * lda];
    }
    return 0;
}

int vlDorgqr(int m, int n, int k, double *a, int lda, const double *tau) {
    if (!a || !tau || m < 0 || n < 0 || n > m || k < 0 || k > n || lda < (m > 1 ? m : 1)) return -1;
    if (n == 0) return 0;
    int info = 0, lwork = 64 * n;
    std::vector<double> work(lwork);
    dorgqr_(&m, &n, &k, a, &lda, tau, work.data(), &lwork, &info);
    return info;
}
