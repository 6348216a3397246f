#pragma once

// The page of one venue ("/venues/:venueId"): the cover, the name with a line of facts, four tabs
// (overview, halls, photos, location) and, for a member who may manage venues, "Edit profile" and
// "Delete". The chosen tab lives only as long as the page and survives the venue's reloads.

#include "features/venues/domain/venue.h"
#include "kit/design_system/app_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace velmora {

class AppButton;
class AppImage;
class AppTabBar;
class AsyncView;
class GalleryEditor;

enum class VenueTab { overview, halls, photos, location };

// The cover: the first photo's full image cut to fill (200 high in a compact window, 300
// otherwise); a building without photos. With photos it is a button that opens the photo viewer.
class VenueHero final : public QWidget {
    Q_OBJECT
public:
    explicit VenueHero(QWidget *parent = nullptr);

    void showVenue(const Venue &venue);
    AppImage *image() const { return m_image; }
    bool isTappable() const;
    // Opens the viewer on every photo, at the first.
    void openViewer();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void placeHeight();

    std::optional<Venue> m_venue;
    AppImage *m_image;
};

class VenueDetailsPage final : public AppPage {
    Q_OBJECT
public:
    VenueDetailsPage(QString venueId, QWidget *parent = nullptr);

    const QString &venueId() const { return m_venueId; }
    VenueTab tab() const { return m_tab; }
    void selectTab(VenueTab tab);
    // Whether the member may manage venues, as last computed.
    bool canEdit() const { return m_canEdit; }

    AsyncView *asyncView() const { return m_async; }
    VenueHero *hero() const { return m_hero; }
    AppTabBar *tabBar() const { return m_tabs; }
    // The content of the chosen tab.
    QWidget *tabContent() const { return m_content; }
    AppButton *editButton() const { return m_edit; }
    AppButton *deleteButton() const { return m_delete; }

    QCoro::Task<void> editProfile();
    // Asks, then deletes; after a delete the page leaves for the venues page.
    QCoro::Task<void> deleteVenue();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showVenue(const Venue &venue);
    void refreshAccess();
    void retranslate();
    void buildTab();

    QString m_venueId;
    VenueTab m_tab = VenueTab::overview;
    bool m_canEdit = false;
    std::optional<Venue> m_venue;
    AsyncView *m_async;
    QWidget *m_body;
    VenueHero *m_hero;
    AppTabBar *m_tabs;
    QWidget *m_tabHost;
    QPointer<QWidget> m_content;
    AppButton *m_edit;
    AppButton *m_delete;
};

} // namespace velmora
