#include "about_window.h"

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
    , Frame1(new QGroupBox(QStringLiteral("About Vellicor"), this))
    , txtAbout(new QTextEdit(this))
    , picLogo(new TorchPicture(this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Quillfen"));
    setClientTwips(4665, 3690);

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(0, 120, 4575, 2895));
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);

    txtAbout->setObjectName(QStringLiteral("txtAbout"));
    txtAbout->setGeometry(twipsRect(120, 480, 4335, 2175));
    txtAbout->setAccessibleName(QStringLiteral("About text"));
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
    picLogo->setGeometry(twipsRect(1920, 2160, 555, 615));
    picLogo->setAccessibleName(QStringLiteral("Vellicor logo, a torch"));

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(1680, 3120, 1215, 495));
    cmdClose->setDefault(true);
    cmdClose->setFocus();
    connect(cmdClose, &QPushButton::clicked, this, &AboutWindow::cmdClose_Click);

    // The frame lies behind the notice and the picture; the picture overlaps the
    // notice box's lower edge.
    Frame1->lower();
    picLogo->raise();
}

QString AboutWindow::noticeText() {
    return QStringLiteral("Vellicor, version " VELLICOR_VERSION "\n\n"
                          "Finds the gauges named in a panel configuration file "
                          "(panel.cfg), lists them and stores them in gauges.txt.\n\n"
                          "Free software under the MIT licence.");
}

} // namespace vellicor
