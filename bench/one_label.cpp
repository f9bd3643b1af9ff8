// The start-up benchmark's yardstick: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("One label"));
    label.setWindowTitle(QStringLiteral("One label"));
    label.show();
    return QApplication::exec();
}
