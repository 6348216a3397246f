#pragma once

// The booking editor's form: the draft and the sections that show it on the main column, the quote
// panel with the save buttons on the side.
//
// Calm to type in: the form keeps its widgets. Its fields are declared once on one binder, which
// hands every edit to `update`; `update` drops the errors the edit made stale, re-quotes when the
// edit is priced (both read from the draft's field table), and then shows the new draft in place
// (`refresh`): a field that holds what the member types is never written back while it has the
// focus, chips and rows are kept per id, and nothing is built again on a keystroke. Every later
// section follows this pattern (docs/bookings.md).

#include "features/bookings/domain/booking.h"
#include "features/bookings/presentation/booking_editor.h"
#include "features/bookings/presentation/quote_controller.h"
#include "features/calendar/domain/calendar.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class AdditionsSection;
class AppButton;
class AppErrorBanner;
class AppNumberField;
class AppPage;
class AsyncDropdownField;
class AsyncView;
class CoupleSection;
class CustomerPicker;
class DiscountSection;
class EventDetailsFields;
class FormBinder;
class MenuSections;
class NotesSection;
class QuotePanel;
class SlotPicker;

// What the form starts from, set by the editor page.
struct BookingFormInputs {
    QString venueId;
    QString venueName;             // shown under the title
    BookingRequest initialDraft;
    std::optional<Booking> booking; // given when an existing booking is edited
    std::optional<QString> prefillSession; // a session to select once the spaces are known
};

class BookingForm final : public QWidget {
    Q_OBJECT
public:
    // `parent` must already sit under a provider container.
    BookingForm(BookingFormInputs inputs, QWidget *parent);
    ~BookingForm() override;

    bool isEditing() const { return m_inputs.booking.has_value(); }
    const BookingRequest &draft() const { return m_draft; }
    // Whether the draft differs from what the form started from.
    bool isEdited() const { return m_draft != m_inputs.initialDraft; }

    // The one way the draft changes (the binder's edits, the slot picker, the contractor).
    void update(BookingRequest next);
    // Asks for a fresh price of the draft: after the quote's wait, or `now`.
    void requote(bool now = false);
    // Saves; after a success goes to the booking with its snack bar.
    QCoro::Task<void> save(bool commit);
    // Leaves for the bookings (new) or the booking (editing), asking first when the draft was
    // edited.
    QCoro::Task<void> leave();

    // The error under `key`: the save's first, else the quote's.
    std::optional<QString> fieldError(const QString &key) const;
    const DiscountAmount &discountAmount() const { return m_discount; }

    AppPage *page() const { return m_page; }
    FormBinder *fields() const { return m_fields; }
    SlotPicker *slotPicker() const { return m_slots; }
    AppNumberField *guestsField() const { return m_guests; }
    AsyncDropdownField *occasionField() const { return m_occasion; }
    QuotePanel *quotePanel() const { return m_panel; }
    AppButton *holdButton() const { return m_hold; }
    AppButton *commitButton() const { return m_commit; }
    AppButton *saveButton() const { return m_saveChanges; }
    AsyncView *spacesView() const { return m_spacesView; }
    CustomerPicker *contractorPicker() const { return m_contractor; }
    CoupleSection *coupleSection() const { return m_couple; }
    EventDetailsFields *eventDetails() const { return m_eventDetails; }
    MenuSections *menuSections() const { return m_menu; }
    AdditionsSection *additionsSection() const { return m_additions; }
    DiscountSection *discountSection() const { return m_discountSection; }
    NotesSection *notesSection() const { return m_notes; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

private:
    void showSpaces(const AsyncValue<QList<BookableSpace>> &spaces);
    void applySession();
    void showQuote(const QuoteState &state);
    // Follows the day entries of the draft's day and venue (a new key when the day changes).
    void watchDayEntries();
    void showSaveState(const SubmitState &state);
    void refresh();
    void retranslate();
    QWidget *buildSections();
    // The order Tab goes in: the sections top to bottom, then the save buttons.
    QList<QWidget *> tabOrder() const;

    BookingFormInputs m_inputs;
    BookingRequest m_draft;
    DiscountAmount m_discount;
    QList<BookableSpace> m_spaces;
    bool m_spacesLoaded = false;
    bool m_sessionApplied = false;
    QuoteState m_quote;
    std::optional<QDate> m_entriesDay;
    std::optional<QList<CalendarEntry>> m_dayEntries;
    ProviderSubscription m_dayEntriesSubscription;
    SubmitState m_saveState;

    AppPage *m_page;
    // Every field of the form and its sections, declared once.
    FormBinder *m_fields = nullptr;
    AsyncView *m_spacesView;
    SlotPicker *m_slots;
    // The section cards top to bottom (the reading order of Tab).
    QList<QWidget *> m_sectionCards;
    AsyncDropdownField *m_occasion;
    AppNumberField *m_guests;
    QuotePanel *m_panel;
    AppErrorBanner *m_saveBanner;
    AppButton *m_hold;
    AppButton *m_commit;
    AppButton *m_saveChanges;
    // The sections below the slot and the occasion (booking_form_sections.h).
    CustomerPicker *m_contractor = nullptr;
    CoupleSection *m_couple = nullptr;
    EventDetailsFields *m_eventDetails = nullptr;
    MenuSections *m_menu = nullptr;
    AdditionsSection *m_additions = nullptr;
    DiscountSection *m_discountSection = nullptr;
    NotesSection *m_notes = nullptr;
};

} // namespace velmora
