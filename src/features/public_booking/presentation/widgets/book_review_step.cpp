/*
 * Builds the last step, a read-only summary of what will be sent. The details are read from the
 * flow state once, and each part becomes a labelled row, with optional parts left out when blank.
 * On a window that isn't expanded, the choice and the estimate are put in the column too, above
 * and below the rows.
 */
#include "features/public_booking/presentation/widgets/book_review_step.h"

#include "features/public_booking/presentation/widgets/book_cards.h"
#include "features/public_booking/presentation/widgets/book_step_column.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"

namespace velmora {

namespace {

// The texts of `parts` that are not blank, each isolated, joined as one detail line.
QString reviewJoined(const QWidget *context, const QStringList &parts)
{
    // A name with a blank phone gives the name alone, with no stray separator. The callers drop
    // the whole row when the result is empty.
    QStringList shown;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            shown.append(BidiText::isolated(context, part.trimmed()));
    }
    return AppFormatters::of(context).details(shown);
}

} // namespace

QWidget *makeBookReviewStep(BookFlowState &state, bool expanded)
{
    auto *column = new BookStepColumn(state);
    column->setObjectName(QStringLiteral("reviewStep"));
    const AppLocalizations &texts = AppLocalizations::of(column);
    const ClientDetails details = state.readDetails();

    auto *title = new AppText(texts.bookCheckAndSend(), AppTextStyle::titleMedium);
    title->setHeading(true);
    column->add(title);
    auto *hint = new AppText(texts.bookReviewHint(), AppTextStyle::bodyMedium);
    hint->setColor(AppColors::color(AppColors::mutedInk));
    column->add(hint);
    if (!expanded) {
        column->add(new BookChoiceSummary(state.link(), state.choice(), bookEventTypeName(state)));
        column->addSpacing(AppGaps::xl - AppGaps::l);
    }

    const AppIcon person = AppIcon::named(QStringLiteral("person"));
    // Adds a row at the column's current end, so the order of the calls below is the order on
    // screen.
    const auto row = [&](const AppIcon &icon, const QString &label, const QString &value, const QString &name) {
        auto *detail = new AppDetailRow(icon, label, value);
        detail->setObjectName(name);
        column->add(detail);
    };
    // Trimming the joined name covers a missing half: an empty first name and "Lee" give " Lee",
    // shown as "Lee".
    const QString contractor = (details.firstName + QLatin1Char(' ') + details.lastName).trimmed();
    // The contractor's row is always added, and only the e-mail is left out when blank, so no
    // separator trails after the phone.
    row(person, texts.bookContractorDetails(),
        AppFormatters::of(column).details(
            QStringList{BidiText::isolated(column, contractor), BidiText::isolated(column, details.phone)} +
            (details.email.trimmed().isEmpty() ? QStringList() : QStringList{BidiText::isolated(column, details.email.trimmed())})),
        QStringLiteral("contractor"));
    // The groom and the bride are checked separately, so either can appear without the other, and
    // a phone alone is enough for a row.
    if (const QString groom = reviewJoined(column, {details.couple.groomName, details.couple.groomPhone}); !groom.isEmpty())
        row(person, texts.coupleGroom(), groom, QStringLiteral("groom"));
    if (const QString bride = reviewJoined(column, {details.couple.brideName, details.couple.bridePhone}); !bride.isEmpty())
        row(person, texts.coupleBride(), bride, QStringLiteral("bride"));
    if (!details.title.trimmed().isEmpty())
        row(AppIcon::named(QStringLiteral("celebration")), texts.bookEventTitle(),
            BidiText::isolated(column, details.title.trimmed()), QStringLiteral("eventTitle"));

    if (!expanded) {
        column->addSpacing(AppGaps::xl - AppGaps::l);
        column->add(new BookEstimateCard(state, false));
    }
    return column;
}

} // namespace velmora
