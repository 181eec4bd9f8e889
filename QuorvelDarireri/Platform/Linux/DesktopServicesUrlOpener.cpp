#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace QuorvelDarireri {

namespace {

QString xdgOpen()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

/// xdg-open and the tools it tries in turn report each attempt on standard error (a score of lines for one folder
/// no tool opens); the answer is its exit status, and what the user is told is the program's own, so none of that
/// reaches this program's terminal or journal.
void quieten(QProcess &process)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace

DesktopServicesUrlOpener::DesktopServicesUrlOpener(int graceMilliseconds) : m_graceMilliseconds(graceMilliseconds) {}

DesktopServicesUrlOpener::~DesktopServicesUrlOpener()
{
    // An opener still waiting on its handler goes with the program; the handler it started keeps running.
    for (QProcess *process : m_running.findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

bool DesktopServicesUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (QDesktopServices::openUrl(url))
        return true;
    // Platform plugins without desktop services (offscreen, a bare X server) still leave xdg-open; the URL is
    // its one argument, never part of a command line.
    const QString tool = xdgOpen();
    if (tool.isEmpty())
        return false;
    QProcess detached;
    detached.setProgram(tool);
    detached.setArguments({url.toString(QUrl::FullyEncoded)});
    quieten(detached);
    return detached.startDetached();
}

void DesktopServicesUrlOpener::openThen(const QUrl &url, Answer answered)
{
    if (!url.isValid() || url.isEmpty()) {
        if (answered)
            answered(false);
        return;
    }
    const QString tool = xdgOpen();
    if (tool.isEmpty()) {
        // Without xdg-open the desktop's own launcher is all there is, and its start is all it reports.
        const bool opened = QDesktopServices::openUrl(url);
        if (answered)
            answered(opened);
        return;
    }

    auto *process = new QProcess(&m_running);
    process->setProgram(tool);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    quieten(*process);
    // Its own session, as a detached start would give it: the terminal's signals to this program are not the
    // handler's.
    process->setChildProcessModifier([] { ::setsid(); });

    auto pending = std::make_shared<Answer>(std::move(answered));
    const auto settle = [pending](bool opened) {
        if (!*pending)
            return;
        const Answer answer = std::move(*pending);
        *pending = nullptr;
        answer(opened);
    };
    QObject::connect(process, &QProcess::finished, process, [process, settle](int code, QProcess::ExitStatus status) {
        settle(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, settle](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        settle(false);
        process->deleteLater();
    });
    QTimer::singleShot(m_graceMilliseconds, process, [settle] { settle(true); });
    process->start();
}

} // namespace QuorvelDarireri
