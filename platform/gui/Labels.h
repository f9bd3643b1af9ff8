#pragma once

#include <QLabel>

namespace platform {

// A label that sizes itself to its text keeps its place and height and takes its text's
// width. Qt's labels do not do this by themselves: call it after each change of the text.
inline void AutoSize(QLabel& label) { label.resize(label.sizeHint().width(), label.height()); }

}  // namespace platform
