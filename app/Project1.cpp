#include "app/CommandLine.h"
#include "app/Unit1.h"
#include "platform/shell/Application.h"
#include "platform/shell/ErrorBox.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.cashledger.CashLedger"));
    ledger::Location where;
    if (!errorbox::guarded([&] { where = locationFromArguments(QCoreApplication::arguments()); }))
        return 2;
    TForm1 form(where);
    Form1 = &form;
    form.show();
    return application.exec();
}
