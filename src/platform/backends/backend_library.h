#pragma once

// Backend libraries. What needs Qt PDF and Qt Print Support (printing) or Qt SVG (drawing icons)
// lives in a shared library of its own with one exported entry function, so the program does not
// load those modules, and what they bring, at every start: each costs the first frame 15-30 ms.
// The program keeps the libraries in its data folder beside the application module
// (data/<name>.so); a program that links one (a test) has it already; Windows builds link them.

#include <QString>
#include <QtGlobal>

namespace velmora {

// The entry function of the backend library `name` (its target and file name, such as
// "velmora_print_backend"; its one exported function has the same name), loading the library on
// first use: from the process when it is already there, else data/<name> beside the program, else
// <name> on the system's library path. Null when none has it, with why in `problem`. A loaded
// library stays loaded until the process ends; each name is looked for once, and later calls give
// the same answer.
QFunctionPointer resolveBackendEntry(const char *name, QString *problem);

// The backend object that library's entry function gives (made once, by the library), or null
// with why in `problem`.
template <typename Backend>
Backend *loadBackend(const char *name, QString *problem)
{
    using Entry = Backend *(*)();
    const auto entry = reinterpret_cast<Entry>(resolveBackendEntry(name, problem));
    return entry ? entry() : nullptr;
}

} // namespace velmora
