#pragma once

#include <QWidget>

class KitBox;
class KitPanel;
class QPushButton;

// The app's one dialog: a layer over the whole screen that dims it and stops
// the pointer, with a centred card holding an optional title and the rows
// the caller adds to body().
class Modal : public QWidget {
    Q_OBJECT
public:
    static constexpr int DEFAULT_WIDTH = 620;
    static constexpr int WINDOW_MARGIN = 48;
    static constexpr double FADE_SECONDS = 0.15;
    static constexpr double POP_SECONDS = 0.18;
    static constexpr double START_SCALE = 0.92;

    explicit Modal(const QString& title_text = {}, int max_width = DEFAULT_WIDTH, QWidget* parent = nullptr);

    KitBox* body() const { return _body; }
    KitPanel* card() const { return _card; }
    int max_width() const { return _max_width; }

    // Adds the dialog to parent (normally the current screen) and shows it.
    void open_on(QWidget* parent);
    QPushButton* add_close(const QString& text = QStringLiteral("Close"));
    // Emits closed, then frees the dialog.
    void close();
    bool is_closing() const { return _closing; }

    static Modal* show_message(QWidget* parent, const QString& title_text, const QString& message);
    // The topmost open dialog on screen, or null.
    static Modal* top_on(const QWidget* screen);
    // Raises w among its siblings, yet below any dialog open beside it: what
    // a screen shows on its own never covers the dialog the player opened.
    static void raise_under_dialogs(QWidget* w);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _enter();

    KitPanel* _card;
    KitBox* _body;
    int _max_width;
    bool _closing = false;
};
