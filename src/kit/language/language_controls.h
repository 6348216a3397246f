#pragma once

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_surfaces.h"

#include <QString>

class QButtonGroup;
class QRadioButton;

namespace velmora {

// The font family a language's own name is drawn in: the interface family of that language, with
// its face of `weight` registered (the other language's remaining faces wait until it is chosen).
QString languageFontFamily(const QString &languageCode, int weight);

// A small ghost button that switches to the other language: the translate icon and the other
// language's own name in that language's font ("العربية" while the interface is English, "English"
// while it is Arabic). Its state follows the widget's locale, which follows the interface language.
// A press selects the language with the locale controller of the container found above the
// button (`provideContainer`), and also announces it with `languageChosen`.
class LanguageToggle final : public AppButton {
    Q_OBJECT
public:
    explicit LanguageToggle(QWidget *parent = nullptr);

    // The language a press chooses.
    QString targetLanguage() const;

Q_SIGNALS:
    void languageChosen(const QString &languageCode);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
};

// An elevated white card holding one radio row per language, English then Arabic, separated by a thin
// divider. Each row shows the language's own name in its own font and direction; the current
// language is selected; choosing a row selects its language like `LanguageToggle` does.
class LanguageSelector final : public AppCard {
    Q_OBJECT
public:
    explicit LanguageSelector(QWidget *parent = nullptr);

    QString selectedLanguage() const;
    QRadioButton *row(const QString &languageCode) const;

Q_SIGNALS:
    void languageChosen(const QString &languageCode);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QButtonGroup *m_group;
};

} // namespace velmora
