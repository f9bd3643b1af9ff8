#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

void WhenModalShown(std::function<void(QWidget& window)> action) {
    // A zero timer fires from the modal window's own event loop, after it was shown.
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr) << "no modal window was shown";
        action(*window);
    });
}
