#pragma once

#include "features/app_update/domain/app_update.h"

class QWidget;

namespace velmora {

// Opens where the newest build is offered: the policy's store address when it is a trusted one,
// else the fixed page of the platform (the installed program's, else the policy's, else Android's).
// When it cannot be opened, a snack bar over `context` (while it is on screen) says where to get
// the update.
void openStore(QWidget *context, const std::optional<AppVersionPolicy> &policy);

} // namespace velmora
