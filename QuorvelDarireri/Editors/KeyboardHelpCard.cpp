#include "QuorvelDarireri/Editors/KeyboardHelpCard.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

namespace QuorvelDarireri {

std::array<std::pair<QString, QString>, 8> KeyboardHelpCard::rows(const QString &hotKeyText)
{
    return {{
        {hotKeyText, QStringLiteral("呼出 / 收起启动器")},
        // The minus sign is U+2212 and the range dash an en dash, as printed on the card.
        {QStringLiteral("字母 / 数字 / \u2212 / ="), QStringLiteral("按键页启动已绑定目标")},
        {QStringLiteral("Tab"), QStringLiteral("切换按键与应用，非空查询保留")},
        {QStringLiteral("Ctrl F"), QStringLiteral("进入文字输入，支持中文和数字")},
        {QStringLiteral("↵ / 1\u20139"), QStringLiteral("按键搜索打开选中项 / 对应结果")},
        {QStringLiteral("↑ ↓ ← →"), QStringLiteral("按键搜索时选择结果")},
        {QStringLiteral("Esc"), QStringLiteral("清除查询 → 返回按键 → 收起")},
        {QStringLiteral("右键"), QStringLiteral("修改或移除绑定；搜索结果可绑定")},
    }};
}

KeyboardHelpCard::KeyboardHelpCard(const QString &hotKeyText, std::function<void()> done, QWidget *parent)
    : CardView(QRect(0, 0, kWidth, kHeight), parent)
{
    setObjectName(QStringLiteral("KeyboardHelpCard"));
    // To a screen reader the card is a dialog of its title, entered when its answer takes the keyboard.
    setAccessibleName(QStringLiteral("顺手的键盘操作"));
    setAccessibleDescription(QStringLiteral("按键启动与文字输入分开处理"));
    DarireriAccessibility::setRole(this, QAccessible::Dialog);
    EditorControls::makeLabel(this, QStringLiteral("顺手的键盘操作"), QRect(22, 22, 370, 24), 16, Palette::ink());
    EditorControls::makeLabel(this, QStringLiteral("按键启动与文字输入分开处理"), QRect(22, 52, 400, 18), 11,
                              Palette::text());
    const auto entries = rows(hotKeyText);
    for (int i = 0; i < int(entries.size()); ++i) {
        EditorControls::makeLabel(this, entries[std::size_t(i)].first, QRect(22, 92 + 34 * i, 143, 20), 11,
                                  Palette::accent());
        EditorControls::makeLabel(this, entries[std::size_t(i)].second, QRect(169, 92 + 34 * i, 271, 22), 12,
                                  Palette::text());
    }
    EditorControls::makeLabel(this, QStringLiteral("文字输入时数字用于输入；中文选词期间，回车与数字交给输入法。"),
                              QRect(22, 373, 412, 40), 11, Palette::secondaryText(), QFont::Normal, Qt::AlignLeft, 2);
    EditorControls::makeButton(this, QStringLiteral("知道了"), {}, QRect(344, 427, 94, 34), true, false,
                               std::move(done));
}

} // namespace QuorvelDarireri
