#include "features/staff/presentation/widgets/staff_access_sheets.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

OneTimePasswordSheet::OneTimePasswordSheet(StaffMember member, AccessGranted granted, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_name(member.name()),
      m_email(granted.access.email), m_secret(std::move(granted.password)),
      m_message(new AppText(QString(), AppTextStyle::bodyMedium)), m_password(new QLabel)
{
    m_message->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_message);

    // The password reads the same in every language: left to right, spaced out, as typed.
    m_password->setTextFormat(Qt::PlainText);
    m_password->setText(m_secret);
    m_password->setLayoutDirection(Qt::LeftToRight);
    m_password->setAlignment(Qt::AlignCenter);
    m_password->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = AppTypography::font(AppTextStyle::headlineSmall, QStringLiteral("en"), 1.0);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_password->setFont(font);
    auto *card = new AppCard(m_password);
    card->setInset(16);
    addField(card);

    connect(this, &AppFormSheet::submitRequested, this, &OneTimePasswordSheet::copy);
    // "Done" closes the sheet as its cancel action does.
    retranslate();
}

OneTimePasswordSheet::~OneTimePasswordSheet()
{
    // Nothing of the password outlives the sheet.
    m_password->clear();
    m_secret.fill(QLatin1Char('\0'));
    m_secret.clear();
}

void OneTimePasswordSheet::copy()
{
    copySecretToClipboard(this, m_secret, AppLocalizations::of(this).staffPasswordCopied());
}

void OneTimePasswordSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.staffOneTimePassword());
    setSubmitLabel(texts.staffCopyPassword());
    setCancelLabel(kit.done());
    m_message->setText(texts.staffOneTimePasswordMessage(m_name, m_email));
    m_password->setAccessibleName(texts.staffOneTimePassword());
}

void OneTimePasswordSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> showOneTimePassword(QWidget *context, StaffMember member, AccessGranted granted)
{
    auto *sheet = new OneTimePasswordSheet(std::move(member), std::move(granted));
    // The sheet holds the only copy now.
    granted.password.fill(QLatin1Char('\0'));
    QCoro::Task<std::optional<bool>> closing = showAppSheet<bool>(context, sheet);
    co_await std::move(closing);
}

} // namespace velmora
