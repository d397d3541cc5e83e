// Feeds arbitrary bytes to the help file reader.  When the input's first
// byte is odd the harness first puts the right checksum into the header, so
// the fuzzer reaches the table and the topics behind it.  Checks: the reader
// never reads outside the bytes; what it accepts is a sound structure (it
// validates), encodes again, and decodes from those bytes to the same
// structure.
#include "FuzzSupport.h"

#include "help/HelpFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace orv::help;

using orv::fuzz::require;

bool sameTree(const std::vector<ContentsNode>& a, const std::vector<ContentsNode>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].title != b[i].title || a[i].topic != b[i].topic ||
            !sameTree(a[i].children, b[i].children))
            return false;
    return true;
}

bool same(const HelpFileData& a, const HelpFileData& b) {
    if (a.title != b.title || a.homeTopic != b.homeTopic || a.indexTopic != b.indexTopic ||
        a.topics.size() != b.topics.size() || a.keywords.size() != b.keywords.size() ||
        !sameTree(a.contents, b.contents))
        return false;
    for (std::size_t i = 0; i < a.topics.size(); ++i)
        if (a.topics[i].id != b.topics[i].id || a.topics[i].title != b.topics[i].title ||
            a.topics[i].html != b.topics[i].html || a.topics[i].contexts != b.topics[i].contexts)
            return false;
    for (std::size_t i = 0; i < a.keywords.size(); ++i)
        if (a.keywords[i].keyword != b.keywords[i].keyword ||
            a.keywords[i].topics != b.keywords[i].topics)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // A copy of exactly the input's bytes, so reading past them is caught.
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    constexpr qsizetype header = 24;
    if ((data[0] & 1) != 0 && bytes.size() >= header) {
        const std::uint32_t crc = Crc32(bytes.constData() + header, bytes.size() - header);
        for (int i = 0; i < 4; ++i)
            bytes[20 + i] = char((crc >> (8 * i)) & 0xff);
    }
    HelpFileData decoded;
    QString reason;
    if (!DecodeHelpFile(bytes, decoded, reason)) {
        require(!reason.isEmpty());
        return 0;
    }
    HelpFileData copy = decoded;
    require(copy.Validate().isEmpty());
    for (const HelpTopic& t : decoded.topics)
        for (const int context : t.contexts)
            require(decoded.TopicForContext(context) != nullptr);
    const QByteArray again = EncodeHelpFile(decoded);
    HelpFileData redecoded;
    require(DecodeHelpFile(again, redecoded, reason));
    require(same(decoded, redecoded));
    require(EncodeHelpFile(redecoded) == again);
    return 0;
}
