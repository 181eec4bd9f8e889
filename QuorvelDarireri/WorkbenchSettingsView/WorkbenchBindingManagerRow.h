#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class WBButton;

/// One key of the binding manager's list: the key cap, what the key opens (its title and the kind's label) or
/// "未绑定", and the button "修改" or "绑定" (identifier "qz.darireri.binding.manage." and the key). 52 points
/// high for a bound key, 36 for an unbound one, with a separator line over its bottom edge.
class WorkbenchBindingManagerRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBoundHeight = 52;
    static constexpr int kUnboundHeight = 36;

    WorkbenchBindingManagerRow(std::string key, std::function<void()> open, QWidget *parent = nullptr);

    const std::string &key() const { return m_key; }
    const std::optional<ZazovoruVoda::KeyBinding> &binding() const { return m_binding; }
    /// Shows the key's binding now (none: unbound).
    void setBinding(const std::optional<ZazovoruVoda::KeyBinding> &binding);
    WBButton *button() const { return m_button; }
    /// The first line: the alias, else the target's name; "未绑定" for an unbound key.
    QString titleText() const;
    /// The kind's label for a bound key ("应用", "网页" ...); empty for an unbound one.
    QString kindText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeButton();

    std::string m_key;
    std::optional<ZazovoruVoda::KeyBinding> m_binding;
    WBButton *m_button = nullptr;
};

} // namespace QuorvelDarireri
