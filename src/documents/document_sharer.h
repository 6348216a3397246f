#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace velmora {

// Hands one finished PDF document to the platform's printing and sharing step, which offers the
// file to the user under `fileName` (on the desktop: save as…, print…). The task ends when that
// step ends, whatever the user chose; it throws when the step itself fails. The name has already
// been made safe for file systems (`shareDocument` does it).
class DocumentSharer {
public:
    virtual ~DocumentSharer() = default;
    virtual QCoro::Task<void> share(QByteArray pdf, QString fileName) = 0;
};

} // namespace velmora
