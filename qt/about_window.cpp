#include "about_window.h"

#include "form/controls.h"
#include "form/window_texts.h"
#include "qt/qt_name_rules.h"
#include "qt/vellicor_icon.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTextEdit>

namespace vellicor {

// picLogo: the torch on the window background colour, drawn from the SVG at the
// device's own resolution, so it stays sharp at every scale.
class TorchPicture : public QWidget {
public:
    explicit TorchPicture(SecondaryWindow* window)
        : QWidget(window)
        , window_(*window)
        , renderer_(torchPicturePath(), this) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        Q_UNUSED(event)
        QPainter painter(this);
        const double side = pictureSize * window_.scale();
        QRectF picture(QPointF(), QSizeF(side, side));
        picture.moveCenter(QRectF(rect()).center());
        renderer_.render(&painter, picture);
    }

private:
    static constexpr int pictureSize = 32;
    const SecondaryWindow& window_;
    QSvgRenderer renderer_;
};

AboutWindow::AboutWindow(QWidget& mainWindow)
    : SecondaryWindow(mainWindow, Placement::CentredOnScreen)
    , Frame1(new QGroupBox(toQString(texts::aboutFrameCaption), this))
    , txtAbout(new QTextEdit(this))
    , picLogo(new TorchPicture(this))
    , cmdClose(new QPushButton(toQString(texts::aboutCloseCaption), this)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(toQString(texts::aboutWindowTitle));
    setClientTwips(controls::aboutWindowSize.width, controls::aboutWindowSize.height);

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(placeOf(controls::aboutWindowControls, "Frame1"));
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);

    txtAbout->setObjectName(QStringLiteral("txtAbout"));
    txtAbout->setGeometry(placeOf(controls::aboutWindowControls, "txtAbout"));
    txtAbout->setAccessibleName(toQString(texts::aboutName));
    txtAbout->setReadOnly(true);
    txtAbout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtAbout->setFrameShape(QFrame::NoFrame);
    txtAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette menuColours = txtAbout->palette();
    menuColours.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    txtAbout->setPalette(menuColours);
    txtAbout->setPlainText(noticeText());
    QTextCursor whole(txtAbout->document());
    whole.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    whole.mergeBlockFormat(centred);

    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setGeometry(placeOf(controls::aboutWindowControls, "picLogo"));
    picLogo->setAccessibleName(toQString(texts::logoName));

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(placeOf(controls::aboutWindowControls, "cmdClose"));
    cmdClose->setDefault(true);
    cmdClose->setFocus();
    connect(cmdClose, &QPushButton::clicked, this, &AboutWindow::cmdClose_Click);

    // The frame lies behind the notice and the picture; the picture overlaps the
    // notice box's lower edge.
    Frame1->lower();
    picLogo->raise();
}

QString AboutWindow::noticeText() {
    return toQString(aboutNotice(VELLICOR_VERSION));
}

} // namespace vellicor
