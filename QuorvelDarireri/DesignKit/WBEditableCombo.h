#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class WBEditableComboSurface;

/// One editable combo bound to a string: typed or chosen values reach `selection` only when `accepts` takes them
/// (by default any text that is not blank).
class WBEditableCombo final : public QWidget
{
    Q_OBJECT

public:
    using Accepts = std::function<bool(const QString &)>;

    WBEditableCombo(const QString &title, const QString &selection, const QStringList &options,
                    const QString &suffix = QString(), Accepts accepts = {}, QWidget *parent = nullptr);

    QString selection() const { return m_selection; }
    /// The owner's side of the binding; shows the value without emitting.
    void setSelection(const QString &selection);
    void setOptions(const QStringList &options);
    WBEditableComboSurface *surface() const { return m_surface; }

    QSize sizeHint() const override { return {100, 32}; }

Q_SIGNALS:
    void selectionChanged(const QString &selection);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QString m_title;
    QString m_selection;
    QStringList m_options;
    QString m_suffix;
    Accepts m_accepts;
    WBEditableComboSurface *m_surface = nullptr;
};

} // namespace QuorvelDarireri
