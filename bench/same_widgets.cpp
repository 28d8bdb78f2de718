/*
 * Builds a hidden window from two tables: one pass creates, names and places a widget for each
 * control, a second fills the menu bar. One scale sets both the font and the geometry, so text and
 * boxes grow together. The height is fixed only after the menus exist, because the menu bar's size
 * hint is part of it. The caller owns the window, and the window owns the widgets through their
 * parents.
 */
#include "same_widgets.h"

#include "form/controls.h"
#include "qt/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

namespace vellicor::bench {

namespace {

QString fromUtf8(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The parent owns the result. A kind without a case here becomes a bare QWidget, so it still takes
// up its place.
QWidget* createWidget(const controls::Control& control, QWidget* parent) {
    using controls::Kind;
    switch (control.kind) {
    case Kind::label:
        return new QLabel(fromUtf8(control.caption), parent);
    case Kind::statusLabel: {
        auto* label = new QLabel(fromUtf8(control.caption), parent);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Keeps Qt from guessing the format, so markup in a text would show literally.
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case Kind::pathBox: {
        auto* box = new QLineEdit(parent);
        box->setReadOnly(true);
        box->setEnabled(false);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case Kind::directoryList: {
        auto* list = new QTreeView(parent);
        list->setHeaderHidden(true);
        // Lets the view take one row's height for all instead of measuring each.
        list->setUniformRowHeights(true);
        return list;
    }
    case Kind::fileList: {
        auto* list = new QListView(parent);
        list->setUniformItemSizes(true);
        return list;
    }
    case Kind::driveList:
    case Kind::dropDownList:
        return new QComboBox(parent);
    case Kind::button:
        return new QPushButton(fromUtf8(control.caption), parent);
    default:
        return new QWidget(parent);
    }
}

} // namespace

std::unique_ptr<QMainWindow> sameWidgetsWindow() {
    auto window = std::make_unique<QMainWindow>();
    // CustomizeWindowHint drops the default title bar buttons, leaving only those listed.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    // The main window's font and scale on a screen it fits on.
    const double scale = fontScale();
    QFont designFont = window->font();
    designFont.setPointSizeF(8 * scale);
    window->setFont(designFont);

    auto* client = new QWidget(window.get());
    window->setCentralWidget(client);
    QWidget* first = nullptr;
    for (const controls::Control& control : controls::mainWindowControls) {
        QWidget* widget = createWidget(control, client);
        widget->setObjectName(fromUtf8(control.name));
        widget->setGeometry(
            twipsToPixelRect(control.left, control.top, control.width, control.height, scale));
        widget->setToolTip(fromUtf8(control.toolTip));
        // Focus waits until the end; if several controls had tab order 0, the last would win.
        if (control.tabOrder == 0) {
            first = widget;
        }
    }
    // The table is flat: items and separators join the menu added last.
    QMenu* menu = nullptr;
    for (const controls::MenuEntry& entry : controls::mainWindowMenus) {
        // The table starts with a menu; an item before any has nowhere to go.
        if (menu == nullptr && entry.kind != controls::MenuKind::menu) {
            continue;
        }
        switch (entry.kind) {
        case controls::MenuKind::menu:
            menu = window->menuBar()->addMenu(fromUtf8(entry.caption));
            break;
        case controls::MenuKind::separator:
            menu->addSeparator();
            break;
        case controls::MenuKind::item: {
            QAction* action = menu->addAction(fromUtf8(entry.caption));
            if (entry.shortcut != 0) {
                // For 'C', 'C' - 'A' is 2 and Key_A + 2 is Key_C, giving Ctrl+C; this holds for
                // capital letters only.
                action->setShortcut(QKeySequence(
                    Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (entry.shortcut - 'A'))));
            }
            break;
        }
        }
    }
    const QRect size = twipsToPixelRect(0, 0, controls::mainWindowSize.width,
                                        controls::mainWindowSize.height, scale);
    // The menu bar sits above the central widget, so its height is added to keep the client area
    // whole.
    window->setFixedSize(size.width(), size.height() + window->menuBar()->sizeHint().height());
    if (const QScreen* shownOn = window->screen()) {
        window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                shownOn->availableGeometry()));
    }
    if (first != nullptr) {
        // The window is not shown yet; Qt remembers this widget and focuses it on activation.
        first->setFocus();
    }
    return window;
}

} // namespace vellicor::bench
