#pragma once

// The booking flow on an open link's page: one card with "Step p of n: …", a progress bar, the
// step's view, on the review step the banner of a failed send, and the Back and Next (or "Send
// request") buttons; on an expanded window past the place step, the choice beside it. Once the
// request is sent, only the sent view: the request's number, its status address to keep or copy,
// and "See your request". The view draws `BookFlowState` and is rebuilt from it at will.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace velmora {

class AppButton;
class AppErrorBanner;
class AppProgressBar;
class AppText;
class BookSentView;
class PublicScroll;

class BookFlow final : public QWidget {
    Q_OBJECT
public:
    explicit BookFlow(BookFlowState &state, QWidget *parent = nullptr);

    BookFlowState *state() const { return m_state; }

    // What is on screen now (null when not shown).
    AppText *header() const { return m_header; }
    AppProgressBar *progress() const { return m_progress; }
    QWidget *stepView() const { return m_step; }
    AppErrorBanner *banner() const { return m_banner; }
    AppButton *backButton() const { return m_back; }
    AppButton *primaryButton() const { return m_primary; }
    QWidget *sideColumn() const { return m_side; }
    BookSentView *sentView() const { return m_sent; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();
    void redrawSide();
    QWidget *buttons();

    QPointer<BookFlowState> m_state;
    QPointer<QWidget> m_shown;
    // What `redraw` made last; each is reset before the views it made go.
    AppText *m_header = nullptr;
    AppProgressBar *m_progress = nullptr;
    QWidget *m_step = nullptr;
    AppErrorBanner *m_banner = nullptr;
    AppButton *m_back = nullptr;
    AppButton *m_primary = nullptr;
    QWidget *m_side = nullptr;
    BookSentView *m_sent = nullptr;
    bool m_redrawing = false;
};

// What the visitor sees after sending: a check badge, "Request sent", where the request went, the
// status page's address, "See your request" and "Copy link".
class BookSentView final : public QWidget {
    Q_OBJECT
public:
    explicit BookSentView(SentRequest request, QWidget *parent = nullptr);

    QString statusAddress() const;
    AppText *message() const { return m_message; }
    QLabel *addressText() const { return m_address; }
    AppButton *seeButton() const { return m_see; }
    AppButton *copyButton() const { return m_copy; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    SentRequest m_request;
    AppText *m_title;
    AppText *m_message;
    AppText *m_keep;
    QLabel *m_address;
    AppButton *m_see;
    AppButton *m_copy;
};

} // namespace velmora
