// The keys and fixed values of the extended estimate file (.orv), in one
// place for the reader, the writer and the tests.  distributions/README.md
// describes every field.
#pragma once

namespace orv::json_keys {

inline constexpr const char* kFormat = "format";
inline constexpr const char* kFormatValue = "orvalis-estimate";
inline constexpr const char* kVersion = "version";
inline constexpr int kVersionValue = 1;

inline constexpr const char* kHeading = "heading";
inline constexpr const char* kProjectName = "projectName";
inline constexpr const char* kClientName = "clientName";
inline constexpr const char* kProjectNumber = "projectNumber";
inline constexpr const char* kEstimateReference = "estimateReference";
inline constexpr const char* kEstimator = "estimator";

inline constexpr const char* kSettings = "settings";
inline constexpr const char* kIterations = "iterations";
inline constexpr const char* kClasses = "classes";
inline constexpr const char* kSeed = "seed";
inline constexpr const char* kNextStream = "nextStream";

inline constexpr const char* kItems = "items";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kDistribution = "distribution";
inline constexpr const char* kLikely = "likely";
inline constexpr const char* kLow = "low";
inline constexpr const char* kHigh = "high";
// Written for readers' convenience; recomputed (never trusted) on reading.
inline constexpr const char* kSigma = "sigma";
inline constexpr const char* kMu = "mu";
inline constexpr const char* kShift = "shift";
inline constexpr const char* kExpectedCost = "expectedCost";

inline constexpr const char* kCorrelations = "correlations";
inline constexpr const char* kGroupItems = "items";
inline constexpr const char* kCoefficient = "coefficient";

inline constexpr const char* kRiskEvents = "riskEvents";
inline constexpr const char* kProbability = "probability";
inline constexpr const char* kStream = "stream";

} // namespace orv::json_keys
