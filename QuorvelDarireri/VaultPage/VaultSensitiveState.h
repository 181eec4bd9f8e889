#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class VaultPlaintextRegistry;

/// Keeps a view's plaintext from outliving the private session: while the view is shown its clearing action is
/// registered with the model under an identity of the view's own (made on first showing), so every lock wipes it;
/// a new session seen while shown wipes it too; and when the view is hidden or goes away it wipes itself before it
/// leaves the registry. `clear` must empty every plaintext text of the view synchronously. The registry must
/// outlive the view.
class VaultSensitiveState final : public QObject
{
    Q_OBJECT

public:
    VaultSensitiveState(VaultPlaintextRegistry &registry, QWidget *view, std::function<void()> clear);
    ~VaultSensitiveState() override;

    /// The owner's word that the model's session changed (not for its first value).
    void sessionChanged();

    std::optional<ZazovoruVoda::Uuid> identity() const { return m_identity; }
    bool isRegistered() const { return m_registered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appear();
    void disappear();

    VaultPlaintextRegistry &m_registry;
    QPointer<QWidget> m_view;
    std::function<void()> m_clear;
    std::optional<ZazovoruVoda::Uuid> m_identity;
    bool m_registered = false;
};

} // namespace QuorvelDarireri
