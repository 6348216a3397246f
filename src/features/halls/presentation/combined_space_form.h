#pragma once

// The sheet in which two or more halls of a venue are joined into a combined space, or a combined
// space is changed or deleted:
//
//     showCombinedSpaceForm(page, venueHalls, venueId);          // a new space
//     showCombinedSpaceForm(page, venueHalls, venueId, space);   // editing, with "Delete"
//
// Writes run through `HallEditor`; a saved or deleted space reloads the venue's combined spaces.

#include "features/halls/domain/hall.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>

#include <optional>

class QCheckBox;

namespace velmora {

class AppButton;
class AppSwitchTile;
class AppText;
class AppTextField;
class FormBinder;

// One hall to check: a check box, the hall's name and its guest range under it.
class CombinedHallRow final : public QWidget {
    Q_OBJECT
public:
    CombinedHallRow(const Hall &hall, bool checked, QWidget *parent = nullptr);
    const QString &hallId() const { return m_hallId; }
    QCheckBox *checkBox() const { return m_check; }
    void retranslate(const Hall &hall);

Q_SIGNALS:
    void toggled(bool checked);

private:
    QString m_hallId;
    QCheckBox *m_check;
    AppText *m_name;
    AppText *m_guests;
};

class CombinedSpaceForm final : public AppFormSheet {
    Q_OBJECT
public:
    // `halls` are the venue's halls in the order of its list. Once open, the form observes the hall
    // editor of its page's scope; the snack bar of a deletion shows on its opener's page.
    CombinedSpaceForm(QString venueId, QList<Hall> halls, std::optional<CombinedSpace> space,
                      QWidget *parent = nullptr);

    AppTextField *nameField() const { return m_name; }
    AppText *hallsError() const { return m_hallsError; }
    QList<CombinedHallRow *> hallRows() const { return m_rows; }
    AppNumberField *minGuestsField() const { return m_min; }
    AppNumberField *maxGuestsField() const { return m_max; }
    AppButton *useCapacityButton() const { return m_useCapacity; }
    AppSwitchTile *availableSwitch() const { return m_available; }

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshCapacity();
    void retranslate();
    void useCombinedCapacity();
    QCoro::Task<void> save();
    QCoro::Task<void> remove();

    QString m_venueId;
    QList<Hall> m_halls;
    std::optional<CombinedSpace> m_space;
    QSet<QString> m_selected;
    bool m_active = true;

    AppText *m_intro;
    AppTextField *m_name;
    AppText *m_hallsLabel;
    AppText *m_hallsError;
    QList<CombinedHallRow *> m_rows;
    AppNumberField *m_min;
    AppNumberField *m_max;
    AppButton *m_useCapacity;
    AppSwitchTile *m_available;
    FormBinder *m_fields;
};

// Opens the combined-space form over the page of `context`; it gives nothing back.
void showCombinedSpaceForm(QWidget *context, const QList<Hall> &halls, const QString &venueId,
                           const std::optional<CombinedSpace> &space = std::nullopt);

} // namespace velmora
