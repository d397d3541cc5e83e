/*
 * Searches for the shift at which a lognormal's mode lands on the likely cost, then derives Sigma
 * and Mu from that shift. The three-cost FitLogNormal checks its inputs, brackets a root of
 * LogNormalModeGap and narrows the bracket with midpoints and InterpolateAt, using IsBetween to
 * pick the half that keeps the sign change. The EditBuffer overload runs the same search and
 * copies the result only on success. Intermediate values are rounded to stored reals, so moving a
 * rounding step can change the fitted digits.
 */
#include "distributions/LogNormalFit.h"

#include "core/Real6.h"
#include "distributions/Distributions.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// 2 * 2.326 for the stored Sigma; the search uses the slightly smaller 4.648.
constexpr long double kSearchSpread = 4.648L;
constexpr long double kStoredSpread = 4.652L;

long double R(long double v) {
    return RoundReal6(v);
}

} // namespace

double LogNormalModeGap(double t, double likely, double low, double high) {
    const long double a = R(std::log(static_cast<long double>(high) - t));
    const long double b = R(std::log(static_cast<long double>(low) - t));
    const long double c = R(std::log(static_cast<long double>(likely) - t));
    const long double s = R((a - b) / kSearchSpread);
    const long double m = R((b + a) / 2.0L);
    // A positive gap means the mode lies below likely, a negative one above it.
    return RoundReal6(s * s + (c - m));
}

bool IsBetween(long double x, long double p, long double q) {
    return std::min(p, q) <= x && x <= std::max(p, q);
}

long double InterpolateAt(long double y0, long double x1, long double y1, long double x2,
                          long double y2) {
    if (y2 == y1)
        return (x1 + x2) / 2.0L;
    // For example, the points (0, 1) and (10, -3) reach y0 = 0 at 0 + 10 * (0 - 1) / (-3 - 1) =
    // 2.5.
    return x1 + (x2 - x1) * (y0 - y1) / (y2 - y1);
}

bool FitLogNormal(double likely, double low, double high, LogNormalParameters& out) {
    // The ordering test alone would let an infinite high cost through.
    if (!(std::isfinite(low) && std::isfinite(likely) && std::isfinite(high)))
        return false;
    if (!(0 < low && low < likely && likely < high))
        return false;

    auto gap = [&](double t) { return LogNormalModeGap(t, likely, low, high); };

    double a = 0;
    // Stopping short of low keeps low - t above 0, so its logarithm stays finite; low = 70000
    // gives 69993.
    double b = RoundReal6(0.9999L * low);
    double fa = gap(a);
    double fb = gap(b);
    if (static_cast<long double>(fa) * fb > 0)
        return false;

    bool found = false;
    int passes = 0;
    double d = a;
    do {
        const double c = RoundReal6((static_cast<long double>(a) + b) / 2.0L);
        const double fc = gap(c);
        // Zero between fc and fb puts the root in the upper half, so a moves up; otherwise b moves
        // down.
        if (IsBetween(0, fc, fb)) {
            a = c;
            fa = fc;
        } else {
            b = c;
            fb = fc;
        }
        d = RoundReal6(InterpolateAt(0, a, fa, b, fb));
        const double fd = gap(d);
        // Only d is tested, so a midpoint that hits the root does not end the search by itself.
        if (std::fabs(fd) < kFitTolerance)
            found = true;
        if (IsBetween(0, fd, fb)) {
            a = d;
            fa = fd;
        } else {
            b = d;
            fb = fd;
        }
        ++passes;
    } while (!found && passes < kFitMaxPasses);
    if (!found)
        return false;

    const long double t = d;
    // These logarithms stay unrounded, unlike those in LogNormalModeGap; only the finished Mu and
    // Sigma are rounded.
    const long double lnLow = std::log(static_cast<long double>(low) - t);
    const long double lnHigh = std::log(static_cast<long double>(high) - t);
    LogNormalParameters p;
    p.Shift = d;
    p.Mu = RoundReal6((lnLow + lnHigh) / 2.0L);
    p.Sigma = RoundReal6((lnHigh - lnLow) / kStoredSpread);
    // A distribution whose expected cost a stored real cannot hold is no fit.
    const double expected =
        ComputeExpectedCost(DistributionType::LogNormal, likely, low, high, p.Sigma, p.Mu, p.Shift);
    if (!std::isfinite(expected))
        return false;
    // Assigned last, so a failed fit leaves the caller's values alone.
    out = p;
    return true;
}

bool FitLogNormal(double likely, double low, double high, EditBuffer& buffer) {
    LogNormalParameters p;
    if (!FitLogNormal(likely, low, high, p))
        return false;
    buffer.Sigma = p.Sigma;
    buffer.Mu = p.Mu;
    buffer.Shift = p.Shift;
    return true;
}

} // namespace orv
