#pragma once

// The program's texts in the user's language.
namespace translations {

// Installs, for the user's locale (QLocale::system(): LC_ALL, LC_MESSAGES or
// LANG, and LANGUAGE before them), the program's own translation, built into
// the executable, and Qt's own (OK, Cancel, the command line's help) from
// Qt's translations folder. Needs the application object; a locale without a
// translation keeps the English texts, with English plural forms. Returns
// whether a translation of the program's own for the locale was found.
bool install();

}  // namespace translations
