#include "QuorvelDarireri/UsagePage/UsageBrandLogo.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QEvent>
#include <cmath>

namespace QuorvelDarireri {

QString UsageBrandLogo::displayName(ZazovoruVoda::UsageBrandIcon brand)
{
    switch (brand) {
    case ZazovoruVoda::UsageBrandIcon::chatgpt:
        return QStringLiteral("GPT");
    case ZazovoruVoda::UsageBrandIcon::claude:
        return QStringLiteral("Claude");
    case ZazovoruVoda::UsageBrandIcon::deepseek:
        return QStringLiteral("DeepSeek");
    }
    return {};
}

QString UsageBrandLogo::letter(ZazovoruVoda::UsageBrandIcon brand)
{
    return displayName(brand).left(1);
}

UsageBrandLogo::UsageBrandLogo(ZazovoruVoda::UsageBrandIcon brand, int size, QWidget *parent)
    : QLabel(parent), m_brand(brand)
{
    // A letter or a picture standing for the brand, whose name the card shows beside it; marked before the letter
    // is set, since a text set while assistive technology listens makes the label's interface at once.
    WorkbenchDecoration::hideFromAccessibility(this);
    setText(letter(brand));
    setFont(WorkbenchFonts::pixelFont(std::round(size * 0.7), QFont::Medium));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    apply();
}

void UsageBrandLogo::apply()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, WorkbenchEnvironment::paletteOf(this).text());
    setPalette(colours);
}

bool UsageBrandLogo::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        apply();
    return QLabel::event(event);
}

} // namespace QuorvelDarireri
