#pragma once

#include <QImage>
#include <QString>

// One picture kept for the process under the key it was painted for (a
// wheel's face), under the kit's rule for kept pictures.
class KeptImage {
public:
    KeptImage();
    ~KeptImage();
    KeptImage(const KeptImage&) = delete;
    KeptImage& operator=(const KeptImage&) = delete;

    // The picture kept under key; null when another or none is kept, or
    // when nothing may be kept now.
    QImage find(const QString& key) const;
    // Keeps image under key when pictures may be kept; lets go otherwise.
    void keep(const QString& key, const QImage& image);
    void clear();

private:
    QString _key;
    QImage _image;
    int _keep_id;
};
