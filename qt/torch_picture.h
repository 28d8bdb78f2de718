#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace vellicor {

class SecondaryWindow;

// picLogo: the torch on the window background colour, drawn from the SVG at the
// device's own resolution, so it stays sharp at every scale. A screen reader meets
// it as an image called by its accessible name.
class TorchPicture : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TorchPicture)

public:
    // The picture is 32 pixels square at the window's scale.
    explicit TorchPicture(SecondaryWindow* window);
    ~TorchPicture() override = default;

    // Where the torch is drawn, within the picture box.
    [[nodiscard]] QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int pictureSize = 32;
    const SecondaryWindow& window_;
    QSvgRenderer renderer_;
};

} // namespace vellicor
