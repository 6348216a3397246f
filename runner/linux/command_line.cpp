/*
 * Turns argv into strings that are well-formed UTF-8, emptying those that fail a byte-by-byte
 * check.
 */
#include "command_line.h"

namespace velmora {

bool isValidUtf8(const std::string &text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        unsigned int codePoint = 0;
        if (lead < 0x80) {
            ++i;
            // 0xc0 and 0xc1 could only start overlong forms, and 0xf5 upwards would pass U+10FFFF,
            // so these leads are refused.
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            codePoint = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            codePoint = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which reads up to length - 1 bytes past the lead.
        if (size - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
            // Each following byte adds six bits: 0xc3 0xa9 gives 3, then 3 * 64 + 0x29 = 0xe9.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3f);
        }
        // Catches what the lead byte alone cannot show, such as 0xe0 0x80 0x80, an overlong zero.
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000)
            || (codePoint >= 0xd800 && codePoint <= 0xdfff) || codePoint > 0x10ffff)
            return false;
        i += length;
    }
    return true;
}

std::vector<std::string> GetCommandLineArguments(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i] ? argv[i] : "";
        arguments.push_back(isValidUtf8(argument) ? std::move(argument) : std::string());
    }
    return arguments;
}

} // namespace velmora
