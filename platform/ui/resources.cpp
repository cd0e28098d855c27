#include "platform/ui/resources.h"

#include <QtGlobal>

static void initSoundsResource() { Q_INIT_RESOURCE(sounds); }

namespace ui {
void initResources() { initSoundsResource(); }
}
