#pragma once

namespace velmora {

// Tells assistive technology what the kit's views are (a heading, a button, a switch, an alert)
// and what they say. Installed once, with the first theme.
void installAppAccessibility();

} // namespace velmora
