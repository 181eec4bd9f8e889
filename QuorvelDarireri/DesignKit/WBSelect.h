#pragma once

#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

struct WBSelectOption
{
    QVariant value;
    QString title;
};

/// The kit's drop-down control as a page places it: a `WBPopUpButton` kept in step with the select's title,
/// options, selection and environment. The selection is written (and `selectionChanged` emitted) only when the
/// user picks a row; a selection that matches no option shows a disabled placeholder row titled with `title`.
class WBSelect final : public QWidget
{
    Q_OBJECT

public:
    WBSelect(const QString &title, const QVariant &selection, const QList<WBSelectOption> &options,
             const WBSelectTrigger &trigger = WBSelectTrigger::standard(), QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QVariant selection() const { return m_selection; }
    /// The owner's side of the binding: shows `selection` without emitting.
    void setSelection(const QVariant &selection);
    QList<WBSelectOption> options() const { return m_options; }
    void setOptions(const QList<WBSelectOption> &options);
    WBSelectTrigger trigger() const { return m_trigger; }
    void setTrigger(const WBSelectTrigger &trigger);

    WBPopUpButton *button() const { return m_button; }
    /// One value per menu row; none for the placeholder row.
    const QList<std::optional<QVariant>> &rowValues() const { return m_rowValues; }

    /// Brings the button in step with the fields and the environment; runs after every change.
    void synchronize();
    /// The width the select takes for a proposed width (none: its natural width).
    int measuredWidth(std::optional<int> proposedWidth) const;
    /// The select's height: 32 unless its page gives it a lower or higher frame.
    int controlHeight() const { return m_height; }
    void setControlHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QVariant &selection);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The button committed a row.
    void changed();
    std::optional<int> matchingOptionIndex() const;

    QString m_title;
    QVariant m_selection;
    QList<WBSelectOption> m_options;
    WBSelectTrigger m_trigger;
    QList<std::optional<QVariant>> m_rowValues;
    WBPopUpButton *m_button = nullptr;
    int m_height = 32;
};

} // namespace QuorvelDarireri
