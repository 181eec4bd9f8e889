#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The footer hint naming how to open bindings directly (the shared direct-launch modifiers plus a key) or how to
/// summon the launcher (its hot key), drawn as a centred row of texts and key caps. A static text for
/// accessibility, with the whole sentence as its name and "Tab 切换动作与应用视图" as its tooltip.
class DarireriShortcutHint final : public FlippedView
{
    Q_OBJECT

public:
    /// `prefix`: the symbol text of the direct-launch modifiers (such as "Ctrl Alt"); `summon`: the display text
    /// of the launcher's own hot key; `withoutHotKey`: the sentence where neither is there (where the launcher
    /// opens from here). All fixed here.
    DarireriShortcutHint(const std::optional<QString> &prefix, const std::optional<QString> &summon, const QRect &frame,
                         QWidget *parent, const QString &withoutHotKey = defaultWithoutHotKey());

    /// "从托盘图标打开启动器".
    static QString defaultWithoutHotKey();

    const std::optional<QString> &prefix() const { return m_prefix; }
    const std::optional<QString> &summon() const { return m_summon; }

    /// One text of the row, shown plain or as a key cap.
    struct Item
    {
        QString text;
        bool keyCap = false;
        friend bool operator==(const Item &, const Item &) = default;
    };
    /// The items in order: the prefix case wins over the summon case; neither gives `withoutHotKey`.
    static std::vector<Item> items(const std::optional<QString> &prefix, const std::optional<QString> &summon,
                                   const QString &withoutHotKey = defaultWithoutHotKey());
    /// The accessible sentence of the same choice.
    static QString sentence(const std::optional<QString> &prefix, const std::optional<QString> &summon,
                            const QString &withoutHotKey = defaultWithoutHotKey());

    /// Where each item lies in the bounds (its key cap's rectangle for a key cap).
    std::vector<QRectF> itemRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_prefix;
    std::optional<QString> m_summon;
    QString m_withoutHotKey;
};

} // namespace QuorvelDarireri
