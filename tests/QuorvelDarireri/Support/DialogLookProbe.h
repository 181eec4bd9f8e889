#pragma once

// Reads the text colours a dialog shows: every visible label and text field beneath a widget, with the colour it
// draws its text in, and the contrast of that colour against the look's background. A dialog drawn in another
// look's colours (dark ink on a dark panel) shows as a contrast near 1.

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace QuorvelDarireri::DialogLookProbe {

/// The six looks a person can choose, each with the desktop flag it is usually seen with.
struct Look
{
    const char *name;
    ZazovoruVoda::DarireriAppearance appearance;
    bool light;
};

inline constexpr std::array<Look, 6> kLooks{{
    {"light", ZazovoruVoda::DarireriAppearance::light, true},
    {"mist-jade", ZazovoruVoda::DarireriAppearance::mistJade, true},
    {"peach-dune", ZazovoruVoda::DarireriAppearance::peachDune, true},
    {"dark", ZazovoruVoda::DarireriAppearance::dark, false},
    {"indigo-tide", ZazovoruVoda::DarireriAppearance::indigoTide, false},
    {"amethyst-night", ZazovoruVoda::DarireriAppearance::amethystNight, false},
}};

inline ThemePalette paletteOf(const Look &look)
{
    return ThemePalette(ZazovoruVoda::DarireriTheme::qingbiMist, look.light, look.appearance);
}

/// The contrast ratio of two opaque colours as the accessibility guidelines define it (1 to 21).
inline double contrast(const QColor &first, const QColor &second)
{
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// A colour with alpha as it shows over an opaque background.
inline QColor over(const QColor &colour, const QColor &background)
{
    const double alpha = colour.alphaF();
    return QColor::fromRgbF(float(alpha * colour.redF() + (1 - alpha) * background.redF()),
                            float(alpha * colour.greenF() + (1 - alpha) * background.greenF()),
                            float(alpha * colour.blueF() + (1 - alpha) * background.blueF()));
}

struct ShownText
{
    QString what;
    QColor colour;
};

/// Every label and text field shown beneath `root` (hidden and disabled ones left out), with its text colour.
inline std::vector<ShownText> shownTexts(QWidget *root)
{
    std::vector<ShownText> texts;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root) || !widget->isEnabled())
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().trimmed().isEmpty())
                continue;
            texts.push_back({QStringLiteral("label “") + label->text() + QStringLiteral("”"),
                             label->palette().color(QPalette::Active, label->foregroundRole())});
        } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget) ||
                   qobject_cast<QPlainTextEdit *>(widget)) {
            texts.push_back(
                {QStringLiteral("field ") + widget->objectName() + QLatin1Char(' ') + widget->accessibleName(),
                 widget->palette().color(QPalette::Active, QPalette::Text)});
        }
    }
    return texts;
}

/// One text read off a picture: what it is, its contrast against what lies behind it and the least it needs.
struct ReadText
{
    QString what;
    double contrast = 21;
    double needed = 4.5;
};

/// 4.5:1 for text under 18 pt (24 px), 3:1 for text at or above it, or bold at 14 pt (18.67 px) and above.
inline double neededContrast(const QFont &font)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    const bool large = pixels >= 24.0 || (font.weight() >= QFont::Bold && pixels >= 18.66);
    return large ? 3.0 : 4.5;
}

/// What a widget shows as text, and the colour it draws it in when the widget says so (a label's or a field's
/// palette); an empty text for widgets that show none.
struct TextOf
{
    QString text;
    std::optional<QColor> colour;
    QFont font;
};

inline TextOf textOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (!label->pixmap().isNull())
            return {};
        // Rich text is read as its plain text in the label's colour: spans of their own colour (a chart key's
        // mark) are marks, not text.
        const QString text = label->textFormat() == Qt::PlainText
                                 ? label->text()
                                 : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        return {text.trimmed(), label->palette().color(QPalette::Active, label->foregroundRole()), label->font()};
    }
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return {field->text().trimmed(), field->palette().color(QPalette::Active, QPalette::Text), field->font()};
    // A navigation pill shows its title only while expanded.
    if (auto *pill = qobject_cast<WorkbenchFluidNavigationPill *>(widget); pill != nullptr && pill->expansion() < 1)
        return {};
    if (auto *row = qobject_cast<WBChoiceRow *>(widget))
        return {row->title().trimmed(), std::nullopt, row->font()};
    if (auto *button = qobject_cast<WBButton *>(widget)) {
        // An icon button draws its symbol only; its text is its accessible name.
        if (std::holds_alternative<WBIconButtonStyle>(button->buttonStyle()))
            return {};
        // The colour the button's style draws its title in, where the style names one.
        const WBButtonLabel &label = button->label();
        std::optional<QColor> colour = label.color;
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(button);
        const WBButtonStyleContext context = button->styleContext();
        if (!colour) {
            if (const auto *plain = std::get_if<WBButtonStyle>(&button->buttonStyle()))
                colour = plain->labelColor(palette, context);
            else if (const auto *quiet = std::get_if<WBQuietButtonStyle>(&button->buttonStyle()))
                colour = quiet->labelColor(palette, context);
            else if (const auto *selectable = std::get_if<WBSelectableButtonStyle>(&button->buttonStyle()))
                colour = selectable->labelColor(label, palette);
            else if (const auto *action = std::get_if<WBTextActionButtonStyle>(&button->buttonStyle()))
                colour = action->labelColor(label, palette);
        }
        return {label.text.trimmed(), colour, label.font.value_or(button->font())};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return {button->text().trimmed(), std::nullopt, button->font()};
    return {};
}

/// Relative luminance of an opaque colour. A text's box holds thousands of pixels and a walk reads thousands of
/// boxes, so the linear value of each of the 256 channel levels is worked out once.
inline double luminanceOf(QRgb pixel)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> levels{};
        for (int level = 0; level < 256; ++level) {
            const double value = level / 255.0;
            levels[std::size_t(level)] = value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        }
        return levels;
    }();
    return 0.2126 * linear[std::size_t(qRed(pixel))] + 0.7152 * linear[std::size_t(qGreen(pixel))] +
           0.0722 * linear[std::size_t(qBlue(pixel))];
}

/// Every text shown beneath `root` as `picture` (root grabbed at its device pixel ratio, opaque) shows it: labels,
/// fields with content, buttons and the kit's buttons and list rows, hidden, disabled and scrolled-away ones left
/// out. The background is the middle pixel by luminance of the text's visible rectangle (a text covers less than
/// half of its box); the text colour is the widget's own where it names one (over that background when it has
/// alpha), otherwise the pixel of the box that differs most from the background.
inline std::vector<ReadText> readTexts(QWidget *root, const QImage &picture)
{
    std::vector<ReadText> texts;
    const qreal ratio = picture.devicePixelRatio();
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root) || !widget->isEnabled() || (widget != root && !widget->isVisible()))
            continue;
        const TextOf shown = textOf(widget);
        if (shown.text.isEmpty())
            continue;
        // The part of the widget its ancestors leave in view, in the root's coordinates.
        QRect visible = widget->rect();
        for (QWidget *each = widget; each != root && each->parentWidget() != nullptr; each = each->parentWidget()) {
            visible.translate(each->pos());
            visible &= each->parentWidget()->rect();
        }
        if (visible.width() < 4 || visible.height() < 6)
            continue;
        const QRect pixels =
            QRect(QPoint(int(visible.left() * ratio), int(visible.top() * ratio)), visible.size() * ratio) &
            picture.rect();
        if (pixels.isEmpty())
            continue;
        std::vector<std::pair<double, QRgb>> samples;
        samples.reserve(std::size_t(pixels.width()) * std::size_t(pixels.height()));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                samples.emplace_back(luminanceOf(line[x]), line[x]);
        }
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        const QColor background = QColor::fromRgb(samples[samples.size() / 2].second);
        double ratioFound = 1;
        if (shown.colour) {
            ratioFound = contrast(over(*shown.colour, background), background);
        } else {
            // The contrast with one background grows with the distance between the luminances, so the pixel that
            // differs most is the darkest or the lightest of the box.
            const auto [darkest, lightest] = std::minmax_element(
                samples.begin(), samples.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const QRgb pixel : {darkest->second, lightest->second})
                ratioFound = std::max(ratioFound, contrast(QColor::fromRgb(pixel), background));
        }
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        texts.push_back({name + QStringLiteral(" “") + shown.text.left(40) + QStringLiteral("”"), ratioFound,
                         neededContrast(shown.font)});
    }
    return texts;
}

/// The texts of `root` that read below their contrast in `picture`, each as "where: what at r:1, needs n:1".
inline QStringList unreadableTexts(QWidget *root, const QImage &picture, const QString &where)
{
    QStringList found;
    for (const ReadText &text : readTexts(root, picture))
        if (text.contrast + 1e-6 < text.needed)
            found << QStringLiteral("%1: %2 at %3:1, needs %4:1")
                         .arg(where, text.what)
                         .arg(text.contrast, 0, 'f', 2)
                         .arg(text.needed, 0, 'f', 1);
    return found;
}

/// Opens in turn each pop-up list that a button shown beneath `root` opens, reads its rows at 2x and closes it
/// again; gives what reads below its contrast, named after the button.
inline QStringList unreadableListTexts(QWidget *root, const QString &where)
{
    QStringList found;
    QList<QPointer<WBPopUpButton>> buttons;
    for (WBPopUpButton *button : root->findChildren<WBPopUpButton *>())
        if (button->isVisible() && button->isEnabled() && button->count() > 0)
            buttons.append(button);
    for (const QPointer<WBPopUpButton> &button : buttons) {
        if (button.isNull() || !button->isVisible())
            continue;
        button->openChoices();
        QPointer<WBChoicePopup> popup = button->choicePanel();
        if (popup.isNull())
            continue;
        QImage image(popup->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // Without a compositor the list paints every pixel of its shape; black shows whatever it leaves out.
        image.fill(Qt::black);
        QPainter painter(&image);
        popup->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        const QString name = button->accessibleName().isEmpty() ? button->objectName() : button->accessibleName();
        found << unreadableTexts(popup, image, where + QStringLiteral(" list ") + name);
        popup->dismiss();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return found;
}

} // namespace QuorvelDarireri::DialogLookProbe
