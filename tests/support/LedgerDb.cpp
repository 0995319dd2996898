#include "support/LedgerDb.h"

#include <QFile>
#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

ToolRun ledgerdb(const QStringList& args, const QByteArray& input, const ToolLimits& limits)
{
    QProcess p;
    if (limits.addressSpace > 0 || limits.closedPipe) {
        const rlim_t bytes = rlim_t(limits.addressSpace);
        const bool closedPipe = limits.closedPipe;
        p.setChildProcessModifier([bytes, closedPipe] {
            if (bytes > 0) {
                const rlimit space{bytes, bytes};
                setrlimit(RLIMIT_AS, &space);
            }
            int ends[2];
            if (closedPipe && pipe(ends) == 0) {
                close(ends[0]);
                dup2(ends[1], STDOUT_FILENO);
                close(ends[1]);
                std::signal(SIGPIPE, SIG_DFL);
            }
        });
    }
    if (!limits.outputFile.isEmpty())
        p.setStandardOutputFile(limits.outputFile);
    p.start(QStringLiteral(LEDGERDB_PATH), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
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
        p.waitForFinished();
    }
    run.status = !run.timedOut && !run.killed && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

ToolRun shellRun(const QString& script)
{
    QProcess p;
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
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
