/*
 * Holds a draft of one balance source and saves it in two stages that report back through a
 * callback. `save` passes the name and key to the balance model; its answer triggers the card
 * display write, and both results go through `finish`. `m_saving` stays set from the start of
 * `save` until `finish`, so one attempt runs at a time. After each stage that succeeds, the values
 * `hasChanges` compares with move forward, so a half-finished save leaves just the display
 * pending.
 */
#include "QuorvelDarireri/UsageSources/UsageAPIBalanceEditor.h"

#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri {

// `m_originalName` reads the member `m_source`, not the parameter, which has been moved from by
// then; this relies on `m_source` being declared first.
UsageAPIBalanceEditor::UsageAPIBalanceEditor(std::optional<ZazovoruVoda::APIBalanceConfiguration> source,
                                             ZazovoruVoda::UsageCardAppearance original, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_original(original),
      m_originalName(m_source ? m_source->name : std::string(kDefaultName)), m_name(m_originalName),
      m_display(std::move(original))
{
}

UsageAPIBalanceEditor::~UsageAPIBalanceEditor()
{
    clearSecret();
}

void UsageAPIBalanceEditor::setName(std::string name)
{
    m_name = std::move(name);
    Q_EMIT changed();
}

void UsageAPIBalanceEditor::setSecret(std::string secret)
{
    // The old characters are overwritten before the assignment, which may release or reuse their
    // buffer.
    std::fill(m_secret.begin(), m_secret.end(), '\0');
    m_secret = std::move(secret);
    Q_EMIT changed();
}

void UsageAPIBalanceEditor::setDisplay(ZazovoruVoda::UsageCardAppearance display)
{
    m_display = std::move(display);
    Q_EMIT changed();
}

bool UsageAPIBalanceEditor::hasChanges() const
{
    return !m_secret.empty() || m_name != m_originalName || !(m_display == m_original);
}

void UsageAPIBalanceEditor::clearSecret()
{
    if (m_secret.empty())
        return;
    std::fill(m_secret.begin(), m_secret.end(), '\0');
    m_secret.clear();
    Q_EMIT changed();
}

void UsageAPIBalanceEditor::save(APIBalanceModel &model, UsagePresentationModel &appearance,
                                 std::function<void(bool)> done)
{
    if (m_saving)
        return;
    m_saving = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    QPointer<UsageAPIBalanceEditor> self(this);
    QPointer<UsagePresentationModel> cards(&appearance);
    // A source opened here, or added by an earlier attempt of this editor, is updated rather than added again.
    std::optional<ZazovoruVoda::Uuid> target = m_savedSourceID;
    if (!target && m_source)
        target = m_source->id();
    // The answer may arrive after the dialog or the card model is gone, hence the guarded
    // pointers. Without the editor `done` is not called; without the card model the save counts as
    // failed, with the general message.
    model.save(m_name, m_secret, target, [self, cards, done = std::move(done)](APIBalanceModel::SaveOutcome outcome) {
        if (!self)
            return;
        if (!outcome.saved)
            return self->finish(false, outcome.message, done);
        // The connection stands from here on: a failed display write below leaves it saved, and a
        // second attempt renames it instead of adding another.
        self->m_savedSourceID = outcome.saved->id();
        self->m_originalName = outcome.saved->name;
        self->clearSecret();
        const std::string key = ZazovoruVoda::UsagePresentationSourceID::api(outcome.saved->id());
        if (!cards || !cards->setAppearance(self->m_display, key))
            return self->finish(false, cards ? cards->errorMessage() : std::optional<std::string>(), done);
        self->m_original = self->m_display;
        self->finish(true, std::nullopt, done);
    });
}

void UsageAPIBalanceEditor::finish(bool stored, std::optional<std::string> message,
                                   const std::function<void(bool)> &done)
{
    // The flag drops before the signal and `done`, so either may start another attempt. No member
    // is touched after `done`.
    m_saving = false;
    m_errorMessage = stored ? std::nullopt : (message ? message : std::optional<std::string>("保存失败，请稍后重试。"));
    Q_EMIT changed();
    if (done)
        done(stored);
}

} // namespace QuorvelDarireri
