#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;
class QWidget;

// What a game hands the app from its own folder: the slugs it plays, its
// screen, its pictures for the lobby and the history strip, and, for a game
// the fixed catalog does not list, its own catalog row. Empty members mean
// the app's default for that piece.
struct GameModule {
    using ScreenFactory = std::function<QWidget*()>;
    // The lobby card's small picture around c at scale r.
    using CardPainter = std::function<void(QPainter& p, QPointF c, double r)>;
    // The featured page's scene around c at scale r, t seconds into its motion.
    using PicturePainter = std::function<void(QPainter& p, QPointF c, double r, double t)>;
    // A result token's body for number n at c with diameter d; the caller has
    // drawn its shadow and ring.
    using TokenPainter = std::function<void(QPainter& p, QPointF c, double d, int n, bool show_number)>;

    // What the result banner says for the game's palette.
    struct RevealTexts {
        // The outcome of result number n in words.
        std::function<QString(int n)> outcome;
        QString title = QStringLiteral("REVEALING");
        QString sub;
        QString result_sub;
    };

    // The columns of a catalog entry, for a slug the catalog does not list.
    struct CatalogRow {
        QString name;
        QString tagline;
        QString scene;
        QColor accent = Qt::white;
        QColor accent_2 = Qt::black;
        QString glyph;
        int order = 99;
    };

    QStringList slugs;
    ScreenFactory make_screen;
    CardPainter paint_card;
    PicturePainter paint_picture;
    // The result-token palette the game's screens use, and how it draws.
    QString token_palette;
    TokenPainter paint_token;
    std::optional<RevealTexts> reveal_texts;
    std::optional<CatalogRow> catalog_row;
    // What the player's history calls a bet's spot and a round's result code,
    // in the words of the game's own screen; empty for the generic wording.
    std::function<QString(const QString& spot)> bet_label;
    std::function<QString(const QString& code)> result_label;
};
