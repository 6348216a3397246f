#pragma once

#include <string>
#include <vector>

namespace velmora {

// Opens a new console and points the standard output and error streams at it.
void CreateAndAttachConsole();

// The program's arguments without argument 0, as UTF-8. An argument that cannot be converted
// stays in its place as an empty string; a command line that cannot be split gives no arguments.
std::vector<std::string> GetCommandLineArguments();

// The UTF-8 form of a zero-terminated UTF-16 string (absent gives empty). At most 32767 units are
// read; input that is not valid UTF-16, such as a lone surrogate, gives an empty string.
std::string Utf8FromUtf16(const wchar_t *utf16);

} // namespace velmora
