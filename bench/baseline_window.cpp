// The start-up baseline: a bare Qt window of the main window's size, built with the same flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kivrel"));
    window.setFixedSize(301, 349);
    window.show();
    return application.exec();
}
