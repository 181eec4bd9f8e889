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

/// Tells `root` and every widget beneath it that the environment changed. A dialog's content is built before the
/// modal host adopts it, so its parts read the default look until the adoption is announced to them.
void announceWorkbenchBindingLook(QWidget *root);

} // namespace QuorvelDarireri
