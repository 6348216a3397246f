// Renders the kit's shared views in English and Arabic, in a compact and an expanded window, to PNG
// files under the test output folder ("widgets/"), for people to look at. Each picture is also
// checked for what must show in it.

#include "kit/design_system/render_support.h"

#include "features/lookups/presentation/facility_views.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/app_formatters.h"
#include "kit/maps/location_map_preview.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// An empty return counts as a failed save and is reported with the picture's name. QVERIFY2 leaves
// just this helper, so `render` goes on to the remaining pictures.
void savePng(QWidget *window, const QString &name)
{
    QVERIFY2(!savePngIn(QStringLiteral("widgets"), window, name).isEmpty(), qPrintable(name));
}

// Puts a caption over a view, so that several views in one picture can be told apart. The layout
// makes `view` a child of the box. The box itself has no parent yet, and the caller has to add it
// to a layout, which then takes it over.
QWidget *titled(const QString &title, QWidget *view)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *caption = new AppText(title, AppTextStyle::labelLarge);
    caption->setColor(AppColors::color(AppColors::mutedInk));
    layout->addWidget(caption);
    layout->addWidget(view);
    return box;
}

// Ten facilities named in the language of the sample. The ids have gaps: 3 is Wi-Fi, the highest
// is 42, and 99 is not among them, which the picker at the end of `render` makes use of.
QList<FacilityType> facilities(const Sample &s)
{
    return {{"0", s.t(u"Air conditioning", u"تكييف")},   {"1", s.t(u"Parking", u"موقف سيارات")},
            {"3", s.t(u"Wi-Fi", u"واي فاي")},             {"4", s.t(u"Sound system", u"نظام صوت")},
            {"9", s.t(u"Stage", u"مسرح")},                {"11", s.t(u"Kitchen", u"مطبخ")},
            {"13", s.t(u"Bridal room", u"غرفة العروس")},  {"16", s.t(u"Wheelchair access", u"مدخل للكراسي المتحركة")},
            {"17", s.t(u"Prayer room", u"مُصلّى")},        {"42", s.t(u"Rooftop", u"سطح")}};
}

// Builds a name over a muted detail line. As a card the body keeps margins of 0 and the surface
// around it adds an inset of 16; without the card the body needs margins of its own, or its text
// would touch the edge of the row.
QWidget *bookingRow(const QString &name, const QString &detail, bool card = true)
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new AppText(name, AppTextStyle::titleSmall));
    auto *line = new AppText(detail, AppTextStyle::bodySmall);
    line->setColor(AppColors::color(AppColors::mutedInk));
    layout->addWidget(line);
    if (!card) {
        layout->setContentsMargins(16, 12, 16, 12);
        return body;
    }
    auto *surface = new AppCard(body);
    surface->setInset(16);
    return surface;
}

// The items are just the numbers from 1 up, as text. A failure to load more sits beside the items
// and does not replace them, so a list can show its rows and the failed row together.
PagedState<QString> names(int count, bool hasMore, FailurePtr loadMoreError = nullptr)
{
    PagedState<QString> state;
    for (int i = 0; i < count; ++i)
        state.items.append(QString::number(i + 1));
    // With more to come the total is twice the count, on two pages: `names(4, true)` gives items 1
    // to 4 and a meta of 1, 8 and 2. Without more it would be 1, 4 and 1.
    state.meta = {1, hasMore ? count * 2 : count, hasMore ? 2 : 1};
    state.loadMoreError = std::move(loadMoreError);
    return state;
}

} // namespace

class WidgetsRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows also draw in Arabic, so English is set again once they are all done.
    void cleanupTestCase() { useKitTheme(QStringLiteral("en")); }

    void render_data() { addRenderRows(); }

    void render()
    {
        // `render` runs once for each row that `render_data` added. The suffix goes into every
        // file name below, which ties a picture to its row.
        const RenderRow row = renderRow();
        // `s` and `suffix` refer into `row`, so `row` has to stay a local of the whole function;
        // the item builder further down holds on to `s` as well.
        const Sample &s = row.sample;
        const int width = row.width;
        const QString &suffix = row.suffix;
        // The facilities come from an override, so their names are there without a request. The
        // container is declared outside the blocks below and so outlives each window that is given
        // it.
        ProviderContainer container({facilitiesProvider.overrideWithValue(facilities(s))});

        // Loading, failed and half-loaded values.
        {
            auto window = makeWindow(width, 400, s.language());
            auto *layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(24, 24, 24, 24);
            layout->setSpacing(24);
            // No state is passed to this view. Loading is what an AsyncView shows from the start,
            // as the check before the picture confirms.
            auto *loading = new AsyncView(new QWidget);
            layout->addWidget(titled(QStringLiteral("AsyncView: loading"), loading));
            auto *failed = new AsyncView(new QWidget);
            failed->showError(NetworkFailure::instance());
            layout->addWidget(titled(QStringLiteral("AsyncView: network failure"), failed));
            layout->addWidget(titled(QStringLiteral("InlineLoadError"),
                                     new InlineLoadError(ServerFailure::make(std::nullopt, std::nullopt))));
            auto *first = new AsyncDropdownField(s.t(u"Event type", u"نوع المناسبة"));
            // The `nullopt` stands for no choice made. The loaded field further down passes
            // "Phone" in this place, one of its two options.
            first->showOptions<QString>(AsyncValue<QList<QString>>::loading(), std::nullopt, [](const QString &v) { return v; }, {});
            layout->addWidget(titled(QStringLiteral("AsyncDropdownField: first load"), first));
            auto *broken = new AsyncDropdownField(s.t(u"Payment method", u"طريقة الدفع"));
            broken->showOptions<QString>(AsyncValue<QList<QString>>::error(NetworkFailure::instance()), std::nullopt,
                                  [](const QString &v) { return v; }, {});
            layout->addWidget(titled(QStringLiteral("AsyncDropdownField: failed"), broken));
            auto *loaded = new AsyncDropdownField(s.t(u"Booking source", u"مصدر الحجز"));
            loaded->setHint(s.t(u"Choose a source", u"اختر المصدر"));
            loaded->showOptions<QString>(AsyncValue<QList<QString>>::data({s.t(u"Walk-in", u"زيارة مباشرة"), s.t(u"Phone", u"هاتف")}),
                                  s.t(u"Phone", u"هاتف"), [](const QString &v) { return v; }, {});
            layout->addWidget(titled(QStringLiteral("AsyncDropdownField: loaded"), loaded));
            fitHeight(window.get(), width);
            // These checks have to follow the showing of the window, since isVisible() is true
            // only when the parents of a widget are shown too.
            QVERIFY(loading->loadingView()->isVisible());
            QVERIFY(failed->errorView()->isVisible());
            savePng(window.get(), QStringLiteral("async_views") + suffix);
        }

        // A page of cards with the load-more row, then grouped rows and tiles with a failed page.
        for (const PagedListStyle style : {PagedListStyle::cards, PagedListStyle::grouped, PagedListStyle::tiles}) {
            // Each style gets a fresh window, which is destroyed with its page and list at the end
            // of the pass.
            auto window = makeWindow(width, 700, s.language());
            auto *page = new AppPage(s.t(u"Bookings", u"الحجوزات"));
            auto *list = new PagedSliverList<QString>(style, nullptr);
            list->setTileWidth(280);
            const AppFormatters &numbers = AppFormatters::forLanguage(s.language());
            // The item text is turned back into a number so that the formatter can write it the
            // way the sample's language does; in English, item "3" gives "Booking 3". Grouped rows
            // ask for the plain body, the other two styles for a card.
            list->setItemBuilder([&s, &numbers, style](const QString &n) {
                return bookingRow(s.t(u"Booking ", u"الحجز ") + numbers.number(n.toInt()),
                                  s.t(u"Nile Hall · 12 Sep 2025", u"قاعة النيل · ١٢ سبتمبر ٢٠٢٥"), style != PagedListStyle::grouped);
            });
            // Only the tiles get a failure for the next page. Cards and grouped rows show the
            // ordinary state with more to load.
            const bool failedPage = style == PagedListStyle::tiles;
            list->showState(AsyncValue<PagedState<QString>>::data(
                names(style == PagedListStyle::tiles ? 5 : 4, true, failedPage ? FailurePtr(NetworkFailure::instance()) : nullptr)));
            page->addContent(list);
            auto *layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(page);
            settle();
            // All three states are built with more to come, so this row must be there whether or
            // not the next page failed.
            QVERIFY(list->trailingRow());
            const char *name = style == PagedListStyle::cards ? "paged_cards" : style == PagedListStyle::grouped ? "paged_grouped" : "paged_tiles";
            savePng(window.get(), QLatin1String(name) + suffix);
        }

        // A snack bar on its page.
        {
            auto window = makeWindow(width, 500, s.language());
            auto *page = new AppPage(s.t(u"Invoices", u"الفواتير"));
            page->addContent(bookingRow(s.t(u"Invoice INV-2025-0042", u"الفاتورة INV-2025-0042"), s.t(u"Issued", u"صادرة")));
            auto *layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(page);
            // Gives the page its final size before the bar is shown, since the bar's place and
            // width are worked out from the page.
            settle();
            showAppSnackBar(page, s.t(u"Invoice sent to the customer.", u"أُرسلت الفاتورة إلى العميل."));
            QVERIFY(AppSnackBar::shownOn(page));
            // Saved at once, while the bar's display time is still running.
            savePng(window.get(), QStringLiteral("snack_bar") + suffix);
        }

        // The reason sheet showing a validation failure.
        {
            auto window = makeWindow(width, 700, s.language());
            provideContainer(window.get(), container);
            // The sheet is built directly and not through `showReasonSheet`, so it has no save
            // callback and no task behind it. That is enough for a picture.
            auto *sheet = new ReasonSheet({.title = s.t(u"Decline request?", u"رفض الطلب؟"),
                                           .message = s.t(u"The customer sees this reason on the request's status page.",
                                                          u"سيرى العميل هذا السبب في صفحة حالة الطلب."),
                                           .submitLabel = s.t(u"Decline", u"رفض"),
                                           .destructive = true});
            openAppSheet(window.get(), sheet);
            // The failure is handed to the sheet as its state, so nothing has to be submitted. It
            // names the field `reason`, which puts the text under the reason field.
            sheet->showState({false, ValidationFailure::make(QStringLiteral("reason"), ValidationReason::required)});
            // Checked only for being there, because the wording depends on the language of the
            // row.
            QVERIFY(!sheet->reasonField()->error().isEmpty());
            savePng(window.get(), QStringLiteral("reason_sheet") + suffix);
        }

        // The facilities: the picker with Wi-Fi and an unlisted id chosen, and the chips of a page.
        {
            auto window = makeWindow(width, 700, s.language());
            // The chips below receive the container directly. The facilities sheet is created
            // without one, so it relies on the container set on the window here.
            provideContainer(window.get(), container);
            auto *layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(24, 24, 24, 24);
            layout->setSpacing(24);
            // All five ids are in the sample list, so each of them has a name to show.
            layout->addWidget(titled(QStringLiteral("FacilityChips"),
                                     new FacilityChips(container, {"0", "3", "9", "16", "42"}, s.t(u"No facilities", u"لا توجد مرافق"))));
            // With no ids there are no chips to draw, and the text passed last is shown in their
            // place.
            layout->addWidget(titled(QStringLiteral("FacilityChips: none chosen"),
                                     new FacilityChips(container, {}, s.t(u"No facilities", u"لا توجد مرافق"))));
            // A fallback as a venue page gives it: a filled box (square: the preview rounds it)
            // with a message, which the preview shows at its height and with its corners.
            auto *fallback = new AppFilledBox(0);
            fallback->setColor(AppColors::color(AppColors::primaryContainer));
            auto *fallbackLayout = new QVBoxLayout(fallback);
            fallbackLayout->addWidget(new AppEmptyView(AppIcon::image(), s.t(u"Map preview unavailable", u"معاينة الخريطة غير متاحة"),
                                                       QStringLiteral("30.0444, 31.2357")));
            auto *preview = new LocationMapPreview({30.0444, 31.2357}, false, fallback);
            layout->addWidget(titled(QStringLiteral("LocationMapPreview (fallback)"), preview));
            // Takes up the height left over, so the views keep their own heights at the top and
            // are not spread over the window.
            layout->addStretch(1);
            settle();
            savePng(window.get(), QStringLiteral("facility_chips_map") + suffix);

            // Id 3 is Wi-Fi, while 99 matches no facility in the sample list.
            auto *sheet = new FacilitiesSheet({"3", "99"});
            openAppSheet(window.get(), sheet);
            settle();
            // One chip for each facility on offer, ten in all. The unlisted 99 must not add an
            // eleventh.
            QCOMPARE(sheet->chips().size(), facilities(s).size());
            savePng(window.get(), QStringLiteral("facilities_sheet") + suffix);
        }
    }
};

VELMORA_TEST_CLASS(WidgetsRenderTest)
#include "widgets_render_test.moc"
