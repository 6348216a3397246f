/*
 * Offers two ways to choose the interface language: a button that flips to the other one and a
 * card with a row for each. Neither keeps a language of its own: both read the widget's locale and
 * redraw from it on a locale or language change. A press emits the signal first and then asks the
 * locale controller for the change, which comes back to the control as such an event.
 */
#include "kit/language/language_controls.h"

#include "platform/state/view_binding.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_typography.h"
#include "kit/language/locale_controller.h"
#include "i18n/localization/kit_localizations.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace velmora {
namespace {

QString otherLanguage(const QString &code)
{
    // Every code but "ar" leads to Arabic, so a widget in an unexpected locale still offers a
    // usable choice.
    return code == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar");
}

QFont fontFor(QFont font, const QString &languageCode)
{
    // Only the family is replaced; size and weight stay, and the weight decides which face gets
    // loaded.
    font.setFamily(languageFontFamily(languageCode, font.weight()));
    return font;
}

// A row of the selector: the whole row answers a click, not only the radio mark and its label.
// A language's row: its circle and name inset by the row's side padding (the kit's style sets the
// gap between them).
class LanguageRow final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    // Both hints grow by the two side insets that painting takes away again. Without this the name
    // would have less room than the style asked for.
    QSize sizeHint() const override { return QRadioButton::sizeHint() + QSize(2 * AppGaps::xl, 0); }
    QSize minimumSizeHint() const override { return QRadioButton::minimumSizeHint() + QSize(2 * AppGaps::xl, 0); }

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Only the drawing is inset; the widget keeps its full width, so the padding still answers
        // clicks.
        option.rect = rect().adjusted(AppGaps::xl, 0, -AppGaps::xl, 0);
        painter.drawControl(QStyle::CE_RadioButton, option);
    }
};

// Selects the language with the locale controller of the control's container, when it has one.
void selectLanguage(const QWidget *control, const QString &code)
{
    // Without a container above the control nothing is selected, and the signal is then the only
    // effect of a press.
    if (ProviderContainer *container = findContainer(control))
        container->read(localeProvider.notifier()).select(QLocale(code));
}

bool isLanguageEvent(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange;
}

} // namespace

QString languageFontFamily(const QString &languageCode, int weight)
{
    // The face is loaded before the family name is handed out, so a caller can put the name into a
    // font at once.
    AppFonts::loadFace(languageCode, weight);
    return AppTypography::fontFamilyFor(languageCode);
}

LanguageToggle::LanguageToggle(QWidget *parent)
    : AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small, parent)
{
    setLeadingIcon(AppIcon::translate());
    connect(this, &AppButton::clicked, this, [this] {
        // Taken once, before anything changes. In English the target is "ar"; asked again after
        // the switch it would be "en", so the signal and the selection must share this value.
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
    if (isLanguageEvent(event))
        refresh();
    AppButton::changeEvent(event);
}

void LanguageToggle::refresh()
{
    const QString target = targetLanguage();
    setLabel(languageName(target));
    // The font follows the language named on the label, not the interface language: in an English
    // interface the Arabic name needs the Arabic family.
    setLabelFontFamily(languageFontFamily(target, labelFont().weight()));
    setAccessibleName(label());
}

LanguageSelector::LanguageSelector(QWidget *parent) : AppCard(nullptr, parent), m_group(new QButtonGroup(this))
{
    setElevated(true);
    setInset(0);
    auto *rows = new QWidget(this);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList languages = supportedLanguages();
    for (int i = 0; i < languages.size(); ++i) {
        const QString &code = languages[i];
        if (i > 0) {
            layout->addWidget(new AppDivider(rows));
        }
        auto *row = new LanguageRow(languageName(code), rows);
        // The object name is how a row is found again later, and the property is how a click
        // learns its code; both must hold the same code.
        row->setObjectName(QStringLiteral("language_") + code);
        row->setProperty("languageCode", code);
        row->setFont(fontFor(row->font(), code));
        // Each row keeps its own language's direction whatever the interface direction.
        row->setLayoutDirection(code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        row->setMinimumHeight(48);
        m_group->addButton(row, i);
        layout->addWidget(row);
    }
    setChild(rows);
    m_group->setExclusive(true);
    // This signal comes from user clicks, not from checking a row in code, so the refresh below
    // cannot set off another choice.
    connect(m_group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
        const QString code = button->property("languageCode").toString();
        const QString current = languageCodeOf(locale());
        // A click on the row of the current language neither emits nor selects.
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
    // The search goes through all descendants, since the rows sit inside an inner widget. It gives
    // null for a language without a row.
    return findChild<QRadioButton *>(QStringLiteral("language_") + languageCode);
}

void LanguageSelector::changeEvent(QEvent *event)
{
    if (isLanguageEvent(event))
        refresh();
    AppCard::changeEvent(event);
}

void LanguageSelector::refresh()
{
    // Any locale other than Arabic marks the English row, matching how the interface itself treats
    // unknown codes.
    const QString current = languageCodeOf(locale()) == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
    // Checking this row unchecks the other, because the group is exclusive.
    if (QRadioButton *selected = row(current))
        selected->setChecked(true);
}

} // namespace velmora
