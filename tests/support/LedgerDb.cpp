/*
 * Runs the companion tool as a child process and gathers its exit status and output in a ToolRun.
 * ledgerdb() starts the tool directly, feeds it input and applies the limits asked for; shellRun()
 * hands a script to sh, where a function of the tool's name leads to the tested binary. Both block
 * until the child has ended or been killed.
 */
#include "support/LedgerDb.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>
#include <csignal>

ToolRun ledgerdb(const QStringList& args, const QByteArray& input, const ToolLimits& limits)
{
    QProcess p;
    if (limits.closedPipe) {
        // Runs in the child between fork and exec, where only async-signal-safe calls may be made.
        p.setChildProcessModifier([] {
            int ends[2];
            if (pipe(ends) == 0) {
                // With the read end closed, a write to standard output raises SIGPIPE. Its default
                // action is restored because an ignored signal would stay ignored across exec.
                close(ends[0]);
                dup2(ends[1], STDOUT_FILENO);
                close(ends[1]);
                std::signal(SIGPIPE, SIG_DFL);
            }
        });
    }
    // The output goes past QProcess then, and run.out stays empty.
    if (!limits.outputFile.isEmpty())
        p.setStandardOutputFile(limits.outputFile);
    // The address space is limited by prlimit as it starts the tool, not
    // between the fork and the exec: under valgrind the forked test itself
    // would have to fit in it until then.
    if (limits.addressSpace > 0)
        p.start(
            QStringLiteral("prlimit"),
            QStringList{QStringLiteral("--as=%1").arg(limits.addressSpace), QStringLiteral("--"), QStringLiteral(LEDGERDB_PATH)} + args);
    else
        p.start(QStringLiteral(LEDGERDB_PATH), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    // Gives the tool end of file on its standard input; without it, a tool that reads to the end
    // would wait until the deadline.
    p.closeWriteChannel();
    ToolRun run;
    if (limits.killAfterMs > 0 && !p.waitForFinished(limits.killAfterMs)) {
        run.killed = true;
        p.kill();
        p.waitForFinished();
    }
    if (!run.killed && !p.waitForFinished(limits.deadlineMs)) {
        run.timedOut = true;
        p.kill();
        // Waits for the killed process to be gone before its status and remaining output are read.
        p.waitForFinished();
    }
    // An exit code means something only after a normal exit, so other endings give -1.
    run.status = !run.timedOut && !run.killed && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

ToolRun shellRun(const QString& script)
{
    QProcess p;
    // "$@" passes the arguments on unchanged, blanks included. The newline ends the function
    // before the script's first line.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ledgerdb() { '" LEDGERDB_PATH "' \"$@\"; }\n") + script});
    ToolRun run;
    if (!p.waitForFinished(60000)) {
        run.timedOut = true;
        p.kill();
        p.waitForFinished();
    }
    run.status = !run.timedOut && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one give the same result.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
