/*
 * Converts stored Windows-1252 text for output, prints JSON and reads estimate files, reporting
 * failures on standard error. The JSON builders use the plain Utf8; TerminalUtf8 masks control
 * characters on top of it, and PaddedUtf8 adds the column width. A JSON document is first built as
 * a tree, which JsonWriter then walks recursively, gathering text in a buffer; WriteJson has to
 * call Finish or the end of the document is lost. The reading functions print their reason before
 * they return false, so their callers need no message of their own.
 */
#include "CliOutput.h"

#include "OutputFiles.h"

#include "charts/PictureSize.h"
#include "core/Text.h"
#include "distributions/EstimateJson.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iostream>

namespace orv::cli {

// An empty text means the option's default. A text that cannot be read has already been reported
// when nothing is returned.
std::optional<ImageSize> PictureSizeOption(const std::string& text) {
    if (text.empty())
        return ImageSize{kGraphImageWidth, kGraphImageHeight};
    const std::optional<ImageSize> size = ParseGraphImageSize(text);
    if (!size)
        std::cerr << "orv-cli: --size must be WIDTHxHEIGHT with sides from 1 to "
                  << kGraphImageMaxSide << ", not \"" << text << "\"\n";
    return size;
}

bool IsPrnFileName(const std::string& path) {
    return HasExtension(path, "prn");
}

std::string Utf8(const std::string& stored) {
    return Cp1252ToUtf8(stored);
}

std::string TerminalUtf8(const std::string& stored) {
    const std::string utf8 = Utf8(stored);
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto ch = static_cast<unsigned char>(utf8[i]);
        // Caret notation keeps a control character from acting on the terminal: 0x1B becomes '^'
        // and 0x1B + 0x40 = 0x5B, shown as "^[", and 0x7F becomes "^?".
        if (ch < 0x20 || ch == 0x7F) {
            text += '^';
            text += static_cast<char>(ch == 0x7F ? '?' : ch + 0x40);
        } else if (ch == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            text += '?'; // U+0080 .. U+009F
            // Skips the second byte of the character, as the one '?' stands for both.
            ++i;
        } else {
            text += static_cast<char>(ch);
        }
    }
    return text;
}

std::string PaddedUtf8(const std::string& stored, int width) {
    std::string text = TerminalUtf8(stored);
    int chars = 0;
    // Continuation bytes (binary 10xxxxxx) are not counted, so "é", stored as C3 A9, is one
    // character and is padded like "e". A text longer than `width` is left uncut.
    for (unsigned char ch : text)
        chars += (ch & 0xC0) != 0x80;
    text.append(static_cast<std::size_t>(std::max(0, width - chars)), ' ');
    return text;
}

// A value that is not finite passes unchanged here and becomes null when JsonWriter prints it.
nlohmann::json JsonReal(double value) {
    return value;
}

namespace {

// A key as nlohmann-json writes it: quoted, and escaped where it has to be.
void writeKey(std::string& out, const std::string& key) {
    // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
    // (they are above 0x7E), so such keys go through the library's own quoting.
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (!plain) {
        out += nlohmann::json(key).dump();
        return;
    }
    out += '"';
    out += key;
    out += '"';
}

// The text made so far goes out in pieces of about this size: a large
// document (the largest extended estimate's is 600 KB) goes out in a few
// writes, and its text never needs more memory than a piece.
constexpr std::size_t kPiece = 64 * 1024;

// nlohmann-json prints the shortest text that reads back exactly; we want
// 17 significant digits, so reals are written by this serializer.  A real
// equal to the one before it (the bits, so that -0 is not 0) takes that
// one's text: a correlation matrix is mostly a few values again and again.
class JsonWriter {
public:
    JsonWriter(std::ostream& stream, int indent) : stream_(stream), indent_(indent) {
        out_.reserve(kPiece + 4096);
    }

    void Write(const nlohmann::json& v, int level) {
        // Checked once per value before its text is added, so the buffer can grow past kPiece by
        // what one value adds; the constructor reserves some room for that. Emptying it at any
        // depth is possible because nothing reads back what is in out_.
        if (out_.size() >= kPiece) {
            stream_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
            out_.clear();
        }
        switch (v.type()) {
        case nlohmann::json::value_t::object:
            container('{', '}', v, level, [&](auto it) {
                writeKey(out_, it.key());
                out_ += ": ";
                Write(it.value(), level + 1);
            });
            return;
        case nlohmann::json::value_t::array:
            container('[', ']', v, level, [&](auto it) { Write(*it, level + 1); });
            return;
        case nlohmann::json::value_t::number_float: {
            const double d = v.get<double>();
            // JSON has no notation for NaN or infinity.
            if (!std::isfinite(d)) {
                out_ += "null";
                return;
            }
            const auto bits = std::bit_cast<std::uint64_t>(d);
            // lastSize_ is 0 until a real has been printed. Without that test a first value of
            // 0.0, whose bits equal the initial lastBits_, would be written as an empty text.
            if (lastSize_ == 0 || bits != lastBits_) {
                // 0.1 becomes 0.10000000000000001, and 5.0 becomes 5 without a decimal point. The
                // longest text, with sign, point, 17 digits and an exponent such as e-308, has 24
                // characters, so it fits last_ and the error code need not be read.
                const auto r =
                    std::to_chars(last_, last_ + sizeof last_, d, std::chars_format::general, 17);
                lastSize_ = static_cast<std::size_t>(r.ptr - last_);
                lastBits_ = bits;
            }
            out_.append(last_, lastSize_);
            return;
        }
        default:
            // With `replace`, bytes that are not valid UTF-8 become U+FFFD; the default handler
            // would throw in the middle of the document.
            out_ += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }

    void Finish() {
        out_ += '\n';
        stream_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    }

private:
    // An object's or an array's members, one a line, indented one step more
    // than the brackets; an empty one in its brackets alone.
    template <typename Member>
    void container(char open, char close, const nlohmann::json& v, int level,
                   const Member& member) {
        if (v.empty()) {
            out_ += open;
            out_ += close;
            return;
        }
        out_ += open;
        out_ += '\n';
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it != v.begin())
                out_ += ",\n";
            // With an indent of 2, members of a container at level 1 start after 2 * (1 + 1) = 4
            // blanks and its closing bracket after 2.
            out_.append(static_cast<std::size_t>(indent_ * (level + 1)), ' ');
            member(it);
        }
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent_ * level), ' ');
        out_ += close;
    }

    std::ostream& stream_;
    const int indent_;
    std::string out_;
    char last_[40];
    std::size_t lastSize_ = 0;
    std::uint64_t lastBits_ = 0;
};

} // namespace

void WriteJson(std::ostream& out, const nlohmann::json& value) {
    JsonWriter writer(out, 2);
    writer.Write(value, 0);
    writer.Finish();
}

nlohmann::json HeadingJson(const ProjectHeading& h) {
    return {{"ProjectName", Utf8(h.ProjectName)},
            {"ClientName", Utf8(h.ClientName)},
            {"ProjectNumber", Utf8(h.ProjectNumber)},
            {"EstimateReference", Utf8(h.EstimateReference)},
            {"Estimator", Utf8(h.Estimator)}};
}

nlohmann::json ItemJson(const CostItem& item) {
    return {{"Description", Utf8(item.Description)},
            {"LikelyCost", item.LikelyCost},
            {"LowCost", item.LowCost},
            {"HighCost", item.HighCost},
            {"Sigma", item.Sigma},
            {"Mu", item.Mu},
            {"Shift", item.Shift},
            {"ExpectedCost", item.ExpectedCost},
            {"Distribution", std::string(DistributionName(item.Distribution))}};
}

bool WriteOutputOrReport(const std::string& path, std::string_view bytes, bool force) {
    return OutputPlan(force).Write(path, bytes);
}

bool ReadEstimateOrReport(const std::string& path, ExtendedEstimateContent& content) {
    // Decided by the name alone before the file is read, so that the message can point to the
    // import command.
    if (IsPrnFileName(path)) {
        std::cerr << "orv-cli: " << path
                  << ": this is a text import file (.prn), not an estimate file; make an "
                     "estimate file of it with: orv-cli import "
                  << path << " --out FILE.rsk\n";
        return false;
    }
    EstimateJsonResult r = ReadAnyEstimateFile(path);
    if (!r.Ok()) {
        std::cerr << "orv-cli: " << path << ": " << r.Message << "\n";
        return false;
    }
    // Assigned only on success: after a failure the caller's content is as it was.
    content = std::move(r.Content);
    return true;
}

bool ReadEstimateOrReport(const std::string& path, EstimateFileContent& content) {
    ExtendedEstimateContent extended;
    // The type of the second argument picks the overload, here the one above with its checks and
    // messages. Only the base part is then handed on, and whatever else the extended content holds
    // is dropped.
    if (!ReadEstimateOrReport(path, extended))
        return false;
    content = std::move(extended.Base);
    return true;
}

} // namespace orv::cli
