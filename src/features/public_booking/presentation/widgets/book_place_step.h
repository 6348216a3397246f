#pragma once

// The place step of the flow: the link's venues as cards, then the halls of the chosen venue, each
// with its picture, guests, sessions and hourly rate. A tap on a hall chooses it and moves on.

#include "features/public_booking/presentation/book_flow_state.h"
#include "kit/design_system/app_surfaces.h"

#include <optional>

namespace velmora {

class AppImage;
class AppText;
struct MediaItem;

// One venue or hall to tap: its picture (or the meeting-room placeholder), its title, an optional
// subtitle under it, short facts side by side, and a check badge when it is the chosen one.
class BookPlaceCard final : public AppCard {
    Q_OBJECT
public:
    BookPlaceCard(const QString &title, const QString &subtitle, const QStringList &lines,
                  const std::optional<MediaItem> &picture, bool chosen, QWidget *parent = nullptr);

    bool isChosen() const { return m_chosen; }
    AppImage *picture() const { return m_picture; }
    AppText *titleText() const { return m_title; }
    AppText *subtitleText() const { return m_subtitle; }
    QList<AppText *> lineTexts() const { return m_lines; }

private:
    bool m_chosen;
    AppImage *m_picture;
    AppText *m_title;
    AppText *m_subtitle = nullptr;
    QList<AppText *> m_lines;
};

// The view of the place step.
QWidget *makeBookPlaceStep(BookFlowState &state);

} // namespace velmora
