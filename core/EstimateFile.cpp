/*
 * Translates between the bytes of an estimate file and its content, with the same fixed offsets in
 * both directions. Reading fills a bounded buffer from the file and hands it to DecodeEstimate,
 * which works through heading one, heading two and then the items and stops at the first fault,
 * leaving flags that say how much of the heading was read. Writing builds the whole image in
 * memory first, so a value that cannot be stored ends the save before the file is touched. The two
 * converters at the end move content into and out of an Estimate.
 */
#include "EstimateFile.h"

#include "Real6.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace orv {
namespace {

using Record = std::array<std::uint8_t, kRecordSize>;

// Two heading records plus the items: with 100 items that is 102 records, or 7548 bytes.
constexpr std::size_t kMaxRecords = 2 + kMaxItems;

// The stored length is held to the capacity, so a damaged length byte cannot carry the read into
// the next field: 200 in a 30-character field gives 30 characters. A caller that must refuse such
// a length has to look at the byte itself.
std::string readText(const std::uint8_t* field, std::size_t capacity) {
    const std::size_t length = std::min<std::size_t>(field[0], capacity);
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

// Text over the capacity is cut without a report. Bytes after the text are left alone, so the
// field must be zeroed beforehand.
void writeText(std::uint8_t* field, std::string_view text, std::size_t capacity) {
    const std::size_t length = std::min(text.size(), capacity);
    field[0] = static_cast<std::uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
}

// Each byte is widened to unsigned before its shift, so the top byte cannot overflow a signed int
// and the host's byte order does not matter. FF FF FF FF comes back as -1.
std::int32_t readCount(const std::uint8_t* p) {
    const std::uint32_t u =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

void writeCount(std::uint8_t* p, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

bool writeReal(std::uint8_t* p, double value) {
    const std::optional<Real6Bytes> bytes = EncodeReal6(value);
    if (!bytes)
        return false;
    std::memcpy(p, bytes->data(), 6);
    return true;
}

} // namespace

// The strict comparisons refuse equal costs and NaN as well: 0, 5, 10 passes, 5, 5, 10 does not.
bool PlausibleStoredCosts(const CostItem& item) {
    return item.LowCost >= 0 && item.LowCost < item.LikelyCost && item.LikelyCost < item.HighCost;
}

// Returns the first fault found. The finite test on the expected cost must precede the range test,
// because a NaN makes both range comparisons false and would pass.
std::string ImplausibleDerivedValues(const CostItem& item) {
    const bool usesSigma = item.Distribution != DistributionType::Triangular;
    const bool lognormal = item.Distribution == DistributionType::LogNormal;
    if (usesSigma && !(std::isfinite(item.Sigma) && item.Sigma >= 0))
        return "its sigma is negative or not a finite number";
    if (lognormal && !std::isfinite(item.Mu))
        return "its mu is not a finite number";
    if (lognormal && !std::isfinite(item.Shift))
        return "its shift is not a finite number";
    if (!std::isfinite(item.ExpectedCost))
        return "its expected cost is not a finite number";
    if (item.ExpectedCost < item.LowCost || item.ExpectedCost > item.HighCost)
        return "its expected cost lies outside its low to high costs";
    return std::string();
}

EstimateReadResult DecodeEstimate(std::span<const std::uint8_t> bytes) {
    EstimateReadResult result;
    EstimateFileContent& c = result.Content;
    // Bytes beyond the last whole record do not count here, so a 100-byte file has one record and
    // fails as ReadBeyondEnd, not as Incomplete.
    const std::size_t records = bytes.size() / kRecordSize;
    auto record = [&](std::size_t i) { return bytes.data() + i * kRecordSize; };

    if (records < 1) {
        result.Error = FileError::ReadBeyondEnd;
        return result;
    }
    const std::uint8_t* r1 = record(0);
    c.Heading.ProjectName = readText(r1 + 0, ProjectHeading::kProjectNameCapacity);
    c.Heading.EstimateReference = readText(r1 + 41, ProjectHeading::kEstimateReferenceCapacity);
    c.Heading.ProjectNumber = readText(r1 + 57, ProjectHeading::kProjectNumberCapacity);
    // Set before the count is checked, so that a caller can still take the three texts when the
    // iterations are bad.
    result.HeadingOneTextsRead = true;
    const std::int32_t iterations = readCount(r1 + 68);
    // Tested at 32 bits, before the narrowing: a direct cast would quietly turn 65537 into 1.
    if (iterations < 0 || iterations > 65535) {
        result.Error = FileError::RangeCheck;
        result.Detail = "the iterations count " + std::to_string(iterations) +
                        " in the heading is outside 0 to 65535: a damaged file, or not an "
                        "estimate file";
        return result;
    }
    c.Iterations = static_cast<std::uint16_t>(iterations);
    result.HeadingOneRead = true;

    if (records < 2) {
        result.Error = FileError::ReadBeyondEnd;
        return result;
    }
    const std::uint8_t* r2 = record(1);
    c.Heading.ClientName = readText(r2 + 0, ProjectHeading::kClientNameCapacity);
    c.Heading.Estimator = readText(r2 + 41, ProjectHeading::kEstimatorCapacity);
    result.HeadingTwoTextsRead = true;
    const std::int32_t classes = readCount(r2 + 68);
    // This tests what the 16-bit type can hold, not what a run accepts, so a classes count of -1
    // still decodes.
    if (classes < -32768 || classes > 32767) {
        result.Error = FileError::RangeCheck;
        result.Detail = "the classes count " + std::to_string(classes) +
                        " in the heading is outside -32768 to 32767: a damaged file, or not an "
                        "estimate file";
        return result;
    }
    c.Classes = static_cast<std::int16_t>(classes);
    result.HeadingTwoRead = true;

    // Comes before the partial-record test, so an oversized file is reported as such even with
    // stray bytes at its end. ReadEstimateFile passes on at most 103 records, so the true number
    // of items may be unknown here.
    if (records > kMaxRecords) {
        result.Error = FileError::RangeCheck;
        result.Detail = "the file holds more than " + std::to_string(kMaxItems) + " items";
        return result;
    }
    // Every writer writes whole records: bytes over them mean a file cut
    // short, or one whose save was interrupted (FileAccess.h, step 4b).
    if (const std::size_t over = bytes.size() % kRecordSize; over != 0) {
        result.Error = FileError::Incomplete;
        result.Detail = std::to_string(bytes.size()) + " bytes, not a whole number of " +
                        std::to_string(kRecordSize) + "-byte records";
        return result;
    }
    // Index 2 is the first item, hence the i - 1 in the error detail.
    for (std::size_t i = 2; i < records; ++i) {
        const std::uint8_t* r = record(i);
        CostItem item;
        item.Description = readText(r, kDescriptionCapacity);
        item.LikelyCost = DecodeReal6(r + 31);
        item.LowCost = DecodeReal6(r + 37);
        item.HighCost = DecodeReal6(r + 43);
        item.Sigma = DecodeReal6(r + 49);
        item.Mu = DecodeReal6(r + 55);
        item.Shift = DecodeReal6(r + 61);
        item.ExpectedCost = DecodeReal6(r + 67);
        item.Distribution = static_cast<DistributionType>(r[73]);
        // The raw length byte is compared because readText has already cut the description to fit.
        const bool damaged =
            r[0] > kDescriptionCapacity || r[73] > 2 || !PlausibleStoredCosts(item);
        // Derived values are judged only once the costs and the kind byte have passed, since that
        // check takes both for granted.
        const std::string derived = damaged ? std::string() : ImplausibleDerivedValues(item);
        if (damaged || !derived.empty()) {
            // Drops the items decoded so far, so a failed read never hands over part of a list;
            // the heading and its flags stay.
            c.Items.clear();
            result.Error = FileError::BadRecord;
            result.Detail = "item " + std::to_string(i - 1);
            if (!derived.empty())
                result.Detail += ": " + derived;
            return result;
        }
        c.Items.push_back(std::move(item));
    }
    return result;
}

std::string EstimateReadFailureText(const EstimateReadResult& read, const std::string& path) {
    if (read.Detail.empty())
        return DescribeFileError(read.Error, path, false);
    return FileErrorText(read.Error) + " (" + read.Detail + ")";
}

EstimateReadResult ReadEstimateFile(const std::string& path) {
    EstimateReadResult result;
    int fd = -1;
    result.Error = OpenInputFile(path, fd);
    if (result.Error != FileError::None)
        return result;
    // One record more than a file may hold is enough to tell "too many".
    std::vector<std::uint8_t> bytes((kMaxRecords + 1) * kRecordSize);
    std::size_t filled = 0;
    // One read may return fewer bytes than asked for, so the loop runs until end of file or a full
    // buffer. An interrupted call is simply repeated, as `filled` has not moved.
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is translated before close, which may overwrite it.
            result.Error = FileErrorFromErrno(errno, false);
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Without this cut the unused zeros of the buffer would be decoded as further records.
    bytes.resize(filled);
    EstimateReadResult decoded = DecodeEstimate(bytes);
    if (decoded.Error == FileError::Incomplete) {
        const std::vector<std::string> backups = LeftBackupsOf(path);
        if (!backups.empty())
            decoded.Detail += "; a save may have been interrupted: the previous content may be in " +
                              backups.back();
    }
    return decoded;
}

// When an item fails, `out` already holds the headings and the items before it, so the caller must
// not use it unless the result is None.
FileError EncodeEstimate(const EstimateFileContent& c, std::vector<std::uint8_t>& out) {
    if (c.Items.size() > static_cast<std::size_t>(kMaxItems))
        return FileError::RangeCheck;
    // Zeroed up front because the write helpers skip the unused tail of each text.
    out.assign((2 + c.Items.size()) * kRecordSize, 0);
    Record buffer{};
    writeText(buffer.data() + 0, c.Heading.ProjectName, ProjectHeading::kProjectNameCapacity);
    writeText(buffer.data() + 41, c.Heading.EstimateReference,
              ProjectHeading::kEstimateReferenceCapacity);
    writeText(buffer.data() + 57, c.Heading.ProjectNumber, ProjectHeading::kProjectNumberCapacity);
    writeCount(buffer.data() + 68, c.Iterations);
    std::memcpy(out.data(), buffer.data(), kRecordSize);
    // Record 2 reuses the buffer, so offset 57 repeats the project number.
    std::memset(buffer.data() + 0, 0, 57);
    // Clears the iterations and the two bytes after them; the classes fill 68 to 71 again, and 72
    // and 73 stay zero.
    std::memset(buffer.data() + 68, 0, kRecordSize - 68);
    writeText(buffer.data() + 0, c.Heading.ClientName, ProjectHeading::kClientNameCapacity);
    writeText(buffer.data() + 41, c.Heading.Estimator, ProjectHeading::kEstimatorCapacity);
    writeCount(buffer.data() + 68, c.Classes);
    std::memcpy(out.data() + kRecordSize, buffer.data(), kRecordSize);

    for (std::size_t i = 0; i < c.Items.size(); ++i) {
        const CostItem& item = c.Items[i];
        std::uint8_t* r = out.data() + (2 + i) * kRecordSize;
        writeText(r, item.Description, kDescriptionCapacity);
        // Likely comes before low and high, matching the offsets DecodeEstimate reads; the chain
        // stops at the first value that does not fit.
        const bool ok = writeReal(r + 31, item.LikelyCost) && writeReal(r + 37, item.LowCost) &&
                        writeReal(r + 43, item.HighCost) && writeReal(r + 49, item.Sigma) &&
                        writeReal(r + 55, item.Mu) && writeReal(r + 61, item.Shift) &&
                        writeReal(r + 67, item.ExpectedCost);
        // Only the .orv file holds the other kinds; callers leave them out
        // (or refuse) first, so this only keeps a wrong byte off the disk.
        if (!ok || !IsRskDistribution(item.Distribution))
            return FileError::RangeCheck;
        r[73] = static_cast<std::uint8_t>(item.Distribution);
    }
    return FileError::None;
}

FileError WriteEstimateFile(const std::string& path, const EstimateFileContent& content,
                            WriteMode mode, std::string* keptBackup) {
    // Emptied first, so that an early return cannot leave a name from a previous save in the
    // caller's string.
    if (keptBackup != nullptr)
        keptBackup->clear();
    std::vector<std::uint8_t> bytes;
    const FileError e = EncodeEstimate(content, bytes);
    if (e != FileError::None)
        return e;
    return WriteWholeFile(path, bytes, mode, keptBackup);
}

// Iterations and classes are not carried over; the caller takes them from the content. Items that
// no longer fit are dropped without a report.
Estimate EstimateOf(const EstimateFileContent& content) {
    Estimate e;
    e.Heading = content.Heading;
    for (const CostItem& item : content.Items) {
        if (e.IsFull())
            break;
        e.Item(++e.ItemCount) = item;
    }
    return e;
}

EstimateFileContent ContentOf(const Estimate& estimate, const SimulationSettings& settings) {
    EstimateFileContent c;
    c.Heading = estimate.Heading;
    c.Iterations = settings.Iterations;
    c.Classes = settings.Classes;
    for (int i = 1; i <= estimate.ItemCount; ++i)
        c.Items.push_back(estimate.Item(i));
    return c;
}

} // namespace orv
