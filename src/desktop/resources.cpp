#include "desktop/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitDesktopQrc() { Q_INIT_RESOURCE(desktop); }

namespace kel {

void InitDesktopResources() {
    static const bool done = (InitDesktopQrc(), true);
    (void)done;
}

}  // namespace kel
