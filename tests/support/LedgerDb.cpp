#include "support/LedgerDb.h"

#include <QFile>
#include <QProcess>

#include <sys/resource.h>

ToolRun ledgerdb(const QStringList& args, const QByteArray& input, const ToolLimits& limits)
{
    QProcess p;
    if (limits.addressSpace > 0) {
        const rlim_t bytes = rlim_t(limits.addressSpace);
        p.setChildProcessModifier([bytes] {
            const rlimit space{bytes, bytes};
            setrlimit(RLIMIT_AS, &space);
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

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
