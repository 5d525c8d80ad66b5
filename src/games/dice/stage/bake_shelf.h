#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Texture;

// Painted table pictures kept for the process by what they show, so that a
// table opened again shows its felt without painting it again (nor, the GL
// context being kept, uploading it again). A shelf keeps its few most
// recently asked-for pictures, none when the kit's rule for kept pictures
// says so (at LOW quality). The textures it hands out are shared: a picture is
// never repainted in place, another key gets another texture. Pictures are
// kept as RGBA8888_Premultiplied, the layout uploads take.
class BakeShelf {
public:
    explicit BakeShelf(int capacity);
    ~BakeShelf();
    BakeShelf(const BakeShelf&) = delete;
    BakeShelf& operator=(const BakeShelf&) = delete;

    // The texture showing key's picture: the kept one, or paint()'s picture
    // in a new mipmapped texture (kept unless at LOW). Given repaint (which
    // paints the same picture and needs nothing that may go before the
    // texture does), neither the shelf nor the texture holds the picture
    // once it is uploaded.
    std::shared_ptr<Texture> texture(const QString& key, const std::function<QImage()>& paint,
                                     const std::function<QImage()>& repaint = {});
    // The texture kept under key, if there is one (none at LOW).
    std::shared_ptr<Texture> kept_texture(const QString& key);
    // key's picture: the kept one, or paint()'s (kept unless at LOW). For
    // layers a stage uploads itself; it shares the kept picture's pixels.
    QImage picture(const QString& key, const std::function<QImage()>& paint);
    // Pictures painted for this shelf since the process began.
    int paints() const { return _paints; }
    int kept() const { return int(_shelf.size()); }
    void clear() { _shelf.clear(); }

private:
    struct Entry {
        QString key;
        QImage picture;
        std::shared_ptr<Texture> texture;  // made from picture when first asked for
    };
    // paint()'s picture in the layout uploads take.
    static QImage _painted(const std::function<QImage()>& paint);
    // key's entry, moved to the front; null when missing.
    Entry* _front(const QString& key);
    // key's entry at the front, painted when missing; null when not kept (at LOW).
    Entry* _entry(const QString& key, const std::function<QImage()>& paint, QImage& painted);
    int _capacity;
    int _keep_id;
    int _paints = 0;
    std::vector<Entry> _shelf;  // the most recently asked-for first
};
