#include "core/titli_sorat_rules.h"

namespace {
const std::array<QString, 12> LABELS{
    QStringLiteral("Khargosh"), QStringLiteral("Chhatri"), QStringLiteral("Kabootar"), QStringLiteral("Gend"),
    QStringLiteral("Titli"),    QStringLiteral("Suraj"),   QStringLiteral("Gulab"),    QStringLiteral("Diya"),
    QStringLiteral("Bhowra"),   QStringLiteral("Gaay"),    QStringLiteral("Patang"),   QStringLiteral("Balti"),
};
}

QString TitliSoratRules::symbol_of_number(int n) { return n >= 1 && n <= 12 ? SYMBOLS[size_t(n - 1)] : QString(); }

int TitliSoratRules::number_of_symbol(const QString& id) {
    for (size_t i = 0; i < SYMBOLS.size(); ++i)
        if (SYMBOLS[i] == id) return int(i) + 1;
    return 0;
}

QString TitliSoratRules::label(const QString& id) {
    const int n = number_of_symbol(id);
    return n > 0 ? LABELS[size_t(n - 1)] : id;
}
