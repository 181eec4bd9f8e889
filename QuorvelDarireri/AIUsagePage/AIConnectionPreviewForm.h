#pragma once

#include "ZazovoruVoda/AIUsage/AIUsageConnectionPreview.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class QVBoxLayout;

namespace QuorvelDarireri {

class AIUsageModel;
class WBButton;

/// What a chosen quota file or sessions folder holds, before anything is stored: the path with whether it can be
/// read, the facts found, and what confirming does. "取消" and the close button return to the dialog the preview
/// came from; the confirm button stores it through the model.
class AIConnectionPreviewForm final : public QWidget
{
    Q_OBJECT

public:
    /// `clock`: the time the reading is judged against (none: the system's), which must outlive the form.
    AIConnectionPreviewForm(AIUsageModel &model, std::string timeZone, const ZazovoruVoda::WallClock *clock = nullptr,
                            QWidget *parent = nullptr);

    /// "可读取" for a current reading, "可读取 · 已过期" for one that is not, "不可读取"; and whether that is good.
    static std::pair<QString, bool> status(const ZazovoruVoda::AIUsageConnectionPreview &preview,
                                           ZazovoruVoda::Date now);

    QList<QWidget *> actions() const;
    void showModel();

private:
    QPointer<AIUsageModel> m_model;
    std::string m_timeZone;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_shown = nullptr;
    bool m_shownLoading = false;
    std::optional<ZazovoruVoda::AIUsageConnectionPreview> m_shownPreview;
    std::optional<std::pair<QString, bool>> m_shownStatus;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
