#pragma once

#include "platform/data/DataError.h"

#include <QString>
#include <QTest>
#include <source_location>

// The message of the error (a DataError, or the kind asked for) that `work`
// raises. When it raises none the test fails, and the message is empty.
template <typename Error = DataError, typename Work>
QString errorMessage(Work&& work, const std::source_location where = std::source_location::current())
{
    try {
        work();
    } catch (const Error& e) {
        return e.message();
    }
    QTest::qFail("nothing was raised", where.file_name(), int(where.line()));
    return QString();
}
