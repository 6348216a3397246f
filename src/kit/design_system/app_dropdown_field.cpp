/*
 * Shows a list of entries as a menu and a field that opens it as a popup under its box. The menu
 * shares one highlight between mouse and keyboard, and its painting, hit testing and dividers rest
 * on the same row rectangles. Choosing a row closes the overlay route with its index; the field
 * then stores the index, redraws, and tells its listeners. Unlike the menu's highlight, the
 * field's current index may be -1, which shows the hint.
 */
#include "kit/design_system/app_dropdown_field.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

// ---- AppMenuList -----------------------------------------------------------------------------

AppMenuList::AppMenuList(const QStringList &entries, int current, QWidget *parent)
    : QWidget(parent), m_entries(entries), m_current(current), m_highlight(current >= 0 ? current : 0)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setAccessibleName(VelmoraKitLocalizations::of(this).menu());
}

void AppMenuList::setIcons(const QList<AppIcon> &icons)
{
    m_icons = icons;
    updateGeometry();
    update();
}

// Keeps rows that have another row above them, once each. sizeHint adds space for every divider
// kept, so a stray or repeated one would leave a blank strip. The entries must be known by now, as
// rows are checked against them.
void AppMenuList::setDividersBefore(const QList<int> &rows)
{
    m_dividers.clear();
    for (int row : rows) {
        if (row > 0 && row < m_entries.size() && !m_dividers.contains(row))
            m_dividers.append(row);
    }
    std::sort(m_dividers.begin(), m_dividers.end());
    updateGeometry();
    update();
}

namespace {
// An entry's icon and the space after it.
constexpr int menuIconSize = 18;
constexpr int menuIconGap = 12;
// Space above the first row and below the last. The field's eight-row height counts both as 16.
constexpr int menuEdge = 8;
} // namespace

// A row is pushed down by the dividers before it and its own. With dividers before rows 2 and 5,
// row 1 moves by none, row 2 by one dividerSpace and row 5 by two. An index outside the list gives
// an empty rectangle.
QRect AppMenuList::rowRect(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    const auto before = std::count_if(m_dividers.cbegin(), m_dividers.cend(), [index](int row) { return row <= index; });
    return QRect(0, menuEdge + index * rowHeight + int(before) * dividerSpace, width(), rowHeight);
}

QRect AppMenuList::dividerRect(int index) const
{
    if (!m_dividers.contains(index))
        return {};
    const QRect row = rowRect(index);
    // The line lies in the gap that rowRect leaves above the row, near its middle.
    return QRect(0, row.top() - dividerSpace / 2 - 1, width(), 1);
}

QSize AppMenuList::sizeHint() const
{
    const QFontMetricsF metrics(AppTypography::font(AppTextStyle::bodyLarge));
    const int iconSpace = m_icons.isEmpty() ? 0 : menuIconSize + menuIconGap;
    // At least 112 wide. The 32 is the inset of 16 on both sides in paintEvent, so a text of 100
    // with icons needs 100 + 32 + 30 = 162. Rounding up later keeps a fraction from causing an
    // ellipsis.
    double width = 112;
    for (const QString &entry : m_entries)
        width = std::max(width, metrics.horizontalAdvance(entry) + 32 + iconSpace);
    // At most eight rows show; the list scrolls past that.
    return QSize(int(std::ceil(width)),
                 menuEdge + rowHeight * int(m_entries.size()) + dividerSpace * int(m_dividers.size()) + menuEdge);
}

// Gives -1 in the edges and the gaps around dividers, so clicks there choose nothing.
int AppMenuList::rowAt(int y) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const QRect row = rowRect(i);
        if (y >= row.top() && y <= row.bottom())
            return i;
    }
    return -1;
}

void AppMenuList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    p.setFont(AppTypography::font(AppTextStyle::bodyLarge));
    for (int divider : std::as_const(m_dividers))
        p.fillRect(dividerRect(divider), AppColors::color(AppColors::line));
    for (int i = 0; i < m_entries.size(); ++i) {
        const QRect row = rowRect(i);
        if (i == m_current)
            p.fillRect(row, brand.brandSoft);
        // The highlight is a thin veil over the row's fill, so a current row that is also
        // highlighted shows both.
        if (i == m_highlight)
            p.fillRect(row, AppColors::withOpacity(AppColors::ink, 0.06));
        const QColor ink = i == m_current ? brand.brandDark : AppColors::color(AppColors::ink);
        p.setPen(ink);
        QRect text = row.adjusted(16, 0, -16, 0);
        if (!m_icons.isEmpty()) {
            // Worked out for left to right and mirrored by visualRect, which puts the icon at the
            // right end in right-to-left layouts.
            const QRect icon = QStyle::visualRect(layoutDirection(), row,
                                                  QRect(16, row.top() + (rowHeight - menuIconSize) / 2, menuIconSize, menuIconSize));
            // value() gives a default icon for a row past the end of m_icons, so the icon list may
            // be shorter than the entries.
            m_icons.value(i).paint(p, icon, menuIconSize, ink, this);
            // Takes 30, the icon and its gap, off the side where the icon stands. Rows without an
            // icon of their own are indented as well and stay in line.
            text = text.adjusted(layoutDirection() == Qt::RightToLeft ? 0 : menuIconSize + menuIconGap, 0,
                                 layoutDirection() == Qt::RightToLeft ? -(menuIconSize + menuIconGap) : 0, 0);
        }
        const QString shown = QFontMetricsF(p.font()).elidedText(m_entries[i], Qt::ElideRight, text.width());
        p.drawText(text, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter)), shown);
    }
}

void AppMenuList::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    // Over a gap the last highlight stays, so it does not flicker between rows.
    if (row >= 0 && row != m_highlight) {
        m_highlight = row;
        update();
    }
}

// The highlight outlasts the pointer, so the arrow keys and Enter go on from the last row.
void AppMenuList::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    update();
}

void AppMenuList::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    if (row >= 0)
        choose(row);
}

// Moves stop at the ends and do not wrap. With no entries End leaves -1, which choose turns away.
void AppMenuList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        m_highlight = std::min(int(m_entries.size()) - 1, m_highlight + 1);
        update();
        return;
    case Qt::Key_Up:
        m_highlight = std::max(0, m_highlight - 1);
        update();
        return;
    case Qt::Key_Home:
        m_highlight = 0;
        update();
        return;
    case Qt::Key_End:
        m_highlight = int(m_entries.size()) - 1;
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_highlight);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AppMenuList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setAccessibleName(VelmoraKitLocalizations::of(this).menu()); // in the language of where it opened
    setFocus(Qt::PopupFocusReason);
}

// The index goes out as an int, the type the field reads back. Outside an overlay nothing happens.
void AppMenuList::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(this))
        route->close(index);
}

// ---- AppDropdownField ------------------------------------------------------------------------

AppDropdownField::AppDropdownField(const QString &label, QWidget *parent)
    : AppFieldFrame(label, 16, parent), m_box(new AppInputBox), m_shown(new AppText(QString(), AppTextStyle::bodyLarge))
{
    m_shown->setMaxLines(1);
    // Clicks on the text fall through to the box, which opens the menu.
    m_shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setEditor(m_shown);
    auto *arrow = new AppIconView(AppIcon::expandMore(), 24, AppColors::color(AppColors::mutedInk));
    arrow->setFixedSize(40, 24);
    m_box->addTrailing(arrow);
    m_box->setFixedHeight(AppInputBox::singleLineHeight());
    setControl(m_box);
    activateOn(m_box);
    refresh();
}

void AppDropdownField::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

void AppDropdownField::frameChanged()
{
    m_box->setError(!error().isEmpty());
    refresh();
}

// The choice is kept by position, not by text: index 1 stays 1 whatever the new entry says, while
// index 4 with three new entries becomes -1. The callback is dropped, as it was given for the old
// rows.
void AppDropdownField::setEntries(const QStringList &entries)
{
    m_entries = entries;
    m_onIndex = nullptr;
    if (m_current >= m_entries.size())
        m_current = -1;
    refresh();
}

// An index outside the list means no choice. Setting it from code emits no `activated`.
void AppDropdownField::setCurrentIndex(int index)
{
    m_current = index >= 0 && index < m_entries.size() ? index : -1;
    refresh();
}

QString AppDropdownField::currentText() const
{
    return m_current >= 0 ? m_entries.at(m_current) : QString();
}

void AppDropdownField::refresh()
{
    const bool chosen = m_current >= 0;
    m_shown->setText(chosen ? m_entries.at(m_current) : m_hint);
    m_shown->setColor(AppColors::color(chosen ? AppColors::ink : AppColors::mutedInk));
    // Read back after setText, so the spoken name has the entry or hint now on show.
    m_box->setAccessibleName(label() + QStringLiteral(", ") + m_shown->text());
}

// Returns null with no entries or while disabled, so callers must check the route before using it.
AppOverlayRoute *AppDropdownField::open()
{
    if (m_entries.isEmpty() || !isEnabled())
        return nullptr;
    auto *list = new AppMenuList(m_entries, m_current);
    QWidget *content = list;
    if (m_entries.size() > 8) {
        // Eight rows show; the rest scroll.
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(list);
        // Two edges of 8 and eight rows.
        scroll->setFixedHeight(16 + 8 * AppMenuList::rowHeight);
        scroll->setMinimumWidth(list->sizeHint().width() + 12);
        // Focus given to the scroll area goes to the list, which handles the keys.
        scroll->setFocusProxy(list);
        // Waits for the layout, as the scroll range is not known before. Three rows stay above the
        // current one: index 7 scrolls to the top of row 4. For index 1 or 2 the value is negative
        // and the bar stops at 0.
        if (m_current > 0)
            QTimer::singleShot(0, scroll, [scroll, this] { scroll->verticalScrollBar()->setValue(8 + (m_current - 3) * AppMenuList::rowHeight); });
        content = scroll;
    }
    AppOverlayRoute *route = openAppOverlay(this, content, AppOverlayKind::popup, m_box);
    // Closed without a choice, nothing changes. Otherwise the index is stored and shown first, so
    // listeners to `activated` already read the new entry. Picking the current row again is
    // reported too.
    connect(route, &AppOverlayRoute::finished, this, [this, route] {
        if (!route->value().has_value())
            return;
        const int index = std::any_cast<int>(route->value());
        m_current = index;
        refresh();
        Q_EMIT activated(index);
        if (m_onIndex)
            m_onIndex(index);
    });
    return route;
}

void AppDropdownField::changeEvent(QEvent *event)
{
    // The height was fixed once in the constructor and would stay at the old style's value.
    if (event->type() == QEvent::StyleChange)
        m_box->setFixedHeight(AppInputBox::singleLineHeight());
    QWidget::changeEvent(event);
}

} // namespace velmora
