// A game's bet ledger: the input is the ledger file as found on disk, then
// (after a "\n#rows\n" line) a listing of bets as the server answers it. The
// file is loaded, the listing merged, the ledger saved and loaded again: what
// was written must read back whole, with every open entry as it was.
#include "core/api_result.h"
#include "core/bet_ledger.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

const QByteArray ROWS_MARK = "\n#rows\n";

int kept_aside(const QDir& dir) { return int(dir.entryList({"*.corrupt*"}, QDir::Files).size()); }

QString describe(const LedgerEntry& e) {
    return QString::fromUtf8(QJsonDocument(e.to_json()).toJson(QJsonDocument::Compact));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype mark = input.indexOf(ROWS_MARK);
    const QByteArray file_data = mark < 0 ? input : input.left(mark);
    const QByteArray listing = mark < 0 ? QByteArray() : input.mid(mark + ROWS_MARK.size());

    QTemporaryDir tmp;
    FUZZ_CHECK(tmp.isValid(), "no temporary folder");
    const QDir dir(tmp.path());
    const QString path = dir.filePath(BetLedger::file_name_for("lucky-ball"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(file_data) == file_data.size(), path);
    }

    BetLedger ledger(path);
    ledger.set_time_source([] { return qint64(1'767'225'600); });
    const QJsonArray rows = ApiResult::from_response(200, QString::fromUtf8(listing), 0, 0).rows();
    ledger.apply_server_bets(rows, QStringLiteral("lucky-ball"));
    if (!rows.isEmpty()) ledger.apply_server_bet(rows.first().toObject(), QStringLiteral("lucky-ball"));
    FUZZ_CHECK(ledger.save(), "save failed");

    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly), path);
    const QByteArray written = f.readAll();
    f.close();
    FUZZ_CHECK(written == ledger.to_file_data(), "the file is not what the ledger holds");
    FUZZ_CHECK(QJsonDocument::fromJson(written).isObject(), QString::fromUtf8(written));

    // What this ledger wrote never reads as damaged.
    const int aside = kept_aside(dir);
    const BetLedger reloaded(path);
    FUZZ_CHECK(kept_aside(dir) == aside, "its own file was kept aside as damaged: " + QString::fromUtf8(written));

    const QList<LedgerEntry> before = ledger.open_entries();
    const QList<LedgerEntry> after = reloaded.open_entries();
    FUZZ_CHECK(before.size() == after.size(),
               QStringLiteral("%1 open entries, %2 read back").arg(before.size()).arg(after.size()));
    for (qsizetype i = 0; i < before.size(); ++i)
        FUZZ_CHECK(before[i] == after[i], describe(before[i]) + "\n  read back as\n  " + describe(after[i]));
    FUZZ_CHECK(reloaded.to_file_data() == written, "read back, it writes another text");
    return 0;
}
