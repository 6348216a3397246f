#include "app/app_entry.h"

#include "app/app_start.h"
#include "app/program_platform.h"
#include "platform/async/fire_and_forget.h"

void velmora_app_main(velmora::engine::AppHost *host)
{
    using namespace velmora;
    const AppConfig config = AppConfig::compiled();
    // The start runs on the event loop; a failure is shown to the user and ends the program.
    fireAndForget(launchApp(host, config, programPlatform(config), &showStartupFailure), "starting the program");
}
