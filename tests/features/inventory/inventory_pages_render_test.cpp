// Pictures of the stock pages and sheets on the demo stock, in English and Arabic, in a compact and
// an expanded window: build/<preset>/test-output/inventory_pages/*.png.

#include "features/inventory/presentation/stock_forms.h"
#include "stock_world.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"

using namespace velmora;
using namespace velmora::test;

namespace {

const QString folder = QStringLiteral("inventory_pages");

} // namespace

// Each test brings a page or sheet to a settled state and saves a picture of it once per render
// row. The checks cover reaching that state and writing the file; the pictures themselves are not
// compared with anything. The row's suffix keeps the files of one test apart.
class InventoryPagesRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window is dropped after each row, so the next one is built anew in its own language and
    // width.
    void cleanup() { m_world.reset(); }

    void inventoryPage_data() { addRenderRows(); }
    void inventoryPage()
    {
        const RenderRow row = renderRow();
        m_world = std::make_unique<StockWorld>(row.language, row.width, 1000);
        auto *page = m_world->page<InventoryPage>();
        // Waiting for the items is not enough: while a further page is still being appended the
        // picture would show the list half loaded.
        QTRY_VERIFY(page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending());
        // The subtitle is filled separately from the list, so it has its own wait.
        QTRY_VERIFY(!page->pageHeader()->subtitleText()->text().isEmpty());
        QVERIFY(!savePngIn(folder, m_world->window.get(), QStringLiteral("inventory") + row.suffix).isEmpty());

        click(page->tabs()->tabAt(1));
        // The count is awaited because the list already showed items before the tab was clicked;
        // four is the number of low items at the palace.
        QTRY_COMPARE(page->list()->itemCount(), 4);
        QVERIFY(!savePngIn(folder, m_world->window.get(), QStringLiteral("inventory_low") + row.suffix).isEmpty());
    }

    void stockItemPage_data() { addRenderRows(); }
    void stockItemPage()
    {
        const RenderRow row = renderRow();
        // The movements' times are the device's: the picture is taken on a device in UTC.
        const DeviceZone utcDevice("UTC");
        // Built after the time zone is set, so the tiles are worded in UTC from the start.
        m_world = std::make_unique<StockWorld>(row.language, row.width, 1000, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        // The movements load apart from the item, so content in the item view does not mean that
        // they are there yet.
        QTRY_COMPARE(page->movements()->itemCount(), 5);
        QVERIFY(!savePngIn(folder, m_world->window.get(), QStringLiteral("stock_item") + row.suffix).isEmpty());
    }

    void stockItemSheet_data() { addRenderRows(); }
    void stockItemSheet()
    {
        const RenderRow row = renderRow();
        m_world = std::make_unique<StockWorld>(row.language, row.width, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->editButton());
        auto *form = topOverlay<StockItemForm>(m_world->window.get());
        QVERIFY(form);
        // The selected category and unit get their names once the options have loaded; before that
        // the picture would show empty fields.
        QTRY_VERIFY(!form->categoryField()->field()->currentText().isEmpty());
        QTRY_VERIFY(!form->unitField()->field()->currentText().isEmpty());
        QVERIFY(!savePngIn(folder, m_world->window.get(), QStringLiteral("stock_item_sheet") + row.suffix).isEmpty());
    }

    void movementSheet_data() { addRenderRows(); }
    void movementSheet()
    {
        const RenderRow row = renderRow();
        m_world = std::make_unique<StockWorld>(row.language, row.width, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->recordButton());
        auto *form = topOverlay<MovementForm>(m_world->window.get());
        QVERIFY(form);
        // The third tab is the count correction, one of the kinds that need a reason, so leaving
        // the note empty brings up its error.
        click(form->typeTabs()->tabAt(2));
        typeText(form->quantityField()->editor(), QStringLiteral("2"));
        click(form->submitButton()); // no reason: the sheet shows the rule under the field
        QTRY_VERIFY(!form->noteField()->error().isEmpty());
        QVERIFY(!savePngIn(folder, m_world->window.get(), QStringLiteral("movement_sheet") + row.suffix).isEmpty());
    }

private:
    static void click(QWidget *widget)
    {
        // A failed check leaves this helper but not the calling test; the failure is recorded and
        // the test runs on to its next check.
        QVERIFY(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    std::unique_ptr<StockWorld> m_world;
};

VELMORA_TEST_CLASS(InventoryPagesRenderTest)
#include "inventory_pages_render_test.moc"
