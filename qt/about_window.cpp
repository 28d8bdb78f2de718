/*
 * Builds the About window once, in its constructor: a captioned frame, a notice to read, a picture
 * and a close button. Each control is placed by looking up its object name in aboutWindowControls,
 * so the two names have to agree.
 */
#include "about_window.h"

#include "form/controls.h"
#include "form/window_texts.h"
#include "qt/qt_name_rules.h"
#include "qt/torch_picture.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTextEdit>

namespace vellicor {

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
    // Comes after setReadOnly, which sets interaction flags of its own and would replace these.
    txtAbout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtAbout->setFrameShape(QFrame::NoFrame);
    // With both bars off nothing hints at text beyond the edge, so the notice has to fit the box.
    txtAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette menuColours = txtAbout->palette();
    // Base is the colour a text edit fills its background with; here it takes that of a menu.
    menuColours.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    txtAbout->setPalette(menuColours);
    txtAbout->setPlainText(noticeText());
    // Alignment belongs to each paragraph, so the cursor selects the whole document, and only
    // after the text is set. Merging changes the alignment and leaves other block settings alone.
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
    // With the focus here, the space bar presses the button straight away.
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
