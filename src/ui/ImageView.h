#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace ui {

// A picture from the artwork, by file name, stretched to the view's frame. Made with a name, the
// view takes the picture's own size.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    ImageView(const QString& imageName, QWidget* parent = nullptr);

    void setImage(const QString& imageName);
    QString imageName() const { return m_name; }
    QPixmap image() const { return m_pixmap; }
    // Tiles the picture instead of stretching it, as a patterned background does.
    void setTiled(bool tiled);
    void sizeToFit();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QPixmap m_pixmap;
    bool m_tiled = false;
};

} // namespace ui
