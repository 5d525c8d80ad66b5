/*
 * Keeps a hash of stakes and a list of spots in step: a spot is in both or in neither, so the list
 * alone can answer whether the slip is empty. Each method that alters the slip updates both before
 * it emits changed(), so a listener sees a consistent slip.
 */
#include "core/bet_slip.h"

#include "core/points.h"

QString BetSlip::add(const QString& spot, qint64 cents, qint64 max_cents) {
    if (cents <= 0) return QStringLiteral("Choose a chip first.");
    // The maximum applies to the spot's new total: with 300 staged and a maximum of 500, adding
    // 200 passes and 201 is refused. A maximum of 0 means no limit.
    const qint64 now = stake_for(spot);
    if (max_cents > 0 && now + cents > max_cents)
        return QStringLiteral("Maximum bet is %1 points per spot.").arg(Points::format(max_cents));
    if (!_stakes.contains(spot)) _order.append(spot);
    _stakes[spot] = now + cents;
    emit changed();
    return QString();
}

void BetSlip::subtract(const QString& spot, qint64 cents) {
    auto it = _stakes.find(spot);
    if (it == _stakes.end()) return;
    // Taking the whole stake or more drops the spot, so no zero row stays; remove() then sends the
    // signal.
    if (*it - cents <= 0) {
        remove(spot);
        return;
    }
    *it -= cents;
    emit changed();
}

void BetSlip::remove(const QString& spot) {
    if (_stakes.remove(spot) == 0) return;
    _order.removeOne(spot);
    emit changed();
}

void BetSlip::clear() {
    if (_order.isEmpty()) return;
    _stakes.clear();
    _order.clear();
    emit changed();
}

qint64 BetSlip::total() const {
    qint64 sum = 0;
    for (qint64 c : _stakes) sum += c;
    return sum;
}

QList<BetSlip::Row> BetSlip::entries() const {
    QList<Row> rows;
    rows.reserve(_order.size());
    for (const QString& spot : _order) rows.append({spot, _stakes.value(spot)});
    return rows;
}

void BetSlip::load_entries(const QList<Row>& rows) {
    _stakes.clear();
    _order.clear();
    for (const Row& row : rows) {
        if (row.spot.isEmpty() || row.cents <= 0) continue;
        // Must come before the next line, whose operator[] inserts the key.
        if (!_stakes.contains(row.spot)) _order.append(row.spot);
        _stakes[row.spot] += row.cents;
    }
    emit changed();
}

QStringList BetSlip::below_minimum(qint64 min_cents) const {
    QStringList spots;
    for (const QString& spot : _order)
        if (_stakes.value(spot) < min_cents) spots.append(spot);
    return spots;
}
