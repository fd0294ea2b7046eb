#pragma once

class QCoreApplication;
class QLocale;

// Installs Qt's own translation ("qtbase") for locale from Qt's translations folder, so that
// Qt's dialogs (the file dialog's buttons and labels) speak the user's language. Whether one was
// found; without one Qt speaks English, as before.
bool installQtTranslation(QCoreApplication &application, const QLocale &locale);
