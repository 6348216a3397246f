/*
 * Describes an icon as a small value, an asset name and a mirroring flag, and gives a widget that
 * shows one. The ready-made icons go through named(), which reads no file; the SVG is read when
 * pixmap() finds nothing in the cache. AppIconView keeps an icon with its size and colour and
 * hands them to AppIcon::paint() on each paint, so changing the icon or colour means storing it
 * and repainting.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Names are enough here: AppIcon takes these by reference or pointer only.
class QPainter;
class QRectF;
class QWidget;

namespace velmora {

// An icon of the kit: a bundled SVG drawn in one colour at a given size. Icons that point a
// direction (back, forward, chevrons) are mirrored in right-to-left layouts.
class AppIcon {
public:
    // The name stays empty: pixmap() then returns a null pixmap and paint() draws nothing.
    AppIcon() = default; // no icon

    // The icon "icons/material/<name>.svg" of the bundled assets.
    static AppIcon named(const QString &name, bool directional = false);

    // These four pass `directional` as true: in a right-to-left layout arrowBack() is drawn
    // flipped and so points right, the way back there. The icons after them leave the flag false
    // and look the same in both directions.
    static AppIcon arrowBack() { return named(QStringLiteral("arrow_back"), true); }
    static AppIcon arrowForward() { return named(QStringLiteral("arrow_forward"), true); }
    static AppIcon chevronLeft() { return named(QStringLiteral("chevron_left"), true); }
    static AppIcon chevronRight() { return named(QStringLiteral("chevron_right"), true); }
    // The function's name is not always the file's: this one reads calendar_today.svg, while
    // event() has a file of its own.
    static AppIcon calendar() { return named(QStringLiteral("calendar_today")); }
    static AppIcon schedule() { return named(QStringLiteral("schedule")); }
    static AppIcon cancel() { return named(QStringLiteral("cancel")); }
    static AppIcon close() { return named(QStringLiteral("close")); }
    static AppIcon deleteOutline() { return named(QStringLiteral("delete_outline")); }
    static AppIcon visibility() { return named(QStringLiteral("visibility")); }
    static AppIcon visibilityOff() { return named(QStringLiteral("visibility_off")); }
    static AppIcon search() { return named(QStringLiteral("search")); }
    static AppIcon add() { return named(QStringLiteral("add")); }
    static AppIcon remove() { return named(QStringLiteral("remove")); }
    // AppErrorBanner puts this one before its message.
    static AppIcon errorOutline() { return named(QStringLiteral("error_outline")); }
    static AppIcon check() { return named(QStringLiteral("check")); }
    static AppIcon expandMore() { return named(QStringLiteral("expand_more")); }
    static AppIcon expandLess() { return named(QStringLiteral("expand_less")); }
    static AppIcon image() { return named(QStringLiteral("image")); }
    // AppImage shows this in place of its own placeholder icon once a load has failed.
    static AppIcon brokenImage() { return named(QStringLiteral("broken_image")); }
    static AppIcon translate() { return named(QStringLiteral("translate")); }
    static AppIcon event() { return named(QStringLiteral("event")); }
    static AppIcon payments() { return named(QStringLiteral("payments")); }
    static AppIcon phone() { return named(QStringLiteral("phone")); }
    static AppIcon mail() { return named(QStringLiteral("mail")); }
    static AppIcon notifications() { return named(QStringLiteral("notifications")); }
    static AppIcon home() { return named(QStringLiteral("home")); }
    static AppIcon groups() { return named(QStringLiteral("groups")); }
    static AppIcon inbox() { return named(QStringLiteral("inbox")); }
    static AppIcon checkCircle() { return named(QStringLiteral("check_circle")); }
    static AppIcon trendingUp() { return named(QStringLiteral("trending_up")); }
    static AppIcon receiptLong() { return named(QStringLiteral("receipt_long")); }
    static AppIcon insights() { return named(QStringLiteral("insights")); }
    static AppIcon cloudOff() { return named(QStringLiteral("cloud_off")); }
    static AppIcon refresh() { return named(QStringLiteral("refresh")); }
    static AppIcon acUnit() { return named(QStringLiteral("ac_unit")); }
    static AppIcon localParking() { return named(QStringLiteral("local_parking")); }
    static AppIcon directionsCar() { return named(QStringLiteral("directions_car")); }
    static AppIcon wifi() { return named(QStringLiteral("wifi")); }
    static AppIcon speaker() { return named(QStringLiteral("speaker")); }
    static AppIcon lightbulb() { return named(QStringLiteral("lightbulb")); }
    static AppIcon tv() { return named(QStringLiteral("tv")); }
    static AppIcon ondemandVideo() { return named(QStringLiteral("ondemand_video")); }
    static AppIcon videocam() { return named(QStringLiteral("videocam")); }
    static AppIcon theaterComedy() { return named(QStringLiteral("theater_comedy")); }
    static AppIcon nightlife() { return named(QStringLiteral("nightlife")); }
    static AppIcon soupKitchen() { return named(QStringLiteral("soup_kitchen")); }
    static AppIcon checkroom() { return named(QStringLiteral("checkroom")); }
    static AppIcon favoriteBorder() { return named(QStringLiteral("favorite_border")); }
    static AppIcon workspacePremium() { return named(QStringLiteral("workspace_premium")); }
    static AppIcon park() { return named(QStringLiteral("park")); }
    static AppIcon accessible() { return named(QStringLiteral("accessible")); }
    static AppIcon mosque() { return named(QStringLiteral("mosque")); }
    static AppIcon bolt() { return named(QStringLiteral("bolt")); }
    static AppIcon shield() { return named(QStringLiteral("shield")); }
    static AppIcon checkCircleOutline() { return named(QStringLiteral("check_circle_outline")); }
    // The drawing is location_city.svg, and name() returns "location_city", not "venue"; the same
    // goes for joinedRooms(), filter() and exchange() with their files.
    static AppIcon venue() { return named(QStringLiteral("location_city")); }
    static AppIcon business() { return named(QStringLiteral("business")); }
    static AppIcon meetingRoom() { return named(QStringLiteral("meeting_room")); }
    static AppIcon joinedRooms() { return named(QStringLiteral("space_dashboard")); }
    static AppIcon unfoldMore() { return named(QStringLiteral("unfold_more")); }
    // The asset is called "public", a C++ keyword that cannot name a function.
    static AppIcon globe() { return named(QStringLiteral("public")); }
    static AppIcon openInNew() { return named(QStringLiteral("open_in_new")); }
    static AppIcon filter() { return named(QStringLiteral("filter_alt")); }
    static AppIcon warningAmber() { return named(QStringLiteral("warning_amber")); }
    static AppIcon info() { return named(QStringLiteral("info")); }
    static AppIcon star() { return named(QStringLiteral("star")); }
    static AppIcon moreVert() { return named(QStringLiteral("more_vert")); }
    static AppIcon addPhotoAlternate() { return named(QStringLiteral("add_photo_alternate")); }
    static AppIcon share() { return named(QStringLiteral("share")); }
    static AppIcon block() { return named(QStringLiteral("block")); }
    static AppIcon exchange() { return named(QStringLiteral("currency_exchange")); }
    static AppIcon receipt() { return named(QStringLiteral("receipt")); }

    // Tests the name alone. An icon with a misspelt name is not null; the mistake shows when
    // pixmap() comes to render it.
    bool isNull() const { return m_name.isEmpty(); }
    // The asset's base name, without folder or extension. It goes into both the file path and the
    // cache key.
    const QString &name() const { return m_name; }
    // Says that the icon may be mirrored; pixmap() does so just when the direction is
    // right-to-left.
    bool isDirectional() const { return m_directional; }

    // The icon `size` logical pixels square in `color`, for a layout direction, at a device pixel
    // ratio. Kept in Qt's pixmap cache.
    QPixmap pixmap(int size, const QColor &color, Qt::LayoutDirection direction, qreal devicePixelRatio) const;
    // Draws the icon centred in `rect` at `size`, for the direction and ratio of `widget`.
    void paint(QPainter &painter, const QRectF &rect, int size, const QColor &color, const QWidget *widget) const;

    // Equal means the same name and the same flag: named("close") equals close(), but
    // named("arrow_back") differs from arrowBack(), whose flag is true.
    friend bool operator==(const AppIcon &, const AppIcon &) = default;

private:
    QString m_name;
    bool m_directional = false;
};

} // namespace velmora

#include <QWidget>

namespace velmora {

// A view that shows one icon in one colour, `size` pixels square (its box may be larger: the icon
// sits in the middle). Hidden from assistive technology unless given an accessible name.
class AppIconView : public QWidget {
    Q_OBJECT
public:
    // The size is given here once and has no setter; the icon and the colour can change later.
    AppIconView(const AppIcon &icon, int size, const QColor &color, QWidget *parent = nullptr);

    // A reference to the view's own icon: setIcon() changes what it shows, and it ends with the
    // view. Copy it to keep the earlier icon.
    const AppIcon &icon() const { return m_icon; }
    void setIcon(const AppIcon &icon);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // The side of the drawn icon, not of the widget: in AppErrorBanner the box grows with the text
    // line while the icon stays at 18.
    int iconSize() const { return m_size; }

    // Asks for the icon's square. With the Fixed size policy a layout keeps the view at this size,
    // unless a fixed size is set on it, as AppErrorBanner does to match its first line of text.
    QSize sizeHint() const override { return {m_size, m_size}; }
    // Same as the preferred size, so a layout short of room does not cut the icon.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Drawn from the present values at each paint; no pixmap is held here, since AppIcon::pixmap()
    // keeps them in the shared cache.
    AppIcon m_icon;
    // In logical pixels; at zero or less nothing is drawn.
    int m_size;
    // Replaces the SVG's own colours, and its alpha counts too.
    QColor m_color;
};

} // namespace velmora
