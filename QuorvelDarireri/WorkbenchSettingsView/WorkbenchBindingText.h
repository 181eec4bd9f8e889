#pragma once

#include "QuorvelDarireri/DesignKit/WBText.h"

namespace QuorvelDarireri {

/// A caption, hint or message of the binding views: the dialogs' palette text (a pixel size and one colour role of
/// the workbench palette, following appearance changes), kept on one line.
class WorkbenchBindingText final : public WBText
{
    Q_OBJECT

public:
    WorkbenchBindingText(const QString &text, int pixelSize, Role role, QWidget *parent = nullptr);
};

/// Tells `root` and every widget beneath it that the environment changed. A dialog's content is built before the
/// modal host adopts it, so its parts read the default look until the adoption is announced to them.
void announceWorkbenchBindingLook(QWidget *root);

} // namespace QuorvelDarireri
