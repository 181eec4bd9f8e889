#pragma once

#include <QLabel>

namespace QuorvelDarireri {

/// A caption, hint or message of the binding views: plain text at a pixel size in one colour role of the
/// workbench palette, following appearance changes.
class WorkbenchBindingText final : public QLabel
{
    Q_OBJECT

public:
    enum class Role { ink, text, secondary, danger };

    WorkbenchBindingText(const QString &text, int pixelSize, Role role, QWidget *parent = nullptr);

    Role role() const { return m_role; }

protected:
    bool event(QEvent *event) override;

private:
    void applyColour();

    Role m_role;
};

} // namespace QuorvelDarireri
