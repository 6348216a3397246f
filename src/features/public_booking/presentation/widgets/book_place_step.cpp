/*
 * Builds the place step, which shows either the link's venues or the halls of one venue, depending
 * on the venue id in the flow state. Tapping a venue only sets that id, while tapping a hall
 * updates the choice if needed and asks the flow to go on. Nothing is switched in place here: the
 * handlers change the state, and the view is built again from it. Both lists use BookPlaceCard,
 * which is given finished texts and knows nothing of the flow.
 */
#include "features/public_booking/presentation/widgets/book_place_step.h"

#include "core/media_item.h"
#include "features/public_booking/presentation/widgets/book_step_column.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int placePictureSide = 72;
constexpr int placeCardGap = 12;

// An empty list gives nullopt, since constFirst needs at least one element. The card then shows
// its placeholder icon.
std::optional<MediaItem> placeFirstImage(const QList<MediaItem> &images)
{
    return images.isEmpty() ? std::nullopt : std::optional(images.constFirst());
}

AppText *placeTitle(const QString &text)
{
    auto *title = new AppText(text, AppTextStyle::titleMedium);
    title->setHeading(true);
    return title;
}

// The venues of the link, one card each; a tap opens its halls.
void placeVenues(BookStepColumn &column, BookFlowState &state)
{
    const AppLocalizations &texts = AppLocalizations::of(&column);
    const AppFormatters &formatters = AppFormatters::of(&column);
    column.add(placeTitle(texts.bookChooseVenue()));
    const QPointer<BookFlowState> flow(&state);
    for (const OfferedVenue &venue : state.link().venues) {
        QStringList where;
        // City comes before address, and a missing or blank part is skipped. A venue with a city
        // and an address of spaces shows just the city; with neither, the card gets no subtitle.
        for (const std::optional<QString> &part : {venue.city, venue.address}) {
            if (part && !part->trimmed().isEmpty())
                where.append(*part);
        }
        const qsizetype halls = venue.halls.size();
        auto *card = new BookPlaceCard(venue.name, where.isEmpty() ? QString() : formatters.details(where),
                                       {texts.bookHallCount(int(halls), formatters.number(int(halls)))},
                                       placeFirstImage(venue.images), false);
        card->setObjectName(QStringLiteral("venue:") + venue.id);
        // The id is copied into the handler because the loop's reference doesn't outlive this
        // function, while the card does.
        QObject::connect(card, &AppCard::tapped, &column, [flow, id = venue.id] {
            if (flow)
                flow->setVenueId(id);
        });
        column.add(card);
    }
}

// The halls of the chosen venue; a tap chooses the hall and moves on to the when step.
void placeHalls(BookStepColumn &column, BookFlowState &state, const OfferedVenue &venue)
{
    const AppLocalizations &texts = AppLocalizations::of(&column);
    const AppFormatters &formatters = AppFormatters::of(&column);
    const QPointer<BookFlowState> flow(&state);
    // With a single venue there is no other to go back to, so the button is left out.
    if (state.link().venues.size() > 1) {
        auto *another = new AppButton(texts.bookAnotherVenue(), AppButtonVariant::ghost);
        another->setObjectName(QStringLiteral("anotherVenue"));
        another->setButtonSize(AppButtonSize::small);
        another->setLeadingIcon(AppIcon::arrowBack());
        QObject::connect(another, &AppButton::clicked, &column, [flow] {
            if (!flow)
                return;
            // Back to the venues with nothing chosen; the guests field keeps its text for Next.
            flow->setVenueId(std::nullopt);
            flow->update(ClientChoice{});
        });
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(another);
        line->addStretch(1);
        column.add(row);
    }
    column.add(placeTitle(texts.bookChooseHallAt() + BidiText::isolated(&column, venue.name)));
    // The pointer is tested before its field is read, as there may be no failure. A failure of
    // another field isn't shown on this step.
    if (const ValidationFailurePtr &local = state.localFailure(); local && local->field() == PublicBookingFields::hallId) {
        auto *error = new AppText(texts.bookChooseHallToGoOn(), AppTextStyle::bodyMedium);
        error->setObjectName(PublicBookingFields::hallId);
        error->setColor(AppColors::color(AppColors::error));
        column.add(error);
    }
    for (const OfferedHall &hall : venue.halls) {
        const BookableSpace &space = hall.space;
        // The first line is the range of guests, so 50 and 200 give "50–200" and the unit. Each
        // session adds a line with its name and price, and an hourly rate adds one more: two
        // sessions and a rate make four lines in all.
        QStringList lines{formatters.number(space.guests.minGuests) + QStringLiteral("–") +
                          formatters.number(space.guests.maxGuests) + texts.bookGuestsUnit()};
        for (const SpaceSession &session : space.sessions)
            lines.append(formatters.details({BidiText::isolated(&column, session.name), formatters.money(session.price)}));
        if (space.hourly)
            lines.append(texts.bookByTheHourRate() + formatters.money(space.hourly->rate) + texts.bookPerHour());
        auto *card = new BookPlaceCard(hall.name(), hall.description.value_or(QString()), lines,
                                       placeFirstImage(hall.images), state.choice().hallId == hall.id());
        card->setObjectName(QStringLiteral("hall:") + hall.id());
        // The choice is rebuilt for the tapped hall and stored only if it differs, so tapping the
        // hall already chosen causes no needless update. The flow moves on in both cases.
        QObject::connect(card, &AppCard::tapped, &column, [flow, hallId = hall.id()] {
            if (!flow)
                return;
            const ClientChoice next = bookChoiceForHall(flow->choice(), hallId);
            if (next != flow->choice())
                flow->update(next);
            flow->next();
        });
        column.add(card);
    }
}

} // namespace

// The title's text is isolated with this card as the context, which works in the initializer list
// because the AppCard base is already built. The title gets its parent later, from the column's
// layout.
BookPlaceCard::BookPlaceCard(const QString &title, const QString &subtitle, const QStringList &lines,
                             const std::optional<MediaItem> &picture, bool chosen, QWidget *parent)
    : AppCard(nullptr, parent), m_chosen(chosen), m_picture(new AppImage),
      m_title(new AppText(BidiText::isolated(this, title), AppTextStyle::titleSmall))
{
    setTappable(true);
    setElevated(true);
    setInset(16);
    setColor(AppColors::color(chosen ? AppColors::primaryContainer : AppColors::surface));
    // Assistive technology gets the plain title, without the marks that isolation may add for
    // display.
    setAccessibleName(title);

    // The thumbnail is preferred, as the picture is drawn only 72 by 72, and the full image stands
    // in when there is none. Without a picture no address is set, which leaves the placeholder.
    if (picture)
        m_picture->setUrl(picture->thumbnailUrl.value_or(picture->url));
    m_picture->setFit(AppImageFit::cover);
    m_picture->setBorderRadius(AppRadii::control);
    m_picture->setPlaceholderIcon(AppIcon::meetingRoom());
    m_picture->setSemanticLabel(title);
    m_picture->setFixedSize(placePictureSide, placePictureSide);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title);
    // Without a subtitle no label is made and m_subtitle stays null, so callers of subtitleText
    // have to check it.
    if (!subtitle.isEmpty()) {
        m_subtitle = new AppText(BidiText::isolated(this, subtitle), AppTextStyle::bodySmall);
        m_subtitle->setObjectName(QStringLiteral("subtitle"));
        m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
        // A hall's whole description can arrive here, so the limit keeps one long text from
        // stretching its card.
        m_subtitle->setMaxLines(2);
        column->addWidget(m_subtitle);
    }
    auto *facts = new QWidget;
    auto *wrap = new AppWrapLayout(facts, AppGaps::l, AppGaps::xxs);
    // These lines are shown as they come, unlike the title and subtitle. A caller has to isolate
    // names inside them itself, as placeHalls does for the sessions.
    for (const QString &line : lines) {
        auto *text = new AppText(line, AppTextStyle::bodySmall);
        m_lines.append(text);
        wrap->addWidget(text);
    }
    column->addWidget(facts);

    auto *trailing = chosen ? new AppIconView(AppIcon::named(QStringLiteral("verified")), 24,
                                              AppColors::color(AppColors::primary))
                            : new AppIconView(AppIcon::chevronRight(), 24, AppColors::color(AppColors::faintInk));
    // The object name tells a chosen card from the others without looking at the icon.
    trailing->setObjectName(chosen ? QStringLiteral("chosen") : QStringLiteral("chevron"));
    setChild(new AppCardRow(m_picture, body, trailing));
}

// A venue id that the link doesn't hold is treated like no id, and the venues are listed. The
// venue found is a local copy; placeHalls may use it freely because its handlers keep only hall
// ids, not references to it.
QWidget *makeBookPlaceStep(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    column->setObjectName(QStringLiteral("placeStep"));
    column->setSpacing(placeCardGap);
    const std::optional<QString> &venueId = state.venueId();
    std::optional<OfferedVenue> venue;
    if (venueId)
        venue = state.link().venue(*venueId);
    if (venue)
        placeHalls(*column, state, *venue);
    else
        placeVenues(*column, state);
    return column;
}

} // namespace velmora
