#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;

// The whole deck painted once into one shared picture of fixed cells: the
// 52 faces (column = rank, row = suit, in the rules' order) and one back in
// column 0 of row 4. Both card games cut every card from it. A card screen
// keeps one instance as a child; the first instance paints, later ones reuse
// the picture, and the picture goes with the last instance.
class CardAtlas : public QObject {
    Q_OBJECT
public:
    static constexpr int CW = 128;
    static constexpr int CH = 180;
    static constexpr int COLS = 13;
    static constexpr int ROWS = 5;
    static constexpr int WIDTH = CW * COLS;   // 1664
    static constexpr int HEIGHT = CH * ROWS;  // 900
    static inline const QColor RED = QColor(0xc1121f);
    static inline const QColor BLACK = QColor(0x161616);
    static inline const QColor STOCK = QColor(0xfbf7ec);
    static inline const QColor STOCK_EDGE = QColor(0xe3dccb);

    struct Pip {
        double x;
        double y;
    };
    // Pip positions of 2..10 as fractions of the pip area (y 0 at the top).
    static const std::array<QList<Pip>, 9>& pips();
    static const QList<Pip>& pips_of(int value);

    explicit CardAtlas(QObject* parent = nullptr);
    ~CardAtlas() override;

    // The shared picture, null while no instance lives.
    static QImage texture();
    // Paints of the whole atlas so far, for developer checks.
    static int renders();
    // The cell of a card code; the back's cell for anything else.
    static QRect region(const QString& card);
    static constexpr QRect back_region() { return {0, CH * 4, CW, CH}; }

    // The part cut (atlas pixels) of card's cell into target; the back's cell
    // for a code that is no card. The card is kept painted at the device
    // pixels it covers (a few sizes of the cards last drawn), so it looks the
    // same on any window scale as painted straight; with kept pictures off it
    // is painted afresh. Nothing while no instance lives.
    static void draw(QPainter& p, const QRectF& target, const QString& card, const QRectF& cut);
    // Bytes of cards kept at most; the ones drawn longest ago go first.
    static constexpr qint64 KEPT_BUDGET = 24LL * 1024 * 1024;
    // Paints of single cards at device size so far, and the bytes they keep.
    static int card_renders();
    static qint64 kept_bytes();

    // The whole atlas on a transparent canvas of WIDTH x HEIGHT.
    static void paint(QPainter& p);
    // One face into the card rectangle r (the cell shrunk by 2 pixels).
    static void paint_face(QPainter& p, const QRectF& r, const QString& card);
    static void paint_back(QPainter& p, const QRectF& r);

    // A plain face into r without the picture, turned rot radians about r's
    // centre, with a soft shadow; no second index and no back.
    static void draw_card_simple(QPainter& p, const QRectF& r, const QString& card, double rot = 0.0);
    // The suit symbol S, H, D or C centred on c, s tall, in col; turned half
    // a turn when down; nothing for another letter.
    static void _suit(QPainter& p, const QString& suit, QPointF c, double s, const QColor& col, bool down = false);

signals:
    void ready_to_draw();
};
