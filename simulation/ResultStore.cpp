/*
 * Allocates the totals once; make_unique sets them to zero.
 */
#include "ResultStore.h"

namespace orv {

ResultStore::ResultStore() : totals_(std::make_unique<double[]>(kCapacity)) {}

} // namespace orv
