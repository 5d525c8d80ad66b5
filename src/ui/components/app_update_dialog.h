#pragma once

#include <QWidget>

class AppUpdateCard;
class KitPanel;
class QGraphicsProxyWidget;

// The optional-update card over whatever screen shows: a dim over the whole
// window that takes every pointer event, and the card in a centred panel.
// It lives on the window's root, outside the screens, so a screen switch
// leaves it up; only the card's "Later" closes it.
class AppUpdateDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr double DEPTH = 90.0;
    static constexpr int MAX_WIDTH = 620;
    static constexpr int WINDOW_MARGIN = 48;
    static constexpr int RADIUS = 28;
    static constexpr int MARGIN = 32;
    static inline const QColor DIM = QColor(0, 0, 0, 153);

    explicit AppUpdateDialog(QWidget* parent = nullptr);
    ~AppUpdateDialog() override;

    // Puts the dialog over the stage's screen, at DEPTH in its scene.
    void open_on_stage();
    // Cancels a running installer download, then frees the dialog.
    void close();

    AppUpdateCard* card() const { return _card; }
    KitPanel* panel() const { return _panel; }
    QGraphicsProxyWidget* proxy() const { return _proxy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void _fit();

    KitPanel* _panel = nullptr;
    AppUpdateCard* _card = nullptr;
    QGraphicsProxyWidget* _proxy = nullptr;
    bool _closing = false;
};
