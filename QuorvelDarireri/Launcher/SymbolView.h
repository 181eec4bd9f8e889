#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QString>

namespace QuorvelDarireri {

/// A passive view drawing one symbol in the launcher's text colour (the magnifier of the search field and of the
/// empty results). It never takes the mouse: a click goes to what lies beneath (the search field).
class SymbolView : public FlippedView
{
    Q_OBJECT

public:
    SymbolView(const QString &symbol, const QRect &frame, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace QuorvelDarireri
