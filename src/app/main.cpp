#include "app/cardwindows.h"
#include "desktop/applicationicon.h"
#include "dialogs/dialogprompts.h"
#include "game/patternstore.h"
#include "handover/secondstart.h"
#include "journal/cardjournal.h"
#include "startup/commandline.h"
#include "startup/deferredwindowicon.h"
#include "startup/displaycheck.h"
#include "startup/qttranslation.h"

#include <cstdio>
#include <optional>
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>

namespace
{

// The display this Kivrel shows on, as the platform names it: windows of a Kivrel on another one
// (a second X server, a nested session) are no neighbours of this game's.
QString displayName()
{
    const QString platform = QGuiApplication::platformName();
    return platform + u'/' +
           qEnvironmentVariable(platform == u"wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version end here, before a display is needed; the launcher's start moves into
    // the user's data folder, where the card file then lives.
    QStringList folders;
    if (const auto status = applyCommandLine(argc, argv, folders))
        return *status;

    // Without a display that answers, Qt would abort with a long explanation; one line says it
    // better. The probe's X connection stays open until Qt has made its own.
    std::optional<SystemDisplays> displays(std::in_place);
    QString platform;
    if (const auto problem = unusableDisplay(*displays, &platform)) {
        std::fprintf(stderr, "kivrel: %s\n", qPrintable(*problem));
        return 1;
    }
    // X where a Wayland session has it too: there the windows of the cards can be placed.
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());

    // Qt sees the program's name alone: every other argument is the program's own, an option or
    // a folder, and a folder may have the name of one of Qt's options ("-reverse", "-platform").
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    displays.reset();
    // The title of the plain box and the error box. No display name is set: Qt would append it to
    // every window title.
    QApplication::setApplicationName(ApplicationTitle);
    // The launcher's name, so the desktop matches the window to the launcher and its icon.
    QGuiApplication::setDesktopFileName(ApplicationId);
    // Every window and box shows the icon: the installed theme's, else the compiled-in copy. The
    // window's first frame does not wait for it.
    setWindowIconAfterFirstFrame(applicationIcon);
    // Qt's own dialogs (the file dialog) in the user's language; the program's texts are its own.
    installQtTranslation(application, QLocale::system());

    // A start on folders that another Kivrel has open, every one of them, raises them there.
    const QString journals =
        journalFolder(qEnvironmentVariable("XDG_STATE_HOME"), qEnvironmentVariable("HOME"));
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    {
        DialogPrompts prompts;
        if (handOverToRunningKivrel(folders, journals, runtimeFolder, prompts))
            return 0;
    }

    // A window for each card folder given, else for the current folder's card. Each card is
    // empty until its window's start-up load fills it; the journals outlive the windows, so that
    // their last writes are on disk before the program ends.
    // The player's own shapes, from the user's configuration folder; each card's pattern beside
    // its journal.
    PatternStore patterns;
    CardWindows cards(journals, &patterns);
    const QString display = displayName();
    cards.answerSecondStarts(runtimeFolder, display);
    // Another game's windows on the screen: this game's go beside them.
    cards.setOtherWindows(otherKivrelWindows(runtimeFolder, display));
    cards.setFolderNamesShown(folders.size() > 1);
    cards.openAll(folders);
    application.exec();
    return 0;
}
