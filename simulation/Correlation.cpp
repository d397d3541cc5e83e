#include "Correlation.h"

#include "LaneMath.h"
#include "Streams.h"
#include "TargetClones.h"
#include "WorkerThreads.h"

#include <Eigen/Cholesky>
#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <utility>

namespace orv {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

MatrixXd toEigen(const SquareMatrix& m) {
    MatrixXd e(m.Size, m.Size);
    for (int i = 0; i < m.Size; ++i)
        for (int j = 0; j < m.Size; ++j)
            e(i, j) = m.At(i, j);
    return e;
}

SquareMatrix fromEigen(const MatrixXd& e) {
    SquareMatrix m(static_cast<int>(e.rows()));
    for (int i = 0; i < m.Size; ++i)
        for (int j = 0; j < m.Size; ++j)
            m.At(i, j) = e(i, j);
    return m;
}

// The nearest positive semi-definite matrix: negative eigenvalues set to 0.
MatrixXd projectSemiDefinite(const MatrixXd& r) {
    const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(r);
    const VectorXd clipped = eig.eigenvalues().cwiseMax(0.0);
    return eig.eigenvectors() * clipped.asDiagonal() * eig.eigenvectors().transpose();
}

// The standard normal quantile, by Acklam's rational approximation
// (relative error below 1.2e-9) and one step of Halley's method.
double normalQuantile(double p) {
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                   -2.759285104469687e+02, 1.383577518672690e+02,
                                   -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                   -1.556989798598866e+02, 6.680131188771972e+01,
                                   -1.328068155288572e+01};
    static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                   -2.400758277161838e+00, -2.549732539343734e+00,
                                   4.374664141464968e+00,  2.938163982698783e+00};
    static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                   2.445134137142996e+00, 3.754408661907416e+00};
    constexpr double low = 0.02425;
    double x;
    if (p < low) {
        const double q = std::sqrt(-2 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else if (p <= 1 - low) {
        const double q = p - 0.5, r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    } else {
        const double q = std::sqrt(-2 * std::log(1 - p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
    const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
    return x - u / (1 + x * u / 2);
}

// A factor F with F F^T = c for a positive semi-definite c: the pivoted
// LDL^T decomposition, which also copes with singular matrices (a
// coefficient of 1 gives rows that are exactly equal).
MatrixXd semiDefiniteFactor(const MatrixXd& c) {
    const Eigen::LDLT<MatrixXd> ldlt(c);
    const VectorXd root = ldlt.vectorD().cwiseMax(0.0).cwiseSqrt();
    const MatrixXd l = MatrixXd(ldlt.matrixL()) * root.asDiagonal();
    return ldlt.transpositionsP().transpose() * l;
}

// s[x][y] += the sums of products a[x][r] * b[y][r] over the rows r = first,
// first + W, ... below end, W lanes of V at a time (end - first a multiple
// of W): a tile of A by B columns that the product kernels below keep in
// registers.
template <int A, int B, typename V, typename T>
ORV_LANE_INLINE void addTileProducts(const T* const (&a)[A], const T* const (&b)[B], int first,
                                     int end, V (&s)[A][B]) {
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(T));
    const auto load = [](const T* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    for (int r = first; r < end; r += W) {
        V x[A], y[B];
        for (int i = 0; i < A; ++i)
            x[i] = load(a[i] + r);
        for (int j = 0; j < B; ++j)
            y[j] = load(b[j] + r);
        for (int i = 0; i < A; ++i)
            for (int j = 0; j < B; ++j)
                s[i][j] += x[i] * y[j];
    }
}

// The sums of products of the columns less `centre`, sum over r of
// (a[r] - c) (b[r] - c), of every pair of columns (k x k, row after row).
// The rows go a block at a time, centred into a buffer of whole lane groups
// (zeros pad it), and each tile of columns keeps its sums in registers.  For
// ranks with c = (rows + 1) / 2 (multiples of 1/2 up to 65535) every product
// and every partial sum is a multiple of 1/4 below 2^51: exact, so the same
// in any order of addition, whatever the lanes and the tiles, and a product
// added in one fused step is the same as one rounded first.
// One block of rows, first .. first + count - 1 (count <= kCentredBlock),
// added to sums (columns x columns, columns = k rounded up to 4), through
// `block` (columns x kCentredBlock).
constexpr int kCentredBlock = 256;
constexpr int kCentredLanes = 8; // the rows of a block padded to a multiple

template <typename T>
ORV_LANE_INLINE void centreBlockOf(const T* const* ranks, int k, int first, int count,
                                   double centre, double* block) {
    const int columns = (k + 3) / 4 * 4;
    const int padded = (count + kCentredLanes - 1) / kCentredLanes * kCentredLanes;
    for (int j = 0; j < columns; ++j) {
        double* to = block + static_cast<std::size_t>(j) * kCentredBlock;
        int r = 0;
        if (j < k) {
            const T* from = ranks[j] + first;
            for (; r < count; ++r)
                to[r] = static_cast<double>(from[r]) - centre;
        }
        for (; r < padded; ++r)
            to[r] = 0.0;
    }
}

// Built for AVX2 too: this file is otherwise built for the baseline (see
// simulation/README.md), whose lanes take the conversions two at a time.
ORV_TARGET_CLONES void centreBlock(const double* const* ranks, int k, int first, int count,
                                   double centre, double* block) {
    centreBlockOf(ranks, k, first, count, centre, block);
}
ORV_TARGET_CLONES void centreBlock(const float* const* ranks, int k, int first, int count,
                                   double centre, double* block) {
    centreBlockOf(ranks, k, first, count, centre, block);
}

// Tiles of 4 x 2 columns in 4 lanes.
ORV_TARGET_CLONES void blockProducts(const double* block, int columns, int padded,
                                     double* sums) {
    using V = lanes::VD<4>;
    const auto column = [&](int j) -> const double* {
        return block + static_cast<std::size_t>(j) * kCentredBlock;
    };
    for (int i = 0; i < columns; i += 4)
        for (int j = 0; j <= i + 2; j += 2) {
            V s[4][2] = {};
            addTileProducts<4, 2>({column(i), column(i + 1), column(i + 2), column(i + 3)},
                                  {column(j), column(j + 1)}, 0, padded, s);
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 2; ++y)
                    sums[static_cast<std::size_t>(i + x) * static_cast<std::size_t>(columns) +
                         static_cast<std::size_t>(j + y)] +=
                        (s[x][y][0] + s[x][y][1]) + (s[x][y][2] + s[x][y][3]);
        }
}

#ifndef ORV_NO_TARGET_CLONES
// With 32 registers of 8 lanes and fused multiply-adds: tiles of 4 x 4
// columns.
ORV_TARGET_AVX512 void blockProductsFused(const double* block, int columns, int padded,
                                          double* sums) {
    const auto column = [&](int j) -> const double* {
        return block + static_cast<std::size_t>(j) * kCentredBlock;
    };
    for (int i = 0; i < columns; i += 4)
        for (int j = 0; j <= i; j += 4) {
            __m512d s[4][4];
            for (auto& row : s)
                for (__m512d& v : row)
                    v = _mm512_setzero_pd();
            for (int r = 0; r < padded; r += 8) {
                __m512d x[4], y[4];
                for (int a = 0; a < 4; ++a)
                    x[a] = _mm512_loadu_pd(column(i + a) + r);
                for (int b = 0; b < 4; ++b)
                    y[b] = _mm512_loadu_pd(column(j + b) + r);
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        s[a][b] = _mm512_fmadd_pd(x[a], y[b], s[a][b]);
            }
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    double lanes[8];
                    _mm512_storeu_pd(lanes, s[a][b]);
                    double total = 0;
                    for (double v : lanes)
                        total += v;
                    sums[static_cast<std::size_t>(i + a) * static_cast<std::size_t>(columns) +
                         static_cast<std::size_t>(j + b)] += total;
                }
        }
}

#endif

template <typename T>
void centredBlockProductsOf(const T* const* ranks, int k, int first, int count, double centre,
                            double* block, double* sums) {
    centreBlock(ranks, k, first, count, centre, block);
    const int columns = (k + 3) / 4 * 4;
    const int padded = (count + kCentredLanes - 1) / kCentredLanes * kCentredLanes;
#ifndef ORV_NO_TARGET_CLONES
    if (HaveAvx512())
        return blockProductsFused(block, columns, padded, sums);
#endif
    blockProducts(block, columns, padded, sums);
}

// The sums of products of the columns less `centre`, sum over r of
// (a[r] - c) (b[r] - c), of every pair of columns (k x k, row after row).
// The rows go a block at a time, centred into a buffer of whole lane groups
// (zeros pad it), and each tile of 4 x 2 columns keeps its sums in
// registers; the blocks go to whichever threads take them, each adding into
// sums of its own, which are added up at the end.  For ranks with
// c = (rows + 1) / 2 (multiples of 1/2 up to 65535) every product and every
// partial sum is a multiple of 1/4 below 2^51: exact, so the same in any
// order of addition and with any number of threads.
template <typename T> class CentredSums {
public:
    CentredSums(const std::vector<const T*>& ranks, int rows, double centre, int threads)
        : ranks_(ranks), rows_(rows), centre_(centre), k_(static_cast<int>(ranks.size())),
          columns_((k_ + 3) / 4 * 4),
          area_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(columns_)),
          own_(area_ + static_cast<std::size_t>(columns_) * kCentredBlock),
          // Each thread's sums and block in one allocation for all of them
          // (one mapping to make and let go), on small pages, which the
          // threads fault in side by side (KeepSmallPages); a thread's sums
          // are cleared when it takes its first block.
          memory_(
              std::make_unique_for_overwrite<double[]>(own_ * static_cast<std::size_t>(threads))),
          used_(static_cast<std::size_t>(threads), 0) {}

    int Blocks() const { return (rows_ + kCentredBlock - 1) / kCentredBlock; }

    // Block b's rows added on thread `thread`'s sums.
    void Add(int b, int thread) {
        double* sums = memory_.get() + own_ * static_cast<std::size_t>(thread);
        if (used_[static_cast<std::size_t>(thread)] == 0) {
            std::fill(sums, sums + area_, 0.0);
            used_[static_cast<std::size_t>(thread)] = 1;
        }
        const int first = b * kCentredBlock;
        centredBlockProductsOf(ranks_.data(), k_, first, std::min(kCentredBlock, rows_ - first),
                               centre_, sums + area_, sums);
    }

    // Every pair's sum (k x k, symmetric), once every block is added.
    std::vector<double> Products() const {
        std::vector<double> sums(area_, 0.0);
        for (std::size_t t = 0; t < used_.size(); ++t)
            if (used_[t] != 0)
                for (std::size_t i = 0; i < area_; ++i)
                    sums[i] += memory_[own_ * t + i];
        const auto k = static_cast<std::size_t>(k_);
        const auto columns = static_cast<std::size_t>(columns_);
        std::vector<double> products(k * k);
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j <= i; ++j)
                products[i * k + j] = products[j * k + i] = sums[i * columns + j];
        return products;
    }

private:
    std::vector<const T*> ranks_;
    int rows_;
    double centre_;
    int k_, columns_;
    std::size_t area_, own_;
    std::unique_ptr<double[]> memory_;
    std::vector<char> used_;
};

// The correlation matrix of rank columns from their centred sums of
// products (k x k).
SquareMatrix correlationOfProducts(const std::vector<double>& products, int k) {
    const auto at = [&](int i, int j) {
        return products[static_cast<std::size_t>(i) * static_cast<std::size_t>(k) +
                        static_cast<std::size_t>(j)];
    };
    SquareMatrix m(k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) {
            const double norms = std::sqrt(at(i, i) * at(j, j));
            m.At(i, j) = m.At(j, i) = norms > 0 ? std::clamp(at(i, j) / norms, -1.0, 1.0) : 0.0;
        }
    return m;
}

template <typename T>
SquareMatrix correlationOfRankColumns(const std::vector<const T*>& ranks, int rows,
                                      WorkerTeam* team) {
    WorkerTeam alone(1);
    WorkerTeam& threads = team != nullptr ? *team : alone;
    CentredSums<T> sums(ranks, rows, (rows + 1) / 2.0, threads.Size());
    threads.ForEach(sums.Blocks(), [&](int b, int thread) { sums.Add(b, thread); });
    return correlationOfProducts(sums.Products(), static_cast<int>(ranks.size()));
}

struct RankSums {
    double AB = 0, AA = 0, BB = 0; // sums of products of the deviations from the means
};

// Four lanes of sums at a time.  For ranks (multiples of 1/2 up to 65535)
// every sum here is exact, so its order of addition does not change it.
ORV_TARGET_CLONES RankSums rankSums(const double* a, const double* b, std::size_t n) {
    using V = lanes::VD<4>;
    const auto load = [](const double* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    const auto total = [](V v) { return (v[0] + v[1]) + (v[2] + v[3]); };
    const std::size_t whole = n / 4 * 4;
    V va{}, vb{};
    for (std::size_t i = 0; i < whole; i += 4) {
        va += load(a + i);
        vb += load(b + i);
    }
    double sa = total(va), sb = total(vb);
    for (std::size_t i = whole; i < n; ++i) {
        sa += a[i];
        sb += b[i];
    }
    const double meanA = sa / static_cast<double>(n), meanB = sb / static_cast<double>(n);
    V ab{}, aa{}, bb{};
    for (std::size_t i = 0; i < whole; i += 4) {
        const V da = load(a + i) - meanA, db = load(b + i) - meanB;
        ab += da * db;
        aa += da * da;
        bb += db * db;
    }
    RankSums s{total(ab), total(aa), total(bb)};
    for (std::size_t i = whole; i < n; ++i) {
        const double da = a[i] - meanA, db = b[i] - meanB;
        s.AB += da * db;
        s.AA += da * da;
        s.BB += db * db;
    }
    return s;
}

// The lanes of the score kernels: 8 floats, and 16 where the processor has
// 512-bit vectors.
typedef float Floats8 __attribute__((vector_size(32)));
typedef float Floats16 __attribute__((vector_size(64)));

// The sums of products s_i . s_j of every pair of score columns (k x k, row
// after row).  The rows go 16 at a time in float lanes (row r in lane
// r mod 16), each block of 512 rows summed in floats and the blocks' sums
// added in doubles, in block order; the rows after the last whole group of
// 16 are added one at a time at the end.  The tiles of A x B columns only
// choose which sums are made together: the order of the additions of each
// sum is fixed, whatever the instruction set.  The blocks go to the team's
// threads (a block's rows of every column stay in the cache while all its
// tiles are made), each block's sums kept apart and added to the running
// sums in block order, so the threads change nothing either.  Columns past k
// are read from `zero`.
constexpr int kScoreBlock = 512;

// Where the sum of columns i and j (j below i's group of four, rounded up)
// stands among a block's sums: row after row, row i holding the columns of
// the groups of four up to its own, the only ones a block's kernel writes.
inline std::size_t triangleAt(int i, int j) {
    const auto group = static_cast<std::size_t>(i / 4), within = static_cast<std::size_t>(i % 4);
    return 4 * (2 * group * (group + 1) + within * (group + 1)) + static_cast<std::size_t>(j);
}

// The sums of one block, rows first .. end - 1, into sums (triangleAt).
template <int A, int B>
ORV_LANE_INLINE void scoreBlockProducts(const std::vector<const float*>& c, int padded, int first,
                                        int end, double* sums) {
    for (int i = 0; i < padded; i += A)
        for (int j = 0; j < i + A; j += B) {
            Floats16 s[A][B] = {};
            const float* a[A];
            const float* b[B];
            for (int x = 0; x < A; ++x)
                a[x] = c[static_cast<std::size_t>(i + x)];
            for (int y = 0; y < B; ++y)
                b[y] = c[static_cast<std::size_t>(j + y)];
            addTileProducts<A, B>(a, b, first, end, s);
            for (int x = 0; x < A; ++x)
                for (int y = 0; y < B; ++y) {
                    const Floats16 v = s[x][y];
                    double lanes[16];
                    for (int l = 0; l < 16; ++l)
                        lanes[l] = v[l];
                    for (int width = 8; width > 0; width /= 2)
                        for (int l = 0; l < width; ++l)
                            lanes[l] += lanes[l + width];
                    sums[triangleAt(i + x, j + y)] = lanes[0];
                }
        }
}

ORV_TARGET_AVX512 void scoreBlockProductsWide(const std::vector<const float*>& c, int padded,
                                              int first, int end, double* sums) {
    scoreBlockProducts<4, 4>(c, padded, first, end, sums);
}

ORV_TARGET_CLONES void scoreBlockProductsNarrow(const std::vector<const float*>& c, int padded,
                                                int first, int end, double* sums) {
    scoreBlockProducts<2, 2>(c, padded, first, end, sums);
}

std::vector<double> scoreProducts(const std::vector<const float*>& columns, int rows,
                                  const float* zero, WorkerTeam& team) {
    const int k = static_cast<int>(columns.size());
    const int padded = (k + 3) / 4 * 4;
    std::vector<const float*> c(columns);
    c.resize(static_cast<std::size_t>(padded), zero);
    const auto area = static_cast<std::size_t>(padded) * static_cast<std::size_t>(padded);
    const std::size_t blockArea = triangleAt(padded, 0);
    const int whole = rows / 16 * 16;
    const int blocks = (whole + kScoreBlock - 1) / kScoreBlock;
    const auto at = [&](int i, int j) -> std::size_t {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(padded) +
               static_cast<std::size_t>(j);
    };
    // The blocks' sums in waves, each wave's then added to the running ones
    // in block order: every block at once on several threads, one block at
    // a time on one, which then needs the memory of one block's sums rather
    // than of all 78 of 40000 rows (3.2 MB for 100 columns; waves as large
    // as the team cost 15 threads a tenth of the largest run's time: each
    // wave's end left threads idle).  A block's sums are only those its
    // kernel writes (triangleAt), on small pages when many threads write
    // them at once (on large ones the products took 15 threads 6 to 12 ms
    // of the largest run, on small ones about 2.5).
    const int wave = std::max(1, team.Size() > 1 ? blocks : 1);
    FillLaterVector<double> blockSums(blockArea * static_cast<std::size_t>(wave));
    if (wave > 1)
        KeepSmallPages(blockSums);
    std::vector<double> running(area, 0.0);
    const bool wide = HaveAvx512();
    for (int firstBlock = 0; firstBlock < blocks; firstBlock += wave) {
        const int count = std::min(wave, blocks - firstBlock);
        team.ForEach(count, [&](int w, int) {
            const int first = (firstBlock + w) * kScoreBlock;
            const int end = std::min(whole, first + kScoreBlock);
            double* sums = blockSums.data() + blockArea * static_cast<std::size_t>(w);
            if (wide)
                scoreBlockProductsWide(c, padded, first, end, sums);
            else
                scoreBlockProductsNarrow(c, padded, first, end, sums);
        });
        team.ForEach(k, [&](int i, int) {
            for (int j = 0; j <= i; ++j)
                for (int w = 0; w < count; ++w)
                    running[at(i, j)] +=
                        blockSums[blockArea * static_cast<std::size_t>(w) + triangleAt(i, j)];
        });
    }
    std::vector<double> products(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    team.ForEach(k, [&](int i, int) {
        for (int j = 0; j <= i; ++j) {
            double sum = running[at(i, j)];
            for (int r = whole; r < rows; ++r)
                sum +=
                    double(c[static_cast<std::size_t>(i)][r]) * c[static_cast<std::size_t>(j)][r];
            products[static_cast<std::size_t>(i) * static_cast<std::size_t>(k) +
                     static_cast<std::size_t>(j)] =
                products[static_cast<std::size_t>(j) * static_cast<std::size_t>(k) +
                         static_cast<std::size_t>(i)] = sum;
        }
    });
    return products;
}

// The factor b of multiplyScores with its columns in the order of their
// heights (the rows below which a column is zero), padded with zero columns
// to a multiple of four, and each four's greatest height.
struct OrderedFactor {
    int Padded = 0;
    std::vector<int> ByHeight;
    std::vector<float> Columns;
    std::vector<int> TileHeight;
};

OrderedFactor orderFactor(int k, const float* b, const std::vector<int>& height) {
    OrderedFactor f;
    const auto size = static_cast<std::size_t>(k);
    f.ByHeight.resize(size);
    std::iota(f.ByHeight.begin(), f.ByHeight.end(), 0);
    std::stable_sort(f.ByHeight.begin(), f.ByHeight.end(), [&](int x, int y) {
        return height[static_cast<std::size_t>(x)] < height[static_cast<std::size_t>(y)];
    });
    f.Padded = (k + 3) / 4 * 4;
    f.Columns.assign(static_cast<std::size_t>(f.Padded) * size, 0.0f);
    f.TileHeight.assign(static_cast<std::size_t>(f.Padded / 4), 0);
    for (std::size_t c = 0; c < size; ++c) {
        const auto source = static_cast<std::size_t>(f.ByHeight[c]);
        std::copy(b + source * size, b + (source + 1) * size, f.Columns.begin() + c * size);
        f.TileHeight[c / 4] = std::max(f.TileHeight[c / 4], height[source]);
    }
    return f;
}

// m = m b for an n x k matrix m and a k x k matrix b (both column after
// column, floats), 2 W rows at a time into a panel and back: the rows
// rowBegin .. rowEnd - 1 (rowBegin a multiple of 2 W).  Column c of b is
// zero below row height[c] - 1, so its sums stop there: the columns go four
// at a time in the order of their heights, each four summing to the
// greatest of their heights (the zeros past a column's own height add
// nothing).  Each element is the sum over p in increasing order, one lane
// per row, so the result does not depend on the lanes' width, the
// instruction set or which thread makes which rows.
template <typename V>
ORV_LANE_INLINE void multiplyScoresIn(float* m, int n, int k, const OrderedFactor& f, int rowBegin,
                                      int rowEnd) {
    constexpr int W = static_cast<int>(sizeof(V) / sizeof(float));
    constexpr int kRows = 2 * W;
    const auto size = static_cast<std::size_t>(k);
    const int padded = f.Padded;
    std::vector<float> panel(size * kRows), out(static_cast<std::size_t>(padded) * kRows);
    const auto load = [](const float* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    const auto store = [](float* p, V v) { __builtin_memcpy(p, &v, sizeof v); };
    for (int first = rowBegin; first < rowEnd; first += kRows) {
        const int count = std::min(kRows, n - first);
        for (std::size_t p = 0; p < size; ++p) {
            const float* from = m + p * static_cast<std::size_t>(n) + first;
            float* to = panel.data() + p * kRows;
            for (int l = 0; l < kRows; ++l)
                to[l] = l < count ? from[l] : 0.0f;
        }
        for (int j = 0; j < padded; j += 4) {
            V s[4][2] = {};
            const float* c0 = f.Columns.data() + static_cast<std::size_t>(j) * size;
            const float *c1 = c0 + size, *c2 = c1 + size, *c3 = c2 + size;
            const auto h = static_cast<std::size_t>(f.TileHeight[static_cast<std::size_t>(j / 4)]);
            for (std::size_t p = 0; p < h; ++p) {
                const V x0 = load(panel.data() + p * kRows),
                        x1 = load(panel.data() + p * kRows + W);
                s[0][0] += x0 * c0[p];
                s[0][1] += x1 * c0[p];
                s[1][0] += x0 * c1[p];
                s[1][1] += x1 * c1[p];
                s[2][0] += x0 * c2[p];
                s[2][1] += x1 * c2[p];
                s[3][0] += x0 * c3[p];
                s[3][1] += x1 * c3[p];
            }
            for (int c = 0; c < 4; ++c) {
                store(out.data() + static_cast<std::size_t>(j + c) * kRows, s[c][0]);
                store(out.data() + static_cast<std::size_t>(j + c) * kRows + W, s[c][1]);
            }
        }
        for (std::size_t c = 0; c < size; ++c) {
            float* to =
                m + static_cast<std::size_t>(f.ByHeight[c]) * static_cast<std::size_t>(n) + first;
            const float* from = out.data() + c * kRows;
            for (int l = 0; l < count; ++l)
                to[l] = from[l];
        }
    }
}

ORV_TARGET_AVX512 void multiplyScoresWide(float* m, int n, int k, const OrderedFactor& f,
                                          int rowBegin, int rowEnd) {
    multiplyScoresIn<Floats16>(m, n, k, f, rowBegin, rowEnd);
}

ORV_TARGET_CLONES void multiplyScoresNarrow(float* m, int n, int k, const OrderedFactor& f,
                                            int rowBegin, int rowEnd) {
    multiplyScoresIn<Floats8>(m, n, k, f, rowBegin, rowEnd);
}

void multiplyScores(float* m, int n, int k, const float* b, const std::vector<int>& height,
                    WorkerTeam& team) {
    constexpr int kChunk = 512; // rows a task makes: a multiple of both panels' heights
    const OrderedFactor f = orderFactor(k, b, height);
    const bool wide = HaveAvx512();
    team.ForEach((n + kChunk - 1) / kChunk, [&](int chunk, int) {
        const int begin = chunk * kChunk;
        const int end = std::min(n, begin + kChunk);
        if (wide)
            multiplyScoresWide(m, n, k, f, begin, end);
        else
            multiplyScoresNarrow(m, n, k, f, begin, end);
    });
}

// m times the factor b (k x k): b's columns as floats, each with the height
// below which it is zero, for multiplyScores.
void multiplyByFactor(float* m, int rows, int k, const MatrixXd& b, WorkerTeam& team) {
    std::vector<float> factor(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    std::vector<int> height(static_cast<std::size_t>(k), 0);
    for (int c = 0; c < k; ++c)
        for (int p = 0; p < k; ++p) {
            const auto v = static_cast<float>(b(p, c));
            factor[static_cast<std::size_t>(c) * static_cast<std::size_t>(k) +
                   static_cast<std::size_t>(p)] = v;
            if (v != 0)
                height[static_cast<std::size_t>(c)] = p + 1;
        }
    multiplyScores(m, rows, k, factor.data(), height, team);
}

} // namespace

std::vector<float> VanDerWaerdenScores(int n, WorkerTeam& team) {
    constexpr int kChunk = 1024; // quantiles a task works out
    std::vector<float> scores(static_cast<std::size_t>(n), 0.0f);
    const int half = n / 2;
    team.ForEach((half + kChunk - 1) / kChunk, [&](int chunk, int) {
        for (int i = chunk * kChunk; i < std::min(half, (chunk + 1) * kChunk); ++i) {
            const auto v = static_cast<float>(normalQuantile((i + 1.0) / (n + 1.0)));
            scores[static_cast<std::size_t>(i)] = v;
            scores[static_cast<std::size_t>(n - 1 - i)] = -v;
        }
    });
    return scores;
}

namespace {


// The symmetric square root of a positive semi-definite matrix (negative
// eigenvalues taken as 0), or its inverse.
MatrixXd symmetricRoot(const MatrixXd& c, bool inverse) {
    const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(c);
    VectorXd root = eig.eigenvalues().cwiseMax(0.0).cwiseSqrt();
    if (inverse)
        root = root.unaryExpr([](double v) { return v > 0 ? 1 / v : 0.0; });
    return eig.eigenvectors() * root.asDiagonal() * eig.eigenvectors().transpose();
}

// Where normal scores cannot reach the rank correlation `used` (its scores'
// target 2 sin(pi r / 6) is no correlation matrix, as for three items at
// -0.5 each: normal scores of correlation -1/2 have the rank correlation
// (6 / pi) asin(-1/4) = -0.483), the columns of M* (m, column after column)
// are taken on in rounds of Iman and Conover's step with their own ranks as
// the scores: each column becomes its centred ranks, whose correlation T is
// exactly the rank correlation of the arrangement, and M* = R T^-1/2 U^1/2
// (symmetric roots, so that a T near U changes the ranks little).  Up to four
// rounds, stopping once the mean gap of the pairs is below 0.001.  The order
// of every sum is fixed, so the rounds give the same bits in every build.
void aimRanksAt(float* m, int rows, int k, const SquareMatrix& used, CorrelationWork& work,
                WorkerTeam& threads) {
    constexpr int kRounds = 4;
    constexpr double kCloseEnough = 0.001;
    const auto n = static_cast<std::size_t>(rows);
    const double centre = (rows + 1) / 2.0;
    double norm = 0; // the sum of the squared centred ranks, exact
    for (int r = 1; r <= rows; ++r)
        norm += (r - centre) * (r - centre);
    const MatrixXd target = toEigen(used);
    const MatrixXd targetRoot = symmetricRoot(target, false);
    std::vector<const float*> ranks;
    for (int j = 0; j < k; ++j)
        ranks.push_back(m + static_cast<std::size_t>(j) * n);
    const std::vector<float> zero(n, 0.0f);
    for (int round = 0; round < kRounds; ++round) {
        threads.ForEach(k, [&](int j, int thread) {
            float* column = m + static_cast<std::size_t>(j) * n;
            std::vector<int>& order = work.Orders[static_cast<std::size_t>(thread)];
            order.resize(n);
            RowOrder(column, rows, order.data(), work.Sorts[static_cast<std::size_t>(thread)]);
            for (std::size_t r = 0; r < n; ++r)
                column[order[r]] = static_cast<float>(static_cast<double>(r + 1) - centre);
        });
        const MatrixXd t =
            Eigen::Map<const MatrixXd>(scoreProducts(ranks, rows, zero.data(), threads).data(), k,
                                       k) /
            norm;
        double gap = 0;
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j)
                gap += std::fabs(t(i, j) - target(i, j));
        if (gap / (k * (k - 1) / 2.0) < kCloseEnough || round + 1 == kRounds)
            return; // the ranks in m give the arrangement
        multiplyByFactor(m, rows, k, symmetricRoot(t, true) * targetRoot, threads);
    }
}

} // namespace

CorrelationTarget BuildCorrelationTarget(const std::vector<CorrelationGroup>& groups) {
    CorrelationTarget t;
    std::set<int> items;
    for (const CorrelationGroup& g : groups)
        items.insert(g.Items.begin(), g.Items.end());
    t.Items.assign(items.begin(), items.end());
    std::vector<int> position(t.Items.empty() ? 0 : static_cast<std::size_t>(t.Items.back()) + 1);
    for (std::size_t i = 0; i < t.Items.size(); ++i)
        position[static_cast<std::size_t>(t.Items[i])] = static_cast<int>(i);
    t.Requested = SquareMatrix(static_cast<int>(t.Items.size()));
    for (const CorrelationGroup& g : groups)
        for (int a : g.Items)
            for (int b : g.Items)
                if (a != b)
                    t.Requested.At(position[static_cast<std::size_t>(a)],
                                   position[static_cast<std::size_t>(b)]) = g.Coefficient;
    return t;
}

NearestCorrelation NearestCorrelationMatrix(const SquareMatrix& target) {
    NearestCorrelation out;
    out.Matrix = target;
    if (target.Size == 0)
        return out;
    const MatrixXd a = toEigen(target);
    const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(a, Eigen::EigenvaluesOnly);
    if (eig.eigenvalues().minCoeff() >= -1e-12)
        return out;
    MatrixXd y = a, correction = MatrixXd::Zero(a.rows(), a.cols());
    for (int round = 0; round < 1000; ++round) {
        const MatrixXd r = y - correction;
        const MatrixXd x = projectSemiDefinite(r);
        correction = x - r;
        MatrixXd next = x;
        next.diagonal().setOnes();
        const double step = (next - y).norm() / std::max(1.0, y.norm());
        y = std::move(next);
        if (step < 1e-10)
            break;
    }
    y = (y + y.transpose()) / 2;
    out.Matrix = fromEigen(y);
    out.Changed = true;
    for (int i = 0; i < target.Size; ++i)
        for (int j = i + 1; j < target.Size; ++j) {
            const double change = std::fabs(y(i, j) - a(i, j));
            if (change > out.LargestChange) {
                out.LargestChange = change;
                out.Row = i;
                out.Column = j;
            }
        }
    return out;
}

SquareMatrix ScoreCorrelationFor(const SquareMatrix& rankCorrelation, bool* adjusted) {
    SquareMatrix aim = rankCorrelation;
    for (int i = 0; i < aim.Size; ++i)
        for (int j = 0; j < aim.Size; ++j)
            if (i != j)
                aim.At(i, j) = 2 * std::sin(M_PI * rankCorrelation.At(i, j) / 6);
    NearestCorrelation nearest = NearestCorrelationMatrix(aim);
    if (adjusted != nullptr)
        *adjusted = nearest.Changed;
    return std::move(nearest.Matrix);
}

void GiveScoresInOrder(const int* order, const std::vector<float>& scores, float* score) {
    for (std::size_t r = 0; r < scores.size(); ++r)
        score[order[r]] = scores[r];
}

void ShuffleScores(float* m, int rows, const std::vector<char>& constant,
                   const std::vector<float>& scores, std::uint64_t streamSeed) {
    SplitMix64 stream(streamSeed);
    for (std::size_t j = 0; j < constant.size(); ++j) {
        if (constant[j] == 0)
            continue;
        float* score = m + j * static_cast<std::size_t>(rows);
        std::copy(scores.begin(), scores.end(), score);
        for (int i = rows - 1; i > 0; --i)
            std::swap(score[i], score[stream.Below(static_cast<std::uint32_t>(i + 1))]);
    }
}

ScoreFactor MakeScoreFactor(const SquareMatrix& used) {
    ScoreFactor factor;
    const MatrixXd f = semiDefiniteFactor(toEigen(ScoreCorrelationFor(used, &factor.FallsShort)));
    factor.Size = used.Size;
    factor.Columns.assign(f.data(), f.data() + f.size());
    return factor;
}

void MixScores(float* m, int rows, int k, const std::vector<float>& scores,
               const SquareMatrix& used, CorrelationWork& work, WorkerTeam& team) {
    MixScores(m, rows, k, scores, used, MakeScoreFactor(used), work, team);
}

void MixScores(float* m, int rows, int k, const std::vector<float>& scores,
               const SquareMatrix& used, const ScoreFactor& factor, CorrelationWork& work,
               WorkerTeam& team) {
    const auto n = static_cast<std::size_t>(rows);
    const auto threadCount = static_cast<std::size_t>(team.Size());
    work.Sorts.resize(std::max(work.Sorts.size(), threadCount));
    work.Orders.resize(std::max(work.Orders.size(), threadCount));
    // Take out the chance correlation of the scores (T = Q Q^T), then put in
    // the one they are aimed at (C = F F^T, C = ScoreCorrelationFor(used)):
    // M* = M Q^-T F^T.
    std::vector<const float*> scoreColumns;
    for (int j = 0; j < k; ++j)
        scoreColumns.push_back(m + static_cast<std::size_t>(j) * n);
    double norm = 0;
    for (float v : scores)
        norm += double(v) * v;
    const std::vector<float> zero(n, 0.0f);
    const MatrixXd t =
        Eigen::Map<const MatrixXd>(scoreProducts(scoreColumns, rows, zero.data(), team).data(), k,
                                   k) /
        norm;
    const Eigen::LLT<MatrixXd> q(t);
    MatrixXd b =
        Eigen::Map<const MatrixXd>(factor.Columns.data(), factor.Size, factor.Size).transpose();
    if (q.info() == Eigen::Success)
        b = q.matrixU().solve(b); // Q^-T F^T
    multiplyByFactor(m, rows, k, b, team);
    if (factor.FallsShort)
        aimRanksAt(m, rows, k, used, work, team);
}

void InduceRankCorrelation(const std::vector<double*>& columns, int rows, const SquareMatrix& used,
                           std::uint64_t streamSeed, std::vector<std::vector<int>>* orders,
                           CorrelationWork& work, WorkerTeam* team) {
    WorkerTeam alone(1);
    WorkerTeam& threads = team != nullptr ? *team : alone;
    const auto threadCount = static_cast<std::size_t>(threads.Size());
    work.Sorts.resize(std::max(work.Sorts.size(), threadCount));
    work.Values.resize(std::max(work.Values.size(), threadCount));
    work.Orders.resize(std::max(work.Orders.size(), threadCount));
    const int k = static_cast<int>(columns.size());
    const auto n = static_cast<std::size_t>(std::max(rows, 0));
    // Each column's row order, in memory of its own, reused.  The lists are
    // sized before the threads write into them.
    const auto orderOf = [&](std::vector<std::vector<int>>& list, int j) -> int* {
        std::vector<int>& order = list[static_cast<std::size_t>(j)];
        order.resize(n);
        return order.data();
    };
    if (orders != nullptr)
        orders->resize(static_cast<std::size_t>(k));
    if (k < 2 || rows < 2) {
        if (orders != nullptr)
            threads.ForEach(k, [&](int j, int thread) {
                RowOrder(columns[static_cast<std::size_t>(j)], rows, orderOf(*orders, j),
                         work.Sorts[static_cast<std::size_t>(thread)]);
            });
        return;
    }
    const std::vector<float> scores = VanDerWaerdenScores(rows, threads);

    // Each column's scores give the r-th smallest value's row the r-th
    // score: the samples are independent, so their ranks are independent
    // random orders of the scores.  A column of one value has no such order;
    // it takes one from the stream, the columns in order.
    work.Scores.resize(n * static_cast<std::size_t>(k));
    work.ValueOrders.resize(static_cast<std::size_t>(k));
    float* const m = work.Scores.data();
    std::vector<char> constant(static_cast<std::size_t>(k), 0);
    threads.ForEach(k, [&](int j, int thread) {
        const double* column = columns[static_cast<std::size_t>(j)];
        int* order = orderOf(work.ValueOrders, j);
        RowOrder(column, rows, order, work.Sorts[static_cast<std::size_t>(thread)]);
        if (column[order[0]] != column[order[n - 1]])
            GiveScoresInOrder(order, scores, m + static_cast<std::size_t>(j) * n);
        else
            constant[static_cast<std::size_t>(j)] = 1;
    });
    ShuffleScores(m, rows, constant, scores, streamSeed);
    MixScores(m, rows, k, scores, used, work, threads);

    // The r-th smallest value goes to the row of the r-th smallest of M*'s
    // column.
    threads.ForEach(k, [&](int j, int thread) {
        double* column = columns[static_cast<std::size_t>(j)];
        std::vector<double>& values = work.Values[static_cast<std::size_t>(thread)];
        values.resize(n);
        std::copy(column, column + rows, values.begin());
        const std::vector<int>& valueOrder = work.ValueOrders[static_cast<std::size_t>(j)];
        int* order = nullptr;
        if (orders != nullptr) {
            order = orderOf(*orders, j);
        } else {
            std::vector<int>& scratch = work.Orders[static_cast<std::size_t>(thread)];
            scratch.resize(n);
            order = scratch.data();
        }
        RowOrder(m + static_cast<std::size_t>(j) * n, rows, order,
                 work.Sorts[static_cast<std::size_t>(thread)]);
        for (std::size_t r = 0; r < n; ++r)
            column[order[r]] = values[static_cast<std::size_t>(valueOrder[r])];
    });
}

template <typename T>
void ranksInOrderInto(const double* values, const int* order, int n, T* ranks) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    for (std::size_t r = 0; r < size;) {
        const double value = values[order[r]];
        std::size_t end = r + 1;
        while (end < size && values[order[end]] == value)
            ++end;
        const auto rank =
            static_cast<T>(static_cast<double>(r + 1 + end) / 2.0); // the average of r + 1 .. end
        for (std::size_t s = r; s < end; ++s)
            ranks[static_cast<std::size_t>(order[s])] = rank;
        r = end;
    }
}

void RanksInOrderInto(const double* values, const int* order, int n, double* ranks) {
    ranksInOrderInto(values, order, n, ranks);
}

void RanksInOrderInto(const double* values, const int* order, int n, float* ranks) {
    ranksInOrderInto(values, order, n, ranks);
}

std::vector<double> RanksInOrder(const double* values, const std::vector<int>& order) {
    std::vector<double> ranks(order.size());
    RanksInOrderInto(values, order.data(), static_cast<int>(order.size()), ranks.data());
    return ranks;
}

void AverageRanksInto(const double* values, int n, double* ranks, RankScratch& scratch) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    const auto zeros = static_cast<std::size_t>(std::count(values, values + size, 0.0));
    if (zeros < size / 8) {
        scratch.Order.resize(size);
        RowOrder(values, n, scratch.Order.data(), scratch.Sort);
        RanksInOrderInto(values, scratch.Order.data(), n, ranks);
        return;
    }
    // Many zeros (an event's iterations without it): only the other values
    // are sorted, and the zeros share the positions between the negative
    // and the positive ones.
    std::vector<int>& rows = scratch.Rows;
    std::vector<double>& others = scratch.Others;
    rows.resize(size - zeros + 1);
    others.resize(size - zeros + 1);
    std::size_t m = 0;
    for (std::size_t i = 0; i < size; ++i) {
        rows[m] = static_cast<int>(i);
        others[m] = values[i];
        m += values[i] != 0 ? 1 : 0;
    }
    scratch.Order.resize(m);
    RowOrder(others.data(), static_cast<int>(m), scratch.Order.data(), scratch.Sort);
    const std::vector<int>& order = scratch.Order;
    const auto negatives = static_cast<std::size_t>(
        std::count_if(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(m),
                      [](double v) { return v < 0; }));
    std::fill(ranks, ranks + size, static_cast<double>(2 * negatives + 1 + zeros) / 2.0);
    for (std::size_t r = 0; r < m;) {
        const double value = others[static_cast<std::size_t>(order[r])];
        std::size_t end = r + 1;
        while (end < m && others[static_cast<std::size_t>(order[end])] == value)
            ++end;
        const std::size_t shift = value > 0 ? zeros : 0;
        const double rank = static_cast<double>(r + 1 + end + 2 * shift) / 2.0;
        for (std::size_t s = r; s < end; ++s)
            ranks[static_cast<std::size_t>(rows[static_cast<std::size_t>(order[s])])] = rank;
        r = end;
    }
}

std::vector<double> AverageRanks(const double* values, int n) {
    std::vector<double> ranks(static_cast<std::size_t>(std::max(n, 0)));
    RankScratch scratch;
    AverageRanksInto(values, n, ranks.data(), scratch);
    return ranks;
}

double CorrelationOfRanks(const double* a, const double* b, std::size_t n) {
    if (n < 2)
        return 0;
    const RankSums sums = rankSums(a, b, n);
    if (sums.AA <= 0 || sums.BB <= 0)
        return 0;
    return std::clamp(sums.AB / std::sqrt(sums.AA * sums.BB), -1.0, 1.0);
}

double CorrelationOfRanks(const std::vector<double>& a, const std::vector<double>& b) {
    return CorrelationOfRanks(a.data(), b.data(), std::min(a.size(), b.size()));
}

SquareMatrix CorrelationOfRankColumns(const std::vector<const double*>& ranks, int rows,
                                      WorkerTeam* team) {
    return correlationOfRankColumns(ranks, rows, team);
}

SquareMatrix CorrelationOfRankColumns(const std::vector<const float*>& ranks, int rows,
                                      WorkerTeam* team) {
    return correlationOfRankColumns(ranks, rows, team);
}

ORV_TARGET_CLONES_WIDE double CentredProductOfRanks(const float* a, const float* b, int n) {
    typedef double Doubles8 __attribute__((vector_size(64)));
    const double c = (n + 1) / 2.0;
    Doubles8 sums = {};
    int r = 0;
    for (; r + 8 <= n; r += 8) {
        Floats8 x, y;
        __builtin_memcpy(&x, a + r, sizeof x);
        __builtin_memcpy(&y, b + r, sizeof y);
        sums +=
            (__builtin_convertvector(x, Doubles8) - c) * (__builtin_convertvector(y, Doubles8) - c);
    }
    double sum = 0;
    for (int l = 0; l < 8; ++l)
        sum += sums[l];
    for (; r < n; ++r)
        sum += (static_cast<double>(a[r]) - c) * (static_cast<double>(b[r]) - c);
    return sum;
}

struct RankCorrelationInBlocks::Sums : CentredSums<float> {
    using CentredSums<float>::CentredSums;
};

RankCorrelationInBlocks::RankCorrelationInBlocks(const std::vector<const float*>& ranks, int rows,
                                                 int threads)
    : k_(static_cast<int>(ranks.size())),
      sums_(std::make_unique<Sums>(ranks, rows, (rows + 1) / 2.0, threads)) {}

RankCorrelationInBlocks::~RankCorrelationInBlocks() = default;

int RankCorrelationInBlocks::Blocks() const {
    return sums_->Blocks();
}

void RankCorrelationInBlocks::Add(int block, int thread) {
    sums_->Add(block, thread);
}

RankCorrelationInBlocks::Result RankCorrelationInBlocks::Finish() const {
    Result r;
    const std::vector<double> products = sums_->Products();
    r.Matrix = correlationOfProducts(products, k_);
    for (int i = 0; i < k_; ++i)
        r.Squares.push_back(products[static_cast<std::size_t>(i) * static_cast<std::size_t>(k_) +
                                     static_cast<std::size_t>(i)]);
    return r;
}

SquareMatrix RankCorrelationMatrix(const std::vector<const double*>& columns, int rows) {
    std::vector<std::vector<double>> ranks;
    std::vector<const double*> read;
    for (const double* c : columns)
        ranks.push_back(AverageRanks(c, rows));
    for (const std::vector<double>& r : ranks)
        read.push_back(r.data());
    return CorrelationOfRankColumns(read, rows);
}

} // namespace orv
