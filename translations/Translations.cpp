#include "translations/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace translations {

namespace {

// Loads `name`_<language>.qm from `folder` and installs it for the rest of
// the run (the application object owns it).
bool load(const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

}  // namespace

bool install()
{
    const QLocale locale = QLocale::system();
    load(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Built in by qt_add_translations (translations/CMakeLists.txt), so that
    // a build tree and the installed programs find the same texts.
    if (load(locale, QStringLiteral("cashledger"), QStringLiteral(":/i18n")))
        return true;
    // The texts as written, in English, with its plural forms.
    load(QLocale(QLocale::English), QStringLiteral("cashledger"), QStringLiteral(":/i18n"));
    return false;
}

}  // namespace translations
