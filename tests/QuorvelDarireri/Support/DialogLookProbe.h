#pragma once

// Reads the text colours a dialog shows: every visible label and text field beneath a widget, with the colour it
// draws its text in, and the contrast of that colour against the look's background. A dialog drawn in another
// look's colours (dark ink on a dark panel) shows as a contrast near 1.

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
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

} // namespace QuorvelDarireri::DialogLookProbe
