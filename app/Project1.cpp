#include "app/Unit1.h"
#include "platform/shell/Application.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.cashledger.CashLedger"));
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
