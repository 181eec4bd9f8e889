#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

namespace QuorvelDarireri {

/// The header line of the section's disclosure card, clickable over its whole rectangle (22 points high): the
/// symbol "slider.horizontal.3", "更多启动器选项", "面板开关、键位直达、扫描范围", and a chevron pointing up while
/// open. Its accessible value ("已展开" / "已折叠") is mirrored in the accessible description.
class WorkbenchDarireriMoreButton final : public ClickableButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 22;

    explicit WorkbenchDarireriMoreButton(QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QString accessibleValue() const { return m_open ? QStringLiteral("已展开") : QStringLiteral("已折叠"); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;

    bool m_open = false;
};

} // namespace QuorvelDarireri
