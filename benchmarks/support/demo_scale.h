#pragma once

// The demo business multiplied, for the programs that measure how the client and the demo backend
// grow with the data (benchmarks/page_scale, benchmarks/demo_lists).
//
// `multiplyDemoData(backend, scale)`, called before the backend's first request, makes the demo
// organization's bookings at once (the demo makes them on first use: with their ledger entries,
// equipment holds, contracts, invoices and the tasks tied to their events), then copies the records
// of every list collection `scale - 1` times with new ids ("<id>-x<round>"). A copy's references to
// other copied records point to the copies of the same round: round 3's booking is on round 3's
// hall, for round 3's customer, with round 3's catalog items, its equipment held on round 3's
// resources and its invoice and payments naming it. The seed checked its bookings against each
// other on the halls it saw, so each round's copies are as free of clashes as the originals, on
// halls no other round books. References to what is not copied stay as they are: a copy's venue is
// the same (one venue gets `scale` times its halls and stock), a notification is for the same
// member, a booking request came through the same booking link. Texts the business numbers
// uniquely (booking references, invoice, contract and request numbers, receipts, slugs, the
// requests' status tokens) get the round's suffix too. A staff copy links no sign-in: the demo's members
// stay linked to one staff record each.
//
// The bookings are seeded first, at every scale (1 included), so that the seed draws over one
// business and every scale starts from the same state; the bookings' routes find them made.

#include <span>

namespace velmora::demo {
class DemoBackend;
struct DemoCollection;
} // namespace velmora::demo

namespace velmora::bench {

// Multiplies the demo business of `backend` `scale` times (1: nothing changes). Call once, before
// the backend answers its first request.
void multiplyDemoData(demo::DemoBackend &backend, int scale);

// The collections whose records `multiplyDemoData` copies.
std::span<const demo::DemoCollection> scaledCollections();

} // namespace velmora::bench
