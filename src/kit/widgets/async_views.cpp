/*
 * Gives pages their loading, failure and content states, and a dropdown field with the same states
 * for its options. The views keep the state they were given (a failure, a hint, a retry callback)
 * and derive the shown texts from it in a refresh step. That step runs when the state changes and
 * again when the language or locale changes, so a translated text is not kept as state. Retry
 * buttons call the stored callback at the time of the click.
 */
#include "kit/widgets/async_views.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

namespace velmora {

QString failureTextFor(const QWidget *context, const FailurePtr &failure)
{
    return FailureText::failureMessage(VelmoraKitLocalizations::of(context), failure);
}

// --- LoadingView -------------------------------------------------------------------------------

LoadingView::LoadingView(QWidget *parent) : AppLoadingView(QString(), parent)
{
    // The text is looked up through this widget, so the base starts with an empty label and gets
    // its text once the widget exists.
    setLabel(VelmoraKitLocalizations::of(this).loading());
}

void LoadingView::changeEvent(QEvent *event)
{
    AppLoadingView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        setLabel(VelmoraKitLocalizations::of(this).loading());
}

QWidget *padded(QWidget *view, int inset)
{
    // The box has no parent yet; it becomes the parent of `view` through the layout, and whoever
    // places the box takes both.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(view);
    return box;
}

void showPart(QWidget *view, bool shown)
{
    QLayout *layout = view->layout();
    QWidget *parent = view->parentWidget();
    // The plain path covers hiding, a view already shown, a view without an enabled layout, and a
    // parent that is missing or already on screen. What remains is a hidden view inside a page not
    // yet visible, where laying out now would use a width that is not final. `isHidden` asks for
    // the view's own flag, whereas `isVisible` also depends on its ancestors.
    if (!shown || !view->isHidden() || !layout || !layout->isEnabled() || !parent || parent->isVisible()) {
        view->setVisible(shown);
        return;
    }
    // Showing a widget whose layout is enabled lays it out at once; with the layout switched off
    // the show only posts a layout request, which Qt handles once the page is placed (shown, or
    // resized by its parent's layout), at the page's width.
    layout->setEnabled(false);
    view->setVisible(true);
    // Switched on again at once, so the posted request finds an enabled layout when it is handled.
    layout->setEnabled(true);
}

// --- AsyncErrorView ----------------------------------------------------------------------------

AsyncErrorView::AsyncErrorView(FailurePtr error, std::function<void()> onRetry, QWidget *parent)
    : AppErrorView(iconFor(error), QString(), QString(), parent), m_error(std::move(error)),
      m_onRetry(std::move(onRetry))
{
    // The base picks its icon from `error` before the member takes it by move, as bases are
    // initialised first. The title, message and button are filled in here.
    refresh();
}

AppIcon AsyncErrorView::iconFor(const FailurePtr &error)
{
    // A null failure gets the general error icon, which lets the view be built before there is
    // anything to report.
    return error && error->kind() == FailureKind::network ? AppIcon::cloudOff() : AppIcon::errorOutline();
}

void AsyncErrorView::setError(FailurePtr error)
{
    m_error = std::move(error);
    refresh();
}

void AsyncErrorView::setOnRetry(std::function<void()> onRetry)
{
    // No refresh is needed, since the button's handler reads this member when clicked.
    m_onRetry = std::move(onRetry);
}

void AsyncErrorView::refresh()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setIcon(iconFor(m_error));
    setTitle(kit.loadFailed());
    setMessage(FailureText::failureMessage(kit, m_error));
    // The handler captures the view and not the callback, so a later `setOnRetry` takes effect
    // without setting the action again. With no callback, a click does nothing.
    setAction(kit.tryAgain(), [this] {
        if (m_onRetry)
            m_onRetry();
    });
}

void AsyncErrorView::changeEvent(QEvent *event)
{
    AppErrorView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

// --- InlineLoadError ---------------------------------------------------------------------------

InlineLoadError::InlineLoadError(FailurePtr error, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent), m_error(std::move(error)), m_onRetry(std::move(onRetry)),
      m_icon(new AppIconView(AppIcon::errorOutline(), 18, AppColors::color(AppColors::error))),
      m_text(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_retry(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small))
{
    m_text->setColor(AppColors::color(AppColors::error));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::m);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the message the spare width, while the icon and the button keep their
    // own.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &AppButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    // The text and the button were created empty; this fills them once both exist and are placed.
    refresh();
}

void InlineLoadError::setError(FailurePtr error)
{
    m_error = std::move(error);
    refresh();
}

void InlineLoadError::refresh()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_text->setText(FailureText::failureMessage(kit, m_error));
    m_retry->setLabel(kit.tryAgain());
}

void InlineLoadError::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

// --- AsyncView ---------------------------------------------------------------------------------

AsyncView::AsyncView(QWidget *content, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent), m_content(content), m_loading(new LoadingView), m_error(new AsyncErrorView(nullptr)),
      m_onRetry(std::move(onRetry))
{
    m_loadingBox = padded(m_loading, AppGaps::huge);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_loadingBox);
    layout->addWidget(m_error);
    layout->addWidget(m_content);
    // Routes the inner view's retry through this view's own callback, so `setOnRetry` here need
    // not touch the error view.
    m_error->setOnRetry([this] {
        if (m_onRetry)
            m_onRetry();
    });
    // The view starts in the loading state, with the content hidden until `showContent`.
    showOnly(Shown::loading);
}

void AsyncView::setOnRetry(std::function<void()> onRetry)
{
    m_onRetry = std::move(onRetry);
}

void AsyncView::showLoading()
{
    showOnly(Shown::loading);
}

void AsyncView::showError(const FailurePtr &error)
{
    // The failure is set before the switch, so the error view never appears with the previous
    // message.
    m_error->setError(error);
    showOnly(Shown::error);
}

void AsyncView::showContent()
{
    showOnly(Shown::content);
}

void AsyncView::showOnly(Shown shown)
{
    m_shown = shown;
    // Hidden views take no room in the layout, so the view is as tall as what it shows.
    m_loadingBox->setVisible(shown == Shown::loading);
    m_error->setVisible(shown == Shown::error);
    // The content goes through `showPart` because it may be filled and shown before the page has
    // its final width; the other two are set directly.
    showPart(m_content, shown == Shown::content);
}

// --- AsyncDropdownField ------------------------------------------------------------------------

AsyncDropdownField::AsyncDropdownField(const QString &label, QWidget *parent)
    : QWidget(parent), m_field(new AppDropdownField(label)),
      m_retry(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small))
{
    m_retry->setLeadingIcon(AppIcon::refresh());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    column->addWidget(m_field);
    column->addWidget(m_retry, 0, Qt::AlignLeading);
    connect(m_retry, &AppButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    // No options and no failure means loading, which is the starting state.
    showWithout(nullptr);
}

void AsyncDropdownField::setLabel(const QString &label)
{
    m_field->setLabel(label);
}

void AsyncDropdownField::setError(const QString &error)
{
    // This is the form's own error, kept apart from a load failure. It is stored at once but shown
    // when the options are there.
    m_error = error;
    refresh();
}

void AsyncDropdownField::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

void AsyncDropdownField::showLoaded()
{
    m_hasOptions = true;
    // Clears the failure of an earlier attempt, so no stale one is left beside loaded options.
    m_loadError = nullptr;
    refresh();
}

// A null `error` means the options are still loading; a failure puts its message and the retry
// button on the field.
void AsyncDropdownField::showWithout(const FailurePtr &error)
{
    m_hasOptions = false;
    m_loadError = error;
    refresh();
}

void AsyncDropdownField::refresh()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_retry->setLabel(kit.tryAgain());
    // Three states follow from two members: options present, load failed, or still loading. Each
    // branch sets the enabled flag, hint, error and retry button, so nothing of the previous state
    // stays behind.
    if (m_hasOptions) {
        m_field->setEnabled(true);
        m_field->setHint(m_hint);
        m_field->setError(m_error);
        m_retry->hide();
    } else if (m_loadError) {
        m_field->setEnabled(false);
        m_field->setHint(m_hint);
        // The load failure takes the place of the form's error, which stays in `m_error` and
        // returns after `showLoaded`.
        m_field->setError(FailureText::failureMessage(kit, m_loadError));
        m_retry->show();
    } else {
        m_field->setEnabled(false);
        // The loading text stands in for the hint without overwriting `m_hint`, which comes back
        // in the other two states.
        m_field->setHint(kit.loading());
        m_field->setError(QString());
        m_retry->hide();
    }
}

void AsyncDropdownField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The refresh also replaces the loading hint and the failure sentence, as both are made from
    // the current language's texts.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

} // namespace velmora
