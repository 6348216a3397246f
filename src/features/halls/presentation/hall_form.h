#pragma once

// The sheet in which a hall is created or edited: name, description, setting, guests and the
// turnover buffer, its sessions, booking by the hour, availability and, while the marketplace is
// on, its marketplace settings. Facilities and photos are edited on the hall's page.
//
//     const std::optional<Hall> saved = co_await showHallForm(page, venueId);       // a new hall
//     const std::optional<Hall> saved = co_await showHallForm(page, venueId, hall); // an edit
//
// Every write runs through `HallEditor` (its busy flag and failure are what the sheet shows). The
// fields are declared once to a `FormBinder` under the keys of `HallFields`; numbers are read
// first: an unreadable one shows "Enter a number." under its own field and nothing is validated
// or sent.

#include "core/money.h"
#include "features/halls/domain/hall.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

namespace velmora {

class AppButton;
class AppFieldRow;
class AppIconButton;
class AppMoneyField;
class FormBinder;
class AppSwitchTile;
class AppTabBar;
class AppText;
class AppTextField;
class AppTimeField;
class AppLocalizations;
class VelmoraNote;

// "5 hours", "1 hour", "4.5 hours" (a length that is not whole takes the language's general
// plural form) and, for a session that runs past midnight, "5 hours, ends the next day"; empty
// when the session starts and ends at the same minute.
QString sessionLengthText(const AppLocalizations &texts, const QWidget *context, const DailyTimeRange &range);

// A title with a muted subtitle and, when there is one, an error in red under them.
class HallFormSectionTitle final : public QWidget {
    Q_OBJECT
public:
    explicit HallFormSectionTitle(QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &subtitle);
    void setError(const QString &error); // empty: none
    AppText *titleText() const { return m_title; }
    AppText *errorText() const { return m_error; }

private:
    AppText *m_title;
    AppText *m_subtitle;
    AppText *m_error;
};

// One session of the form: its name and remove button, its times and price, and its length.
class HallSessionRow final : public QWidget {
    Q_OBJECT
public:
    HallSessionRow(const HallSession *saved, DailyTimeRange range, const Currency &currency, QWidget *parent = nullptr);

    std::optional<QString> id() const { return m_id; }
    DailyTimeRange range() const { return m_range; }
    void setRange(const DailyTimeRange &range);
    void retranslate();

    AppTextField *nameField() const { return m_name; }
    AppIconButton *removeButton() const { return m_remove; }
    AppTimeField *startField() const { return m_start; }
    AppTimeField *endField() const { return m_end; }
    AppMoneyField *priceField() const { return m_price; }
    AppText *lengthText() const { return m_length; }

Q_SIGNALS:
    void nameEdited();
    void priceEdited();
    void removeRequested();
    // A start or an end was picked (the other end stays).
    void timesPicked(bool startPicked, const DailyTimeRange &range);

private:
    std::optional<QString> m_id;
    DailyTimeRange m_range;
    AppTextField *m_name;
    AppIconButton *m_remove;
    AppTimeField *m_start;
    AppTimeField *m_end;
    AppMoneyField *m_price;
    AppText *m_length;
};

class HallForm final : public AppFormSheet {
    Q_OBJECT
public:
    // Once open, the form observes the hall editor, the marketplace switch and the venue options
    // of its page's scope.
    HallForm(QString venueId, std::optional<Hall> hall, Currency currency, QWidget *parent = nullptr);

    // The details the form holds now, read from its fields; none (and the unreadable fields
    // marked) when a number cannot be read.
    std::optional<HallDetails> readDetails();

    AppTextField *nameField() const { return m_name; }
    AppTextField *descriptionField() const { return m_description; }
    AppTabBar *settingTabs() const { return m_settingTabs; }
    AppNumberField *minGuestsField() const { return m_minGuests; }
    AppNumberField *maxGuestsField() const { return m_maxGuests; }
    AppNumberField *bufferField() const { return m_buffer; }
    HallFormSectionTitle *sessionsTitle() const { return m_sessionsTitle; }
    QList<HallSessionRow *> sessionRows() const { return m_rows; }
    AppButton *addSessionButton() const { return m_addSession; }
    AppSwitchTile *hourlySwitch() const { return m_hourlySwitch; }
    AppFieldRow *hourlyRow() const { return m_hourlyRow; }
    AppMoneyField *rateField() const { return m_rate; }
    AppNumberField *minHoursField() const { return m_minHours; }
    AppNumberField *maxHoursField() const { return m_maxHours; }
    AppSwitchTile *availableSwitch() const { return m_available; }
    // Null while the marketplace is off.
    AppSwitchTile *publishedSwitch() const { return m_published; }
    VelmoraNote *listingWarning() const { return m_listingWarning; }

    void addSession();

protected:
    // Builds the marketplace section when the marketplace is on, and follows the hall editor.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    HallSessionRow *appendRow(const HallSession *saved, DailyTimeRange range);
    void buildMarketplace(ProviderContainer &container);
    // The marketplace section's texts (none without the section).
    void retranslateMarketplace();
    void removeRow(HallSessionRow *row);
    void bindRows();
    void retranslate();
    void refreshHourly();
    void refreshMarketplace();
    QCoro::Task<void> save();

    QString m_venueId;
    std::optional<Hall> m_hall;
    Currency m_currency;
    HallSetting m_setting = HallSetting::indoor;
    PriceDisplay m_priceDisplay = PriceDisplay::onRequest;
    bool m_hourly = true;
    bool m_active = true;
    bool m_isPublished = false;
    // The venue's listing as the venue options give it; none while they load or without it.
    std::optional<VelmoraListing> m_venueListing;

    AppTextField *m_name;
    AppTextField *m_description;
    AppText *m_settingLabel;
    AppTabBar *m_settingTabs;
    AppNumberField *m_minGuests;
    AppNumberField *m_maxGuests;
    AppNumberField *m_buffer;
    HallFormSectionTitle *m_sessionsTitle;
    QWidget *m_rowsBox;
    QList<HallSessionRow *> m_rows;
    AppButton *m_addSession;
    AppSwitchTile *m_hourlySwitch;
    AppFieldRow *m_hourlyRow;
    AppMoneyField *m_rate;
    AppNumberField *m_minHours;
    AppNumberField *m_maxHours;
    AppSwitchTile *m_available;
    FormBinder *m_fields;
    HallFormSectionTitle *m_velmoraTitle = nullptr;
    AppSwitchTile *m_published = nullptr;
    VelmoraNote *m_listingWarning = nullptr;
    AppText *m_priceLabel = nullptr;
    AppTabBar *m_priceTabs = nullptr;
    VelmoraNote *m_priceNote = nullptr;
};

// Opens the hall form over the page of `context` and gives the saved hall, or none when the sheet
// was closed without saving. Without a signed-in organization (whose currency the money fields
// use) nothing opens and none is given.
QCoro::Task<std::optional<Hall>> showHallForm(QWidget *context, QString venueId, std::optional<Hall> hall = std::nullopt);

} // namespace velmora
