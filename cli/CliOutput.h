// Small helpers shared by the orv-cli commands.
#pragma once

#include "core/EstimateFile.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace orv::cli {

// A stored text (Windows-1252) as UTF-8 for the terminal and JSON.
std::string Utf8(const std::string& stored);

// A real as a JSON number that keeps 17 significant digits.
nlohmann::json JsonReal(double value);

// Writes JSON with reals printed to 17 significant digits.
void WriteJson(std::ostream& out, const nlohmann::json& value);

nlohmann::json HeadingJson(const ProjectHeading& heading);
nlohmann::json ItemJson(const CostItem& item);

// Reads an estimate file; on failure prints "orv-cli: FILE: error" to
// stderr and returns false.
bool ReadEstimateOrReport(const std::string& path, EstimateFileContent& content);

} // namespace orv::cli
