#include "features/halls/presentation/combined_space_form.h"

#include "app/widgets/number_reader.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/halls/presentation/hall_state.h"
#include "l10n/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "ui/design_system/app_button.h"
#include "ui/design_system/app_colors.h"
#include "ui/design_system/app_field_row.h"
#include "ui/design_system/app_switch_tile.h"
#include "ui/design_system/app_text.h"
#include "ui/design_system/app_text_field.h"
#include "ui/localization/failure_text.h"
#include "ui/localization/kit_localizations.h"
#include "ui/widgets/action_reports.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>

#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {
namespace combined_form_detail {

QString nameKey() { return QStringLiteral("name"); }
QString hallIdsKey() { return QStringLiteral("hallIds"); }
QString minKey() { return QStringLiteral("minGuests"); }
QString maxKey() { return QStringLiteral("maxGuests"); }

AppTextField *guestField()
{
    auto *field = new AppTextField(QString());
    field->setKeyboard(AppKeyboard::number);
    field->setInputFormatters({numberInputFormatter(0)});
    field->setTextDirection(Qt::LeftToRight);
    return field;
}

// A number of guests as read; one far outside what a space can hold stays outside the valid
// range instead of wrapping into it.
int guestsOf(qint64 value)
{
    return int(std::clamp<qint64>(value, -1, 10'000'000));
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
    row->setSpacing(12);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    connect(m_check, &QCheckBox::toggled, this, &CombinedHallRow::toggled);
    retranslate(hall);
}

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
      m_hallsError(new AppText(QString(), AppTextStyle::bodySmall)), m_min(guestField()), m_max(guestField()),
      m_useCapacity(new AppButton(QString(), AppButtonVariant::outline)), m_available(new AppSwitchTile(QString(), true))
{
    m_intro->setColor(AppColors::color(AppColors::mutedInk));
    m_hallsLabel->setColor(AppColors::color(AppColors::mutedInk));
    m_hallsError->setColor(AppColors::color(AppColors::error));
    m_hallsError->hide();
    m_useCapacity->setButtonSize(AppButtonSize::small);
    if (m_space) {
        const CombinedSpaceDetails &details = m_space->details;
        m_name->setText(details.name);
        m_selected = QSet<QString>(details.hallIds.begin(), details.hallIds.end());
        m_min->setText(QString::number(details.guestRange.minGuests));
        m_max->setText(QString::number(details.guestRange.maxGuests));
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
    hallsColumn->setSpacing(2);
    hallsColumn->addWidget(m_hallsLabel);
    hallsColumn->addWidget(m_hallsError);
    for (const Hall &hall : std::as_const(m_halls)) {
        auto *row = new CombinedHallRow(hall, m_selected.contains(hall.id));
        m_rows.append(row);
        hallsColumn->addWidget(row);
        connect(row, &CombinedHallRow::toggled, this, [this, id = hall.id](bool checked) {
            if (checked)
                m_selected.insert(id);
            else
                m_selected.remove(id);
            forget({hallIdsKey()});
        });
    }
    addField(hallsBox);
    addField(new AppFieldRow({m_min, m_max}));
    auto *capacityRow = new QHBoxLayout;
    capacityRow->addWidget(m_useCapacity);
    capacityRow->addStretch();
    fieldsLayout()->addLayout(capacityRow);
    addField(m_available);

    connect(m_name, &AppTextField::changed, this, [this] { forget({nameKey()}); });
    connect(m_min, &AppTextField::changed, this, [this] { forget({minKey(), maxKey()}); });
    connect(m_max, &AppTextField::changed, this, [this] { forget({maxKey()}); });
    connect(m_useCapacity, &AppButton::clicked, this, &CombinedSpaceForm::useCombinedCapacity);
    connect(m_available, &AppSwitchTile::changed, this, [this](bool on) {
        m_active = on;
        m_available->setValue(on);
    });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a combined space"); });
    connect(this, &AppFormSheet::deleteRequested, this,
            [this] { fireAndForget(remove(), "deleting a combined space"); });

    retranslate();
}

void CombinedSpaceForm::opened(ProviderContainer &container)
{
    observe(this, container, hallEditorProvider, &CombinedSpaceForm::showState);
}

QStringList CombinedSpaceForm::fieldKeys()
{
    return {nameKey(), hallIdsKey(), minKey(), maxKey()};
}

void CombinedSpaceForm::forget(const QStringList &keys)
{
    for (const QString &key : keys)
        m_reader.edited(key);
    if (ProviderContainer *container = findContainer(this))
        container->read(hallEditorProvider.notifier()).edited(keys);
    refreshErrors();
}

void CombinedSpaceForm::useCombinedCapacity()
{
    QList<Hall> chosen;
    for (const Hall &hall : std::as_const(m_halls)) {
        if (m_selected.contains(hall.id))
            chosen.append(hall);
    }
    if (chosen.size() < 2)
        return;
    const GuestRange suggested = CombinedSpaceDetails::suggestCapacity(chosen);
    m_min->setText(QString::number(suggested.minGuests));
    m_max->setText(QString::number(suggested.maxGuests));
    forget({minKey(), maxKey()});
}

void CombinedSpaceForm::showState(const SubmitState &state)
{
    m_state = state;
    refreshErrors();
}

QString CombinedSpaceForm::errorOf(const QString &key) const
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const ReasonMessages messages{{ValidationReason::notEnough, texts.combinedSpaceChooseTwo()}};
    return m_reader.error(texts, m_state.failure, key, messages).value_or(QString());
}

void CombinedSpaceForm::refreshErrors()
{
    m_name->setError(errorOf(nameKey()));
    const QString hallsError = errorOf(hallIdsKey());
    m_hallsError->setText(hallsError);
    m_hallsError->setVisible(!hallsError.isEmpty());
    m_min->setError(errorOf(minKey()));
    m_max->setError(errorOf(maxKey()));
    qsizetype checked = 0;
    for (const Hall &hall : std::as_const(m_halls))
        checked += m_selected.contains(hall.id) ? 1 : 0;
    m_useCapacity->setEnabled(checked >= 2);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    showSubmitState(m_state.busy, FailureText::formError(kit, m_state.failure, fieldKeys()));
}

void CombinedSpaceForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_space ? texts.combinedSpaceEdit() : texts.combinedSpaceNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    setDeleteLabel(m_space ? texts.commonDelete() : QString());
    m_intro->setText(texts.combinedSpaceIntro());
    m_name->setLabel(texts.combinedSpaceName());
    m_name->setHint(texts.combinedSpaceNameHint());
    m_hallsLabel->setText(texts.combinedSpaceHalls());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->retranslate(m_halls[i]);
    m_min->setLabel(texts.hallMinGuests());
    m_max->setLabel(texts.hallMaxGuests());
    m_useCapacity->setLabel(texts.combinedSpaceUseCapacity());
    m_available->setTitle(texts.combinedSpaceAvailable());
    refreshErrors();
}

void CombinedSpaceForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> CombinedSpaceForm::save()
{
    const QPointer<CombinedSpaceForm> self(this);
    // Each guest number that cannot be read is marked under its own field.
    m_reader.reset();
    const std::optional<qint64> min = m_reader.integer(m_min->text(), minKey());
    const std::optional<qint64> max = m_reader.integer(m_max->text(), maxKey());
    refreshErrors();
    if (!m_reader.allRead())
        co_return;
    CombinedSpaceDetails details;
    details.name = m_name->text();
    // In the order of the venue's halls; an id the venue no longer lists is left out.
    for (const Hall &hall : std::as_const(m_halls)) {
        if (m_selected.contains(hall.id))
            details.hallIds.append(hall.id);
    }
    details.guestRange = GuestRange{guestsOf(*min), guestsOf(*max)};
    details.isActive = m_active;
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    HallEditor &editor = container->read(hallEditorProvider.notifier());
    const std::optional<QString> spaceId = m_space ? std::optional<QString>(m_space->id) : std::nullopt;
    QCoro::Task<Outcome<CombinedSpace>> saving = editor.saveCombined(details, spaceId, m_halls, m_venueId);
    const Outcome<CombinedSpace> saved = co_await std::move(saving);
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
    const CombinedSpace space = *m_space;
    auto action = [this, space] { return containerOf(this).read(hallEditorProvider.notifier()).deleteCombined(space); };
    const ConfirmTexts question{.title = texts.commonDeleteTitle(space.details.name),
                                .message = texts.combinedSpaceDeleteMessage(),
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    // The form shows the editor's failure in its banner. A deleted space closes the form; the
    // message stands on the section that opened it.
    const ActionReport<Unit> report{.onSuccess =
                                        [this](const Unit &) {
                                            closeFormAndTell(this, [](QWidget *page) {
                                                return AppLocalizations::of(page).combinedSpaceDeleted();
                                            });
                                        },
                                    .showFailure = false};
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
