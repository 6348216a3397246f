/*
 * Builds and runs the sheet that joins a venue's halls into a combined space. The name and guest
 * numbers live in fields tied to a `FormBinder`, while the checked halls and the availability are
 * kept in `m_selected` and `m_active`. On submit, `save` brings both together into one
 * `CombinedSpaceDetails`, hands it to the hall editor and closes the sheet with the saved space; a
 * failure leaves it open. `m_space` decides between creating and editing throughout, and the
 * widgets start with empty texts that `retranslate` fills.
 */
#include "features/halls/presentation/combined_space_form.h"

#include "features/halls/presentation/hall_labels.h"
#include "features/halls/presentation/hall_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"
#include "kit/design_system/app_number_field.h"
#include "kit/widgets/form_binder.h"

#include <QCheckBox>

#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {
namespace combined_form_detail {

// A number of guests as read; one far outside what a space can hold stays outside the valid
// range instead of wrapping into it.
int guestsOf(int value)
{
    // For example, -50 becomes -1 and 20,000,000 becomes 10,000,000, while 120 stays as it is. A
    // negative entry therefore stays negative and is not quietly turned into 0.
    return std::clamp(value, -1, 10'000'000);
}

} // namespace combined_form_detail

using namespace combined_form_detail;

// ---- CombinedHallRow --------------------------------------------------------------------------

CombinedHallRow::CombinedHallRow(const Hall &hall, bool checked, QWidget *parent)
    : QWidget(parent), m_hallId(hall.id), m_check(new QCheckBox), m_name(new AppText(QString(), AppTextStyle::bodyLarge)),
      m_guests(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_check->setChecked(checked);
    m_guests->setColor(AppColors::color(AppColors::mutedInk));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_name);
    texts->addWidget(m_guests);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(AppGaps::l);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    // Connected after the initial `setChecked`, so the row's signal reports later changes and not
    // the state it was built with.
    connect(m_check, &QCheckBox::toggled, this, &CombinedHallRow::toggled);
    retranslate(hall);
}

// Refills the row from the hall passed in, since the row keeps only the hall's id. The check box
// has no text of its own, so the name and guest range beside it are also given to it as accessible
// texts.
void CombinedHallRow::retranslate(const Hall &hall)
{
    const QString guests = HallLabels::guestRange(AppLocalizations::of(this), this, hall.details.guestRange);
    m_name->setText(hall.details.name);
    m_guests->setText(guests);
    m_check->setAccessibleName(hall.details.name);
    m_check->setAccessibleDescription(guests);
}

// ---- CombinedSpaceForm ------------------------------------------------------------------------

CombinedSpaceForm::CombinedSpaceForm(QString venueId, QList<Hall> halls, std::optional<CombinedSpace> space,
                                     QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_venueId(std::move(venueId)), m_halls(std::move(halls)),
      m_space(std::move(space)), m_intro(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_name(new AppTextField(QString())), m_hallsLabel(new AppText(QString(), AppTextStyle::labelMedium)),
      m_hallsError(new AppText(QString(), AppTextStyle::bodySmall)), m_min(new AppNumberField(QString())),
      m_max(new AppNumberField(QString())), m_useCapacity(new AppButton(QString(), AppButtonVariant::outline)),
      m_available(new AppSwitchTile(QString(), true)), m_fields(new FormBinder(this))
{
    m_intro->setColor(AppColors::color(AppColors::mutedInk));
    m_hallsLabel->setColor(AppColors::color(AppColors::mutedInk));
    m_hallsError->setColor(AppColors::color(AppColors::error));
    m_hallsError->hide();
    m_useCapacity->setButtonSize(AppButtonSize::small);
    if (m_space) {
        const CombinedSpaceDetails &details = m_space->details;
        // The set keeps every id of the saved space, including one that has no hall in `m_halls`
        // and so gets no row. Code that counts or saves the choice therefore walks `m_halls` and
        // asks the set, and doesn't use the set by itself.
        m_selected = QSet<QString>(details.hallIds.begin(), details.hallIds.end());
        m_active = details.isActive;
        m_available->setValue(m_active);
    } else {
        m_name->setAutofocus(true);
    }

    addField(m_intro);
    addField(m_name);
    auto *hallsBox = new QWidget;
    auto *hallsColumn = new QVBoxLayout(hallsBox);
    hallsColumn->setContentsMargins(0, 0, 0, 0);
    hallsColumn->setSpacing(AppGaps::xxs);
    hallsColumn->addWidget(m_hallsLabel);
    hallsColumn->addWidget(m_hallsError);
    // Rows are appended in the order of `m_halls`, one for each hall. `retranslate` pairs the two
    // lists by index, so neither may be reordered or filtered alone.
    for (const Hall &hall : std::as_const(m_halls)) {
        auto *row = new CombinedHallRow(hall, m_selected.contains(hall.id));
        m_rows.append(row);
        hallsColumn->addWidget(row);
        // The id is captured by value because the handler runs long after the loop variable `hall`
        // is gone.
        connect(row, &CombinedHallRow::toggled, this, [this, id = hall.id](bool checked) {
            if (checked)
                m_selected.insert(id);
            else
                m_selected.remove(id);
            // The check boxes are not bound as a field, so the binder has to be told by hand that
            // the choice of halls changed.
            m_fields->edited({CombinedSpaceFields::hallIds});
            refreshCapacity();
        });
    }
    addField(hallsBox);
    addField(new AppFieldRow({m_min, m_max}));
    auto *capacityRow = new QHBoxLayout;
    capacityRow->addWidget(m_useCapacity);
    capacityRow->addStretch();
    fieldsLayout()->addLayout(capacityRow);
    addField(m_available);

    using T = AppLocalizations;
    m_fields->bind(CombinedSpaceFields::name, m_name, &T::combinedSpaceName, &CombinedSpaceDetails::name);
    // The halls have an error line but no bound value: `save` collects the ids itself. The line is
    // hidden while its text is empty, so it takes no room above the rows. A venue without halls
    // has no first row, and `constFirst` must not be called on an empty list.
    m_fields->bindError(CombinedSpaceFields::hallIds, [this](const QString &error) {
        m_hallsError->setText(error);
        m_hallsError->setVisible(!error.isEmpty());
    }, m_rows.isEmpty() ? nullptr : m_rows.constFirst());
    // The guests hold a range of their own: the suggested capacity fills them and nothing else.
    m_fields->bind(CombinedSpaceFields::minGuests, m_min, &T::hallMinGuests, &GuestRange::minGuests,
                   {CombinedSpaceFields::maxGuests});
    m_fields->bind(CombinedSpaceFields::maxGuests, m_max, &T::hallMaxGuests, &GuestRange::maxGuests);
    // Loading comes after the bindings, because the binder can only fill fields it already knows.
    // The details and their guest range are separate records to the binder, hence two loads here
    // and two reads in `save`.
    if (m_space) {
        m_fields->load(m_space->details);
        m_fields->load(m_space->details.guestRange);
    }
    // The field key is ignored, so `notEnough` gets this text whichever field carries it.
    m_fields->setMessages([this](const QString &) {
        return ReasonMessages{{ValidationReason::notEnough, AppLocalizations::of(this).combinedSpaceChooseTwo()}};
    });
    connect(m_useCapacity, &AppButton::clicked, this, &CombinedSpaceForm::useCombinedCapacity);
    // `save` takes the availability from `m_active`, not from the tile, so both are set together.
    connect(m_available, &AppSwitchTile::changed, this, [this](bool on) {
        m_active = on;
        m_available->setValue(on);
    });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a combined space"); });
    connect(this, &AppFormSheet::deleteRequested, this,
            [this] { fireAndForget(remove(), "deleting a combined space"); });

    // Runs last because it walks the rows and the bound fields. It also gives the capacity button
    // its first enabled state through `refreshCapacity`.
    retranslate();
}

void CombinedSpaceForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, hallEditorProvider);
}

// Fills both guest fields from the checked halls. With halls for 10 to 50 and 20 to 80 guests, the
// suggestion is 20 to 130: the larger minimum, and 50 + 80. Numbers typed before are replaced.
void CombinedSpaceForm::useCombinedCapacity()
{
    QList<Hall> chosen;
    for (const Hall &hall : std::as_const(m_halls)) {
        if (m_selected.contains(hall.id))
            chosen.append(hall);
    }
    // The same limit of two as in `refreshCapacity`, held here too so that the method doesn't
    // depend on the button's state.
    if (chosen.size() < 2)
        return;
    // The binder is told of the edit after the load, as if the user had typed both numbers.
    m_fields->load(CombinedSpaceDetails::suggestCapacity(chosen));
    m_fields->edited({CombinedSpaceFields::minGuests, CombinedSpaceFields::maxGuests});
}

// Counts checked halls through `m_halls` instead of taking the size of `m_selected`. If an edited
// space holds two ids and the venue lists only one of them, the count is 1 and the button stays
// disabled.
void CombinedSpaceForm::refreshCapacity()
{
    qsizetype checked = 0;
    for (const Hall &hall : std::as_const(m_halls))
        checked += m_selected.contains(hall.id) ? 1 : 0;
    m_useCapacity->setEnabled(checked >= 2);
}

void CombinedSpaceForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_space ? texts.combinedSpaceEdit() : texts.combinedSpaceNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    // A new space gets an empty delete label, in line with `remove`, which does nothing without a
    // saved space.
    setDeleteLabel(m_space ? texts.commonDelete() : QString());
    m_intro->setText(texts.combinedSpaceIntro());
    m_name->setHint(texts.combinedSpaceNameHint());
    m_hallsLabel->setText(texts.combinedSpaceHalls());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->retranslate(m_halls[i]);
    m_useCapacity->setLabel(texts.combinedSpaceUseCapacity());
    m_available->setTitle(texts.combinedSpaceAvailable());
    refreshCapacity();
    m_fields->retranslate();
}

void CombinedSpaceForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> CombinedSpaceForm::save()
{
    // The form can be closed and destroyed while the request runs. This guarded pointer lives in
    // the coroutine and turns null in that case.
    const QPointer<CombinedSpaceForm> self(this);
    // Each guest number that cannot be read is marked under its own field.
    CombinedSpaceDetails details;
    // Both records are read between start and finish, so a bad name and a bad guest number show up
    // in one attempt. Nothing is sent unless the whole reading succeeds.
    m_fields->startReading();
    m_fields->readInto(details);
    m_fields->readInto(details.guestRange);
    if (!m_fields->finishReading())
        co_return;
    // In the order of the venue's halls; an id the venue no longer lists is left out.
    for (const Hall &hall : std::as_const(m_halls)) {
        if (m_selected.contains(hall.id))
            details.hallIds.append(hall.id);
    }
    details.guestRange = GuestRange{guestsOf(details.guestRange.minGuests), guestsOf(details.guestRange.maxGuests)};
    details.isActive = m_active;
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    HallEditor &editor = container->read(hallEditorProvider.notifier());
    // No id means a new space, the same convention as in `SaveCombinedSpace`.
    const std::optional<QString> spaceId = m_space ? std::optional<QString>(m_space->id) : std::nullopt;
    QCoro::Task<Outcome<CombinedSpace>> saving = editor.saveCombined(details, spaceId, m_halls, m_venueId);
    const Outcome<CombinedSpace> saved = co_await std::move(saving);
    // After the await, `self` is tested before anything of the form is used; `saved` belongs to
    // the coroutine and stays valid either way.
    if (!saved.isOk() || !self)
        co_return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(self))
        route->close(saved.value());
}

QCoro::Task<void> CombinedSpaceForm::remove()
{
    if (!m_space)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The action carries its own copy of the space, and it looks up the editor when it runs, not
    // while the question is being prepared.
    const CombinedSpace space = *m_space;
    auto action = [this, space] { return containerOf(this).read(hallEditorProvider.notifier()).deleteCombined(space); };
    const ConfirmTexts question{.title = texts.commonDeleteTitle(space.details.name),
                                .message = texts.combinedSpaceDeleteMessage(),
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    // The form shows the editor's failure in its banner. A deleted space closes the form; the
    // message stands on the section that opened it.
    const ActionReport<Unit> report = closingForm<Unit>(
        this, {.done = [this](const Unit &) { return AppLocalizations::of(this).combinedSpaceDeleted(); }},
        FormCloses::withNone);
    QCoro::Task<void> asking = confirmAndRun(this, std::move(action), question, report);
    co_await std::move(asking);
}

void showCombinedSpaceForm(QWidget *context, const QList<Hall> &halls, const QString &venueId,
                           const std::optional<CombinedSpace> &space)
{
    fireAndForget(showAppSheet<CombinedSpace>(context, new CombinedSpaceForm(venueId, halls, space)),
                  "the combined space form");
}

} // namespace velmora
