/*
 * Pins the byte layout of estimate files and what reading and writing do when something is wrong.
 * A file is a run of 74-byte records: two headings, then one per cost item. Many tests pass
 * sampleContent through encode, damage or cut the bytes and look at what DecodeEstimate returns:
 * an error, a detail text, flags for the headings read and the content gathered so far. Others use
 * real files in a TempDir, which is removed when the test ends. Offsets are plain numbers here, so
 * a change of the format has to be repeated by hand.
 */
#include "core/EstimateFile.h"
#include "core/Real6.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

using namespace orv;
using orv::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Builds a valid estimate for the tests to bend. For up to 100 items the costs stay in order, 800
// < 1000 + i < 1500.5, with the expected cost between low and high.
EstimateFileContent sampleContent(int items) {
    EstimateFileContent c;
    c.Heading.ProjectName = "Harbour Bridge Refit";
    c.Heading.ClientName = "Port Authority";
    c.Heading.ProjectNumber = "P-1234";
    c.Heading.EstimateReference = "EST/7";
    c.Heading.Estimator = "J. Doe";
    c.Iterations = 40000;
    c.Classes = 25;
    for (int i = 0; i < items; ++i) {
        CostItem item;
        item.Description = "Item " + std::to_string(i + 1);
        item.LikelyCost = 1000 + i;
        item.LowCost = 800;
        item.HighCost = 1500.5;
        // Rounded to what a 6-byte real can hold, so that a value read back equals the one put in;
        // otherwise the exact comparison in RoundTripsThroughAFile could fail on lost digits.
        item.Sigma = RoundReal6(0.2843L);
        item.Mu = RoundReal6(3.897L);
        item.Shift = RoundReal6(-54.58L);
        item.ExpectedCost = RoundReal6(1105.9L);
        // The distributions take turns: item 1 is Triangular, item 2 Normal, item 3 LogNormal,
        // item 4 Triangular again. Tests that pick an item by index rely on this order.
        item.Distribution = static_cast<DistributionType>(i % 3);
        c.Items.push_back(item);
    }
    return c;
}

std::vector<std::uint8_t> encode(const EstimateFileContent& c) {
    std::vector<std::uint8_t> out;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    // After a failure the test goes on with whatever out holds.
    EXPECT_EQ(EncodeEstimate(c, out), FileError::None);
    return out;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// A heading record has texts at 0, 41 and 57 and a 32-bit count at 68. An item has its description
// at 0, seven 6-byte reals from 31 on (31 + 7 * 6 = 73) and its distribution in the last byte, 73.
TEST(EstimateFile, LayoutOfEveryDefinedField) {
    const auto bytes = encode(sampleContent(1));
    // Fatal, since the pointers below would run past the buffer if a record were missing.
    ASSERT_EQ(bytes.size(), 3 * kRecordSize);
    const std::uint8_t* r1 = bytes.data();
    const std::uint8_t* r2 = r1 + 74;
    const std::uint8_t* it = r2 + 74;
    // A text is one length byte followed by its characters, so these 20 characters sit in bytes 1
    // to 20.
    EXPECT_EQ(r1[0], 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r1 + 1), 20), "Harbour Bridge Refit");
    EXPECT_EQ(r1[21], 0); // undefined text tail written as zeros
    // Fields do not move with the length of a text: the name ends at byte 20, yet the reference
    // starts at 41.
    EXPECT_EQ(r1[41], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r1 + 42), 5), "EST/7");
    EXPECT_EQ(r1[57], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r1 + 58), 6), "P-1234");
    // 40000 = 0x9C40, little-endian count
    EXPECT_EQ(r1[68], 0x40);
    EXPECT_EQ(r1[69], 0x9C);
    EXPECT_EQ(r1[70], 0);
    EXPECT_EQ(r1[71], 0);
    // The count ends at byte 71; the two bytes left in the record are written as zeros.
    EXPECT_EQ(r1[72], 0);
    EXPECT_EQ(r1[73], 0);
    EXPECT_EQ(r2[0], 14);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r2 + 1), 14), "Port Authority");
    EXPECT_EQ(r2[41], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r2 + 42), 6), "J. Doe");
    // The shared buffer: record 2 repeats record 1's project number field.
    EXPECT_EQ(0, std::memcmp(r1 + 57, r2 + 57, 11));
    EXPECT_EQ(r2[68], 25);
    EXPECT_EQ(r2[69], 0);
    EXPECT_EQ(it[0], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(it + 1), 6), "Item 1");
    // Spelled out as bytes, so that this check does not use the project's own conversion on both
    // sides.
    const std::uint8_t thousand[6] = {0x8A, 0, 0, 0, 0, 0x7A};
    EXPECT_EQ(0, std::memcmp(it + 31, thousand, 6));
    EXPECT_EQ(DecodeReal6(it + 37), 800.0);
    EXPECT_EQ(DecodeReal6(it + 43), 1500.5);
    EXPECT_EQ(DecodeReal6(it + 49), RoundReal6(0.2843L));
    EXPECT_EQ(DecodeReal6(it + 55), RoundReal6(3.897L));
    EXPECT_EQ(DecodeReal6(it + 61), RoundReal6(-54.58L));
    EXPECT_EQ(DecodeReal6(it + 67), RoundReal6(1105.9L));
    EXPECT_EQ(it[73], 0);
}

TEST(EstimateFile, ReadsAFileAssembledByHand) {
    // Built byte by byte from the format, not by our writer; the text tails
    // and undefined bytes hold junk that readers must ignore.
    std::vector<std::uint8_t> f(3 * 74, 0xEE);
    // Writes only the length byte and the characters. The rest of the field keeps the 0xEE fill,
    // so a reader that ignored the length would pick up junk.
    auto text = [&](std::size_t at, const char* s) {
        f[at] = static_cast<std::uint8_t>(std::strlen(s));
        std::memcpy(&f[at + 1], s, std::strlen(s));
    };
    text(0, "Dam");
    text(41, "R1");
    text(57, "N9");
    const std::uint8_t it1000[4] = {0xE8, 0x03, 0, 0};
    std::memcpy(&f[68], it1000, 4);
    text(74 + 0, "Client");
    text(74 + 41, "Me");
    const std::uint8_t cl50[4] = {50, 0, 0, 0};
    std::memcpy(&f[74 + 68], cl50, 4);
    const std::size_t r = 148;
    text(r, "Concrete \xe9"); // Windows-1252 e-acute
    const std::uint8_t one[6] = {0x81, 0, 0, 0, 0, 0};
    const std::uint8_t thousand[6] = {0x8A, 0, 0, 0, 0, 0x7A};
    const std::uint8_t twoThousand[6] = {0x8B, 0, 0, 0, 0, 0x7A};
    const std::uint8_t minus15[6] = {0x81, 0, 0, 0, 0, 0xC0};
    // A first byte of 0 makes the real zero whatever the other five hold, as the Sigma check below
    // confirms.
    const std::uint8_t zero[6] = {0, 1, 2, 3, 4, 5};
    std::memcpy(&f[r + 31], thousand, 6);
    std::memcpy(&f[r + 37], one, 6);
    std::memcpy(&f[r + 43], twoThousand, 6);
    std::memcpy(&f[r + 49], zero, 6);
    std::memcpy(&f[r + 55], zero, 6);
    std::memcpy(&f[r + 61], minus15, 6);
    std::memcpy(&f[r + 67], thousand, 6);
    f[r + 73] = 0; // Triangular: the sigma, mu and shift bytes are not defined
    const EstimateReadResult res = DecodeEstimate(f);
    ASSERT_TRUE(res.Ok());
    EXPECT_EQ(res.Content.Heading.ProjectName, "Dam");
    EXPECT_EQ(res.Content.Heading.EstimateReference, "R1");
    EXPECT_EQ(res.Content.Heading.ProjectNumber, "N9");
    EXPECT_EQ(res.Content.Heading.ClientName, "Client");
    EXPECT_EQ(res.Content.Heading.Estimator, "Me");
    EXPECT_EQ(res.Content.Iterations, 1000);
    EXPECT_EQ(res.Content.Classes, 50);
    ASSERT_EQ(res.Content.Items.size(), 1u);
    const CostItem& item = res.Content.Items[0];
    // The byte 0xE9 comes back as stored; reading does not convert the text to another encoding.
    EXPECT_EQ(item.Description, "Concrete \xe9");
    EXPECT_EQ(item.LikelyCost, 1000.0);
    EXPECT_EQ(item.LowCost, 1.0);
    EXPECT_EQ(item.HighCost, 2000.0);
    // Sigma and shift are decoded from their bytes even though a Triangular item does not use
    // them.
    EXPECT_EQ(item.Sigma, 0.0);
    EXPECT_EQ(item.Shift, -1.5);
    EXPECT_EQ(item.ExpectedCost, 1000.0);
    EXPECT_EQ(item.Distribution, DistributionType::Triangular);
}

// Sends one item of each distribution through a real file and compares the items whole, so fields
// that a distribution does not use must survive too.
TEST(EstimateFile, RoundTripsThroughAFile) {
    TempDir dir;
    const std::string path = (dir.path / "three.rsk").string();
    EstimateFileContent c = sampleContent(3);
    // 30 characters fill the description up to the last byte before the likely cost at offset 31.
    c.Items[0].Description = std::string(30, 'D');
    c.Items[1].Description = "x";
    ASSERT_EQ(WriteEstimateFile(path, c), FileError::None);
    // (2 + 3) * 74 = 370: the file holds the records and nothing before or after them.
    EXPECT_EQ(fs::file_size(path), 370u);
    const EstimateReadResult res = ReadEstimateFile(path);
    ASSERT_TRUE(res.Ok());
    EXPECT_EQ(res.Content.Heading, c.Heading);
    EXPECT_EQ(res.Content.Iterations, 40000);
    EXPECT_EQ(res.Content.Classes, 25);
    EXPECT_EQ(res.Content.Items, c.Items);
}

TEST(EstimateFile, RecordCountsAndTrailingBytes) {
    // Two headings without items make a valid file.
    const auto two = encode(sampleContent(0));
    EXPECT_EQ(two.size(), 148u);
    EstimateReadResult res = DecodeEstimate(two);
    ASSERT_TRUE(res.Ok());
    EXPECT_TRUE(res.Content.Items.empty());

    // Bytes beyond the last whole record: a file cut short, or a save that
    // was interrupted.  Never read as the whole records before them.
    for (const std::size_t over : {1u, 30u, 73u}) {
        // Two items give 4 * 74 = 296 bytes, so the sizes tried are 297, 326 and 369, the last
        // being one byte short of another whole record.
        auto withTail = encode(sampleContent(2));
        withTail.resize(withTail.size() + over, 0x55);
        res = DecodeEstimate(withTail);
        EXPECT_EQ(res.Error, FileError::Incomplete) << over;
        EXPECT_TRUE(res.Content.Items.empty());
        EXPECT_EQ(res.Detail, std::to_string(withTail.size()) +
                                  " bytes, not a whole number of 74-byte records");
    }
    // 400 bytes: five whole records and 30 bytes over.
    auto cut = encode(sampleContent(4));
    cut.resize(400);
    EXPECT_EQ(DecodeEstimate(cut).Error, FileError::Incomplete);
    EXPECT_EQ(FileErrorText(FileError::Incomplete),
              "Invalid estimate file: the file is incomplete");

    const auto hundred = encode(sampleContent(100));
    res = DecodeEstimate(hundred);
    ASSERT_TRUE(res.Ok());
    EXPECT_EQ(res.Content.Items.size(), 100u);
}

// The two flags tell how far decoding came. What was gathered before the error stays in the
// result, while a failure after the headings leaves the item list empty.
TEST(EstimateFile, FailuresKeepWhatWasReadBefore) {
    const auto full = encode(sampleContent(1));
    // Shorter than one heading record: nothing read.
    EstimateReadResult res = DecodeEstimate(std::span(full.data(), 73));
    EXPECT_EQ(res.Error, FileError::ReadBeyondEnd);
    EXPECT_FALSE(res.HeadingOneRead);
    // Only the first heading record: it is kept.
    res = DecodeEstimate(std::span(full.data(), 100));
    // 100 bytes are no whole number of records either, yet the missing second heading is reported
    // as ReadBeyondEnd, not as Incomplete.
    EXPECT_EQ(res.Error, FileError::ReadBeyondEnd);
    EXPECT_TRUE(res.HeadingOneRead);
    EXPECT_FALSE(res.HeadingTwoRead);
    EXPECT_EQ(res.Content.Heading.ProjectName, "Harbour Bridge Refit");
    EXPECT_EQ(res.Content.Iterations, 40000);

    // Iterations count out of 0..65535.
    auto bad = full;
    bad[68] = 0x00;
    bad[69] = 0x00;
    bad[70] = 0x01; // 65536
    res = DecodeEstimate(bad);
    EXPECT_EQ(res.Error, FileError::RangeCheck);
    // The flag stays false although the project name is there: the texts are kept even when the
    // count is refused, but the heading does not count as read.
    EXPECT_FALSE(res.HeadingOneRead);
    EXPECT_EQ(res.Content.Heading.ProjectName, "Harbour Bridge Refit");
    bad = full;
    // Byte 71 is the highest of the little-endian count and carries its sign bit.
    bad[71] = 0xFF; // negative
    EXPECT_EQ(DecodeEstimate(bad).Error, FileError::RangeCheck);
    // Classes out of the 16-bit range: heading 1 kept, heading 2's texts too.
    bad = full;
    // Turns the 25 classes into 65536 + 25 = 65561.
    bad[74 + 70] = 0x01;
    res = DecodeEstimate(bad);
    EXPECT_EQ(res.Error, FileError::RangeCheck);
    EXPECT_TRUE(res.HeadingOneRead);
    EXPECT_EQ(res.Content.Heading.ClientName, "Port Authority");
    EXPECT_TRUE(res.Content.Items.empty());
    // Negative classes within the 16-bit range are read as stored.
    bad = full;
    bad[74 + 68] = 0xFF;
    bad[74 + 69] = 0xFF;
    bad[74 + 70] = 0xFF;
    bad[74 + 71] = 0xFF;
    res = DecodeEstimate(bad);
    ASSERT_TRUE(res.Ok());
    EXPECT_EQ(res.Content.Classes, -1);

    // More than 100 items.
    auto big = encode(sampleContent(100));
    big.insert(big.end(), big.end() - 74, big.end());
    res = DecodeEstimate(big);
    EXPECT_EQ(res.Error, FileError::RangeCheck);
    // Too many items do not undo the headings: both are kept, but none of the 101 items is
    // returned.
    EXPECT_TRUE(res.HeadingTwoRead);
    EXPECT_TRUE(res.Content.Items.empty());
}

TEST(EstimateFile, DamagedItemRecordsAreRefused) {
    auto bad = encode(sampleContent(3));
    // Skips two headings and item 1 to reach the last byte of item 2. 3 is the first value beyond
    // the distributions 0 to 2.
    bad[2 * 74 + 74 + 73] = 3; // distribution of item 2
    EstimateReadResult res = DecodeEstimate(bad);
    EXPECT_EQ(res.Error, FileError::BadRecord);
    EXPECT_TRUE(res.Content.Items.empty());
    bad = encode(sampleContent(3));
    // 31 is one more than the 30 characters a description can have. Unlike a heading text, it is
    // refused and not cut.
    bad[4 * 74] = 31; // description length of item 3
    res = DecodeEstimate(bad);
    EXPECT_EQ(res.Error, FileError::BadRecord);
    EXPECT_EQ(res.Detail, "item 3");
    // Heading texts longer than their capacity are cut, never read beyond.
    bad = encode(sampleContent(0));
    bad[57] = 200;
    res = DecodeEstimate(bad);
    ASSERT_TRUE(res.Ok());
    EXPECT_EQ(res.Content.Heading.ProjectNumber.size(), 10u);
}

// The rows fit the rule 0 <= low < likely < high. No row tries a likely cost equal to the high
// one.
TEST(EstimateFile, CostsNoCheckedItemCanHaveAreADamagedRecord) {
    const struct {
        const char* name;
        double low, likely, high;
        bool accepted;
    } cases[] = {
        {"as the editor stores them", 800, 1000, 1500, true},
        {"a low cost of 0, as the import allows", 0, 10, 20, true},
        {"negative likely cost", 0, -1.7e38, 1e6, false},
        {"negative low cost", -1, 10, 20, false},
        {"everything negative", -30, -20, -10, false},
        {"low equal to likely", 10, 10, 20, false},
        {"high below likely", 5, 10, 9, false},
        {"all zero", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateFileContent content = sampleContent(3);
        content.Items[1].LowCost = c.low;
        content.Items[1].LikelyCost = c.likely;
        content.Items[1].HighCost = c.high;
        // Keeps the expected cost inside low to high in the accepted rows. With the sample's
        // 1105.9 the row 0, 10, 20 would be refused for a different reason.
        content.Items[1].ExpectedCost = c.likely; // a Normal item's
        // encode expects success for the refused rows too: the writer stores such costs and the
        // reader turns them down.
        const EstimateReadResult res = DecodeEstimate(encode(content));
        if (c.accepted) {
            ASSERT_TRUE(res.Ok());
            EXPECT_EQ(res.Content.Items[1].LikelyCost, c.likely);
        } else {
            EXPECT_EQ(res.Error, FileError::BadRecord);
            // A bare item number marks a fault in the three costs; a fault in a derived value adds
            // a colon and a reason, as the next test shows.
            EXPECT_EQ(res.Detail, "item 2");
            EXPECT_TRUE(res.Content.Items.empty());
            EXPECT_TRUE(res.HeadingTwoRead);
        }
    }
}

// Each row changes one derived value of a good item. Whether it matters can depend on the
// distribution: a negative sigma passes for a Triangular item but not for a Normal or LogNormal
// one.
TEST(EstimateFile, DerivedValuesNoEditorGivesAreADamagedRecord) {
    // sampleContent's items: 1 Triangular, 2 Normal, 3 LogNormal, low 800,
    // high 1500.5.
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const struct {
        const char* name;
        int item; // 0-based
        // A pointer to member, so that one table can name whichever field a row changes.
        double CostItem::*field;
        double value;
        const char* fault; // empty: accepted
    } cases[] = {
        {"a Triangular item's sigma is not used", 0, &CostItem::Sigma, -5, ""},
        {"nor its shift", 0, &CostItem::Shift, -1e30, ""},
        {"a Normal item's mu is not used", 1, &CostItem::Mu, -7, ""},
        {"negative Normal sigma", 1, &CostItem::Sigma, -0.5, "its sigma is negative or not a finite number"},
        {"a Normal item of no spread, as a hand-made file may hold", 1, &CostItem::Sigma, 0, ""},
        {"negative LogNormal sigma", 2, &CostItem::Sigma, -0.2843,
         "its sigma is negative or not a finite number"},
        {"expected cost below low", 0, &CostItem::ExpectedCost, 799,
         "its expected cost lies outside its low to high costs"},
        {"expected cost above high", 2, &CostItem::ExpectedCost, 1500.75,
         "its expected cost lies outside its low to high costs"},
        {"expected cost at low", 0, &CostItem::ExpectedCost, 800, ""},
    };
    // The limits themselves belong to the range: an expected cost of 800 passes and 799 does not,
    // and 1500.75 is refused against a high cost of 1500.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateFileContent content = sampleContent(3);
        // The member access in c.field binds tighter than .*, so this assigns to the item's field
        // that c.field points to.
        content.Items[static_cast<std::size_t>(c.item)].*c.field = c.value;
        const EstimateReadResult res = DecodeEstimate(encode(content));
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(res.Ok()) << res.Detail;
        } else {
            EXPECT_EQ(res.Error, FileError::BadRecord);
            EXPECT_EQ(res.Detail, "item " + std::to_string(c.item + 1) + ": " + c.fault);
            EXPECT_TRUE(res.Content.Items.empty());
        }
    }
    // What no 6-byte real can hold, but a caller may have in memory.
    const struct {
        double CostItem::*field;
        double value;
        const char* fault;
    } unstorable[] = {
        {&CostItem::Sigma, nan, "its sigma is negative or not a finite number"},
        {&CostItem::Sigma, inf, "its sigma is negative or not a finite number"},
        {&CostItem::Mu, -inf, "its mu is not a finite number"},
        {&CostItem::Shift, nan, "its shift is not a finite number"},
        {&CostItem::ExpectedCost, nan, "its expected cost is not a finite number"},
    };
    // A NaN expected cost has a message of its own: comparing NaN with low or high is false either
    // way, so a plain range test could let it pass.
    for (const auto& c : unstorable) {
        CostItem item = sampleContent(3).Items[2];
        // Shows that the untouched LogNormal item has no fault, so the text below must come from
        // the one value changed.
        ASSERT_EQ(ImplausibleDerivedValues(item), "");
        item.*c.field = c.value;
        EXPECT_EQ(ImplausibleDerivedValues(item), c.fault);
    }
}

TEST(EstimateFile, FileSystemErrors) {
    TempDir dir;
    EXPECT_EQ(ReadEstimateFile((dir.path / "missing.rsk").string()).Error, FileError::FileNotFound);
    EXPECT_EQ(FileErrorText(FileError::FileNotFound), "File not found");
    // A folder exists but cannot be read as a file, so it counts as denied access and not as a
    // missing file.
    EXPECT_EQ(ReadEstimateFile(dir.path.string()).Error, FileError::AccessDenied);
    // Here the folder is missing, which has an error of its own, apart from FileNotFound.
    EXPECT_EQ(WriteEstimateFile((dir.path / "no/such/dir.rsk").string(), sampleContent(1)),
              FileError::PathNotFound);
    EXPECT_EQ(FileErrorText(FileError::RangeCheck), "Range check error");
    EXPECT_EQ(FileErrorText(FileError::ReadBeyondEnd), "Read beyond end of file");
    EXPECT_EQ(FileErrorText(FileError::DiskFull), "Disk full");
    EXPECT_EQ(FileErrorText(FileError::AccessDenied), "File access denied");
}

TEST(EstimateFile, AFailedSaveLeavesTheOldFileAsItWas) {
    TempDir dir;
    const fs::path path = dir.path / "keep.rsk";
    ASSERT_EQ(WriteEstimateFile(path.string(), sampleContent(2)), FileError::None);
    const auto before = readAll(path);

    // A file-size limit below the new file's size makes the write fail half way.
    std::signal(SIGXFSZ, SIG_IGN);
    // The signal is ignored because its default action would end the test process; ignored, the
    // write returns an error instead.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The copy keeps the hard limit, so the process may raise the soft limit again afterwards.
    rlimit small = old;
    // The old file has 4 * 74 = 296 bytes and the new one needs 52 * 74 = 3848, so the save cannot
    // get past 400.
    small.rlim_cur = 400;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileError e = WriteEstimateFile(path.string(), sampleContent(50));
    // Restored before the checks, so that nothing else the process writes runs into the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(e, FileError::DiskFull);
    EXPECT_EQ(readAll(path), before);
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(EstimateFile, ValuesThatCannotBeStoredAreRefused) {
    EstimateFileContent c = sampleContent(1);
    // Far beyond the stored reals, which end below 2e38.
    c.Items[0].HighCost = 1e300;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(EncodeEstimate(c, out), FileError::RangeCheck);
    c = sampleContent(101);
    EXPECT_EQ(EncodeEstimate(c, out), FileError::RangeCheck);
}
