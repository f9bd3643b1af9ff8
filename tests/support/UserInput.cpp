/*
 * Plays the user's part by sending Qt key, mouse and drop events straight to the widgets, so their
 * normal event handling runs.
 */
#include "tests/support/UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

void ReplaceText(QLineEdit& edit, const QString& text) {
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(&edit, Qt::Key_Delete);
        return;
    }
    // Pasting changes the text once, where typing would change it per character. It overwrites the
    // clipboard.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

// The combo box must be editable, otherwise lineEdit() is null.
void ReplaceText(QComboBox& combo, const QString& text) { ReplaceText(*combo.lineEdit(), text); }

void PickItem(QComboBox& combo, int row) {
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    const QModelIndex index = list->model()->index(row, 0);
    // A row outside the visible part has no clickable place in the viewport until it is scrolled
    // in.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

bool DropFiles(QWidget& window, QPoint at, const QList<QUrl>& files) {
    QMimeData data;
    data.setUrls(files);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}
