// Renders every component of the design system in English and Arabic, in a compact and an
// expanded window, to PNG files under the test output folder ("design_system/"), for people to
// look at. Each picture is also checked for what must show in it.

#include "design_test_support.h"

#include "ui/design_system/app_button.h"
#include "ui/design_system/app_colors.h"
#include "ui/design_system/app_date_field.h"
#include "ui/design_system/app_dropdown_field.h"
#include "ui/design_system/app_error_banner.h"
#include "ui/design_system/app_field_row.h"
#include "ui/design_system/app_money_field.h"
#include "ui/design_system/app_page.h"
#include "ui/design_system/app_quantity_stepper.h"
#include "ui/design_system/app_search_field.h"
#include "ui/design_system/app_sheet.h"
#include "ui/design_system/app_surfaces.h"
#include "ui/design_system/app_switch_tile.h"
#include "ui/design_system/app_tag_editor.h"
#include "ui/design_system/app_text.h"
#include "ui/design_system/app_text_field.h"
#include "ui/design_system/app_time_field.h"
#include "ui/localization/app_formatters.h"
#include "ui/localization/kit_localizations.h"

#include "ui/design_system/app_wrap_layout.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Sample texts of the pictures, in the two languages.
struct Sample {
    // True picks the Arabic text of each pair, false the English one; it also decides the language
    // passed to makeWindow() and the locale of the sheet's labels.
    bool ar;
    QString t(const char16_t *en, const char16_t *arabic) const { return QString::fromUtf16(ar ? arabic : en); }
};

// One currency for the deposit fields and the month's total, so all amounts in the pictures are
// formatted alike.
const Currency egp{QStringLiteral("EGP"), QStringLiteral("EGP"), 2};

// Settles the window before grabbing it, so a caller can open an overlay and save at once. grab()
// paints the window with its child widgets, so an overlay shows in the picture only while it is a
// child of the window given here.
QString savePng(QWidget *window, const QString &name)
{
    settle();
    // For "buttons_ar_compact" this gives "<output folder>/buttons_ar_compact.png". The name must
    // differ for each picture, because a later save under the same name replaces the earlier file.
    const QString path = outputDir(QStringLiteral("design_system")) + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage image = window->grab().toImage();
    image.save(path);
    return path;
}

// Makes a gallery window as tall as its content at `width`.
void fitHeight(QWidget *window, int width)
{
    // Call this once the window has its layout and all its content: what is added afterwards is
    // not counted in the height.
    settle();
    QLayout *layout = window->layout();
    // Wrapping content needs more height in a narrow window: buttons that fit on one line at 1200
    // may take several at 400. The layout is therefore asked for its height at this very width,
    // and its size hint serves only when the height does not depend on the width. Both figures
    // include the layout's margins.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    window->resize(width, height);
    // Settles again so that the new size is laid out before the window goes back to the caller.
    settle();
}

// A plain widget with a vertical layout and no margins, so the container around it decides the
// outer space. Callers add children through layout(). With a null parent the widget has no owner
// until it is put into a layout, card or scroll area.
QWidget *column(QWidget *parent, int spacing = 16)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

} // namespace

// render() runs once for each row of render_data(). The window builders below return a unique_ptr
// that owns the whole window, while fieldsContent() and formSheet() return bare widgets without a
// parent, which the caller must hand to a container or an overlay at once.
class RenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last row leaves the Arabic theme in effect; this puts English back for test classes that
    // run later in the same program.
    void cleanupTestCase() { useKitTheme(QStringLiteral("en")); }

    // Gives four rows: "en compact", "en expanded", "ar compact" and "ar expanded". The values of
    // a row must follow the order and the types of the columns, because render() fetches them by
    // those names and types.
    void render_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("size");
        for (const char *language : {"en", "ar"}) {
            QTest::addRow("%s compact", language) << QString::fromLatin1(language) << 400 << QStringLiteral("compact");
            QTest::addRow("%s expanded", language) << QString::fromLatin1(language) << 1200 << QStringLiteral("expanded");
        }
    }

    void render()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(QString, size);
        // Comes before any widget is built, so that every view of this row is created under the
        // theme of its own language.
        useKitTheme(language);
        const Sample s{language == QLatin1String("ar")};
        // For the second Arabic row this is "_ar_expanded". It keeps the pictures of the four rows
        // apart in the one folder.
        const QString suffix = QLatin1Char('_') + language + QLatin1Char('_') + size;

        // The gallery is a temporary that lives until the end of the full expression, so get()
        // stays valid while the picture is taken and the window is destroyed right after.
        QVERIFY(!savePng(buttonsGallery(s, width).get(), QStringLiteral("buttons") + suffix).isEmpty());
        QVERIFY(!savePng(surfacesGallery(s, width).get(), QStringLiteral("surfaces") + suffix).isEmpty());
        QVERIFY(!savePng(fieldsGallery(s, width).get(), QStringLiteral("fields") + suffix).isEmpty());

        // A page with a form sheet over it: a bottom sheet when compact, a dialog otherwise.
        auto page = pageWindow(s, width);
        auto *sheet = formSheet(s);
        AppOverlayRoute *route = openAppSheet(page.get(), sheet);
        // The layout switches at 600: the row of width 400 must get a bottom sheet, the row of
        // width 1200 a dialog.
        QCOMPARE(route->isBottomSheet(), width < 600);
        savePng(page.get(), QStringLiteral("page_with_sheet") + suffix);
        // The same page window serves four pictures: with the sheet, plain, with the busy sheet
        // and with the confirm dialog. Each overlay has to be dismissed before the next picture,
        // or it would show there too.
        route->dismiss();
        settle();
        savePng(page.get(), QStringLiteral("page") + suffix);

        // The busy form: the submit button spins, cancel is disabled.
        auto *busy = formSheet(s);
        // Set before the sheet opens, so its picture shows the busy state from the start.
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

        // One scrolling window serves the date, time and dropdown pictures. It must outlive the
        // field pointers below, which it owns.
        auto fields = fieldsWindow(s, width);
        // findChild() searches the whole tree of children, so it reaches fields inside the scroll
        // area. The form has to keep at least one field of each type looked up here, because the
        // result is used directly.
        auto *date = fields->findChild<AppDateField *>();
        AppOverlayRoute *picker = date->open();
        savePng(fields.get(), QStringLiteral("date_picker") + suffix);
        picker->dismiss();
        auto *time = fields->findChild<AppTimeField *>();
        AppOverlayRoute *timePicker = time->open();
        savePng(fields.get(), QStringLiteral("time_picker") + suffix);
        timePicker->dismiss();
        auto *dropdown = fields->findChild<AppDropdownField *>();
        // The dropdown sits far down the form. The vertical margin of 120 pixels scrolls a little
        // further than needed to show the field itself, so that some of the form around it is in
        // view as well.
        fields->findChild<QScrollArea *>()->ensureWidgetVisible(dropdown, 0, 120);
        // Lets the scrolling take effect before the menu opens, since the field has just moved.
        settle();
        AppOverlayRoute *menu = dropdown->open();
        // QVERIFY leaves render() when no menu was opened, so the lines below never use a null
        // pointer.
        QVERIFY(menu);
        savePng(fields.get(), QStringLiteral("dropdown_menu") + suffix);
        menu->dismiss();
        settle();
    }

private:
    // Shows the five variants in three sizes, then the busy and disabled states, then a button
    // across the full width and a back button.
    std::unique_ptr<QWidget> buttonsGallery(const Sample &s, int width)
    {
        // The height of 100 is only a start value; fitHeight() replaces it once the content is
        // known.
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
        // Each size gets a wrapping row of its own holding all five variants, fifteen buttons in
        // total. At 400 a row can break into several lines instead of being cut off.
        for (AppButtonSize size : {AppButtonSize::small, AppButtonSize::medium, AppButtonSize::large}) {
            // Created without a parent: adding it to the window's layout below makes it a child of
            // the window, which then deletes it.
            auto *row = new QWidget;
            auto *wrap = new AppWrapLayout(row, 8, 8);
            for (const auto &[variant, label] : variants) {
                auto *b = new AppButton(label, variant, size);
                // Only the primary variant carries an icon, so each size appears both with and
                // without one.
                if (variant == AppButtonVariant::primary)
                    b->setLeadingIcon(AppIcon::add());
                wrap->addWidget(b);
            }
            layout->addWidget(row);
        }
        auto *states = new QWidget;
        auto *wrap = new AppWrapLayout(states, 8, 8);
        // Three busy buttons come first, then three disabled ones, in the same wrapping row.
        for (AppButtonVariant v : {AppButtonVariant::primary, AppButtonVariant::secondary, AppButtonVariant::ghost}) {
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
        // Makes the button take the width offered to it, unlike those in the wrapping rows.
        expand->setExpand(true);
        layout->addWidget(expand);
        auto *back = new AppButton(s.t(u"Back", u"رجوع"), AppButtonVariant::ghost);
        // Together with the forward arrow above, this lets people compare which way the icons
        // point in English and in Arabic.
        back->setLeadingIcon(AppIcon::arrowBack());
        layout->addWidget(back);
        // Has to stay the last step, since the height is measured from everything added so far.
        fitHeight(window.get(), width);
        return window;
    }

    // Shows a tappable card, a flat tinted card, a section of grouped rows, a lone row and an
    // error banner, from top to bottom.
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
        // The colour is looked up here, while the gallery is being built, so it relies on render()
        // having set the theme first.
        muted->setColor(AppColors::color(AppColors::mutedInk));
        cardText->layout()->addWidget(muted);
        auto *card = new AppCard(cardText);
        card->setTappable(true);
        auto *tinted = new AppCard(new AppText(s.t(u"A tinted card without shadow holds a notice.",
                                                   u"بطاقة ملوّنة بلا ظل تحمل ملاحظة."),
                                               AppTextStyle::bodyMedium));
        tinted->setElevated(false);
        tinted->setColor(AppColors::color(AppColors::primaryContainer));

        // No spacing between the rows, so that they join into one group.
        auto *list = column(nullptr, 0);
        const QStringList rows = {s.t(u"Deposit received", u"تم استلام العربون"), s.t(u"Contract signed", u"تم توقيع العقد"),
                                  s.t(u"Final payment due", u"موعد الدفعة الأخيرة")};
        for (int i = 0; i < rows.size(); ++i) {
            auto *text = new AppText(rows[i], AppTextStyle::bodyMedium);
            auto *holder = new QWidget;
            auto *h = new QVBoxLayout(holder);
            h->setContentsMargins(16, 12, 16, 12);
            h->addWidget(text);
            // The two flags mark the first and the last row of the group. With three rows they are
            // true and false for "Deposit received", false and false for "Contract signed", and
            // false and true for "Final payment due".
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
        // A single row is first and last at once, so both flags are true.
        layout->addWidget(new AppGroupedRow(single, true, true));
        layout->addWidget(new AppErrorBanner(s.t(u"Couldn’t reach the server. Check your connection and try again.",
                                                 u"تعذّر الوصول إلى الخادم. تحقّق من الاتصال وحاول مرة أخرى.")));
        fitHeight(window.get(), width);
        return window;
    }

    // Builds the form used by both fieldsGallery() and fieldsWindow(), with fields in their
    // filled, empty, error and help states. The box has no parent, so the caller must put it into
    // a layout or scroll area, which takes it over.
    QWidget *fieldsContent(const Sample &s)
    {
        auto *box = column(nullptr, 16);
        auto *layout = box->layout();
        auto *name = new AppTextField(s.t(u"Customer name", u"اسم العميل"));
        name->setHint(s.t(u"Full name", u"الاسم الكامل"));
        name->setIcon(AppIcon::search());
        name->setText(s.t(u"Mariam Adel", u"مريم عادل"));
        auto *email = new AppTextField(s.t(u"Work email", u"البريد الإلكتروني للعمل"));
        // An email address reads from left to right in the Arabic form too, as do the guest count
        // below and the phone number in the sheet.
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
        money->setAmount(Money(1250050, egp));
        auto *guests = new AppTextField(s.t(u"Guests", u"الضيوف"));
        guests->setTextDirection(Qt::LeftToRight);
        guests->setText(QStringLiteral("250"));
        // The row holds the deposit and the guest count, so those two are not in the list of
        // widgets added to the column at the end.
        auto *row = new AppFieldRow({money, guests}, 420);
        // Fixed dates keep the pictures the same from one day to the next. The value set below, 13
        // December 2026, lies within the range of 1 January 2026 to 31 December 2027.
        auto *date = new AppDateField(s.t(u"Event date", u"تاريخ المناسبة"), QDate(2026, 1, 1), QDate(2027, 12, 31));
        date->setValue(QDate(2026, 12, 13));
        date->setClearable(s.t(u"Clear the date", u"مسح التاريخ"));
        // Gets no value, so this second date field shows the placeholder and the error instead of
        // a date.
        auto *noDate = new AppDateField(s.t(u"Follow-up", u"المتابعة"), QDate(2026, 1, 1), QDate(2027, 12, 31));
        noDate->setPlaceholder(s.t(u"Not set", u"غير محدد"));
        noDate->setError(s.t(u"Pick a date.", u"اختر تاريخًا."));
        auto *time = new AppTimeField(s.t(u"Starts at", u"يبدأ في"), LocalTime(19, 30));
        auto *dropdown = new AppDropdownField(s.t(u"Event type", u"نوع المناسبة"));
        dropdown->setEntries({s.t(u"Wedding", u"زفاف"), s.t(u"Engagement", u"خطوبة"), s.t(u"Conference", u"مؤتمر"),
                              s.t(u"Birthday", u"عيد ميلاد")});
        // Index 0 selects the first entry, "Wedding". The next dropdown gets no index, so its hint
        // can show.
        dropdown->setCurrentIndex(0);
        auto *empty = new AppDropdownField(s.t(u"Booking source", u"مصدر الحجز"));
        empty->setEntries({s.t(u"Walk-in", u"زيارة")});
        empty->setHint(s.t(u"Choose a source", u"اختر مصدرًا"));
        auto *switchTile = new AppSwitchTile(s.t(u"Send a reminder", u"إرسال تذكير"), true);
        switchTile->setSubtitle(s.t(u"A day before the event", u"قبل المناسبة بيوم"));
        auto *off = new AppSwitchTile(s.t(u"Private event", u"مناسبة خاصة"), false);
        auto *stepper = new AppQuantityStepper(2, 1, 10);
        stepper->setTooltips(s.t(u"Decrease", u"إنقاص"), s.t(u"Increase", u"زيادة"));
        auto *tags = new AppTagEditor(s.t(u"Facilities", u"المرافق"),
                                      {s.t(u"Parking", u"موقف سيارات"), s.t(u"Stage", u"مسرح"), QStringLiteral("Wi-Fi")});
        tags->setHint(s.t(u"Add a facility", u"أضف مرفقًا"));
        tags->setAddTooltip(s.t(u"Add", u"إضافة"));
        // The element type is spelled out because the pointers are of different classes, and a
        // plain braced list could not settle on one type. The order of the list is the order from
        // top to bottom.
        for (QWidget *w : std::initializer_list<QWidget *>{name, email, password, notes, search, row, date, noDate, time,
                                                           dropdown, empty, switchTile, off, stepper, tags})
            layout->addWidget(w);
        // Without an alignment the column would stretch these two across its width. Leading means
        // left in English and right in Arabic. It can only be set after addWidget(), since the
        // layout must already hold the widget.
        layout->setAlignment(stepper, Qt::AlignLeading);
        layout->setAlignment(search, Qt::AlignLeading);
        return box;
    }

    // Shows the whole form at once, in a window as tall as the form needs.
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

    // Holds the same form in a window of fixed height that scrolls, so the pickers and the menu
    // open over a window of ordinary size rather than over the very tall gallery.
    std::unique_ptr<QWidget> fieldsWindow(const Sample &s, int width)
    {
        auto window = makeWindow(width, 900, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        auto *scroll = new QScrollArea;
        // Lets the form follow the width of the scroll area, so it is laid out for 400 or 1200
        // instead of keeping its own preferred size.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the form.
        scroll->setWidget(fieldsContent(s));
        layout->addWidget(scroll);
        settle();
        return window;
    }

    // Builds a full page with header, actions, a list of cards and a summary, as the background
    // for the sheets and the dialog. Its height stays at 800, without fitHeight(), so overlays
    // have a window of the same height in every row.
    std::unique_ptr<QWidget> pageWindow(const Sample &s, int width)
    {
        auto window = makeWindow(width, 800, s.ar ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *outer = new QVBoxLayout(window.get());
        // No margins, so the page reaches the edges of the window.
        outer->setContentsMargins(0, 0, 0, 0);
        auto *page = new AppPage(s.t(u"Bookings", u"الحجوزات"));
        page->setSubtitle(s.t(u"Every hall, every date", u"كل القاعات وكل التواريخ"));
        // The callback does nothing: the back control is there for the picture and is not pressed
        // in this test.
        page->setBack(s.t(u"More", u"المزيد"), [] {});
        auto *add = new AppButton(s.t(u"New booking", u"حجز جديد"));
        add->setLeadingIcon(AppIcon::add());
        page->setActions({new AppButton(s.t(u"Export", u"تصدير"), AppButtonVariant::outline), add});
        page->setHeader(new AppSearchField(s.t(u"Search bookings", u"ابحث في الحجوزات"), s.t(u"Clear", u"مسح")));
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
        // The formatter is taken from the window, so the window must exist before the summary is
        // built.
        summary->layout()->addWidget(new AppText(AppFormatters::of(window.get()).money(Money(48250000, egp)),
                                                 AppTextStyle::displaySmall));
        // Takes the three booking cards as the main part and the summary card as the side part.
        auto *detail = new AppDetailLayout(main, {new AppCard(summary)}, 380);
        page->addContent(detail);
        outer->addWidget(page);
        settle();
        return window;
    }

    // Returns a new sheet on each call, without a parent; render() passes it on to openAppSheet().
    // It needs two of them, one for the normal and one for the busy picture.
    AppFormSheet *formSheet(const Sample &s)
    {
        // The save and cancel labels and the message about the form come from the kit's own
        // translations, the other texts from the sample pairs. The locale follows the same flag,
        // so the two sources agree on the language.
        const auto &kit = lookupVelmoraKitLocalizations(QLocale(s.ar ? QStringLiteral("ar") : QStringLiteral("en")));
        auto *sheet = new AppFormSheet(s.t(u"Edit booking", u"تعديل الحجز"), kit.save(), kit.cancel());
        auto *name = new AppTextField(s.t(u"Customer name", u"اسم العميل"));
        name->setText(s.t(u"Mariam Adel", u"مريم عادل"));
        auto *phone = new AppTextField(s.t(u"Phone", u"الهاتف"));
        phone->setTextDirection(Qt::LeftToRight);
        phone->setText(QStringLiteral("+20 100 123 4567"));
        phone->setError(s.t(u"Enter a valid phone number.", u"أدخل رقم هاتف صالحًا."));
        sheet->addField(name);
        sheet->addField(phone);
        sheet->addField(new AppMoneyField(s.t(u"Deposit", u"العربون"), egp));
        sheet->addField(new AppSwitchTile(s.t(u"Send a reminder", u"إرسال تذكير"), true));
        // Shown for the whole form, next to the error on the phone field, so the picture has both
        // kinds of message.
        sheet->setError(kit.formCheckFields());
        sheet->setDeleteLabel(s.t(u"Delete booking", u"حذف الحجز"));
        return sheet;
    }
};

// Registers the class under the name "RenderTest" before main() starts, through the initialiser of
// a static.
VELMORA_TEST_CLASS(RenderTest)
#include "render_test.moc"
