#pragma once

// The halls tab of a venue's page. It is built through this one function so that the hall pages'
// own section can take its place in one line.

#include <QString>

class QWidget;

namespace velmora {

// The venue's halls as a plain list: each hall's name and guest range, loading and failing as the
// kit's async views do.
QWidget *buildVenueHallsTab(const QString &venueId, QWidget *parent);

} // namespace velmora
