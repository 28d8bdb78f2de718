// The file list lays its rows out by arithmetic; it must place, scroll, move and
// select exactly as a QListView with uniform item sizes over the same rows does.
#include "form/list_rows.h"
#include "qt/lists/file_list.h"
#include "qt/lists/file_model.h"
#include "qt/lists/focus_marks.h"
#include "qt/qt_name_rules.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rows of names of different widths, the widest last but one in the order and the
// last wider than the first, so that which row's size the views take shows.
vellicor::NameList listing(int count) {
    vellicor::NameList names;
    for (int file = 0; file < count; ++file) {
        std::string name = "file" + std::to_string(file);
        if (file == count - 2) {
            name = "y" + std::string(60, 'w');
        } else if (file == count - 1) {
            name = "z" + std::string(30, 'w');
        }
        names.add(fs::path(name).native());
    }
    return names;
}

// The scroll bars' state, as numbers to compare.
QList<int> bars(const QAbstractItemView& view) {
    const QScrollBar& v = *view.verticalScrollBar();
    const QScrollBar& h = *view.horizontalScrollBar();
    return {v.minimum(), v.maximum(), v.value(), v.pageStep(), v.singleStep(),
            h.minimum(), h.maximum(), h.value(), h.pageStep()};
}

// The view's rows as painted without the focus (a key click gives a view the focus).
QImage painted(QAbstractItemView& view) {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
    return view.viewport()->grab().toImage();
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestFileListLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void placesScrollsMovesAndSelectsAsAQListView_data();
    void placesScrollsMovesAndSelectsAsAQListView();
    void paintsTheBarsThatComeInTheRowsFrame_data();
    void paintsTheBarsThatComeInTheRowsFrame();

private:
    void show(int rows, QSize size);
    // Fails unless both views agree on their bars and on the rows given.
    void compare(const std::vector<int>& rows, const char* step);

    const vellicor::QtNameRules rules_{};
    vellicor::NameList names_;
    vellicor::FileRows rows_;
    QWidget* window_ = nullptr;
    vellicor::FileList* list_ = nullptr;
    QListView* reference_ = nullptr;
    vellicor::FileModel* referenceModel_ = nullptr;
};

void TestFileListLayout::init() {
    // Side by side in one window, neither taking the focus, so that both paint as
    // lists of the same window in the same state.
    window_ = new QWidget;
    list_ = new vellicor::FileList(window_);
    reference_ = new QListView(window_);
    list_->setFocusPolicy(Qt::NoFocus);
    reference_->setFocusPolicy(Qt::NoFocus);
    referenceModel_ = new vellicor::FileModel(reference_);
    reference_->setModel(referenceModel_);
    reference_->setSelectionMode(QAbstractItemView::SingleSelection);
    reference_->setUniformItemSizes(true);
    vellicor::useInactiveSelection(*reference_);
}

void TestFileListLayout::cleanup() {
    delete window_;
}

void TestFileListLayout::show(int rows, QSize size) {
    names_ = listing(rows);
    rows_ = vellicor::fileRows(names_, "*.*", rules_);
    const auto noNames = [](std::size_t) {
        return fs::path();
    };
    list_->showRows(rows_, noNames);
    referenceModel_->showRows(rows_, noNames);
    list_->setGeometry(QRect(QPoint(0, 0), size));
    reference_->setGeometry(QRect(QPoint(size.width() + 10, 0), size));
    window_->resize(2 * size.width() + 10, size.height());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // Laid out and painted, each at its first row.
    QTest::qWait(50);
    list_->setCurrentIndex(list_->model()->index(0, 0));
    reference_->setCurrentIndex(reference_->model()->index(0, 0));
}

void TestFileListLayout::compare(const std::vector<int>& rows, const char* step) {
    const QByteArray where = step;
    QVERIFY2(bars(*list_) == bars(*reference_), where);
    // Painted alike, the selection included.
    QVERIFY2(painted(*list_) == painted(*reference_), where);
    QVERIFY2(list_->currentIndex().row() == reference_->currentIndex().row(), where);
    QVERIFY2(list_->selectionModel()->selectedIndexes().value(0).row() ==
                 reference_->selectionModel()->selectedIndexes().value(0).row(),
             where);
    for (const int row : rows) {
        const QModelIndex ours = list_->model()->index(row, 0);
        const QModelIndex theirs = reference_->model()->index(row, 0);
        const QByteArray at = where + " row " + QByteArray::number(row);
        QVERIFY2(list_->visualRect(ours) == reference_->visualRect(theirs), at);
        for (const QPoint point :
             {reference_->visualRect(theirs).center(), reference_->visualRect(theirs).topLeft(),
              reference_->visualRect(theirs).bottomRight(),
              reference_->visualRect(theirs).bottomRight() + QPoint(1, 1)}) {
            QVERIFY2(list_->indexAt(point).row() == reference_->indexAt(point).row(), at);
        }
    }
}

void TestFileListLayout::placesScrollsMovesAndSelectsAsAQListView_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("size");
    QTest::newRow("none") << 0 << QSize(200, 150);
    QTest::newRow("one") << 1 << QSize(200, 150);
    QTest::newRow("all on one page") << 4 << QSize(400, 300);
    QTest::newRow("many, narrow") << 500 << QSize(120, 155);
    QTest::newRow("many, wide") << 1000 << QSize(900, 301);
    QTest::newRow("a page of about one row") << 50 << QSize(200, 40);
    QTest::newRow("a page lower than a row") << 50 << QSize(200, 12);
}

void TestFileListLayout::placesScrollsMovesAndSelectsAsAQListView() {
    QFETCH(int, rows);
    QFETCH(QSize, size);
    show(rows, size);
    const std::vector<int> sampled{0, 1, 2, rows / 2, rows - 2, rows - 1, rows};
    compare(sampled, "laid out");
    if (rows == 0) {
        return;
    }

    // The keys that move, from the first row, one in the middle and the last.
    for (const int start : {0, rows / 2, rows - 1}) {
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Up,
                                  Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                                  Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_PageDown}) {
            list_->setCurrentIndex(list_->model()->index(start, 0));
            reference_->setCurrentIndex(reference_->model()->index(start, 0));
            QTest::keyClick(list_, key);
            QTest::keyClick(reference_, key);
            // QTest's text of the key is the caller's to free.
            // NOLINTNEXTLINE(modernize-avoid-c-arrays)
            const std::unique_ptr<char[]> step(QTest::toString(key));
            compare(sampled, step.get());
        }
    }

    // Scrolled to rows with each hint, and by the bar.
    for (const QAbstractItemView::ScrollHint hint :
         {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
          QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter}) {
        for (const int row : {rows - 1, rows / 2, 0, 1, rows - 2}) {
            if (row < 0) {
                continue;
            }
            list_->scrollTo(list_->model()->index(row, 0), hint);
            reference_->scrollTo(reference_->model()->index(row, 0), hint);
            compare(sampled, "scrolled to");
        }
    }
    for (const int value : {3, 0, 10000}) {
        list_->verticalScrollBar()->setValue(value);
        reference_->verticalScrollBar()->setValue(value);
        list_->horizontalScrollBar()->setValue(value);
        reference_->horizontalScrollBar()->setValue(value);
        compare(sampled, "scrolled by the bars");
    }

    // A click selects the row under it, also scrolled.
    for (const QPoint point : {QPoint(5, 5), QPoint(size.width() / 2, size.height() / 2),
                               QPoint(size.width() - 30, size.height() - 30)}) {
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(reference_->viewport(), Qt::LeftButton, {}, point);
        compare(sampled, "clicked");
    }
}

void TestFileListLayout::paintsTheBarsThatComeInTheRowsFrame_data() {
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<bool>("wide");
    QTest::newRow("the vertical bar") << 4 << false;
    // The vertical bar narrows the rows' room, which changes the other bar's range.
    QTest::newRow("both bars") << 80 << true;
}

// From no rows to many, a bar comes: it is painted in the frame that paints the
// rows, not again in a frame of its own.
void TestFileListLayout::paintsTheBarsThatComeInTheRowsFrame() {
    QFETCH(int, nameLength);
    QFETCH(bool, wide);
    show(0, QSize(200, 150));
    QVERIFY(!list_->verticalScrollBar()->isVisible());
    QVERIFY(!list_->horizontalScrollBar()->isVisible());
    const PaintCounter rowPaints(*list_->viewport());
    const PaintCounter verticalPaints(*list_->verticalScrollBar());
    const PaintCounter horizontalPaints(*list_->horizontalScrollBar());
    vellicor::NameList names;
    for (int file = 0; file < 500; ++file) {
        names.add(
            fs::path(std::string(static_cast<std::size_t>(nameLength), 'f') + std::to_string(file))
                .native());
    }
    const vellicor::FileRows many = vellicor::fileRows(names, "*.*", rules_);
    // As in a navigation: the frame was asked for (the other list changed) a while
    // before the rows come, so that it is due as soon as the event loop runs.
    reference_->viewport()->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto noNames = [](std::size_t) {
        return fs::path();
    };
    list_->showRows(many, noNames);
    QTest::qWait(100);
    QVERIFY(list_->verticalScrollBar()->isVisible());
    QCOMPARE(list_->horizontalScrollBar()->isVisible(), wide);
    QCOMPARE(rowPaints.paints, 1);
    QCOMPARE(verticalPaints.paints, 1);
    QCOMPARE(horizontalPaints.paints, wide ? 1 : 0);
    // Not shown any longer once they go.
    list_->showRows(rows_, noNames);
}

QTEST_MAIN(TestFileListLayout)
#include "tst_file_list_layout.moc"
