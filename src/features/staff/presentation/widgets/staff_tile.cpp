/*
 * Builds a staff row once from its own copy of a member, then rewrites only the translatable text.
 * The constructor decides which badges exist and whether there is a menu button, but leaves their
 * labels empty. `retranslate` fills them at the end of construction and again on a language or
 * locale change. Both steps ask `statusOf` about the same stored member, so a status badge that
 * was created is the one that gets its label. Nothing here replaces the member, so changed data
 * needs a new tile.
 */
#include "features/staff/presentation/widgets/staff_tile.h"

#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/widgets/staff_member_actions.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Indexes of the runs in `m_lines`: they must follow the order of the `addRun` calls in the
// constructor, or text, colours and line limits land on the wrong line.
enum StaffTileRun { staffNameRun, staffDetailRun, staffPayRun };
constexpr int staffTileAvatar = 40;

// The status badge a member shows, at most one: inactive, else on leave, else a day off when the
// server says so.
enum class StaffTileStatus { none, inactive, onLeave, dayOff };

// The first match wins, so a member who is both inactive and on leave today gives `inactive`, and
// the leave is not shown.
StaffTileStatus statusOf(const StaffMember &member)
{
    if (!member.active)
        return StaffTileStatus::inactive;
    if (member.onLeaveToday)
        return StaffTileStatus::onLeave;
    // Needs an explicit false; a working day falls through to no badge.
    if (member.worksToday == false)
        return StaffTileStatus::dayOff;
    return StaffTileStatus::none;
}

// Prefers the thumbnail and falls back to the full picture's address when the photo has none;
// without a photo the result is a null string.
QString staffPhotoUrl(const StaffMember &member)
{
    const std::optional<MediaItem> &photo = member.details.photo;
    return photo ? photo->thumbnailUrl.value_or(photo->url) : QString();
}

} // namespace

// The initialisers read `m_member`, not the parameter, which has been moved from by then. This
// relies on `m_member` being declared before `m_avatar` in the class.
StaffTile::StaffTile(StaffMember member, QWidget *parent)
    : AppTapArea(parent), m_member(std::move(member)),
      m_avatar(new AppAvatar(m_member.name(), staffPhotoUrl(m_member), staffTileAvatar)), m_lines(new AppTextBlock(2))
{
    // The name is not translated, so it is set once here; the detail and pay runs start empty and
    // get their text in `retranslate`.
    m_lines->addRun(AppTextStyle::titleSmall, m_member.name());
    m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setMaxLines(staffNameRun, 2);
    m_lines->setMaxLines(staffDetailRun, 2);
    if (!m_member.active)
        m_lines->setColor(staffNameRun, AppColors::color(AppColors::mutedInk));
    m_lines->setColor(staffDetailRun, AppColors::color(AppColors::mutedInk));
    m_lines->setColor(staffPayRun, AppColors::color(AppColors::mutedInk));

    // Only the tone and icon are fixed here. `m_status` stays null for `none`, which the badge row
    // below and `badgeLabels` both check.
    switch (statusOf(m_member)) {
    case StaffTileStatus::inactive: m_status = new AppBadge(QString(), AppTone::neutral); break;
    case StaffTileStatus::onLeave:
        m_status = new AppBadge(QString(), AppTone::warning, AppIcon::named(QStringLiteral("beach_access")));
        break;
    case StaffTileStatus::dayOff:
        m_status = new AppBadge(QString(), AppTone::info, AppIcon::named(QStringLiteral("weekend")));
        break;
    case StaffTileStatus::none: break;
    }
    if (m_member.access)
        m_role = new AppBadge(QString(), AppTone::brand, AppIcon::named(QStringLiteral("key")));
    // The container is made only when it has a badge to hold, so a member without badges gets no
    // empty strip with a top margin.
    if (m_status || m_role) {
        auto *badges = new QWidget;
        auto *row = new AppWrapLayout(badges, AppGaps::s, AppGaps::s);
        row->setContentsMargins(0, AppGaps::xs, 0, 0);
        for (AppBadge *badge : {m_status, m_role}) {
            if (badge)
                row->addWidget(badge);
        }
        m_lines->addWidget(badges);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    // When no action is allowed, `m_menu` stays null and is handed to the card row as null.
    if (!staffMenuActions(m_member).isEmpty()) {
        m_menu = new AppIconButton(AppIcon::moreVert(), QString(), 20);
        connect(m_menu, &AppIconButton::clicked, this, &StaffTile::menuRequested);
    }
    layout->addWidget(new AppCardRow(m_avatar, m_lines, m_menu));
    setAccessibleName(m_member.name());
    // Comes last because it labels only the badges and the button that exist by now; called
    // earlier, it would leave them blank.
    retranslate();
}

QString StaffTile::nameText() const
{
    return m_lines->text(staffNameRun);
}

QString StaffTile::detailText() const
{
    return m_lines->text(staffDetailRun);
}

QString StaffTile::payText() const
{
    return m_lines->text(staffPayRun);
}

QStringList StaffTile::badgeLabels() const
{
    QStringList labels;
    for (const AppBadge *badge : {m_status, m_role}) {
        if (badge)
            labels.append(badge->label());
    }
    return labels;
}

void StaffTile::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // An empty venue list means every venue, not none. Otherwise the names are joined with the
    // locale's comma and a space, using the formatter's text direction.
    const QString venues = m_member.venueNames.isEmpty()
        ? texts.staffAllVenues()
        : BidiText::joined(formatters.direction(), m_member.venueNames, formatters.comma() + QLatin1Char(' '));
    m_lines->setText(staffDetailRun, formatters.details({m_member.position.name, venues}));
    // Stays empty unless pay is both visible and present; the empty string is still written to the
    // run, so no old pay text can remain.
    QString pay;
    if (m_member.payVisible && m_member.compensation) {
        const Compensation &current = *m_member.compensation;
        pay = formatters.details(
            {StaffLabels::payType(texts, kit, current.payType, current.payTypeName), formatters.money(current.rate)});
    }
    m_lines->setText(staffPayRun, pay);

    // `m_status` is used without a null check: the constructor switched on the same `statusOf`
    // result, so each case with a label has its badge. A new status must be added to both
    // switches.
    switch (statusOf(m_member)) {
    case StaffTileStatus::inactive: m_status->setLabel(texts.staffInactive()); break;
    case StaffTileStatus::onLeave: m_status->setLabel(texts.staffWarningOnLeave()); break;
    case StaffTileStatus::dayOff: m_status->setLabel(texts.staffDayOff()); break;
    case StaffTileStatus::none: break;
    }
    // `m_role` exists only when the member has `access`, which is why `access` is dereferenced
    // without its own check.
    if (m_role)
        m_role->setLabel(AccessLabels::roleLabel(kit, m_member.access->role, m_member.access->roleName));
    if (m_menu) {
        m_menu->setToolTip(texts.staffMemberActions());
        m_menu->setAccessibleName(texts.staffMemberActions());
    }
}

void StaffTile::paintEvent(QPaintEvent *event)
{
    // The base class paints first so that the tap marks are drawn over its output.
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void StaffTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
