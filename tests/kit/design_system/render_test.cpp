// Renders every component of the design system in English and Arabic, in a compact and an
// expanded window, to PNG files under the test output folder ("design_system/"), for people to
// look at. Each picture is also checked for what must show in it.

#include "render_support.h"
#include "image_test_support.h"

#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_bar_chart.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tag_editor.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/media/image_sources.h"

#include "kit/design_system/app_wrap_layout.h"

#include <QLineEdit>
#include <QMenu>
#include <QHoverEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextCursor>
#include <QToolTip>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The shell's count badge as the sidebar shows it: a small red pill with the count in white.
class CountDot final : public QWidget {
public:
    // The count arrives as text already formatted by the caller, so the digits follow the
    // formatter's language and the dot does no number handling of its own.
    explicit CountDot(QString count) : m_count(std::move(count)) {}
    // The dot asks for 16 by 16 pixels. paintEvent fills whatever rectangle the widget gets with
    // an ellipse, so it is round only while width and height stay equal.
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::error));
        p.drawEllipse(QRectF(rect()));
        // The face and weight come from the label style, but the size is fixed at 10 pixels so
        // that a digit fits inside the 16 pixel dot whatever size the style has.
        QFont font = AppTypography::font(AppTextStyle::labelSmall);
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_count);
    }

private:
    QString m_count;
};

// The amounts in this test are whole minor units with two decimals, so Money(4500000, egp) stands
// for 45,000.00. chartGallery multiplies by 100 for the same reason, and the two must change
// together.
const Currency egp{QStringLiteral("EGP"), QStringLiteral("EGP"), 2};

// savePngIn returns an empty string when no picture was written, and that fails the test with the
// picture's name as the message. QVERIFY2 returns from this helper only, so the caller carries on
// with its next picture and one bad file does not hide the others.
void savePng(QWidget *window, const QString &name)
{
    QVERIFY2(!savePngIn(QStringLiteral("design_system"), window, name).isEmpty(), qPrintable(name));
}

// Makes a plain widget that stacks its children without outer margins. Callers add to it through
// layout(), which reparents each child to the column. With a null parent the column belongs to the
// caller until it is placed in a card, a section or another layout itself.
QWidget *column(QWidget *parent, int spacing = 16)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

} // namespace

// render() runs once for each row of render_data() and qtParts() once for each language. The
// gallery methods each build a new window and hand it over in a unique_ptr, so a window and its
// widgets live no longer than the pictures taken of them. What the rows share is m_images, the
// resolver for the pictures inside the galleries, and the theme, which is application-wide.
class RenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase()
    {
        // qtParts() ends with the Arabic theme, since its last row is "ar". The theme goes back to
        // English here.
        useKitTheme(QStringLiteral("en"));
        // The galleries' images that never arrive: their loads end, so nothing is left waiting.
        m_images->failPending();
        // The count is checked after a settle(), so work set off by the failed loads has run by
        // then. A load still open, or one started again, would show as a count other than 0.
        settle();
        QCOMPARE(m_images->pendingCount(), 0);
    }

    // The rows come from the shared render support, and render() reads the current one back with
    // renderRow(). The two belong together: a row added by hand here would have to carry the same
    // columns.
    void render_data() { addRenderRows(); }

    // Takes the galleries first, each in a window of its own, then the overlays, which are opened
    // over a window that stays alive until its pictures are taken. A new component is usually
    // added to one of the galleries; only something that opens over a page needs steps of its own
    // here.
    void render()
    {
        // The row is kept as a local value because s and suffix below are references into it and
        // are used to the end of the method.
        const RenderRow row = renderRow();
        const Sample &s = row.sample;
        const int width = row.width;
        const QString &suffix = row.suffix;

        // The unique_ptr returned by a gallery is a temporary that lives until the end of the
        // whole statement. The window is therefore still there while savePng draws it and is
        // deleted right after, before the next gallery is built.
        savePng(buttonsGallery(s, width).get(), QStringLiteral("buttons") + suffix);
        savePng(surfacesGallery(s, width).get(), QStringLiteral("surfaces") + suffix);
        savePng(fieldsGallery(s, width).get(), QStringLiteral("fields") + suffix);
        savePng(statusGallery(s, width).get(), QStringLiteral("status") + suffix);
        savePng(feedbackGallery(s, width).get(), QStringLiteral("feedback") + suffix);
        savePng(navigationGallery(s, width).get(), QStringLiteral("navigation") + suffix);
        savePng(chartGallery(s, width).get(), QStringLiteral("chart") + suffix);
        savePng(imagesGallery(s, width).get(), QStringLiteral("images") + suffix);

        // The photo viewer over a page, at the second of three photos.
        auto photos = makeWindow(width, 600, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        // The window gets its image source before the viewer opens over it, so the viewer's photos
        // are looked up in m_images and not on a network.
        ImageSources::provide(photos.get(), m_images, offVariants());
        // The start index counts from 0, so 1 means the second address, 2.jpg. That is the only
        // one mapped to the garden picture; 1.jpg and 3.jpg both show the hall. A viewer that
        // opened at the wrong photo would have visibly different colours.
        AppOverlayRoute *viewer = openAppPhotoViewer(
            photos.get(), s.t(u"Close", u"إغلاق"),
            {QStringLiteral("https://media.velmora.test/1.jpg"), QStringLiteral("https://media.velmora.test/2.jpg"),
             QStringLiteral("https://media.velmora.test/3.jpg")},
            1);
        settle();
        QCOMPARE(viewer->kind(), AppOverlayKind::fullWindow);
        savePng(photos.get(), QStringLiteral("photo_viewer") + suffix);
        viewer->dismiss();

        // A page with a form sheet over it: a bottom sheet when compact, a dialog otherwise.
        auto page = pageWindow(s, width);
        // Each opening gets a newly built form. The pointer is not used again once its route has
        // been dismissed.
        auto *sheet = formSheet(s);
        AppOverlayRoute *route = openAppSheet(page.get(), sheet);
        // The limit is exclusive: a window 599 pixels wide must give a bottom sheet, one of
        // exactly 600 a dialog.
        QCOMPARE(route->isBottomSheet(), width < 600);
        savePng(page.get(), QStringLiteral("page_with_sheet") + suffix);
        route->dismiss();
        // The same window is drawn again without the sheet. The settle() lets the dismissal finish
        // first, so nothing of the overlay is left in the plain page's picture.
        settle();
        savePng(page.get(), QStringLiteral("page") + suffix);

        // The busy form: the submit button spins, cancel is disabled.
        auto *busy = formSheet(s);
        // Busy is set before the sheet opens, so the form is already in that state when it first
        // shows.
        busy->setBusy(true);
        AppOverlayRoute *busyRoute = openAppSheet(page.get(), busy);
        savePng(page.get(), QStringLiteral("sheet_busy") + suffix);
        busy->setBusy(false);
        busyRoute->dismiss();

        AppOverlayRoute *confirm = openAppConfirmDialog(
            page.get(), s.t(u"Cancel this booking?", u"إلغاء هذا الحجز؟"),
            s.t(u"The hold is released and the customer is told. This cannot be undone.",
                u"سيُلغى الحجز المؤقت ويُبلَّغ العميل. لا يمكن التراجع عن ذلك."),
            s.t(u"Cancel booking", u"إلغاء الحجز"), s.t(u"Keep", u"إبقاء"), true);
        savePng(page.get(), QStringLiteral("confirm_dialog") + suffix);
        confirm->dismiss();

        // One window serves the three pickers. Each overlay is dismissed before the next one
        // opens, so a picture shows a single overlay over the form.
        auto fields = fieldsWindow(s, width);
        // findChild returns the first match, and the fields are children of one box in the order
        // in which fieldsContent() adds them. This gives "Event date", which has a value, and not
        // "Follow-up"; in the same way the dropdown below is "Event type". Putting another field
        // of the same type earlier in that list changes what these pictures show.
        auto *date = fields->findChild<AppDateField *>();
        AppOverlayRoute *picker = date->open();
        savePng(fields.get(), QStringLiteral("date_picker") + suffix);
        picker->dismiss();
        auto *time = fields->findChild<AppTimeField *>();
        AppOverlayRoute *timePicker = time->open();
        savePng(fields.get(), QStringLiteral("time_picker") + suffix);
        timePicker->dismiss();
        auto *dropdown = fields->findChild<AppDropdownField *>();
        // The dropdown sits far down the form, so it is scrolled into view first, with a vertical
        // margin of 120 pixels to keep it off the edge of the viewport. The settle() after it puts
        // the field at its new position before the menu opens.
        fields->findChild<QScrollArea *>()->ensureWidgetVisible(dropdown, 0, 120);
        settle();
        AppOverlayRoute *menu = dropdown->open();
        // open() is checked here because the pointer is used right below; a null would otherwise
        // crash the whole run instead of failing this row.
        QVERIFY(menu);
        savePng(fields.get(), QStringLiteral("dropdown_menu") + suffix);
        menu->dismiss();
        settle();
    }

    // What Qt's own widgets show inside the kit, drawn by the kit's style and the kit's views (no
    // style sheet): the editors of the input boxes (selected text, disabled, the hint, a note), a
    // page's scroll bar at rest and hovered, an editor's context menu and a tooltip. Kept as
    // references, so that a change of how they are drawn shows.
    void qtParts_data()
    {
        // Only the language varies here. The windows have fixed sizes, so each picture exists once
        // per language and its name ends in "_en" or "_ar".
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void qtParts()
    {
        QFETCH(QString, language);
        // Both families registered, whatever ran before: a hint's direction mark is drawn with a
        // fallback face, which would otherwise depend on it.
        QVERIFY(AppFonts::load());
        // The theme is changed for the whole application and not put back at the end of this
        // method; cleanupTestCase() does that.
        useKitTheme(language);
        const Sample s{language == QLatin1String("ar")};
        const QString suffix = QLatin1Char('_') + language;
        // The text cursor stays drawn, so the pictures do not catch it blinking.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        // The flash time is a setting of the whole application. The guard restores it on every way
        // out, also when a QVERIFY below fails and returns early.
        const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });

        // With a margin of 24 on both sides, the fields in this 400 pixel window are 352 pixels
        // wide.
        auto editors = galleryWindow(s, 400, 24, 16);
        auto *selected = new AppTextField(s.t(u"Customer name", u"اسم العميل"));
        selected->setText(s.t(u"Mariam Adel", u"مريم عادل"));
        auto *disabled = new AppTextField(s.t(u"Hall", u"القاعة"));
        disabled->setText(s.t(u"Grand Ballroom", u"القاعة الكبرى"));
        disabled->setEnabled(false);
        auto *hint = new AppTextField(s.t(u"Phone", u"الهاتف"));
        hint->setHint(s.t(u"Mobile number", u"رقم الجوال"));
        auto *note = new AppTextField(s.t(u"Notes", u"ملاحظات"));
        note->setMaxLines(4);
        note->setText(s.t(u"Flowers at the entrance.\nThe band arrives at six.", u"زهور عند المدخل.\nتصل الفرقة في السادسة."));
        for (QWidget *field : std::initializer_list<QWidget *>{selected, disabled, hint, note})
            editors->layout()->addWidget(field);
        fitHeight(editors.get(), 400);
        // A field with one line is edited by a QLineEdit, and the notes field, allowed four lines,
        // by a QPlainTextEdit. The casts give null if a field ever changes its editor, and the
        // checks then fail before the pointer is used.
        auto *line = qobject_cast<QLineEdit *>(selected->editor());
        QVERIFY(line);
        // Only one widget of a window can have the focus. The name field therefore shows a
        // selection with focus, and the notes field below a selection without it.
        line->setFocus();
        line->selectAll();
        auto *noteEditor = qobject_cast<QPlainTextEdit *>(note->editor());
        QVERIFY(noteEditor);
        // textCursor() returns a copy, so moving it changes nothing on screen until
        // setTextCursor() hands it back. The first move puts the cursor at the start, the second
        // keeps the anchor there and goes to the end of the word, which selects "Flowers"
        // (positions 0 to 7) in English and the first word of the Arabic text likewise.
        QTextCursor cursor = noteEditor->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        noteEditor->setTextCursor(cursor);
        savePng(editors.get(), QStringLiteral("qt_editors") + suffix);

        // A page longer than its window, scrolled part way: the scroll bar at rest, then under the
        // mouse.
        auto scrolled = makeWindow(400, 360, s.language());
        auto *outer = new QVBoxLayout(scrolled.get());
        outer->setContentsMargins(0, 0, 0, 0);
        auto *page = new AppPage(s.t(u"Halls", u"القاعات"));
        // Eight cards are taller than the 360 pixel window, so the page has to scroll. The
        // visibility check below fails the test if the cards ever become small enough to fit.
        for (int i = 0; i < 8; ++i)
            page->addContent(new AppCard(new AppText(s.t(u"Grand Ballroom", u"القاعة الكبرى"), AppTextStyle::titleMedium)));
        outer->addWidget(page);
        settle();
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        // The bar's range is known only after the layout pass in settle(); before that the maximum
        // could still be 0 and the page would stay at the top. A third of the way down leaves free
        // track above and below the handle.
        bar->setValue(bar->maximum() / 3);
        savePng(scrolled.get(), QStringLiteral("qt_scroll_bar") + suffix);
        // QScrollBar's own initStyleOption() is protected, so the option is filled by hand from
        // the bar's current state. Range, position and page step together decide the length and
        // place of the handle; if one were left at its default, the style would compute a
        // different rectangle from the one on screen.
        QStyleOptionSlider barOption;
        barOption.initFrom(bar);
        barOption.orientation = bar->orientation();
        barOption.minimum = bar->minimum();
        barOption.maximum = bar->maximum();
        barOption.sliderPosition = bar->sliderPosition();
        barOption.sliderValue = bar->value();
        barOption.pageStep = bar->pageStep();
        barOption.singleStep = bar->singleStep();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &barOption, QStyle::SC_ScrollBarSlider, bar);
        // An empty rectangle would have no useful centre, and the hover event below would miss the
        // handle.
        QVERIFY(!handle.isEmpty());
        // The event is sent straight to the bar, so the real mouse pointer is not needed. It
        // carries the handle's centre in the bar's own coordinates and on the screen, and an old
        // position of (-1, -1), outside the bar, as if the pointer had just come in.
        QHoverEvent hover(QEvent::HoverMove, handle.center(), bar->mapToGlobal(handle.center()), QPointF(-1, -1));
        bar->setAttribute(Qt::WA_UnderMouse); // what the pointer's entering sets
        QCoreApplication::sendEvent(bar, &hover);
        settle();
        savePng(scrolled.get(), QStringLiteral("qt_scroll_bar_hovered") + suffix);

        // A line editor's own context menu, its last entry (select all) under the mouse.
        auto *menuOwner = qobject_cast<QLineEdit *>(hint->editor());
        QVERIFY(menuOwner);
        // The hint field can be filled now because the editors' picture, in which it has to be
        // empty, is already saved.
        menuOwner->setText(QStringLiteral("0100 123 4567"));
        // The caller has to delete this menu, hence the unique_ptr. It is declared after the
        // editors window, so it is destroyed first and takes itself off its parent's list of
        // children; the window does not delete it a second time.
        std::unique_ptr<QMenu> menu(menuOwner->createStandardContextMenu());
        // The direction is taken from the scrolled window, which was made for the same language,
        // so the Arabic picture shows the entries from right to left.
        menu->setLayoutDirection(scrolled->layoutDirection());
        // popup() returns at once, whereas exec() would wait for a choice and block the test. The
        // menu is drawn only after its window has been exposed.
        menu->popup(editors->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        menu->setActiveAction(menu->actions().constLast());
        savePng(menu.get(), QStringLiteral("qt_menu") + suffix);
        menu->close();

        // A tooltip.
        QToolTip::showText(editors->mapToGlobal(QPoint(60, 60)), s.t(u"Show password", u"إظهار كلمة المرور"), editors.get());
        settle();
        QWidget *tip = nullptr;
        // Qt shows a tooltip in a private top-level widget, which can only be found by its class
        // name. Hidden ones are passed over, as a tip from earlier may still exist. If none is
        // visible, tip stays null and the check below fails.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        QVERIFY(tip);
        savePng(tip, QStringLiteral("qt_tooltip") + suffix);
        QToolTip::hideText();
        settle();
    }

private:
    // Images the galleries show: two "photos" ready in memory, everything else never arrives.
    std::shared_ptr<ScriptedImageResolver> m_images = [] {
        // Filled once, when the test object is made, and then used by all rows. An address has to
        // be added here to show a picture; an address that is not in the map leaves the image in
        // its waiting state.
        auto resolver = std::make_shared<ScriptedImageResolver>();
        const auto photo = [](QColor from, QColor to) {
            // A new QImage has undefined pixels. The gradient covers the full rectangle, so none
            // of them remain.
            QImage image(1200, 800, QImage::Format_RGB32);
            QPainter p(&image);
            QLinearGradient g(0, 0, 1200, 800);
            g.setColorAt(0, from);
            g.setColorAt(1, to);
            p.fillRect(image.rect(), g);
            p.setBrush(QColor(255, 255, 255, 90));
            p.setPen(Qt::NoPen);
            // The pale circle lies right of the centre and near the top (850 of 1200 across, 260
            // of 800 down). Its place and shape show at a glance whether a photo was cropped,
            // mirrored or stretched.
            p.drawEllipse(QPointF(850, 260), 140, 140);
            return image;
        };
        const QImage hall = photo(QColor(0xC8, 0xA8, 0x6B), QColor(0x1B, 0x6B, 0x78));
        const QImage garden = photo(QColor(0x4F, 0xA0, 0xAC), QColor(0x0B, 0x3A, 0x41));
        // These four addresses share one picture and 2.jpg below gets the other, so the photo
        // viewer's start photo differs from both its neighbours.
        for (const char *url : {"https://media.velmora.test/hall.jpg", "https://media.velmora.test/1.jpg",
                                "https://media.velmora.test/3.jpg", "https://media.velmora.test/person.jpg"})
            resolver->inMemory.insert(QUrl(QString::fromLatin1(url)), hall);
        resolver->inMemory.insert(QUrl(QStringLiteral("https://media.velmora.test/2.jpg")), garden);
        return resolver;
    }();

    // Passed with m_images wherever a window gets its image source. The resolver is filled with
    // plain addresses only, so the galleries ask with variants switched off.
    static ImageVariants offVariants()
    {
        ImageVariants variants;
        variants.enabled = false;
        return variants;
    }

    // Makes the window in the sample's language with an empty vertical layout. The height of 100
    // is provisional: callers size the window once its content is in, mostly with fitHeight().
    // They also cast window->layout() to QVBoxLayout without a check, so the layout must keep that
    // type.
    std::unique_ptr<QWidget> galleryWindow(const Sample &s, int width, int margin = 24, int spacing = 20)
    {
        auto window = makeWindow(width, 100, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->setSpacing(spacing);
        return window;
    }

    // Lays the items out in the order given and uses the same gap between items and between lines.
    // Adding them to the layout makes the row their parent; the row itself has none until the
    // caller adds it to a window.
    static QWidget *wrapRow(const QList<QWidget *> &items, int spacing = 8)
    {
        auto *row = new QWidget;
        auto *wrap = new AppWrapLayout(row, spacing, spacing);
        for (QWidget *item : items)
            wrap->addWidget(item);
        return row;
    }

    std::unique_ptr<QWidget> statusGallery(const Sample &s, int width)
    {
        auto window = galleryWindow(s, width);
        ImageSources::provide(window.get(), m_images, offVariants());
        auto *layout = static_cast<QVBoxLayout *>(window->layout());
        // Seven badges in seven different tones. Error, info and neutral have no icon, so both
        // shapes of a badge are in the picture.
        layout->addWidget(wrapRow({new AppBadge(s.t(u"Confirmed", u"مؤكد"), AppTone::success, AppIcon::checkCircle()),
                                   new AppBadge(s.t(u"On hold", u"محجوز مؤقتًا"), AppTone::warning, AppIcon::schedule()),
                                   new AppBadge(s.t(u"Cancelled", u"ملغى"), AppTone::error),
                                   new AppBadge(s.t(u"Deposit due", u"العربون مستحق"), AppTone::accent, AppIcon::payments()),
                                   new AppBadge(s.t(u"New", u"جديد"), AppTone::info),
                                   new AppBadge(s.t(u"Draft", u"مسودة"), AppTone::neutral),
                                   new AppBadge(s.t(u"Shown on Velmora", u"معروض على فيلمورا"), AppTone::brand, AppIcon::home())}));
        layout->addWidget(wrapRow({new AppChip(s.t(u"All venues", u"كل الأماكن"), true, AppIcon::home()),
                                   new AppChip(s.t(u"Cairo", u"القاهرة"), false),
                                   new AppChip(s.t(u"Alexandria", u"الإسكندرية"), false, AppIcon::event())}));
        auto *tabs = new AppTabBar({{s.t(u"Pay slips", u"قسائم الرواتب"), AppIcon::receiptLong()},
                                    {s.t(u"Report", u"التقرير"), AppIcon::insights()}},
                                   0);
        // With an alignment the widget keeps its preferred width instead of filling the column.
        // AlignLeading follows the layout direction, so the tabs stand at the left in English and
        // at the right in Arabic.
        layout->addWidget(tabs, 0, Qt::AlignLeading);
        auto *many = new AppTabBar({{s.t(u"Overview", u"نظرة عامة"), {}},
                                    {s.t(u"Bookings", u"الحجوزات"), {}},
                                    {s.t(u"Payments", u"المدفوعات"), {}},
                                    {s.t(u"Contracts", u"العقود"), {}},
                                    {s.t(u"Invoices", u"الفواتير"), {}},
                                    {s.t(u"Documents", u"المستندات"), {}}},
                                   2);
        layout->addWidget(many, 0, Qt::AlignLeading);
        auto *period = new AppPeriodSwitcher(AppFormatters::of(window.get()).monthYear(QDate(2026, 12, 1)),
                                             s.t(u"Previous month", u"الشهر السابق"), s.t(u"Next month", u"الشهر التالي"));
        // Only "previous" gets a handler. "Next" is left without one, so the picture holds a
        // button with an action beside one without.
        period->setOnPrevious([] {});
        layout->addWidget(period, 0, Qt::AlignLeading);
        // The names try different cases: three words, two words, a single word, a lower case first
        // letter in English and an accented capital. Only the third avatar has a photo address,
        // which m_images answers from memory; the others have to show something made from the
        // name.
        layout->addWidget(wrapRow({new AppAvatar(s.t(u"Mariam Adel Hassan", u"مريم عادل حسن"), {}, 48),
                                   new AppAvatar(s.t(u"omar", u"عمر"), {}, 40),
                                   new AppAvatar(s.t(u"Sara Nabil", u"سارة نبيل"), QStringLiteral("https://media.velmora.test/person.jpg"), 40),
                                   new AppAvatar(QStringLiteral("Élodie Martin"), {}, 64),
                                   new AppAvatar(s.t(u"Karim", u"كريم"), {}, 32)},
                                  12));
        const AppFormatters &f = AppFormatters::of(window.get());
        auto *tileA = new AppStatTile(s.t(u"Bookings", u"الحجوزات"), f.integer(24), AppIcon::event(), AppTone::brand);
        tileA->setCaption(s.t(u"This month", u"هذا الشهر"));
        // 4825000000 minor units are 48,250,000.00, a long figure in half the window's width. The
        // number is larger than a 32-bit integer can hold, so the amount has to stay 64 bits wide
        // on its way.
        auto *tileB = new AppStatTile(s.t(u"Collected", u"المحصّل"), f.money(Money(4825000000, egp)), AppIcon::payments(),
                                      AppTone::success);
        tileB->setShowsChevron(true);
        auto *cardA = new AppCard(tileA);
        auto *cardB = new AppCard(tileB);
        // The chevron belongs to the tile but the tapping to the card around it, so both are
        // switched on to show a tile that leads somewhere. The first card has neither.
        cardB->setTappable(true);
        auto *tiles = new QWidget;
        auto *tilesRow = new QHBoxLayout(tiles);
        tilesRow->setContentsMargins(0, 0, 0, 0);
        tilesRow->setSpacing(12);
        tilesRow->addWidget(cardA);
        tilesRow->addWidget(cardB);
        layout->addWidget(tiles);
        layout->addWidget(wrapRow({new AppFact(AppIcon::event(), f.date(QDate(2026, 12, 13))),
                                   new AppFact(AppIcon::groups(), s.t(u"250 guests", u"٢٥٠ ضيفًا")),
                                   new AppFact(AppIcon::errorOutline(), s.t(u"Overdue", u"متأخر"), AppTone::error)},
                                  16));
        // The bar takes a fraction, while the percent formatter takes a value out of 100: 0.62
        // here and 62.0 below mean the same progress, and they have to be kept in step by hand.
        auto *progress = new AppProgressBar(0.62);
        progress->setSemantics(s.t(u"Collected", u"المحصّل"), f.percent(62.0));
        layout->addWidget(progress);
        // 1.7 is well above a full bar, as when more was collected than expected, and shows how
        // the bar draws such a value.
        auto *over = new AppProgressBar(1.7);
        over->setTone(AppTone::success);
        layout->addWidget(over);
        // Comes last because the height is worked out from the content; a widget added after this
        // call would not be counted.
        fitHeight(window.get(), width);
        return window;
    }

    std::unique_ptr<QWidget> feedbackGallery(const Sample &s, int width)
    {
        auto window = galleryWindow(s, width);
        auto *layout = static_cast<QVBoxLayout *>(window->layout());
        const AppFormatters &f = AppFormatters::of(window.get());
        auto *details = column(nullptr, 0);
        details->layout()->addWidget(new AppDetailRow(AppIcon::phone(), s.t(u"Phone", u"الهاتف"), QStringLiteral("+20 100 123 4567"), true));
        auto *mail = new AppDetailRow(AppIcon::mail(), s.t(u"Email", u"البريد"), QStringLiteral("mariam@velmora.example"), true);
        mail->setTappable(true);
        details->layout()->addWidget(mail);
        // No label and a long value: this row shows how the text wraps beside its icon when the
        // window is narrow.
        details->layout()->addWidget(new AppDetailRow(AppIcon::home(), {}, s.t(u"Grand Ballroom, New Cairo — second floor, next to the garden entrance",
                                                                              u"القاعة الكبرى، القاهرة الجديدة — الطابق الثاني بجوار مدخل الحديقة")));
        layout->addWidget(new AppCard(details));
        auto *amounts = column(nullptr, 0);
        // The figures add up as on a real bill: 45,000.00 less 2,500.00 is 42,500.00, or 4500000 -
        // 250000 = 4250000 in minor units. The total is written out and not computed, so a change
        // of one row needs a change of the last.
        amounts->layout()->addWidget(new AppAmountRow(s.t(u"Hall price", u"سعر القاعة"), f.money(Money(4500000, egp))));
        amounts->layout()->addWidget(new AppAmountRow(s.t(u"Discount", u"الخصم"), f.money(Money(-250000, egp)), false, AppTone::success));
        amounts->layout()->addWidget(new AppAmountRow(s.t(u"Total", u"الإجمالي"), f.money(Money(4250000, egp)), true));
        layout->addWidget(new AppCard(amounts));
        auto *body = column(nullptr, 2);
        body->layout()->addWidget(new AppText(s.t(u"Mariam Adel", u"مريم عادل"), AppTextStyle::titleMedium));
        auto *phone = new AppText(QStringLiteral("+20 100 123 4567"), AppTextStyle::bodySmall);
        // In a right-to-left paragraph the groups of digits would be laid out from the right and
        // the number would read back to front. Fixing the direction keeps "+20" first in Arabic as
        // well.
        phone->setTextDirection(Qt::LeftToRight);
        phone->setColor(AppColors::color(AppColors::mutedInk));
        body->layout()->addWidget(phone);
        layout->addWidget(new AppCard(new AppCardRow(new AppAvatar(s.t(u"Mariam Adel", u"مريم عادل"), {}, 40), body,
                                                     new AppBadge(s.t(u"3 bookings", u"٣ حجوزات"), AppTone::neutral, AppIcon::event()))));
        // Narrow lines of left-to-right values: an address and a link break after a separator,
        // coordinates keep their order, a one-line id ends with an ellipsis.
        auto *values = column(nullptr, 4);
        // The fixed 220 pixels make the long values break even in the expanded window, so the line
        // breaks are the same in both sizes.
        values->setFixedWidth(220);
        auto *longMail = new AppText(QStringLiteral("reservations.department@alnoorhalls.example"), AppTextStyle::bodyMedium);
        longMail->setTextDirection(Qt::LeftToRight);
        auto *link = new AppText(QStringLiteral("https://alnoorhalls.example/halls/crystal-ballroom"), AppTextStyle::bodyMedium);
        link->setTextDirection(Qt::LeftToRight);
        auto *reference = new AppText(QStringLiteral("BK-2026-000417-CRYSTAL-PEARL-EVENING"), AppTextStyle::bodyMedium);
        reference->setTextDirection(Qt::LeftToRight);
        reference->setMaxLines(1);
        values->layout()->addWidget(new AppText(s.t(u"Coordinates", u"الإحداثيات"), AppTextStyle::labelMedium));
        // Unlike the three values below, the coordinates get no text direction, so in the Arabic
        // picture their order rests on AppText alone.
        values->layout()->addWidget(new AppText(QStringLiteral("30.0444, 31.2357"), AppTextStyle::bodyMedium));
        for (AppText *value : {longMail, link, reference})
            values->layout()->addWidget(value);
        // The narrow column is put in a row with a stretch behind it. The stretch takes the
        // remaining width of the card and keeps the column at the leading edge.
        auto *valuesRow = new QWidget;
        auto *valuesLayout = new QHBoxLayout(valuesRow);
        valuesLayout->setContentsMargins(0, 0, 0, 0);
        valuesLayout->addWidget(values);
        valuesLayout->addStretch(1);
        layout->addWidget(new AppCard(valuesRow));
        auto *empty = new AppEmptyCard(AppIcon::notifications(), s.t(u"No notifications", u"لا توجد إشعارات"),
                                       s.t(u"New events, tasks for you and low stock show up here.",
                                           u"تظهر هنا المناسبات الجديدة والمهام المسندة إليك ونقص المخزون."));
        // The handler does nothing; it is given so that the card has an action to show.
        empty->setAction(s.t(u"Refresh", u"تحديث"), [] {});
        layout->addWidget(empty);
        auto *error = new AppErrorView(AppIcon::errorOutline(), s.t(u"Couldn’t load bookings", u"تعذّر تحميل الحجوزات"),
                                       s.t(u"Check your connection and try again.", u"تحقّق من الاتصال وحاول مرة أخرى."));
        error->setAction(s.t(u"Try again", u"حاول مرة أخرى"), [] {});
        layout->addWidget(error);
        layout->addWidget(new AppErrorBanner(s.t(u"The deposit is larger than the total.", u"العربون أكبر من الإجمالي.")));
        auto *loading = new AppLoadingView(s.t(u"Loading…", u"جارٍ التحميل…"));
        // The window is fitted to its content, so the loading view is given at least 80 pixels to
        // stand in.
        loading->setMinimumHeight(80);
        layout->addWidget(loading);
        fitHeight(window.get(), width);
        return window;
    }

    // Shows the same list of modules twice, side by side: the open sidebar and the collapsed one
    // with icons only. The window keeps a fixed height of 420 and is not fitted to its content,
    // because the lists are scroll views and have to be seen in a limited space.
    std::unique_ptr<QWidget> navigationGallery(const Sample &s, int width)
    {
        auto window = galleryWindow(s, width, 16, 16);
        window->resize(width, 420);
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        // Builds new tiles at each call, since a widget can have only one parent and the two lists
        // cannot share them. Index 2 (Requests) carries the count badge and index 7
        // (Notifications), the eighth of nine, is the selected one.
        const auto makeList = [&](bool collapsed) {
            QList<QWidget *> tiles;
            const QList<std::pair<AppIcon, QString>> modules = {
                {AppIcon::home(), s.t(u"Dashboard", u"لوحة التحكم")},     {AppIcon::event(), s.t(u"Bookings", u"الحجوزات")},
                {AppIcon::inbox(), s.t(u"Requests", u"الطلبات")},         {AppIcon::payments(), s.t(u"Payments", u"المدفوعات")},
                {AppIcon::groups(), s.t(u"Staff", u"الموظفون")},          {AppIcon::receiptLong(), s.t(u"Invoices", u"الفواتير")},
                {AppIcon::insights(), s.t(u"Reports", u"التقارير")},      {AppIcon::notifications(), s.t(u"Notifications", u"الإشعارات")},
                {AppIcon::trendingUp(), s.t(u"Expenses with a long name", u"المصروفات باسم طويل جدًا")},
            };
            for (int i = 0; i < modules.size(); ++i) {
                auto *tile = new AppNavTile(modules[i].second, modules[i].first, modules[i].first);
                tile->setCollapsed(collapsed);
                tile->setSelected(i == 7);
                if (i == 2) {
                    // CountDot paints its number and sets no accessible text, so the tile's
                    // semantic label repeats the count in words. If the count changes, both places
                    // have to.
                    tile->setIconBadge(new CountDot(AppFormatters::of(window.get()).integer(3)));
                    tile->setSemanticLabel(s.t(u"Requests, 3 pending", u"الطلبات، ٣ بانتظار الرد"));
                }
                tiles.append(tile);
            }
            return new AppNavScrollView(tiles, collapsed ? 8 : 12);
        };
        auto *full = makeList(false);
        // The two widths, the gap and the margins need 260 + 24 + 72 + 2 × 16 = 388 pixels. In a
        // wider window the stretch at the end of the row takes up the rest.
        full->setFixedWidth(260);
        auto *narrow = makeList(true);
        narrow->setFixedWidth(72);
        row->addWidget(full);
        row->addWidget(narrow);
        row->addStretch(1);
        // The stretch factor of 1 gives the row the window's full inner height, which the scroll
        // views need.
        static_cast<QVBoxLayout *>(window->layout())->addLayout(row, 1);
        // There is no fitHeight() here to lay the window out, so it is done by hand. The second
        // round handles what the first layout pass set off in the scroll views.
        settle();
        QApplication::processEvents();
        settle();
        return window;
    }

    std::unique_ptr<QWidget> chartGallery(const Sample &s, int width)
    {
        auto window = galleryWindow(s, width);
        auto *layout = static_cast<QVBoxLayout *>(window->layout());
        const AppFormatters &f = AppFormatters::of(window.get());
        const QList<AppChartSeries> series = {{s.t(u"Booked", u"المحجوز"), QColor::fromRgba(0xFF4FA0AC)},
                                              {s.t(u"Collected", u"المحصّل"), QColor::fromRgba(0xFF134E58)},
                                              {s.t(u"Expenses", u"المصروفات"), QColor::fromRgba(0xFF826A3F)}};
        QList<AppBarGroup> groups;
        // Two months are special: June is 0, a month without any booking, and September is 0.1, a
        // bar next to nothing beside November's 80000. They show how the chart draws an empty and
        // a tiny value on a scale made for large ones.
        const double booked[] = {42000, 51000, 38000, 61000, 72000, 0, 55000, 49000, 0.1, 68000, 80000, 64000};
        for (int m = 0; m < 12; ++m) {
            const QString label = f.monthShort(QDate(2026, m + 1, 1)).toUpper();
            // The values stand in the order of the series above: booked, collected, expenses.
            // January gives 42000, 29400 and 9000; December gives 64000, 44800 and 9000 + 11 × 700
            // = 16700.
            groups.append({label, {booked[m], booked[m] * 0.7, 9000.0 + m * 700}});
        }
        // Chart values are in whole pounds and Money in minor units, so 42000 becomes 4200000 and
        // 0.1 becomes 10. Products such as booked × 0.7 are not always exact in binary; rounding
        // instead of cutting off keeps them from losing a minor unit.
        const auto money = [&f](double v) { return f.money(Money(qint64(std::llround(v * 100)), egp)); };
        auto *section = new AppSection(s.t(u"By month", u"حسب الشهر"), new AppBarChart(series, groups, money));
        layout->addWidget(new AppCard(section));
        // The same data cut to two series and three months, to show how the chart spreads a few
        // groups over the full width.
        auto *few = new AppBarChart(series.mid(0, 2), groups.mid(0, 3), money);
        layout->addWidget(new AppCard(few));
        fitHeight(window.get(), width);
        return window;
    }

    std::unique_ptr<QWidget> imagesGallery(const Sample &s, int width)
    {
        auto window = galleryWindow(s, width);
        ImageSources::provide(window.get(), m_images, offVariants());
        auto *layout = static_cast<QVBoxLayout *>(window->layout());
        auto *grid = new QWidget;
        auto *wrap = new AppWrapLayout(grid, 12, 12);
        // Four states of an image: one that is ready in memory, one without an address, one whose
        // load does not end until cleanupTestCase() fails it, and one with a file address instead
        // of a web one.
        const QList<std::pair<QString, AppIcon>> images = {
            {QStringLiteral("https://media.velmora.test/hall.jpg"), AppIcon::image()},
            {QString(), AppIcon::home()},
            {QStringLiteral("https://media.velmora.test/never.jpg"), AppIcon::image()},
            {QStringLiteral("file:///etc/hostname"), AppIcon::image()},
        };
        for (const auto &[url, icon] : images) {
            auto *image = new AppImage(url);
            // 160 by 110 is a little narrower than the photo's 3 to 2, so the ready picture cannot
            // fill the box exactly without being cropped or stretched.
            image->setFixedSize(160, 110);
            image->setBorderRadius(AppRadii::card);
            image->setPlaceholderIcon(icon);
            wrap->addWidget(image);
        }
        layout->addWidget(grid);
        auto *contain = new AppImage(QStringLiteral("https://media.velmora.test/hall.jpg"));
        // With the whole photo kept in view, 1200 by 800 at a height of 120 is 180 pixels wide, so
        // the image leaves empty space at its sides in this full-width row.
        contain->setFit(AppImageFit::contain);
        contain->setFixedHeight(120);
        layout->addWidget(contain);
        auto *marks = new QWidget;
        auto *marksRow = new QHBoxLayout(marks);
        marksRow->setSpacing(16);
        marksRow->addWidget(new VelmoraEventsMark(36), 0, Qt::AlignVCenter);
        marksRow->addWidget(new VelmoraEventsLogo(44.0), 0, Qt::AlignVCenter);
        marksRow->addStretch(1);
        layout->addWidget(marks);
        // The brand panel of the account pages: the logo on dark ground with the watermark.
        auto *panel = new QWidget;
        // A plain QWidget does not paint its palette's window colour by itself when it is a child;
        // without this line the brand colour set below would not show.
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, VelmoraBrand::defaults().brandDeep);
        panel->setPalette(palette);
        panel->setFixedHeight(220);
        // The watermark is a direct child of the panel and is not put in its layout, so it can be
        // placed by hand and reach past the panel's edges, where it is cut off. It is created
        // before the logo and therefore lies beneath it. The colour is white with an alpha of 15
        // out of 255, about 6 percent.
        auto *watermark = new VelmoraEventsWatermark(420, QColor::fromRgba(0x0FFFFFFF), panel);
        const bool rtl = s.ar;
        // move() does not follow the layout direction, so each side has its own x. In Arabic it is
        // -220, which cuts off the left part. In English it is width - 508: at a width of 1000,
        // where the panel is 952 wide, the mark runs from 492 to 912. The y of -140 cuts 140
        // pixels at the top and 60 at the bottom. The sums repeat the mark's 420, the panel's 220
        // and the two margins' 48.
        watermark->move(rtl ? -420 + 80 + 120 : width - 48 - 420 + 80 - 120, 220 - 420 + 60);
        auto *panelRow = new QVBoxLayout(panel);
        panelRow->addWidget(new VelmoraEventsLogo(std::nullopt, 216.0, true), 0, Qt::AlignCenter);
        layout->addWidget(panel);
        fitHeight(window.get(), width);
        return window;
    }

    std::unique_ptr<QWidget> buttonsGallery(const Sample &s, int width)
    {
        auto window = makeWindow(width, 100, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);
        const QList<std::pair<AppButtonVariant, QString>> variants = {
            {AppButtonVariant::primary, s.t(u"Save booking", u"حفظ الحجز")},
            {AppButtonVariant::secondary, s.t(u"Add payment", u"إضافة دفعة")},
            {AppButtonVariant::outline, s.t(u"Export", u"تصدير")},
            {AppButtonVariant::ghost, s.t(u"Details", u"التفاصيل")},
            {AppButtonVariant::destructive, s.t(u"Delete", u"حذف")},
        };
        // Every size gets a row with the five variants listed above, 15 buttons in all. Only the
        // primary one has an icon, so each row also compares a button with an icon to those
        // without.
        for (AppButtonSize size : {AppButtonSize::small, AppButtonSize::medium, AppButtonSize::large}) {
            auto *row = new QWidget;
            auto *wrap = new AppWrapLayout(row, 8, 8);
            for (const auto &[variant, label] : variants) {
                auto *b = new AppButton(label, variant, size);
                if (variant == AppButtonVariant::primary)
                    b->setLeadingIcon(AppIcon::add());
                wrap->addWidget(b);
            }
            layout->addWidget(row);
        }
        auto *states = new QWidget;
        auto *wrap = new AppWrapLayout(states, 8, 8);
        // The busy state is shown for all five variants, the disabled one below for three of them.
        for (AppButtonVariant v : {AppButtonVariant::primary, AppButtonVariant::secondary, AppButtonVariant::outline,
                                   AppButtonVariant::ghost, AppButtonVariant::destructive}) {
            auto *busy = new AppButton(s.t(u"Saving", u"جارٍ الحفظ"), v);
            busy->setBusy(true);
            wrap->addWidget(busy);
        }
        for (AppButtonVariant v : {AppButtonVariant::primary, AppButtonVariant::outline, AppButtonVariant::ghost}) {
            auto *off = new AppButton(s.t(u"Unavailable", u"غير متاح"), v);
            off->setEnabled(false);
            wrap->addWidget(off);
        }
        layout->addWidget(states);
        auto *expand = new AppButton(s.t(u"Continue to payment", u"المتابعة إلى الدفع"), AppButtonVariant::primary,
                                     AppButtonSize::large);
        expand->setLeadingIcon(AppIcon::arrowForward());
        // This button is told to take the full width of the column, in contrast to the wrapped
        // rows above, where a button keeps its own width.
        expand->setExpand(true);
        layout->addWidget(expand);
        auto *back = new AppButton(s.t(u"Back", u"رجوع"), AppButtonVariant::ghost);
        // Back and forward arrows have a direction, so this button and the one above show in the
        // Arabic picture how such icons come out from right to left.
        back->setLeadingIcon(AppIcon::arrowBack());
        layout->addWidget(back);
        fitHeight(window.get(), width);
        return window;
    }

    std::unique_ptr<QWidget> surfacesGallery(const Sample &s, int width)
    {
        auto window = makeWindow(width, 100, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(20);

        auto *cardText = column(nullptr, 4);
        cardText->layout()->addWidget(new AppText(s.t(u"Grand Ballroom", u"القاعة الكبرى"), AppTextStyle::titleMedium));
        auto *muted = new AppText(s.t(u"Up to 450 guests · Cairo, New Cairo", u"حتى ٤٥٠ ضيفًا · القاهرة، القاهرة الجديدة"),
                                  AppTextStyle::bodySmall);
        muted->setColor(AppColors::color(AppColors::mutedInk));
        cardText->layout()->addWidget(muted);
        auto *card = new AppCard(cardText);
        card->setTappable(true);
        auto *tinted = new AppCard(new AppText(s.t(u"A tinted card without shadow holds a notice.",
                                                   u"بطاقة ملوّنة بلا ظل تحمل ملاحظة."),
                                               AppTextStyle::bodyMedium));
        tinted->setElevated(false);
        tinted->setColor(AppColors::color(AppColors::primaryContainer));

        // The spacing is 0 so that the grouped rows stand directly on one another and read as one
        // surface.
        auto *list = column(nullptr, 0);
        const QStringList rows = {s.t(u"Deposit received", u"تم استلام العربون"), s.t(u"Contract signed", u"تم توقيع العقد"),
                                  s.t(u"Final payment due", u"موعد الدفعة الأخيرة")};
        for (int i = 0; i < rows.size(); ++i) {
            auto *text = new AppText(rows[i], AppTextStyle::bodyMedium);
            auto *holder = new QWidget;
            auto *h = new QVBoxLayout(holder);
            h->setContentsMargins(16, 12, 16, 12);
            h->addWidget(text);
            // The two flags mark the first and the last row of the group, which decides the
            // corners that are round. For these three rows they are true/false, false/false and
            // false/true.
            list->layout()->addWidget(new AppGroupedRow(holder, i == 0, i == rows.size() - 1));
        }
        auto *section = new AppSection(s.t(u"Payments", u"المدفوعات"), list);
        section->setSubtitle(s.t(u"Three steps of this booking", u"ثلاث خطوات لهذا الحجز"));
        section->setTrailing(new AppButton(s.t(u"Add", u"إضافة"), AppButtonVariant::ghost, AppButtonSize::small));

        auto *single = new QWidget;
        auto *sl = new QVBoxLayout(single);
        sl->setContentsMargins(16, 12, 16, 12);
        sl->addWidget(new AppText(s.t(u"One row alone has four round corners", u"صف واحد له أربع زوايا مستديرة"),
                                  AppTextStyle::bodyMedium));

        layout->addWidget(card);
        layout->addWidget(tinted);
        layout->addWidget(section);
        // A row that is both first and last is the one case the loop above does not reach.
        layout->addWidget(new AppGroupedRow(single, true, true));
        layout->addWidget(new AppErrorBanner(s.t(u"Couldn’t reach the server. Check your connection and try again.",
                                                 u"تعذّر الوصول إلى الخادم. تحقّق من الاتصال وحاول مرة أخرى.")));
        fitHeight(window.get(), width);
        return window;
    }

    // Builds the form used by both fieldsGallery(), which shows it at full height, and
    // fieldsWindow(), which scrolls it. The box has no parent, so the caller has to place it in a
    // layout or a scroll area, which then owns it.
    QWidget *fieldsContent(const Sample &s)
    {
        auto *box = column(nullptr, 16);
        auto *layout = box->layout();
        auto *name = new AppTextField(s.t(u"Customer name", u"اسم العميل"));
        name->setHint(s.t(u"Full name", u"الاسم الكامل"));
        name->setIcon(AppIcon::search());
        name->setText(s.t(u"Mariam Adel", u"مريم عادل"));
        auto *email = new AppTextField(s.t(u"Work email", u"البريد الإلكتروني للعمل"));
        // An address is written from left to right in either language, so its direction is set and
        // not taken from the window. The guests' number below is handled the same way.
        email->setTextDirection(Qt::LeftToRight);
        email->setKeyboard(AppKeyboard::email);
        email->setText(QStringLiteral("mariam@velmora.example"));
        email->setError(s.t(u"Enter a valid email address.", u"أدخل بريدًا إلكترونيًا صالحًا."));
        auto *password = new AppTextField(s.t(u"Password", u"كلمة المرور"));
        password->setObscure(true, s.t(u"Show password", u"إظهار كلمة المرور"), s.t(u"Hide password", u"إخفاء كلمة المرور"));
        password->setText(QStringLiteral("secret123"));
        password->setHelpText(s.t(u"At least 8 characters.", u"٨ أحرف على الأقل."));
        auto *notes = new AppTextField(s.t(u"Notes", u"ملاحظات"));
        notes->setMaxLines(4);
        notes->setHint(s.t(u"Anything the team should know", u"أي شيء يجب أن يعرفه الفريق"));
        auto *search = new AppSearchField(s.t(u"Search bookings", u"ابحث في الحجوزات"), s.t(u"Clear", u"مسح"));
        auto *money = new AppMoneyField(s.t(u"Deposit", u"العربون"), egp);
        // 1250050 minor units are 12,500.50, so the field has to show a fraction that is not zero.
        money->setAmount(Money(1250050, egp));
        auto *guests = new AppTextField(s.t(u"Guests", u"الضيوف"));
        guests->setTextDirection(Qt::LeftToRight);
        guests->setText(QStringLiteral("250"));
        auto *row = new AppFieldRow({money, guests}, 420);
        // The value set below has to lie between these two bounds. All dates are fixed and none is
        // taken from the clock, so the fields show the same text whenever the test runs.
        auto *date = new AppDateField(s.t(u"Event date", u"تاريخ المناسبة"), QDate(2026, 1, 1), QDate(2027, 12, 31));
        date->setValue(QDate(2026, 12, 13));
        date->setClearable(s.t(u"Clear the date", u"مسح التاريخ"));
        auto *noDate = new AppDateField(s.t(u"Follow-up", u"المتابعة"), QDate(2026, 1, 1), QDate(2027, 12, 31));
        // This field never gets a value; it shows the placeholder and an error together.
        noDate->setPlaceholder(s.t(u"Not set", u"غير محدد"));
        noDate->setError(s.t(u"Pick a date.", u"اختر تاريخًا."));
        auto *time = new AppTimeField(s.t(u"Starts at", u"يبدأ في"), LocalTime(19, 30));
        auto *dropdown = new AppDropdownField(s.t(u"Event type", u"نوع المناسبة"));
        dropdown->setEntries({s.t(u"Wedding", u"زفاف"), s.t(u"Engagement", u"خطوبة"), s.t(u"Conference", u"مؤتمر"),
                              s.t(u"Birthday", u"عيد ميلاد")});
        dropdown->setCurrentIndex(0);
        auto *empty = new AppDropdownField(s.t(u"Booking source", u"مصدر الحجز"));
        empty->setEntries({s.t(u"Walk-in", u"زيارة")});
        // No index is chosen for this dropdown, so it shows its hint, while the one above shows
        // its first entry.
        empty->setHint(s.t(u"Choose a source", u"اختر مصدرًا"));
        auto *switchTile = new AppSwitchTile(s.t(u"Send a reminder", u"إرسال تذكير"), true);
        switchTile->setSubtitle(s.t(u"A day before the event", u"قبل المناسبة بيوم"));
        auto *off = new AppSwitchTile(s.t(u"Private event", u"مناسبة خاصة"), false);
        // The quantity starts at 2 in a range of 1 to 10, so it can still go both ways.
        auto *stepper = new AppQuantityStepper(2, 1, 10);
        stepper->setTooltips(s.t(u"Decrease", u"إنقاص"), s.t(u"Increase", u"زيادة"));
        auto *tags = new AppTagEditor(s.t(u"Facilities", u"المرافق"),
                                      {s.t(u"Parking", u"موقف سيارات"), s.t(u"Stage", u"مسرح"), QStringLiteral("Wi-Fi")});
        tags->setHint(s.t(u"Add a facility", u"أضف مرفقًا"));
        tags->setAddTooltip(s.t(u"Add", u"إضافة"));
        // The list type is written out because the fields have different classes, from which the
        // compiler could not deduce one. This order is the order on screen and the one findChild()
        // goes by in render(). The money and guests fields are missing on purpose of layout: they
        // already sit inside row.
        for (QWidget *w : std::initializer_list<QWidget *>{name, email, password, notes, search, row, date, noDate, time,
                                                           dropdown, empty, switchTile, off, stepper, tags})
            layout->addWidget(w);
        // setAlignment() looks the widget up among the layout's items, so it works only after the
        // loop has added it. The stepper and the search box then keep their own width instead of
        // filling the column.
        layout->setAlignment(stepper, Qt::AlignLeading);
        layout->setAlignment(search, Qt::AlignLeading);
        return box;
    }

    std::unique_ptr<QWidget> fieldsGallery(const Sample &s, int width)
    {
        auto window = makeWindow(width, 100, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        auto *content = fieldsContent(s);
        layout->addWidget(content);
        fitHeight(window.get(), width);
        return window;
    }

    // A window of fixed height, as the pickers and the menu open over it and a window as tall as
    // the whole form would not show how they fit. render() looks up the fields and the scroll area
    // by type.
    std::unique_ptr<QWidget> fieldsWindow(const Sample &s, int width)
    {
        auto window = makeWindow(width, 900, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        auto *scroll = new QScrollArea;
        // The form follows the width of the viewport, so it wraps as it would in a page and
        // scrolls only up and down.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(fieldsContent(s));
        layout->addWidget(scroll);
        // The fields get their final places here, before the caller opens overlays over them.
        settle();
        return window;
    }

    // Fills one page with each of its parts: title, subtitle, back link, actions, header and
    // content. render() uses the window twice over, as the ground for the sheets and the confirm
    // dialog and for a picture of its own.
    std::unique_ptr<QWidget> pageWindow(const Sample &s, int width)
    {
        auto window = makeWindow(width, 800, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        auto *page = new AppPage(s.t(u"Bookings", u"الحجوزات"));
        page->setSubtitle(s.t(u"Every hall, every date", u"كل القاعات وكل التواريخ"));
        page->setBack(s.t(u"More", u"المزيد"), [] {});
        auto *add = new AppButton(s.t(u"New booking", u"حجز جديد"));
        add->setLeadingIcon(AppIcon::add());
        page->setActions({new AppButton(s.t(u"Export", u"تصدير"), AppButtonVariant::outline), add});
        page->setHeader(new AppSearchField(s.t(u"Search bookings", u"ابحث في الحجوزات"), s.t(u"Clear", u"مسح")));
        // The cards are collected first and handed over as a list together with the summary;
        // AppDetailLayout arranges the two parts for the width it gets.
        QList<QWidget *> main;
        for (int i = 0; i < 3; ++i) {
            auto *text = column(nullptr, 4);
            text->layout()->addWidget(new AppText(s.t(u"Wedding of Mariam & Omar", u"زفاف مريم وعمر"), AppTextStyle::titleMedium));
            auto *line = new AppText(s.t(u"Sat, 13 Dec 2026 · Grand Ballroom · 250 guests",
                                         u"السبت ١٣ ديسمبر ٢٠٢٦ · القاعة الكبرى · ٢٥٠ ضيفًا"),
                                     AppTextStyle::bodySmall);
            line->setColor(AppColors::color(AppColors::mutedInk));
            text->layout()->addWidget(line);
            auto *card = new AppCard(text);
            card->setTappable(true);
            main.append(card);
        }
        auto *summary = column(nullptr, 8);
        summary->layout()->addWidget(new AppText(s.t(u"This month", u"هذا الشهر"), AppTextStyle::titleMedium));
        // 48250000 minor units are 482,500.00, written by the formatter that belongs to this
        // window.
        summary->layout()->addWidget(new AppText(AppFormatters::of(window.get()).money(Money(48250000, egp)),
                                                 AppTextStyle::displaySmall));
        auto *detail = new AppDetailLayout(main, {new AppCard(summary)}, 380);
        page->addContent(detail);
        outer->addWidget(page);
        settle();
        return window;
    }

    // Returns a form without a parent; it is the caller's until openAppSheet() gets it. render()
    // changes its state, such as busy, through the pointer while the sheet is open.
    AppFormSheet *formSheet(const Sample &s)
    {
        // The button labels and the general error come from the kit's own translations and not
        // from the sample texts, so the picture shows the wording the kit really uses in that
        // language.
        const auto &kit = lookupVelmoraKitLocalizations(QLocale(s.ar ? QStringLiteral("ar") : QStringLiteral("en")));
        auto *sheet = new AppFormSheet(s.t(u"Edit booking", u"تعديل الحجز"), kit.save(), kit.cancel());
        auto *name = new AppTextField(s.t(u"Customer name", u"اسم العميل"));
        name->setText(s.t(u"Mariam Adel", u"مريم عادل"));
        auto *phone = new AppTextField(s.t(u"Phone", u"الهاتف"));
        phone->setTextDirection(Qt::LeftToRight);
        phone->setText(QStringLiteral("+20 100 123 4567"));
        // One field has an error and the sheet shows its general message below as well, as after a
        // save that was refused. The money field gets no amount and stays empty.
        phone->setError(s.t(u"Enter a valid phone number.", u"أدخل رقم هاتف صالحًا."));
        sheet->addField(name);
        sheet->addField(phone);
        sheet->addField(new AppMoneyField(s.t(u"Deposit", u"العربون"), egp));
        sheet->addField(new AppSwitchTile(s.t(u"Send a reminder", u"إرسال تذكير"), true));
        sheet->setError(kit.formCheckFields());
        sheet->setDeleteLabel(s.t(u"Delete booking", u"حذف الحجز"));
        return sheet;
    }
};

// The class is declared in a source file, so the code that moc makes for its Q_OBJECT macro has to
// be included below, after the class. Without that include the test would not link.
VELMORA_TEST_CLASS(RenderTest)
#include "render_test.moc"
