#pragma once

// The demo backend's collections, each named once: routes reach a collection through its handle
// here (`store.records(collections::venues, request.organizationId)`), never by its name.
//
// A collection is seeded from data/<name>.json on first use. An organization collection holds the
// records of every organization and shows each organization only its own: the seeded records are
// the demo organization's (DemoStore::seedOrganization), a record added through DemoRecords is
// the adding organization's. A shared collection is the same for everyone (the version policy).

namespace velmora::demo {

enum class DemoScope {
    organization, // each organization sees, finds, changes and removes only its own records
    shared,       // one set of records for every caller
};

struct DemoCollection {
    const char *name;     // the store's key and the data file's name ("venues" → venues.json)
    const char *idPrefix; // new records are numbered "<prefix>-<n>"
    DemoScope scope = DemoScope::organization;
};

namespace collections {

// Venues and halls.
inline constexpr DemoCollection venues{"venues", "ven"};
inline constexpr DemoCollection openingHours{"opening_hours", "oh"}; // one row per venue and wire day
inline constexpr DemoCollection halls{"halls", "hall"};
inline constexpr DemoCollection combinedSpaces{"combined_spaces", "cs"};
// Uploaded and seeded photos {id, url, thumbnail_url} that galleries name by id.
inline constexpr DemoCollection media{"media", "med"};
// The catalog.
inline constexpr DemoCollection catalogItems{"catalog_items", "cat"};
// Resources: each links a resource id to the equipment item of the catalog it counts
// {id, catalog_item_id}; the holds of bookings and the repairs name the resource id.
inline constexpr DemoCollection resources{"resources", "res"};
inline constexpr DemoCollection resourceReservations{"resource_reservations", "rsv"};
inline constexpr DemoCollection resourceMaintenance{"resource_maintenance", "mnt"};
// Stock.
inline constexpr DemoCollection stockItems{"stock_items", "stk"};
inline constexpr DemoCollection stockMovements{"stock_movements", "mov"};
// One record per organization, id = the organization's id.
inline constexpr DemoCollection organizationSettings{"organization_settings", "org"};
// What the server wrote for each member ("member_id").
inline constexpr DemoCollection notifications{"notifications", "ntf"};
// Money owed and paid against records (DemoLedger).
inline constexpr DemoCollection ledgerEntries{"ledger_entries", "led"};
// Staff: the team {id, names, position, venue_ids, "member_id" of a linked sign-in, …}, each
// member's weekly schedule (id = the member's id), time off, pay records and one-off bonuses and
// deductions.
inline constexpr DemoCollection staff{"staff", "stf"};
inline constexpr DemoCollection workSchedules{"work_schedules", "sch"};
inline constexpr DemoCollection timeOff{"time_off", "tof"};
inline constexpr DemoCollection staffCompensation{"staff_compensation", "cmp"};
inline constexpr DemoCollection staffBonuses{"staff_bonuses", "bon"};
inline constexpr DemoCollection staffDeductions{"staff_deductions", "ded"};
// Bookings and what they are made for: the customers (shown as contractors) and the time a venue
// blocks on its calendar (no booking may take it).
inline constexpr DemoCollection bookings{"bookings", "bkg"};
inline constexpr DemoCollection customers{"customers", "cus"};
inline constexpr DemoCollection blockedTimes{"blocked_times", "blk"};
// Contracts drafted from bookings (the demo organization's made on first use).
inline constexpr DemoCollection contracts{"contracts", "con"};
// Invoices issued from bookings: each a snapshot of its booking's lines, totals and payments.
inline constexpr DemoCollection invoices{"invoices", "inv"};
// What the team adds to an event (id = the booking's id): run sheet, crew, checklist, notes.
inline constexpr DemoCollection events{"events", "evt"};
// Tasks: each for a staff member or nobody, tied to an event (a booking's id) or a venue.
inline constexpr DemoCollection tasks{"tasks", "tsk"};
// Booking links: general ones and personal ones for one contractor (the status is derived).
inline constexpr DemoCollection bookingLinks{"booking_links", "lnk"};
// Expenses: what the organization spent or still has to pay ("amount_minor" in minor units,
// "spent_at" an instant, "status" 0 paid or 1 planned), the demo organization's made on first use.
inline constexpr DemoCollection expenses{"expenses", "exp"};
// Pay slips: one member's pay for one month ("status" 0 draft, 1 approved, 4 cancelled; partly paid
// and paid are read from the ledger), the lines and net fixed once approved; the demo
// organization's made on first use.
inline constexpr DemoCollection payslips{"payslips", "psl"};
// Booking requests sent through the booking links or the marketplace; "status" is stored waiting,
// accepted, declined or cancelled (expired is read from the clock).
inline constexpr DemoCollection bookingRequests{"booking_requests", "req"};
// The version policy: one record for every build that asks.
inline constexpr DemoCollection appVersion{"app_version", "ver", DemoScope::shared};

} // namespace collections

} // namespace velmora::demo
