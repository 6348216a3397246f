/*
 * Builds the cards that show one staff member's profile and turns taps on them into a call, an
 * e-mail, a chat or a change of page. A card keeps its own copy of the data it was built with, and
 * its constructor runs the base's rebuild, which deletes the old body and has the card's fill make
 * a new one. The same path runs again on a change of language, of the clock for the profile card
 * and of the session for the shifts card. The widget pointers and lists the cards hand out
 * therefore last only until the next rebuild. Fill reads the clock, the session and the texts
 * afresh, so nothing derived from them is stored between runs.
 */
#include "features/staff/presentation/details/staff_overview.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/widgets/crew_warning_badges.h"
#include "features/staff/presentation/widgets/permission_areas.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/browser/link_service.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "platform/routing/navigation.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int overviewSideWidth = 360;

// A text in grey: the position, empty states and the last sign-in.
AppText *overviewMutedText(const QString &text, AppTextStyle style = AppTextStyle::bodyMedium)
{
    // The label has no parent yet; the caller must put it in a layout, whose widget then owns it.
    auto *label = new AppText(text, style);
    label->setColor(AppColors::color(AppColors::mutedInk));
    return label;
}

// One shift: the alarm clock, the event's title, the call with the position and venue, and the
// warnings; a tap opens the event when the row is tappable.
class StaffShiftRow final : public AppTapArea {
public:
    // Takes what it needs from the shift while building and keeps no reference to it. The caller
    // composes the details line, since that needs the formatters.
    StaffShiftRow(const Shift &shift, const QString &details)
    {
        auto *title = new AppText(shift.eventTitle, AppTextStyle::titleSmall);
        auto *line = overviewMutedText(details, AppTextStyle::bodySmall);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(AppGaps::xxs);
        lines->addWidget(title);
        lines->addWidget(line);
        // Without warnings no badge widget is made, so the row keeps no empty third line or its
        // spacing.
        if (!shift.warnings.isEmpty())
            lines->addWidget(new CrewWarningBadges(shift.warnings), 0, Qt::AlignLeading);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(AppGaps::l);
        row->addWidget(new AppIconView(AppIcon::schedule(), 20, AppColors::color(AppColors::mutedInk)), 0,
                       Qt::AlignTop);
        // The stretch of 1 gives the spare width to the texts; the icon keeps its own size at the
        // top, beside the title.
        row->addLayout(lines, 1);
        // The title is drawn by a child label, so the row itself needs a name for screen readers.
        setAccessibleName(shift.eventTitle);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base paints first so that the tap marks lie over it. A row that can't be tapped
        // stops there and shows no marks that would suggest otherwise.
        AppTapArea::paintEvent(event);
        if (!isTapEnabled())
            return;
        QPainter painter(this);
        paintTapMarks(painter, QRectF(rect()), AppRadii::small);
    }
};

// A section title over a white card holding `content`.
QWidget *overviewSection(const QString &title, QWidget *content)
{
    // The card takes the content. With an empty title it is returned bare, as the profile card
    // needs, because the member's name already serves as its heading.
    auto *card = new AppCard(content);
    card->setInset(16);
    if (title.isEmpty())
        return card;
    return new AppSection(title, card);
}

} // namespace

// ---------------------------------------------------------------------------------------------

StaffTodayBadge::StaffTodayBadge(const StaffMember &member, QWidget *parent)
    : QWidget(parent), m_member(member), m_badge(new AppBadge(QString()))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_badge, 0, Qt::AlignLeading);
    // The stretch takes the width left over, so the badge stays at the leading edge at its own
    // size.
    layout->addStretch(1);
    retranslate();
}

// The first branch that fits wins: an inactive member who is also on leave shows only the inactive
// badge. The member copy does not change, so a later run changes the language of the badge and not
// which one is chosen.
void StaffTodayBadge::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    if (!m_member.active) {
        m_badge->setLabel(texts.staffInactive());
        m_badge->setTone(AppTone::neutral);
        m_badge->setIcon(AppIcon());
    } else if (m_member.onLeaveToday) {
        m_badge->setLabel(texts.staffWarningOnLeave());
        m_badge->setTone(AppTone::warning);
        m_badge->setIcon(AppIcon::named(QStringLiteral("beach_access")));
    } else if (m_member.worksToday == std::optional<bool>(false)) {
        // Only a definite false counts as a day off. An unset worksToday does not equal
        // optional(false) and falls through to the last branch, so an unknown answer is not shown
        // as a day off.
        m_badge->setLabel(texts.staffDayOff());
        m_badge->setTone(AppTone::info);
        m_badge->setIcon(AppIcon::named(QStringLiteral("weekend")));
    } else {
        // Hides the whole widget and not just the badge inside it, so the heading's layout leaves
        // no gap under the position.
        hide();
        return;
    }
    show();
}

void StaffTodayBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

StaffOverviewCard::StaffOverviewCard(QWidget *parent) : QWidget(parent)
{
    // The base can't build the body here: fill is pure virtual until the derived constructor runs.
    // Each card calls rebuild from its own constructor, once the data that fill reads is in place.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void StaffOverviewCard::rebuild()
{
    // The body goes at once, not through deleteLater, and Qt takes it out of the layout and drops
    // its connections. Rebuild must therefore not be called from a signal of a widget inside the
    // body, which would be deleted while still emitting. On the first run m_body is null and the
    // delete does nothing.
    delete m_body;
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(AppGaps::s);
    // The new content is not yet in the card while fill runs, so fill must look up texts,
    // formatters and the container from the card itself.
    fill(body);
    m_body = content;
    layout()->addWidget(content);
}

QStringList StaffOverviewCard::texts() const
{
    QStringList shown;
    // The search goes through the whole tree below the card but finds only AppText widgets.
    // isHidden is used and not isVisible, because it can be false in a card that is not on screen
    // yet; a text is left out when it is hidden itself, not when only an ancestor is.
    for (const AppText *text : findChildren<AppText *>()) {
        if (!text->text().isEmpty() && !text->isHidden())
            shown.append(text->text());
    }
    return shown;
}

void StaffOverviewCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Without a body the card has not been filled yet, and the constructor's own rebuild will use
    // the current language.
    if (event->type() == QEvent::LanguageChange && m_body)
        rebuild();
}

// ---------------------------------------------------------------------------------------------

StaffProfileCard::StaffProfileCard(StaffMember member, QWidget *parent)
    : StaffOverviewCard(parent), m_member(std::move(member))
{
    rebuild();
    // Ages and periods of service count from the clock's today.
    observe(this, containerOf(this), clockProvider, [this](const std::shared_ptr<const Clock> &) { rebuild(); });
}

void StaffProfileCard::fill(QVBoxLayout *body)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const StaffDetails &details = m_member.details;
    // Today is read once for the whole fill, so the period of service and the age count from the
    // same day even around midnight.
    const QDate today = containerOf(this).read(clockProvider)->today();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);

    QString photo;
    // The avatar takes the thumbnail when there is a non-empty one, else the full picture. Without
    // a photo the address stays empty and the avatar has only the name to go by.
    if (details.photo)
        photo = details.photo->thumbnailUrl && !details.photo->thumbnailUrl->isEmpty() ? *details.photo->thumbnailUrl : details.photo->url;
    auto *avatar = new AppAvatar(m_member.name(), photo, 72);
    auto *name = new AppText(m_member.name(), AppTextStyle::titleLarge);
    name->setHeading(true);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(AppGaps::xs);
    heading->addWidget(name);
    heading->addWidget(overviewMutedText(m_member.position.name));
    heading->addWidget(new StaffTodayBadge(m_member));
    auto *header = new QHBoxLayout;
    header->setSpacing(AppGaps::l);
    header->addWidget(avatar, 0, Qt::AlignTop);
    header->addLayout(heading, 1);
    column->addLayout(header);

    QList<AppDetailRow *> rows;
    if (details.hireDate) {
        const QString date = formatters.date(*details.hireDate);
        // A hire date of today gives 0 days and already counts as service; one two days ahead
        // gives -2 and is worded as a coming start, so a negative period is never shown.
        const QString value = CalendarDates::daysSince(today, *details.hireDate) >= 0
                                  ? formatters.details({date, tenureText(texts, formatters, *details.hireDate, today)})
                                  : texts.staffStarts(date);
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("work_history")), texts.staffHireDateRow(), value));
    }
    if (details.birthDate) {
        const int years = ageOn(*details.birthDate, today);
        // The age goes in twice, as the plain number and as the text formatted for the language.
        const QString value =
            formatters.details({formatters.date(*details.birthDate), texts.staffAge(years, formatters.number(years))});
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("celebration")), texts.staffBirthDateRow(), value));
    }
    if (details.gender)
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("person")), texts.staffGenderRow(),
                                     StaffLabels::gender(texts, *details.gender)));
    // A blank address counts as none. The text is isolated because its direction may differ from
    // that of the page and would otherwise disturb the order of what surrounds it.
    if (details.address && !details.address->trimmed().isEmpty())
        rows.append(new AppDetailRow(AppIcon::home(), texts.staffAddressRow(), BidiText::isolated(this, *details.address)));
    // A name or phone of spaces only is treated as missing here, so the checks below need only ask
    // whether there is a value.
    const std::optional<QString> contactName = details.emergencyContactName && !details.emergencyContactName->trimmed().isEmpty()
                                                   ? details.emergencyContactName
                                                   : std::nullopt;
    const std::optional<QString> contactPhone =
        details.emergencyContactPhone && !details.emergencyContactPhone->trimmed().isEmpty() ? details.emergencyContactPhone
                                                                                              : std::nullopt;
    // The row of the last fill was deleted with the old body, so the pointer is cleared before a
    // new row may take its place.
    m_emergency = nullptr;
    if (contactName || contactPhone) {
        QStringList parts;
        if (contactName)
            parts.append(BidiText::isolated(this, *contactName));
        // A phone number is held left to right even on a right-to-left page, where its groups
        // could otherwise swap places.
        if (contactPhone)
            parts.append(BidiText::leftToRight(*contactPhone));
        m_emergency = new AppDetailRow(AppIcon::named(QStringLiteral("shield")), texts.staffEmergencyContactRow(),
                                       formatters.details(parts));
        // Only a phone makes the row tappable. With just a name, parts holds one text and the row
        // is for reading; with just a phone, the row shows the number and dials it.
        m_emergency->setTappable(contactPhone.has_value());
        if (contactPhone) {
            // The handler outlives this call, so it takes its own copy of the number.
            const QString phone = *contactPhone;
            connect(m_emergency, &AppTapArea::tapped, this,
                    [this, phone] { containerOf(this).read(linkServiceProvider)->dial(phone); });
        }
        rows.append(m_emergency);
    }
    // Reached only when hire date, birth date, gender, address and emergency contact are all
    // missing; the header above is shown regardless.
    if (rows.isEmpty())
        column->addWidget(overviewMutedText(texts.staffNoPersonalDetails()));
    for (AppDetailRow *row : rows)
        column->addWidget(row);
    body->addWidget(overviewSection(QString(), content));
}

// ---------------------------------------------------------------------------------------------

StaffContactCard::StaffContactCard(StaffMember member, QWidget *parent)
    : StaffOverviewCard(parent), m_member(std::move(member))
{
    rebuild();
}

// Keeps only the characters 0 to 9: "+1 (555) 010-0199" becomes "15550100199" and the path
// "/15550100199". Nothing is added, so a number stored without its country code goes out that way,
// and a text with no such digits leaves just "/". The host must be a bare host name, since the
// scheme is set here.
QUrl StaffContactCard::whatsApp(const QString &host, const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(host);
    address.setPath(QLatin1Char('/') + digits);
    return address;
}

// Shared by the phone row and the call button, so both dial the same stored number.
void StaffContactCard::dial()
{
    containerOf(this).read(linkServiceProvider)->dial(m_member.details.phone);
}

void StaffContactCard::mail()
{
    // The row and button that lead here exist only for a non-blank address; the check keeps the
    // optional from being read when it is empty.
    if (m_member.details.email)
        containerOf(this).read(linkServiceProvider)->email(*m_member.details.email);
}

void StaffContactCard::fill(QVBoxLayout *body)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const StaffDetails &details = m_member.details;
    // Decides both the e-mail row and the e-mail button, so the two appear or stay away together.
    const bool hasEmail = details.email && !details.email->trimmed().isEmpty();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    auto *phone = new AppDetailRow(AppIcon::phone(), QString(), details.phone, true);
    phone->setTappable(true);
    connect(phone, &AppTapArea::tapped, this, &StaffContactCard::dial);
    column->addWidget(phone);
    if (hasEmail) {
        auto *email = new AppDetailRow(AppIcon::mail(), QString(), *details.email, true);
        email->setTappable(true);
        connect(email, &AppTapArea::tapped, this, &StaffContactCard::mail);
        column->addWidget(email);
    }
    // An empty list of venues means the member is not tied to particular ones and reads as all
    // venues, not as none. Names are joined for the page's direction, with the language's own
    // comma.
    const QString venues = m_member.venueNames.isEmpty() ? texts.staffAllVenues()
                                                         : BidiText::joined(formatters.direction(), m_member.venueNames,
                                                                            formatters.comma() + QLatin1Char(' '));
    column->addWidget(new AppDetailRow(AppIcon::business(), QString(), venues));

    auto *buttons = new QWidget;
    auto *wrap = new AppWrapLayout(buttons);
    m_call = new AppButton(texts.staffCall(), AppButtonVariant::outline, AppButtonSize::small);
    m_call->setLeadingIcon(AppIcon::phone());
    connect(m_call, &AppButton::clicked, this, &StaffContactCard::dial);
    wrap->addWidget(m_call);
    m_whatsApp = new AppButton(texts.staffWhatsApp(), AppButtonVariant::outline, AppButtonSize::small);
    m_whatsApp->setLeadingIcon(AppIcon::named(QStringLiteral("chat_bubble_outline")));
    connect(m_whatsApp, &AppButton::clicked, this, [this] {
        // The host is read from the configuration at the click, not when the card is filled.
        ProviderContainer &container = containerOf(this);
        container.read(linkServiceProvider)->open(whatsApp(container.read(appConfigProvider).whatsAppHost, m_member.details.phone));
    });
    wrap->addWidget(m_whatsApp);
    // Cleared because this fill may make no e-mail button, while the old one is already deleted.
    // The call and chat buttons are made on every fill and need no reset.
    m_email = nullptr;
    if (hasEmail) {
        m_email = new AppButton(texts.staffEmailAction(), AppButtonVariant::outline, AppButtonSize::small);
        m_email->setLeadingIcon(AppIcon::mail());
        connect(m_email, &AppButton::clicked, this, &StaffContactCard::mail);
        wrap->addWidget(m_email);
    }
    column->addWidget(buttons);
    if (details.notes && !details.notes->trimmed().isEmpty()) {
        auto *notes = new AppText(BidiText::isolated(this, *details.notes), AppTextStyle::bodyMedium);
        column->addWidget(notes);
    }
    body->addWidget(overviewSection(texts.staffContact(), content));
}

// ---------------------------------------------------------------------------------------------

StaffShiftsCard::StaffShiftsCard(StaffProfile profile, QWidget *parent)
    : StaffOverviewCard(parent), m_profile(std::move(profile))
{
    rebuild();
    // Whether rows open events depends on the reader's permissions, so a new session fills the
    // card again.
    observe(this, containerOf(this), sessionProvider, [this](const std::optional<AuthSession> &) { rebuild(); });
}

void StaffShiftsCard::fill(QVBoxLayout *body)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const std::optional<AuthSession> session = containerOf(this).read(sessionProvider);
    // With nobody signed in, the rows are shown but can't be tapped.
    const bool canOpenEvents = session && session->can(PermissionKey::events);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    column->addWidget(overviewMutedText(texts.staffOpenTasks(m_profile.openTasks, formatters.number(m_profile.openTasks)),
                                        AppTextStyle::bodySmall));
    // The old rows were deleted with the last body. Clearing the list here, before the empty case,
    // keeps dead pointers out of rows().
    m_rows.clear();
    if (m_profile.shifts.isEmpty())
        column->addWidget(overviewMutedText(texts.staffNoShifts()));
    for (const Shift &shift : m_profile.shifts) {
        // Date and time are formatted apart and joined with the language's comma. They are taken
        // from callAt as it stands, with no change of time zone here.
        const QString call = formatters.dateShort(shift.callAt.date()) + formatters.comma() + QLatin1Char(' ')
                             + formatters.time(shift.callAt.time());
        // The call always comes first; an empty position or venue is left out so that no separator
        // stands beside nothing.
        QStringList parts{texts.staffCallAt(call)};
        if (!shift.position.name.isEmpty())
            parts.append(shift.position.name);
        if (!shift.venueName.isEmpty())
            parts.append(shift.venueName);
        auto *row = new StaffShiftRow(shift, formatters.details(parts));
        row->setTapEnabled(canOpenEvents);
        // The handler keeps its own copy of the id and so does not depend on the loop's shift.
        const QString eventId = shift.eventId;
        connect(row, &AppTapArea::tapped, this, [this, eventId] { goToLocation(this, Routes::event(eventId)); });
        m_rows.append(row);
        column->addWidget(row);
    }
    body->addWidget(overviewSection(texts.staffUpcomingShifts(), content));
}

// ---------------------------------------------------------------------------------------------

StaffAccessCard::StaffAccessCard(StaffMember member, QWidget *parent)
    : StaffOverviewCard(parent), m_member(std::move(member))
{
    rebuild();
}

void StaffAccessCard::fill(QVBoxLayout *body)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::s);
    // Cleared before the early return below, so a member without access reports no areas.
    m_areas.clear();
    // No access means the member can't sign in at all: the card then says so and has no role, last
    // sign-in or areas, which would read an empty optional.
    if (!m_member.access) {
        column->addWidget(overviewMutedText(texts.staffCrewOnly()));
        body->addWidget(overviewSection(texts.staffSignInCard(), content));
        return;
    }
    const StaffAccess &access = *m_member.access;
    column->addWidget(new AppBadge(AccessLabels::roleLabel(kit, access.role, access.roleName), AppTone::brand,
                                   AppIcon::named(QStringLiteral("key"))),
                      0, Qt::AlignLeading);
    // The stored moment is turned into the reader's local time before formatting; without one the
    // member has never signed in.
    column->addWidget(overviewMutedText(access.lastSignIn
                                            ? texts.staffLastSignedIn(formatters.dateTime(access.lastSignIn->toLocalTime()))
                                            : texts.staffNeverSignedIn()));
    // Owners and admins get every area, whatever their permission list holds. For another role, a
    // list with only the events permission leaves just the areas that ask for it.
    const bool everything = access.role == UserRole::owner || access.role == UserRole::admin;
    auto *badges = new QWidget;
    auto *wrap = new AppWrapLayout(badges);
    for (const PermissionArea &area : permissionAreas(texts)) {
        if (!everything && !access.permissions.contains(area.permission))
            continue;
        // The label is recorded along with its badge, so areaLabels() matches what is shown, in
        // the order permissionAreas gives.
        m_areas.append(area.label);
        wrap->addWidget(new AppBadge(area.label, AppTone::neutral, area.icon));
    }
    // The holder has no parent until it is added to the column, so an unused one must be deleted
    // here or it would leak.
    if (!m_areas.isEmpty())
        column->addWidget(badges);
    else
        delete badges;
    body->addWidget(overviewSection(texts.staffSignInCard(), content));
}

// ---------------------------------------------------------------------------------------------

StaffOverview::StaffOverview(const StaffProfile &profile, QWidget *parent)
    : QWidget(parent), m_profile(new StaffProfileCard(profile.member, this)),
      m_contact(new StaffContactCard(profile.member, this)), m_shifts(new StaffShiftsCard(profile, this)),
      m_access(new StaffAccessCard(profile.member, this))
{
    // The cards already have this widget as parent when their constructors run, which is when they
    // look up their container and texts. The lists here only place them: main column first, then
    // side column.
    auto *layout = new AppDetailLayout({m_profile, m_shifts}, {m_contact, m_access}, overviewSideWidth);
    // Needs its own order because stacking the main column over the side one would put the contact
    // card below the shifts.
    layout->setNarrowOrder({m_profile, m_contact, m_shifts, m_access});
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout);
}

} // namespace velmora
