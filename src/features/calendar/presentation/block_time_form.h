#pragma once

// The form in which a member closes a venue, or some of its halls, for a span of time with a
// reason: hall chips ("Whole venue" when none is chosen), From and Until (a date, then a time),
// the reason, and the banner of a refusal with one line per booking the block would overlap.
// It writes through `CalendarEditor::block`, which checks the request first.

#include "features/calendar/domain/calendar.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class AppButton;
class AppChip;
class AppText;
class AppTextField;
class FormBinder;
struct SubmitState;

// Opens the form on `date` (From 09:00, Until 17:00 that day) for the venue's halls (the caller
// passes the spaces that are not combined); the new block, or none when closed without one.
QCoro::Task<std::optional<BlockEntry>> showBlockTimeForm(QWidget *context, QDate date, QList<BookableSpace> halls,
                                                          QString venueId);

class BlockTimeForm final : public AppFormSheet {
    Q_OBJECT
public:
    BlockTimeForm(QString venueId, QList<BookableSpace> halls, QDate date, QWidget *parent = nullptr);

    // The request the form would send now.
    BlockTimeRequest request() const;
    const QList<BookableSpace> &halls() const { return m_halls; }
    const QStringList &selectedHalls() const { return m_selected; }
    WallClock start() const { return m_start; }
    WallClock end() const { return m_end; }

    AppChip *wholeVenueChip() const { return m_wholeVenue; }
    QList<AppChip *> hallChips() const { return m_hallChips; }
    AppButton *fromButton() const { return m_from; }
    AppButton *untilButton() const { return m_until; }
    AppText *hallsError() const { return m_hallsError; }
    AppText *timesError() const { return m_timesError; }
    AppTextField *reasonField() const { return m_reason; }

    // What the pickers do when they end with a value: the start or the end becomes it.
    void setStart(const WallClock &start);
    void setEnd(const WallClock &end);
    // A hall chip pressed: chosen or let go.
    void toggleHall(const QString &hallId, bool selected);
    void chooseWholeVenue();

    // The date picker's bounds for a value: from it when it is before today, else from today; up to
    // the last bookable day, or the value itself when that is later or there is no horizon.
    static std::pair<QDate, QDate> pickerRange(QDate value, QDate today, std::optional<QDate> lastBookable);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void showState(const SubmitState &state);
    void refreshChips();
    void refreshTimes();
    void retranslate();
    void timesEdited();
    QCoro::Task<void> pickMoment(bool start);
    QCoro::Task<void> save();
    std::optional<QString> banner(const SubmitState &state) const;
    QString timesErrorText() const;

    QString m_venueId;
    QList<BookableSpace> m_halls;
    QStringList m_selected;
    WallClock m_start;
    WallClock m_end;
    FailurePtr m_failure;
    QString m_startError;
    QString m_endError;

    AppText *m_closeLabel;
    AppChip *m_wholeVenue;
    QList<AppChip *> m_hallChips;
    AppText *m_hallsError;
    AppText *m_fromLabel;
    AppText *m_untilLabel;
    AppButton *m_from;
    AppButton *m_until;
    AppText *m_timesError;
    AppTextField *m_reason;
    FormBinder *m_fields;
};

} // namespace velmora
