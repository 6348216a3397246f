/*
 * Loads the module as a library and reaches its state through functions looked up by name. A
 * function that cannot be resolved gives a harmless default: no reset, no records or a null host.
 * `project` points the engine at the same library file.
 */
#pragma once

// Access to the stand-in application module (tests/platform/engine/fixture_app.cpp) from tests
// that start it through the engine.

#include "platform/engine/app_host.h"
#include "platform/engine/engine_client.h"

#include <QLibrary>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::test {

class FixtureApp {
public:
    explicit FixtureApp(const QString &path) : m_library(path)
    {
        m_library.load();
        // `QLibrary` does not unload on destruction, so records of an earlier test could otherwise
        // still be there.
        reset();
    }

    bool loaded() const { return m_library.isLoaded(); }
    QString path() const { return m_library.fileName(); }

    void reset()
    {
        if (auto fn = reinterpret_cast<void (*)()>(m_library.resolve("velmora_fixture_reset")))
            fn();
    }
    std::vector<std::string> records()
    {
        using Fn = const std::vector<std::string> *(*)();
        auto fn = reinterpret_cast<Fn>(m_library.resolve("velmora_fixture_records"));
        // The list is copied, so a later `reset` does not change what the caller holds.
        return fn ? *fn() : std::vector<std::string>();
    }
    bool recorded(const std::string &line) { return indexOf(line) >= 0; }
    int indexOf(const std::string &line)
    {
        // Both iterators must come from one copy, as each call of `records` returns a new one.
        // With records a, b, b the index of b is 1, the first match, and that of c is -1.
        const std::vector<std::string> all = records();
        auto it = std::find(all.begin(), all.end(), line);
        return it == all.end() ? -1 : int(it - all.begin());
    }
    engine::AppHost *host()
    {
        using Fn = engine::AppHost *(*)();
        auto fn = reinterpret_cast<Fn>(m_library.resolve("velmora_fixture_host"));
        return fn ? fn() : nullptr;
    }

    // A project that starts this module with `arguments`.
    engine::EngineProject project(std::vector<std::string> arguments = {}) const
    {
        engine::EngineProject project("data");
        project.setAppModulePath(m_library.fileName().toStdString());
        project.setEntryPointArguments(std::move(arguments));
        return project;
    }

private:
    QLibrary m_library;
};

} // namespace velmora::test
