#pragma once

// The overview tab of a member's page: who the member is (the profile card with today's badge),
// how to reach them (the contact card), where they are called next (the upcoming shifts card) and
// how they sign in (the sign-in card). Everything here only reads the profile; ages, periods of
// service and counts are worked out from the dates the server sends, against the clock's today.

#include "features/staff/presentation/details/staff_profile_state.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

class AppBadge;
class AppButton;
class AppDetailRow;
class AppFormatters;
class AppLocalizations;
class AppTapArea;
class AppText;
class CrewWarningBadges;

// Nothing for an active member who works today (or when the server does not say); else one badge:
// "Inactive", "On leave" or "Day off", in that order of precedence.
class StaffTodayBadge final : public QWidget {
    Q_OBJECT
public:
    explicit StaffTodayBadge(const StaffMember &member, QWidget *parent = nullptr);
    AppBadge *badge() const { return m_badge; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    StaffMember m_member;
    AppBadge *m_badge;
};

// The base of the four cards: a white card whose body is filled again from the member's data on a
// change of language (and, for the profile card, of the clock).
class StaffOverviewCard : public QWidget {
    Q_OBJECT
public:
    // The card's texts as shown, for views that read them (tests, accessibility).
    QStringList texts() const;

protected:
    explicit StaffOverviewCard(QWidget *parent);
    void changeEvent(QEvent *event) override;
    // Drops the body and asks `fill` for a new one.
    void rebuild();
    virtual void fill(QVBoxLayout *body) = 0;

private:
    QWidget *m_body = nullptr;
};

class StaffProfileCard final : public StaffOverviewCard {
    Q_OBJECT
public:
    explicit StaffProfileCard(StaffMember member, QWidget *parent = nullptr);
    // The row of the emergency contact, when shown.
    AppDetailRow *emergencyRow() const { return m_emergency; }

protected:
    void fill(QVBoxLayout *body) override;

private:
    StaffMember m_member;
    AppDetailRow *m_emergency = nullptr;
};

class StaffContactCard final : public StaffOverviewCard {
    Q_OBJECT
public:
    explicit StaffContactCard(StaffMember member, QWidget *parent = nullptr);
    // A WhatsApp chat with `phone` on `host`: "https://<host>/<the phone's digits>", no query.
    static QUrl whatsApp(const QString &host, const QString &phone);

    AppButton *callButton() const { return m_call; }
    AppButton *whatsAppButton() const { return m_whatsApp; }
    // None without an e-mail.
    AppButton *emailButton() const { return m_email; }

protected:
    void fill(QVBoxLayout *body) override;

private:
    void dial();
    void mail();
    StaffMember m_member;
    AppButton *m_call = nullptr;
    AppButton *m_whatsApp = nullptr;
    AppButton *m_email = nullptr;
};

class StaffShiftsCard final : public StaffOverviewCard {
    Q_OBJECT
public:
    explicit StaffShiftsCard(StaffProfile profile, QWidget *parent = nullptr);
    // One per shift, in the profile's order; tappable only for a reader who may open events.
    const QList<AppTapArea *> &rows() const { return m_rows; }

protected:
    void fill(QVBoxLayout *body) override;

private:
    StaffProfile m_profile;
    QList<AppTapArea *> m_rows;
};

class StaffAccessCard final : public StaffOverviewCard {
    Q_OBJECT
public:
    explicit StaffAccessCard(StaffMember member, QWidget *parent = nullptr);
    // The labels of the area badges shown, in order.
    const QStringList &areaLabels() const { return m_areas; }

protected:
    void fill(QVBoxLayout *body) override;

private:
    StaffMember m_member;
    QStringList m_areas;
};

// The four cards in the kit's detail layout: from 960 wide the profile and shifts in the main
// column and the contact and sign-in cards in a side column 360 wide; narrower, one column of
// profile, contact, shifts, sign-in.
class StaffOverview final : public QWidget {
    Q_OBJECT
public:
    explicit StaffOverview(const StaffProfile &profile, QWidget *parent = nullptr);

    StaffProfileCard *profileCard() const { return m_profile; }
    StaffContactCard *contactCard() const { return m_contact; }
    StaffShiftsCard *shiftsCard() const { return m_shifts; }
    StaffAccessCard *accessCard() const { return m_access; }

private:
    StaffProfileCard *m_profile;
    StaffContactCard *m_contact;
    StaffShiftsCard *m_shifts;
    StaffAccessCard *m_access;
};

} // namespace velmora
