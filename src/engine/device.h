#pragma once

#include <QByteArray>
#include <QString>

// Facts and services of the machine the app runs on.
class Device {
public:
    // A stable id of this machine: derived from the operating system's own
    // machine id, never that id itself. Where the system gives none, an id
    // made once from secure random bytes and kept in fallback_file.
    // Empty only when neither works.
    static QString unique_id(const QString& fallback_file);
    static QString unique_id_from(const QByteArray& system_id, const QString& fallback_file);

    // Phones only; elsewhere nothing happens.
    static bool can_vibrate();
    static void vibrate(int msec);
};
