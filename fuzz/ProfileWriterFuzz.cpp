// Feeds an arbitrary profile file and an arbitrary entry to the profile
// writer.  Checks, against a small reader written here:
// - after setting an entry, the first matching key of the first matching
//   section holds the value, and setting it again changes no byte;
// - every other line of the file is kept, in order and byte for byte (a last
//   line without an ending may gain CR LF);
// - deleting an entry removes at most that one line.
#include "FuzzSupport.h"

#include "install/platform/DosPath.h"
#include "install/platform/Profile.h"

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using orv::fuzz::require;

// Blanks and tabs around a name do not count.
std::string trim(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Lines with their endings.
std::vector<std::string> splitLines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t nl = data.find('\n', at);
        nl = nl == std::string::npos ? data.size() : nl + 1;
        lines.push_back(data.substr(at, nl - at));
        at = nl;
    }
    return lines;
}

std::string withoutEnding(std::string line) {
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trim(line);
    if (t.size() < 2 || t[0] != '[' || t.find(']') == std::string::npos)
        return std::nullopt;
    return trim(t.substr(1, t.find(']') - 1));
}

struct Found {
    std::optional<std::size_t> Line;
    std::string Value;
};

Found lookUp(const std::vector<std::string>& lines, const std::string& section,
             const std::string& key) {
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string text = withoutEnding(lines[i]);
        if (const auto s = sectionName(text)) {
            if (inside)
                break;
            inside = orv::install::DosEqualNoCase(*s, trim(section));
            continue;
        }
        const std::string t = trim(text);
        if (!inside || t.empty() || t[0] == ';' || t.find('=') == std::string::npos)
            continue;
        if (orv::install::DosEqualNoCase(trim(t.substr(0, t.find('='))), trim(key)))
            return {i, text.substr(text.find('=') + 1)};
    }
    return {};
}

// True when `before` without line `skip` is kept in `after`, in order.
bool keptInOrder(const std::vector<std::string>& before, const std::vector<std::string>& after,
                 std::optional<std::size_t> skip) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (skip && i == *skip)
            continue;
        const bool last = i + 1 == before.size() && before[i].back() != '\n';
        while (j < after.size() && after[j] != before[i] &&
               !(last && after[j] == before[i] + "\r\n"))
            ++j;
        if (j == after.size())
            return false;
        ++j;
    }
    return true;
}

// A name the script's lines can carry: no line break, nor the character
// that would end it in the file.
std::string name(FuzzedDataProvider& input, char stop) {
    std::string s = input.ConsumeRandomLengthString(40);
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == stop)
            c = '_';
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = name(input, ']');
    std::string key = name(input, '=');
    if (!trim(key).empty() && (trim(key)[0] == ';' || trim(key)[0] == '['))
        key = "k" + key;
    const bool erase = input.ConsumeBool();
    const std::string value = name(input, '\n');
    const std::string file = input.ConsumeRemainingBytesAsString();

    static const std::string path = orv::fuzz::WorkDir("profile-fuzz") + "/TEST.INI";
    orv::fuzz::WriteFile(path, file);
    const std::vector<std::string> before = splitLines(file);
    const Found old = lookUp(before, section, key);

    const std::optional<std::string> entry = erase ? std::nullopt : std::optional(value);
    require(
        orv::install::WritePrivateProfileString(QString::fromStdString(path), section, key, entry));
    const std::string written = orv::fuzz::ReadFile(path);
    const std::vector<std::string> after = splitLines(written);
    require(keptInOrder(before, after, old.Line));
    if (erase) {
        require(after.size() + (old.Line ? 1 : 0) == before.size());
        return 0;
    }
    require(after.size() <= before.size() + 3);
    const Found now = lookUp(after, section, key);
    require(now.Line && now.Value == value);
    require(
        orv::install::WritePrivateProfileString(QString::fromStdString(path), section, key, entry));
    require(orv::fuzz::ReadFile(path) == written);
    return 0;
}
