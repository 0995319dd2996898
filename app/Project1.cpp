/*
 * Leads from the arguments to the event loop. A request for help or the version ends with 0, and
 * arguments that do not read end with 2 before a window is made. The test switch comes before that
 * reading, so that its presenter is in place early. In a test run the import file is only named;
 * otherwise the form gets it.
 */
#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/NewLedgerNotice.h"
#include "app/QuitAfterShow.h"
#include "app/Unit1.h"
#include "platform/shell/Application.h"
#include "platform/shell/ErrorBox.h"
#include "translations/Translations.h"

#include <cstdio>

int main(int argc, char** argv)
{
    identity::setBeforeStart();
    // Answered before the application object, which needs a display.
    if (const std::optional<QString> text = helpOrVersionText(argc, argv)) {
        std::fputs(qPrintable(*text), stdout);
        return 0;
    }
    Application application(argc, argv);
    translations::install();
    identity::setIcon();
    const bool quitAfterShow = quitaftershow::start();
    CommandLine line;
    if (!errorbox::guarded([&] { line = readCommandLine(QCoreApplication::arguments()); }))
        return 2;
    TForm1 form(line.where);
    Form1 = &form;
    form.show();
    if (line.newLedgerNotice)
        showNewLedgerNotice(&form);
    if (quitAfterShow)
        quitaftershow::quitWhenShown(form, line.importFile);
    else if (line.importFile)
        form.importLater({*line.importFile});
    return application.exec();
}
