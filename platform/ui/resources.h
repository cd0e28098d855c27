#pragma once

namespace ui {
// Registers the resources compiled into this static library (the sounds).
// Called once by the program's start-up and by the test main.
void initResources();
}
