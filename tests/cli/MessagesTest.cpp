// What orv-cli says when a file cannot be used: the file named, and the
// reason, not just the system's short text.
#include "CliRunner.h"

#include "core/EstimateFile.h"
#include "core/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace orv;

namespace {

const std::string kSample = ORV_SAMPLE_ESTIMATE;

// Gives a fresh copy at each call, so a test can damage its bytes without touching the sample or
// another test.
std::vector<std::uint8_t> sampleBytes() {
    std::string text = ReadFileText(kSample);
    return {text.begin(), text.end()};
}

// Writes by length, not as a C string, because estimate bytes may be zero and a string would end
// at the first of them.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(CliMessages, EachFaultNamesTheFileAndItsCause) {
    CliTempDir dir;
    const std::string d = dir.path;
    // Inputs.
    auto bytes = sampleBytes();
    // 74 * 5 = 370 bytes is a whole number of records, so the length check has nothing to object
    // to and the heading is judged. Four bytes of 0xAB read as a signed 32-bit number give
    // 2880154539 - 4294967296 = -1414812757, the count in the message.
    writeBytes(d + "/random.rsk", std::vector<std::uint8_t>(74 * 5, 0xAB));
    auto minusOne = bytes;
    // These four bytes hold the iterations count; all set to 0xFF they are -1 in any byte order.
    for (int i = 68; i < 72; ++i)
        minusOne[static_cast<std::size_t>(i)] = 0xFF; // iterations -1
    writeBytes(d + "/minus.rsk", minusOne);
    auto cut = bytes;
    // 400 is 5 records of 74 bytes and 30 bytes more, so the last record is incomplete.
    cut.resize(400);
    writeBytes(d + "/cut.rsk", cut);
    // 8 MiB is 8388608 bytes; one more makes the smallest file that is too large. The content does
    // not matter, since the size alone decides.
    writeBytes(d + "/huge.orv", std::vector<std::uint8_t>((8u << 20) + 1, ' '));
    EstimateReadResult read = DecodeEstimate(bytes);
    ASSERT_TRUE(read.Ok());
    int normal = 0;
    // Finds the first item with a normal distribution, whose sigma is then spoiled. The sample has
    // to hold one, as nothing else ends the search.
    while (read.Content.Items[static_cast<std::size_t>(normal)].Distribution !=
           DistributionType::Normal)
        ++normal;
    read.Content.Items[static_cast<std::size_t>(normal)].Sigma = -1;
    // Writing accepts the negative sigma, so the fault has to be found when the file is read.
    ASSERT_EQ(WriteEstimateFile(d + "/sigma.rsk", read.Content), FileError::None);
    fs::create_directory(d + "/folder.rsk");
    // Messages count items from 1, the index here from 0: index 2 is reported as item 3.
    const std::string n = std::to_string(normal + 1);

    // Besides the damaged inputs, the cases cover outputs: --force does not allow replacing a
    // folder, a missing parent folder is named instead of made for --costs, and --csv wants a
    // folder.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message; // the whole of stderr
    } cases[] = {
        {{"show", d + "/huge.orv"}, 1,
         d + "/huge.orv: The file is larger than 8 MiB, too large to be an Orvalis estimate."},
        {{"show", d + "/random.rsk"}, 1,
         d + "/random.rsk: Range check error (the iterations count -1414812757 in the heading is "
             "outside 0 to 65535: a damaged file, or not an estimate file)"},
        {{"simulate", d + "/minus.rsk"}, 1,
         d + "/minus.rsk: Range check error (the iterations count -1 in the heading is outside "
             "0 to 65535: a damaged file, or not an estimate file)"},
        {{"show", d + "/cut.rsk"}, 1,
         d + "/cut.rsk: Invalid estimate file: the file is incomplete (400 bytes, not a whole "
             "number of 74-byte records)"},
        {{"show", d + "/sigma.rsk"}, 1,
         d + "/sigma.rsk: Invalid estimate file: an item record is damaged (item " + n +
             ": its sigma is negative or not a finite number)"},
        {{"show", d + "/folder.rsk"}, 1,
         d + "/folder.rsk: File access denied: " + d + "/folder.rsk is a folder, not a file"},
        {{"print", kSample, "--costs", d + "/folder.rsk", "--force"}, 1,
         d + "/folder.rsk: File access denied: " + d + "/folder.rsk is a folder, not a file"},
        {{"print", kSample, "--costs", d + "/none/c.pdf"}, 1,
         d + "/none/c.pdf: Path not found: the folder " + d + "/none does not exist"},
        {{"simulate", kSample, "--csv", "/dev/null"}, 1,
         "/dev/null: is not a folder (--csv names the folder for the CSV files)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status);
        // The whole of stderr is compared, so a second message or a missing file name fails the
        // case.
        EXPECT_EQ(run.err, "orv-cli: " + c.message + "\n");
    }
}

TEST(CliMessages, ControlCharactersNeverReachTheTerminalRaw) {
    CliTempDir dir;
    EstimateReadResult read = DecodeEstimate(sampleBytes());
    ASSERT_TRUE(read.Ok());
    // Holds a clear-screen sequence, one that sets the window title, a delete character and a byte
    // above 0x7F. The blank after \x07 also ends that escape, which would otherwise take any hex
    // digits that follow.
    read.Content.Items[0].Description = "\x1b[2J\x1b]0;owned\x07 x\x7f\x81";
    read.Content.Heading.ProjectName = "P\rQ";
    const std::string file = dir.path + "/ctl.rsk";
    ASSERT_EQ(WriteEstimateFile(file, read.Content), FileError::None);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", file}, {"simulate", file, "--seed", "1"}}) {
        SCOPED_TRACE(args[0]);
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (char ch : run.out) {
            // char may be signed, which would make 0x81 negative and so less than 0x20. As an
            // unsigned value it passes this loop, and the search below settles what became of it.
            const auto u = static_cast<unsigned char>(ch);
            EXPECT_FALSE((u < 0x20 && ch != '\n') || u == 0x7F) << int(u);
        }
        // A control character is shown as ^ and the character 0x40 above it: 0x1B becomes ^[ and
        // 0x07 becomes ^G. Delete becomes ^?, and the last ? stands for the byte 0x81.
        EXPECT_NE(run.out.find("^[[2J^[]0;owned^G x^??"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("P^MQ"), std::string::npos);
    }
    // JSON keeps the text exactly (escaped as JSON escapes it).
    const CliRun json = RunCli({"show", file, "--json"});
    // JSON needs no ^ notation, because its own escapes already keep control characters out of the
    // output and still let a reader get the exact text back.
    EXPECT_NE(json.out.find("\\u001b[2J"), std::string::npos);
}
