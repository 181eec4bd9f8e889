#pragma once

#include <QObject>

namespace QuorvelDarireri {

/// The binding manager modal checks' one switch: the manager is presented while `presented` is true. The
/// manager's own ways out (its "完成", its close button) turn it false through the dismiss action.
class DarireriBindingsModalFixture final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool presented() const { return m_presented; }
    /// Sends `presentedChanged` only for a change.
    void setPresented(bool presented);

Q_SIGNALS:
    void presentedChanged(bool presented);

private:
    bool m_presented = false;
};

} // namespace QuorvelDarireri
