#pragma once

#include <QGraphicsProxyWidget>
#include <QRegion>

#include <optional>

// The item holding the stage's screen. It renders the screen for the parts
// of the window being repainted rather than for their bounding rectangle, so
// a frame that changes two small things far apart repaints neither the
// widgets between them nor the backdrop under them.
class StageProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

    // The region of the view's viewport being painted, set around each paint
    // (empty after it). Whether the screen covers itself is worked out once
    // for that paint: the backdrop and the screen both ask.
    void set_exposed(const QRegion& viewport_region);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Whether the screen paints every pixel of its rectangle opaquely: it,
    // or a shown widget within it over all of it, tells Qt so
    // (Qt::WA_OpaquePaintEvent), and it is drawn straight, neither faded nor through a kept picture.
    // Nothing under it then needs painting: not the window's backdrop, not
    // the screen's own background.
    bool covers_itself() const;

private:
    bool _find_cover() const;

    QRegion _exposed;
    std::optional<bool> _covers;
};
