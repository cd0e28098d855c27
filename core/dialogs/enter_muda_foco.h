#pragma once

// In the edit fields, combo boxes and spin boxes of the dialogs, Enter
// moves the focus to the next control as Tab does. One event filter on
// the application does it for every dialog; installing it twice installs
// it once.
void InstalarEnterMudaFoco();
