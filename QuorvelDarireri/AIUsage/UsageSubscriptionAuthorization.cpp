/*
 * Connects a provider's local subscription and, when the first answer is authorizationRequired,
 * asks once for the session folder and connects again. connect starts the first attempt; its
 * callback either finishes with that answer or moves on to askForFolder, whose dialog callback
 * stores the folder and starts the second attempt. Both callbacks hold the model through a
 * QPointer and test it before use, as it can be destroyed while an answer is pending.
 */
#include "QuorvelDarireri/AIUsage/UsageSubscriptionAuthorization.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>

namespace QuorvelDarireri::UsageSubscriptionAuthorization {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AISubscriptionConnectionResult;

namespace {

using Completion = std::function<void(AISubscriptionConnectionResult)>;

// Needs a live model on entry, since the stored sessions path is read right away; the dialog's
// callback then tests the pointer anew.
void askForFolder(QPointer<AIUsageModel> model, AIProvider provider, FileChooser &chooser, QWidget *parent,
                  const AISubscriptionConnectionResult &first, const Completion &done)
{
    const std::string name(ZazovoruVoda::displayName(provider));
    FileChooser::Request request;
    request.title = QString::fromStdString("选择 " + name + " 本机会话目录");
    request.message = QString::fromStdString(first.message + " 仅读取用量元数据，不保存对话正文。");
    request.prompt = QStringLiteral("允许读取并连接");
    request.mode = FileChooser::Mode::directory;
    request.showsHiddenFiles = true;
    request.startDirectory = QString::fromStdString(model->sources().configuration(provider).sessionsPath);
    chooser.open(request, parent, [model, provider, first, done](std::optional<QStringList> chosen) {
        if (!model || !chosen || chosen->isEmpty() || chosen->front().isEmpty())
            return done(first);
        // The source can be paused while the dialog is open, so the check made in connect is
        // repeated before the folder is stored.
        if (!model->sources().configuration(provider).enabled)
            return done(AISubscriptionConnectionResult::failed(kPausedMessage));
        if (!model->connections().chooseSessionsFolder(QUrl::fromLocalFile(chosen->front()), provider))
            return done(AISubscriptionConnectionResult::failed(model->errorMessage().value_or(kFolderRefusedMessage)));
        // The second answer goes back whatever it is: the folder was asked for once.
        model->connections().connectLocalSubscription(provider, done);
    });
}

} // namespace

void connect(AIUsageModel &model, AIProvider provider, FileChooser &chooser, QWidget *parent, Completion done)
{
    // Calling an empty std::function throws std::bad_function_call; the no-op lets the paths below
    // call done without testing it.
    if (!done)
        done = [](AISubscriptionConnectionResult) {};
    QPointer<AIUsageModel> held(&model);
    QPointer<QWidget> window(parent);
    FileChooser *asked = &chooser;
    model.connections().connectLocalSubscription(
        provider, [held, provider, asked, window, done = std::move(done)](AISubscriptionConnectionResult first) {
            // Success and other failures alike end here; only authorizationRequired leads to the
            // dialog.
            if (!held || first.kind != AISubscriptionConnectionResult::Kind::authorizationRequired)
                return done(std::move(first));
            if (!held->sources().configuration(provider).enabled)
                return done(AISubscriptionConnectionResult::failed(kPausedMessage));
            askForFolder(held, provider, *asked, window, first, done);
        });
}

} // namespace QuorvelDarireri::UsageSubscriptionAuthorization
