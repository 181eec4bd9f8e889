#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// What a styled button shows: a text, or a symbol for the icon style; the text-action and selectable styles keep
/// the label's own font and colour when they are given (else the widget's font and the palette's text colour).
struct WBButtonLabel
{
    QString text;
    /// A symbol name ("xmark", "chevron.down"); drawn by the icon style, and before the text by the others.
    QString symbol;
    std::optional<QFont> font;
    std::optional<QColor> color;

    friend bool operator==(const WBButtonLabel &, const WBButtonLabel &) = default;
};

/// Everything a style reads in one rendering: the environment (palette, scale, borders, backdrop, motion), the
/// enabled flag, the pointer and press state and keyboard focus. The amounts are the animated progress (0 to 1) of
/// the hover and press feedback; a negative amount follows the flag exactly.
struct WBButtonStyleContext
{
    WorkbenchEnvironmentValues environment;
    bool enabled = true;
    bool hovering = false;
    bool pressed = false;
    bool focused = false;
    double hoverAmount = -1;
    double pressAmount = -1;
    /// The widget's font (family and hinting); styles set their own point sizes on it.
    QFont baseFont;

    /// hovered = enabled and hovering; pressed = enabled and the press flag.
    bool hovered() const { return enabled && hovering; }
    bool isPressed() const { return enabled && pressed; }
    /// The feedback progress, 0 while disabled.
    double hoverLevel() const;
    double pressLevel() const;
    double scale() const { return environment.scale; }
};

/// Mixes two feedback opacities (idle, hovered, pressed) by the animated levels; exact at the ends.
double feedbackOpacity(const WBButtonStyleContext &context, double idle, double hovered, double pressed);

} // namespace QuorvelDarireri
