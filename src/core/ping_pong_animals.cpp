#include "core/ping_pong_animals.h"

QString PingPongAnimals::id_of(int n) { return is_number(n) ? IDS[size_t(n - 1)] : QString(); }

int PingPongAnimals::number_of(const QString& id) {
    for (size_t i = 0; i < IDS.size(); ++i)
        if (IDS[i] == id) return int(i) + 1;
    return 0;
}

QString PingPongAnimals::display_name(const QString& id) {
    if (id.isEmpty()) return id;
    return id.left(1).toUpper() + id.mid(1);
}

QString PingPongAnimals::label(int n) {
    if (!is_number(n)) return {};
    return QStringLiteral("%1 · %2").arg(n).arg(display_name(id_of(n)));
}
