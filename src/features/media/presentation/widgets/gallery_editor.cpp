/*
 * Shows a list of photos as a grid and turns taps and menu choices into changed copies of that
 * list. GalleryEditor holds the photos and flags; rebuild() hands them to one tile a photo and an
 * add tile, which GalleryGridLayout places. A menu choice makes a reordered or shortened list, and
 * add() makes a longer one after picking and uploading; both go through save() to the owner's
 * function. save() leaves m_photos as it is, so the grid shows a change once setPhotos() is
 * called. Uploads run through the shared photo uploader, whose busy state the editor observes.
 */
#include "features/media/presentation/widgets/gallery_editor.h"

#include "core/gallery_ordering.h"
#include "features/media/domain/media_upload.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/picked_image_text.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Width over height: a tile 200 wide is 150 high.
constexpr double tileRatio = 4.0 / 3.0;
// The distance of the cover badge from the tile's edges; the menu button sits at half of it.
constexpr int cornerInset = 8;

// The menu button over a photo: a white disc under the icon so it reads on any photo.
class TileMenuButton final : public AppIconButton {
public:
    TileMenuButton() : AppIconButton(AppIcon::moreVert(), QString(), 20)
    {
        setTargetSize(32);
        setIconColor(AppColors::color(AppColors::ink));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before the base class paints the icon: a widget
            // may have only one active painter at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(AppColors::surface, 0.92));
            // Drawn in by 1 on each side so that the smoothed edge of the disc is not cut off.
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        AppIconButton::paintEvent(event);
    }
};

// The megabytes of the upload limit, as the refusal of an oversize photo names it.
constexpr qint64 uploadLimitMegabytes = UploadMedia::maxBytes / (1024 * 1024);

} // namespace

// The hover and press layer and the focus ring of a photo tile, drawn over its photo.
class GalleryTileMarks final : public QWidget {
public:
    explicit GalleryTileMarks(GalleryPhotoTile *tile) : QWidget(tile), m_tile(tile)
    {
        // This layer covers the whole tile and would otherwise take the clicks meant for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The tile knows the hover, press and focus state and does the drawing; this widget lends
        // its painter. Qt paints children after their parent, so marks painted by the tile itself
        // would lie hidden under the photo.
        m_tile->paintTapMarks(p, QRectF(rect()), AppRadii::control);
    }

private:
    // Not owned: the tile is this widget's parent and deletes it.
    GalleryPhotoTile *m_tile;
};

// ---- GalleryGridLayout ------------------------------------------------------------------------

int GalleryGridLayout::columnsFor(int width)
{
    // One column for each full 190 of width, held between 2 and 6: 320 gives 1 and is raised to 2,
    // 600 gives 3, 1400 gives 7 and is lowered to 6.
    return std::clamp(width / 190, 2, 6);
}

// Measures and places with the same arithmetic, so the height asked for always fits the rows laid
// out. With `apply` false no item is moved; either way the height needed is returned, 0 when no
// item is shown.
int GalleryGridLayout::arrange(const QRect &rect, bool apply) const
{
    const int shown = shownCount();
    if (shown == 0)
        return 0;
    const int columns = columnsFor(rect.width());
    // Gaps lie between columns, not at the outer edges. For a width of 600, 3 columns and a gap of
    // 12, say, a tile is (600 - 24) / 3 = 192 wide and 144 high. A rect narrower than its gaps
    // gives 0, not a negative width.
    const double tileWidth = std::max(0.0, double(rect.width() - tileGap * (columns - 1)) / columns);
    const int tileHeight = int(std::lround(tileWidth / tileRatio));
    int position = 0;
    for (QLayoutItem *item : m_items) {
        // The item of a hidden widget is empty and takes no cell. That is why `position`, not the
        // index in m_items, decides row and column.
        if (item->isEmpty())
            continue;
        const int row = position / columns;
        const int column = position % columns;
        if (apply) {
            // Both edges are rounded from their exact positions. Adding up rounded widths instead
            // would let the error grow along the row; this way tiles differ by a pixel at most.
            const int left = int(std::lround(column * (tileWidth + tileGap)));
            const int right = int(std::lround(column * (tileWidth + tileGap) + tileWidth));
            const QRect cell(rect.x() + left, rect.y() + row * (tileHeight + tileGap), right - left, tileHeight);
            item->setGeometry(placed(rect, cell));
        }
        ++position;
    }
    // Rounded up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows, with 2 gaps between them.
    const int rows = (shown + columns - 1) / columns;
    return rows * tileHeight + (rows - 1) * tileGap;
}

// ---- GalleryPhotoTile -------------------------------------------------------------------------

GalleryPhotoTile::GalleryPhotoTile(QWidget *parent)
    : AppTapArea(parent), m_image(new AppImage(QString(), this)),
      m_cover(new AppBadge(QString(), AppTone::accent, AppIcon::star(), this)), m_menu(new TileMenuButton),
      m_marks(new GalleryTileMarks(this))
{
    // The button's constructor takes no parent, so the tile becomes its owner here.
    m_menu->setParent(this);
    m_image->setBorderRadius(AppRadii::control);
    // Lets clicks on the photo fall through to the tap area beneath it.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cover->hide();
    m_menu->hide();
    connect(m_menu, &AppIconButton::clicked, this, &GalleryPhotoTile::menuRequested);
    retranslate();
}

// A tile is reused for other photos and positions, so everything that depends on them is set again
// here. `index` counts from 0 and, with `count`, decides which moves actions() offers.
void GalleryPhotoTile::setPhoto(const MediaItem &item, int index, int count, bool editable, bool ordered)
{
    m_item = item;
    m_index = index;
    m_count = count;
    m_editable = editable;
    m_ordered = ordered;
    // A missing or empty thumbnail address falls back to the full picture.
    m_image->setUrl(item.thumbnailUrl && !item.thumbnailUrl->isEmpty() ? *item.thumbnailUrl : item.url);
    m_cover->setVisible(ordered && index == 0);
    m_menu->setVisible(editable);
    retranslate();
    // Comes after retranslate() because the badge is placed by its size hint, which depends on the
    // label just set.
    place();
}

AppBadge *GalleryPhotoTile::coverBadge() const
{
    // Asks whether the badge would show if the tile did, so the answer is right even while the
    // tile itself is not on screen.
    return m_cover->isVisibleTo(this) ? m_cover : nullptr;
}

AppIconButton *GalleryPhotoTile::menuButton() const
{
    return m_menu->isVisibleTo(this) ? m_menu : nullptr;
}

// The order here is the order of the menu entries. Of 3 ordered photos the first offers view,
// later and remove, the second all five actions, the last view, cover, earlier and remove; a
// single photo has only view and remove.
QList<GalleryPhotoAction> GalleryPhotoTile::actions() const
{
    if (!m_editable)
        return {};
    QList<GalleryPhotoAction> actions{GalleryPhotoAction::view};
    if (m_ordered && m_index > 0)
        actions << GalleryPhotoAction::cover << GalleryPhotoAction::earlier;
    if (m_ordered && m_index < m_count - 1)
        actions << GalleryPhotoAction::later;
    actions << GalleryPhotoAction::remove;
    return actions;
}

void GalleryPhotoTile::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // People count from 1: the photo at index 0 is announced as number 1.
    const QString label = texts.galleryPhotoLabel(AppFormatters::of(this).number(m_index + 1));
    m_image->setSemanticLabel(label);
    setAccessibleName(label);
    m_cover->setLabel(texts.galleryCover());
    m_menu->setToolTip(texts.galleryPhotoActions());
}

// Positions the children by hand, since they overlap and no layout does that for them. It has to
// run again whenever the size or the reading direction changes.
void GalleryPhotoTile::place()
{
    m_image->setGeometry(rect());
    m_marks->setGeometry(rect());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QSize badge = m_cover->sizeHint();
    // The badge stands at the leading corner and the menu button at the other. Right to left, a
    // badge 60 wide in a tile 200 wide starts at 200 - 8 - 60 = 132.
    const int badgeX = rtl ? width() - cornerInset - badge.width() : cornerInset;
    m_cover->setGeometry(badgeX, cornerInset, badge.width(), badge.height());
    const QSize button = m_menu->sizeHint();
    const int buttonX = rtl ? cornerInset / 2 : width() - cornerInset / 2 - button.width();
    m_menu->setGeometry(buttonX, cornerInset / 2, button.width(), button.height());
    // The order of these calls sets the stacking: the marks over the photo, then badge and button
    // over the marks, so that the hover layer does not tint them.
    m_marks->raise();
    m_cover->raise();
    m_menu->raise();
}

void GalleryPhotoTile::resizeEvent(QResizeEvent *event)
{
    AppTapArea::resizeEvent(event);
    place();
}

void GalleryPhotoTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange)
        place();
}

// ---- GalleryAddTile ---------------------------------------------------------------------------

GalleryAddTile::GalleryAddTile(QWidget *parent)
    : AppTapArea(parent), m_icon(new AppIconView(AppIcon::addPhotoAlternate(), 28, VelmoraBrand::of(this).brand)),
      m_spinner(new AppSpinner(18, 2)), m_label(new AppText(QString(), AppTextStyle::labelLarge))
{
    m_spinner->setColor(VelmoraBrand::of(this).brand);
    m_spinner->hide();
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setColor(VelmoraBrand::of(this).brandDark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::m, AppGaps::m, AppGaps::m, AppGaps::m);
    layout->setSpacing(AppGaps::m);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addWidget(m_label);
    layout->addStretch();
    retranslate();
}

// Swaps the icon for the spinner and stops taps while a batch runs. An unchanged value returns
// early and leaves the tile alone.
void GalleryAddTile::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_icon->setVisible(!busy);
    m_spinner->setVisible(busy);
    setTapEnabled(!busy);
    retranslate();
    update();
}

void GalleryAddTile::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_label->setText(m_busy ? texts.galleryUploading() : texts.galleryAddPhotos());
    // Taken from the label, so the spoken name follows the visible text in both states.
    setAccessibleName(m_label->text());
}

void GalleryAddTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    // Half of the 1.5 wide pen falls outside the path; moving the box in by 0.75 keeps the whole
    // border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setBrush(brand.brandSoft);
    QPen border(brand.brandMuted, 1.5, Qt::DashLine);
    // Dash lengths are counted in pen widths: 4 and 3 with a pen of 1.5 give dashes of 6 and gaps
    // of 4.5.
    border.setDashPattern({4, 3});
    p.setPen(border);
    p.drawRoundedRect(box, AppRadii::control, AppRadii::control);
    paintTapMarks(p, QRectF(rect()), AppRadii::control);
}

void GalleryAddTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---- GalleryEditor ----------------------------------------------------------------------------

GalleryEditor::GalleryEditor(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_owner(PhotoUploader::newOwner()), m_banner(new AppErrorBanner), m_grid(new QWidget),
      m_gridLayout(new GalleryGridLayout(m_grid)), m_add(new GalleryAddTile),
      m_empty(new AppText(QString(), AppTextStyle::bodyMedium)), m_hint(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_empty->setColor(AppColors::color(AppColors::mutedInk));
    m_hint->setColor(AppColors::color(AppColors::mutedInk));
    m_banner->hide();
    // The add tile stays in the grid for good; rebuild() moves, shows or hides it.
    m_add->setParent(m_grid);
    m_gridLayout->addWidget(m_add);
    connect(m_add, &GalleryAddTile::tapped, this, [this] { fireAndForget(add(), QStringLiteral("adding photos")); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::l);
    layout->addWidget(m_banner);
    layout->addWidget(m_empty);
    layout->addWidget(m_grid);
    layout->addWidget(m_hint);

    // A batch started by another view also turns this add tile busy. Only the busy flag is used
    // here, because a failure in the shared state may belong to someone else; add() asks for its
    // own.
    observe(this, container, photoUploaderProvider, [this](const SubmitState &state) { showUploader(state.busy); });
    rebuild();
}

void GalleryEditor::setPhotos(const QList<MediaItem> &photos)
{
    m_photos = photos;
    rebuild();
}

// A limit below the present number of photos removes none of them; it only takes the add tile
// away.
void GalleryEditor::setMaxPhotos(int maxPhotos)
{
    m_maxPhotos = maxPhotos;
    rebuild();
}

void GalleryEditor::setEditable(bool editable)
{
    m_editable = editable;
    rebuild();
}

void GalleryEditor::setOrdered(bool ordered)
{
    m_ordered = ordered;
    rebuild();
}

// Only text changes, so the tiles are not rebuilt. Without a value the standard hint with the
// photo limit comes back.
void GalleryEditor::setHint(std::optional<QString> hint)
{
    m_customHint = std::move(hint);
    retranslate();
}

bool GalleryEditor::canAdd() const
{
    return m_editable && m_photos.size() < m_maxPhotos;
}

GalleryAddTile *GalleryEditor::addTile() const
{
    return canAdd() ? m_add : nullptr;
}

int GalleryEditor::columnCount() const
{
    return GalleryGridLayout::columnsFor(m_grid->width());
}

// Runs at the start and at the end of a batch. At the end m_failure is left alone, since add()
// sets it once its upload returns.
void GalleryEditor::showUploader(bool busy)
{
    m_busy = busy;
    // A new batch, whoever started it, clears the failure of the last one.
    if (busy)
        m_failure = nullptr;
    m_add->setBusy(busy);
    retranslate();
}

void GalleryEditor::rebuild()
{
    // Tiles are kept and given their photo again; only the number of tiles changes.
    while (m_tiles.size() > m_photos.size())
        delete m_tiles.takeLast();
    while (m_tiles.size() < m_photos.size()) {
        auto *tile = new GalleryPhotoTile(m_grid);
        // Taking the add tile out and putting it back behind the new tile keeps it last in the
        // layout's order.
        m_gridLayout->removeWidget(m_add);
        m_gridLayout->addWidget(tile);
        m_gridLayout->addWidget(m_add);
        // The index is asked for at the tap, not captured, because a kept tile can be given
        // another position later.
        connect(tile, &GalleryPhotoTile::tapped, this, [this, tile] { openViewer(tile->index()); });
        connect(tile, &GalleryPhotoTile::menuRequested, this, [this, tile] { openMenu(tile); });
        m_tiles.append(tile);
    }
    for (int i = 0; i < m_photos.size(); ++i) {
        m_tiles[i]->setPhoto(m_photos[i], i, int(m_photos.size()), m_editable, m_ordered);
        // A child created after its parent was shown stays hidden until told to show, and a hidden
        // tile gets no cell.
        m_tiles[i]->show();
    }
    const bool adding = canAdd();
    m_add->setVisible(adding);
    // With room to add, the grid stays visible even without photos, as it holds the add tile. The
    // empty text is for an editor with neither.
    const bool empty = m_photos.isEmpty() && !adding;
    m_empty->setVisible(empty);
    m_grid->setVisible(!empty);
    m_hint->setVisible(!empty);
    m_gridLayout->invalidate();
    // The rows follow the number of tiles: the layouts above must ask the grid's height again.
    m_grid->updateGeometry();
    updateGeometry();
    retranslate();
}

void GalleryEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_empty->setText(texts.galleryNoPhotos());
    m_hint->setText(m_customHint ? *m_customHint : texts.galleryHint(formatters.number(m_maxPhotos)));
    // For a photo, tooLong means too many bytes, so the usual wording for this reason is replaced
    // by one that names the limit, 10.
    const ReasonMessages messages{
        {ValidationReason::tooLong, texts.galleryPhotoTooLarge(formatters.number(uploadLimitMegabytes))}};
    const std::optional<QString> message = FailureText::formError(VelmoraKitLocalizations::of(this), m_failure, {}, messages);
    m_banner->setMessage(message.value_or(QString()));
    // Compares the banner's own state, which holds even while the editor is not on screen, so the
    // layout is disturbed only when the banner really appears or goes.
    if (m_banner->isVisibleTo(this) != message.has_value()) {
        m_banner->setVisible(message.has_value());
        // The editor's height changes with the banner: the layout above must ask for it again.
        updateGeometry();
    }
}

void GalleryEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

AppOverlayRoute *GalleryEditor::openViewer(int index)
{
    QStringList addresses;
    addresses.reserve(m_photos.size());
    // The viewer gets the full pictures, not the thumbnails, in the order of the grid, so `index`
    // means the same photo in both.
    for (const MediaItem &photo : std::as_const(m_photos))
        addresses.append(photo.url);
    return openAppPhotoViewer(this, AppLocalizations::of(this).galleryClose(), addresses, index);
}

void GalleryEditor::openMenu(GalleryPhotoTile *tile)
{
    const QList<GalleryPhotoAction> actions = tile->actions();
    if (actions.isEmpty())
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    QStringList entries;
    for (const GalleryPhotoAction action : actions) {
        switch (action) {
        case GalleryPhotoAction::view: entries << texts.galleryView(); break;
        case GalleryPhotoAction::cover: entries << texts.galleryMakeCover(); break;
        case GalleryPhotoAction::earlier: entries << texts.galleryMoveEarlier(); break;
        case GalleryPhotoAction::later: entries << texts.galleryMoveLater(); break;
        case GalleryPhotoAction::remove: entries << kit.remove(); break;
        }
    }
    auto *menu = new AppMenuList(entries, -1);
    menu->setAccessibleName(texts.galleryPhotoActions());
    AppOverlayRoute *route = openAppOverlay(this, menu, AppOverlayKind::popup, tile->menuButton());
    // The photo is remembered by its id: while the menu is open, setPhotos() may reorder the list
    // or delete this very tile.
    const QString id = tile->item().id;
    connect(route, &AppOverlayRoute::finished, this, [this, route, actions, id] {
        // No value means that the menu was closed without a choice.
        if (!route->value().has_value())
            return;
        const int chosen = std::any_cast<int>(route->value());
        // The chosen number is a position in the captured `actions`, which still match the entries
        // shown even if the tile offers others by now.
        if (chosen >= 0 && chosen < actions.size())
            runAction(id, actions[chosen]);
    });
}

// Looks the photo up again in the current list and does nothing if it has gone since the menu
// opened. The changes work on copies, and std::nullopt leaves the save without a success text of
// its own.
void GalleryEditor::runAction(const QString &id, GalleryPhotoAction action)
{
    const auto at = std::find_if(m_photos.cbegin(), m_photos.cend(), [&id](const MediaItem &p) { return p.id == id; });
    if (at == m_photos.cend())
        return;
    switch (action) {
    case GalleryPhotoAction::view:
        openViewer(int(at - m_photos.cbegin()));
        return;
    case GalleryPhotoAction::cover:
        fireAndForget(save(GalleryOrdering::makeCover(m_photos, id), std::nullopt), QStringLiteral("saving a gallery"));
        return;
    case GalleryPhotoAction::earlier:
        // -1 is one place towards the front, 1 below one place towards the end.
        fireAndForget(save(GalleryOrdering::move(m_photos, id, -1), std::nullopt), QStringLiteral("saving a gallery"));
        return;
    case GalleryPhotoAction::later:
        fireAndForget(save(GalleryOrdering::move(m_photos, id, 1), std::nullopt), QStringLiteral("saving a gallery"));
        return;
    case GalleryPhotoAction::remove:
        fireAndForget(save(GalleryOrdering::without(m_photos, id), std::nullopt), QStringLiteral("saving a gallery"));
        return;
    }
}

// Picks, uploads and saves in turn. The refused files are named once, at whichever point the run
// ends: alone if nothing was added, otherwise below the success text.
QCoro::Task<void> GalleryEditor::add()
{
    // m_busy also stands for a batch of another view, which would make the uploader ignore this
    // one; stopping here spares the member a pointless choice of files.
    if (!canAdd() || m_busy)
        co_return;
    // The editor can be deleted while the picker is open or the upload runs. After each of these
    // waits `self` is tested before a member is touched.
    const QPointer<GalleryEditor> self(this);
    const std::shared_ptr<MediaPicker> picker = containerOf(this).read(mediaPickerProvider);
    const PickedImages picked = co_await picker->pickImages(true);
    if (!self)
        co_return;
    const QString refusals = PickedImageText::refusals(this, picked.refused);
    // Counted after the picker closes, as the list may have changed meanwhile. With a limit of 10
    // and 8 photos there is room for 2, so of five images the first two are kept. A list already
    // over the limit gives 0 instead of a negative length, which mid() would take as everything.
    const int room = std::max(0, m_maxPhotos - int(m_photos.size()));
    // Images past the room left are dropped without a message.
    const QList<PickedImage> kept = picked.images.mid(0, room);
    if (kept.isEmpty()) {
        if (!refusals.isEmpty())
            showAppSnackBar(this, refusals);
        co_return;
    }
    PhotoUploader &uploader = containerOf(this).read(photoUploaderProvider.notifier());
    const Outcome<QList<MediaItem>> uploaded = co_await uploader.upload(kept, m_owner);
    if (!self)
        co_return;
    // The failure shows here only when this editor started the batch that failed.
    m_failure = containerOf(this).read(photoUploaderProvider.notifier()).failureOf(m_owner);
    retranslate();
    if (!uploaded.isOk() || uploaded.value().isEmpty()) {
        // The banner tells why the batch failed; the refused files still need saying.
        if (!refusals.isEmpty())
            showAppSnackBar(this, refusals);
        co_return;
    }
    // New photos go to the end, so an existing cover stays first. m_photos is read only now, after
    // the upload, so a list set in the meantime is not overwritten by an older one.
    const QList<MediaItem> next = m_photos + uploaded.value();
    const qsizetype count = uploaded.value().size();
    QString done = AppLocalizations::of(this).galleryPhotosAdded(count, AppFormatters::of(this).number(count));
    if (!refusals.isEmpty())
        done += QLatin1Char('\n') + refusals;
    co_await save(next, done);
}

QCoro::Task<void> GalleryEditor::save(QList<MediaItem> photos, std::optional<QString> done)
{
    // A copy: the owner's function (and what it holds) must live until its save ends, even if
    // the editor goes first.
    const OnChanged onChanged = m_onChanged;
    // Without an owner's function there is nothing to save to, and no success is reported.
    if (!onChanged)
        co_return;
    ActionReport<Unit> report;
    // The lambda holds its own copy of the text, so it does not depend on `done` when it is
    // called.
    if (done)
        report.done = [text = *done](const Unit &) { return text; };
    // The task gets a name before it is awaited, which keeps temporaries out of the co_await
    // expression.
    QCoro::Task<void> saving = reportResult<Unit>(this, onChanged(std::move(photos)), std::move(report));
    co_await std::move(saving);
}

} // namespace velmora
