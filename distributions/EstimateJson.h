// The extended estimate file (.orv): JSON, UTF-8, read and written here.
//
// Items and risk events are derived on reading through the line-item
// editor's checks (ItemChecks.h) from their description, distribution and
// three costs; a failing one refuses the whole file with the editor's
// message, naming the item or event.  The keys are in EstimateJsonKeys.h,
// the fields are described in distributions/README.md.
#pragma once

#include "core/ExtendedEstimate.h"
#include "core/FileAccess.h"
#include "core/FileError.h"

#include <string>
#include <string_view>

namespace orv {

inline constexpr std::size_t kMaxEstimateJsonBytes = 8u << 20;

struct EstimateJsonResult {
    FileError Error = FileError::None; // BadRecord for any fault of the content
    std::string Message;               // what is wrong, for the user
    ExtendedEstimateContent Content;   // complete only when Ok()

    bool Ok() const { return Error == FileError::None; }
};

// Decodes the text of a whole file.
EstimateJsonResult DecodeEstimateJson(std::string_view text);

// The text of a file: UTF-8, two-space indents, reals that read back
// exactly, the derived values included.  Fails (RangeCheck) only for content
// no reader would accept: more than 100 items or risk events.
FileError EncodeEstimateJson(const ExtendedEstimateContent& content, std::string& out);

EstimateJsonResult ReadEstimateJsonFile(const std::string& path);

// EncodeEstimateJson, then the bytes go to disk through a new file that
// replaces the old one only once complete.
FileError WriteEstimateJsonFile(const std::string& path, const ExtendedEstimateContent& content,
                                WriteMode mode = WriteMode::Replace,
                                std::string* keptBackup = nullptr);

// True when the path names an extended estimate (ends in ".orv", any case).
bool IsExtendedEstimatePath(std::string_view path);

// Reads either kind of estimate file by its extension; an .rsk gives empty
// extensions and the seed 1000.  The message is the .rsk reader's error text
// (with its detail) or the .orv reader's message.
EstimateJsonResult ReadAnyEstimateFile(const std::string& path);

// Writes either kind by the path's extension; an .rsk keeps no extension
// (the caller asks the user first) and no seed.
// `mode` and `keptBackup` as for WriteWholeFile.
FileError WriteAnyEstimateFile(const std::string& path, const ExtendedEstimateContent& content,
                               WriteMode mode = WriteMode::Replace,
                               std::string* keptBackup = nullptr);

} // namespace orv
