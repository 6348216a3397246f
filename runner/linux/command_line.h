#pragma once

#include <string>
#include <vector>

namespace velmora {

// The program's arguments without argument 0, as UTF-8. An argument that is not valid UTF-8
// stays in its place as an empty string.
std::vector<std::string> GetCommandLineArguments(int argc, char **argv);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(const std::string &text);

} // namespace velmora
