#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTest>

// The public Jet test files of others (shared/testdata/jet beside the
// checkout, JET_TESTDATA), read where they are, never copied into the project.
inline QString jetFile(const char* name)
{
    return QDir(QStringLiteral(JET_TESTDATA)).filePath(QLatin1String(name));
}

#define REQUIRE_JET_TESTDATA()                                                                                     \
    do {                                                                                                           \
        if (!QFileInfo::exists(jetFile("testV2003.mdb")))                                                          \
            QSKIP("The Jet test files are not there (shared/testdata/jet beside the checkout); nothing to read."); \
    } while (false)

// The columns of the Jet files' Table1 that stand for a ledger's fields.
inline const QString kTable1Columns = QStringLiteral("ID=E,TypeName=A,ActName=B,Income=H,Outcome=,Balance=H");
