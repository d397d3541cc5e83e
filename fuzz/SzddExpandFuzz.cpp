// Feeds arbitrary files to the copy with expansion.  The input's first byte
// chooses the file: the remaining bytes as they are, or behind the SZDD
// signature (so the header's fields and the compressed data are fuzzed).
// Checks:
// - a plain file is copied byte for byte;
// - an expansion succeeds only with exactly the length its header states,
//   and then gives what a reference LZSS decoder written here gives;
// - a failed copy leaves the destination as it was and no partial file;
// - the expanded name follows the header's stored last character.
#include "FuzzSupport.h"

#include "install/platform/Lz.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using orv::fuzz::ReadFile;
using orv::fuzz::require;
using orv::fuzz::WriteFile;

constexpr char kSignature[] = "SZDD\x88\xf0\x27\x33";
constexpr std::size_t kHeader = 14; // signature, mode 'A', last character, length

// The SZDD payload: LZSS with a 4096-byte window of blanks, writing from
// 4096 - 16; each flag byte's bits (low first) say literal (1) or a match of
// 12 bits of position and 4 bits of length - 3.  Stops where the input ends.
std::string referenceExpand(const std::string& in) {
    std::string out;
    unsigned char window[4096];
    std::fill(std::begin(window), std::end(window), ' ');
    unsigned pos = 4096 - 16;
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned flags = static_cast<unsigned char>(in[i++]);
        for (int bit = 0; bit < 8 && i < in.size(); ++bit) {
            if (flags & (1u << bit)) {
                const auto c = static_cast<unsigned char>(in[i++]);
                out += static_cast<char>(c);
                window[pos] = c;
                pos = (pos + 1) & 4095;
            } else {
                if (i + 1 >= in.size())
                    return out;
                const unsigned lo = static_cast<unsigned char>(in[i]);
                const unsigned hi = static_cast<unsigned char>(in[i + 1]);
                i += 2;
                unsigned from = lo | ((hi & 0xF0) << 4);
                for (unsigned n = (hi & 0x0F) + 3; n > 0; --n) {
                    const unsigned char c = window[from];
                    out += static_cast<char>(c);
                    window[pos] = c;
                    pos = (pos + 1) & 4095;
                    from = (from + 1) & 4095;
                }
            }
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 64 * 1024)
        return 0;
    const bool compressed = (data[0] & 1) != 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file = compressed ? std::string(kSignature, 8) + rest : rest;
    static const std::string dir = orv::fuzz::WorkDir("szdd-fuzz");
    const std::string source = dir + "/SOURCE.EX_";
    const std::string destination = dir + "/DEST.EXE";
    const std::string previous = "the destination before the copy";
    WriteFile(source, file);
    WriteFile(destination, previous);

    const std::int64_t written =
        orv::install::LzCopy(QString::fromStdString(source), QString::fromStdString(destination));
    require(!std::filesystem::exists(destination + ".quillset-part"));
    const std::string result = ReadFile(destination);
    if (written < 0) {
        require(result == previous);
    } else {
        require(static_cast<std::size_t>(written) == result.size());
        const bool szdd = file.compare(0, 8, kSignature, 8) == 0;
        if (!szdd) {
            require(result == file);
        } else {
            require(file.size() >= kHeader);
            const auto* h = reinterpret_cast<const unsigned char*>(file.data());
            const std::uint32_t length =
                h[10] | (h[11] << 8) | (h[12] << 16) | (static_cast<std::uint32_t>(h[13]) << 24);
            require(result.size() == length);
            const std::string expected = referenceExpand(file.substr(kHeader));
            require(expected.compare(0, result.size(), result) == 0);
        }
    }

    const auto name = orv::install::GetExpandedName(QString::fromStdString(source), "SOURCE.EX_");
    if (name && file.compare(0, 8, kSignature, 8) == 0 && file.size() >= kHeader) {
        const char last = file[9];
        require(*name ==
                (last == 0 ? std::string("SOURCE.EX") : "SOURCE.EX" + std::string(1, last)));
    } else if (name) {
        require(*name == "SOURCE.EX_" || file.compare(0, 8, kSignature, 8) == 0);
    }
    return 0;
}
