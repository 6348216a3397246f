// Tests of the Win32 runner against the stand-in engine, run under Wine.

#include "test_engine.h"
#include "test_harness.h"

#include "runner/windows/engine_window.h"
#include "runner/windows/system_calls.h"
#include "runner/windows/utils.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace velmora;
using namespace velmora::test;
using engine::EncodableValue;
using engine::MethodAnswer;

namespace velmora::test {

// The list is a function-local static, built on the first call, so code that adds cases during
// static initialisation finds it ready whatever the order of initialisation. wmain runs the cases
// in the order they were added.
std::vector<TestCase> &testCases()
{
    static std::vector<TestCase> cases;
    return cases;
}

namespace {
// Total over the whole run, not reset between tests: wmain compares its value before and after a
// test to decide whether that test passed.
int failedChecks = 0;
}

// Counts and prints the failure, then returns, so the test carries on after a failed check. Code
// that depends on the checked value therefore needs its own guard, as the null and optional tests
// below have.
void failCheck(const char *file, int line, const std::string &what)
{
    ++failedChecks;
    std::printf("  FAIL %s:%d: %s\n", file, line, what.c_str());
}

} // namespace velmora::test

namespace {

// Records the display affinities and title-bar attributes the runner asks for, and can refuse
// exclusion from capture as older systems do.
struct Recorder {
    // The records are static because the two hooks are plain function pointers and get no object
    // to write to. Consequently one set is shared by the windows alive at the same time.
    static inline std::vector<int> affinities;
    static inline std::vector<int> darkTitleBar;
    static inline bool refuseExclusion = false;

    // Records the request before deciding on it, so a refused attempt shows up too: with refusal
    // on, a fallback reads as 0x11 followed by 0x01. Only the exclusion value is refused; other
    // affinities still succeed.
    static BOOL WINAPI setAffinity(HWND, DWORD affinity)
    {
        affinities.push_back(int(affinity));
        return !(refuseExclusion && affinity == affinityExcludeFromCapture);
    }
    // Keeps just the dark-mode attribute passed as a BOOL, reduced to 1 or 0 so that lists compare
    // exactly. Other attributes succeed without a trace.
    static HRESULT WINAPI setAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size)
    {
        if (attribute == dwmUseImmersiveDarkMode && size == sizeof(BOOL))
            darkTitleBar.push_back(*static_cast<const BOOL *>(value) ? 1 : 0);
        return S_OK;
    }
    // Starts a test from a clean state: empty records, hooks installed, default engine settings
    // and an empty engine log. Construct it before the window, whose creation already calls the
    // hooks, and before changing testEngineConfig(), because those changes would be reset here.
    // Nothing is put back on destruction; the hooks stay until replaced.
    Recorder()
    {
        affinities.clear();
        darkTitleBar.clear();
        refuseExclusion = false;
        systemCalls() = {&setAffinity, &setAttribute};
        testEngineConfig() = {};
        testEngineLog().clear();
    }
};

// Runs what is queued without blocking on an empty queue, as GetMessageW would. The three rounds
// with a short sleep also catch messages that arrive slightly later, such as those that follow
// from showing a window.
void pumpMessages()
{
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

engine::EngineProject project()
{
    engine::EngineProject project("data");
    project.setEntryPointArguments({"a"});
    return project;
}

bool create(EngineWindow &window)
{
    return window.Create(L"Velmora Events", Win32Window::Point(80, 60), Win32Window::Size(1440, 900));
}

// Looks the class up by name in this module and uses only the result of the lookup; the class
// details are discarded.
bool classRegistered()
{
    WNDCLASSW info{};
    return GetClassInfoW(GetModuleHandleW(nullptr), Win32Window::windowClassName, &info) != 0;
}

std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// With a length of -1 the conversion counts and writes the terminating null as well, so the string
// is made one unit too long and then cut: "abc" needs 4 units and ends with 3, and an empty string
// needs 1 and ends with 0.
std::wstring widen(const std::string &utf8)
{
    std::wstring out(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), int(out.size()));
    out.resize(out.size() - 1);
    return out;
}

// Two lowercase digits per byte, so text passes through the child's output as plain ASCII. The
// loop variable is unsigned because a negative char would index outside the digits: byte 0xC3
// splits into 12 and 3 and gives "c3".
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The initial exit code stands for a child that could not be started. It differs from the 0 and 1
// the tests expect, so such a run fails its checks.
struct ChildRun {
    DWORD exitCode = 0xffffffff;
    std::string output;
};

// Runs `commandLine` and returns its exit code and its standard output. `debug` runs it under this
// process as its debugger.
ChildRun runChild(std::wstring commandLine, DWORD flags = 0, bool debug = false)
{
    // The pipe is created inheritable so that the child can receive the write end; the read end is
    // then taken out of inheritance, as it belongs to this process alone.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // Output and error share one pipe, so anything the child writes to its error stream also lands
    // in run.output.
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    ChildRun run;
    // CreateProcessW may write into the command line, which is why the string is taken by value
    // and passed as a mutable buffer. Handle inheritance must be on for the standard handles to
    // reach the child.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        flags | (debug ? DEBUG_ONLY_THIS_PROCESS : 0), nullptr, nullptr, &startup, &process)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return run;
    }
    // The child holds its own copy by now. Keeping this one would leave the pipe open for writing
    // after the child has ended.
    CloseHandle(writeEnd);
    // A debugged process stands still at each event until it is continued, so this loop has to run
    // for the child to make progress. The exit event is continued as well before leaving,
    // otherwise the process could not finish and the wait below would run into its timeout.
    if (debug) {
        DEBUG_EVENT event{};
        while (WaitForDebugEvent(&event, 60000)) {
            // The file handles delivered with process-creation and DLL-load events belong to the
            // debugger, which has to close them.
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            const bool done = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            if (done)
                break;
        }
    }
    // Helper processes of the system may keep the pipe open: read what is there once the child
    // has ended, without waiting for the pipe to close.
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    char buffer[4096];
    DWORD available = 0, read = 0;
    // Peeking first keeps ReadFile from blocking on an empty pipe that someone else still holds
    // open. As reading begins only after the wait, a child's output has to fit into the pipe's
    // buffer; a child that filled it would stall until the timeout.
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0
           && ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        for (DWORD i = 0; i < read; ++i) {
            // Text-mode output on Windows ends lines with "\r\n"; dropping the carriage return
            // lets expected strings use "\n" alone.
            if (buffer[i] != '\r')
                run.output += buffer[i];
        }
    }
    CloseHandle(readEnd);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

// A file that cannot be opened gives an empty list, the same as an empty file. The newline at the
// end of the last record adds no extra empty line.
std::vector<std::string> readLines(const std::wstring &path)
{
    std::vector<std::string> lines;
    FILE *file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return lines;
    std::string text;
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, read);
    std::fclose(file);
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Runs the program built with the stand-in engine; the engine's records come back as lines.
struct ProgramRun {
    DWORD exitCode = 0xffffffff;
    std::vector<std::string> log;
};
// The mode and the log path travel in environment variables, which the child copies when it
// starts; they must be set before runChild and are removed afterwards so that later children do
// not see them. The log is deleted beforehand because the engine appends to it, and read only once
// the child has ended.
ProgramRun runProgram(const std::string &mode, const std::wstring &arguments, DWORD flags = 0, bool debug = false)
{
    const std::wstring logPath = programFolder() + L"engine-log-" + std::to_wstring(GetTickCount64()) + L".txt";
    DeleteFileW(logPath.c_str());
    SetEnvironmentVariableW(L"VELMORA_TEST_ENGINE", widen(mode).c_str());
    SetEnvironmentVariableW(L"VELMORA_TEST_ENGINE_LOG", logPath.c_str());
    const ChildRun child = runChild(L"\"" + programFolder() + L"velmora_events.exe\" " + arguments, flags, debug);
    SetEnvironmentVariableW(L"VELMORA_TEST_ENGINE", nullptr);
    SetEnvironmentVariableW(L"VELMORA_TEST_ENGINE_LOG", nullptr);
    ProgramRun run{child.exitCode, readLines(logPath)};
    DeleteFileW(logPath.c_str());
    return run;
}

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// Argument conversion

WIN_TEST(utf8FromUtf16ConvertsOrGivesEmpty)
{
    // A null pointer is accepted and treated like empty text.
    CHECK_EQ(Utf8FromUtf16(nullptr), std::string());
    CHECK_EQ(Utf8FromUtf16(L""), std::string());
    CHECK_EQ(Utf8FromUtf16(L"plain"), std::string("plain"));
    // Each of these four letters takes two bytes in UTF-8: U+0642 becomes D9 82. The emoji in the
    // next check is a surrogate pair in UTF-16 and must come out as one four-byte sequence.
    CHECK_EQ(Utf8FromUtf16(L"\u0642\u0627\u0639\u0629"), std::string("\xD9\x82\xD8\xA7\xD8\xB9\xD8\xA9"));
    CHECK_EQ(Utf8FromUtf16(L"caf\u00E9 \U0001F389"), std::string("caf\xC3\xA9 \xF0\x9F\x8E\x89"));
    // Lone surrogates are not UTF-16 text.
    const wchar_t loneHigh[] = {L'a', 0xD800, L'b', 0};
    const wchar_t loneLow[] = {0xDC00, 0};
    // One bad unit makes the whole result empty: the valid letters around the lone surrogate are
    // not kept.
    CHECK_EQ(Utf8FromUtf16(loneHigh), std::string());
    CHECK_EQ(Utf8FromUtf16(loneLow), std::string());
    // At most 32767 units are read.
    const std::wstring longText(40000, L'x');
    // Text over the limit is cut, not rejected. Each x is one byte in UTF-8, so 40000 units give
    // exactly 32767 bytes.
    CHECK_EQ(Utf8FromUtf16(longText.c_str()).size(), std::size_t(32767));
}

// Starts this same executable again with --print-arguments, which makes wmain print what
// GetCommandLineArguments returns. The program name is left out, and an argument that cannot be
// converted stays as an empty entry, so "last" is still the seventh and does not move up.
WIN_TEST(commandLineArgumentsKeepTheirPlaces)
{
    const wchar_t loneSurrogate[] = {L'"', 0xD800, L'"', 0};
    const std::wstring commandLine = L"\"" + programFolder() + L"runner_tests.exe\" --print-arguments"
                                     L" \"h\u00E9llo w\u00F6rld\" \"\" plain \u0642\u0627\u0639\u0629 "
                                     + std::wstring(loneSurrogate) + L" last";
    const ChildRun run = runChild(commandLine);
    CHECK_EQ(run.exitCode, DWORD(0));
    std::vector<std::string> expected = {"--print-arguments", "h\xC3\xA9llo w\xC3\xB6rld", "", "plain",
                                         "\xD9\x82\xD8\xA7\xD8\xB9\xD8\xA9", "", "last"};
    std::string expectedOutput;
    for (const std::string &argument : expected)
        expectedOutput.append("[").append(hex(argument)).append("]\n");
    CHECK_EQ(run.output, expectedOutput);
}

// Start and end of the program

WIN_TEST(programShowsItsWindowAfterTheFirstFrameAndEndsWithZero)
{
    const ProgramRun run = runProgram("close-after-frame", L"\"h\u00E9llo\" \"\"");
    CHECK_EQ(run.exitCode, DWORD(0));
    const std::vector<std::string> expected = {
        "engine created, assets data\\velmora_assets, icu data\\icudtl.dat, module data\\app.so, entry default, arguments <h\xC3\xA9llo><>",
        "view 1424x861",
        "frame, window hidden",
        "plugin velmora_file_selector",
        "plugin velmora_secure_storage",
        "plugin velmora_printing",
        "plugin velmora_url_launcher",
        "frame, window hidden",
        "after the frame, window visible",
        "capture protection answered null",
        "view controller destroyed, window channel closed",
    };
    std::vector<std::string> log = run.log;
    // The view's size depends on the frame the system draws; it is checked in-process.
    if (log.size() > 2 && log[2].rfind("view ", 0) == 0)
        log[2] = "view 1424x861";
    log.erase(log.begin());  // the console line, checked below
    CHECK_EQ(log, expected);
}

WIN_TEST(programEndsWithOneWhenTheEngineYieldsNoView)
{
    const ProgramRun run = runProgram("no-view", L"");
    CHECK_EQ(run.exitCode, DWORD(1));
    CHECK(contains(run.log, "no view"));
    for (const std::string &line : run.log)
        CHECK(line.find("visible") == std::string::npos && line.rfind("frame", 0) != 0);
}

WIN_TEST(consoleOnlyFromAConsoleOrUnderADebugger)
{
    // Started from this console program: the runner attaches to the parent's console.
    const bool parentHasConsole = GetConsoleWindow() != nullptr;
    ProgramRun run = runProgram("no-view", L"");
    if (parentHasConsole)
        CHECK(contains(run.log, "console present"));
    CHECK(!contains(run.log, "output streams resynchronised"));

    // Started without a console and without a debugger: none exists.
    run = runProgram("no-view", L"", DETACHED_PROCESS);
    CHECK(contains(run.log, "console absent"));
    CHECK(!contains(run.log, "output streams resynchronised"));

    // Under a debugger without a parent console: a new console opens and the engine follows it.
    run = runProgram("no-view", L"", DETACHED_PROCESS, true);
    CHECK(contains(run.log, "output streams resynchronised"));
    CHECK(contains(run.log, "console present"));
}

// The window

WIN_TEST(windowIsCreatedHiddenAtTheScaledFrameAndShownAfterAFrame)
{
    // At 144 DPI the scale is 1.5, so the origin (80, 60) becomes (120, 90) and the size 1440x900
    // becomes 2160x1350; at 96 DPI the numbers stay as given.
    for (UINT dpi : {96u, 144u}) {
        Recorder recorder;
        testEngineConfig().monitorDpi = dpi;
        EngineWindow window(project());
        CHECK(create(window));
        HWND handle = window.GetHandle();
        CHECK(!IsWindowVisible(handle));
        RECT frame{};
        GetWindowRect(handle, &frame);
        const double scale = dpi / 96.0;
        CHECK_EQ(frame.left, LONG(80 * scale));
        CHECK_EQ(frame.top, LONG(60 * scale));
        CHECK_EQ(frame.right - frame.left, LONG(1440 * scale));
        CHECK_EQ(frame.bottom - frame.top, LONG(900 * scale));

        // The engine's view fills the client area as the window's only child.
        HWND view = FindWindowExW(handle, nullptr, L"VelmoraTestEngineView", nullptr);
        CHECK(view != nullptr);
        RECT client{}, viewRect{};
        GetClientRect(handle, &client);
        GetClientRect(view, &viewRect);
        CHECK_EQ(viewRect.right, client.right);
        CHECK_EQ(viewRect.bottom, client.bottom);
        // Index 2 holds because Recorder emptied the log: the console line and the engine line
        // come first, then the view. The engine must have been given the client size, not the
        // frame size.
        CHECK_EQ(testEngineLog()[2], "view " + std::to_string(client.right) + "x" + std::to_string(client.bottom));

        // The redraw is only posted during creation, so the window can stay hidden until messages
        // are pumped; the frame callback then shows it.
        pumpMessages();
        CHECK(IsWindowVisible(handle));
        CHECK(contains(testEngineLog(), "after the frame, window visible"));
    }
}

WIN_TEST(windowClassIsRegisteredOnceAndGoesWithTheLastWindow)
{
    Recorder recorder;
    // Holds only if the windows of earlier tests are gone, as the class lives until the last
    // window is destroyed.
    CHECK(!classRegistered());
    auto first = std::make_unique<EngineWindow>(project());
    auto second = std::make_unique<EngineWindow>(project());
    CHECK(create(*first));
    CHECK(classRegistered());
    CHECK(create(*second));
    // A second Create on one object first destroys its earlier window.
    HWND earlier = second->GetHandle();
    CHECK(create(*second));
    CHECK(!IsWindow(earlier));
    CHECK(IsWindow(second->GetHandle()));

    // With one of the two windows left, the class must remain; removing it here would break the
    // survivor.
    first.reset();
    CHECK(classRegistered());
    second.reset();
    CHECK(!classRegistered());
}

WIN_TEST(windowHasAScaledMinimumSizeAndNoMaximum)
{
    Recorder recorder;
    EngineWindow window(project());
    CHECK(create(window));
    const UINT dpi = GetDpiForWindow(window.GetHandle());
    // Optional: the DPI is compared only when the environment names the value it was set up with.
    // Otherwise the test takes whatever the window reports.
    const char *expectedDpi = std::getenv("VELMORA_EXPECTED_DPI");
    if (expectedDpi)
        CHECK_EQ(dpi, UINT(std::atoi(expectedDpi)));
    // The window was made for the monitor's DPI, which is the system's here.
    RECT frame{};
    GetWindowRect(window.GetHandle(), &frame);
    CHECK_EQ(frame.right - frame.left, LONG(1440 * dpi / 96));
    CHECK_EQ(frame.bottom - frame.top, LONG(900 * dpi / 96));
    MINMAXINFO info{};
    // Arbitrary maximum values, placed in advance: finding them unchanged shows that the window
    // sets no maximum of its own.
    info.ptMaxTrackSize = {12345, 6789};
    CHECK_EQ(SendMessageW(window.GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), LRESULT(0));
    // The minimum is 900x640 at 96 DPI and grows with the window's DPI: at 144 it is 1350x960.
    CHECK_EQ(info.ptMinTrackSize.x, LONG(MulDiv(900, int(dpi), 96)));
    CHECK_EQ(info.ptMinTrackSize.y, LONG(MulDiv(640, int(dpi), 96)));
    CHECK_EQ(info.ptMaxTrackSize.x, LONG(12345));
    CHECK_EQ(info.ptMaxTrackSize.y, LONG(6789));
    std::printf("  minimum size at %u DPI: %ldx%ld\n", dpi, info.ptMinTrackSize.x, info.ptMinTrackSize.y);
}

WIN_TEST(engineSeesTopLevelMessagesFirst)
{
    Recorder recorder;
    testEngineConfig().claimedMessage = WM_APP + 7;
    testEngineConfig().claimedResult = 42;
    EngineWindow window(project());
    CHECK(create(window));
    // The result 42 can only come from the engine's claim, so the window must return it without
    // handling the message itself. WM_FONTCHANGE below is not claimed and therefore reaches the
    // window's own handling, which asks the engine to reload fonts.
    CHECK_EQ(SendMessageW(window.GetHandle(), WM_APP + 7, 0, 0), LRESULT(42));
    SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    CHECK(contains(testEngineLog(), "fonts reloaded"));
}

// Capture protection and the window channel

WIN_TEST(captureProtectionAtCreationFallsBackToMonitorOnly)
{
    for (bool refuse : {false, true}) {
        Recorder recorder;
        // Set after Recorder, which resets the flag, and before create, because the affinity is
        // requested during creation.
        Recorder::refuseExclusion = refuse;
        EngineWindow window(project());
        CHECK(create(window));
        CHECK_EQ(Recorder::affinities, (refuse ? std::vector<int>{0x11, 0x01} : std::vector<int>{0x11}));
    }
}

WIN_TEST(windowChannelAnswers)
{
    // One call on the window channel and what must follow; affinities lists the exact system calls
    // expected, in order, and is empty when the method is unknown.
    struct Case {
        const char *name;
        std::string method;
        EncodableValue arguments;
        bool refuseExclusion;
        bool implemented;
        std::vector<int> affinities;
    };
    // Only a boolean true turns protection on. A missing argument, the integer 1 and the text
    // "true" all count as off and give 0x00. Method names must match exactly: a different case or
    // a missing last letter is not implemented and makes no system call.
    const Case cases[] = {
        {"true", "setCaptureProtection", true, false, true, {0x11}},
        {"true, exclusion refused", "setCaptureProtection", true, true, true, {0x11, 0x01}},
        {"false", "setCaptureProtection", false, false, true, {0x00}},
        {"no argument", "setCaptureProtection", EncodableValue(), false, true, {0x00}},
        {"integer 1", "setCaptureProtection", 1, false, true, {0x00}},
        {"text true", "setCaptureProtection", "true", false, true, {0x00}},
        {"other case", "SetCaptureProtection", true, false, false, {}},
        {"prefix", "setCaptureProtectio", true, false, false, {}},
        {"other method", "close", EncodableValue(), false, false, {}},
    };
    for (const Case &c : cases) {
        std::printf("  case %s\n", c.name);
        Recorder recorder;
        EngineWindow window(project());
        CHECK(create(window));
        // Creation has already requested protection once; clearing that leaves only the calls made
        // by the channel. The refusal is switched on after creation for the same reason.
        Recorder::affinities.clear();
        Recorder::refuseExclusion = c.refuseExclusion;
        const auto answer = callPlatform("velmora/window", {c.method, c.arguments});
        CHECK(answer.has_value());
        if (!answer)
            continue;
        if (c.implemented) {
            // Success with no value, whatever the system said.
            CHECK(answer->kind == MethodAnswer::Kind::Success);
            CHECK(answer->value.isNull());
        } else {
            CHECK(answer->kind == MethodAnswer::Kind::NotImplemented);
        }
        CHECK_EQ(Recorder::affinities, c.affinities);
    }
}

WIN_TEST(windowChannelWorksWithTheRealSystemCalls)
{
    Recorder recorder;
    // Only the affinity call goes to the system; the title-bar hook stays the recording one. The
    // answer must be success with no value whether or not the system accepts the request, so the
    // test does not look at the effect.
    systemCalls() = {&SetWindowDisplayAffinity, systemCalls().dwmSetWindowAttribute};
    EngineWindow window(project());
    CHECK(create(window));
    for (bool on : {true, false}) {
        const auto answer = callPlatform("velmora/window", {"setCaptureProtection", on});
        CHECK(answer && answer->kind == MethodAnswer::Kind::Success && answer->value.isNull());
    }
}

WIN_TEST(closingReleasesTheChannelBeforeTheEngine)
{
    Recorder recorder;
    EngineWindow window(project());
    CHECK(create(window));
    CHECK(platformChannelOpen("velmora/window"));
    window.SetQuitOnClose(true);
    // DestroyWindow sends its messages synchronously, so the handle and the log can be checked
    // right after it without pumping.
    DestroyWindow(window.GetHandle());
    CHECK(window.GetHandle() == nullptr);
    CHECK(contains(testEngineLog(), "view controller destroyed, window channel closed"));
    MSG message;
    // Closing must post WM_QUIT because SetQuitOnClose is on. Removing it here also keeps it out
    // of the queue of later tests.
    CHECK(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK_EQ(message.wParam, WPARAM(0));
}

// The title bar

WIN_TEST(titleBarFollowsTheThemeSetting)
{
    const wchar_t *key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    // The harness seeds AppsUseLightTheme = 0 with `wine reg add` before this run.
    const char *seeded = std::getenv("VELMORA_SEEDED_LIGHT_THEME");
    // The seed is required: without it the test fails here and the first title-bar check is
    // skipped. A seed of 0, meaning no light theme, must give a dark title bar, recorded as 1.
    CHECK(seeded != nullptr);
    Recorder recorder;
    EngineWindow window(project());
    CHECK(create(window));
    if (seeded)
        CHECK_EQ(Recorder::darkTitleBar, std::vector<int>{std::atoi(seeded) == 0 ? 1 : 0});

    // A change of the setting alone does nothing; the colour-change message applies it.
    DWORD light = 1;
    CHECK_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light), LONG(ERROR_SUCCESS));
    CHECK_EQ(Recorder::darkTitleBar.size(), std::size_t(1));
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    // The 1 comes from creation with the seeded 0, the 0 from the message after the setting became
    // 1.
    CHECK_EQ(Recorder::darkTitleBar, (std::vector<int>{1, 0}));

    // A missing setting leaves the title bar alone.
    CHECK_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme"), LONG(ERROR_SUCCESS));
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    CHECK_EQ(Recorder::darkTitleBar.size(), std::size_t(2));
    // A value of another type is not read either.
    const wchar_t text[] = L"0";
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_SZ, text, sizeof text);
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    CHECK_EQ(Recorder::darkTitleBar.size(), std::size_t(2));

    // Puts the seeded value back as a number, so that whatever runs next does not find the text
    // value written above; without a seed it writes 1.
    DWORD original = seeded ? DWORD(std::atoi(seeded)) : 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &original, sizeof original);
}

// The program's resources

WIN_TEST(programCarriesItsVersionIconAndManifest)
{
    const std::wstring exe = programFolder() + L"velmora_events.exe";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    CHECK(size > 0);
    std::vector<char> block(size);
    CHECK(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // VerQueryValueW returns pointers into block, so block must outlive fixed and the strings read
    // below.
    CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    if (fixed) {
        CHECK_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(0, 1)));
        CHECK_EQ(fixed->dwFileVersionLS, DWORD(MAKELONG(13, 6)));
        CHECK_EQ(fixed->dwProductVersionMS, DWORD(MAKELONG(0, 1)));
        CHECK_EQ(fixed->dwFileType, DWORD(VFT_APP));
        CHECK_EQ(fixed->dwFileOS, DWORD(VOS__WINDOWS32));
        // Only flags marked valid by the mask count; none of them may be set.
        CHECK_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, DWORD(0));
    }
    const std::pair<const wchar_t *, const char *> strings[] = {
        {L"CompanyName", "Velmora"}, {L"FileDescription", "Velmora Events"},
        {L"FileVersion", "1.0.6+13"}, {L"InternalName", "velmora_events"},
        {L"OriginalFilename", "velmora_events.exe"}, {L"ProductName", "Velmora Events"},
        {L"ProductVersion", "1.0.6+13"},
    };
    for (const auto &[name, expected] : strings) {
        // Reset to null for each string, so a missing one compares as empty text and not as the
        // previous value.
        wchar_t *value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        CHECK(VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length));
        CHECK_EQ(value ? Utf8FromUtf16(value) : std::string(), std::string(expected));
    }

    // Mapped as data only: the resources can be read and none of the program's code runs.
    HMODULE program = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(program != nullptr);
    if (!program)
        return;
    HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14));
    CHECK(group != nullptr);
    if (group) {
        // The group directory: a 6-byte header and 14 bytes per image.
        const auto *bytes = static_cast<const unsigned char *>(LockResource(LoadResource(program, group)));
        // The count is a little-endian word at offset 4, after two other words. Entries follow at
        // offset 6, so the third one starts at 6 + 14 * 2 = 34.
        const int count = bytes[4] | (bytes[5] << 8);
        std::vector<int> sizes;
        for (int i = 0; i < count; ++i) {
            const unsigned char *entry = bytes + 6 + 14 * i;
            // A width is stored in a single byte, where 0 stands for 256. The word at offset 6 of
            // the entry is the colour depth, and the order of the sizes is checked too.
            sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
            CHECK_EQ(entry[6] | (entry[7] << 8), 32);
        }
        CHECK_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
    }
    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    CHECK(manifest != nullptr);
    if (manifest) {
        const char *text = static_cast<const char *>(LockResource(LoadResource(program, manifest)));
        // Resource data has no terminating null, so the length must come from SizeofResource. The
        // copy is made while the module is still loaded.
        const std::string xml(text, SizeofResource(program, manifest));
        CHECK(xml.find("PerMonitorV2") != std::string::npos);
        CHECK(xml.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
        CHECK(xml.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    }
    FreeLibrary(program);
}

// Without arguments all tests run; with a test's exact name only that one does, and a name that
// matches none runs nothing and ends with 0. The --print-arguments branch comes first because it
// serves the child of the command-line test, whose output must hold nothing but the arguments.
int wmain(int argc, wchar_t **argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--print-arguments") {
        for (const std::string &argument : GetCommandLineArguments())
            std::printf("[%s]\n", hex(argument).c_str());
        return 0;
    }
    int passed = 0, failed = 0;
    for (const TestCase &test : testCases()) {
        if (argc > 1 && std::wstring(argv[1]) != widen(test.name))
            continue;
        // A test counts as failed once, however many of its checks fail.
        const int before = failedChecks;
        std::printf("%s\n", test.name);
        // Writes the name out before the test starts, so it is visible even if the test brings the
        // process down.
        std::fflush(stdout);
        test.run();
        if (failedChecks == before)
            ++passed;
        else
            ++failed;
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
