#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QUrl>

// What a user does with the keyboard and the mouse, one change at a time.

// Replaces the whole text with one edit: select all, then paste (or delete, for an empty text).
void ReplaceText(QLineEdit& edit, const QString& text);
void ReplaceText(QComboBox& combo, const QString& text);

// A left click in the middle of the button.
void Click(QAbstractButton& button);

// Opens the combo box's list and clicks the row.
void PickItem(QComboBox& combo, int row);

// Drags the files from a file manager onto the point of the window and drops them there, when
// the window takes them; true when it did.
bool DropFiles(QWidget& window, QPoint at, const QList<QUrl>& files);
