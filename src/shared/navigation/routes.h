#pragma once

// Every path of the program is built here; pages navigate with these builders and never spell a
// path themselves.
//
// Every identifier becomes one path segment, percent-encoded as a URI component, so an id holding
// "/", "?" or "#" can never reach another route (the router decodes it back for the page). Query
// values are encoded the same way. Days are written YYYY-MM-DD.

#include "shared/navigation/app_module.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <optional>

namespace velmora {

// What a new booking starts from; each entry goes into the query only when given.
struct NewBookingPrefill {
    std::optional<QString> customerId = std::nullopt;
    std::optional<QDate> date = std::nullopt;
    std::optional<QString> sessionId = std::nullopt;
    std::optional<QString> spaceId = std::nullopt;
    // The name of the space kind ("hall", "combined").
    std::optional<QString> spaceKind = std::nullopt;
};

struct Routes {
    // The fixed paths outside the modules.
    static inline const QString splash = QStringLiteral("/");
    static inline const QString updateRequired = QStringLiteral("/update-required");
    static inline const QString login = QStringLiteral("/login");
    static inline const QString signUp = QStringLiteral("/sign-up");
    static inline const QString verifyEmail = QStringLiteral("/verify-email");
    static inline const QString forgotPassword = QStringLiteral("/forgot-password");
    static inline const QString changePassword = QStringLiteral("/change-password");
    static inline const QString more = QStringLiteral("/more");
    static inline const QString myWork = QStringLiteral("/my-work");
    static inline const QString notifications = QStringLiteral("/notifications");
    static inline const QString noAccess = QStringLiteral("/no-access");
    static inline const QString payments = QStringLiteral("/payments");
    static inline const QString paymentsReceived = QStringLiteral("/payments?tab=received");
    static inline const QString bookingLinks = QStringLiteral("/bookings/links");
    // The dues: every one, or the overdue ones.
    static inline const QString paymentsDueAll = QStringLiteral("/payments?tab=due&show=all");
    static inline const QString paymentsOverdue = QStringLiteral("/payments?tab=due&show=overdue");
    // The item profit report.
    static inline const QString reportItems = QStringLiteral("/reports/items");

    // A module's own page ("/bookings", "/events").
    static QString module(AppModule module) { return module.path(); }

    // "/bookings/<id>", "/bookings/<id>/edit", "/bookings/<id>/invoices/<invoiceId>".
    static QString booking(const QString &id);
    static QString editBooking(const QString &id);
    static QString invoice(const QString &bookingId, const QString &invoiceId);
    // "/bookings/new" with the query "customer", "space_kind", "space", "date", "session", in this
    // order, each only when given.
    static QString newBooking(const NewBookingPrefill &prefill = {});
    static QString request(const QString &id);
    static QString customer(const QString &id);
    static QString contract(const QString &id);
    static QString event(const QString &id);
    static QString venue(const QString &id);
    // "/venues/<venueId>/halls/<hallId>".
    static QString hall(const QString &venueId, const QString &hallId);
    static QString resource(const QString &id);
    // "/inventory/<id>".
    static QString stockItem(const QString &id);
    static QString staffMember(const QString &id);
    // "/staff/<id>?tab=<tab>".
    static QString staffMemberTab(const QString &id, const QString &tab);
    // "/payroll/<id>" and "/my-work/payslips/<id>".
    static QString payslip(const QString &id);
    static QString myPayslip(const QString &id);
    // "/book/status/<token>": the public status page of a booking request.
    static QString bookStatus(const QString &token);
    // "/book/<code>": the public page of a booking link.
    static QString book(const QString &code);
    // "/verify-email?email=…&resend=<whole seconds of resend, rounded down>".
    static QString verifyEmailFor(const QString &email, std::chrono::milliseconds resend);
    // "/expenses?from=…&to=…".
    static QString expensesIn(QDate from, QDate to);
    // "/payments?tab=received&from=…&to=…".
    static QString paymentsReceivedIn(QDate from, QDate to);
    // "/bookings?show=booked&venue=<venue or all>[&space=<space>]&from=…&to=…".
    static QString bookingsBooked(QDate from, QDate to, const std::optional<QString> &space = std::nullopt,
                                  const std::optional<QString> &venue = std::nullopt);
    // "/payroll?[status=<names joined with ",">&]starting=1&from=…&to=…".
    static QString payslipsIn(QDate from, QDate to, const QStringList &statuses);

    // "/" + the first module open to the session, in module order; "/no-access" when none is.
    static QString homeFor(const ModuleAccess &access);
    template <SessionAccess S>
    static QString homeFor(const S &session)
    {
        return homeFor(moduleAccessOf(session));
    }

    // True for the public booking pages, whose paths begin with "/book/".
    static bool isClientPage(QStringView path);
    // Whether an update may be offered on the page: every path but "/" and "/update-required".
    static bool offersUpdates(QStringView path);
};

} // namespace velmora
