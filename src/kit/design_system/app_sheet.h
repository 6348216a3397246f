#pragma once

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_overlay.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

class AppErrorBanner;
class AppText;
class AppWrapLayout;
class ProviderContainer;

// Shows a form over the current page and gives the value it was closed with (none when it was
// dismissed): a bottom sheet in a compact window, a dialog at most 560 wide otherwise (switching
// live as the window is resized). The overlay owns `content`; it sees the provider scope of
// `context` and ends (with none) when that page goes away. An `AppFormSheet` is told its opener
// (`context`) and then gets its one set-up step, `opened(container)`, before this returns. The
// form ends its own route with a value (`AppOverlayRoute::of(form)->close(value)`), typically in
// the success step of its controller; Escape, a click on the scrim and a drag down dismiss it
// unless the form blocks dismissal (an `AppFormSheet` does while busy, and asks first when the
// member has edited it). This is how every feature opens a sheet.
template <typename T>
QCoro::Task<std::optional<T>> showAppSheet(QWidget *context, QWidget *content);

// The route of a sheet `showAppSheet` would open, for the kit's own views and its tests.
AppOverlayRoute *openAppSheet(QWidget *context, QWidget *content);

template <typename T>
QCoro::Task<std::optional<T>> showAppSheet(QWidget *context, QWidget *content)
{
    const AppOverlayResult result = openAppSheet(context, content)->result();
    const std::any value = co_await result;
    co_return detail::overlayValueAs<T>(value);
}

// A yes-or-no question in a dialog: the route ends with true when confirmed, false when cancelled
// or dismissed.
AppOverlayRoute *openAppConfirmDialog(QWidget *context, const QString &title, const QString &message,
                                      const QString &confirmLabel, const QString &cancelLabel, bool destructive);
QCoro::Task<bool> showAppConfirmDialog(QWidget *context, QString title, QString message, QString confirmLabel,
                                       QString cancelLabel, bool destructive);

// The layout of every create, edit and decision form: the title, the fields (scrolling when they
// are too tall), the form's error banner, and the actions — cancel, submit and an optional delete.
// The form's controller owns the busy flag and the failure; the sheet only shows them:
//
//     auto *sheet = new AppFormSheet(texts.newBooking(), kit.save(), kit.cancel());
//     sheet->addField(nameField);
//     openAppSheet(this, sheet);                       // now it sees this page's scope
//     connect(sheet, &AppFormSheet::submitRequested, this, &BookingsPage::saveNewBooking);
//     observe(sheet, containerOf(sheet), bookingSubmitProvider, [sheet](const SubmitState &s) {
//         const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(sheet);
//         sheet->showSubmitState(s.busy, FailureText::formError(kit, s.failure, fieldKeys));
//     });
//
// and in the success step: `AppOverlayRoute::of(sheet)->close(booking)`. Texts are looked up when
// they are shown (they follow the language); the container is the sheet's own (`containerOf`).
class AppFormSheet : public QWidget {
    Q_OBJECT
public:
    AppFormSheet(const QString &title, const QString &submitLabel, const QString &cancelLabel,
                 QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubmitLabel(const QString &label);
    void setCancelLabel(const QString &label);

    // The fields and texts of the form, top to bottom, stretched to the width, 16 apart.
    void addField(QWidget *field);
    QVBoxLayout *fieldsLayout() const { return m_fields; }

    // Without a submit action the submit button is disabled.
    void setSubmitEnabled(bool enabled);
    void setSubmitIcon(const AppIcon &icon);
    void setSubmitVariant(AppButtonVariant variant);

    // A submit is running: the submit button spins, cancel and delete do nothing, and the sheet
    // cannot be dismissed.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    // The form-level failure sentence; empty: none.
    void setError(const QString &error);
    QString error() const;

    // Both at once, as a submit controller reports them.
    void showSubmitState(bool busy, const std::optional<QString> &error);

    // The view the sheet was opened from (`showAppSheet`'s context) while it exists: where a form
    // shows the snack bar of what it saved after it has closed.
    QWidget *opener() const { return m_opener; }

    // Whether the member has changed a field of the form (a kit field: text, dropdown, switch,
    // date, time, tags, quantity) since it opened. A sheet with edits asks ("Discard changes?")
    // before a click outside it, Escape or a drag down throws them away; its Cancel button and a
    // close with a value do not ask. A form with fields of its own marks its edits itself.
    bool isEdited() const { return m_edited; }
    void setEdited(bool edited) { m_edited = edited; }

    // With a label the form offers a delete action (emitting `deleteRequested`); empty: none.
    void setDeleteLabel(const QString &label);

    AppText *titleText() const { return m_title; }
    AppButton *submitButton() const { return m_submit; }
    AppButton *cancelButton() const { return m_cancel; }
    // The delete control now shown (an icon button in a compact window, a ghost button otherwise).
    QAbstractButton *deleteControl() const;
    AppErrorBanner *errorBanner() const { return m_banner; }
    QScrollArea *body() const { return m_scroll; }
    // Whether the actions are laid out for a compact window.
    bool isCompactLayout() const { return m_compact; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitRequested();
    void deleteRequested();

protected:
    // The form's one set-up step, called once by `showAppSheet` when the sheet stands in its
    // overlay; `container` is the scope of the page it was opened from (what `containerOf(this)`
    // finds from now on). A form observes its controller and reads what it needs from the scope
    // here, never in its constructor.
    virtual void opened(ProviderContainer &container);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeActions();
    void syncRoute();
    void refreshDelete();
    int fixedPartsHeight(int width) const;
    int bodyContentHeight(int width) const;
    // Connects the edit signals of the kit fields in the body not yet watched.
    void watchEdits();
    // The route's dismissal guard: true lets an untouched sheet go; a sheet with edits asks first.
    bool letGo();

    AppText *m_title;
    QScrollArea *m_scroll;
    QWidget *m_bodyWidget;
    QVBoxLayout *m_bodyLayout;
    QVBoxLayout *m_fields;
    AppErrorBanner *m_banner;
    QWidget *m_bannerGap;
    QWidget *m_divider;
    QWidget *m_actions;
    QHBoxLayout *m_actionsRow;
    QWidget *m_endGroup;
    AppWrapLayout *m_endWrap;
    AppButton *m_cancel;
    AppButton *m_submit;
    AppButton *m_deleteButton;
    AppIconButton *m_deleteIcon;
    QString m_deleteLabel;
    bool m_busy = false;
    bool m_submitEnabled = true;
    bool m_compact = false;
    bool m_edited = false;
    QPointer<QWidget> m_opener;
    friend AppOverlayRoute *openAppSheet(QWidget *, QWidget *);
    QPointer<AppOverlayRoute> m_discardQuestion;
};

} // namespace velmora
