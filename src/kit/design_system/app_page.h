#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace velmora {

class AppButton;
class AppSpinner;
class AppText;
class PageColumnLayout;
class DetailLayout;

// The title block of a page: the title (display medium, a heading), an optional subtitle, and the
// page's actions at the end of the title's line — or under the title when the line is too narrow.
class AppPageHeader : public QWidget {
    Q_OBJECT
public:
    explicit AppPageHeader(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle); // empty: none
    void setActions(const QList<QWidget *> &actions);
    void addAction(QWidget *action);

    AppText *titleText() const { return m_title; }
    AppText *subtitleText() const { return m_subtitle; }
    // Whether the actions stand under the title now.
    bool actionsBelowTitle() const;

private:
    QWidget *m_titleColumn;
    AppText *m_title;
    AppText *m_subtitle;
    QWidget *m_actions;
    class HeaderLayout *m_layout;
};

// The back target that a subtree inherits: a page below it without a back action of its own shows
// a back button with this label and action (the shell places one labelled "More" above a module
// page opened from the More page in a compact window).
class AppPageBack final : public QObject {
    Q_OBJECT
public:
    // Places (or replaces) the marker on `host`; it lives as long as `host` or until removed.
    static AppPageBack *place(QWidget *host, const QString &label, std::function<void()> onBack);
    static void remove(QWidget *host);
    // The nearest marker above `widget` (not on `widget` itself), or null.
    static AppPageBack *nearest(const QWidget *widget);

    const QString &label() const { return m_label; }
    void trigger() const;
    // A new label or action: pages below rebuild their back button.
    void set(const QString &label, std::function<void()> onBack);

Q_SIGNALS:
    void changed();

private:
    explicit AppPageBack(QWidget *host) : QObject(host) {}
    // The pages below `host` look for their back target again.
    static void resolveBelow(QWidget *host);
    QString m_label;
    std::function<void()> m_onBack;
};

// The scrolling page every module and detail page is framed in: a top box (a back button when
// there is a back target, the page header and an optional header view such as search and filters),
// then the content pieces, then 48 of space. Side insets follow the window (16 compact, 24 medium,
// 32 expanded) and content is at most 1280 wide, centred on wide windows.
class AppPage : public QWidget {
    Q_OBJECT
public:
    explicit AppPage(const QString &title, QWidget *parent = nullptr);
    ~AppPage() override;

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setActions(const QList<QWidget *> &actions);
    void addAction(QWidget *action);
    // Content under the title block, inside the top box (search fields, filters, summary cards).
    void setHeader(QWidget *header);

    // Adds a piece of content below the top box, `spacingBefore` under the previous piece.
    void addContent(QWidget *piece, int spacingBefore = 16);
    // Removes and deletes every content piece.
    void clearContent();

    // The page's own back target; it wins over an inherited `AppPageBack`.
    void setBack(const QString &label, std::function<void()> onBack);
    void clearBack();

    // Refreshing (F5, or pulling past the top with the wheel or touchpad) runs `onRefresh`; the
    // indicator stays until its task ends.
    void setOnRefresh(std::function<QCoro::Task<void>()> onRefresh);
    // Runs the refresh now (once at a time).
    void refresh();
    bool isRefreshing() const { return m_refreshing; }

    AppPageHeader *pageHeader() const { return m_header; }
    AppButton *backButton() const { return m_back; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The side inset of the window's size class and the inset content has now.
    int sideInset() const;
    int contentInset() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class AppPageBack;
    void resolveBack();
    void refreshBack();
    QCoro::Task<void> runRefresh();

    QScrollArea *m_scroll;
    QWidget *m_column;
    PageColumnLayout *m_layout;
    QWidget *m_top;
    QVBoxLayout *m_topLayout;
    AppButton *m_back;
    QWidget *m_backGap;
    AppPageHeader *m_header;
    QWidget *m_headerGap;
    QPointer<QWidget> m_headerView;
    QList<QPointer<QWidget>> m_content;
    AppSpinner *m_spinner;

    bool m_hasOwnBack = false;
    QString m_ownBackLabel;
    std::function<void()> m_ownBack;
    QPointer<AppPageBack> m_inherited;
    QMetaObject::Connection m_inheritedChanged;

    std::function<QCoro::Task<void>()> m_onRefresh;
    bool m_refreshing = false;
    int m_overscroll = 0;
    qint64 m_lastWheel = 0;
};

// Two columns on wide layouts, one on narrow ones. From 960 wide: the main views in a column taking
// the free width and the side views in a column `sideWidth` wide, 24 apart, both aligned at the top,
// 16 between views. Below 960: one column of the narrow order when given, else the main views
// followed by the side views.
class AppDetailLayout : public QWidget {
    Q_OBJECT
public:
    AppDetailLayout(const QList<QWidget *> &main, const QList<QWidget *> &side, int sideWidth = 380,
                    QWidget *parent = nullptr);

    // The order of the one column on narrow layouts; it lists the same views (views left out are
    // hidden there).
    void setNarrowOrder(const QList<QWidget *> &order);
    // Adds `view` at the end of the side column, and of the narrow order when one is set (a view
    // made after the others, e.g. once the page has been drawn).
    void addSide(QWidget *view);
    bool isTwoColumns() const;
    static constexpr int twoColumnsFrom = 960;

protected:
    AppDetailLayout(QWidget *parent, int sideWidth);
    DetailLayout *m_layout;
};

// The detail layout of a page whose main part is a long list: side by side from 960 wide (the side
// view after a 24 inset, at most `sideWidth` + 24 wide); below that the side view first, 16 above
// the main part.
class AppDetailSlivers : public AppDetailLayout {
    Q_OBJECT
public:
    AppDetailSlivers(QWidget *main, QWidget *side, int sideWidth = 380, QWidget *parent = nullptr);
};

} // namespace velmora
