#pragma once

#include "support/test_support.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_theme.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <memory>

namespace velmora::test {

// Puts the kit's theme for a language into effect, with animations off so every change shows at
// once, and the language's locale as the default for new views.
inline void useKitTheme(const QString &language, double textScale = 1.0)
{
    AppMotion::setEnabled(false);
    QLocale::setDefault(QLocale(language == QLatin1String("ar") ? QStringLiteral("ar_EG") : QStringLiteral("en_US")));
    AppTheme::apply(AppTheme::light(language, textScale));
}

// A top-level window standing in for the main window: the language's locale and direction, the
// page colour, `width` by `height`, shown.
inline std::unique_ptr<QWidget> makeWindow(int width, int height, const QString &language = QStringLiteral("en"))
{
    auto window = std::make_unique<QWidget>();
    const bool arabic = language == QLatin1String("ar");
    window->setLocale(QLocale(arabic ? QStringLiteral("ar_EG") : QStringLiteral("en_US")));
    window->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    window->setAutoFillBackground(true);
    window->resize(width, height);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get(), patience(5000)))
        qWarning("The test window did not become active.");
    QApplication::processEvents();
    return window;
}

// Types `text` into `widget` one character at a time, as a keyboard of any language would
// (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Lets posted layout requests and queued calls run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace velmora::test
