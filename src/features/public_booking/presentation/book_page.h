#pragma once

// "/book/<code>": what a visitor sees of a booking link, without signing in, in the public frame
// with the link's business named in the top bar: the booking flow while the link is open; a
// message when it is closed (with the way to the request a used personal link already sent), when
// no link has the code, or when it could not be loaded (with "Try again"); a spinner while it loads.
// What the visitor picked lives with the page: a language switch or a reload of the link keeps it.

#include "features/public_booking/domain/public_booking.h"
#include "features/public_booking/presentation/book_flow_state.h"
#include "features/public_booking/presentation/widgets/book_flow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velmora {

class PublicFrame;
class PublicMessage;

class BookPage final : public QWidget {
    Q_OBJECT
public:
    explicit BookPage(QString code, QWidget *parent = nullptr);

    const QString &code() const { return m_code; }
    PublicFrame *frame() const { return m_frame; }
    // The flow while an open link is shown; null otherwise.
    BookFlow *flow() const { return m_flow; }
    // The message shown instead of the flow, if any.
    PublicMessage *message() const;
    // Whether the spinner is shown.
    bool isLoading() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void showBody(QWidget *body);
    PublicMessage *closedLink(const PublicBookingLink &link);

    QString m_code;
    PublicFrame *m_frame;
    QPointer<BookFlowState> m_state;
    QPointer<BookFlow> m_flow;
};

} // namespace velmora
