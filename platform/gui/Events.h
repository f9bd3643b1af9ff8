#pragma once

#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "platform/gui/ErrorDisplay.h"

namespace platform {

// Runs one event handler. A failure that leaves it is shown by the display and goes no further,
// so the code that raised the event (a text set by the program, say) goes on, and no
// exception ever crosses Qt's event loop.
void RunHandler(ErrorDisplay& errors, const std::function<void()>& handler) noexcept;

template <typename Receiver>
using Handler = void (Receiver::*)();

// Click of a button.
template <typename Receiver>
void OnClick(QAbstractButton& button, Receiver* receiver, Handler<Receiver> handler,
             ErrorDisplay& errors) {
    QObject::connect(&button, &QAbstractButton::clicked, receiver,
                     [=, &errors] { RunHandler(errors, [=] { (receiver->*handler)(); }); });
}

// Change of an edit box: every real change of its text, typed or set by the program, run at
// once inside the operation that changed it.
template <typename Receiver>
void OnChange(QLineEdit& edit, Receiver* receiver, Handler<Receiver> handler,
              ErrorDisplay& errors) {
    QObject::connect(&edit, &QLineEdit::textChanged, receiver,
                     [=, &errors] { RunHandler(errors, [=] { (receiver->*handler)(); }); });
}

// Change of an editable combo box: each edit the user makes in its text and each pick from its
// list; text set by the program runs nothing.
template <typename Receiver>
void OnChange(QComboBox& combo, Receiver* receiver, Handler<Receiver> handler,
              ErrorDisplay& errors) {
    const auto run = [=, &errors] { RunHandler(errors, [=] { (receiver->*handler)(); }); };
    QObject::connect(combo.lineEdit(), &QLineEdit::textEdited, receiver, run);
    QObject::connect(&combo, &QComboBox::activated, receiver, run);
}

}  // namespace platform
