#pragma once

// The one editor of photo lists: venue and hall galleries, a catalog item's images and receipt
// photos. It shows the list its owner gives as a grid of 4:3 tiles, uploads newly picked images
// through the program's photo uploader and hands every change (photos added, removed, moved, a new
// cover) to its owner as the whole new list. The owner decides what a change means (save it at
// once, or keep it in a form) and gives the editor the list again.

#include "core/media_item.h"
#include "core/result.h"
#include "features/media/presentation/photo_uploader.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_items_layout.h"
#include "kit/design_system/app_tap_area.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppBadge;
class AppErrorBanner;
class AppIconButton;
class AppImage;
class AppOverlayRoute;
class AppSpinner;
class AppText;
class AppIconView;

// The entries of a photo's menu, in the order they are listed.
enum class GalleryPhotoAction { view, cover, earlier, later, remove };

// The grid of the gallery: as many columns as 190 logical pixels fit (2 to 6), tiles 4:3, 12
// apart, in reading order (from the right in Arabic).
class GalleryGridLayout final : public AppItemsLayout {
public:
    using AppItemsLayout::AppItemsLayout;

    static constexpr int tileGap = 12;
    // The columns for a width: its whole part divided by 190, held between 2 and 6.
    static int columnsFor(int width);

protected:
    int arrange(const QRect &rect, bool apply) const override;
};

// One photo of the grid: the thumbnail (or the full image when there is none) cut to fill the
// tile; a tap opens the viewer at it. In an ordered list the first photo carries the "Cover"
// badge at its top start corner; when the list is editable a menu button sits at the top end.
class GalleryPhotoTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit GalleryPhotoTile(QWidget *parent = nullptr);

    // Shows `item` at `index` of a list of `count` photos.
    void setPhoto(const MediaItem &item, int index, int count, bool editable, bool ordered);

    const MediaItem &item() const { return m_item; }
    int index() const { return m_index; }
    AppImage *image() const { return m_image; }
    // Null unless it is the cover of an ordered list.
    AppBadge *coverBadge() const;
    // Null unless the list is editable.
    AppIconButton *menuButton() const;
    // The menu entries this photo offers, in order.
    QList<GalleryPhotoAction> actions() const;

Q_SIGNALS:
    void menuRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class GalleryTileMarks;
    void retranslate();
    void place();

    MediaItem m_item;
    int m_index = 0;
    int m_count = 0;
    bool m_editable = false;
    bool m_ordered = false;
    AppImage *m_image;
    AppBadge *m_cover;
    AppIconButton *m_menu;
    QWidget *m_marks;
};

// The last tile of an editable grid with room left: an add-photo icon and "Add photos"; while the
// uploader is busy, a small spinner and "Uploading…", and taps do nothing.
class GalleryAddTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit GalleryAddTile(QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    AppText *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    bool m_busy = false;
    AppIconView *m_icon;
    AppSpinner *m_spinner;
    AppText *m_label;
};

class GalleryEditor : public QWidget {
    Q_OBJECT
public:
    // Saves a new list; the editor reports an `Err` in a snack bar. Its value is not used.
    using OnChanged = std::function<QCoro::Task<Result<Unit>>(QList<MediaItem>)>;

    // Reads the photo uploader of `container` for as long as it lives.
    explicit GalleryEditor(ProviderContainer &container, QWidget *parent = nullptr);

    const QList<MediaItem> &photos() const { return m_photos; }
    void setPhotos(const QList<MediaItem> &photos);
    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }
    int maxPhotos() const { return m_maxPhotos; }
    void setMaxPhotos(int maxPhotos);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    // Ordered: the first photo is the cover, and photos can be made cover and moved. Otherwise the
    // order is only the order of adding.
    bool isOrdered() const { return m_ordered; }
    void setOrdered(bool ordered);
    // The line under the grid in place of the default one ("Up to 30 photos. The first one is the
    // cover."); none for the default.
    void setHint(std::optional<QString> hint);

    // Whether photos can be added now: editable and fewer than the most photos.
    bool canAdd() const;

    // Picks images (several), keeps as many as there is room for, uploads them through the photo
    // uploader and saves the list with them added. Picked files that were refused are reported
    // in the snack bar.
    QCoro::Task<void> add();
    // Runs a photo's menu entry: the viewer, or the list saved with the change.
    void runAction(const QString &id, GalleryPhotoAction action);
    // Opens the full-screen viewer on the photos' full images at `index`.
    AppOverlayRoute *openViewer(int index);

    // What it shows now, for tests and owners.
    AppErrorBanner *banner() const { return m_banner; }
    QList<GalleryPhotoTile *> tiles() const { return m_tiles; }
    // Null when photos cannot be added.
    GalleryAddTile *addTile() const;
    // "No photos yet.", shown without photos when none can be added.
    AppText *emptyLine() const { return m_empty; }
    // The line under the grid.
    AppText *hintLine() const { return m_hint; }
    int columnCount() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showUploader(bool busy);
    void rebuild();
    void retranslate();
    void openMenu(GalleryPhotoTile *tile);
    QCoro::Task<void> save(QList<MediaItem> photos, std::optional<QString> done);

    QList<MediaItem> m_photos;
    OnChanged m_onChanged;
    int m_maxPhotos = 30;
    bool m_editable = false;
    bool m_ordered = true;
    std::optional<QString> m_customHint;
    UploadOwner m_owner;
    bool m_busy = false;
    // The failure of the last batch when this editor started it.
    FailurePtr m_failure;

    AppErrorBanner *m_banner;
    QWidget *m_grid;
    GalleryGridLayout *m_gridLayout;
    QList<GalleryPhotoTile *> m_tiles;
    GalleryAddTile *m_add;
    AppText *m_empty;
    AppText *m_hint;
};

} // namespace velmora
