#pragma once

// The program's resources.
#define IDI_APP_ICON 101
