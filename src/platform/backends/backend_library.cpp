#include "platform/backends/backend_library.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <memory>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace velmora {
namespace {

// Every library loaded here, kept to the end: what the backends made lives in them. The list is
// never destroyed, so the libraries stay reachable (and unloaded by nothing) until the process ends.
QMutex librariesLock;
QList<QLibrary *> &loadedLibraries()
{
    static auto *libraries = new QList<QLibrary *>;
    return *libraries;
}

QFunctionPointer load(const QString &file, const char *entry, QStringList &problems)
{
    auto library = std::make_unique<QLibrary>(file);
    if (QFunctionPointer found = library->resolve(entry)) {
        QMutexLocker lock(&librariesLock);
        loadedLibraries().append(library.release());
        return found;
    }
    problems.append(library->errorString());
    return nullptr;
}

// What looking for one library gave: its entry, or why there is none.
struct Outcome {
    QFunctionPointer entry = nullptr;
    QString problem;
};

Outcome find(const char *name)
{
    const char *entry = name;
#if defined(Q_OS_UNIX)
    if (auto found = reinterpret_cast<QFunctionPointer>(dlsym(RTLD_DEFAULT, entry)))
        return {found, {}};
#endif
    const QString file = QString::fromLatin1(name);
    QStringList problems;
    QFunctionPointer found = load(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + file, entry, problems);
    if (!found)
        found = load(file, entry, problems);
    if (found)
        return {found, {}};
    return {nullptr, QStringLiteral("%1 could not be loaded: %2").arg(file, problems.join(QStringLiteral("; ")))};
}

} // namespace

QFunctionPointer resolveBackendEntry(const char *name, QString *problem)
{
    // Each library is looked for once: a library loaded from the data folder is not visible to
    // dlsym (it is loaded locally), and a missing one stays missing, so asking again would only
    // open the files again.
    static QMutex outcomesLock;
    static auto *outcomes = new QHash<QByteArray, Outcome>;
    QMutexLocker lock(&outcomesLock);
    auto known = outcomes->constFind(QByteArray(name));
    if (known == outcomes->constEnd())
        known = outcomes->insert(QByteArray(name), find(name));
    if (!known->entry && problem)
        *problem = known->problem;
    return known->entry;
}

} // namespace velmora
