#pragma once

#include <windows.h>

#include <string>

namespace velmora {

// A DPI-aware top-level Win32 window, created hidden. Subclasses host content in it through
// OnCreate / OnDestroy and MessageHandler.
class Win32Window {
public:
    struct Point {
        int x;
        int y;
        Point(int x, int y) : x(x), y(y) {}
    };
    struct Size {
        int width;
        int height;
        Size(int width, int height) : width(width), height(height) {}
    };

    // The window class every Win32Window uses.
    static constexpr const wchar_t *windowClassName = L"VELMORA_EVENTS_WINDOW";

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden at `origin` with `size`, both in logical pixels scaled for the
    // monitor nearest to the origin. True when the window exists and OnCreate succeeded.
    bool Create(const std::wstring &title, const Point &origin, const Size &size);
    void Show();
    void Destroy();
    // Makes `content` the window's only child, filling its client area.
    void SetChildContent(HWND content);
    HWND GetHandle() const { return window_handle_; }
    // When set, destroying the window posts the quit message.
    void SetQuitOnClose(bool quit_on_close) { quit_on_close_ = quit_on_close; }
    RECT GetClientArea();

protected:
    virtual LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnCreate();
    virtual void OnDestroy();

private:
    friend class WindowClassRegistrar;

    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window *GetThisFromHandle(HWND window) noexcept;

    bool quit_on_close_ = false;
    HWND window_handle_ = nullptr;
    HWND child_content_ = nullptr;
};

// Sets the title bar of `window` dark or light after the user's "AppsUseLightTheme" setting; a
// missing or unreadable setting leaves it as it is.
void UpdateTheme(HWND window);

} // namespace velmora
