/*
 * Holds one image with its key and registers clear() with ProcessPictures, so that let_go_all can
 * empty it.
 */
#include "games/kit/pieces/kept_image.h"

#include "games/kit/pieces/process_pictures.h"

KeptImage::KeptImage() : _keep_id(ProcessPictures::add_keep([this] { clear(); })) {}

// The registered callback captures this, so it must not outlive the object.
KeptImage::~KeptImage() { ProcessPictures::remove_keep(_keep_id); }

QImage KeptImage::find(const QString& key) const {
    return ProcessPictures::keeping() && key == _key ? _image : QImage();
}

void KeptImage::keep(const QString& key, const QImage& image) {
    if (!ProcessPictures::keeping()) {
        clear();
        return;
    }
    _key = key;
    _image = image;
}

void KeptImage::clear() {
    _key.clear();
    _image = QImage();
}
