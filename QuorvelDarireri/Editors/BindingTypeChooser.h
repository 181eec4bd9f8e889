#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/NativeViews/CardView.h"

#include <QPointer>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class ActionButton;
class BindingTypeRow;
class DarireriEditorHost;
class DarireriPanelOwner;

/// The small card beside a key tile that lists the kinds a key can be bound to; for a bound key also "设置快捷键"
/// (its own global hot key, shown on the right when set) and "移除绑定".
class BindingTypeChooser : public CardView, public DarireriEditorCard
{
    Q_OBJECT

public:
    BindingTypeChooser(DarireriPanelOwner &owner, DarireriEditorHost &host, std::string key);

    const std::string &key() const { return m_key; }
    bool bound() const { return m_bound; }
    const std::vector<BindingTypeRow *> &rows() const { return m_rows; }
    ActionButton *hotKeyButton() const;
    ActionButton *removeButton() const;

    CardView *cardView() override { return this; }
    std::vector<QWidget *> tabFocusViews() const override;
    QWidget *initialFocusView() override;

private:
    std::string m_key;
    bool m_bound = false;
    std::vector<BindingTypeRow *> m_rows;
    QPointer<ActionButton> m_hotKeyButton;
    QPointer<ActionButton> m_removeButton;
};

} // namespace QuorvelDarireri
