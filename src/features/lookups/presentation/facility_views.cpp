/*
 * Shows facilities as read-only badges and lets the user pick them in a sheet. Both views observe
 * the same facilities provider and take each change in showList(), which redraws from the list and
 * a set of chosen ids. The badges get their set from outside, while the sheet edits its own copy
 * and hands it back when submitted. Ids link the two: names and icons are looked up for display
 * and never stored in the choice.
 */
#include "features/lookups/presentation/facility_views.h"

#include "features/lookups/presentation/lookup_providers.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

// Maps the server's facility ids to icons: "3" gives the wifi icon, while an id outside the table,
// such as "42", gives the check circle, so a facility added on the server still shows.
AppIcon facilityIcon(const QString &id)
{
    // Holds functions rather than icons, so the table is built once and each icon is made on
    // request.
    static const QHash<QString, AppIcon (*)()> icons{
        {"0", &AppIcon::acUnit},         {"1", &AppIcon::localParking},   {"2", &AppIcon::directionsCar},
        {"3", &AppIcon::wifi},           {"4", &AppIcon::speaker},        {"5", &AppIcon::lightbulb},
        {"6", &AppIcon::tv},             {"7", &AppIcon::ondemandVideo},  {"8", &AppIcon::videocam},
        {"9", &AppIcon::theaterComedy},  {"10", &AppIcon::nightlife},     {"11", &AppIcon::soupKitchen},
        {"12", &AppIcon::checkroom},     {"13", &AppIcon::favoriteBorder}, {"14", &AppIcon::workspacePremium},
        {"15", &AppIcon::park},          {"16", &AppIcon::accessible},    {"17", &AppIcon::mosque},
        {"18", &AppIcon::bolt},          {"19", &AppIcon::shield},
    };
    // A missing key yields a null pointer, which selects the fallback.
    const auto make = icons.value(id);
    return make ? make() : AppIcon::checkCircleOutline();
}

// --- FacilityChips -----------------------------------------------------------------------------

FacilityChips::FacilityChips(ProviderContainer &container, QSet<QString> chosen, QString emptyText, QWidget *parent)
    : QWidget(parent), m_chosen(std::move(chosen)), m_badges(new QWidget),
      m_empty(new AppText(emptyText, AppTextStyle::bodyMedium)),
      m_error(new InlineLoadError(nullptr, invalidating(container, facilitiesProvider)))
{
    m_wrap = new AppWrapLayout(m_badges, AppGaps::m, AppGaps::m);
    m_wrap->setContentsMargins(0, 0, 0, 0);
    // Badges wrap, so their height depends on the width they get; the policy tells the outer
    // layout so.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_badges->setSizePolicy(policy);
    m_empty->setColor(AppColors::color(AppColors::mutedInk));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_badges);
    layout->addWidget(m_empty);
    layout->addWidget(m_error);
    // Bound last, because showList() uses the layout and the widgets made above.
    observe(this, container, facilitiesProvider, &FacilityChips::showList);
}

// Redraws from the list already held; nothing is loaded again.
void FacilityChips::setChosen(const QSet<QString> &chosen)
{
    m_chosen = chosen;
    rebuild();
}

void FacilityChips::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

// Read from the badges themselves, so the names come in the order shown, which is the list's
// order.
QStringList FacilityChips::shownNames() const
{
    QStringList names;
    for (int i = 0; i < m_wrap->count(); ++i) {
        if (auto *badge = qobject_cast<AppBadge *>(m_wrap->itemAt(i)->widget()))
            names.append(badge->label());
    }
    return names;
}

// A value wins over an error: when a reload fails but the earlier list is still there, the badges
// stay and no error is kept.
void FacilityChips::showList(const AsyncValue<QList<FacilityType>> &list)
{
    m_hasList = list.hasValue();
    m_facilities = list.hasValue() ? list.value() : QList<FacilityType>();
    m_failure = list.hasValue() ? nullptr : list.error();
    rebuild();
}

void FacilityChips::rebuild()
{
    // takeAt() gives up the layout item but does not delete its widget, so both are deleted, the
    // widget first because it is reached through the item.
    while (QLayoutItem *item = m_wrap->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Walks the list, not the set: with "1" and "3" listed and "3" and "99" chosen, one badge
    // appears, for "3".
    for (const FacilityType &facility : m_facilities) {
        if (m_chosen.contains(facility.id))
            m_wrap->addWidget(new AppBadge(facility.name, AppTone::brand, facilityIcon(facility.id)));
    }
    // The error and the empty text exclude each other: a list that loaded but has none of the
    // chosen facilities counts as empty, not as failed.
    const bool failed = !m_hasList && m_failure;
    m_error->setError(m_failure);
    m_error->setVisible(failed);
    m_badges->setVisible(m_wrap->count() > 0);
    m_empty->setVisible(!failed && m_wrap->count() == 0);
}

// --- FacilitiesSheet ---------------------------------------------------------------------------

FacilitiesSheet::FacilitiesSheet(QSet<QString> chosen, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_selection(std::move(chosen)),
      m_loading(new LoadingView), m_chips(new QWidget)
{
    m_loadingBox = padded(m_loading, AppGaps::m);
    m_wrap = new AppWrapLayout(m_chips, AppGaps::m, AppGaps::m);
    m_wrap->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_chips->setSizePolicy(policy);
    addField(m_loadingBox);
    addField(m_chips);
    // Submitting closes the route with the selection as it stands, which may be an empty set.
    connect(this, &AppFormSheet::submitRequested, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->close(m_selection);
    });
    retranslate();
}

// The provider is observed from here because the constructor gets no container.
void FacilitiesSheet::opened(ProviderContainer &container)
{
    observe(this, container, facilitiesProvider, &FacilitiesSheet::showList);
}

// In layout order, which is the order of m_ids; showList() relies on this when it renames chips by
// index.
QList<AppChip *> FacilitiesSheet::chips() const
{
    QList<AppChip *> result;
    for (int i = 0; i < m_wrap->count(); ++i) {
        if (auto *chip = qobject_cast<AppChip *>(m_wrap->itemAt(i)->widget()))
            result.append(chip);
    }
    return result;
}

// Runs on each change of the provider. The loading box and the error text are settled first, then
// the chips are renamed or rebuilt. m_selection is left alone, so choices survive a rebuild, and a
// chosen id that the list does not hold is still returned.
void FacilitiesSheet::showList(const AsyncValue<QList<FacilityType>> &list)
{
    m_loadingBox->setVisible(list.isLoading());
    m_failure = list.hasError() ? list.error() : nullptr;
    retranslate();

    QList<QString> ids;
    if (list.hasValue()) {
        for (const FacilityType &facility : list.value())
            ids.append(facility.id);
    }
    // Order counts too: "1", "3" after "1", "3" only renames, but "3", "1" rebuilds. hasValue() is
    // needed because a list without a value also gives no ids and would match an empty m_ids.
    if (ids == m_ids && list.hasValue()) {
        // Same facilities (a reload in another language, say): only the names change.
        const QList<AppChip *> shown = chips();
        for (qsizetype i = 0; i < shown.size(); ++i)
            shown[i]->setLabel(list.value().at(i).name);
        return;
    }
    while (QLayoutItem *item = m_wrap->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a value this empties m_ids along with the chips, so the next list with facilities is
    // built afresh.
    m_ids = ids;
    if (!list.hasValue())
        return;
    for (const FacilityType &facility : list.value()) {
        auto *chip = new AppChip(facility.name, m_selection.contains(facility.id), facilityIcon(facility.id));
        // A copy for the handler, which outlives both the loop and the list.
        const QString id = facility.id;
        // The set is updated first and then the chip, so the chip shows what would be submitted.
        connect(chip, &AppChip::changed, this, [this, chip, id](bool selected) {
            if (selected)
                m_selection.insert(id);
            else
                m_selection.remove(id);
            chip->setSelected(selected);
        });
        m_wrap->addWidget(chip);
    }
}

// Also called by showList(), since the error text depends on m_failure as well as on the language;
// without a failure the error is cleared.
void FacilitiesSheet::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(VelmoraKitLocalizations::of(this).facilities());
    setSubmitLabel(kit.done());
    setCancelLabel(kit.cancel());
    setError(m_failure ? kit.loadFailed() : QString());
}

void FacilitiesSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// An optional holding an empty set means the sheet was submitted with nothing chosen, which is not
// the same as no value; callers should tell the two apart.
QCoro::Task<std::optional<QSet<QString>>> pickFacilities(QWidget *context, QSet<QString> chosen)
{
    auto *sheet = new FacilitiesSheet(std::move(chosen));
    co_return co_await showAppSheet<QSet<QString>>(context, sheet);
}

} // namespace velmora
