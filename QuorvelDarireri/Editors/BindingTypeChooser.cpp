/*
 * Builds the card that offers the target kinds for one key and, for a bound key, its hot key and
 * removal actions. The constructor creates all the controls at fixed positions and gives each a
 * callback that leads back to the host or the owner. Picking a kind makes the host close this card
 * and open the binding form, so the callbacks carry their own copy of the key and weak guards. The
 * focus methods then report the controls that were created to the host.
 */
#include "QuorvelDarireri/Editors/BindingTypeChooser.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/BindingTypeRow.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"

#include <QFrame>

namespace QuorvelDarireri {

BindingTypeChooser::BindingTypeChooser(DarireriPanelOwner &owner, DarireriEditorHost &host, std::string key)
    : m_key(std::move(key))
{
    setObjectName(QStringLiteral("BindingTypeChooser"));
    // The chooser draws no title: its key names it, as the launcher's footer names the key under the pointer.
    setAccessibleName(QStringLiteral("键位 ") + QString::fromStdString(m_key));
    // Read once here: the size, the separator and the two buttons all follow from it, and a later
    // change of the binding does not alter an open card.
    m_bound = owner.editingBindings().count(m_key) > 0;
    const int w = m_bound ? 264 : 184;
    const int h = m_bound ? 300 : 216;
    resize(w, h);
    setRadius(20);

    // The guards turn a click into a no-op once the host or owner is gone. The owner is called
    // through a plain pointer, so its QObject stands in as the sign of life.
    QPointer<DarireriEditorHost> hostGuard(&host);
    QPointer<QObject> ownerGuard(owner.ownerObject());
    DarireriPanelOwner *ownerPointer = &owner;
    const std::string chosenKey = m_key;
    int index = 0;
    for (const ZazovoruVoda::TargetKind kind : TargetKindStyle::chooserKinds) {
        auto *row = new BindingTypeRow(
            kind,
            [hostGuard, chosenKey, kind] {
                // With the kind given, the host goes straight to the form instead of back to a
                // chooser. The null anchor makes it look up the key's tile, or use the content
                // surface when there is none.
                if (hostGuard)
                    hostGuard->showBindingEditor(chosenKey, kind, std::nullopt, nullptr);
            },
            QRect(8, 6 + 34 * index, w - 16, 34), this);
        row->show();
        m_rows.push_back(row);
        ++index;
    }
    // For an unbound key both button pointers stay null, which the accessors pass on and
    // tabFocusViews skips.
    if (!m_bound)
        return;

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setGeometry(12, 220, w - 24, 1);
    separator->setStyleSheet(QStringLiteral("background: rgba(127, 127, 127, 60); border: none;"));
    separator->show();

    m_hotKeyButton = EditorControls::makeButton(this, QStringLiteral("设置快捷键"), QStringLiteral("keyboard"),
                                                QRect(8, 228, w - 16, 32), false, false, [hostGuard, chosenKey] {
                                                    if (hostGuard)
                                                        hostGuard->showBindingHotKeyEditor(chosenKey);
                                                });
    m_hotKeyButton->setFontSize(14);
    m_hotKeyButton->setEnabled(!owner.isEditingBindings());
    const auto &hotKeys = owner.currentConfiguration().bindingHotKeys;
    if (const auto found = hotKeys.find(m_key); found != hotKeys.end()) {
        // At the bound width of 264 the label spans x 159 to 244, inside the button that ends at
        // 256.
        EditorControls::makeLabel(this, QString::fromStdString(found->second.title()), QRect(w - 105, 235, 85, 18), 12,
                                  Palette::secondaryText(), QFont::Normal, Qt::AlignRight);
    }
    m_removeButton =
        EditorControls::makeButton(this, QStringLiteral("移除绑定"), QStringLiteral("minus.circle"),
                                   QRect(8, 262, w - 16, 32), false, false, [ownerGuard, ownerPointer, chosenKey] {
                                       if (ownerGuard)
                                           ownerPointer->removeBinding(chosenKey);
                                   });
    m_removeButton->setFontSize(14);
    m_removeButton->setTextColor(Palette::danger());
}

ActionButton *BindingTypeChooser::hotKeyButton() const
{
    return m_hotKeyButton;
}

ActionButton *BindingTypeChooser::removeButton() const
{
    return m_removeButton;
}

std::vector<QWidget *> BindingTypeChooser::tabFocusViews() const
{
    // Tab order follows the layout from top to bottom.
    std::vector<QWidget *> views(m_rows.begin(), m_rows.end());
    if (m_hotKeyButton)
        views.push_back(m_hotKeyButton);
    if (m_removeButton)
        views.push_back(m_removeButton);
    return views;
}

QWidget *BindingTypeChooser::initialFocusView()
{
    return m_rows.empty() ? nullptr : m_rows.front();
}

} // namespace QuorvelDarireri
