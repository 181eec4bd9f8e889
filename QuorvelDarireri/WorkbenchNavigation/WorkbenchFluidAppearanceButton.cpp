/*
 * Makes a round button the switch for the popover that holds the appearance chooser. A click goes
 * through setPresented, which keeps the flag, the selected look, the held picture and the popover
 * in step. A popover that closes by itself reports back through presentedChanged, and the handler
 * undoes the other three. The model's signals lead to followModel, which compares the route and
 * the window's visibility with those of its last run.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

QString appearanceButtonTitle(ZazovoruVoda::DarireriAppearance appearance)
{
    // A string_view need not end in a zero byte, so its length is passed along.
    const std::string_view title = ZazovoruVoda::title(appearance);
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

} // namespace

WorkbenchFluidAppearanceButton::WorkbenchFluidAppearanceButton(WorkbenchAppModel &model, QWidget *parent)
    : WorkbenchFluidRoundButton(QStringLiteral("paintpalette"), QStringLiteral("外观主题"), false, model.reduceMotion(),
                                parent),
      m_model(model), m_lastRoute(model.route()), m_lastWindowVisible(model.windowVisible())
{
    setObjectName(QStringLiteral("qz.home.appearance.toggle"));
    setAccessibleValue(appearanceButtonTitle(model.appearance()));
    m_popover = workbenchPopover(
        this, [this] { return makePopoverContent(); }, kPopoverWidth, Qt::AlignTrailing);
    // setPresented clears the flag before it tells the popover, so the report of a close that
    // began there finds m_presented false and does nothing.
    connect(m_popover, &WBPopoverAnchor::presentedChanged, this, [this](bool presented) {
        // The popover closed itself (Escape, a click outside).
        if (!presented && m_presented) {
            m_presented = false;
            setSelected(false);
            WorkbenchAppearanceTransition::holdPicture(window(), false);
        }
    });
    connect(this, &QAbstractButton::clicked, this, [this] { setPresented(!m_presented); });
    connect(&model, &WorkbenchAppModel::changed, this, &WorkbenchFluidAppearanceButton::followModel);
    connect(&model, &WorkbenchAppModel::navigationChanged, this, &WorkbenchFluidAppearanceButton::followModel);
    connect(&model, &WorkbenchAppModel::lookChanged, this, &WorkbenchFluidAppearanceButton::followModel);
}

void WorkbenchFluidAppearanceButton::setPresented(bool presented)
{
    // Callers may ask for a close without checking first; followModel relies on this.
    if (presented == m_presented)
        return;
    m_presented = presented;
    setSelected(presented);
    // While the chooser is open a choice is likely: the memory for the cross-fade's picture is taken now, not in
    // the frame of the switch.
    WorkbenchAppearanceTransition::holdPicture(window(), presented);
    m_popover->setPresented(presented);
}

void WorkbenchFluidAppearanceButton::choose(ZazovoruVoda::DarireriAppearance appearance)
{
    setPresented(false);
    m_model.setAppearance(appearance);
    followModel();
}

void WorkbenchFluidAppearanceButton::followModel()
{
    setSuppressMotion(m_model.reduceMotion());
    setAccessibleValue(appearanceButtonTitle(m_model.appearance()));
    // Both comparisons must come before the stored values are overwritten. Only the change from
    // visible to hidden counts, so showing the window again leaves the chooser alone.
    const bool routeChanged = m_model.route() != m_lastRoute;
    const bool hidden = m_lastWindowVisible && !m_model.windowVisible();
    m_lastRoute = m_model.route();
    m_lastWindowVisible = m_model.windowVisible();
    if (routeChanged || hidden)
        setPresented(false);
}

QWidget *WorkbenchFluidAppearanceButton::makePopoverContent()
{
    // The palette is taken from the button, as the new content has no parent yet.
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("外观主题"), content);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::Medium);
    heading->setFont(headingFont);
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::WindowText, palette.text());
    heading->setPalette(headingPalette);
    column->addWidget(heading);
    // The marked appearance is read from the model when the content is built, and a pick comes
    // back through choose.
    column->addWidget(new WorkbenchThemeChoices(
        m_model.appearance(), true, [this](ZazovoruVoda::DarireriAppearance appearance) { choose(appearance); },
        content));
    return content;
}

} // namespace QuorvelDarireri
