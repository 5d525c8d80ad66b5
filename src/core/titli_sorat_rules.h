#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>

// Titli Sorat: a round draws one of twelve picture symbols and a bet on that
// symbol wins. The symbol order is the board's, the derivation's and the
// numbering (position + 1) the shared result widgets carry. This class is also
// the one way the app reaches the symbols' pictures: stills, animation sheets
// and frame timing, with caches that follow the image objects handed out.
class TitliSoratRules {
public:
    TitliSoratRules() = delete;

    static inline const QString SLUG = QStringLiteral("titli-sorat-12");
    static inline const QString BET_TYPE = QStringLiteral("symbol");
    static inline const QString ALGORITHM = QStringLiteral("TS12-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("titli_sorat");
    // Blocks of the derivation: "<base>:titli:<block>".
    static inline const QString GAME_WORD = QStringLiteral("titli");
    static constexpr int COUNT = 12;
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

    static inline const std::array<QString, COUNT> IDS{
        QStringLiteral("rabbit"),       QStringLiteral("umbrella"), QStringLiteral("pigeon"), QStringLiteral("ball"),
        QStringLiteral("butterfly"),    QStringLiteral("sun"),      QStringLiteral("rose"),   QStringLiteral("diya"),
        QStringLiteral("spinning_top"), QStringLiteral("cow"),      QStringLiteral("kite"),   QStringLiteral("bucket"),
    };
    static inline const std::array<QString, COUNT> LABELS{
        QStringLiteral("Khargosh"), QStringLiteral("Chhatri"), QStringLiteral("Kabootar"), QStringLiteral("Gend"),
        QStringLiteral("Titli"),    QStringLiteral("Suraj"),   QStringLiteral("Gulab"),    QStringLiteral("Diya"),
        QStringLiteral("Bhowra"),   QStringLiteral("Gaay"),    QStringLiteral("Patang"),   QStringLiteral("Balti"),
    };
    static inline const std::array<QString, COUNT> HINDI{
        QStringLiteral("खरगोश"), QStringLiteral("छतरी"), QStringLiteral("कबूतर"),  QStringLiteral("गेंद"),
        QStringLiteral("तितली"), QStringLiteral("सूरज"), QStringLiteral("गुलाब"),  QStringLiteral("दीया"),
        QStringLiteral("लट्टू"),  QStringLiteral("गाय"),  QStringLiteral("पतंग"),   QStringLiteral("बाल्टी"),
    };
    // Each id to its number 1..12.
    static const QHash<QString, int>& CODE_MAP();

    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"), QStringLiteral("Tap one or more of the 12 symbols while betting is open. Only PLACE "
                                               "BET sends your bets.")},
        {QStringLiteral("Reveal"), QStringLiteral("After 00:00 the chamber reveals the symbol the server drew for the "
                                                  "round. The fast-changing symbols before it are only a show.")},
        {QStringLiteral("Win"), QStringLiteral("Each bet on the winning symbol pays its stake \u00d7 the multiplier "
                                               "shown (stake included).")},
    };

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

    // The device check: derived_outcome is the derived symbol's label,
    // derived its number, symbol its id (empty when not available).
    struct Check : FairnessCheck {
        QString symbol;
    };

    // A symbol's animation: equal square frames side by side in one sheet;
    // each frame is a region of the sheet, never a copy.
    struct Anim {
        QImage sheet;
        int frames = 0;
        QList<QRect> frame_rects;
        bool is_empty() const { return frames <= 0; }
    };

    static bool is_symbol(const QString& s);
    static int index_of(const QString& s);
    static QString symbol_of_number(int n);
    static QString label(const QString& s);
    // The Devanagari name; empty for anything that is no id.
    static QString hindi(const QString& s);

    // The body of one bet. Never a payout or multiplier: the server sets those.
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& symbol, qint64 stake_cents,
                                         const QString& key);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // details.titli_sorat.multiplier: a text unchanged, a number in decimal;
    // empty when missing or null.
    static QString multiplier_text(const RoundRecord& round);
    static QString result_symbol(const ResultRecord& row);

    static QString derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The symbol of any block stream (block(b) is the 32-byte digest of block
    // b); words at or above the limit almost never occur in a real stream, so
    // tests drive them through here. Empty for a digest of another size.
    static QString symbol_of(const std::function<QByteArray(int block)>& block);
    static Check verify(const FairnessRecord& f);

    // Where pictures come from by name ("titli/anim/rose", "titli/rose"); the
    // effects service installs its texture lookup. Without one there is none.
    static void set_texture_source(std::function<QImage(const QString&)> source);

    static QImage texture(const QString& s);
    static Anim anim(const QString& s);
    // The sheet region the still is cut from; empty without a sheet.
    static QRectF still_rect(const QString& s);
    static QRectF anim_rect(const QString& s, const QRectF& rect);
    static int loop_frame(const QString& s, double t);
    static int still_frame(const QString& s);
    static int anim_frame(int frames, double t, double fps = 11.0, double rest = 0.55);
    static void release_cache();

    // The art tables; an id missing from one takes its default.
    static double anim_zoom(const QString& s);
    static double anim_fps(const QString& s);
    static double anim_rest(const QString& s);
    static bool anim_pingpong(const QString& s);
    // {first, last}; {-1, -1} for the whole sheet.
    static QPair<int, int> anim_loop(const QString& s);
};
