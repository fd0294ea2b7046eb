// The start-up baseline with the main window's controls and nothing else: a window of the same
// size holding an entry field, a push button "調査" in the same Japanese font, and a status text.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kivrel"));
    window.setFixedSize(301, 349);
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPixelSize(12);
    window.setFont(font);
    QLineEdit entry(&window);
    entry.setGeometry(0, 2, 265, 20);
    QPushButton button(QStringLiteral("調査"), &window);
    button.setGeometry(265, 2, 35, 20);
    QLabel status(QStringLiteral("Last Check Date 2024/03/09"), &window);
    status.setFont(QFont());
    status.setGeometry(0, 330, 301, 19);
    window.show();
    return application.exec();
}
