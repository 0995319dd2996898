#pragma once

#include <QByteArray>
#include <QString>

// Bank files as banks write them, for the tests of the window's import: a
// German bank's in windows-1252 with semicolons, decimal commas and lines
// above the header; an American bank's with a signed amount and quoted
// thousands; one that starts and ends with a balance without an amount; a
// Chinese bank's in GB18030 with income and outcome apart. The encodings
// are made by glibc's iconv, a converter other than the one that reads them.

// `text` in `encoding` (iconv's name), with `mark` before it.
QByteArray encoded(const QString& text, const char* encoding, const QByteArray& mark = {});
// Line ends as CRLF.
QString crlf(QString text);
// Writes `bytes` to `path`; fails the test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

QByteArray germanBank();
QByteArray americanBank();
QByteArray americanBankWithBalances();
QByteArray chineseBank();
