// The floor of the window's start: a bare Qt Widgets program that shows an
// empty QTableView in a window of the ledger window's size, and waits.
#include <QApplication>
#include <QTableView>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTableView view;
    view.resize(663, 320);
    view.show();
    return app.exec();
}
