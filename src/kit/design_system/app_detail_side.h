#pragma once

// The side column of a detail layout (app_page.h) kept in view while the page scrolls.

namespace velmora {

class AppDetailLayout;

// In two columns, the side column of `layout` moves down with the scroll of the page around it
// (16 below the top of the view), as far as the main column reaches; a side column taller than
// the view scrolls with the page, and one column stacks as before. For a side column that should
// stay beside the part of a long main column being read (the booking editor's price and buttons).
void keepDetailSideInView(AppDetailLayout *layout);
// How far the side column stands below its place at the top now.
int detailSideOffset(const AppDetailLayout *layout);

} // namespace velmora
