#include "QuorvelDarireri/Editors/ShortcutsListLoader.h"

#include "QuorvelDarireri/SystemServices/CommandRunner.h"

#include <QFuture>
#include <QString>

namespace QuorvelDarireri {

ShortcutsListLoader::ShortcutsListLoader(CommandRunner &runner, std::string toolPath, QObject *parent)
    : QObject(parent), m_runner(runner), m_toolPath(std::move(toolPath))
{
}

void ShortcutsListLoader::cancel()
{
    if (m_watcher) {
        // The run itself goes on to its end on the runner's worker; only its outcome is dropped here.
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
    }
    m_watcher = nullptr;
}

void ShortcutsListLoader::load()
{
    cancel();
    auto *watcher = new QFutureWatcher<CommandResult>(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (m_watcher != watcher)
            return;
        m_watcher = nullptr;
        watcher->deleteLater();
        std::optional<CommandResult> result;
        try {
            result = watcher->future().result();
        } catch (const std::exception &) {
            // The tool could not be started (absent, not executable): the same failure as a bad exit.
            result.reset();
        }
        if (!result || !usable(*result)) {
            Q_EMIT failed();
            return;
        }
        Q_EMIT loaded(parse(result->output));
    });
    watcher->setFuture(m_runner.run(Command{m_toolPath, {"list"}, std::nullopt, m_timeoutSeconds}));
}

bool ShortcutsListLoader::usable(const CommandResult &result)
{
    return result.succeeded();
}

std::vector<ZazovoruVoda::LaunchTarget> ShortcutsListLoader::parse(std::string_view output)
{
    // Every Unicode line separator counts, as the tool may print any of them: LF, CR, CR LF, VT, FF, NEL, LS, PS.
    const QString text = QString::fromUtf8(output.data(), qsizetype(output.size()));
    std::vector<ZazovoruVoda::LaunchTarget> shortcuts;
    QString line;
    const auto flush = [&] {
        if (line.isEmpty())
            return;
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::shortcut;
        target.name = line.toStdString();
        target.location = target.name;
        shortcuts.push_back(std::move(target));
        line.clear();
    };
    for (const QChar character : text) {
        switch (character.unicode()) {
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0085:
        case 0x2028:
        case 0x2029:
            flush();
            break;
        default:
            line.append(character);
        }
    }
    flush();
    return shortcuts;
}

} // namespace QuorvelDarireri
