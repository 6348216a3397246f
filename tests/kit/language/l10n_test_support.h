#pragma once

#include <QCoreApplication>

namespace velmora::test {

// Lets a language change reach every window: Qt delivers it to windows through posted events.
inline void settleLanguageChange()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace velmora::test
