/*
 * Writes new content to a part file beside the target, flushes it, and then moves it over the
 * target. Each platform has its own writePartFile() and movePartFile() with the same contract:
 * they return on success and throw through failedStep() otherwise. replaceFileAtomically() runs
 * them in that order and removes the part file when either throws.
 */
#include "network/offline/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// The message holds the step and the system's error number, but no path or content.
[[noreturn]] void failedStep(const char *step, int code)
{
    throw std::runtime_error(std::string("Replacing a file failed while ") + step + " (error " + std::to_string(code)
                             + ").");
}

#ifdef Q_OS_WIN

void writePartFile(const QString &part, QByteArrayView bytes)
{
    const std::wstring name = QDir::toNativeSeparators(part).toStdWString();
    // A share mode of 0 keeps others from opening the part file during the write; CREATE_ALWAYS
    // empties one left from an earlier run.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        failedStep("creating the part file", int(GetLastError()));
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Pieces of at most 1 GB (a DWORD count); <windows.h> makes min a macro, so no std::min here.
        const qsizetype left = bytes.size() - done;
        const DWORD piece = DWORD(left < qsizetype(1) << 30 ? left : qsizetype(1) << 30);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, piece, &written, nullptr)) {
            // The code is read before CloseHandle(), which may overwrite the last error.
            const int code = int(GetLastError());
            CloseHandle(file);
            failedStep("writing the part file", code);
        }
        done += qsizetype(written);
    }
    if (!FlushFileBuffers(file)) {
        const int code = int(GetLastError());
        CloseHandle(file);
        failedStep("flushing the part file", code);
    }
    if (!CloseHandle(file))
        failedStep("closing the part file", int(GetLastError()));
}

void movePartFile(const QString &part, const QString &path)
{
    const std::wstring from = QDir::toNativeSeparators(part).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(path).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failedStep("moving the part file into place", int(GetLastError()));
}

#else

void writePartFile(const QString &part, QByteArrayView bytes)
{
    const QByteArray name = QFile::encodeName(part);
    // Readable by its owner only: the vault is sealed, but nobody else needs to see it.
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        failedStep("creating the part file", errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than asked: if it takes 4096 of 10000, the next round
        // starts at offset 4096 with 5904 left. An interrupted call is simply repeated.
        const ssize_t written = ::write(file, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(file);
            failedStep("writing the part file", code);
        }
        done += qsizetype(written);
    }
    // The content must be on the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete data.
    if (::fsync(file) != 0) {
        const int code = errno;
        ::close(file);
        failedStep("flushing the part file", code);
    }
    if (::close(file) != 0)
        failedStep("closing the part file", errno);
}

void movePartFile(const QString &part, const QString &path)
{
    // rename() replaces an existing target in one step, but only within one file system, which
    // holds because the part file lies in the target's folder.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        failedStep("moving the part file into place", errno);
    // The rename itself lives in the folder: flush it too, so the new name survives a power cut.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Flushing the folder is a best effort: the new file is already in place, so a failure here is
    // not reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

#endif

} // namespace

void replaceFileAtomically(const QString &path, QByteArrayView bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder exists. It gives no error number, hence the 0.
    if (!QDir().mkpath(folder))
        failedStep("making its folder", 0);
    // The name is fixed for a given path, so two calls for the same path must not overlap, or they
    // would write to the same part file.
    const QString part = path + QStringLiteral(".part");
    try {
        writePartFile(part, bytes);
        movePartFile(part, path);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

} // namespace velmora
