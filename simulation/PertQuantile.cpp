#include "PertQuantile.h"

#include <boost/math/special_functions/beta.hpp>

namespace orv {

double BetaQuantile(double alpha, double beta, double u) {
    return boost::math::ibeta_inv(alpha, beta, u);
}

} // namespace orv
