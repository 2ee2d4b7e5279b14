// Power iteration with deflation and the principal-axes projection of the high-dimensional
// embedding (see EmbedderPowerIterationDense.h).
#include "EmbedderPowerIterationDense.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <ombrix/Random.h>

#include "EmbedderParameters.h"

namespace {

/// Six eigenvectors are computed for the projection.
const int computedEigenvectors = 6;
/// A vector shorter than this is null.
const double nullLength = 1e-10;
/// Most iterations for one eigenvector.
const int maxIterations = 1000;

/// v := a random vector orthogonalised against eigs[0 .. count-1] (not normalised); answers its
/// length.
double randomOrthogonalStart(double *v, int n, double **eigs, int count) {
  // Each component is an integer from 0 to 99 before the earlier directions are removed.
  for (int k = 0; k < n; ++k)
    v[k] = static_cast<double>(obx::randomDraw() % 100);
  // One projection per earlier eigenvector; these are unit length, so subtracting dot × eigs[j]
  // removes v's component along each.
  for (int j = 0; j < count; ++j) {
    const double alpha = -dot(eigs[j], 0, n - 1, v);
    scadd(v, 0, n - 1, alpha, eigs[j]);
  }
  return norm(v, 0, n - 1);
}

/// C[a][b] = sum over i of X[a][i] X[b][i], products in 64 bits, as one block with row pointers.
void covariance(int **X, int dim, int n, std::vector<double> &block, std::vector<double *> &rows) {
  // C is symmetric, so only the lower triangle is summed and then mirrored.
  block.assign(static_cast<size_t>(dim) * dim, 0.0);
  rows.resize(dim);
  for (int a = 0; a < dim; ++a)
    rows[a] = block.data() + static_cast<size_t>(a) * dim;
  for (int a = 0; a < dim; ++a)
    for (int b = 0; b <= a; ++b) {
      double sum = 0;
      const int *xa = X[a], *xb = X[b];
      for (int i = 0; i < n; ++i)
        sum += static_cast<double>(static_cast<int64_t>(xa[i]) * static_cast<int64_t>(xb[i]));
      rows[a][b] = sum;
      rows[b][a] = sum;
    }
}

/// The eigenvectors of X's covariance, as `count` arrays of dim doubles in one block.
void principalAxes(int **X, int dim, int n, int count, std::vector<double> &vectors, std::vector<double *> &eigs) {
  std::vector<double> block;
  std::vector<double *> C;
  covariance(X, dim, n, block, C);
  vectors.assign(static_cast<size_t>(count) * dim, 0.0);
  eigs.resize(count);
  for (int k = 0; k < count; ++k)
    eigs[k] = vectors.data() + static_cast<size_t>(k) * dim;
  std::vector<double> values(count, 0.0);
  // The eigenvalues are dropped; callers use only the vectors, which power_iteration leaves sorted
  // by decreasing value.
  power_iteration(C.data(), dim, count, eigs.data(), values.data());
}

} // namespace

// result must be separate from vector: every row reads all of vector, so writing in place would
// change later rows' input.
void mat_mult_vec(double **matrix, int rows, int columns, const double *vector, double *result) {
  for (int r = 0; r < rows; ++r) {
    double sum = 0;
    for (int c = 0; c < columns; ++c)
      sum += matrix[r][c] * vector[c];
    result[r] = sum;
  }
}

// Ranges are inclusive: a whole n-vector is begin 0, end n - 1.
double dot(const double *a, int begin, int end, const double *b) {
  double sum = 0;
  for (int k = begin; k <= end; ++k)
    sum += a[k] * b[k];
  return sum;
}

void scadd(double *a, int begin, int end, double factor, const double *b) {
  for (int k = begin; k <= end; ++k)
    a[k] += factor * b[k];
}

// a may be b: each element is read before it is written, so scaling in place works, as
// power_iteration relies on.
void vecscale(double *a, int begin, int end, double factor, const double *b) {
  for (int k = begin; k <= end; ++k)
    a[k] = factor * b[k];
}

void cpvec(double *copy, int begin, int end, const double *source) {
  for (int k = begin; k <= end; ++k)
    copy[k] = source[k];
}

double norm(const double *v, int begin, int end) { return std::sqrt(dot(v, begin, end, v)); }

void power_iteration(double **C, int n, int neigs, double **eigs, double *evals) {
  if (n <= 0 || neigs <= 0)
    return;
  // With the threshold of 0.001 the tolerance is 0.999, so iteration stops once successive unit
  // iterates differ by about 2.6 degrees or less.
  const double tolerance = 1 - p_iteration_threshold;
  std::vector<double> tmp(n), last(n);
  // At most n orthogonal vectors exist in n dimensions, so requests beyond n are dropped and those
  // slots stay as the caller filled them.
  if (neigs >= n)
    neigs = n;

  int i = 0;
  for (; i < neigs; ++i) {
    double *v = eigs[i];
    double length;
    // The draw happens in the condition, so the body is empty; it redraws until the start keeps
    // some length after the earlier directions are removed.
    while ((length = randomOrthogonalStart(v, n, eigs, i)) < nullLength) {
    }
    vecscale(v, 0, n - 1, 1.0 / length, v);

    double angle = 0;
    bool null = false;
    int iterations = 0;
    do {
      cpvec(last.data(), 0, n - 1, v);
      // One step is v := C v. The earlier eigenvectors are then projected out again, because
      // rounding brings their components back.
      mat_mult_vec(C, n, n, v, tmp.data());
      cpvec(v, 0, n - 1, tmp.data());
      for (int j = 0; j < i; ++j) {
        const double alpha = -dot(eigs[j], 0, n - 1, v);
        scadd(v, 0, n - 1, alpha, eigs[j]);
      }
      length = norm(v, 0, n - 1);
      // A near-null C v means C has no rank left outside the vectors found so far; the remaining
      // ones are completed randomly below.
      if (length < nullLength) {
        null = true;
        break;
      }
      vecscale(v, 0, n - 1, 1.0 / length, v);
      angle = dot(v, 0, n - 1, last.data());
    } while (angle < tolerance && ++iterations < maxIterations);
    if (null)
      break;
    // Near convergence angle is about 1 and length is the norm of C v. For example, C v = 3 v with
    // v unit gives length 3 and value 3.
    evals[i] = angle * length;
  }

  // The matrix has no further rank: random orthonormal completions with value 0.
  for (; i < neigs; ++i) {
    const double length = randomOrthogonalStart(eigs[i], n, eigs, i);
    // Each completion is orthogonal to all earlier vectors, so the set stays orthonormal, with
    // value 0.
    vecscale(eigs[i], 0, n - 1, 1.0 / length, eigs[i]);
    evals[i] = 0;
  }

  // Largest value first; a later index replaces the best only when strictly larger.
  for (i = 0; i < neigs - 1; ++i) {
    // Selection sort over neigs entries; whole vectors are swapped with their values, so each
    // vector stays paired with its value.
    int best = i;
    for (int j = i + 1; j < neigs; ++j)
      if (evals[j] > evals[best])
        best = j;
    if (best != i) {
      cpvec(tmp.data(), 0, n - 1, eigs[i]);
      cpvec(eigs[i], 0, n - 1, eigs[best]);
      cpvec(eigs[best], 0, n - 1, tmp.data());
      std::swap(evals[i], evals[best]);
    }
  }
}

void PCA(int **X, int dim, int n, double **output, int firstAxis, int secondAxis) {
  if (dim <= 0)
    return;
  std::vector<double> vectors;
  std::vector<double *> eigs;
  principalAxes(X, dim, n, computedEigenvectors, vectors, eigs);
  // When dim is below six, fewer eigenvectors exist; an axis past them is skipped and its output
  // row is left unwritten.
  const int available = std::min(computedEigenvectors, dim);
  // Only output[firstAxis] and output[secondAxis] are written, since rows are indexed by axis
  // number. Each node's coordinate is its distance column dotted with that eigenvector.
  for (int axis : {firstAxis, secondAxis}) {
    if (axis < 0 || axis >= available)
      continue;
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      for (int j = 0; j < dim; ++j)
        sum += X[j][i] * eigs[axis][j];
      output[axis][i] = sum;
    }
  }
}

// Allocates output itself as one block of axes × n doubles behind axes row pointers, at least one
// of each even for zero axes, so output[0] and output can always be released with delete[].
void PCA(int **X, int dim, int n, double **&output, int axes) {
  // Clamped to 0..dim; for example, 8 axes with dim 5 give 5.
  axes = std::max(0, std::min(axes, dim));
  output = new double *[std::max(axes, 1)];
  output[0] = new double[static_cast<size_t>(std::max(axes, 1)) * std::max(n, 1)];
  for (int k = 1; k < axes; ++k)
    output[k] = output[0] + static_cast<size_t>(k) * n;
  if (axes == 0)
    return;
  std::vector<double> vectors;
  std::vector<double *> eigs;
  // Unlike the two-axis form, exactly axes eigenvectors are computed, so every requested axis is
  // projected.
  principalAxes(X, dim, n, axes, vectors, eigs);
  for (int k = 0; k < axes; ++k)
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      for (int j = 0; j < dim; ++j)
        sum += X[j][i] * eigs[k][j];
      output[k][i] = sum;
    }
}
