/*
 * Creates a hidden top-level window, scaled to its monitor, and routes its messages to the owning
 * object. The object's pointer travels through CreateWindowExW to WndProc, which stores it in the
 * window, so that later messages find MessageHandler and its overrides. One window class serves
 * the objects and is dropped with the last of them, by a count kept in constructor and destructor.
 * Destruction can start from Destroy or from the system's WM_DESTROY, and both paths meet in
 * OnDestroy.
 */
#include "win32_window.h"

#include "platform/engine/engine_c_api.h"
#include "resource.h"
#include "system_calls.h"

#include <dwmapi.h>

namespace velmora {

namespace {

constexpr const wchar_t *themeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t *themeValue = L"AppsUseLightTheme";

// Live Win32Window objects; the window class goes with the last one.
int activeWindowCount = 0;

// Turns on the scaling of the non-client area on systems that offer it (it is not in every
// version's headers, so it is looked up).
void EnableFullDpiSupportIfAvailable(HWND window)
{
    // User32 is already loaded in a process with windows, so this only adds a reference, which
    // FreeLibrary gives back.
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

int Scale(int source, double scale_factor)
{
    // The cast drops the fraction: 101 at a factor of 1.25 is 126.25 and becomes 126.
    return static_cast<int>(source * scale_factor);
}

} // namespace

// Registers the window class once and unregisters it when no window object is left. One UI
// thread touches it, so it needs no lock.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar *GetInstance()
    {
        static WindowClassRegistrar instance;
        return &instance;
    }

    const wchar_t *GetWindowClass()
    {
        if (!class_registered_) {
            WNDCLASSW window_class{};
            window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
            window_class.lpszClassName = Win32Window::windowClassName;
            window_class.style = CS_HREDRAW | CS_VREDRAW;
            window_class.cbClsExtra = 0;
            window_class.cbWndExtra = 0;
            window_class.hInstance = GetModuleHandleW(nullptr);
            window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            // Without a brush the system does not erase the client area before the content paints.
            window_class.hbrBackground = nullptr;
            window_class.lpszMenuName = nullptr;
            window_class.lpfnWndProc = Win32Window::WndProc;
            RegisterClassW(&window_class);
            class_registered_ = true;
        }
        return Win32Window::windowClassName;
    }

    void UnregisterWindowClass()
    {
        UnregisterClassW(Win32Window::windowClassName, nullptr);
        class_registered_ = false;
    }

private:
    bool class_registered_ = false;
};

Win32Window::Win32Window()
{
    ++activeWindowCount;
}

Win32Window::~Win32Window()
{
    // The count drops first, so that Destroy sees zero for the last object and unregisters the
    // class. Virtual calls from here reach only this class's versions, so a subclass releases its
    // own content in its destructor.
    --activeWindowCount;
    Destroy();
}

bool Win32Window::Create(const std::wstring &title, const Point &origin, const Size &size)
{
    // A second Create replaces the first window; this object is still counted, so the class stays
    // registered.
    Destroy();
    const wchar_t *window_class = WindowClassRegistrar::GetInstance()->GetWindowClass();

    const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = VelmoraGetDpiForMonitor(monitor);
    const double scale_factor = dpi / 96.0;

    // Without WS_VISIBLE the window stays hidden until Show. At 144 DPI the factor is 1.5, and 900
    // by 640 becomes 1350 by 960. The last argument comes back as lpCreateParams in WM_NCCREATE.
    HWND window = CreateWindowExW(0, window_class, title.c_str(), WS_OVERLAPPEDWINDOW,
                                  Scale(origin.x, scale_factor), Scale(origin.y, scale_factor),
                                  Scale(size.width, scale_factor), Scale(size.height, scale_factor),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    UpdateTheme(window);
    return OnCreate();
}

void Win32Window::Show()
{
    ShowWindow(window_handle_, SW_SHOWNORMAL);
}

LRESULT CALLBACK Win32Window::WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto *create_struct = reinterpret_cast<CREATESTRUCT *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create_struct->lpCreateParams));
        auto *that = static_cast<Win32Window *>(create_struct->lpCreateParams);
        EnableFullDpiSupportIfAvailable(window);
        // Set before CreateWindowExW returns, because messages sent during creation, such as
        // WM_SIZE, already use the handle. Messages before WM_NCCREATE find no object and go to
        // DefWindowProcW.
        that->window_handle_ = window;
    } else if (Win32Window *that = GetThisFromHandle(window)) {
        return that->MessageHandler(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // The window is already going, so the cleared handle keeps Destroy from calling
        // DestroyWindow again. When Destroy itself began this, OnDestroy runs twice, so overrides
        // must bear a repeat.
        window_handle_ = nullptr;
        Destroy();
        if (quit_on_close_)
            PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        auto *suggested = reinterpret_cast<RECT *>(lparam);
        // The suggested rectangle is already in physical pixels for the new DPI; the resize brings
        // WM_SIZE, which refits the child.
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        const RECT rect = GetClientArea();
        if (child_content_) {
            MoveWindow(child_content_, rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, TRUE);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (child_content_)
            SetFocus(child_content_);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        UpdateTheme(window);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::Destroy()
{
    OnDestroy();
    if (window_handle_) {
        DestroyWindow(window_handle_);
        window_handle_ = nullptr;
    }
    if (activeWindowCount == 0)
        WindowClassRegistrar::GetInstance()->UnregisterWindowClass();
}

Win32Window *Win32Window::GetThisFromHandle(HWND window) noexcept
{
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::SetChildContent(HWND content)
{
    child_content_ = content;
    // The parent is set first, because MoveWindow reads a child's coordinates relative to its
    // parent's client area.
    SetParent(content, window_handle_);
    const RECT frame = GetClientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(child_content_);
}

RECT Win32Window::GetClientArea()
{
    RECT frame{};
    GetClientRect(window_handle_, &frame);
    return frame;
}

bool Win32Window::OnCreate()
{
    return true;
}

void Win32Window::OnDestroy()
{
}

void UpdateTheme(HWND window)
{
    DWORD light_mode = 0;
    DWORD light_mode_size = sizeof(light_mode);
    const LSTATUS result = RegGetValueW(HKEY_CURRENT_USER, themeKey, themeValue, RRF_RT_REG_DWORD,
                                        nullptr, &light_mode, &light_mode_size);
    if (result != ERROR_SUCCESS)
        return;
    // A stored 0 turns the dark title bar on; 1, or any other number, turns it off.
    const BOOL enable_dark_mode = light_mode == 0;
    systemCalls().dwmSetWindowAttribute(window, dwmUseImmersiveDarkMode, &enable_dark_mode,
                                        sizeof(enable_dark_mode));
}

} // namespace velmora
