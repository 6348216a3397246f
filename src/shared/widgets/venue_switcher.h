#pragma once

// The sidebar's venue switcher: the selected venue's name on a button that opens the list of the
// organization's venues; choosing one selects it (and stores the choice).

#include "features/venues/domain/venue.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace velmora {

class AppIconView;
class AppOverlayRoute;
class AppText;

// The switcher's button: a venue icon, the venue's name (one line, cut with an ellipsis) and an
// up-down chevron, 48 high at least, no fill and no border; "Switch venue" as its tooltip.
class VenueSwitcherButton final : public AppTapArea {
    Q_OBJECT
public:
    explicit VenueSwitcherButton(QWidget *parent = nullptr);

    QString name() const;
    void setName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    AppIconView *m_icon;
    AppText *m_name;
    AppIconView *m_chevron;
};

// Shows the button when the organization has venues and one is selected, nothing otherwise (also
// while the venues load or after they failed). With `waitForCarried` (the dashboard is open) it
// shows nothing and asks for no venue list until the dashboard has carried one, or until something
// else has asked for the venue options. A tap opens the venue menu, or closes it when it is open.
class VenueSwitcher final : public QWidget {
    Q_OBJECT
public:
    VenueSwitcher(ProviderContainer &container, bool waitForCarried = false, QWidget *parent = nullptr);

    void setWaitForCarried(bool wait);
    bool waitsForCarried() const { return m_waitForCarried; }

    VenueSwitcherButton *button() const { return m_button; }
    // Whether the button is shown.
    bool showsVenue() const { return !m_button->isHidden(); }
    // The venues the menu lists, in order.
    const QList<VenueSummary> &options() const { return m_options; }
    // The route of the open venue menu; null when it is closed.
    AppOverlayRoute *menu() const;

    // Opens the venue menu, or closes it when it is open.
    void toggleMenu();

private:
    void follow(ProviderContainer &container);
    void showOptions(const AsyncValue<QList<VenueSummary>> &options);
    void showSelected(const AsyncValue<std::optional<VenueSummary>> &selected);
    void refresh();

    bool m_waitForCarried;
    bool m_hasCarried = false;
    bool m_following = false;
    QList<VenueSummary> m_options;
    std::optional<VenueSummary> m_selected;
    VenueSwitcherButton *m_button;
    QPointer<AppOverlayRoute> m_menu;
};

} // namespace velmora
