// The weekly schedule sheet and the time-off sheet against the demo backend, opened over a host
// page as the staff pages will open them and driven through their fields' own pickers, in English
// and Arabic, with pictures of each.

#include "shared/widgets/widget_world.h"
#include "features/staff/presentation/widgets/staff_access_sheets.h"
#include "features/staff/presentation/widgets/staff_schedule.h"
#include "features/staff/providers/staff_providers.h"
#include "i18n/app_texts/staff_texts.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "support/network/settle.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// A demo member with a set week of six working days and one day off. The schedule test changes it
// on the server, which is safe to repeat because open() builds a new world for each test.
const QString omar = QStringLiteral("stf-palace-omar");

// Reports a widget by its object name when it is hidden, and settles after the click so that the
// caller can check the outcome on its next line.
void clickOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// The button of `route`'s view that reads `label`.
AppButton *buttonLabelled(AppOverlayRoute *route, const QString &label)
{
    // Looks through the whole tree under the content and skips hidden buttons, so a match is one
    // that a member could press. Null means none was found, and clickOn fails on it.
    for (AppButton *button : route->content()->findChildren<AppButton *>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    return nullptr;
}

// A field may pass focus to an editor inside it, so focus on the field or on anything beneath it
// counts. With nothing focused the answer is no.
bool holdsFocus(const QWidget *field)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == field || field->isAncestorOf(focused));
}

} // namespace

// A test opens a bare host page, starts a sheet over it without waiting for the sheet's result,
// finds it among the window's overlays and drives it through its fields. What was saved is then
// read back from the demo server through the providers.
class StaffSheetsTest : public QObject {
    Q_OBJECT
private:
    // The host page is an empty widget: the sheets need something in the window to open over, but
    // nothing from it. The settle at the end has the window laid out before a sheet is shown.
    void open(const QString &language)
    {
        m_world = std::make_unique<WidgetWorld>(language);
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, 760, 1000);
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_page = new QWidget(m_window.get());
        column->addWidget(m_page);
        settle();
    }

    // Looks at the topmost overlay alone. The result is null when nothing is open or when another
    // kind of content lies on top, so the tests use it both to get a sheet and to prove that one
    // has stayed or gone.
    template <typename Form>
    Form *openedSheet() const
    {
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        return routes.isEmpty() ? nullptr : qobject_cast<Form *>(routes.last()->content());
    }

    // Asks the server anew on each call, so the same function gives the week before the sheet
    // opens and the week after it has saved. A failed read gives a default schedule.
    WorkSchedule scheduleOf(const QString &staffId) const
    {
        const auto read = settle(m_container->read(loadWorkScheduleProvider).call(staffId));
        return read.ok() && read.value->isOk() ? read.value->value() : WorkSchedule{};
    }

    // Returns at most the first 100 records, so comparing its size before and after a write holds
    // as long as the member has fewer than that.
    QList<TimeOff> timeOffOf(const QString &staffId) const
    {
        TimeOffFilter filter;
        filter.staffId = staffId;
        const auto read = settle(m_container->read(listTimeOffProvider).call(filter, PageRequest{1, 100}));
        return read.ok() && read.value->isOk() ? read.value->value().items : QList<TimeOff>{};
    }

    // Picks `time` in the field's own picker (a 12-hour clock with the day half) and confirms.
    void pickTime(AppTimeField *field, LocalTime time)
    {
        // Opens the picker from the field itself, so the value travels the same way as when a
        // member picks it.
        AppOverlayRoute *route = field->open();
        QVERIFY(route);
        auto *picker = qobject_cast<AppTimePicker *>(route->content());
        QVERIFY(picker);
        // Converts to the 12-hour dial, where both midnight and noon read 12: 14 becomes 2, 1
        // stays 1, and 0 and 12 become 12. The day half chosen below then tells the two apart.
        picker->hourUnit()->setValue(time.hour() % 12 == 0 ? 12 : time.hour() % 12);
        picker->minuteUnit()->setValue(time.minute());
        // Hours 0 to 11 belong to the first half of the day. 14:00 is therefore 2 with PM, and
        // 01:00 is 1 with AM.
        clickOn(time.hour() < 12 ? picker->amButton() : picker->pmButton());
        clickOn(picker->okButton());
        // Confirms that the field took the time, so a later failure points at the sheet and not at
        // the picking.
        QCOMPARE(field->value(), time);
    }

    // Chooses in a date field's picker, as its calendar does.
    static void pickDate(AppDateField *field, QDate day)
    {
        // Skips the calendar's own widgets and ends the route with the date as its result. The
        // result travels in a std::any, which must hold the exact type the field expects, so a
        // QDate is passed.
        AppOverlayRoute *route = field->open();
        QVERIFY(route);
        route->close(std::any(day));
        settle();
    }

private Q_SLOTS:
    void cleanup()
    {
        // Widgets first, then the container they read from, then the world behind it. The page is
        // a child of the window and goes with it.
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    // The error texts are written out here and not taken from the texts object, so a change in
    // wording fails the tests. A test fetches just the columns it needs.
    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dayEmpty");
        QTest::addColumn<QString>("checkFields");
        QTest::addColumn<QString>("invalidRange");
        QTest::newRow("English") << "en" << QStringLiteral("A working day can’t start and end at the same time.")
                                 << QStringLiteral("Check the fields marked below.")
                                 << QStringLiteral("The minimum can’t be more than the maximum.");
        QTest::newRow("Arabic") << "ar" << QStringLiteral("لا يمكن أن يبدأ يوم العمل وينتهي في الوقت نفسه.")
                                << QStringLiteral("راجِع الحقول المشار إليها أدناه.")
                                << QStringLiteral("لا يمكن أن يكون الحد الأدنى أكبر من الحد الأقصى.");
    }

    // Omar works 14:00–01:00 six days and rests on Saturday. Saturday switched on takes the first
    // working day's hours; Tuesday given the same start and end is refused on its own "Ends" field
    // (focused) with nothing sent; once mended the week saves and comes back from the server.
    void theWeeklyScheduleSheet_data() { languages_data(); }
    void theWeeklyScheduleSheet()
    {
        QFETCH(QString, language);
        QFETCH(QString, dayEmpty);
        QFETCH(QString, checkFields);
        open(language);
        const StaffTexts &texts = StaffTexts::of(m_page);
        // This week is both the starting value handed to the sheet and the reference for the
        // checks on the demo data below.
        const WorkSchedule loaded = scheduleOf(omar);
        QVERIFY(loaded.set);
        // Guards the data that the test relies on: Monday must have these hours and Saturday none,
        // or the steps below would prove nothing.
        QCOMPARE(loaded.on(1), (DailyTimeRange{LocalTime(14, 0), LocalTime(1, 0)}));
        QVERIFY(!loaded.on(6));

        // The call's result is not waited for, because it is not complete until the sheet closes
        // and the test still has to drive the sheet.
        fireAndForget(showScheduleForm(m_page, omar, loaded), "the schedule sheet");
        settle();
        ScheduleForm *sheet = openedSheet<ScheduleForm>();
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), texts.staffScheduleTitle());
        // Day 7 is Sunday, and the fixed date is a Sunday used to get the weekday's name.
        QCOMPARE(sheet->day(7).toggle->titleText()->text(), AppFormatters::of(m_page).weekday(QDate(2026, 1, 4)));
        QVERIFY(sheet->day(7).toggle->value());
        QCOMPARE(sheet->day(7).toggle->subtitleText()->text(), texts.staffScheduleWorking());
        QVERIFY(sheet->day(7).nextDay->isVisible()); // 14:00 to 01:00 ends the next day
        QCOMPARE(sheet->day(7).nextDayText->text(), texts.staffScheduleNextDay());
        QVERIFY(!sheet->day(6).toggle->value());
        QCOMPARE(sheet->day(6).toggle->subtitleText()->text(), texts.staffScheduleOff());
        // A day that is off hides its time fields, so there is nothing to fill in for it.
        QVERIFY(!sheet->day(6).times->isVisible());
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("schedule_sheet_") + language).isEmpty());

        // Saturday had no hours when the sheet opened, so it has none of its own to return to and
        // must borrow 14:00 to 01:00.
        clickOn(sheet->day(6).toggle);
        QVERIFY(sheet->day(6).toggle->value());
        QVERIFY(sheet->day(6).times->isVisible());
        QCOMPARE(sheet->day(6).start->value(), LocalTime(14, 0));
        QCOMPARE(sheet->day(6).end->value(), LocalTime(1, 0));

        // After the first pick Tuesday runs from 10:00 to 01:00, and after the second it starts
        // and ends at 10:00. Equal times must not count as ending the next day, so the note goes
        // away.
        pickTime(sheet->day(2).start, LocalTime(10, 0));
        pickTime(sheet->day(2).end, LocalTime(10, 0));
        QVERIFY(!sheet->day(2).nextDay->isVisible());
        // Taken before the submit, so the check after the refusal can show that the number has not
        // moved.
        const int puts = m_world->app.requests("PUT", QStringLiteral("/staff/") + omar + QStringLiteral("/schedule"));
        clickOn(sheet->submitButton());
        // The mark belongs to Tuesday's end field alone; Wednesday is checked to show that it does
        // not spread to a valid day.
        QTRY_COMPARE(sheet->day(2).end->error(), dayEmpty);
        QCOMPARE(sheet->day(3).end->error(), QString());
        QVERIFY(sheet->errorBanner()->isVisible());
        QCOMPARE(sheet->error(), checkFields);
        QVERIFY(holdsFocus(sheet->day(2).end));
        // An unchanged count means the sheet refused the week by itself, before anything reached
        // the server.
        QCOMPARE(m_world->app.requests("PUT", QStringLiteral("/staff/") + omar + QStringLiteral("/schedule")), puts);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("schedule_sheet_error_") + language).isEmpty());

        // Editing the day drops its mark; the mended week saves.
        pickTime(sheet->day(2).end, LocalTime(18, 0));
        QCOMPARE(sheet->day(2).end->error(), QString());
        clickOn(sheet->submitButton());
        // The sheet closes after a successful save and the message then appears on the page
        // beneath it, which is why the snack bar is looked for on the window.
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QVERIFY(AppSnackBar::shownOn(m_window.get()));
        QCOMPARE(AppSnackBar::shownOn(m_window.get())->message(), texts.staffScheduleSaved());
        // Read from the server and not from the sheet. The three days cover the three cases:
        // Tuesday edited, Saturday switched on with borrowed hours, and Monday left alone.
        const WorkSchedule saved = scheduleOf(omar);
        QCOMPARE(saved.on(2), (DailyTimeRange{LocalTime(10, 0), LocalTime(18, 0)}));
        QCOMPARE(saved.on(6), (DailyTimeRange{LocalTime(14, 0), LocalTime(1, 0)}));
        QCOMPARE(saved.on(1), (DailyTimeRange{LocalTime(14, 0), LocalTime(1, 0)}));
    }

    // A new unpaid leave: its hint shows; a last day before the first is refused on "Last day off"
    // (focused) with nothing sent; mended, it saves and is listed. Opened again it offers Remove,
    // which asks, removes it and says so.
    void theTimeOffSheet_data() { languages_data(); }
    void theTimeOffSheet()
    {
        QFETCH(QString, language);
        QFETCH(QString, checkFields);
        QFETCH(QString, invalidRange);
        open(language);
        const StaffTexts &texts = StaffTexts::of(m_page);
        const AppFormatters &formatters = AppFormatters::of(m_page);
        const QDate today = m_container->read(clockProvider)->today();
        // The member may already have time off in the demo data, so the later checks compare with
        // this number and not with fixed counts.
        const qsizetype before = timeOffOf(omar).size();

        fireAndForget(showTimeOffForm(m_page, omar), "the time-off sheet");
        settle();
        TimeOffForm *sheet = openedSheet<TimeOffForm>();
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), texts.staffTimeOffNew());
        // A new record has nothing to remove. The sheet may leave the control out or hide it, and
        // both are accepted.
        QVERIFY(!sheet->deleteControl() || !sheet->deleteControl()->isVisible());
        QCOMPARE(sheet->typeField()->currentText(), texts.staffTimeOffAnnual());
        QVERIFY(!sheet->unpaidHint()->isVisible());
        QCOMPARE(sheet->firstDayField()->value(), today);
        QCOMPARE(sheet->lastDayField()->value(), today);

        AppOverlayRoute *types = sheet->typeField()->open();
        QVERIFY(types);
        // Entries count from 0, so 3 is the fourth. The number is passed as an int inside
        // std::any, as the field's own list would return it.
        types->close(std::any(3)); // the fourth entry: unpaid leave
        settle();
        QCOMPARE(sheet->typeField()->currentText(), texts.staffTimeOffUnpaid());
        QVERIFY(sheet->unpaidHint()->isVisible());
        QCOMPARE(sheet->unpaidHint()->text(), texts.staffTimeOffUnpaidHint());

        // A first day after the last moves the last along; a last day before the first stays.
        pickDate(sheet->firstDayField(), today.addDays(20));
        QCOMPARE(sheet->lastDayField()->value(), today.addDays(20));
        pickDate(sheet->lastDayField(), today.addDays(18));
        QCOMPARE(sheet->firstDayField()->value(), today.addDays(20));
        // The typed text goes to the editor with focus. The note also serves as the mark by which
        // the saved record is found again.
        sheet->noteField()->editor()->setFocus();
        typeText(sheet->noteField()->editor(), QStringLiteral("Hajj"));
        const int posts = m_world->app.requests("POST", QStringLiteral("/time-off"));
        clickOn(sheet->submitButton());
        // The last day carries the error and the focus although both fields are part of the wrong
        // range; the first day stays unmarked.
        QTRY_COMPARE(sheet->lastDayField()->error(), invalidRange);
        QCOMPARE(sheet->firstDayField()->error(), QString());
        QCOMPARE(sheet->error(), checkFields);
        QVERIFY(holdsFocus(sheet->lastDayField()));
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/time-off")), posts);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("time_off_sheet_error_") + language).isEmpty());

        // Day 22 puts the range in order again, and the pick by itself must clear the mark without
        // another submit.
        pickDate(sheet->lastDayField(), today.addDays(22));
        QCOMPARE(sheet->lastDayField()->error(), QString());
        clickOn(sheet->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QCOMPARE(AppSnackBar::shownOn(m_window.get())->message(), texts.staffTimeOffSaved());
        const QList<TimeOff> listed = timeOffOf(omar);
        QCOMPARE(listed.size(), before + 1);
        // The sheet does not return the new id, so the record is found by the note typed above.
        std::optional<TimeOff> added;
        for (const TimeOff &record : listed) {
            if (record.note == QStringLiteral("Hajj"))
                added = record;
        }
        QVERIFY(added);
        QCOMPARE(added->type, TimeOffType::unpaid);
        QCOMPARE(added->firstDay, today.addDays(20));
        QCOMPARE(added->lastDay, today.addDays(22));

        // Passing the record opens the same form for editing: the title changes, the fields hold
        // the record's values and the remove control becomes available.
        fireAndForget(showTimeOffForm(m_page, omar, *added), "the time-off sheet");
        settle();
        sheet = openedSheet<TimeOffForm>();
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), texts.staffTimeOffTitle());
        QCOMPARE(sheet->noteField()->text(), QStringLiteral("Hajj"));
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("time_off_sheet_") + language).isEmpty());
        clickOn(sheet->deleteControl());
        // The question opens as a second overlay over the form, so it is last in the list.
        AppOverlayRoute *question = AppOverlayRoute::openIn(m_window.get()).last();
        QVERIFY(question->content() != sheet);
        // The expected question names the kind of leave and both its dates, built from the same
        // texts and date format the sheet uses.
        const QString message = texts.staffTimeOffRemoveMessage(
            texts.staffTimeOffUnpaid(),
            texts.staffTimeOffRemoveDays(formatters.date(today.addDays(20)), formatters.date(today.addDays(22))));
        // The question's message has no accessor here, so its texts are searched for one that
        // matches in full. On failure the expected message is printed.
        bool asked = false;
        for (AppText *text : question->content()->findChildren<AppText *>())
            asked = asked || text->text() == message;
        QVERIFY2(asked, qPrintable(message));
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("time_off_remove_") + language).isEmpty());
        clickOn(buttonLabelled(question, texts.staffTimeOffRemove()));
        // Confirming must close the question and the form together, after one request for this
        // record's id.
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QCOMPARE(AppSnackBar::shownOn(m_window.get())->message(), texts.staffTimeOffRemoved());
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/time-off/") + added->id), 1);
        QCOMPARE(timeOffOf(omar).size(), before);
    }

    // A day switched off keeps its hours for when it comes back; a day that never had any takes
    // the first working day's (in the order days came to work), or 10:00–18:00 when none works.
    void aDaySwitchedOnTakesItsHours()
    {
        open(QStringLiteral("en"));
        // A week made by hand and given straight to the sheet, so the member's stored schedule
        // plays no part. A single working day makes it plain which hours are borrowed.
        WorkSchedule week;
        week.set = true;
        week.hours.insert(3, DailyTimeRange{LocalTime(8, 0), LocalTime(16, 0)}); // Wednesday
        fireAndForget(showScheduleForm(m_page, omar, week), "the schedule sheet");
        settle();
        ScheduleForm *sheet = openedSheet<ScheduleForm>();
        QVERIFY(sheet);
        // Moves Wednesday away from the 08:00 it was opened with, so that the check further down
        // can tell its last hours from its first ones.
        pickTime(sheet->day(3).start, LocalTime(9, 0));
        clickOn(sheet->day(3).toggle);
        QVERIFY(!sheet->day(3).times->isVisible());
        // The schedule leaves out a day that is off, even though the sheet still remembers its
        // hours for later.
        QCOMPARE(sheet->schedule().on(3), std::nullopt);

        // Wednesday is off at this moment, so its remembered 09:00 to 16:00 must not be lent to
        // Thursday.
        clickOn(sheet->day(4).toggle); // nobody works: the default hours
        QCOMPARE(sheet->schedule().on(4), (DailyTimeRange{LocalTime(10, 0), LocalTime(18, 0)}));
        clickOn(sheet->day(3).toggle); // its own last hours
        QCOMPARE(sheet->schedule().on(3), (DailyTimeRange{LocalTime(9, 0), LocalTime(16, 0)}));
        // Two days work by now: Thursday with 10:00 to 18:00 and Wednesday with 09:00 to 16:00.
        // Friday takes Thursday's hours, since Thursday was switched on before Wednesday came
        // back; going by the order of the week would have given Wednesday's.
        clickOn(sheet->day(5).toggle); // Thursday came to work first
        QCOMPARE(sheet->schedule().on(5), (DailyTimeRange{LocalTime(10, 0), LocalTime(18, 0)}));

        // An overnight day says so under its times.
        pickTime(sheet->day(5).start, LocalTime(22, 0));
        pickTime(sheet->day(5).end, LocalTime(6, 0));
        QVERIFY(sheet->day(5).nextDay->isVisible());
        // The note belongs to the one day: Thursday ends at 18:00 and must not show it.
        QVERIFY(!sheet->day(4).nextDay->isVisible());
        // Switching days and picking times changes the sheet alone; nothing is sent until it is
        // submitted.
        QCOMPARE(m_world->app.requests("PUT", QStringLiteral("/staff/") + omar + QStringLiteral("/schedule")), 0);
    }

    // A removal the server refuses (the record is gone) is said in a snack bar; the sheet stays.
    // The one-time password: who gets it and where they sign in, the password left to right in
    // both languages; each copy puts it on the clipboard and says so while the sheet stays; Done
    // closes it and nothing of the password stays in the sheet's place.
    void theOneTimePasswordSheet_data() { languages_data(); }
    void theOneTimePasswordSheet()
    {
        QFETCH(QString, language);
        open(language);
        const StaffTexts &texts = StaffTexts::of(m_window.get());
        // The member and the granted access are built here by hand, because the sheet shows what
        // it is given. The account on the server is not needed.
        StaffMember rania;
        rania.id = QStringLiteral("stf-palace-rania");
        rania.details.firstName = QStringLiteral("Rania");
        rania.details.lastName = QStringLiteral("Mansour");
        AccessGranted granted;
        granted.access.accountId = QStringLiteral("usr-team-1");
        granted.access.email = QStringLiteral("rania@alnoorhalls.sa");
        granted.password = QStringLiteral("Kp7wQ2xr9TzM");
        fireAndForget(showOneTimePassword(m_page, rania, granted), "the password sheet");
        settle();
        OneTimePasswordSheet *sheet = openedSheet<OneTimePasswordSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), texts.staffOneTimePassword());
        // The message joins first and last name with a space, and the next check makes sure that
        // the sign-in address really appears in the wording of both languages.
        QCOMPARE(sheet->message()->text(),
                 texts.staffOneTimePasswordMessage(QStringLiteral("Rania Mansour"), QStringLiteral("rania@alnoorhalls.sa")));
        QVERIFY(sheet->message()->text().contains(QStringLiteral("rania@alnoorhalls.sa")));
        QCOMPARE(sheet->passwordText()->text(), QStringLiteral("Kp7wQ2xr9TzM"));
        // Plain text keeps a password character such as < from being read as markup, which would
        // change what is seen.
        QCOMPARE(sheet->passwordText()->textFormat(), Qt::PlainText);
        // In Arabic the sheet itself runs right to left, as checked below, while the password must
        // keep its own direction or its characters could appear in another order.
        QCOMPARE(sheet->passwordText()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(sheet->layoutDirection(), language == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(sheet->passwordText()->accessibleName(), texts.staffOneTimePassword());
        QVERIFY(sheet->passwordText()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_one_time_password_") + language)
                     .isEmpty());

        // Two rounds show that copying neither closes the sheet nor works just once. Clearing the
        // clipboard first keeps the text of the previous round from passing for a new copy.
        for (int copy = 0; copy < 2; ++copy) {
            QGuiApplication::clipboard()->clear();
            clickOn(sheet->submitButton());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Kp7wQ2xr9TzM"));
            QVERIFY(AppSnackBar::shownOn(m_window.get()));
            QCOMPARE(AppSnackBar::shownOn(m_window.get())->message(), texts.staffPasswordCopied());
            // The same sheet must still be on top, since the password could not be read again
            // after it closed.
            QCOMPARE(openedSheet<OneTimePasswordSheet>(), sheet);
        }
        // A guarded pointer turns null when the widget is deleted, so the wait below proves that
        // the sheet holding the password is destroyed and not merely hidden.
        QPointer<OneTimePasswordSheet> gone = sheet;
        clickOn(sheet->cancelButton());
        QTRY_VERIFY(!gone);
        QVERIFY(!openedSheet<OneTimePasswordSheet>());
        // The clipboard is shared by the whole process and may outlast the test, so it is left
        // empty.
        QGuiApplication::clipboard()->clear();
    }

    // A copied secret leaves the clipboard after its time, unless something else was copied since.
    void aCopiedSecretIsCleared()
    {
        open(QStringLiteral("en"));
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The last argument is the time before the text is cleared, kept short so that the test
        // need not wait long.
        copySecretToClipboard(m_page, QStringLiteral("Kp7wQ2xr9TzM"), QString(), 20);
        QCOMPARE(clipboard->text(), QStringLiteral("Kp7wQ2xr9TzM"));
        // Polled, because the clearing happens later from the event loop.
        QTRY_VERIFY(clipboard->text().isEmpty());

        copySecretToClipboard(m_page, QStringLiteral("N3wOneTime45"), QString(), 20);
        // Replaces the secret before its time is up. The clearing must notice that the clipboard
        // holds something else and leave it alone.
        clipboard->setText(QStringLiteral("an address copied since"));
        // Outlasts the clearing time, so the text is checked after the clearing has had its chance
        // to run. Checking at once would pass without proving anything.
        QTest::qWait(60);
        QCOMPARE(clipboard->text(), QStringLiteral("an address copied since"));
        clipboard->clear();
    }

    void aRefusedRemovalKeepsTheSheet()
    {
        open(QStringLiteral("en"));
        const StaffTexts &texts = StaffTexts::of(m_page);
        const QDate today = m_container->read(clockProvider)->today();
        // A record with an id the server does not have, so the sheet opens normally and the
        // removal fails. The values follow the order of the fields in TimeOff, with empty ones for
        // those not needed here.
        const TimeOff gone{QStringLiteral("tof-gone"), omar, TimeOffType::sick, {}, today, today, {}, {}};
        fireAndForget(showTimeOffForm(m_page, omar, gone), "the time-off sheet");
        settle();
        TimeOffForm *sheet = openedSheet<TimeOffForm>();
        QVERIFY(sheet);
        clickOn(sheet->deleteControl());
        // Confirms in the question on top; the form underneath has to remain after the answer.
        clickOn(buttonLabelled(AppOverlayRoute::openIn(m_window.get()).last(), texts.staffTimeOffRemove()));
        QTRY_VERIFY(AppSnackBar::shownOn(m_window.get()));
        const QString said = AppSnackBar::shownOn(m_window.get())->message();
        // The exact wording of the failure is left open: there must be a message, and it must not
        // be the one for a successful removal.
        QVERIFY(!said.isEmpty());
        QVERIFY(said != texts.staffTimeOffRemoved());
        // The same form must be on top again, so the question has closed and the member's input is
        // kept.
        QCOMPARE(openedSheet<TimeOffForm>(), sheet);
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/time-off/tof-gone")), 1);
    }

private:
    // Declared in the order they are built, so that without cleanup they would still be destroyed
    // from the window back to the world.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window; it is valid from open() until the window is reset.
    QWidget *m_page = nullptr;
};

// The generated moc code is included below because the class uses Q_OBJECT and has no header of
// its own.
VELMORA_TEST_CLASS(StaffSheetsTest)
#include "staff_sheets_test.moc"
