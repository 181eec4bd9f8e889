#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QString>

namespace QuorvelDarireri {

/// The small symbol at the head of an editor card (the kind of a binding form, the globe of the web-variable form,
/// the keyboard of the hot-key form), drawn in the ink colour filling its bounds.
class EditorSymbolView : public FlippedView
{
    Q_OBJECT

public:
    EditorSymbolView(const QString &symbol, const QRect &frame, QWidget *parent);

    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace QuorvelDarireri
