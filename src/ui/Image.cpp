#include "ui/Image.h"

#include "platform/Log.h"

#include <QFile>
#include <QHash>

// The artwork lives in its own static library; this pulls its resource initialiser into every
// program that shows a picture.
static void initArtwork()
{
    Q_INIT_RESOURCE(murmur_images);
}

namespace ui {

namespace {

void ensureArtwork()
{
    static const bool done = (initArtwork(), true);
    Q_UNUSED(done);
}

} // namespace

QString Image::resourcePath(const QString& name)
{
    return QStringLiteral(":/images/") + name;
}

bool Image::exists(const QString& name)
{
    ensureArtwork();
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QPixmap Image::named(const QString& name)
{
    ensureArtwork();
    static QHash<QString, QPixmap> cache;
    if (name.isEmpty())
        return {};
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QPixmap pixmap(resourcePath(name));
    if (pixmap.isNull())
        Log::write("No picture named %@", name);
    cache.insert(name, pixmap);
    return pixmap;
}

} // namespace ui
