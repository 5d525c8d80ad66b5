/*
 * Measures and paints label text, either by QLabel's rules or, once an outline or breaking inside
 * words is on, through a QTextLayout set up here. paintEvent first asks whether the picture may be
 * kept; if so, a key spelling out the text's look goes with the drawing, so a changed look gives a
 * changed key. The size hints and heightForWidth add the same room for the outline that the custom
 * painting takes off again, so the two sides must change together.
 */
#include "ui/kit_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

// Plain text always: labels show what the server, a file or the player sent,
// which must never be read as markup (styled text, images from disk).
KitLabel::KitLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

QString KitLabel::plain_tip(const QString& text) {
    // Escaping turns "<b>" into characters to show. Empty text stays empty, because the conversion
    // would wrap it in a paragraph and give a tooltip with nothing in it.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void KitLabel::set_color(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

QColor KitLabel::color() const { return palette().color(QPalette::WindowText); }

void KitLabel::set_outline(const QColor& color, int px) {
    _outline = color;
    // A negative width counts as no outline. The size hints depend on this value, so the layout is
    // told as well as the paint.
    _outline_px = std::max(0, px);
    updateGeometry();
    update();
}

void KitLabel::set_keeps_picture(bool on) {
    _keeps_picture = on;
    if (!on) _kept.clear();
    update();
}

void KitLabel::set_break_anywhere(bool on) {
    _break_anywhere = on;
    // _layout looks at the break mode only while word wrap is on. Switching this off again leaves
    // word wrap on.
    if (on) setWordWrap(true);
    updateGeometry();
    update();
}

// Serves both heightForWidth and _paint_custom, so the height measured is the height drawn as long
// as both pass the same inner width.
double KitLabel::_layout(QTextLayout& layout, double width) const {
    QTextOption option(alignment());
    if (!wordWrap())
        option.setWrapMode(QTextOption::NoWrap);
    else
        option.setWrapMode(_break_anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Margins and outline can use up the whole width: 4 wide with a 3 px outline leaves -2,
        // which becomes 1 here.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int KitLabel::heightForWidth(int width) const {
    if (!_custom()) return QLabel::heightForWidth(width);
    QTextLayout layout(text());
    const QMargins m = contentsMargins();
    // Rounded up so the last line isn't cut: a text 40.2 high with a 3 px outline and no margins
    // gives 41 + 3 = 44.
    return int(std::ceil(_layout(layout, width - m.left() - m.right() - 2 * _outline_px))) + m.top() + m.bottom() +
           _outline_px;
}

QSize KitLabel::sizeHint() const {
    QSize s = QLabel::sizeHint();
    if (_outline_px > 0) s += QSize(_outline_px * 2, _outline_px);
    return s;
}

QSize KitLabel::minimumSizeHint() const {
    // Text that may break anywhere can be squeezed to about four average characters, below its
    // longest word: at 9 px a character and a 2 px outline, 36 + 4 = 40.
    if (_break_anywhere) {
        const QFontMetrics fm(font());
        return QSize(fm.averageCharWidth() * 4 + 2 * _outline_px, fm.height() + _outline_px);
    }
    QSize s = QLabel::minimumSizeHint();
    if (_outline_px > 0) s += QSize(_outline_px * 2, _outline_px);
    return s;
}

bool KitLabel::_can_keep() const {
    if (!_keeps_picture || text().isEmpty()) return false;
    // Custom text never goes through QLabel's painting, so the checks below, for what _paint_plain
    // can't reproduce, don't concern it.
    if (_custom()) return true;
    // What QLabel would paint through its text control, an indent or a mnemonic.
    if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    if (indent() > 0 || frameWidth() > 0 || buddy()) return false;
    // A style sheet may colour the text by state.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (!w->styleSheet().isEmpty()) return false;
    return true;
}

// Whatever changes the painted text must be part of this key, or a kept picture could be shown
// after the look has changed.
QString KitLabel::_look_key() const {
    const QRect c = contentsRect();
    // The colours as this paint would resolve them (window active or not,
    // enabled or not), in the colour group a style option would pick.
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    const QPalette& palette = this->palette();
    // Spelling out a font builds a string, so it is done only when the font differs from the last
    // one.
    if (font() != _key_font) {
        _key_font = font();
        _font_key = _key_font.key();
    }
    // Numbers go in as raw 16-bit units: the key is only ever compared, and
    // formatting a dozen numbers for each label on every frame shows.
    QString key;
    // Two separators and thirteen numbers of two units each take 28 units, so 48 is enough to fill
    // the key without growing it.
    key.reserve(text().size() + _font_key.size() + 48);
    key += text();
    key += QLatin1Char('|');
    key += _font_key;
    key += QLatin1Char('|');
    const auto put = [&key](quint32 v) {
        key += QChar(char16_t(v >> 16));
        key += QChar(char16_t(v & 0xffff));
    };
    put(palette.color(group, foregroundRole()).rgba());
    put(palette.color(group, QPalette::Light).rgba());
    put(color().rgba());
    // Both facts in one number without a clash: active and enabled gives 1, disabled 2, inactive
    // and enabled 5.
    put(quint32(group) * 2 + quint32(isEnabled()));
    for (const int v : {c.x(), c.y(), c.width(), c.height(), margin(), int(alignment()), _outline_px})
        put(quint32(v));
    put(_outline.rgba());
    put(quint32(wordWrap()) * 2 + quint32(_break_anywhere));
    return key;
}

void KitLabel::paintEvent(QPaintEvent* event) {
    if (!_can_keep()) {
        if (!_custom() || text().isEmpty()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        _paint_custom(p);
        return;
    }
    QPainter p(this);
    // The callback has to draw with the painter it is handed, not with p, since that painter may
    // belong to a picture.
    _kept.draw(p, rect(), _look_key(), [this](QPainter& q) {
        if (_custom())
            _paint_custom(q);
        else
            _paint_plain(q);
    });
}

// As QLabel paints plain text without an indent, a frame or a mnemonic.
void KitLabel::_paint_plain(QPainter& p) const {
    const int m = margin();
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // Left means the leading side here: for right-to-left text it becomes right, unless the
    // alignment holds AlignAbsolute.
    int align = int(QStyle::visualAlignment(direction, alignment()));
    if (wordWrap()) align |= Qt::TextWordWrap;
    align |= direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft;
    QStyleOption option;
    option.initFrom(this);
    p.setFont(font());
    style()->drawItemText(&p, area, align, option.palette, isEnabled(), text(), foregroundRole());
}

void KitLabel::_paint_custom(QPainter& p) {
    // Lay the text out ourselves so the outline and long words follow the
    // wrapping and the alignment.
    const QRectF area =
        QRectF(contentsRect()).adjusted(_outline_px, _outline_px / 2.0, -_outline_px, -_outline_px / 2.0);
    QTextLayout layout(text());
    const double height = _layout(layout, area.width());
    double top = area.top();
    // Text taller than the area spills out evenly when centred: 50 in an area of 40 starts 5 above
    // it.
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2.0;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (_outline_px <= 0) {
        p.setPen(color());
        layout.draw(&p, QPointF(area.left(), top));
        p.restore();
        return;
    }
    // The colours are left out because they only matter in the fills below: a new colour reuses
    // the paths.
    const QString key = text() + QLatin1Char('|') + font().key() + QLatin1Char('|') +
                        QString::number(area.left()) + QLatin1Char(',') + QString::number(top) + QLatin1Char(',') +
                        QString::number(area.width()) + QLatin1Char(',') + QString::number(area.height()) +
                        QLatin1Char('|') + QString::number(int(alignment())) + QLatin1Char('|') +
                        QString::number(_outline_px) + QLatin1Char(wordWrap() ? 'w' : '-') +
                        QLatin1Char(_break_anywhere ? 'b' : '-');
    if (key != _path_key) {
        QPainterPath path;
        const QFontMetricsF fm(font());
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // The space a line was wrapped at still belongs to that line; left in, it would push
            // centred and right-aligned text to the left.
            const QString part = text().mid(line.textStart(), line.textLength()).trimmed();
            const double w = fm.horizontalAdvance(part);
            double x = area.left();
            if (alignment() & Qt::AlignHCenter)
                x += (area.width() - w) / 2.0;
            else if (alignment() & Qt::AlignRight)
                x += area.width() - w;
            // addText takes the baseline, not the top: top 10, line at 30 and ascent 22 put it at
            // 62.
            path.addText(QPointF(x, top + line.y() + line.ascent()), font(), part);
        }
        QPainterPathStroker stroker(QPen(_outline, _outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        _outline_path = stroker.createStroke(path);
        _text_path = path;
        _path_key = key;
    }
    // The outline goes first. Its stroke straddles the glyph edges, and the text filled over it
    // hides the inner half, so about 2 px of a 4 px outline show.
    p.fillPath(_outline_path, _outline);
    p.fillPath(_text_path, color());
    p.restore();
}
