/*
 * Offers two ways to switch the interface language: a button that names the other language and a
 * list with one row per supported language. On a choice each control emits languageChosen first
 * and then asks the locale controller of its container to select the language. Neither control
 * stores the language: both read it from their own locale and refresh when a language or locale
 * event arrives. Texts are drawn in the font of the language they name, and the fonts are loaded
 * on first use.
 */
#include "ui/l10n/language_controls.h"

#include "assets/assets.h"
#include "platform/state/view_binding.h"
#include "ui/l10n/locale_controller.h"
#include "ui/localization/kit_localizations.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadioButton>

namespace velmora {
namespace {

QString otherLanguage(const QString &code)
{
    // Any code other than Arabic, not just English, leads to Arabic.
    return code == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar");
}

void loadLanguageFonts()
{
    // The fonts are registered once, on the first call. QFontDatabase needs the application
    // object, so no control or font name may be asked for before that exists.
    static const bool loaded = [] {
        for (const char *path : {"fonts/poppins/Poppins-Regular.ttf", "fonts/poppins/Poppins-Medium.ttf",
                                 "fonts/vazirmatn/Vazirmatn-Regular.ttf", "fonts/vazirmatn/Vazirmatn-Medium.ttf"})
            QFontDatabase::addApplicationFontFromData(assets::read(QString::fromLatin1(path)));
        return true;
    }();
    Q_UNUSED(loaded);
}

// Two overlapping tiles, one with a Latin and one with an Arabic letter: the translate sign.
QIcon translateIcon(const QColor &color)
{
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shapes are laid out on a 24-unit grid and scaled: at size 48 a unit is 2 pixels, so the
        // back tile starts at 2 and is 28 wide.
        const qreal unit = size / 24.0;
        const QRectF back(1 * unit, 1 * unit, 14 * unit, 14 * unit);
        const QRectF front(9 * unit, 9 * unit, 14 * unit, 14 * unit);
        painter.setPen(QPen(color, 1.6 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(back, 3 * unit, 3 * unit);
        painter.setBrush(color);
        // Drawn after the back tile and filled, so it covers the corner where the two overlap.
        painter.drawRoundedRect(front, 3 * unit, 3 * unit);

        QFont font(languageFontFamily(QStringLiteral("ar")));
        // Rounded down, with a floor of 6: at size 16 the 10 units come to 6.67, which gives 6
        // pixels.
        font.setPixelSize(qMax(6, int(10 * unit)));
        painter.setFont(font);
        painter.setPen(color);
        // The box is cut by 4 units on the right and bottom and raised by 1, which centres the
        // letter in the part of the back tile that the front one leaves free.
        painter.drawText(QRectF(back.left(), back.top() - 1 * unit, back.width() - 4 * unit, back.height() - 4 * unit),
                         Qt::AlignCenter, QStringLiteral("ع"));
        font.setFamily(languageFontFamily(QStringLiteral("en")));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(front, Qt::AlignCenter, QStringLiteral("A"));
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QFont fontFor(QFont font, const QString &languageCode)
{
    font.setFamily(languageFontFamily(languageCode));
    return font;
}

// A row of the selector: the whole row answers a click, not only the radio mark and its label.
class LanguageRow final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// Selects the language with the locale controller of the control's container, when it has one.
void selectLanguage(const QWidget *control, const QString &code)
{
    // Without a container only the languageChosen signal reports the choice.
    if (ProviderContainer *container = findContainer(control))
        container->read(localeProvider.notifier()).select(QLocale(code));
}

bool isLanguageEvent(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange;
}

} // namespace

QString languageFontFamily(const QString &languageCode)
{
    // Loading comes before the name is returned, so a QFont made from it finds the family
    // registered.
    loadLanguageFonts();
    return languageCode == QLatin1String("ar") ? QStringLiteral("Vazirmatn") : QStringLiteral("Poppins");
}

LanguageToggle::LanguageToggle(QWidget *parent) : QToolButton(parent)
{
    // A tool button rather than a flat push button: Qt draws a flat push button's icon after
    // right-to-left text, on the wrong side.
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    connect(this, &QToolButton::clicked, this, [this] {
        // Taken once, before the signal: if a listener changes the locale at once, a second call
        // would name the language just left. From English the target is Arabic, and afterwards it
        // would be English again.
        const QString target = targetLanguage();
        Q_EMIT languageChosen(target);
        selectLanguage(this, target);
    });
    refresh();
}

QString LanguageToggle::targetLanguage() const
{
    return otherLanguage(languageCodeOf(locale()));
}

void LanguageToggle::changeEvent(QEvent *event)
{
    // The font set in refresh raises a FontChange event, which this test lets pass, so refreshing
    // does not repeat itself.
    if (isLanguageEvent(event))
        refresh();
    QToolButton::changeEvent(event);
}

void LanguageToggle::refresh()
{
    const QString target = targetLanguage();
    setText(languageName(target));
    setFont(fontFor(font(), target));
    // The icon's colour is fixed when it is drawn, so it takes the palette's text colour as it is
    // at this refresh.
    setIcon(translateIcon(palette().color(QPalette::ButtonText)));
    setAccessibleName(text());
}

LanguageSelector::LanguageSelector(QWidget *parent) : QFrame(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("languageSelector"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette card = palette();
    card.setColor(QPalette::Window, Qt::white);
    setPalette(card);

    setStyleSheet(QStringLiteral("QFrame#languageSelector { background: white; border: 1px solid #E4E4E7; border-radius: 12px; }"
                                 "QFrame#divider { background: #E4E4E7; border: none; }"
                                 "QRadioButton { padding: 0 16px; spacing: 12px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList languages = supportedLanguages();
    for (int i = 0; i < languages.size(); ++i) {
        const QString &code = languages[i];
        if (i > 0) {
            auto *divider = new QFrame(this);
            divider->setObjectName(QStringLiteral("divider"));
            divider->setFixedHeight(1);
            layout->addWidget(divider);
        }
        auto *row = new LanguageRow(languageName(code), this);
        // The object name is what row() searches for, and the property below is what the click
        // handler and selectedLanguage read; all must use the same code.
        row->setObjectName(QStringLiteral("language_") + code);
        row->setProperty("languageCode", code);
        row->setFont(fontFor(row->font(), code));
        // Each row keeps its own language's direction whatever the interface direction.
        row->setLayoutDirection(code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        row->setMinimumHeight(48);
        m_group->addButton(row, i);
        layout->addWidget(row);
    }
    m_group->setExclusive(true);
    // buttonClicked comes from clicks and not from setChecked, so the refresh inside the handler
    // cannot start it again. A click on the current language changes nothing.
    connect(m_group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
        const QString code = button->property("languageCode").toString();
        const QString current = languageCodeOf(locale());
        if (code != current) {
            Q_EMIT languageChosen(code);
            selectLanguage(this, code);
        }
        // The selection shows the current language until the choice has taken effect.
        refresh();
    });
    refresh();
}

QString LanguageSelector::selectedLanguage() const
{
    QAbstractButton *checked = m_group->checkedButton();
    // Empty when no row is checked.
    return checked ? checked->property("languageCode").toString() : QString();
}

QRadioButton *LanguageSelector::row(const QString &languageCode) const
{
    // Null for a language that has no row.
    return findChild<QRadioButton *>(QStringLiteral("language_") + languageCode);
}

void LanguageSelector::changeEvent(QEvent *event)
{
    if (isLanguageEvent(event))
        refresh();
    QFrame::changeEvent(event);
}

void LanguageSelector::refresh()
{
    // Any language other than Arabic is shown as English, so the selector marks a row even under
    // an unlisted locale. The group is exclusive, so checking one row clears the other.
    const QString current = languageCodeOf(locale()) == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
    if (QRadioButton *selected = row(current))
        selected->setChecked(true);
}

} // namespace velmora
