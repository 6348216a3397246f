#pragma once

// The facilities of a venue or hall: the read-only chips of its page and the picker sheet of its
// form. Both show the server's facility list (`facilitiesProvider`) in its order, each facility
// with its pictogram.

#include "features/lookups/data/reference_data.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

class AppChip;
class AppText;
class AppWrapLayout;
class InlineLoadError;
class LoadingView;

// The pictogram of a facility by its id (snowflake for 0, parking sign for 1, …); a check mark in a
// circle for an id without one of its own.
AppIcon facilityIcon(const QString &id);

// The chosen facilities as badges in the brand tone with their names and pictograms, wrapping with
// 8 between them. Without a listed facility among the chosen ones (or before the list has loaded)
// it shows `emptyText` in the muted colour; when the list failed to load and holds no earlier
// value, the inline load error whose retry loads it again.
class FacilityChips : public QWidget {
    Q_OBJECT
public:
    FacilityChips(ProviderContainer &container, QSet<QString> chosen, QString emptyText, QWidget *parent = nullptr);

    void setChosen(const QSet<QString> &chosen);
    void setEmptyText(const QString &text);

    // The names of the badges shown, in order.
    QStringList shownNames() const;
    AppText *emptyLabel() const { return m_empty; }
    InlineLoadError *loadError() const { return m_error; }

private:
    void showList(const AsyncValue<QList<FacilityType>> &list);
    void rebuild();

    QSet<QString> m_chosen;
    QList<FacilityType> m_facilities;
    bool m_hasList = false;
    FailurePtr m_failure;
    QWidget *m_badges;
    AppWrapLayout *m_wrap;
    AppText *m_empty;
    InlineLoadError *m_error;
};

// The sheet of `pickFacilities`: "Facilities", a chip a facility (selected when its id is chosen;
// a tap adds or removes it), a loading indicator above the chips while the list loads, "Couldn't
// load this" in the banner when it failed; "Done" closes it with the selection, "Cancel" without.
class FacilitiesSheet final : public AppFormSheet {
    Q_OBJECT
public:
    explicit FacilitiesSheet(QSet<QString> chosen, QWidget *parent = nullptr);

    const QSet<QString> &selection() const { return m_selection; }
    // The chips shown, in order.
    QList<AppChip *> chips() const;
    LoadingView *loadingIndicator() const { return m_loading; }

protected:
    // Follows the facility list of the page's scope.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void showList(const AsyncValue<QList<FacilityType>> &list);
    void retranslate();

    QSet<QString> m_selection;
    QList<QString> m_ids;
    FailurePtr m_failure;
    QWidget *m_loadingBox;
    LoadingView *m_loading;
    QWidget *m_chips;
    AppWrapLayout *m_wrap;
};

// Lets the member choose facilities, starting from `chosen`: the chosen set when confirmed with
// "Done", none when the sheet was cancelled or dismissed. Ids the server does not list stay chosen.
QCoro::Task<std::optional<QSet<QString>>> pickFacilities(QWidget *context, QSet<QString> chosen);

} // namespace velmora
