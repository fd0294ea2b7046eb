#include "app/dialogs.h"
#include "app/displaycheck.h"
#include "app/tform1.h"

#include <cstdio>
#include <QApplication>

int main(int argc, char *argv[])
{
    // Without a display Qt would abort with a long explanation; one line says it better.
    if (const auto problem =
            missingDisplay([](const char *name) { return qEnvironmentVariable(name); })) {
        std::fprintf(stderr, "kivrel: %s\n", qPrintable(*problem));
        return 1;
    }

    QApplication application(argc, argv);
    // The title of the plain box and the error box. No display name is set: Qt would append it to
    // every window title.
    QApplication::setApplicationName(ApplicationTitle);

    Dialogs dialogs;
    TForm1 Form1(dialogs);
    Form1.show();
    application.exec();
    return 0;
}
