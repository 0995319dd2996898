#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The companion tool run as a user runs it, in the working directory.
struct ToolRun {
    int status = -1;  // -1: killed by a signal, or by the deadline
    bool timedOut = false;
    bool killed = false;  // by ToolLimits::killAfterMs
    QByteArray out;
    QString err;
    QString outText() const { return QString::fromUtf8(out); }
};

// What a run may take.
struct ToolLimits {
    // A run that takes longer is killed, and says so (timedOut).
    int deadlineMs = 60000;
    // The address space it may take, in bytes (setrlimit RLIMIT_AS); 0: no limit.
    qint64 addressSpace = 0;
    // Where the standard output goes instead of into ToolRun::out.
    QString outputFile;
    // The standard output a pipe whose reader has gone, SIGPIPE as a shell
    // leaves it (ending the process).
    bool closedPipe = false;
    // Killed with SIGKILL when still running after this long, as a power
    // cut or the OOM killer would; 0: never.
    int killAfterMs = 0;
};

ToolRun ledgerdb(const QStringList& args, const QByteArray& input = {}, const ToolLimits& limits = {});

// The command lines of `script` run by sh, in the working directory, with
// "ledgerdb" the tool under test.
ToolRun shellRun(const QString& script);

// The whole content of a file; empty when it can't be read.
QByteArray fileBytes(const QString& path);
