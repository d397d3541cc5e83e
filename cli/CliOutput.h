// Small helpers shared by the orv-cli commands.
#pragma once

#include "core/EstimateFile.h"
#include "core/ExtendedEstimate.h"

#include <nlohmann/json.hpp>

#include "charts/PictureSize.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace orv::cli {

// Whether a path names a .prn (text import) file, in any case.
bool IsPrnFileName(const std::string& path);

// A stored text (Windows-1252) as UTF-8 for the terminal and JSON.
std::string Utf8(const std::string& stored);

// A stored text as UTF-8 for a terminal: control characters never reach it
// raw (an escape sequence in a description could recolour or rewrite the
// screen); C0 controls and DEL are shown as ^@ .. ^_ and ^?, C1 controls as ?.
std::string TerminalUtf8(const std::string& stored);

// TerminalUtf8, padded with blanks to `width` characters (not bytes).
std::string PaddedUtf8(const std::string& stored, int width);

// A real as a JSON number that keeps 17 significant digits.
nlohmann::json JsonReal(double value);

// Writes JSON with reals printed to 17 significant digits.
void WriteJson(std::ostream& out, const nlohmann::json& value);

nlohmann::json HeadingJson(const ProjectHeading& heading);
nlohmann::json ItemJson(const CostItem& item);

// The --size of pictures: the default window-sized picture for an empty
// text, else WIDTHxHEIGHT; nothing (after the message on stderr) otherwise.
std::optional<ImageSize> PictureSizeOption(const std::string& text);

// Writes a whole output file (a picture, a PDF) by the output rule
// (OutputFiles.h: an existing file only with `force`); on failure prints
// "orv-cli: FILE: error" to stderr and returns false.
bool WriteOutputOrReport(const std::string& path, std::string_view bytes, bool force);

// Reads an estimate file of either type (by its extension); on failure
// prints "orv-cli: FILE: error" to stderr and returns false.  A .prn file is
// not read: the message says it is a text import file and names orv-cli import.
bool ReadEstimateOrReport(const std::string& path, ExtendedEstimateContent& content);
// The same, keeping what an .rsk holds.
bool ReadEstimateOrReport(const std::string& path, EstimateFileContent& content);

} // namespace orv::cli
