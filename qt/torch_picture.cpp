/*
 * Paints an SVG centred in its widget and describes it to screen readers as an image. pictureRect
 * decides the place for both: painting renders into it, and the accessible object derives the
 * image's size and screen position from it. Its side follows the owning window's scale, read
 * afresh at each call.
 */
#include "torch_picture.h"

#include "qt/secondary_window.h"
#include "qt/vellicor_icon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace vellicor {

namespace {

// An image named by the picture's accessible name; a plain widget would be a filler.
class TorchPictureAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit TorchPictureAccessible(TorchPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ImageInterface) {
            return static_cast<QAccessibleImageInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString imageDescription() const override { return widget()->accessibleName(); }
    [[nodiscard]] QSize imageSize() const override {
        return picture().pictureRect().size().toSize();
    }
    [[nodiscard]] QPoint imagePosition() const override {
        return picture().mapToGlobal(picture().pictureRect().topLeft().toPoint());
    }

private:
    [[nodiscard]] const TorchPicture& picture() const {
        // The cast holds because the factory creates this object only for a widget whose class
        // name is TorchPicture's.
        return *static_cast<const TorchPicture*>(widget());
    }
};

QAccessibleInterface* accessibleTorchPicture(const QString& className, QObject* object) {
    if (className == QLatin1StringView(TorchPicture::staticMetaObject.className())) {
        return new TorchPictureAccessible(static_cast<TorchPicture*>(object));
    }
    return nullptr;
}

} // namespace

// window is both the Qt parent and the source of the scale; it is dereferenced here, so it must
// not be null.
TorchPicture::TorchPicture(SecondaryWindow* window)
    : QWidget(window)
    , window_(*window)
    , renderer_(torchPicturePath(), this) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleTorchPicture);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setAutoFillBackground(true);
    // The automatic fill uses this role, so the background is already painted when paintEvent
    // draws the torch over it.
    setBackgroundRole(QPalette::Base);
}

QRectF TorchPicture::pictureRect() const {
    // At a scale of 1.5 the side is 32 * 1.5 = 48 pixels; in a 60 by 60 widget the picture then
    // starts at (6, 6).
    const double side = pictureSize * window_.scale();
    QRectF picture(QPointF(), QSizeF(side, side));
    picture.moveCenter(QRectF(rect()).center());
    return picture;
}

void TorchPicture::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    renderer_.render(&painter, pictureRect());
}

} // namespace vellicor
