/*
 * Builds the step in which the visitor types the contact, the couple's names and phones, a title
 * and a message. Each field is tied to one member of the flow's texts: its content is loaded from
 * there once, and every edit is written back through BookFlowState::edit(). A FormBinder knows the
 * fields by key and shows the flow's current failure on them. The fields are therefore bound
 * first, then loaded, and then given the failure.
 */
#include "features/public_booking/presentation/widgets/book_details_step.h"

#include "features/bookings/domain/booking_request.h"
#include "features/public_booking/presentation/widgets/book_step_column.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/widgets/form_binder.h"

#include <QPointer>

namespace velmora {

namespace {

// Member pointers let one helper build every field: the same `text` says which value to load and
// which to write back.
struct DetailsField {
    QString key;
    QString BookFlowTexts::*text;
    QString (AppLocalizations::*label)() const;
};

AppText *detailsHeading(const QString &text)
{
    auto *heading = new AppText(text, AppTextStyle::titleSmall);
    heading->setHeading(true);
    return heading;
}

} // namespace

QWidget *makeBookDetailsStep(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    column->setObjectName(QStringLiteral("detailsStep"));
    const AppLocalizations &texts = AppLocalizations::of(column);
    auto *binder = new FormBinder(column);
    // The connections below belong to the column and the binder, not to the flow, so each checks
    // that the flow still exists before using it.
    const QPointer<BookFlowState> flow(&state);

    // Captures by reference, as it is called only within this function. The connection made inside
    // outlives the call and so copies the flow pointer and the member.
    const auto field = [&](const DetailsField &declared) {
        auto *edit = new AppTextField(QString());
        edit->setObjectName(declared.key);
        binder->bind(declared.key, edit, declared.label, recordValue(declared.text));
        QObject::connect(edit, &AppTextField::changed, column, [flow, member = declared.text](const QString &typed) {
            if (flow)
                flow->edit(member, typed);
        });
        return edit;
    };
    // Phone numbers are typed and read from left to right even when the page runs from right to
    // left.
    const auto phone = [](AppTextField *edit) {
        edit->setKeyboard(AppKeyboard::phone);
        edit->setTextDirection(Qt::LeftToRight);
        return edit;
    };

    column->add(detailsHeading(texts.bookContractorDetails()));
    AppTextField *first = field({PublicBookingFields::contactFirstName, &BookFlowTexts::firstName,
                                 &AppLocalizations::bookingLinkFirstName});
    AppTextField *last = field({PublicBookingFields::contactLastName, &BookFlowTexts::lastName,
                                &AppLocalizations::bookingLinkLastName});
    column->add(new AppFieldRow({first, last}));
    AppTextField *contactPhone =
        phone(field({PublicBookingFields::contactPhone, &BookFlowTexts::phone, &AppLocalizations::bookPhoneWhatsApp}));
    contactPhone->setHelpText(texts.bookPhoneNote());
    column->add(contactPhone);
    AppTextField *email =
        field({PublicBookingFields::contactEmail, &BookFlowTexts::email, &AppLocalizations::bookingLinkEmail});
    email->setKeyboard(AppKeyboard::email);
    email->setTextDirection(Qt::LeftToRight);
    column->add(email);

    auto *couple = detailsHeading(texts.bookGroomAndBride());
    column->add(couple);
    auto *coupleHint = new AppText(texts.bookGroomAndBrideHint(), AppTextStyle::bodySmall);
    coupleHint->setColor(AppColors::color(AppColors::mutedInk));
    column->add(coupleHint);
    column->add(new AppFieldRow(
        {field({BookingFields::groomName, &BookFlowTexts::groomName, &AppLocalizations::formGroomName}),
         phone(field({BookingFields::groomPhone, &BookFlowTexts::groomPhone, &AppLocalizations::formGroomPhone}))}));
    column->add(new AppFieldRow(
        {field({BookingFields::brideName, &BookFlowTexts::brideName, &AppLocalizations::formBrideName}),
         phone(field({BookingFields::bridePhone, &BookFlowTexts::bridePhone, &AppLocalizations::formBridePhone}))}));
    AppTextField *title = field({PublicBookingFields::title, &BookFlowTexts::title, &AppLocalizations::bookEventTitle});
    title->setHint(texts.bookEventTitleHint());
    column->add(title);
    AppTextField *message =
        field({PublicBookingFields::message, &BookFlowTexts::message, &AppLocalizations::bookMessage});
    message->setHint(texts.bookMessageHint());
    message->setKeyboard(AppKeyboard::multiline);
    message->setMaxLines(4);
    column->add(message);

    // Comes after the last bind, since the binder can fill only the fields it knows. Nothing here
    // loads the texts a second time.
    binder->load(state.texts());
    // The step may be built while a failure already stands, and the signal below reports only
    // later changes.
    binder->show(state.shownFailure());
    // An edit clears Next's failure: what is left to show is a refused send's.
    QObject::connect(&state, &BookFlowState::errorsChanged, binder, [binder, flow] {
        if (flow)
            binder->show(flow->shownFailure());
    });
    return column;
}

} // namespace velmora
