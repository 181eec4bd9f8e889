#include "QuorvelDarireri/Editors/EditorControls.h"

#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/Palette.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

#include <QLineEdit>
#include <QPalette>

namespace QuorvelDarireri::EditorControls {

namespace {

QString editorControlsCssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

PassthroughLabel *makeLabel(QWidget *parent, const QString &text, const QRect &frame, qreal size, const QColor &color,
                            QFont::Weight weight, Qt::Alignment alignment, int lines)
{
    auto *label = new PassthroughLabel(parent);
    label->setGeometry(frame);
    label->setFont(darireriFont(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= lines == 1 ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(alignment);
    if (lines == 1) {
        // One line cut at the tail with an ellipsis, as the kit's text drawing does.
        label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, frame.width()));
        if (label->text() != text)
            label->setToolTip(text);
    } else {
        label->setWordWrap(true);
        label->setText(text);
    }
    label->setAccessibleName(text);
    label->show();
    return label;
}

ActionButton *makeButton(QWidget *parent, const QString &title, const QString &symbol, const QRect &frame, bool primary,
                         bool border, std::function<void()> action)
{
    auto *button = new ActionButton(title, symbol, frame, std::move(action), parent);
    button->setPrimary(primary);
    button->setBorder(border);
    button->show();
    return button;
}

ActionButton *makeIconButton(QWidget *parent, const QString &symbol, const QString &label, const QRect &frame,
                             std::function<void()> action)
{
    ActionButton *button = makeButton(parent, QString(), symbol, frame, false, false, std::move(action));
    button->setAccessibleName(label);
    button->setToolTip(label);
    return button;
}

void styleTextField(QLineEdit *field, const QRect &frame, const QString &placeholder)
{
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setFont(darireriFont(13));
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    const QColor ink = Palette::ink();
    QColor placeholderColor = Palette::secondaryText();
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::PlaceholderText, placeholderColor);
    field->setPalette(palette);
    const QColor border = Palette::contrast(0.14);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 10); color: %1; border: 1px solid "
                                        "%2; border-radius: 6px; padding: 0 8px; }")
                             .arg(editorControlsCssColor(ink), editorControlsCssColor(border)));
}

int characterCount(const QString &text)
{
    return int(text.toUcs4().size());
}

} // namespace QuorvelDarireri::EditorControls
