// The floor of every command's start: a bare Qt Core program, its
// application object made, its version printed, as "ledgerdb --version"
// does, and nothing else loaded.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::puts("bare_qt_core 0.1");
    return 0;
}
