#pragma once

// The location tab of a venue: where it is (a map preview, its address and coordinates) with
// buttons that open the place or the way to it in the maps application, and the sheet in which a
// member who may edit the venue pastes coordinates or a maps link to set or change the point.

#include "features/venues/domain/venue.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace velmora {

class AppButton;
class FormBinder;
class AppEmptyCard;
class AppText;
class AppTextField;
class LocationMapPreview;

// The coordinates of a point: each number with 5 decimals, joined by ", "; always left to right.
QString coordinatesText(const GeoPoint &point);

class VenueLocationSection final : public QWidget {
    Q_OBJECT
public:
    VenueLocationSection(const Venue &venue, bool canEdit, QWidget *parent = nullptr);

    // Null when the venue has a location.
    AppEmptyCard *emptyCard() const { return m_empty; }
    // Null when the venue has no location.
    LocationMapPreview *preview() const { return m_preview; }
    AppText *coordinates() const { return m_coordinates; }
    AppButton *openButton() const { return m_open; }
    AppButton *directionsButton() const { return m_directions; }
    // Null without the right to edit.
    AppButton *changeButton() const { return m_change; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void openEditor();

    Venue m_venue;
    bool m_canEdit;
    AppEmptyCard *m_empty = nullptr;
    LocationMapPreview *m_preview = nullptr;
    AppText *m_mapNote = nullptr;
    AppText *m_name = nullptr;
    AppText *m_address = nullptr;
    AppText *m_coordinates = nullptr;
    AppButton *m_open = nullptr;
    AppButton *m_directions = nullptr;
    AppButton *m_change = nullptr;
};

// The sheet "Venue location": the pasted text, the point it chose (the venue's at first), "Check
// on map", "Clear location", and Save through the venue editor.
class VenueLocationEditor final : public AppFormSheet {
    Q_OBJECT
public:
    explicit VenueLocationEditor(Venue venue, QWidget *parent = nullptr);

    const std::optional<GeoPoint> &point() const { return m_point; }
    bool isUnreadable() const { return m_unreadable; }
    // Sets the point to none (nothing is sent before Save).
    void clearPoint();
    QCoro::Task<void> save();

    AppTextField *pasteField() const { return m_paste; }
    AppText *pointText() const { return m_pointText; }
    // Shown only with a point.
    AppButton *checkButton() const { return m_check; }
    AppButton *clearButton() const { return m_clear; }

protected:
    // Follows the venue editor.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void parse(const QString &text);
    void refresh();

    Venue m_venue;
    std::optional<GeoPoint> m_point;
    bool m_unreadable = false;
    AppTextField *m_paste;
    AppText *m_pointText;
    AppButton *m_check;
    AppButton *m_clear;
    FormBinder *m_fields;
};

// Opens the location sheet over the page of `context`; ends when it closes.
QCoro::Task<void> showVenueLocationEditor(QWidget *context, Venue venue);

} // namespace velmora
