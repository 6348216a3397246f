#pragma once

// The venue scope: the organization's venues as the shell's pages share them, the venue the member
// works in (kept across runs), the venue list the dashboard carries, and the finance venue.
//
// | Provider                  | Value                               | Starts again when             |
// |---------------------------|-------------------------------------|-------------------------------|
// | `venueOptionsProvider`    | every venue (async)                 | organization, carried list    |
// | `carriedVenuesProvider`   | the dashboard's venue list or none  | organization, venues revision |
// | `selectedVenueIdProvider` | the chosen venue id (stored)        | never                         |
// | `selectedVenueProvider`   | the chosen venue, or the first one  | follows its inputs            |
// | `shownVenueIdProvider`    | the id venue-bound lists filter by  | follows the selected venue    |
// | `financeVenueProvider`    | the finance pages' venue or none    | the signed-in user            |

#include "features/venues/domain/venue.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The id of the session's organization; absent without a session or without an organization.
extern const Provider<std::optional<QString>> sessionOrganizationIdProvider;
// The id of the signed-in user; absent without a session. What the finance filters reset on
// (signing out and signing in as someone else both change it).
extern const Provider<std::optional<QString>> signedInUserIdProvider;

// For a record a page reads once and keeps (an auto-disposed provider): keeps it only while the
// member and the organization it is read for stay signed in, so that the next session never sees
// it. Without a member or an organization it raises a failure ("NOT_SIGNED_IN") before anything is
// asked; otherwise the provider is kept until either changes, then let go once nobody shows it.
void keepForThisSession(Ref &ref);

// The venue list the dashboard's answer carries, so the venue options need no request of their
// own. Set (replaced whole) only by the dashboard after each successful load while it is still
// current; forgotten on a change of organization and on every venues revision.
class CarriedVenues final : public Notifier<std::optional<QList<VenueSummary>>> {
public:
    std::optional<QList<VenueSummary>> build(Ref ref) override;
    void set(QList<VenueSummary> venues);
};
extern const NotifierProvider<CarriedVenues> carriedVenuesProvider;

// Every venue of the organization in the server's order: empty without an organization (no
// request); the carried list when there is one (no request); otherwise every page of `ListVenues`
// (100 a page, at most `venueOptionsMaxPages` requests, keeping what was read of a longer list:
// `PageCap::first`). A failure is held as the provider's error. Venue
// and hall writes invalidate it (their rows carry hall counts and guest ranges); a page
// invalidates it to retry.
extern const FutureProvider<QList<VenueSummary>> venueOptionsProvider;
// How many pages of venues the options read at most (2,000 venues).
inline constexpr int venueOptionsMaxPages = 20;

// The selected venue as the venue-bound pages (catalog, stock, resources) show it under their
// title: the chosen venue's name; while the venues load, `shown` (what the page shows now, so a
// reload does not blank it); empty when there is no venue or the venues failed to load.
QString selectedVenueLabel(const AsyncValue<std::optional<VenueSummary>> &selected, const QString &shown);

// Where the chosen venue is kept: written out in full, whatever the storage prefix.
QString selectedVenueStorageKey();

// The venue the member works in, by id. Starts from the stored preference, read once when it is
// first used; survives sign-out, a change of organization and restarts.
class SelectedVenueController final : public Notifier<std::optional<QString>> {
public:
    std::optional<QString> build(Ref ref) override;
    // Chooses the venue, then stores the choice (the venue switcher calls it). The new choice is in
    // effect before the write; a failing write is not caught.
    void select(const QString &venueId);
};
extern const NotifierProvider<SelectedVenueController> selectedVenueIdProvider;

// The chosen venue among `venues`: the first whose id is `selectedId`; otherwise (nothing chosen,
// or the venue is gone or belongs to another organization) the first venue; none for an empty list.
std::optional<VenueSummary> chooseVenue(const QList<VenueSummary> &venues, const std::optional<QString> &selectedId);

// The selected venue while the options load or failed (loading or the error, keeping the venue
// chosen among the options shown before), else `chooseVenue` of them. The fallback is not stored.
AsyncValue<std::optional<VenueSummary>> selectedVenueAmong(const AsyncValue<QList<VenueSummary>> &options,
                                                           const std::optional<QString> &selectedId);
extern const Provider<AsyncValue<std::optional<VenueSummary>>> selectedVenueProvider;

// The id the venue-bound lists (bookings, events, stock, resources) filter by: the selected
// venue's, also the one shown before while the options reload or after they failed; absent when
// there is none. Lists watch this, so they reload only when the id changes; pages and forms read
// the whole `VenueSummary` from `selectedVenueProvider`.
extern const Provider<std::optional<QString>> shownVenueIdProvider;

// A finance filter's choice by id (absent: all). What resets it is its subclass's `build`.
class FinanceChoice : public Notifier<std::optional<QString>> {
public:
    // Sets the choice; gives the value set.
    std::optional<QString> select(std::optional<QString> id)
    {
        setState(id);
        return id;
    }
};

// The venue the finance pages show (absent: all venues). Returns to all venues when the signed-in
// user changes, sign-out included.
class FinanceVenue final : public FinanceChoice {
public:
    std::optional<QString> build(Ref ref) override;
};
extern const NotifierProvider<FinanceVenue> financeVenueProvider;

} // namespace velmora
