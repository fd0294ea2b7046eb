#include "startup/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslation(QCoreApplication &application, const QLocale &locale)
{
    // The application owns the translator, so it lives as long as the texts it gives.
    auto *translator = new QTranslator(&application);
    // load() maps the file and tries the locale's UI languages in turn ("qtbase_ja", ...).
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
