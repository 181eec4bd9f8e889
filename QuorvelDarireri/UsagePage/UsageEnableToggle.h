#pragma once

#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

class WBSettingSwitch;

/// The small switch in a usage card's top trailing corner that turns the source's automatic updates on or off
/// without opening the card. It sits over the card (a click on it never reaches the card), centred on the card's
/// 36-point header 14 points from its trailing edge; it only reports the user's choice (`switched`), and the page
/// decides what switching does.
class UsageEnableToggle final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 36;
    static constexpr int kInset = 14;

    /// `identifier` is the card key: the switch is "qz.usage.enabled." followed by it, exactly.
    UsageEnableToggle(const QString &title, const QString &identifier, bool on, bool disabled, QWidget *card);

    WBSettingSwitch *control() const { return m_switch; }
    bool isOn() const;
    /// Shows the stored value (and its tooltip) without announcing a change.
    void setOn(bool on);
    /// Names the switch by its source ("Claude 用量更新"), so that two cards' switches never read alike.
    void setSourceTitle(const QString &title);
    /// While a source refreshes the switch shows its state but takes no clicks.
    void setDisabled(bool disabled);

Q_SIGNALS:
    void switched(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();
    void showTooltip();

    WBSettingSwitch *m_switch;
};

} // namespace QuorvelDarireri
