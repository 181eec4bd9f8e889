// quorvel-icon-render: the application icon theme files the install ships, drawn from the one SVG source.
//
//   quorvel-icon-render render SVG HICOLOR SIZE...
//       writes HICOLOR/<N>x<N>/apps/quorvel.png for each size and HICOLOR/scalable/apps/quorvel.svg
//   quorvel-icon-render contact-sheet HICOLOR OUT.png
//       checks that every HICOLOR/<N>x<N>/apps/quorvel.png is N pixels square and writes one picture of them all
//       on a light and a dark background, at their own size and magnified, to judge the small ones by eye
//
// Exit status 0 on success, 1 with a message on the standard error otherwise.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr const char *kIconName = "quorvel";

int fail(const QString &message)
{
    std::fprintf(stderr, "quorvel-icon-render: %s\n", message.toUtf8().constData());
    return 1;
}

QString pngPath(const QString &hicolor, int size)
{
    return QStringLiteral("%1/%2x%2/apps/%3.png").arg(hicolor).arg(size).arg(QLatin1String(kIconName));
}

// Outlines drawn for 512 px thin out to a faint grey fraction of a pixel at menu sizes: below 48 px each stroke is
// widened to at least `kSmallStrokePixels` pixels at the size drawn, so the outline of the screen stays a line.
constexpr int kSmallSizeBelow = 48;
constexpr double kSmallStrokePixels = 1.2;

QByteArray widenedStrokes(const QByteArray &svg, double viewBoxUnitsPerPixel)
{
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression strokeWidth(QStringLiteral("stroke-width=\"([0-9.]+)\""));
    QString result;
    qsizetype last = 0;
    for (auto it = strokeWidth.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const double width = std::max(match.captured(1).toDouble(), kSmallStrokePixels * viewBoxUnitsPerPixel);
        result += text.mid(last, match.capturedStart() - last);
        result += QStringLiteral("stroke-width=\"%1\"").arg(width);
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result.toUtf8();
}

int render(const QString &svgPath, const QString &hicolor, const QStringList &sizes)
{
    QFile source(svgPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(svgPath));
    const QByteArray svg = source.readAll();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail(QStringLiteral("%1 is not a usable SVG picture").arg(svgPath));
    const double viewBoxWidth = renderer.viewBoxF().width();
    for (const QString &text : sizes) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1 || size > 4096)
            return fail(QStringLiteral("%1 is not an icon size").arg(text));
        if (size < kSmallSizeBelow)
            renderer.load(widenedStrokes(svg, viewBoxWidth / size));
        else
            renderer.load(svg);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        const QString target = pngPath(hicolor, size);
        if (!QDir().mkpath(QFileInfo(target).path()) ||
            !image.convertToFormat(QImage::Format_ARGB32).save(target, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(target));
    }
    const QString scalable = QStringLiteral("%1/scalable/apps/%2.svg").arg(hicolor, QLatin1String(kIconName));
    QDir().mkpath(QFileInfo(scalable).path());
    QFile::remove(scalable);
    if (!QFile::copy(svgPath, scalable))
        return fail(QStringLiteral("cannot write %1").arg(scalable));
    return 0;
}

int contactSheet(const QString &hicolor, const QString &output)
{
    // Every <N>x<N> folder of the theme, smallest first; each picture must be exactly its folder's size.
    std::vector<std::pair<int, QImage>> icons;
    const QRegularExpression sizeFolder(QStringLiteral("^([0-9]+)x\\1$"));
    for (const QString &folder : QDir(hicolor).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto match = sizeFolder.match(folder);
        if (!match.hasMatch())
            continue;
        const int size = match.captured(1).toInt();
        QImage image(pngPath(hicolor, size));
        if (image.isNull())
            return fail(QStringLiteral("%1 is missing or not a PNG picture").arg(pngPath(hicolor, size)));
        if (image.width() != size || image.height() != size)
            return fail(QStringLiteral("%1 is %2x%3, not %4x%4")
                            .arg(pngPath(hicolor, size))
                            .arg(image.width())
                            .arg(image.height())
                            .arg(size));
        icons.emplace_back(size, std::move(image));
    }
    if (icons.empty())
        return fail(QStringLiteral("no <N>x<N> icon folders in %1").arg(hicolor));
    std::sort(icons.begin(), icons.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // Row 1: each size as shipped. Row 2: the sizes up to 48 px magnified without smoothing, pixel by pixel.
    constexpr int kGap = 16;
    constexpr int kLabel = 18;
    constexpr int kMagnify = 6;
    int naturalWidth = kGap;
    int naturalHeight = 0;
    int magnifiedWidth = kGap;
    int magnifiedHeight = 0;
    for (const auto &[size, image] : icons) {
        naturalWidth += size + kGap;
        naturalHeight = std::max(naturalHeight, size);
        if (size <= 48) {
            magnifiedWidth += size * kMagnify + kGap;
            magnifiedHeight = std::max(magnifiedHeight, size * kMagnify);
        }
    }
    const int panelWidth = std::max(naturalWidth, magnifiedWidth);
    const int panelHeight = kGap + naturalHeight + kLabel + kGap + magnifiedHeight + kLabel + kGap;
    QImage sheet(panelWidth, panelHeight * 2, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const std::pair<QColor, QColor> backgrounds[] = {{QColor(0xF5, 0xF5, 0xF5), QColor(0x30, 0x30, 0x30)},
                                                     {QColor(0x1E, 0x1E, 0x1E), QColor(0xE0, 0xE0, 0xE0)}};
    int top = 0;
    for (const auto &[background, ink] : backgrounds) {
        painter.fillRect(0, top, panelWidth, panelHeight, background);
        painter.setPen(ink);
        int x = kGap;
        const int naturalBottom = top + kGap + naturalHeight;
        for (const auto &[size, image] : icons) {
            painter.drawImage(x, naturalBottom - size, image);
            painter.drawText(x, naturalBottom + 14, QString::number(size));
            x += size + kGap;
        }
        x = kGap;
        const int magnifiedBottom = naturalBottom + kLabel + kGap + magnifiedHeight;
        for (const auto &[size, image] : icons) {
            if (size > 48)
                continue;
            const int shown = size * kMagnify;
            painter.drawImage(QRect(x, magnifiedBottom - shown, shown, shown), image);
            painter.drawText(x, magnifiedBottom + 14, QStringLiteral("%1 ×%2").arg(size).arg(kMagnify));
            x += shown + kGap;
        }
        top += panelHeight;
    }
    painter.end();
    if (!sheet.save(output, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs no screen; the labels of the contact sheet need fonts, which come with an application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 5 && arguments.at(1) == QLatin1String("render"))
        return render(arguments.at(2), arguments.at(3), arguments.mid(4));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("contact-sheet"))
        return contactSheet(arguments.at(2), arguments.at(3));
    return fail(
        QStringLiteral("usage: quorvel-icon-render render SVG HICOLOR SIZE... | contact-sheet HICOLOR OUT.png"));
}
