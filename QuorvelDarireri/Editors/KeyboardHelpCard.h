#pragma once

#include "QuorvelDarireri/NativeViews/CardView.h"

#include <QString>
#include <array>
#include <functional>
#include <utility>

namespace QuorvelDarireri {

/// "顺手的键盘操作": the launcher's keyboard operation on one card, shown centred on a shade over the launcher.
class KeyboardHelpCard : public CardView
{
    Q_OBJECT

public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 480;

    /// `hotKeyText` is the launcher shortcut's symbol text; `done` runs on "知道了".
    KeyboardHelpCard(const QString &hotKeyText, std::function<void()> done, QWidget *parent = nullptr);

    /// The eight rows (keys, description); the first row's keys are the launcher shortcut.
    static std::array<std::pair<QString, QString>, 8> rows(const QString &hotKeyText);
};

} // namespace QuorvelDarireri
