/*
 * Gives the compiled-in version name, or 0.0.0 when undefined or empty.
 */
#include "services/build_info.h"

QString BuildInfo::version_name() {
#ifdef MIROVEL_VERSION_NAME
    const QString v = QStringLiteral(MIROVEL_VERSION_NAME);
    return v.isEmpty() ? QStringLiteral("0.0.0") : v;
#else
    return QStringLiteral("0.0.0");
#endif
}
