/*
 * Passes the engine to the tests through QTest's global data table, which init() reads before each
 * test function runs.
 */
#include "support/BothEngines.h"

#include <QTest>

void BothEngines::initTestCase_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("sqlite") << Backend::File;
    QTest::newRow("postgresql") << Backend::Server;
}

void BothEngines::init()
{
    QFETCH_GLOBAL(Backend, backend);
    backend_ = backend;
    if (onServer() && testServer().isEmpty())
        QSKIP(kNoServer);
}
