/*
 * Opens widgets as overlay routes and builds the form sheet and confirm dialog shown in them. A
 * button click either ends the route with a value or dismisses it, and callers read the outcome
 * from the route's result. The form sheet keeps its busy and edited flags itself and hands the
 * route a dismissal block, a default action and a guard each time it is shown, reparented or
 * changes its busy state. Edits reach the sheet through signals of the fields in its scrolled
 * body. Heights are computed from the body's content rather than from the scroll area, so the
 * overlay can fit the sheet to its fields.
 */
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_overlay_keys.h"

#include "platform/state/view_binding.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tag_editor.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_wrap_layout.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/responsive/window_size.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {
// Marks `sheet` edited on every edit signal of the fields of one kind in `body` (each once).
template <typename Field, typename Signal>
void connectEdits(QWidget *body, Signal signal, AppFormSheet *sheet)
{
    // The mark is a dynamic property on the field itself, so repeated calls over the same body add
    // no second connection. The search is recursive: fields nested in rows or groups are found as
    // well.
    static const char *const watched = "velmoraFormSheetWatched";
    for (Field *field : body->findChildren<Field *>()) {
        if (field->property(watched).toBool())
            continue;
        field->setProperty(watched, true);
        QObject::connect(field, signal, sheet, [sheet] { sheet->setEdited(true); });
    }
}

// Shared by the title, the body and the action row so that their edges line up; the height
// calculation subtracts it on both sides of the title, so it has to stay in step with the margins.
constexpr int sideInset = 24;

// Height a widget needs at a given width. isHidden() is true only for a widget hidden itself, not
// for one whose parent is not on screen yet, so this also measures a sheet before it is shown.
int heightOf(const QWidget *widget, int width)
{
    if (widget->isHidden())
        return 0;
    if (widget->hasHeightForWidth())
        return widget->heightForWidth(width);
    return widget->sizeHint().height();
}


// The body of a confirm dialog: the title, the message and the two actions.
class ConfirmDialog final : public QWidget {
public:
    ConfirmDialog(const QString &title, const QString &message, const QString &confirmLabel,
                  const QString &cancelLabel, bool destructive)
        : m_title(new AppText(title, AppTextStyle::titleLarge)), m_message(new AppText(message, AppTextStyle::bodyMedium))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(0);
        m_title->setHeading(true);
        m_message->setColor(AppColors::color(AppColors::mutedInk));
        column->addWidget(m_title);
        column->addSpacing(AppGaps::xl);
        column->addWidget(m_message);
        column->addSpacing(AppGaps::xxl);

        auto *actions = new QWidget;
        auto *wrap = new AppWrapLayout(actions, 8, 8);
        wrap->setLineAlignment(Qt::AlignTrailing);
        auto *cancel = new AppButton(cancelLabel, AppButtonVariant::ghost, AppButtonSize::medium);
        // Kept as a member, unlike cancel, because the opener of the dialog needs it as the
        // route's default action.
        m_confirm = new AppButton(confirmLabel,
                                      destructive ? AppButtonVariant::destructive : AppButtonVariant::primary,
                                      AppButtonSize::medium);
        cancel->setObjectName(QStringLiteral("cancel"));
        m_confirm->setObjectName(QStringLiteral("confirm"));
        wrap->addWidget(cancel);
        wrap->addWidget(m_confirm);
        column->addWidget(actions);
        connect(cancel, &AppButton::clicked, this, [this] { closeWith(false); });
        connect(m_confirm, &AppButton::clicked, this, [this] { closeWith(true); });
        setAccessibleName(title);
    }

    AppButton *confirmButton() const { return m_confirm; }

    QSize sizeHint() const override
    {
        // As wide as the message wants on one line, within the dialog's limits.
        const int text = std::max(m_title->sizeHint().width(), m_message->sizeHint().width());
        // The 48 is the column's left and right margin, 24 each: a 300 wide message under a
        // shorter title asks for 348. The height is the layout's own.
        return QSize(text + 48, QWidget::sizeHint().height());
    }

private:
    // The route is looked up at the moment of the click, since the dialog is built before it has
    // one. Without a route the click has no effect.
    void closeWith(bool answer)
    {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->close(answer);
    }

    AppText *m_title;
    AppText *m_message;
    AppButton *m_confirm;
};

} // namespace

// ---- showAppSheet / showAppConfirmDialog -----------------------------------------------------

AppOverlayRoute *openAppSheet(QWidget *context, QWidget *content)
{
    // The content has to stand in the overlay before the lines below run, because the form finds
    // its container from its place there.
    AppOverlayRoute *route = openAppOverlay(context, content, AppOverlayKind::sheet);
    if (auto *form = qobject_cast<AppFormSheet *>(content)) {
        // Set before opened(), so a form can already use its opener in that step. Content that is
        // not a form sheet skips this block and just gets its route.
        form->m_opener = context;
        if (ProviderContainer *container = findContainer(form))
            form->opened(*container);
    }
    return route;
}

AppOverlayRoute *openAppConfirmDialog(QWidget *context, const QString &title, const QString &message,
                                      const QString &confirmLabel, const QString &cancelLabel, bool destructive)
{
    auto *dialog = new ConfirmDialog(title, message, confirmLabel, cancelLabel, destructive);
    auto *route = openAppOverlay(context, dialog, AppOverlayKind::dialog);
    // Enter says yes to a question ("Extend the hold?"); a destructive yes is never the default.
    setOverlayDefaultAction(route, dialog->confirmButton());
    return route;
}

QCoro::Task<bool> showAppConfirmDialog(QWidget *context, QString title, QString message, QString confirmLabel,
                                       QString cancelLabel, bool destructive)
{
    // The wait holds on to the result object and not to the route pointer, so nothing after the
    // co_await touches a route that may have ended by then.
    const AppOverlayResult result =
        openAppConfirmDialog(context, title, message, confirmLabel, cancelLabel, destructive)->result();
    const std::any answer = co_await result;
    // Dismissed without a choice: no.
    co_return detail::overlayValueAs<bool>(answer).value_or(false);
}

// ---- AppFormSheet ----------------------------------------------------------------------------

AppFormSheet::AppFormSheet(const QString &title, const QString &submitLabel, const QString &cancelLabel,
                           QWidget *parent)
    : QWidget(parent), m_title(new AppText(title, AppTextStyle::displaySmall)), m_scroll(new QScrollArea),
      m_bodyWidget(new QWidget), m_bodyLayout(new QVBoxLayout(m_bodyWidget)), m_fields(new QVBoxLayout),
      m_banner(new AppErrorBanner), m_bannerGap(new QWidget), m_divider(nullptr), m_actions(new QWidget),
      m_actionsRow(new QHBoxLayout(m_actions)),
      // Owned by the actions row even while a compact window leaves it out of the row's layout.
      m_endGroup(new QWidget(m_actions)), m_endWrap(new AppWrapLayout(m_endGroup, 8, 8)),
      m_cancel(new AppButton(cancelLabel, AppButtonVariant::ghost, AppButtonSize::medium)),
      m_submit(new AppButton(submitLabel, AppButtonVariant::primary, AppButtonSize::medium)),
      m_deleteButton(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_deleteIcon(new AppIconButton(AppIcon::deleteOutline(), QString(), 24))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title->setHeading(true);
    auto *titleBox = new QWidget;
    auto *titleLayout = new QVBoxLayout(titleBox);
    titleLayout->setContentsMargins(sideInset, 0, sideInset, 12);
    titleLayout->addWidget(m_title);
    column->addWidget(titleBox);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the viewport, and with the horizontal bar off the fields are
    // laid out to that width instead of scrolling sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_bodyWidget->setAutoFillBackground(false);
    m_bodyLayout->setContentsMargins(sideInset, 0, sideInset, 16);
    m_bodyLayout->setSpacing(0);
    m_bodyLayout->addWidget(m_banner);
    m_bannerGap->setFixedHeight(16);
    m_bodyLayout->addWidget(m_bannerGap);
    m_banner->hide();
    m_bannerGap->hide();
    m_fields->setSpacing(AppGaps::xl);
    m_bodyLayout->addLayout(m_fields);
    // Takes up spare height below the fields, which would otherwise be spread between them.
    m_bodyLayout->addStretch(1);
    m_scroll->setWidget(m_bodyWidget);
    m_bodyWidget->setAutoFillBackground(false); // the scroll area turned it on: the sheet's white shows
    // Lets eventFilter() see the layout requests of the body, which drive both resizing and the
    // watching of added fields.
    m_bodyWidget->installEventFilter(this);
    // The scroll area alone has a stretch, so title and actions keep their height and the body
    // gives way when room is short.
    column->addWidget(m_scroll, 1);

    m_divider = new AppDivider(this);
    column->addWidget(m_divider);

    m_actionsRow->setContentsMargins(sideInset, 12, sideInset, 12);
    m_actionsRow->setSpacing(AppGaps::m);
    m_endWrap->setLineAlignment(Qt::AlignTrailing);
    column->addWidget(m_actions);

    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_submit->setObjectName(QStringLiteral("submit"));
    m_deleteIcon->setIconColor(AppColors::color(AppColors::error));
    m_deleteButton->setVariant(AppButtonVariant::destructive);
    m_deleteButton->hide();
    m_deleteIcon->hide();

    connect(m_cancel, &AppButton::clicked, this, [this] {
        if (m_busy)
            return;
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
    });
    // While busy the cancel and delete controls are disabled, but the submit button is given
    // setBusy() instead, so this check keeps one running submit from being followed by another.
    connect(m_submit, &AppButton::clicked, this, [this] {
        if (!m_busy)
            Q_EMIT submitRequested();
    });
    const auto onDelete = [this] {
        if (!m_busy)
            Q_EMIT deleteRequested();
    };
    connect(m_deleteButton, &AppButton::clicked, this, onDelete);
    connect(m_deleteIcon, &AppIconButton::clicked, this, onDelete);

    // A first answer, taken before the sheet has its place in an overlay; showEvent() asks again.
    // The flag must be set before arrangeActions(), which reads it, as does refreshDelete().
    m_compact = WindowSizeContext::isCompact(this);
    arrangeActions();
    WindowSizeWatcher::watch(this, [this](WindowSize size) {
        const bool compact = size == WindowSize::compact;
        if (compact != m_compact) {
            m_compact = compact;
            arrangeActions();
        }
    });
    setAccessibleName(title);
}

void AppFormSheet::opened(ProviderContainer &)
{
}

void AppFormSheet::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void AppFormSheet::setSubmitLabel(const QString &label)
{
    m_submit->setLabel(label);
}

void AppFormSheet::setCancelLabel(const QString &label)
{
    m_cancel->setLabel(label);
}

void AppFormSheet::addField(QWidget *field)
{
    m_fields->addWidget(field);
}

void AppFormSheet::setSubmitEnabled(bool enabled)
{
    m_submitEnabled = enabled;
    m_submit->setEnabled(enabled);
}

void AppFormSheet::setSubmitIcon(const AppIcon &icon)
{
    m_submit->setLeadingIcon(icon);
}

void AppFormSheet::setSubmitVariant(AppButtonVariant variant)
{
    m_submit->setVariant(variant);
}

// Also works before the sheet has a route: the flag is kept, and showEvent() passes it on through
// syncRoute().
void AppFormSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setBusy(busy);
    m_cancel->setEnabled(!busy);
    m_deleteButton->setEnabled(!busy);
    m_deleteIcon->setEnabled(!busy);
    syncRoute();
}

void AppFormSheet::setError(const QString &error)
{
    m_banner->setMessage(error);
    // The test below is true only when the banner is about to appear or go: a new sentence in a
    // banner already shown gives true == false and leaves the overlay's edge alone. The edge is
    // fixed before the visibility changes, ahead of the resize that follows.
    const bool shown = !error.isEmpty();
    // The banner comes and goes at the top; the sheet grows and shrinks there too, so the
    // actions under the pointer stay where they are and no empty room is left when it goes.
    if (shown == m_banner->isHidden()) {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            keepOverlayBottomEdge(route);
    }
    m_banner->setVisible(shown);
    m_bannerGap->setVisible(shown);
    if (shown)
        m_scroll->ensureWidgetVisible(m_banner);
}

// Reads the banner's own hidden flag, so an error set before the sheet is on screen is reported
// too.
QString AppFormSheet::error() const
{
    return m_banner->isHidden() ? QString() : m_banner->message();
}

// No error means an empty one, so reporting busy without an error at the start of a retry also
// clears the sentence of the last attempt.
void AppFormSheet::showSubmitState(bool busy, const std::optional<QString> &error)
{
    setBusy(busy);
    setError(error.value_or(QString()));
}

void AppFormSheet::setDeleteLabel(const QString &label)
{
    m_deleteLabel = label;
    m_deleteButton->setLabel(label);
    m_deleteIcon->setToolTip(label);
    refreshDelete();
}

// The answer changes with the window size and is null without a label, so ask again rather than
// keep the pointer.
QAbstractButton *AppFormSheet::deleteControl() const
{
    if (m_deleteLabel.isEmpty())
        return nullptr;
    return m_compact ? static_cast<QAbstractButton *>(m_deleteIcon) : static_cast<QAbstractButton *>(m_deleteButton);
}

// Both delete controls stay in the row in either layout and at most one is visible; hidden widgets
// take no room in it. Call this after a change of the label or of m_compact.
void AppFormSheet::refreshDelete()
{
    const bool offered = !m_deleteLabel.isEmpty();
    m_deleteIcon->setVisible(offered && m_compact);
    m_deleteButton->setVisible(offered && !m_compact);
}

void AppFormSheet::arrangeActions()
{
    // takeAt() hands over the layout item, which must be deleted here. That does not delete the
    // widget, so the same buttons are placed again below.
    while (m_actionsRow->count() > 0)
        delete m_actionsRow->takeAt(0);
    while (m_endWrap->count() > 0)
        delete m_endWrap->takeAt(0);

    if (m_compact) {
        // Cancel and submit share the row, one to two.
        m_endGroup->hide();
        m_cancel->setExpand(true);
        m_submit->setExpand(true);
        m_actionsRow->addWidget(m_deleteIcon, 0, Qt::AlignVCenter);
        m_actionsRow->addWidget(m_deleteButton, 0);
        m_actionsRow->addWidget(m_cancel, 1);
        m_actionsRow->addWidget(m_submit, 2);
    } else {
        // Cancel and submit at the end, as wide as their labels, wrapping when there is no room.
        m_cancel->setExpand(false);
        m_submit->setExpand(false);
        m_actionsRow->addWidget(m_deleteIcon, 0);
        m_actionsRow->addWidget(m_deleteButton, 0, Qt::AlignTop);
        m_endWrap->addWidget(m_cancel);
        m_endWrap->addWidget(m_submit);
        // The group takes the rest of the row, and its trailing alignment moves the two buttons to
        // the far end.
        m_actionsRow->addWidget(m_endGroup, 1);
        // Needed after a compact layout, which hid the group; its buttons would stay invisible
        // with it.
        m_endGroup->show();
    }
    refreshDelete();
    // The two arrangements can differ in height, so the overlay has to measure again.
    updateGeometry();
}

// Repeats all three settings each time, so it may be called at any point and does nothing while
// there is no route.
void AppFormSheet::syncRoute()
{
    if (AppOverlayRoute *route = AppOverlayRoute::of(this)) {
        route->setDismissBlocked(m_busy);
        // Enter in a field submits the form (never a destructive submit: the route refuses those).
        setOverlayDefaultAction(route, m_submit);
        // The guard belongs to the route, which may outlast the sheet; a sheet that is gone does
        // not hold it back.
        route->setDismissGuard([sheet = QPointer<AppFormSheet>(this)] { return !sheet || sheet->letGo(); });
    }
}

// Signals sent before a field is connected go unheard, so values filled in before the first show
// do not count as edits.
void AppFormSheet::watchEdits()
{
    connectEdits<AppTextField>(m_bodyWidget, &AppTextField::changed, this);
    connectEdits<AppDropdownField>(m_bodyWidget, &AppDropdownField::activated, this);
    connectEdits<AppSwitchTile>(m_bodyWidget, &AppSwitchTile::changed, this);
    connectEdits<AppDateField>(m_bodyWidget, &AppDateField::changed, this);
    connectEdits<AppTimeField>(m_bodyWidget, &AppTimeField::changed, this);
    connectEdits<AppTagEditor>(m_bodyWidget, &AppTagEditor::changed, this);
    connectEdits<AppQuantityStepper>(m_bodyWidget, &AppQuantityStepper::changed, this);
}

// Cannot wait for the answer, so with edits it refuses this dismissal and, if the member confirms,
// dismisses the route later from the question's finished signal. Cancelling or dismissing the
// question leaves the sheet open with its edits.
bool AppFormSheet::letGo()
{
    if (!m_edited)
        return true;
    // Asked once: a second stray click while the question is open does nothing more.
    if (m_discardQuestion && m_discardQuestion->isOpen())
        return false;
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    AppOverlayRoute *question = openAppConfirmDialog(this, kit.discardChangesTitle(), kit.discardChangesMessage(),
                                                     kit.discard(), kit.cancel(), /*destructive*/ true);
    m_discardQuestion = question;
    // Tied to this sheet as context, so the answer is dropped if the sheet is destroyed first.
    connect(question, &AppOverlayRoute::finished, this, [this, question] {
        const std::optional<bool> discard = detail::overlayValueAs<bool>(question->value());
        if (discard.value_or(false)) {
            if (AppOverlayRoute *route = AppOverlayRoute::of(this))
                route->dismiss();
        }
    });
    return false;
}

int AppFormSheet::bodyContentHeight(int width) const
{
    return heightOf(m_bodyWidget, width);
}

// Everything but the body: the title with its 12 bottom margin, the divider counted as 1, and the
// actions with their own margins. At 560 the title is measured at 512; the lower bound of 1 covers
// widths under 48.
int AppFormSheet::fixedPartsHeight(int width) const
{
    const int title = heightOf(m_title, std::max(1, width - 2 * sideInset)) + 12;
    const int actions = heightOf(m_actions, width);
    return title + 1 + actions;
}

// With fixed parts of 160, a body of 700 and a window 800 high, 860 is cut to 720 and the body
// scrolls in the remaining 560. A sheet without a parent is its own window, so no limit is taken
// from it.
int AppFormSheet::heightForWidth(int width) const
{
    int total = fixedPartsHeight(width) + bodyContentHeight(width);
    // At most 90 % of the window's height; the body scrolls beyond that.
    if (window() != this)
        total = std::min(total, int(std::floor(window()->height() * 0.9)));
    // At least 48 of the body stays, even past the limit: fixed parts of 150 in a window 200 high
    // give 198, not 180.
    return std::max(total, fixedPartsHeight(width) + 48);
}

QSize AppFormSheet::sizeHint() const
{
    return QSize(560, heightForWidth(560));
}

QSize AppFormSheet::minimumSizeHint() const
{
    return QSize(200, fixedPartsHeight(320) + 48);
}

// By now the sheet stands in its window, so the route can be found and the compact state asked for
// reliably; actions are rearranged only if the constructor's answer differs.
void AppFormSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncRoute();
    watchEdits();
    const bool compact = WindowSizeContext::isCompact(this);
    if (compact != m_compact) {
        m_compact = compact;
        arrangeActions();
    }
}

bool AppFormSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The body lives in a scroll area, which keeps its size changes to itself: pass them on so
    // the overlay can grow or shrink the sheet.
    if (watched == m_bodyWidget && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Fields added while the sheet is open are watched too.
        if (isVisible())
            watchEdits();
    }
    return QWidget::eventFilter(watched, event);
}

// A new parent can mean a different route, which knows nothing yet of the busy state, the default
// action or the guard.
void AppFormSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        syncRoute();
    QWidget::changeEvent(event);
}

} // namespace velmora
