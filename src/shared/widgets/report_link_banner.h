#pragma once

// The banner of a list opened pre-filtered from a report: what the filter is, and "Show all",
// which leads to the full list.

#include "kit/design_system/app_surfaces.h"

#include <QString>

#include <functional>

class QGridLayout;

namespace velmora {

class AppButton;
class AppIconView;
class AppText;

// A flat card on the brand's soft fill: a filter icon, `text` (small title) and a small ghost
// "Show all" button that runs `onShowAll` at the end of the row. With large text the button stands
// under the icon and text instead.
class ReportLinkBanner final : public AppCard {
    Q_OBJECT
public:
    ReportLinkBanner(const QString &text, std::function<void()> onShowAll, QWidget *parent = nullptr);

    void setText(const QString &text);
    AppText *textView() const { return m_text; }
    AppButton *showAllButton() const { return m_showAll; }
    // Whether the button stands under the text (large text).
    bool isStacked() const { return m_stacked; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void arrange();
    void placeInset();

    AppIconView *m_icon;
    AppText *m_text;
    AppButton *m_showAll;
    QGridLayout *m_grid;
    bool m_stacked = false;
};

} // namespace velmora
