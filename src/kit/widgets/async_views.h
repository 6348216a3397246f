#pragma once

// Views for a value that is loading, loaded or failed to load. Each takes its texts from the kit
// strings and re-applies them when the interface language changes.
//
//     auto *view = new AsyncView(details);                       // the view of the loaded value
//     view->bind(container, venueProvider(id), [details](const Venue &venue) { details->show(venue); });
//
// `bind` observes the provider for as long as the view lives; "Try again" invalidates it.

#include "core/failure.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_message_view.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>

namespace velmora {

class AppButton;
class AppIconView;
class AppText;

// A provider kept for later use by a view: a plain provider by its address (the address is its
// identity, and it lives for the whole program), a family member by value.
template <typename P>
class HeldProvider {
public:
    explicit HeldProvider(const P &provider)
    {
        if constexpr (std::is_copy_constructible_v<P>)
            m_held.emplace(provider);
        else
            m_held = &provider;
    }
    const P &get() const { return *m_held; }

private:
    std::conditional_t<std::is_copy_constructible_v<P>, std::optional<P>, const P *> m_held{};
};

// An action that invalidates `provider` in `container` (the retry of a view showing it); it does
// nothing once the container has closed.
template <typename P>
std::function<void()> invalidating(ProviderContainer &container, const P &provider)
{
    return [weak = container.weak(), held = HeldProvider<P>(provider)] {
        if (ProviderContainer *open = weak.get())
            open->invalidate(held.get());
    };
}

// The failure's sentence for the kit strings of `context`.
QString failureTextFor(const QWidget *context, const FailurePtr &failure);

// The kit's loading view: a spinner announced as "Loading…".
class LoadingView : public AppLoadingView {
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};

// `view` with `inset` of space on every side.
QWidget *padded(QWidget *view, int inset);

// Shows or hides `view`, a part of a loading view or list that changes what it shows. Shown while
// its parent is not (a page being built answers from data at hand before it is placed), its layout
// is not run now: Qt would lay out every row at the size the view has before the page is placed,
// and again at the page's width when it is shown. It is laid out when it is shown, at that width.
void showPart(QWidget *view, bool shown);

// A failure to load, with a retry: "Couldn't load this", the failure's sentence, the cloud-off
// icon for a network failure (the error-outline icon otherwise) and "Try again".
class AsyncErrorView : public AppErrorView {
    Q_OBJECT
public:
    explicit AsyncErrorView(FailurePtr error, std::function<void()> onRetry = {}, QWidget *parent = nullptr);

    void setError(FailurePtr error);
    const FailurePtr &error() const { return m_error; }
    void setOnRetry(std::function<void()> onRetry);

    static AppIcon iconFor(const FailurePtr &error);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    FailurePtr m_error;
    std::function<void()> m_onRetry;
};

// A failure to load on one line: the error-outline icon, the failure's sentence in the error
// colour taking the free width, and a "Try again" text button.
class InlineLoadError : public QWidget {
    Q_OBJECT
public:
    explicit InlineLoadError(FailurePtr error, std::function<void()> onRetry = {}, QWidget *parent = nullptr);

    void setError(FailurePtr error);
    const FailurePtr &error() const { return m_error; }
    void setOnRetry(std::function<void()> onRetry) { m_onRetry = std::move(onRetry); }
    AppText *messageText() const { return m_text; }
    AppButton *retryButton() const { return m_retry; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    FailurePtr m_error;
    std::function<void()> m_onRetry;
    AppIconView *m_icon;
    AppText *m_text;
    AppButton *m_retry;
};

// Shows one of three things in its place: the loading view (48 around it) while there is no value
// yet, the error view with its retry after a failure, and the content otherwise. A reload keeps
// the content on screen.
class AsyncView : public QWidget {
    Q_OBJECT
public:
    enum class Shown { loading, error, content };

    explicit AsyncView(QWidget *content, std::function<void()> onRetry = {}, QWidget *parent = nullptr);

    void setOnRetry(std::function<void()> onRetry);

    void showLoading();
    void showError(const FailurePtr &error);
    void showContent();

    // Shows `value`: `apply` gets the value (the content's update) before the content shows.
    template <typename T, typename Apply>
    void showValue(const AsyncValue<T> &value, Apply apply)
    {
        if (value.hasError()) {
            showError(value.error());
        } else if (value.hasValue()) {
            apply(value.value());
            showContent();
        } else {
            showLoading();
        }
    }

    // Observes `provider` while the view lives; the retry invalidates it.
    template <typename P, typename Apply>
    void bind(ProviderContainer &container, const P &provider, Apply apply)
    {
        setOnRetry(invalidating(container, provider));
        observe(this, container, provider, [this, apply](const typename P::Notified &value) { showValue(value, apply); });
    }

    Shown shown() const { return m_shown; }
    QWidget *content() const { return m_content; }
    LoadingView *loadingView() const { return m_loading; }
    AsyncErrorView *errorView() const { return m_error; }

private:
    void showOnly(Shown shown);

    QWidget *m_content;
    QWidget *m_loadingBox;
    LoadingView *m_loading;
    AsyncErrorView *m_error;
    std::function<void()> m_onRetry;
    Shown m_shown = Shown::loading;
};

// A dropdown whose options load from the server. With options (also while they reload or after a
// later failure) it is the kit's dropdown; on the first load a disabled one with the hint
// "Loading…"; after a failure without options a disabled one whose error is the failure's
// sentence, with a "Try again" button under it.
class AsyncDropdownField : public QWidget {
    Q_OBJECT
public:
    explicit AsyncDropdownField(const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    // The field's own error (a validation error); empty: none.
    void setError(const QString &error);
    void setHint(const QString &hint);
    void setOnRetry(std::function<void()> onRetry) { m_onRetry = std::move(onRetry); }

    template <typename T>
    void showOptions(const AsyncValue<QList<T>> &options, const std::optional<T> &value,
              std::function<QString(const T &)> itemLabel, std::function<void(const T &)> onChanged)
    {
        if (options.hasValue()) {
            m_field->setItems<T>(options.value(), value, std::move(itemLabel), std::move(onChanged));
            showLoaded();
        } else {
            m_field->setItems<T>({}, std::nullopt, std::move(itemLabel), {});
            showWithout(options.error());
        }
    }

    AppDropdownField *field() const { return m_field; }
    AppButton *retryButton() const { return m_retry; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showLoaded();
    void showWithout(const FailurePtr &error);
    void refresh();

    AppDropdownField *m_field;
    AppButton *m_retry;
    std::function<void()> m_onRetry;
    QString m_error;
    QString m_hint;
    FailurePtr m_loadError;
    bool m_hasOptions = false;
};

} // namespace velmora
