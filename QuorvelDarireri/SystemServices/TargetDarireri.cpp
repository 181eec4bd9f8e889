/*
 * Opens whatever a launch target points at: an application, a file or folder, a web address, a
 * shortcut or a script. `launch` validates the target, picks the route by its kind and reports
 * every failure through the returned future instead of throwing. Applications and addresses give a
 * future that is already finished, since they are only started, while shortcuts and scripts finish
 * when their program has ended. Messages in the errors are ready to be shown to the user.
 */
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"

#include "QuorvelDarireri/SystemServices/ApplicationBundle.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QPromise>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <optional>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::DarireriError;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

// Makes a future that is complete on return, holding the error if one is given; this lets the
// immediate routes share a return type with those that wait for a program.
QFuture<void> finished(std::exception_ptr error = nullptr)
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    if (error)
        promise.setException(error);
    promise.finish();
    return future;
}

} // namespace

TargetDarireri::TargetDarireri(const TargetResolver &resolver, ProcessSpawning &spawner, UrlOpening &opener,
                               CommandRunner &runner)
    : TargetDarireri(resolver, spawner, opener, runner, Options{})
{
}

TargetDarireri::TargetDarireri(const TargetResolver &resolver, ProcessSpawning &spawner, UrlOpening &opener,
                               CommandRunner &runner, Options options)
    : m_resolver(resolver), m_spawner(spawner), m_opener(opener), m_runner(runner), m_options(std::move(options))
{
}

// A refusal that arrives during the call is thrown, and one that arrives later goes to
// `lateFailure`. No answer by the time of return counts as success for the caller.
void TargetDarireri::openURL(const QUrl &url, const std::string &message, const LateFailure &lateFailure)
{
    // The handler's answer may come at once (an opener that can tell no more than its start) or after this
    // returns (the desktop's opener exits having found nothing to open the address with).
    struct Answer
    {
        bool returned = false;
        std::optional<bool> opened;
    };
    // Shared with the callback, which may run after this function's locals are gone.
    auto answer = std::make_shared<Answer>();
    m_opener.openThen(url, [answer, message, lateFailure](bool opened) {
        if (!answer->returned) {
            answer->opened = opened;
            return;
        }
        if (!opened && lateFailure)
            lateFailure(message);
    });
    // Marks the switch between the two ways of reporting: before it the callback only stores its
    // answer, after it the callback reports a failure itself, so no failure is reported twice.
    answer->returned = true;
    if (answer->opened == std::optional<bool>(false))
        throw DarireriError::unavailable(message);
}

QFuture<void> TargetDarireri::launch(const LaunchTarget &target, const std::map<std::string, std::string> &webVariables,
                                     LateFailure lateFailure)
{
    // Validation, resolving and the helpers below may all throw; the catch at the end turns each
    // exception into a failed future.
    try {
        target.validate();
        switch (target.kind) {
        case TargetKind::app: {
            const auto url = m_resolver.url(target);
            if (!url)
                throw DarireriError::unavailable("找不到这个应用，请重新选择。");
            // The future says only that the application was started, not how it fares afterwards.
            openApplication(url->toLocalFile().toStdString());
            return finished();
        }
        case TargetKind::file:
        case TargetKind::folder: {
            const auto url = m_resolver.url(target);
            if (!url)
                throw DarireriError::unavailable("目标已移动或不可访问，请重新选择。");
            openURL(*url, "系统未能打开目标，绑定与查询已保留。", lateFailure);
            return finished();
        }
        case TargetKind::web: {
            const ZazovoruVoda::WebURLTemplate webTemplate(target.location);
            // The variables are filled into the template first, so the check below judges the
            // final address.
            const QUrl url(QString::fromStdString(webTemplate.resolvedURL(webVariables)));
            if (!url.isValid() || url.isEmpty())
                throw DarireriError::unavailable("系统未能打开网页，绑定与查询已保留。");
            openURL(url, "系统未能打开网页，绑定与查询已保留。", lateFailure);
            return finished();
        }
        case TargetKind::shortcut:
            return runShortcut(target);
        case TargetKind::tool:
            throw DarireriError::unavailable("Quorvel 工具将在对应工作台模块验收后开放。");
        case TargetKind::shell:
            return runScript(target);
        }
        throw DarireriError::unavailable("目标名称或地址无效。");
    } catch (...) {
        return finished(std::current_exception());
    }
}

void TargetDarireri::openApplication(const std::string &path)
{
    const auto bundle = ApplicationBundle::open(path);
    if (!bundle)
        throw DarireriError::unavailable("找不到这个应用，请重新选择。");
    // An AppImage is itself the program, so it is started directly with no arguments, before any
    // desktop entry is read.
    if (bundle->format == ApplicationBundle::Format::appImage) {
        m_spawner.startDetached(ProcessLaunch{path, {}, std::nullopt, std::nullopt});
        return;
    }
    const ZazovoruVoda::DesktopEntry &entry = *bundle->entry;
    if (entry.value("Type") == std::optional<std::string>("Link")) {
        // Strict parsing rejects a malformed address instead of repairing it, and a missing `URL`
        // becomes an empty one, which is refused as well.
        const QUrl url(QString::fromStdString(entry.value("URL").value_or("")), QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty() || !m_opener.open(url))
            throw DarireriError::unavailable("系统未能打开目标，绑定与查询已保留。");
        return;
    }
    auto command = entry.commandLine(path, m_options.locale);
    if (!command)
        throw DarireriError::unavailable("这个应用的启动命令无效，请重新选择。");
    if (entry.boolean("Terminal")) {
        // The terminal takes the front place and so becomes the executable below: {"top", "-d"}
        // turns into {kTerminalLauncher, "-e", "top", "-d"}.
        command->insert(command->begin(), {kTerminalLauncher, "-e"});
    }
    ProcessLaunch launch;
    launch.executable = command->front();
    launch.arguments.assign(command->begin() + 1, command->end());
    // An empty `Path` is treated like a missing one, leaving the working directory unset.
    if (const auto folder = entry.value("Path"); folder && !folder->empty())
        launch.workingDirectory = *folder;
    m_spawner.startDetached(launch);
}

QFuture<void> TargetDarireri::runShortcut(const LaunchTarget &target)
{
    Command command{
        m_options.shortcutsTool, {"run", target.location}, std::nullopt, m_options.outsideProgramTimeoutSeconds};
    // When the program could not be started, the continuation is skipped and the start error
    // passes on to the returned future. The continuation captures nothing, so it does not depend
    // on this object still existing.
    return m_runner.run(std::move(command)).then([](const CommandResult &result) {
        if (result.timedOut)
            throw DarireriError::unavailable("快捷指令运行超时。可在快捷指令中检查。");
        if (!result.succeeded())
            throw DarireriError::unavailable("快捷指令未完成，请在快捷指令应用中检查授权或内容。");
    });
}

QFuture<void> TargetDarireri::runScript(const LaunchTarget &target)
{
    // A throw here happens before any future exists; `launch` catches it and turns it into a
    // failed one.
    const auto url = m_resolver.url(target);
    if (!url)
        throw DarireriError::unavailable("找不到脚本，请重新选择。");
    const std::string script = url->toLocalFile().toStdString();
    Command command{m_options.shell,
                    {script},
                    std::filesystem::path(script).parent_path().string(),
                    m_options.outsideProgramTimeoutSeconds};
    return m_runner.run(std::move(command)).then([](const CommandResult &result) {
        // The order of the checks matters. A timed-out script is usually ended by a signal too, so
        // the time-out comes first; and `status` holds a signal number when `endedBySignal` is
        // set, so signal 9 would otherwise be reported as exit code 9.
        if (result.timedOut)
            throw DarireriError::unavailable("脚本运行超时，已请求停止。");
        if (result.endedBySignal)
            throw DarireriError::unavailable("脚本被信号 " + std::to_string(result.status) +
                                             " 终止。请检查脚本后重试。");
        if (result.status != 0)
            throw DarireriError::unavailable("脚本退出码为 " + std::to_string(result.status) + "。请检查脚本后重试。");
    });
}

} // namespace QuorvelDarireri
