/*
 * Constants of this build; AppUpdater::download() refuses version codes up to VERSION_CODE.
 */
#pragma once

#include <QString>

// The build's fixed identity.
class BuildInfo {
public:
    static constexpr int VERSION_CODE = 7;
    static inline const QString APP_NAME = QStringLiteral("Mirovel");
    static QString version_name();
};
