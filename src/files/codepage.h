// Text at the file boundary: plan files and the settings file store single-byte Windows-1252 text,
// while every string in memory is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kel {

// Every byte has a character, so reading never fails. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, as
// Windows reads them, so that such a file is written back unchanged.
std::string Windows1252ToUtf8(std::string_view bytes);

// False, with a message in `error` when given, when the text is not valid UTF-8 or holds a character
// that Windows-1252 cannot store. The text is never altered to make it fit.
bool Utf8ToWindows1252(std::string_view utf8, std::string& out, std::string* error = nullptr);

// Where the first byte that does not begin a valid UTF-8 character is; npos when the text is valid.
std::size_t InvalidUtf8Offset(std::string_view text);

}  // namespace kel
