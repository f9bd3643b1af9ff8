#pragma once

#include <functional>

#include <QWidget>

// Arranges for the user's part in the next modal window: once it is shown and its event loop
// runs, the action gets it. Call before the code that opens the window.
void WhenModalShown(std::function<void(QWidget& window)> action);
