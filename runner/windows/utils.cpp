/*
 * Gives a windowed process console output and turns its UTF-16 command line into UTF-8 arguments.
 */
#include "utils.h"

#include "platform/engine/engine_c_api.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>
#include <shellapi.h>

namespace velmora {

void CreateAndAttachConsole()
{
    // This fails when the process already has a console; the streams then stay as they are.
    if (!::AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    VelmoraResyncOutputStreams();
}

std::vector<std::string> GetCommandLineArguments()
{
    int argc = 0;
    // The pointers and their strings share one block, so the single LocalFree comes after the last
    // conversion.
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8FromUtf16(argv[i]));
    ::LocalFree(argv);
    return arguments;
}

std::string Utf8FromUtf16(const wchar_t *utf16)
{
    if (!utf16)
        return std::string();
    // The length leaves out the terminator, so the sizes below count text only: L"é" is 1 unit and
    // 2 bytes.
    const int length = static_cast<int>(wcsnlen(utf16, 32767));
    const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, nullptr, 0,
                                           nullptr, nullptr);
    // Zero covers an empty input too, since a conversion of length 0 fails.
    if (size == 0)
        return std::string();
    std::string utf8(size, '\0');
    const int converted = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length,
                                                utf8.data(), size, nullptr, nullptr);
    if (converted == 0)
        return std::string();
    return utf8;
}

} // namespace velmora
