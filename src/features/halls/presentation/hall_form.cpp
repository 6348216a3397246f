/*
 * Runs the sheet that creates or edits a hall, from its opening to the saved hall handed back to
 * the caller. Text and number fields are tied to the hall's records by a FormBinder, while the
 * setting, switches and price display live in members that the widgets mirror. Sessions are rows
 * that come and go, each holding its own time range. save() gathers everything through
 * readDetails(), passes it to the hall editor and closes the sheet only after a success. The
 * marketplace part is built in opened(), after the constructor, so m_published stays null without
 * it and code touching that part tests it first.
 */
#include "features/halls/presentation/hall_form.h"

#include "shared/state/marketplace.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/velmora_listing.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/halls/presentation/hall_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace hall_form_detail {

// The order is that of the tabs, and a tab's index is looked up straight in the list: index 1 is
// outdoor. Reordering the list reorders the tabs with it.
const QList<HallSetting> settingChoices{HallSetting::indoor, HallSetting::outdoor, HallSetting::mixed};
// PriceDisplay::unknown is not offered. A hall that already has it matches no tab (its index is
// -1) and keeps it until a tab is chosen.
const QList<PriceDisplay> priceChoices{PriceDisplay::startingPrice, PriceDisplay::onRequest};

} // namespace hall_form_detail

using namespace hall_form_detail;

// Gives the line under a session's times. 13:00 to 18:00 is 300 minutes, a multiple of 60, so it
// reads as 5 hours; 13:00 to 14:30 is 90 minutes and reads as 1.5. A range past midnight, such as
// 20:00 to 01:00, has its length wrapped in the "ends next day" text.
QString sessionLengthText(const AppLocalizations &texts, const QWidget *context, const DailyTimeRange &range)
{
    // Equal times give an empty text, neither zero nor a full day, and the row then hides the
    // line.
    if (range.start == range.end)
        return {};
    const int minutes = range.duration();
    const AppFormatters &formatters = AppFormatters::of(context);
    QString length;
    if (minutes % 60 == 0) {
        // The count is passed twice: as a number, to choose the plural form, and as text written
        // in the digits of the language.
        length = texts.hoursCount(minutes / 60, formatters.integer(minutes / 60));
    } else {
        // A length that is not a whole number of hours takes the general ("other") form in both
        // languages.
        length = QString::fromUtf16(texts.hoursCountForms().other);
        // hoursCount() is given a whole count above, so here the form is taken raw and its
        // placeholder filled by hand; dividing by 60.0 keeps the fraction.
        length.replace(QStringLiteral("%n"), formatters.number(minutes / 60.0));
    }
    return range.crossesMidnight() ? texts.hallSessionEndsNextDay(length) : length;
}

// ---- HallFormSectionTitle ---------------------------------------------------------------------

HallFormSectionTitle::HallFormSectionTitle(QWidget *parent)
    : QWidget(parent), m_title(new AppText(QString(), AppTextStyle::titleMedium)),
      m_subtitle(new AppText(QString(), AppTextStyle::bodySmall)), m_error(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_title->setHeading(true);
    m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
    m_error->setColor(AppColors::color(AppColors::error));
    // Hidden until setError() has something to say, so a section without an error leaves no blank
    // line under its subtitle.
    m_error->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xxs);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addWidget(m_error);
}

void HallFormSectionTitle::setTexts(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

// An empty text clears the error and hides its line; there is no separate call for that.
void HallFormSectionTitle::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

// ---- HallSessionRow ---------------------------------------------------------------------------

HallSessionRow::HallSessionRow(const HallSession *saved, DailyTimeRange range, const Currency &currency, QWidget *parent)
    : QWidget(parent), m_id(saved ? saved->id : std::nullopt), m_range(range), m_name(new AppTextField(QString())),
      m_remove(new AppIconButton(AppIcon::deleteOutline(), QString())), m_start(new AppTimeField(QString(), range.start)),
      m_end(new AppTimeField(QString(), range.end)), m_price(new AppMoneyField(QString(), currency)),
      m_length(new AppText(QString(), AppTextStyle::bodySmall))
{
    // Without a saved session the name and price stay empty and the row has no id. A saved one
    // keeps its id, which readDetails() sends back with the session, so an edited session is not
    // mistaken for a new one.
    if (saved) {
        m_name->setText(saved->name);
        m_price->setText(AppMoneyField::format(saved->price));
    }
    m_length->setColor(AppColors::color(AppColors::mutedInk));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(AppGaps::m);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_remove, 0, Qt::AlignBottom);
    column->addLayout(nameRow);
    column->addWidget(new AppFieldRow({m_start, m_end, m_price}));
    column->addWidget(m_length);
    auto *card = new AppCard(body);
    card->setInset(12);
    card->setColor(AppColors::color(AppColors::lowSurface));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    connect(m_name, &AppTextField::changed, this, [this] { Q_EMIT nameEdited(); });
    connect(m_price, &AppTextField::changed, this, [this] { Q_EMIT priceEdited(); });
    connect(m_remove, &AppIconButton::clicked, this, [this] { Q_EMIT removeRequested(); });
    connect(m_start, &AppTimeField::changed, this, [this](LocalTime start) {
        // The other end is taken from m_range, which is updated before the signal goes out, so
        // listeners receive the new pair. The flag in the signal is true for the start and false
        // for the end.
        setRange({start, m_range.end});
        Q_EMIT timesPicked(true, m_range);
    });
    connect(m_end, &AppTimeField::changed, this, [this](LocalTime end) {
        setRange({m_range.start, end});
        Q_EMIT timesPicked(false, m_range);
    });
    retranslate();
}

// Keeps m_range and both time fields equal; changing one field alone would leave the length line,
// which is worked out from m_range, telling something else. The texts are set again to bring that
// line up to date.
void HallSessionRow::setRange(const DailyTimeRange &range)
{
    m_range = range;
    m_start->setValue(range.start);
    m_end->setValue(range.end);
    retranslate();
}

// Sets the labels and also works out the length again, since its wording and digits depend on the
// language. HallForm calls this on every row when the language changes.
void HallSessionRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_name->setLabel(texts.hallSessionName());
    m_name->setHint(texts.hallSessionNameHint());
    m_remove->setToolTip(texts.hallRemoveSession());
    m_remove->setAccessibleName(texts.hallRemoveSession());
    m_start->setLabel(texts.hallSessionStarts());
    m_end->setLabel(texts.hallSessionEnds());
    m_price->setLabel(texts.hallSessionPrice());
    const QString length = sessionLengthText(texts, this, m_range);
    m_length->setText(length);
    m_length->setVisible(!length.isEmpty());
}

// ---- HallForm ---------------------------------------------------------------------------------

HallForm::HallForm(QString venueId, std::optional<Hall> hall, Currency currency, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_venueId(std::move(venueId)), m_hall(std::move(hall)),
      m_currency(std::move(currency)), m_name(new AppTextField(QString())), m_description(new AppTextField(QString())),
      m_settingLabel(new AppText(QString(), AppTextStyle::labelMedium)), m_settingTabs(new AppTabBar),
      m_minGuests(new AppNumberField(QString())), m_maxGuests(new AppNumberField(QString())),
      m_buffer(new AppNumberField(QString())),
      m_sessionsTitle(new HallFormSectionTitle), m_rowsBox(new QWidget), m_addSession(new AppButton(QString(), AppButtonVariant::outline)),
      m_hourlySwitch(new AppSwitchTile(QString(), true)), m_hourlyRow(nullptr), m_rate(new AppMoneyField(QString(), m_currency)),
      m_minHours(new AppNumberField(QString())), m_maxHours(new AppNumberField(QString())),
      m_available(new AppSwitchTile(QString(), true)), m_fields(new FormBinder(this))
{
    m_description->setMaxLines(3);
    m_description->setMinLines(3);
    m_settingLabel->setColor(AppColors::color(AppColors::mutedInk));
    m_addSession->setLeadingIcon(AppIcon::add());
    m_addSession->setButtonSize(AppButtonSize::small);
    auto *rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(AppGaps::l);

    // Copies the values that no binding carries; the other fields are filled by load() further
    // down. A new hall keeps the members' initial values and puts the cursor in its name.
    if (m_hall) {
        const HallDetails &details = m_hall->details;
        m_setting = details.setting;
        m_active = details.isActive;
        m_isPublished = details.isPublished;
        m_priceDisplay = details.priceDisplay;
        m_hourly = details.hourly.has_value();
    } else {
        m_name->setAutofocus(true);
    }

    addField(m_name);
    addField(m_description);
    auto *setting = new QWidget;
    auto *settingColumn = new QVBoxLayout(setting);
    settingColumn->setContentsMargins(0, 0, 0, 0);
    settingColumn->setSpacing(AppGaps::m);
    settingColumn->addWidget(m_settingLabel);
    settingColumn->addWidget(m_settingTabs, 0, Qt::AlignLeading);
    addField(setting);
    addField(new AppFieldRow({m_minGuests, m_maxGuests, m_buffer}));
    addField(m_sessionsTitle);
    addField(m_rowsBox);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addSession);
    addRow->addStretch();
    // The row is a layout, not a widget, so it goes into the fields' layout directly; the stretch
    // keeps the button at its own width.
    fieldsLayout()->addLayout(addRow);
    addField(m_hourlySwitch);
    m_hourlyRow = new AppFieldRow({m_rate, m_minHours, m_maxHours});
    addField(m_hourlyRow);
    addField(m_available);

    // Each field once: its key, its label, its value; editing the minimum clears the maximum's
    // range too. A new hall's maximum and rate start empty: they have no sensible default. The
    // hourly fields hold the hall's hourly pricing, read only while booking by the hour is on.
    using T = AppLocalizations;
    const auto isNew = [this](const auto &) { return !m_hall; };
    m_fields->bind(HallFields::name, m_name, &T::hallName, &HallDetails::name);
    m_fields->bind(HallFields::description, m_description, &T::hallDescription, &HallDetails::description);
    m_fields->bind(HallFields::minGuests, m_minGuests, &T::hallMinGuests,
                   recordValue(&HallDetails::guestRange, &GuestRange::minGuests), {HallFields::maxGuests});
    m_fields->bind(HallFields::maxGuests, m_maxGuests, &T::hallMaxGuests,
                   recordValue(&HallDetails::guestRange, &GuestRange::maxGuests).blankWhen(isNew));
    m_fields->bind(HallFields::turnoverBufferMinutes, m_buffer, &T::hallSetupCleanup, &HallDetails::turnoverBufferMinutes);
    // This error concerns the offer as a whole and no single input, so it appears under the
    // sessions title.
    m_fields->bindError(HallFields::hourlyEnabled, [this](const QString &error) { m_sessionsTitle->setError(error); }, m_addSession);
    // Blank as well for a saved hall without hourly pricing: the record loaded below then holds a
    // zero amount, which would otherwise show as if someone had set a free rate.
    m_fields->bind(HallFields::hourlyRate, m_rate, &T::hallRatePerHour,
                   recordValue(&HourlyPricing::rate).blankWhen([this](const auto &) { return !m_hall || !m_hall->details.hourly; }));
    m_fields->bind(HallFields::hourlyMinHours, m_minHours, &T::hallMinHours, &HourlyPricing::minHours,
                   {HallFields::hourlyMaxHours});
    m_fields->bind(HallFields::hourlyMaxHours, m_maxHours, &T::hallMaxHours, &HourlyPricing::maxHours);
    // Stands in for a saved hall, so new and existing halls go through the same load(). It sets
    // just the defaults worth showing; the maximum is left blank by its binding.
    HallDetails start;
    start.guestRange.minGuests = NewHall::minGuests;
    start.turnoverBufferMinutes = NewHall::turnoverBufferMinutes;
    m_fields->load(m_hall ? m_hall->details : start);
    // The second record fills the hourly fields even when the hall has no hourly pricing, so
    // turning the switch on later shows the default hours and not empty inputs.
    m_fields->load(m_hall && m_hall->details.hourly
                       ? *m_hall->details.hourly
                       : HourlyPricing{Money::zero(m_currency), NewHall::hourlyMinHours, NewHall::hourlyMaxHours});
    // The texts are looked up when a message is needed, so they follow a change of language. The
    // wording about the end differing from the start is given to keys ending in ".endTime" alone;
    // an invalid range elsewhere, such as in the guests, keeps its usual message.
    m_fields->setMessages([this](const QString &key) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        ReasonMessages messages{{ValidationReason::notEnough, texts.hallOfferSomething()},
                                {ValidationReason::overlapping, texts.hallSessionsOverlap()}};
        if (key.endsWith(QLatin1String(".endTime")))
            messages.insert(ValidationReason::invalidRange, texts.hallEndDiffersFromStart());
        return messages;
    });
    // Saved sessions keep their order, which also decides their field keys. Each row fills itself
    // from its session, so load() has no part in it.
    if (m_hall) {
        for (const HallSession &session : m_hall->details.sessions)
            appendRow(&session, session.range);
    }
    connect(m_settingTabs, &AppTabBar::activated, this, [this](int index) {
        // An index outside the list keeps the present setting. The selected tab is then set from
        // the member, so the bar shows what will be saved.
        m_setting = settingChoices.value(index, m_setting);
        m_settingTabs->setSelectedIndex(int(settingChoices.indexOf(m_setting)));
    });
    connect(m_addSession, &AppButton::clicked, this, &HallForm::addSession);
    connect(m_hourlySwitch, &AppSwitchTile::changed, this, [this](bool on) {
        m_hourly = on;
        // The switch touches the hourly fields and also the rule that a hall must offer something,
        // so the errors of all four keys are out of date.
        m_fields->edited({HallFields::hourlyEnabled, HallFields::hourlyRate, HallFields::hourlyMinHours, HallFields::hourlyMaxHours});
        refreshHourly();
    });
    connect(m_available, &AppSwitchTile::changed, this, [this](bool on) {
        m_active = on;
        m_available->setValue(on);
        refreshMarketplace();
    });
    // save() is a coroutine and a signal cannot wait for it, so it is started here and left to
    // finish by itself.
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a hall"); });

    // These come last because they use widgets made above, the hourly row among them, and the rows
    // already appended. The widgets were created with empty labels, which retranslate() now fills.
    refreshHourly();
    retranslate();
}

// Does the part of the setup that needs the container. Whether the marketplace is on is read once,
// here, so the form keeps or lacks that part for as long as it is open. Its texts are set
// separately because the constructor's retranslate() ran before these widgets existed.
void HallForm::opened(ProviderContainer &container)
{
    if (container.read(marketplaceEnabledProvider)) {
        buildMarketplace(container);
        retranslateMarketplace();
    }
    m_fields->follow(this, container, hallEditorProvider);
}

// Adds a row for a saved session, or an empty one with the given times when `saved` is null. The
// row must be in m_rows before bindRows() runs, because the keys are given by walking that list.
HallSessionRow *HallForm::appendRow(const HallSession *saved, DailyTimeRange range)
{
    auto *row = new HallSessionRow(saved, range, m_currency);
    m_rows.append(row);
    m_rowsBox->layout()->addWidget(row);
    // Undoes the hiding done by removeRow() when the last row went.
    m_rowsBox->setVisible(true);
    connect(row, &HallSessionRow::removeRequested, this, [this, row] { removeRow(row); });
    bindRows();
    return row;
}

void HallForm::bindRows()
{
    // A session's keys are its position: declared again whenever a row comes or goes. A name's
    // edit clears every name (a duplicate goes with it), a picked time every start (an overlap).
    m_fields->unbind(HallFields::sessions);
    QStringList names;
    QStringList starts;
    // The key lists are completed before any binding, because each row's fields refer to the names
    // or starts of all rows, those after it included.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        names.append(HallFields::sessionName(i));
        starts.append(HallFields::sessionStart(i));
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        HallSessionRow *row = m_rows[i];
        m_fields->bind(HallFields::sessionName(i), row->nameField(), {}, names);
        // With two rows, a new start in the first clears the errors of both starts and of its own
        // end; a new end in the first clears both starts. The price stands in no relation to other
        // fields, so it is bound alone.
        m_fields->bind(HallFields::sessionStart(i), row->startField(), {}, starts + QStringList{HallFields::sessionEnd(i)});
        m_fields->bind(HallFields::sessionEnd(i), row->endField(), {}, starts);
        m_fields->bind(HallFields::sessionPrice(i), row->priceField());
    }
}

// The test is on the rows present now, so after the last one has been removed the next is an
// evening session again. The times are just a beginning and can be changed in the row.
void HallForm::addSession()
{
    // The first session is an evening one that runs past midnight, the next ones a day session.
    const DailyTimeRange range = m_rows.isEmpty() ? DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}
                                                  : DailyTimeRange{LocalTime(13, 0), LocalTime(18, 0)};
    appendRow(nullptr, range);
    // A session is something to offer, so an error saying that the hall offers nothing no longer
    // holds.
    m_fields->edited({HallFields::hourlyEnabled});
}

// Takes the row out of the list at once and destroys it later. Afterwards the remaining rows move
// up: removing the first of three gives the second position 0 and the third position 1, which is
// why they are bound again.
void HallForm::removeRow(HallSessionRow *row)
{
    // A row no longer in the list has been removed already; a second request for it does nothing.
    if (!m_rows.removeOne(row))
        return;
    row->hide();
    // Its fields go once the click that removed it has been handled.
    QTimer::singleShot(0, row, &QObject::deleteLater);
    m_rowsBox->setVisible(!m_rows.isEmpty());
    bindRows();
    // Errors under the session keys belonged to positions that may now mean another row, so they
    // are cleared.
    m_fields->edited({HallFields::sessions});
}

// Turning hourly booking off merely hides its fields. What was typed stays in them and is back
// when the switch is turned on again before saving; readDetails() leaves it out in the meantime.
void HallForm::refreshHourly()
{
    m_hourlySwitch->setValue(m_hourly);
    m_hourlyRow->setVisible(m_hourly);
}

// Called once, from opened(). It creates the six widgets together, which is why testing
// m_published is enough to know that the others exist.
void HallForm::buildMarketplace(ProviderContainer &container)
{
    m_velmoraTitle = new HallFormSectionTitle;
    m_published = new AppSwitchTile(QString(), m_isPublished);
    m_listingWarning = new VelmoraNote(container, QString(), /*warning*/ true);
    m_priceLabel = new AppText(QString(), AppTextStyle::labelMedium);
    m_priceLabel->setColor(AppColors::color(AppColors::mutedInk));
    m_priceTabs = new AppTabBar;
    m_priceNote = new VelmoraNote(container, QString(), /*warning*/ false);
    addField(m_velmoraTitle);
    addField(m_published);
    addField(m_listingWarning);
    addField(m_priceLabel);
    addField(m_priceTabs);
    addField(m_priceNote);
    connect(m_published, &AppSwitchTile::changed, this, [this](bool on) {
        m_isPublished = on;
        refreshMarketplace();
    });
    connect(m_priceTabs, &AppTabBar::activated, this, [this](int index) {
        m_priceDisplay = priceChoices.value(index, m_priceDisplay);
        refreshMarketplace();
    });
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &options) {
        // Reset first, so a list without this venue, or one that has not loaded, means that the
        // listing is unknown and gives no warning about the venue.
        m_venueListing.reset();
        if (options.hasValue()) {
            for (const VenueSummary &venue : options.value()) {
                if (venue.id == m_venueId) {
                    m_venueListing = venue.listing();
                    break;
                }
            }
        }
        refreshMarketplace();
    });
}

// Shows the publication state, one warning at most and the note for the chosen price display. It
// runs after a change of the published or available switch, the price tab, the venue list or the
// language, since each can alter one of these.
void HallForm::refreshMarketplace()
{
    if (!m_published)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_published->setValue(m_isPublished);
    QString warning;
    // The venue comes first: while it is not shown, making the hall available would not help. A
    // published, inactive hall in a venue that is not shown therefore gets the venue's warning
    // alone. A hall that is not published gets none.
    if (m_isPublished && m_venueListing && *m_venueListing != VelmoraListing::shown)
        warning = texts.hallVenueNotOnVelmora();
    else if (m_isPublished && !m_active)
        warning = texts.hallInactiveNotOnVelmora();
    m_listingWarning->setText(warning);
    m_listingWarning->setVisible(!warning.isEmpty());
    m_priceTabs->setSelectedIndex(int(priceChoices.indexOf(m_priceDisplay)));
    const VelmoraLabels labels(texts, QString());
    switch (m_priceDisplay) {
    case PriceDisplay::startingPrice: m_priceNote->setText(texts.hallStartingPriceNote()); break;
    case PriceDisplay::onRequest: m_priceNote->setText(texts.hallOnRequestNote()); break;
    case PriceDisplay::unknown:
        // A value this program does not know is described by the name saved with the hall, since
        // there is no note written for it.
        m_priceNote->setText(labels.priceDisplay(m_priceDisplay, m_hall ? m_hall->details.priceDisplayName : std::nullopt));
        break;
    }
}

// Sets the form's own texts; the labels of the bound fields are left to the binder at the end,
// which was given them as members of the localizations.
void HallForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_hall ? texts.hallEdit() : texts.hallNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_settingLabel->setText(texts.hallSetting());
    const HallLabels::SettingLabel settingLabel = HallLabels::hallSetting(texts);
    QList<AppTabBar::Tab> tabs;
    for (const HallSetting setting : settingChoices)
        tabs.append({settingLabel(setting, std::nullopt), AppIcon()});
    // Fresh tabs are set with the new labels, so the selection is put back from m_setting right
    // after.
    m_settingTabs->setTabs(tabs);
    m_settingTabs->setSelectedIndex(int(settingChoices.indexOf(m_setting)));
    m_buffer->setUnit(texts.hallMinutesSuffix());
    m_buffer->setHelpText(texts.hallBufferHelp());
    m_sessionsTitle->setTexts(texts.hallSessions(), texts.hallSessionsSubtitle());
    for (HallSessionRow *row : std::as_const(m_rows))
        row->retranslate();
    m_addSession->setLabel(texts.hallAddSession());
    m_hourlySwitch->setTitle(texts.hallHourlyBooking());
    m_hourlySwitch->setSubtitle(texts.hallHourlySubtitle());
    m_available->setTitle(texts.hallAvailable());
    m_available->setSubtitle(texts.hallAvailableSubtitle());
    // False during the constructor's call and whenever the marketplace is off.
    if (m_published) {
        m_velmoraTitle->setTexts(texts.velmoraTitle(), texts.hallVelmoraSubtitle());
        m_published->setTitle(texts.hallShowOnVelmora());
        m_published->setSubtitle(texts.hallShowOnVelmoraSubtitle());
        m_priceLabel->setText(texts.hallPriceOnVelmora());
        const VelmoraLabels labels(texts, QString());
        QList<AppTabBar::Tab> prices;
        for (const PriceDisplay value : priceChoices)
            prices.append({labels.priceDisplay(value), AppIcon()});
        m_priceTabs->setTabs(prices);
        refreshMarketplace();
    }
    m_fields->retranslate();
}

// The marketplace share of retranslate(), for opened() to use once the widgets exist. The same
// texts are set in both places, so a new one has to be added to both.
void HallForm::retranslateMarketplace()
{
    if (!m_published)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_velmoraTitle->setTexts(texts.velmoraTitle(), texts.hallVelmoraSubtitle());
    m_published->setTitle(texts.hallShowOnVelmora());
    m_published->setSubtitle(texts.hallShowOnVelmoraSubtitle());
    m_priceLabel->setText(texts.hallPriceOnVelmora());
    const VelmoraLabels labels(texts, QString());
    QList<AppTabBar::Tab> prices;
    for (const PriceDisplay value : priceChoices)
        prices.append({labels.priceDisplay(value), AppIcon()});
    m_priceTabs->setTabs(prices);
    refreshMarketplace();
}

void HallForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// Reads the whole form into one record, or gives nothing when a field does not hold a usable
// value. The reads stand between startReading() and finishReading(), and the verdict is asked for
// after the last of them, so one bad field does not keep the others from being checked.
std::optional<HallDetails> HallForm::readDetails()
{
    HallDetails details;
    m_fields->startReading();
    m_fields->readInto(details);
    QList<HallSession> sessions;
    for (const HallSessionRow *row : std::as_const(m_rows)) {
        // An unreadable price becomes zero just to complete the list. Whether the reading as a
        // whole succeeded is decided below, before these sessions go into the result.
        const std::optional<Money> price = m_fields->money(row->priceField());
        sessions.append(HallSession{row->id(), row->nameField()->text(), row->range(), price.value_or(Money::zero(m_currency))});
    }
    std::optional<HourlyPricing> hourly;
    // While the switch is off the hourly fields are not read at all, so leftover or unreadable
    // text in them cannot stop the save.
    if (m_hourly) {
        HourlyPricing read{Money::zero(m_currency)};
        m_fields->readInto(read);
        // Hours are held between -1 and 1000: 5000 becomes 1000 and -7 becomes -1, while 8 stays
        // 8.
        hourly = HourlyPricing{read.rate, std::clamp(read.minHours, -1, 1000), std::clamp(read.maxHours, -1, 1000)};
    }
    if (!m_fields->finishReading())
        return std::nullopt;

    // Numbers far outside what a hall can hold are kept outside the valid ranges, never wrapped
    // into them, and the halls' guests add up without overflowing.
    const auto bounded = [](int value) { return std::clamp(value, -1, 10'000'000); };
    details.setting = m_setting;
    details.guestRange = GuestRange{bounded(details.guestRange.minGuests), bounded(details.guestRange.maxGuests)};
    details.sessions = sessions;
    details.hourly = hourly;
    details.turnoverBufferMinutes = bounded(details.turnoverBufferMinutes);
    // The form has no field for facilities, and the record replaces the hall's details as a whole.
    // The present codes are carried over, or saving a new name would clear them; a new hall starts
    // with none.
    details.facilityCodes = m_hall ? m_hall->details.facilityCodes : QSet<QString>();
    details.isActive = m_active;
    details.isPublished = m_isPublished;
    details.priceDisplay = m_priceDisplay;
    // Carried over for the same reason: it names a price display that the form can show but not
    // edit.
    details.priceDisplayName = m_hall ? m_hall->details.priceDisplayName : std::nullopt;
    return details;
}

// Reads, checks the session, writes and closes, in that order. Each early return before the write
// leaves the hall as it was; of these, a missing organization is the one that also closes the
// sheet.
QCoro::Task<void> HallForm::save()
{
    // The sheet can be closed and destroyed while the write is running, so after the suspension
    // the form is reached through this pointer and no longer through `this`.
    const QPointer<HallForm> self(this);
    const std::optional<HallDetails> details = readDetails();
    if (!details)
        co_return;
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return; // the page's scope has closed: the sheet is going
    // The money fields were read in the organization's currency: without a signed-in organization
    // nothing may be saved, and the form closes.
    const std::optional<AuthSession> session = container->read(sessionProvider);
    if (!session || !session->organization) {
        // Dismissed without a value, so whoever opened the form sees the same as after a cancel.
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
        co_return;
    }
    HallEditor &editor = container->read(hallEditorProvider.notifier());
    // No id tells the editor that this is a new hall of the venue; with an id it saves the
    // existing one.
    const std::optional<QString> hallId = m_hall ? std::optional<QString>(m_hall->id) : std::nullopt;
    QCoro::Task<Outcome<Hall>> saving = editor.save(*details, hallId, m_venueId);
    const Outcome<Hall> saved = co_await std::move(saving);
    // After a failure the sheet stays open with everything typed still in it, ready for another
    // try.
    if (!saved.isOk() || !self)
        co_return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(self))
        route->close(saved.value());
}

// Opens the sheet and waits for it to close. The result is empty when the sheet is dismissed, but
// also when it could not open for want of a container or a signed-in organization, so callers
// cannot tell these apart.
QCoro::Task<std::optional<Hall>> showHallForm(QWidget *context, QString venueId, std::optional<Hall> hall)
{
    ProviderContainer *container = context ? findContainer(context) : nullptr;
    if (!container)
        co_return std::nullopt;
    const std::optional<AuthSession> session = container->read(sessionProvider);
    if (!session || !session->organization)
        co_return std::nullopt;
    // The currency is fixed here for the life of the form; every money field, including those of
    // rows added later, is made with it.
    auto *form = new HallForm(std::move(venueId), std::move(hall), session->organization->currency);
    QCoro::Task<std::optional<Hall>> closing = showAppSheet<Hall>(context, form);
    co_return co_await std::move(closing);
}

} // namespace velmora
