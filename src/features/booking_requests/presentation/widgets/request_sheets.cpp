/*
 * Runs the accept and decline dialogs of a booking request, from opening the sheet to the message
 * shown afterwards. acceptRequest() and declineRequest() open a sheet and wait for the value it
 * closes with. A sheet reads its fields into an input, passes it to the controller behind
 * requestActionsProvider and observes that controller's state, from which FormBinder shows field
 * errors and the sheet its busy state and banner. The controller is shared between sheets, so
 * opened() first notes the failure it already holds and leaves that one out.
 */
#include "features/booking_requests/presentation/widgets/request_sheets.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/booking_requests/presentation/request_actions.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace velmora {

namespace request_sheets_detail {

// The hold and the deposit booking, in the order of the tabs.
const QList<bool> commitChoices{false, true};

// The request's hall and venue, and its day and slot ("By the hour" without a session).
QString requestPlaceAndWhen(const QWidget *sheet, const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(sheet);
    const AppFormatters &formatters = AppFormatters::of(sheet);
    const QString when = whenText(sheet, request.window, request.sessionName.value_or(texts.slotByTheHour()));
    // The names are isolated one by one, so that a hall named in a right-to-left script does not
    // reorder the venue or the date beside it.
    return formatters.details(
        {BidiText::isolated(sheet, request.hallName), BidiText::isolated(sheet, request.venueName), when});
}

// The accept's outcome with the choice it was made with, for the sheet to close with.
QCoro::Task<Outcome<RequestAcceptance>> acceptedAs(QCoro::Task<Outcome<AcceptedRequest>> accepting, bool commit)
{
    Outcome<AcceptedRequest> accepted = co_await std::move(accepting);
    // An accept that did not run stays an outcome that did not run, rather than becoming a failure
    // the sheet would have to explain.
    if (!accepted.ran())
        co_return Outcome<RequestAcceptance>();
    if (accepted.isErr())
        co_return Outcome<RequestAcceptance>(Err{accepted.failure()});
    // The accepted request does not say here which way it was accepted, so the choice travels with
    // it; acceptRequest() needs it to pick between the booked and the held message.
    co_return Outcome<RequestAcceptance>(Ok(RequestAcceptance{std::move(accepted).value(), commit}));
}

// The controller's state as one sheet shows it: a failure it held before the sheet opened was
// another sheet's (one closed a moment ago, whose controller is not released yet).
SubmitState requestSheetState(const SubmitState &state, const FailurePtr &earlier)
{
    // Works on a copy, so the controller's state is untouched and the busy flag passes through as
    // it is. If the sheet opened on failure A, A is blanked each time it arrives, while a later
    // failure B is shown; with no earlier failure nothing is blanked.
    SubmitState own = state;
    if (own.failure && own.failure == earlier)
        own.failure = nullptr;
    return own;
}

} // namespace request_sheets_detail

using namespace request_sheets_detail;

// ---------------------------------------------------------------------------------------------

AcceptRequestSheet::AcceptRequestSheet(MarketRequest request, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_request(std::move(request)),
      m_offersCommit(m_request.channel == RequestChannel::bookingLink),
      m_intro(new AppText(QString(), AppTextStyle::bodyMedium)), m_conflictsBox(new AppCard),
      m_conflictsHeading(new AppText(QString(), AppTextStyle::titleSmall)),
      m_conflictLines(new AppText(QString(), AppTextStyle::bodyMedium)), m_choice(new AppTabBar),
      m_choiceHelp(new AppText(QString(), AppTextStyle::bodySmall)), m_holdHours(new AppNumberField(QString())),
      m_contractorHeading(new AppText(QString(), AppTextStyle::titleSmall)), m_contractorCard(new AppCard),
      m_avatar(new AppAvatar(QString())), m_contractorName(new AppText(QString(), AppTextStyle::titleSmall)),
      m_contractorNote(new AppText(QString(), AppTextStyle::bodySmall)), m_pickerBox(new QWidget),
      m_pick(new AppButton(QString(), AppButtonVariant::ghost)), m_fields(new FormBinder(this))
{
    // Labels and texts are created empty above and filled by the retranslate() that ends this
    // constructor, so every widget it touches has to be built before that call.
    setSubmitVariant(AppButtonVariant::primary);
    m_intro->setColor(AppColors::color(AppColors::mutedInk));
    m_intro->setObjectName(QStringLiteral("acceptIntro"));

    auto *conflicts = new QWidget;
    auto *conflictsColumn = new QVBoxLayout(conflicts);
    conflictsColumn->setContentsMargins(0, 0, 0, 0);
    conflictsColumn->setSpacing(AppGaps::xs);
    conflictsColumn->addWidget(m_conflictsHeading);
    conflictsColumn->addWidget(m_conflictLines);
    m_conflictsBox->setChild(conflicts);
    m_conflictsBox->setInset(AppGaps::l);
    m_conflictsBox->setElevated(false);
    m_conflictsBox->setColor(AppTones::backgroundOf(AppTone::warning, this));
    m_conflictsBox->setObjectName(QStringLiteral("conflictsBox"));

    auto *choice = new QWidget;
    auto *choiceColumn = new QVBoxLayout(choice);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(AppGaps::s);
    choiceColumn->addWidget(m_choice);
    choiceColumn->addWidget(m_choiceHelp);
    m_choiceHelp->setColor(AppColors::color(AppColors::mutedInk));
    // Hides the tabs together with their help text. Without the offer chooseCommit() also ignores
    // any choice, so the hidden tabs cannot change what is sent.
    choice->setVisible(m_offersCommit);

    // Whole hours only: nothing but digits can be typed.
    m_holdHours->setInputFormatters({numberInputFormatter(0)});
    m_holdHours->setInputAction(AppInputAction::done);

    auto *card = new QWidget;
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(AppGaps::l);
    auto *cardText = new QVBoxLayout;
    cardText->setContentsMargins(0, 0, 0, 0);
    cardText->setSpacing(AppGaps::xxs);
    cardText->addWidget(m_contractorName);
    cardText->addWidget(m_contractorNote);
    cardRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    cardRow->addLayout(cardText, 1);
    m_contractorNote->setColor(AppColors::color(AppColors::mutedInk));
    m_contractorCard->setChild(card);
    m_contractorCard->setInset(AppGaps::l);
    m_contractorCard->setElevated(false);
    // A customer already matched to the request is shown under the name on file; the contact's own
    // name stands in only when there is no match.
    const QString shownName = m_request.customerMatch ? m_request.customerMatch->name : m_request.contact.name();
    m_avatar->setName(shownName);
    m_contractorName->setText(shownName);

    auto *pickerColumn = new QVBoxLayout(m_pickerBox);
    pickerColumn->setContentsMargins(0, 0, 0, 0);
    auto *contractor = new QWidget;
    auto *contractorColumn = new QVBoxLayout(contractor);
    contractorColumn->setContentsMargins(0, 0, 0, 0);
    contractorColumn->setSpacing(AppGaps::m);
    contractorColumn->addWidget(m_contractorHeading);
    contractorColumn->addWidget(m_contractorCard);
    contractorColumn->addWidget(m_pickerBox);
    contractorColumn->addWidget(m_pick, 0, Qt::AlignLeading);
    // Hidden until showParts() finds m_canPick set, which the session observer in opened()
    // decides.
    m_pick->hide();

    addField(m_intro);
    addField(m_conflictsBox);
    addField(choice);
    addField(m_holdHours);
    addField(contractor);

    using T = AppLocalizations;
    // The label is given as a pointer to the text's getter, not as a string, so the binder can
    // look it up again when the language changes.
    m_fields->bind(MarketRequestFields::holdHours, m_holdHours, &T::requestHoldFor);
    // The picker is built only when first asked for, so an error for the customer is also kept in
    // m_pickerError; togglePicking() hands it to the picker once there is one.
    m_fields->bindError(
        MarketRequestFields::customerId,
        [this](const QString &error) {
            m_pickerError = error;
            if (m_picker)
                m_picker->setErrorText(error);
        },
        m_pickerBox);
    // The container is looked up at each edit, because the constructor is not given one.
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *container = findContainer(this))
            container->read(requestActionsProvider.notifier()).edited(keys);
    });

    // Tab 0 stands for false (a hold) and tab 1 for true (a booking awaiting its deposit); the
    // range check keeps an index outside the list from reaching at().
    connect(m_choice, &AppTabBar::activated, this, [this](int index) {
        if (index >= 0 && index < commitChoices.size())
            chooseCommit(commitChoices.at(index));
    });
    // From the first change on, the field belongs to the member: clearing it afterwards does not
    // bring the policy's hours back. The parts are redrawn because the intro quotes the hours.
    connect(m_holdHours, &AppTextField::changed, this, [this] {
        m_holdTyped = true;
        setEdited(true);
        showParts();
    });
    connect(m_pick, &AppButton::clicked, this, &AcceptRequestSheet::togglePicking);
    connect(this, &AppFormSheet::submitRequested, this, &AcceptRequestSheet::submit);
    retranslate();
}

void AcceptRequestSheet::opened(ProviderContainer &container)
{
    // Read before observing starts, so that a failure arriving while this sheet is open is not
    // taken for an old one.
    const FailurePtr earlier = container.read(requestActionsProvider).failure;
    observe(this, container, requestActionsProvider, [this, earlier](const SubmitState &state) {
        m_state = requestSheetState(state, earlier);
        showState();
    });
    // Settings that are still loading or failed to load without a value change nothing: the sheet
    // stays usable, and the field is left for the member to fill or leave empty.
    observe(this, container, organizationSettingsProvider, [this](const AsyncValue<OrganizationSettings> &settings) {
        if (const OrganizationSettings *loaded = settings.valueOrNull())
            applyPolicy(loaded->policies.holdHours);
    });
    // Being signed out counts as not having the permission, and the button follows the session for
    // as long as the sheet is open.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_canPick = session && session->can(PermissionKey::customers);
        showParts();
    });
}

// The policy's hours fill the field while the member has typed nothing in it.
void AcceptRequestSheet::applyPolicy(std::optional<int> hours)
{
    // Kept even when the field is not filled, because the help text and the intro use it too. With
    // a policy of 48 an untouched empty field becomes "48"; a member who typed 24 before the
    // settings loaded keeps 24.
    m_policyHours = hours;
    if (hours && !m_holdTyped && m_holdHours->text().trimmed().isEmpty())
        m_holdHours->setText(QString::number(*hours));
    // The help under the field and the intro both depend on the policy, so the texts are built
    // again.
    retranslate();
}

void AcceptRequestSheet::chooseCommit(bool commit)
{
    if (!m_offersCommit)
        return;
    m_commit = commit;
    // Switching decides whether the hours are sent at all, so it is reported as an edit of the
    // hold hours although their text did not change.
    m_fields->edited({MarketRequestFields::holdHours});
    setEdited(true);
    showParts();
}

void AcceptRequestSheet::togglePicking()
{
    // The first press builds the picker, the second hides it and clears its selection, and the
    // third shows the same picker again with nothing selected.
    m_picking = !m_picking;
    // Leaving the picker forgets its choice: the server again uses its match or adds the contact.
    m_pickedId.reset();
    if (m_picking && !m_picker) {
        if (ProviderContainer *container = findContainer(this)) {
            m_picker = new CustomerPicker(*container, m_pickedId, [this](const Customer &customer) { pickCustomer(customer); });
            m_picker->setObjectName(QStringLiteral("customerPicker"));
            // An error that arrived before the picker existed would otherwise not be seen on it.
            m_picker->setErrorText(m_pickerError);
            m_pickerBox->layout()->addWidget(m_picker);
        }
    } else if (m_picker) {
        m_picker->setCustomerId(m_pickedId);
    }
    // Which customer is sent changes with the mode, so entering or leaving the picker is an edit
    // of the customer just as choosing one is.
    m_fields->edited({MarketRequestFields::customerId});
    setEdited(true);
    showParts();
}

void AcceptRequestSheet::pickCustomer(const Customer &customer)
{
    // This id is what submit() sends; it is handed back to the picker so that the two agree. The
    // check on m_picker is there because the callback is passed to the picker's constructor,
    // before the member is assigned.
    m_pickedId = customer.id;
    if (m_picker)
        m_picker->setCustomerId(m_pickedId);
    m_fields->edited({MarketRequestFields::customerId});
    setEdited(true);
}

void AcceptRequestSheet::showParts()
{
    // Draws whatever depends on the sheet's own choices (tab, typed hours, picker) and on m_state.
    // It sets each part from scratch instead of tracking what changed, so it can be called after
    // any of them.
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);

    // The intro says what accepting does now: the booking awaiting its deposit, or the hold of the
    // hours it will last (typed, else the policy's) when they are known.
    const QString placeAndWhen = requestPlaceAndWhen(this, m_request);
    // Typed hours win over the policy's: "24" with a policy of 48 gives 24, an empty field gives
    // 48, and an empty field without a policy gives none. A booking leaves this empty, as it has
    // no hold to last.
    std::optional<qint64> hours;
    if (!m_commit) {
        const QString typed = m_holdHours->text().trimmed();
        hours = typed.isEmpty() ? (m_policyHours ? std::optional<qint64>(*m_policyHours) : std::nullopt)
                                : NumberReader::readInteger(typed);
    }
    // Hours outside the limits, or text that is not a number, fall back to the wording without a
    // duration, so the intro never promises a hold the rules would refuse. The limits are checked
    // before the number is narrowed to int.
    if (m_commit)
        m_intro->setText(texts.requestAcceptIntroCommit(placeAndWhen));
    else if (hours && *hours >= MarketRequestLimits::minHoldHours && *hours <= MarketRequestLimits::maxHoldHours)
        m_intro->setText(texts.requestAcceptIntroHoldFor(placeAndWhen,
                                                         texts.hoursCount(int(*hours), formatters.integer(*hours))));
    else
        m_intro->setText(texts.requestAcceptIntroHold(placeAndWhen));

    // The clashes the refusal listed, else what takes the time now.
    const bool refused = isBookingClash(m_state.failure);
    const QList<SlotConflict> conflicts = shownConflicts(m_request, m_state.failure);
    // The box takes part in the sheet only while there is a clash to list.
    m_conflictsBox->setVisible(!conflicts.isEmpty());
    m_conflictsHeading->setText(refused ? texts.requestConflictsRefused() : texts.requestConflictsNow());
    QStringList lines;
    for (const SlotConflict &conflict : conflicts)
        lines.append(BookingLabels::conflictText(texts, conflict));
    // The text view breaks lines at the Unicode line separator.
    m_conflictLines->setText(lines.join(QChar(QChar::LineSeparator)));

    m_choice->setSelectedIndex(int(commitChoices.indexOf(m_commit)));
    m_choiceHelp->setText(m_commit ? texts.requestCommitHelp() : texts.requestHoldHelp());
    m_holdHours->setVisible(!m_commit);

    // The contractor card and the picker take turns: exactly one of them is set visible, so the
    // sheet names one source for the customer at a time.
    m_contractorCard->setVisible(!m_picking);
    m_pickerBox->setVisible(m_picking);
    m_contractorNote->setText(m_request.customerMatch ? texts.requestMatchOnFile() : texts.requestNewContractor());
    m_pick->setVisible(m_canPick);
    // One button serves both directions. Outside the picker it offers another customer; inside, it
    // is the way back, and its label says what going back means: booking for the match, or adding
    // the contact as new.
    if (!m_picking) {
        m_pick->setLabel(texts.requestBookForAnother());
        m_pick->setLeadingIcon(AppIcon::groups());
    } else {
        m_pick->setLabel(m_request.customerMatch ? texts.requestBookForMatch(BidiText::isolated(this, m_request.customerMatch->name))
                                                 : texts.requestAddAsNew());
        m_pick->setLeadingIcon(AppIcon::arrowBack());
    }

    setSubmitLabel(m_commit ? texts.requestAcceptAndBook() : texts.requestAcceptAndHold());
    setSubmitIcon(AppIcon::named(m_commit ? QStringLiteral("handshake") : QStringLiteral("hourglass_top")));
}

void AcceptRequestSheet::showState()
{
    // The binder gets the failure first, then the banner is chosen, and showParts() comes last to
    // list the clashes from the same m_state.
    m_fields->show(m_state.failure, m_state.busy);
    // A clash has its own banner because its details go into the conflicts box; other failures get
    // whatever the binder has to say for the form as a whole.
    const std::optional<QString> banner = isBookingClash(m_state.failure)
                                              ? std::optional<QString>(AppLocalizations::of(this).requestAcceptClash())
                                              : m_fields->formError(m_state.failure);
    showSubmitState(m_state.busy, banner);
    showParts();
}

void AcceptRequestSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.requestAcceptTitle());
    setCancelLabel(kit.cancel());
    // The tabs must stand in the order of commitChoices, since the index alone links a tab to its
    // choice: first the hold, then the booking.
    m_choice->setTabs({{texts.bookingPlaceHold(), AppIcon::named(QStringLiteral("hourglass_top"))},
                       {texts.bookingBookAwaitingDeposit(), AppIcon::named(QStringLiteral("handshake"))}});
    m_holdHours->setUnit(texts.requestHoldUnit());
    m_holdHours->setHelpText(m_policyHours ? texts.requestHoldPolicy(formatters.integer(*m_policyHours))
                                           : texts.requestHoldNoPolicy());
    m_contractorHeading->setText(texts.requestContractor());
    m_fields->retranslate();
    // Goes through the state again so that errors and the banner are rebuilt in the new language;
    // it also reaches showParts(), which sets the submit label and icon.
    showState();
}

void AcceptRequestSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void AcceptRequestSheet::submit()
{
    // Fields are read between startReading() and finishReading(), so that an unreadable number is
    // noted by the binder and stops the submit further down.
    m_fields->startReading();
    // Stays empty for a booking, for an empty field and for an unreadable number; only the last of
    // these stops the submit. A typed 3000000000 is clamped to 2147483647 instead of wrapping
    // round to a negative number.
    std::optional<int> hours;
    // An empty field lets the server apply the organization's hold policy; a booking awaiting its
    // deposit takes no hours, whatever the field holds.
    if (!m_commit && !m_holdHours->text().trimmed().isEmpty()) {
        // A number beyond an int still reaches the rules as one out of range.
        if (const std::optional<qint64> read = m_fields->integer(m_holdHours))
            hours = int(std::clamp<qint64>(*read, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    m_fields->refresh();
    if (!m_fields->finishReading())
        return; // "Enter a number." under the field; nothing is sent
    AcceptRequestInput input;
    input.holdHours = hours;
    // A picked customer counts only while the picker is open. Opening it without choosing anyone
    // sends no id, the same as not opening it.
    input.customerId = m_picking ? m_pickedId : std::nullopt;
    input.commit = m_commit;
    // The signal handler returns at once; progress and failures come back through the observed
    // controller state.
    fireAndForget(accept(std::move(input)), "accepting a booking request");
}

QCoro::Task<void> AcceptRequestSheet::accept(AcceptRequestInput input)
{
    ProviderContainer *container = findContainer(this);
    // Without a container there is no controller to ask, so nothing is sent and the sheet stays as
    // it is.
    if (!container)
        co_return;
    // Copied out first, because the input is moved into the controller's call below.
    const bool commit = input.commit;
    QCoro::Task<Outcome<AcceptedRequest>> accepting =
        container->read(requestActionsProvider.notifier()).accept(m_request, std::move(input));
    QCoro::Task<Outcome<RequestAcceptance>> answered = acceptedAs(std::move(accepting), commit);
    // The report that closes the sheet is typed with RequestAcceptance, which has to match the
    // type acceptRequest() gives showAppSheet(); otherwise the waiting caller would not get its
    // value.
    ActionReport<RequestAcceptance> closing = closingForm<RequestAcceptance>(this);
    co_await reportResult(this, std::move(answered), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

DeclineRequestSheet::DeclineRequestSheet(MarketRequest request, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_request(std::move(request)),
      m_message(new AppText(QString(), AppTextStyle::bodyMedium)), m_reason(new AppTextField(QString())),
      m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::destructive);
    m_message->setColor(AppColors::color(AppColors::mutedInk));
    // Equal minimum and maximum keep the field three lines high however much is typed.
    m_reason->setMinLines(3);
    m_reason->setMaxLines(3);
    m_reason->setAutofocus(true);
    addField(m_message);
    addField(m_reason);
    m_fields->bind(MarketRequestFields::reason, m_reason, &AppLocalizations::requestDeclineReason);
    // Marks the sheet as edited only; telling the controller about the edit goes through the
    // binder's callback set in opened().
    connect(m_reason, &AppTextField::changed, this, [this] { setEdited(true); });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(decline(), "declining a booking request"); });
    retranslate();
}

void DeclineRequestSheet::opened(ProviderContainer &container)
{
    // Taken before observing, as in the accept sheet, so that a failure left by another sheet is
    // not shown here.
    const FailurePtr earlier = container.read(requestActionsProvider).failure;
    observe(this, container, requestActionsProvider, [this, earlier](const SubmitState &state) {
        m_state = requestSheetState(state, earlier);
        showState();
    });
    // Looks the container up again at each edit instead of keeping the reference passed to
    // opened().
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(requestActionsProvider.notifier()).edited(keys);
    });
}

void DeclineRequestSheet::showState()
{
    // Declining takes no slot, so there is no clash to tell apart: the binder's message for the
    // form goes straight to the banner.
    m_fields->show(m_state.failure, m_state.busy);
    showSubmitState(m_state.busy, m_fields->formError(m_state.failure));
}

void DeclineRequestSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The contact's name stands inside a translated sentence, so it is isolated to keep its
    // direction from disturbing the words around it.
    setTitle(texts.requestDeclineTitle(BidiText::isolated(this, m_request.contact.name())));
    setSubmitLabel(texts.requestDecline());
    setCancelLabel(VelmoraKitLocalizations::of(this).cancel());
    m_message->setText(texts.requestDeclineMessage());
    m_reason->setHelpText(texts.requestDeclineReasonHelp());
    m_fields->retranslate();
    // Shows the current failure again, now in the new language.
    showState();
}

void DeclineRequestSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QCoro::Task<void> DeclineRequestSheet::decline()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The reason goes as typed: trimming it and its limit are the rules'.
    DeclineRequestInput input;
    // Read when the coroutine starts, before its first wait, so later typing does not alter what
    // is sent.
    input.reason = m_reason->text();
    QCoro::Task<Outcome<MarketRequest>> declining =
        container->read(requestActionsProvider.notifier()).decline(m_request, std::move(input));
    // The sheet closes with the declined request itself; declineRequest() takes its presence as
    // the sign that the decline went through.
    ActionReport<MarketRequest> closing = closingForm<MarketRequest>(this);
    co_await reportResult(this, std::move(declining), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<void> acceptRequest(QWidget *context, MarketRequest request)
{
    // The sheet can stay open for as long as the member likes, and the page may be deleted
    // meanwhile. QPointer then turns null, where a plain pointer would dangle.
    const QPointer<QWidget> page(context);
    QCoro::Task<std::optional<RequestAcceptance>> closing =
        showAppSheet<RequestAcceptance>(context, new AcceptRequestSheet(std::move(request)));
    const std::optional<RequestAcceptance> answer = co_await std::move(closing);
    // No answer means the sheet closed without an accept, so there is nothing to announce. The
    // page is checked as well, since everything below uses it.
    if (!answer || !page)
        co_return;
    // Looked up after the wait, so the message is in the language in use now rather than when the
    // sheet opened.
    const AppLocalizations &texts = AppLocalizations::of(page);
    const QString reference = answer->accepted.bookingReference;
    showAppSnackBar(page, answer->commit ? texts.requestAcceptedBooked(reference) : texts.requestAcceptedHeld(reference));
    // Navigation comes after the snack bar, because leaving may take away the page that the snack
    // bar needs as its context.
    goToLocation(page, Routes::booking(answer->accepted.bookingId));
}

QCoro::Task<void> declineRequest(QWidget *context, MarketRequest request)
{
    // Guards against the page going away while the sheet is open, as in acceptRequest(). A decline
    // creates no booking to go to, so a message is all that follows.
    const QPointer<QWidget> page(context);
    QCoro::Task<std::optional<MarketRequest>> closing =
        showAppSheet<MarketRequest>(context, new DeclineRequestSheet(std::move(request)));
    const std::optional<MarketRequest> declined = co_await std::move(closing);
    if (!declined || !page)
        co_return;
    showAppSnackBar(page, AppLocalizations::of(page).requestDeclined());
}

} // namespace velmora
