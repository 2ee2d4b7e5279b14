#ifndef OBX_PLUGINS_LAYOUT_EMBEDDERPOWERITERATIONDENSE_H
#define OBX_PLUGINS_LAYOUT_EMBEDDERPOWERITERATIONDENSE_H
// Principal axes of a set of integer vectors by power iteration with deflation, for the
// high-dimensional embedding ("Embedder (HDE)"). Nothing here touches a graph: inputs and outputs
// are plain arrays.
//
// The vector operations work on arrays of doubles over an inclusive index range [begin, end].

/// result[r] := sum over c < columns of matrix[r][c] * vector[c], for r < rows.
void mat_mult_vec(double **matrix, int rows, int columns, const double *vector, double *result);
/// Sum of a[k] * b[k] over the range; 0 for an empty range.
double dot(const double *a, int begin, int end, const double *b);
/// a[k] += factor * b[k].
void scadd(double *a, int begin, int end, double factor, const double *b);
/// a[k] := factor * b[k] (a and b may be the same array).
void vecscale(double *a, int begin, int end, double factor, const double *b);
/// copy[k] := source[k].
void cpvec(double *copy, int begin, int end, const double *source);
/// Euclidean length over the range.
double norm(const double *v, int begin, int end);

/// The neigs dominant eigenvectors of the symmetric positive semi-definite n x n matrix C into
/// eigs[0 .. neigs-1] (arrays of n doubles that the caller allocates) and their eigenvalue
/// estimates into evals, sorted largest first (of equal values the earlier index stays first).
/// neigs is cut to n. Random start vectors (components r mod 100 of the shared random draw) are
/// orthogonalised against the vectors found; a vector shorter than 1e-10 counts as null. When an
/// iterate becomes null (the matrix has no further rank), the remaining vectors are random
/// orthonormal completions with value 0. An iteration settles when two successive unit iterates
/// have a dot product of at least 1 - p_iteration_threshold, or after 1,000 iterations (rounding
/// noise in a rank-deficient matrix could otherwise keep it turning for ever).
/// Cost: O(neigs n^2) per iteration.
void power_iteration(double **C, int n, int neigs, double **eigs, double *evals);

/// Projections of n points given as dim integer rows (X[j][i]: coordinate j of point i) on two
/// principal axes: forms the dim x dim matrix C[a][b] = sum over i of X[a][i] X[b][i] (products in
/// 64 bits, sums in double; no division by n), finds its six dominant eigenvectors and writes
/// output[firstAxis][i] and output[secondAxis][i], the projections of point i on the eigenvectors of
/// those ranks (0 the largest). Both axes must be below min(6, dim). Cost: O(dim^2 n).
void PCA(int **X, int dim, int n, double **output, int firstAxis, int secondAxis);

/// The same projections on the `axes` first principal axes (at most dim): output is given axes
/// new rows of n doubles, in one block: release them with delete[] output[0]; delete[] output.
void PCA(int **X, int dim, int n, double **&output, int axes);

#endif
