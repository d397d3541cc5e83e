// Stored texts: single-byte Windows-1252 strings with a fixed capacity.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

// The first `capacity` bytes of a text (longer input is cut).
std::string CutToCapacity(std::string_view text, std::size_t capacity);

// Windows-1252 bytes to UTF-8.  The five bytes Windows-1252 leaves undefined
// map to the C1 control characters of the same code, so nothing is lost.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252; characters the code page lacks (and malformed
// UTF-8) become `replacement`.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');

// The Windows-1252 byte for a Unicode code point, or -1 when there is none.
int UnicodeToCp1252(char32_t codePoint);
// The Unicode code point of a Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// True when the file name in `path` ends in "." and `extension` (given in lower case),
// compared without regard to ASCII case: HasExtension("A.RSK", "rsk").
bool HasExtension(std::string_view path, std::string_view extension);

} // namespace orv
