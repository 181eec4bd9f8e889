#include "QuorvelDarireri/WorkbenchWindow/WorkbenchSettingsNotices.h"

#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <algorithm>

namespace QuorvelDarireri {

WorkbenchSettingsNotices::WorkbenchSettingsNotices(UserDefaults &defaults, WorkbenchAppModel &model, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_model(model)
{
    connect(&m_model, &WorkbenchAppModel::messageChanged, this, &WorkbenchSettingsNotices::messageChanged);
    m_subscription = m_defaults.observeNotices([this] {
        collect();
        present();
    });
    // What the start already found (a damaged file, or a value replaced before the window was made).
    collect();
    present();
}

WorkbenchSettingsNotices::~WorkbenchSettingsNotices() = default;

void WorkbenchSettingsNotices::collect()
{
    for (const std::optional<std::string> &notice : {m_defaults.loadNotice(), m_defaults.replacementNotice()}) {
        if (!notice)
            continue;
        const QString text = QString::fromStdString(*notice);
        if (std::find(m_known.begin(), m_known.end(), text) != m_known.end())
            continue;
        m_known.push_back(text);
        m_pending.push_back(text);
    }
}

void WorkbenchSettingsNotices::messageChanged()
{
    if (m_shown && m_model.message() != m_shown) {
        // Acknowledged, or put aside by another message: then it is told again once that one is read.
        if (m_model.message())
            m_pending.push_front(*m_shown);
        m_shown.reset();
    }
    present();
}

void WorkbenchSettingsNotices::present()
{
    if (m_shown || m_model.message() || m_pending.empty())
        return;
    m_shown = m_pending.front();
    m_pending.pop_front();
    m_model.setMessage(*m_shown);
}

} // namespace QuorvelDarireri
