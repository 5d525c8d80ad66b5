/*
 * Turns an accounts file into a checked list of accounts, and copies one schedule to each game in
 * the catalog. Loading reads the file and hands its bytes to the parser, which stops at the first
 * bad entry; the loader then puts the path in front of the parser's reason.
 */
#include "devserver/dev_server_config.h"

#include "core/points.h"
#include "devserver/dev_game_catalog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

bool DevServerConfig::parse_accounts(const QByteArray& json, QList<DevAccount>* out,
                                     QString* error) {
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QString("not a JSON object (%1)").arg(perr.errorString());
        return false;
    }
    const QJsonValue list = doc.object().value("accounts");
    if (!list.isArray()) {
        *error = "no \"accounts\" list";
        return false;
    }
    // Entries gather here and reach *out only after the whole list has passed, so a refused file
    // leaves the caller's list as it was.
    QList<DevAccount> accounts;
    QSet<QString> seen;
    int index = 0;
    for (const QJsonValue& v : list.toArray()) {
        // Counted from 1 for the message: a bad first entry is reported as "account 1".
        ++index;
        // An entry that is not an object becomes an empty one, and so fails the username check
        // below.
        const QJsonObject o = v.toObject();
        DevAccount a;
        a.username = o.value("username").toString().trimmed();
        a.password = o.value("password").toString();
        a.role = o.value("role").toString("player");
        a.name = o.value("name").toString();
        // A missing balance means 0, while a negative result is refused below.
        a.balance_cents = o.contains("balance") ? Points::parse(o.value("balance")) : 0;
        if (a.username.isEmpty() || a.password.isEmpty()) {
            *error = QString("account %1 needs a username and a password").arg(index);
            return false;
        }
        if (a.balance_cents < 0) {
            *error = QString("account \"%1\" has an invalid balance").arg(a.username);
            return false;
        }
        // Names are compared after trimming but with case kept: " bob" repeats "bob", "Bob" does
        // not.
        if (seen.contains(a.username)) {
            *error = QString("account \"%1\" is listed twice").arg(a.username);
            return false;
        }
        seen.insert(a.username);
        accounts.append(a);
    }
    *out = accounts;
    return true;
}

bool DevServerConfig::load_accounts(const QString& path, QList<DevAccount>* out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QString("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    QString why;
    if (!parse_accounts(f.readAll(), out, &why)) {
        *error = QString("%1: %2").arg(path, why);
        return false;
    }
    return true;
}

void DevServerConfig::set_schedule_for_all(const DevSchedule& schedule) {
    // Replaces a schedule already set for that slug.
    for (const DevGameInfo& g : DevGameCatalog::games()) play.schedules.insert(g.slug, schedule);
}
