/*
 * Keeps one shared, replaceable table of system functions, handed out by reference.
 */
#include "system_calls.h"

#include <dwmapi.h>

namespace velmora {

SystemCalls &systemCalls()
{
    static SystemCalls calls{&::SetWindowDisplayAffinity, &::DwmSetWindowAttribute};
    return calls;
}

} // namespace velmora
