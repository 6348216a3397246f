#pragma once

#include <QString>

#include <optional>

namespace velmora {

// Where a venue or a hall stands on the Velmora marketplace, in this order.
enum class VelmoraListing {
    shown,           // listed
    unpublished,     // the business has not asked to list it
    inactive,        // not in use, so not listed
    venueHidden,     // a hall whose venue is not listed
    hiddenByVelmora, // the platform team took it off
};

// "VelmoraListing." and the value's name, for logs and test output.
inline QString velmoraListingName(VelmoraListing listing)
{
    switch (listing) {
    case VelmoraListing::shown: return QStringLiteral("VelmoraListing.shown");
    case VelmoraListing::unpublished: return QStringLiteral("VelmoraListing.unpublished");
    case VelmoraListing::inactive: return QStringLiteral("VelmoraListing.inactive");
    case VelmoraListing::venueHidden: return QStringLiteral("VelmoraListing.venueHidden");
    case VelmoraListing::hiddenByVelmora: return QStringLiteral("VelmoraListing.hiddenByVelmora");
    }
    return QStringLiteral("VelmoraListing.?");
}

// The platform team's take-down mark of a venue or a hall, with the reason they gave.
struct VelmoraHidden {
    QString reason;

    friend bool operator==(const VelmoraHidden &, const VelmoraHidden &) = default;
};

// The listing of a venue: unpublished, else inactive, else shown — or hiddenByVelmora when a shown
// venue carries the take-down mark. Venues never give venueHidden.
inline VelmoraListing venueListing(bool isPublished, bool isActive, const std::optional<VelmoraHidden> &hidden)
{
    if (!isPublished)
        return VelmoraListing::unpublished;
    if (!isActive)
        return VelmoraListing::inactive;
    return hidden ? VelmoraListing::hiddenByVelmora : VelmoraListing::shown;
}

} // namespace velmora
