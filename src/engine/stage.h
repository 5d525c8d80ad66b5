#pragma once

#include <QGraphicsView>
#include <QPointer>
#include <QSize>

#include <vector>

class QGraphicsScene;
class StageProxy;

// The window's content: the current screen widget laid out at its base size
// and scaled to the window. KEEP letterboxes; EXPAND grows the base size along
// the window's longer side so the screen fills the window; KEEP_WIDTH keeps
// the base width and lets the height follow the window's shape; GROW is
// EXPAND that never zooms past 1: a bigger window gives the screen more room.
class Stage : public QGraphicsView {
    Q_OBJECT
public:
    enum class Aspect { KEEP, EXPAND, KEEP_WIDTH, GROW };

    explicit Stage(QWidget* parent = nullptr);
    ~Stage() override;

    static Stage* instance();

    // Shows screen (the stage takes ownership); the previous screen is deleted.
    void set_screen(QWidget* screen);
    QWidget* screen() const { return _screen; }

    void set_base_size(QSize base, Aspect aspect = Aspect::KEEP);
    QSize base_size() const { return _base; }
    // The size the screen is laid out at (the base size widened under EXPAND).
    QSize content_size() const { return _content; }
    double scale() const { return _scale; }

    // Asks for area of widget (widget pixels; all of it when empty) to be
    // repainted as a rectangle of its own. Qt gathers every update() of one
    // screen into their bounding rectangle before the window hears of it, so
    // a timer in the top bar and a chip in the bottom bar repaint all that
    // lies between them; a widget that changes every frame apart from the
    // rest of its screen marks its change here instead. Where a kept picture
    // or a graphics effect holds what the widget showed, and off a stage, it
    // is the widget's own update().
    static void update_apart(QWidget* widget, const QRect& area = {});

    // The most rectangles one repaint hands the view: given fifty or more at
    // once (what it already holds counted in) it repaints their bounds, so
    // many small changes are merged into this many, with room to spare.
    static constexpr int MOST_APART = 40;

signals:
    void content_resized(QSize size);
    // The screen's scale or its place in the window may have changed: what
    // a widget worked out about its device pixels no longer holds.
    void placement_changed();

protected:
    // Every exposed pixel gets the opaque backdrop, so the viewport needs no
    // background of its own under it.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fit();
    void _add_apart(const QRectF& scene_rect);
    void _flush_apart();

    QGraphicsScene* _scene;
    StageProxy* _proxy = nullptr;
    QPointer<QWidget> _screen;
    QSize _base{1280, 720};
    QSize _content{1280, 720};
    Aspect _aspect = Aspect::KEEP;
    double _scale = 1.0;
    // Scene rectangles marked apart since the last repaint, and whether
    // they are on their way to the view.
    std::vector<QRect> _apart;
    bool _apart_queued = false;
};
