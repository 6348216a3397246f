#pragma once

#include <QByteArrayView>
#include <QString>

namespace velmora {

// Replaces the file at `path` with `bytes` so that a crash or a power cut leaves either the old
// file or the new one whole, never a mix: the bytes go to `path` + ".part" (replacing any such
// file), are flushed to the disk, and the part file then takes the place of `path` in one step
// (`rename`; `MoveFileExW` with replace and write-through on Windows, since `QFile::rename` does
// not replace). Missing folders of `path` are made first. On failure `std::runtime_error` says
// which step failed (no data), the old file is as it was and the part file is removed.
void replaceFileAtomically(const QString &path, QByteArrayView bytes);

} // namespace velmora
