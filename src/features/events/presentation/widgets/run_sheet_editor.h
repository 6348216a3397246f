#pragma once

// The run-sheet sheet: the whole run sheet of an event as rows of a time, what happens, who is in
// charge and notes, in the order they were added; saved at once through `EventActions`, each time
// placed in the plan (after midnight on the next day) and the lines sorted by time on the way.

#include "core/local_time.h"
#include "features/events/domain/event.h"
#include "features/staff/domain/staff.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>
#include <QList>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppIconButton;
class AppText;
class AppTextField;
class AppTimeField;
class AsyncDropdownField;
class FormBinder;

// One line of the sheet.
class RunSheetRow final : public QWidget {
    Q_OBJECT
public:
    RunSheetRow(LocalTime time, const QString &title, const QString &notes, std::optional<QString> ownerId,
                QWidget *parent = nullptr);

    LocalTime time() const { return m_time; }
    std::optional<QString> ownerId() const { return m_ownerId; }
    AppTimeField *timeField() const { return m_timeField; }
    AppTextField *titleField() const { return m_title; }
    AppTextField *notesField() const { return m_notes; }
    AsyncDropdownField *ownerField() const { return m_owner; }
    AppIconButton *removeButton() const { return m_remove; }

    void setTime(LocalTime time);
    void setOwner(std::optional<QString> ownerId);

private:
    friend class RunSheetEditor;
    LocalTime m_time;
    std::optional<QString> m_ownerId;
    AppTimeField *m_timeField;
    AppIconButton *m_remove;
    AppTextField *m_title;
    AsyncDropdownField *m_owner;
    AppTextField *m_notes;
};

class RunSheetEditor final : public AppFormSheet {
    Q_OBJECT
public:
    explicit RunSheetEditor(EventDetails details, QWidget *parent = nullptr);

    QList<RunSheetRow *> rows() const { return m_rows; }
    AppButton *addButton() const { return m_add; }
    // What a save sends, in screen order.
    QList<RunSheetEntry> entries() const;
    // The owner ids the picker offers now ("" for no one) and how one reads.
    QStringList ownerOptions(const RunSheetRow *row) const;
    QString ownerLabel(const QString &id) const;

    RunSheetRow *addLine();
    void removeLine(RunSheetRow *row);
    void chooseTime(RunSheetRow *row, LocalTime time);
    void chooseOwner(RunSheetRow *row, const QString &id);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    RunSheetRow *appendRow(LocalTime time, const QString &title, const QString &notes, std::optional<QString> ownerId);
    void rebind();
    void refreshOwners();
    void retranslate();
    QCoro::Task<void> save();

    EventDetails m_details;
    AsyncValue<QList<StaffMember>> m_team;
    QList<RunSheetRow *> m_rows;
    QStringList m_boundKeys;
    AppText *m_note;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    AppButton *m_add;
    FormBinder *m_fields;
};

QCoro::Task<void> showRunSheetEditor(QWidget *context, EventDetails details);

} // namespace velmora
