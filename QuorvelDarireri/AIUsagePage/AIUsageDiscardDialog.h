#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

/// The question asked before unsaved edits are dropped, over the dialog or page that holds them. "继续编辑" and
/// the close button keep the edits; "放弃修改" drops them. The same text serves a dialog's draft and the price
/// editor's.
class AIUsageDiscardDialog final
{
public:
    static constexpr double kWidth = 440;
    static inline const QString kTitle = QStringLiteral("放弃未保存的修改？");

    static QWidget *make(std::function<void()> keepEditing, std::function<void()> discard);
};

} // namespace QuorvelDarireri
