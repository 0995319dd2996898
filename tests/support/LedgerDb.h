#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The companion tool run as a user runs it, in the working directory.
struct ToolRun {
    int status = -1;
    QByteArray out;
    QString err;
    QString outText() const { return QString::fromUtf8(out); }
};

ToolRun ledgerdb(const QStringList& args, const QByteArray& input = {});

// The whole content of a file; empty when it can't be read.
QByteArray fileBytes(const QString& path);
