#pragma once

#include <QWidget>

// A two-tone gold headline: a dark gold copy with an outline and glow, and a
// light copy over its top half, so the letters are light above and dark
// below. Urgent turns it red.
class GoldTitle : public QWidget {
    Q_OBJECT
public:
    explicit GoldTitle(int px, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void set_text(const QString& text);
    bool urgent() const { return _urgent; }
    void set_urgent(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _px;
    QString _text;
    bool _urgent = false;
};
