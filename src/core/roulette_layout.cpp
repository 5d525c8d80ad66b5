/*
 * Keeps the selected roulette variant and the round's payout overrides in one shared state, and
 * answers from it what a bet covers, whether it is legal, what it pays and where a pocket lies.
 * set_variant comes first and empties the overrides, then apply_round fills them; the other order
 * loses the round's table. Legal inside selections are generated once per variant as text, and
 * inside bets are checked by looking up that text, so selection_for defines the one accepted
 * spelling. A placed spot travels as one string: spot_id joins it, parse_spot splits it, and wins
 * and spot_label read it.
 */
#include "core/roulette_layout.h"

#include "core/fair_verifier.h"
#include "core/points.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// A payout this close (relative) to a whole number is shown as that number.
constexpr double WHOLE_TOLERANCE = 1e-5;
// The highest printed number. The grid loops stop here, so 37, which stands for 00, never enters
// them.
constexpr int TOP_NUMBER = 36;

// The overrides stay raw JSON; multipliers() checks each value when it is read, so a bad one costs
// only its own bet type.
struct VariantState {
    bool american = false;
    QJsonObject overrides;
};

VariantState& state() {
    static VariantState s;
    return s;
}

bool is_red(int n) { return std::find(RouletteLayout::RED.begin(), RouletteLayout::RED.end(), n) != RouletteLayout::RED.end(); }

QString joined(std::initializer_list<int> numbers) { return RouletteLayout::selection_for(QList<int>(numbers)); }

// Every inside selection of one variant, by bet type, in grid order.
QHash<QString, QStringList> build_inside(bool american) {
    QHash<QString, QStringList> out;
    QStringList& splits = out[RouletteLayout::SPLIT];
    // Multiples of 3 end a street, so they have no n + 1 beside them: 3 and 4 do not touch on the
    // table.
    for (int n = 1; n < TOP_NUMBER; ++n)
        if (n % 3 != 0) splits << joined({n, n + 1});
    // The neighbour in the next street is 3 higher, which makes 33-36 the last of these pairs.
    for (int n = 1; n <= TOP_NUMBER - 3; ++n) splits << joined({n, n + 3});
    QStringList& streets = out[RouletteLayout::STREET];
    QStringList& lines = out[RouletteLayout::LINE];
    for (int n = 1; n <= TOP_NUMBER - 2; n += 3) {
        streets << joined({n, n + 1, n + 2});
        // A line also takes the following street, so the last one starts at 31 (31 to 36) while
        // the last street starts at 34.
        if (n <= TOP_NUMBER - 5) lines << joined({n, n + 1, n + 2, n + 3, n + 4, n + 5});
    }
    QStringList& corners = out[RouletteLayout::CORNER];
    // n is the lowest of the four numbers: 32 gives 32-33-35-36, the last corner.
    for (int n = 1; n <= TOP_NUMBER - 4; ++n)
        if (n % 3 != 0) corners << joined({n, n + 1, n + 3, n + 4});
    constexpr int ZZ = RouletteLayout::DOUBLE_ZERO;
    if (american) {
        // 0 borders 1 and 2 while 00 borders 2 and 3, so 2 is the one number that splits with both
        // zeros.
        splits << joined({0, ZZ}) << joined({0, 1}) << joined({0, 2}) << joined({2, ZZ}) << joined({3, ZZ});
        out[RouletteLayout::TRIO] = {joined({0, 1, 2}), joined({0, 2, ZZ}), joined({2, 3, ZZ})};
        out[RouletteLayout::TOPLINE] = {joined({0, 1, 2, 3, ZZ})};
    } else {
        splits << joined({0, 1}) << joined({0, 2}) << joined({0, 3});
        out[RouletteLayout::TRIO] = {joined({0, 1, 2}), joined({0, 2, 3})};
        out[RouletteLayout::BASKET] = {joined({0, 1, 2, 3})};
    }
    return out;
}

// The first call builds both tables, whichever variant it asks for; later calls only pick one.
const QHash<QString, QStringList>& inside_of(bool american) {
    static const QHash<QString, QStringList> eu = build_inside(false);
    static const QHash<QString, QStringList> us = build_inside(true);
    return american ? us : eu;
}

const QStringList& offered_of(bool american) {
    return american ? RouletteLayout::OFFERED_TYPES_US : RouletteLayout::OFFERED_TYPES;
}

// "1", "2" or "3": the selection of a dozen or a column; 0 otherwise.
int third_of(const QString& selection) {
    if (selection.size() != 1) return 0;
    const int k = selection[0].unicode() - '0';
    return k >= 1 && k <= 3 ? k : 0;
}

// Zeros are never offered to keep, which is why outside bets lose on them: the even test n % 2 ==
// 0 would otherwise accept 0.
QList<int> numbers_where(const std::function<bool(int)>& keep) {
    QList<int> out;
    for (int n = 1; n <= TOP_NUMBER; ++n)
        if (keep(n)) out << n;
    return out;
}

// An override as the server wrote it, read as a decimal number; nullopt when
// it is not one (or not finite).
std::optional<double> override_value(const QJsonValue& value) {
    static const QRegularExpression DECIMAL(
        QStringLiteral("\\A[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\z"));
    if (!value.isString() && !value.isDouble()) return std::nullopt;
    const QString text = FairVerifier::outcome_text(value).trimmed();
    // The pattern is matched against the string as sent, not the trimmed text, so " 35" is
    // refused. JSON numbers skip this test.
    if (value.isString() && !DECIMAL.match(value.toString()).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // "1e999" fits the pattern but overflows a double, so it is turned away here.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

const QMap<QString, double>& RouletteLayout::MULTIPLIERS() {
    static const QMap<QString, double> table{
        {STRAIGHT, 36}, {SPLIT, 18}, {STREET, 12}, {TRIO, 12}, {CORNER, 9}, {BASKET, 9},
        {LINE, 6},      {DOZEN, 3},  {COLUMN, 3},  {QStringLiteral("red"), 2}, {QStringLiteral("black"), 2},
        {QStringLiteral("odd"), 2},  {QStringLiteral("even"), 2}, {QStringLiteral("low"), 2},
        {QStringLiteral("high"), 2}};
    return table;
}

const QMap<QString, double>& RouletteLayout::MULTIPLIERS_US() {
    static const QMap<QString, double> table = [] {
        QMap<QString, double> t = MULTIPLIERS();
        t.remove(BASKET);
        // The top line breaks the 36-divided-by-coverage pattern: it covers 5 numbers and pays 7,
        // not 7.2.
        t.insert(TOPLINE, 7);
        return t;
    }();
    return table;
}

// In these rows pays holds a bet type, not a text to show; rules() swaps it for the payout. The
// last two rows each stand for several bets through one type, DOZEN for columns too and "red" for
// all even money. RULES_US edits rows by index, so a change of order here must be carried over
// there.
const QList<RouletteLayout::RuleRow>& RouletteLayout::RULES() {
    static const QList<RuleRow> rows{
        {QStringLiteral("Straight"), QStringLiteral("1 number"), STRAIGHT},
        {QStringLiteral("Split"), QStringLiteral("2 numbers next to each other \u2014 chip on the line between them"),
         SPLIT},
        {QStringLiteral("Street"), QStringLiteral("3 numbers in a row \u2014 chip on the bottom line of the row"),
         STREET},
        {QStringLiteral("Trio"), QStringLiteral("0-1-2 or 0-2-3 \u2014 chip where 0 meets the two numbers"), TRIO},
        {QStringLiteral("Corner"), QStringLiteral("4 numbers \u2014 chip where four numbers meet"), CORNER},
        {QStringLiteral("First four"), QStringLiteral("0-1-2-3 \u2014 chip on the bottom line between 0 and 1"),
         BASKET},
        {QStringLiteral("Six line"),
         QStringLiteral("6 numbers (two rows) \u2014 chip on the bottom line between two rows"), LINE},
        {QStringLiteral("Dozen / Column"), QStringLiteral("12 numbers"), DOZEN},
        {QStringLiteral("Red / Black \u00b7 Odd / Even \u00b7 1\u201318 / 19\u201336"), QStringLiteral("18 numbers"),
         QStringLiteral("red")},
    };
    return rows;
}

const QList<RouletteLayout::RuleRow>& RouletteLayout::RULES_US() {
    static const QList<RuleRow> rows = [] {
        QList<RuleRow> r = RULES();
        r[0].how = QStringLiteral("1 number, 0 or 00");
        r[1].how = QStringLiteral("2 numbers next to each other (also 0-00, 0-1, 0-2, 2-00, 3-00)");
        r[3].how = QStringLiteral("0-1-2, 0-2-00 or 2-3-00 \u2014 chip where the zeros meet the numbers");
        r[5] = {QStringLiteral("Top line"), QStringLiteral("0-00-1-2-3 \u2014 chip on the bottom line between the "
                                                           "zeros and 1"),
                TOPLINE};
        return r;
    }();
    return rows;
}

bool RouletteLayout::american() { return state().american; }

// The reference is to the live state, so its contents change with the next set_variant or
// apply_round; copy it to keep one round's table.
const QJsonObject& RouletteLayout::server_multipliers() { return state().overrides; }

void RouletteLayout::set_variant(const QString& slug) {
    state().american = slug == SLUG_US;
    // Cleared even when the variant stays the same, so payouts fall back to the built-in table
    // until the next apply_round.
    state().overrides = QJsonObject();
}

QString RouletteLayout::slug() { return american() ? SLUG_US : SLUG; }

const QList<int>& RouletteLayout::wheel() { return american() ? WHEEL_US : WHEEL; }

int RouletteLayout::pockets() { return int(wheel().size()); }

QMap<QString, double> RouletteLayout::multipliers() {
    QMap<QString, double> table = american() ? MULTIPLIERS_US() : MULTIPLIERS();
    const QJsonObject& overrides = server_multipliers();
    // Walking the built-in table rather than the overrides means the server can change a payout
    // but not add a bet type: a "topline" entry is ignored in the European game. An unreadable
    // value leaves the built-in payout in place.
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!overrides.contains(it.key())) continue;
        if (const auto v = override_value(overrides.value(it.key()))) it.value() = *v;
    }
    return table;
}

QString RouletteLayout::mult_text(const QString& bet_type) {
    const double v = multipliers().value(bet_type, 0.0);
    const double whole = std::round(v);
    // The tolerance grows with the value: for 36 it is 0.00036, so 35.9999 shows as "36" while
    // 35.99 goes on to the two-decimal form.
    if (std::abs(v - whole) <= WHOLE_TOLERANCE * std::max(std::abs(v), std::abs(whole)))
        return QString::number(qint64(whole));
    // 17.5 becomes "17.50" and then "17.5". The decimal point stops the zero trimming, so "10.00"
    // ends as "10" and not "1".
    QString text = QString::number(v, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

void RouletteLayout::apply_round(const RoundRecord& round) {
    const QJsonValue entry = round.details.value(DETAILS_KEY);
    if (!entry.isObject()) return;
    const QJsonValue table = entry.toObject().value(QStringLiteral("multipliers"));
    if (!table.isObject()) return;
    // Replaces the former table rather than merging, so a type missing from the new one returns to
    // its built-in payout.
    state().overrides = table.toObject();
}

const QStringList& RouletteLayout::inside_types() { return american() ? INSIDE_TYPES_US : INSIDE_TYPES; }

bool RouletteLayout::is_inside(const QString& bet_type) { return inside_types().contains(bet_type); }

bool RouletteLayout::is_offered(const QString& bet_type) { return offered_of(american()).contains(bet_type); }

QString RouletteLayout::code(int n) { return n == DOUBLE_ZERO ? QStringLiteral("00") : QString::number(n); }

int RouletteLayout::num(const QString& code) { return num(code, american()); }

int RouletteLayout::num(const QString& code, bool american_variant) {
    // Must come before the leading-zero test below, which would refuse "00" in both variants.
    if (code == QLatin1String("00")) return american_variant ? DOUBLE_ZERO : -1;
    if (code.isEmpty() || code.size() > 2) return -1;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    if (code.size() == 2 && code[0] == QLatin1Char('0')) return -1;
    const int n = code.toInt();
    // 37 is refused as a typed code, so the integer 37 can only come from "00".
    return n <= TOP_NUMBER ? n : -1;
}

QString RouletteLayout::color(int n) {
    // The zeros are tested first because is_red is false for them and they would come out black.
    if (n == 0 || n == DOUBLE_ZERO) return QStringLiteral("green");
    return is_red(n) ? QStringLiteral("red") : QStringLiteral("black");
}

QString RouletteLayout::selection_for(QList<int> numbers) {
    // Sorting the integers, not the codes, keeps 9 before 10 and puts 00 last, as in "2-3-00". The
    // list was passed by value, so the caller's order is untouched.
    std::sort(numbers.begin(), numbers.end());
    QStringList codes;
    codes.reserve(numbers.size());
    for (const int n : numbers) codes << code(n);
    return codes.join(QLatin1Char('-'));
}

QList<int> RouletteLayout::covers(const QString& bet_type, const QString& selection) {
    return covers(bet_type, selection, american());
}

QList<int> RouletteLayout::covers(const QString& bet_type, const QString& selection, bool american_variant) {
    // A type the variant does not offer covers nothing, so it never wins.
    if (!offered_of(american_variant).contains(bet_type)) return {};
    // An unreadable code gives {-1}, which wins nothing because wins() refuses negative numbers.
    if (bet_type == STRAIGHT) return {num(selection, american_variant)};
    if (bet_type == QLatin1String("red")) return numbers_where(is_red);
    if (bet_type == QLatin1String("black")) return numbers_where([](int n) { return !is_red(n); });
    if (bet_type == QLatin1String("odd")) return numbers_where([](int n) { return n % 2 == 1; });
    if (bet_type == QLatin1String("even")) return numbers_where([](int n) { return n % 2 == 0; });
    if (bet_type == QLatin1String("low")) return numbers_where([](int n) { return n <= 18; });
    if (bet_type == QLatin1String("high")) return numbers_where([](int n) { return n >= 19; });
    if (bet_type == DOZEN) {
        const int d = third_of(selection);
        if (d == 0) return {};
        // 12 gives 11 / 12 + 1 = 1 and 13 gives 12 / 12 + 1 = 2, so the dozens change after 12 and
        // 24.
        return numbers_where([d](int n) { return (n - 1) / 12 + 1 == d; });
    }
    if (bet_type == COLUMN) {
        const int k = third_of(selection);
        if (k == 0) return {};
        // Column 3 holds the multiples of 3, hence k % 3 on the right: 3 % 3 = 0 matches 3, 6 and
        // so on to 36.
        return numbers_where([k](int n) { return n % 3 == k % 3; });
    }
    QList<int> out;
    // Only the codes are read here, not whether they form a real split or corner; is_bet decides
    // that.
    for (const QString& part : selection.split(QLatin1Char('-'))) out << num(part, american_variant);
    return out;
}

bool RouletteLayout::wins(const QString& spot, int number) {
    // Without this, a draw of -1 would match the -1 that covers() gives for an unreadable part.
    if (number < 0) return false;
    const Spot s = parse_spot(spot);
    return covers(s.type, s.selection).contains(number);
}

bool RouletteLayout::is_bet(const QString& bet_type, const QString& selection) {
    return is_bet(bet_type, selection, american());
}

bool RouletteLayout::is_bet(const QString& bet_type, const QString& selection, bool american_variant) {
    if (!offered_of(american_variant).contains(bet_type)) return false;
    if (EVEN_MONEY.contains(bet_type)) return selection.isEmpty();
    if (bet_type == DOZEN || bet_type == COLUMN) return third_of(selection) != 0;
    if (bet_type == STRAIGHT) return num(selection, american_variant) >= 0;
    // Exact text lookup enforces both the shape and the spelling: "17-20" is in the split list,
    // "20-17" is not.
    return inside_of(american_variant).value(bet_type).contains(selection);
}

QStringList RouletteLayout::selections_of(const QString& bet_type, bool american_variant) {
    if (!offered_of(american_variant).contains(bet_type)) return {};
    // One empty selection, not an empty list, so a loop over the result still meets the bet once.
    if (EVEN_MONEY.contains(bet_type)) return {QString()};
    if (bet_type == DOZEN || bet_type == COLUMN)
        return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    if (bet_type == STRAIGHT) {
        QStringList out;
        for (int n = 0; n <= TOP_NUMBER; ++n) out << code(n);
        if (american_variant) out << code(DOUBLE_ZERO);
        return out;
    }
    return inside_of(american_variant).value(bet_type);
}

QJsonObject RouletteLayout::build_bet_payload(const QString& round_uuid, const QString& bet_type,
                                              const QString& selection, qint64 stake_cents, const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), bet_type);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    // The key is left out, not sent empty, for even-money bets.
    if (!selection.isEmpty()) body.insert(QStringLiteral("selection"), selection);
    return body;
}

QString RouletteLayout::spot_id(const QString& bet_type, const QString& selection) {
    if (EVEN_MONEY.contains(bet_type)) return bet_type;
    return bet_type + QLatin1Char(':') + selection;
}

RouletteLayout::Spot RouletteLayout::parse_spot(const QString& spot) {
    const qsizetype colon = spot.indexOf(QLatin1Char(':'));
    // Splits at the first colon only: "split:17-20" gives type "split" and selection "17-20".
    if (colon >= 0) return {spot.left(colon), spot.mid(colon + 1)};
    if (EVEN_MONEY.contains(spot)) return {spot, QString()};
    return {STRAIGHT, spot};
}

QList<RouletteLayout::RuleRow> RouletteLayout::rules() {
    QList<RuleRow> rows = american() ? RULES_US() : RULES();
    // rows is a copy, so the shared table keeps its bet types for the next call, which may meet
    // other overrides.
    for (RuleRow& row : rows) row.pays = mult_text(row.pays) + QStringLiteral("\u00d7");
    return rows;
}

QString RouletteLayout::zero_rule() { return american() ? ZERO_RULE_US : ZERO_RULE; }

QList<qint64> RouletteLayout::chip_values(qint64 min_cents, qint64 max_cents) {
    QList<qint64> out;
    for (const qint64 points : CHIP_VALUES) {
        const qint64 cents = points * 100;
        // A limit of 0 or less means no limit. With 2500 and 20000 cents, the 50 and 100 point
        // chips remain, as 5000 and 10000 cents.
        if ((min_cents <= 0 || cents >= min_cents) && (max_cents <= 0 || cents <= max_cents)) out << cents;
    }
    // When no chip fits, the minimum stake itself becomes the one chip, so a minimum of 600000
    // cents gives {600000}.
    if (out.isEmpty() && min_cents > 0) out << min_cents;
    return out;
}

QString RouletteLayout::spot_label(const QString& spot) {
    static const QHash<QString, QString> INSIDE_NAMES{{SPLIT, QStringLiteral("Split")},
                                                      {STREET, QStringLiteral("Street")},
                                                      {CORNER, QStringLiteral("Corner")},
                                                      {LINE, QStringLiteral("Six line")},
                                                      {TRIO, QStringLiteral("Trio")}};
    const Spot s = parse_spot(spot);
    if (s.type == STRAIGHT) return QStringLiteral("Number ") + s.selection;
    if (s.type == DOZEN) {
        switch (third_of(s.selection)) {
        case 1: return QStringLiteral("1st 12");
        case 2: return QStringLiteral("2nd 12");
        case 3: return QStringLiteral("3rd 12");
        default: return QStringLiteral("Dozen");
        }
    }
    if (s.type == COLUMN) return QStringLiteral("Column ") + s.selection;
    if (s.type == QLatin1String("low")) return QStringLiteral("1\u201318");
    if (s.type == QLatin1String("high")) return QStringLiteral("19\u201336");
    if (INSIDE_NAMES.contains(s.type)) {
        QString numbers = s.selection;
        return INSIDE_NAMES.value(s.type) + QLatin1Char(' ') + numbers.replace(QLatin1Char('-'), QLatin1Char('/'));
    }
    if (s.type == BASKET) return QStringLiteral("First four 0/1/2/3");
    if (s.type == TOPLINE) return QStringLiteral("Top line 0/00/1/2/3");
    // Reached by a spot that begins with a colon; a wholly empty spot was already read as a
    // straight bet.
    if (s.type.isEmpty()) return QString();
    return s.type.left(1).toUpper() + s.type.mid(1);
}

int RouletteLayout::pocket_index(int n) { return int(wheel().indexOf(n)); }

double RouletteLayout::pocket_angle(int n) {
    const int index = pocket_index(n);
    // A number without a pocket gets 0.0, the same angle as pocket 0; pocket_index tells the two
    // apart.
    return index < 0 ? 0.0 : TWO_PI * index / pockets();
}

int RouletteLayout::number_at_angle(double radians) {
    double a = std::isfinite(radians) ? std::fmod(radians, TWO_PI) : 0.0;
    // fmod keeps the sign of its input, so a negative angle is moved up one turn.
    if (a < 0) a += TWO_PI;
    const int count = pockets();
    // Adding 0.5 before floor picks the nearest pocket centre. Past the middle of the last gap
    // this gives count itself, and the modulo wraps it to index 0: with 37 pockets, 36.6 becomes
    // 37 and then 0.
    const int index = int(std::floor(a / TWO_PI * count + 0.5)) % count;
    return wheel().at(index);
}

QPoint RouletteLayout::grid_position(int n) {
    if (n < 1 || n > TOP_NUMBER) return {-1, -1};
    // Each column holds three numbers with the lowest in row 2: 1 is at (0, 2), 3 at (0, 0), 17 at
    // (5, 1) and 36 at (11, 0).
    return {(n - 1) / 3, 2 - (n - 1) % 3};
}
