// The estimate file: 74-byte records, two heading records then one record
// per item, little-endian, 6-byte reals.
#pragma once

#include "Estimate.h"
#include "FileAccess.h"
#include "FileError.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orv {

inline constexpr std::size_t kRecordSize = 74;

// Everything an estimate file holds.
struct EstimateFileContent {
    ProjectHeading Heading;
    std::uint16_t Iterations = 1000;
    std::int16_t Classes = 50;
    std::vector<CostItem> Items;
};

// What reading produced.  On failure the fields that were read before the
// failing value are kept (their flags say which), and Items is empty.
struct EstimateReadResult {
    FileError Error = FileError::None;
    std::string Detail;               // extra words for BadRecord
    bool HeadingOneTextsRead = false; // project name, estimate reference, project number
    bool HeadingOneRead = false;      // ... and the iterations
    bool HeadingTwoTextsRead = false; // client name and estimator
    bool HeadingTwoRead = false;      // ... and the classes
    EstimateFileContent Content;

    bool Ok() const { return Error == FileError::None; }
};

// Decodes the bytes of a whole file.  Failures: fewer than two heading
// records (read beyond end of file), a count outside its type's range or more
// than 100 items (range check error), bytes beyond the last whole record
// (incomplete: a file cut short or an interrupted save), an item record whose
// description length exceeds 30 or whose distribution byte is not 0, 1 or 2,
// or whose costs or derived values no checked item can have (damaged record,
// Detail "item N" and what is wrong; see PlausibleStoredCosts and
// ImplausibleDerivedValues).
EstimateReadResult DecodeEstimate(std::span<const std::uint8_t> bytes);

// Whether an item's costs are ones the program can have stored: every path
// that makes an item (the editor, the import) refuses a low cost below 0, a
// low cost not below the likely cost and a high cost not above it.
bool PlausibleStoredCosts(const CostItem& item);

// What is wrong with the stored values an item's distribution uses, for an
// item whose costs are plausible; empty when nothing is: a sigma (Normal,
// LogNormal) negative or not finite, a mu or shift (LogNormal) not finite,
// an expected cost not finite or outside low ... high.  Every item the editor
// or the import stores passes.
std::string ImplausibleDerivedValues(const CostItem& item);

// What the user is told of a failed read: the error's text with its detail
// ("Range check error (the iterations count -1 ...)"), or what the path
// shows of the cause (DescribeFileError).
std::string EstimateReadFailureText(const EstimateReadResult& read, const std::string& path);

// Reads (OpenInputFile) and decodes a file; an incomplete one's Detail names
// a backup that an interrupted save left, when there is one.
EstimateReadResult ReadEstimateFile(const std::string& path);

// The bytes of a file: undefined bytes are zeros; record 2 repeats record
// 1's project number field at offset 57.  Fails (RangeCheck) only when a
// value cannot be stored: more than 100 items, a real out of range, or an
// item of a kind only the .orv file holds (IsRskDistribution).
FileError EncodeEstimate(const EstimateFileContent& content, std::vector<std::uint8_t>& out);

// EncodeEstimate then WriteWholeFile (FileAccess.h): on any failure the file
// on disk is as it was.
FileError WriteEstimateFile(const std::string& path, const EstimateFileContent& content,
                            WriteMode mode = WriteMode::Replace,
                            std::string* keptBackup = nullptr);

// An estimate holding a file's heading and items (at most 100), nameless and
// unchanged.
Estimate EstimateOf(const EstimateFileContent& content);

// The content of an estimate (heading, settings and items 1..ItemCount).
EstimateFileContent ContentOf(const Estimate& estimate, const SimulationSettings& settings);

} // namespace orv
