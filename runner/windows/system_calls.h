#pragma once

// The two system calls whose effect no test can observe outside a real Windows desktop (Wine
// accepts neither): tests put recorders in their place. Everything else calls the system directly.

#include <windows.h>

namespace velmora {

struct SystemCalls {
    BOOL(WINAPI *setWindowDisplayAffinity)(HWND window, DWORD affinity);
    HRESULT(WINAPI *dwmSetWindowAttribute)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
};

// The calls in use; the system's own unless a test replaced them.
SystemCalls &systemCalls();

// Display affinities (the names exist only in newer SDK headers).
inline constexpr DWORD affinityNone = 0x00;
inline constexpr DWORD affinityMonitor = 0x01;
inline constexpr DWORD affinityExcludeFromCapture = 0x11;
// DWMWA_USE_IMMERSIVE_DARK_MODE.
inline constexpr DWORD dwmUseImmersiveDarkMode = 20;

} // namespace velmora
