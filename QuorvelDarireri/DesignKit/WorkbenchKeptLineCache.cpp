#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"

#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstring>

namespace QuorvelDarireri {

namespace {

struct KeptLineKey
{
    QString text;
    QFont font;
    int elision = 0;
    int mode = 0;
    /// The rectangle's width where it decides the elision; 0 where it cannot (a text that fits when elided only
    /// when wider is kept once for every width it fits).
    quint64 widthBits = 0;

    friend bool operator==(const KeptLineKey &, const KeptLineKey &) = default;
};

size_t qHash(const KeptLineKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.elision, key.mode, key.widthBits);
}

quint64 bitsOf(qreal value)
{
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct KeptText
{
    QString shown;
    qreal width = 0;
    WorkbenchKeptLine line;
    quint64 lastUse = 0;
};

/// The measured width of a text alone, which decides whether a line elided only when wider is elided at all.
struct KeptWidth
{
    qreal width = 0;
    quint64 lastUse = 0;
};

bool breaksLines(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar character) {
        return character == QLatin1Char('\n') || character == QLatin1Char('\r') || character == QChar::LineSeparator;
    });
}

template <typename Map> void dropLeastRecent(Map &map)
{
    if (map.size() < WorkbenchKeptLineCache::kCapacity)
        return;
    map.erase(
        std::min_element(map.begin(), map.end(), [](const auto &a, const auto &b) { return a->lastUse < b->lastUse; }));
}

} // namespace

struct WorkbenchKeptLineCache::Lines
{
    QHash<KeptLineKey, std::shared_ptr<KeptText>> texts;
    QHash<KeptLineKey, std::shared_ptr<KeptWidth>> widths;
    quint64 uses = 0;
};

WorkbenchKeptLineCache &WorkbenchKeptLineCache::shared()
{
    static WorkbenchKeptLineCache cache;
    return cache;
}

WorkbenchKeptLineCache::WorkbenchKeptLineCache() : m_lines(std::make_unique<Lines>()) {}
WorkbenchKeptLineCache::~WorkbenchKeptLineCache() = default;

int WorkbenchKeptLineCache::size() const
{
    return int(m_lines->texts.size());
}

qreal WorkbenchKeptLineCache::draw(QPainter &painter, const QRectF &rect, int flags, const QString &text,
                                   const QFont &font, Elision elision, Qt::TextElideMode mode)
{
    painter.setFont(font);
    const QCoreApplication *application = QCoreApplication::instance();
    // Qt's elision picks among the variants of a text holding U+009C, and a text of several lines drawn as such
    // wraps: both are Qt's to draw, as is a line painted away from the interface thread, which owns the cache.
    if (application == nullptr || QThread::currentThread() != application->thread() || text.contains(QChar(0x9c)) ||
        (!(flags & Qt::TextSingleLine) && breaksLines(text))) {
        const QFontMetricsF metrics(font);
        QString shown = text;
        if (elision == Elision::always || metrics.horizontalAdvance(text) > rect.width())
            shown = metrics.elidedText(text, elision == Elision::always ? mode : Qt::ElideRight, rect.width());
        painter.drawText(rect, flags, shown);
        return metrics.horizontalAdvance(shown);
    }
    Lines &lines = *m_lines;
    const quint64 use = ++lines.uses;
    bool elides = elision == Elision::always;
    if (!elides) {
        const KeptLineKey key{text, font, int(elision), 0, 0};
        auto found = lines.widths.find(key);
        if (found == lines.widths.end()) {
            dropLeastRecent(lines.widths);
            auto made = std::make_shared<KeptWidth>();
            made->width = QFontMetricsF(font).horizontalAdvance(text);
            ++m_measureCount;
            found = lines.widths.insert(key, std::move(made));
        }
        found.value()->lastUse = use;
        elides = found.value()->width > rect.width();
    }
    const KeptLineKey key{text, font, int(elision), elision == Elision::always ? int(mode) : 0,
                          elides ? bitsOf(rect.width()) : 0};
    auto found = lines.texts.find(key);
    if (found == lines.texts.end()) {
        dropLeastRecent(lines.texts);
        auto made = std::make_shared<KeptText>();
        const QFontMetricsF metrics(font);
        made->shown =
            elides ? metrics.elidedText(text, elision == Elision::always ? mode : Qt::ElideRight, rect.width()) : text;
        made->width = metrics.horizontalAdvance(made->shown);
        ++m_measureCount;
        found = lines.texts.insert(key, std::move(made));
    }
    KeptText &kept = *found.value();
    kept.lastUse = use;
    if (!(flags & Qt::TextSingleLine) && breaksLines(kept.shown))
        painter.drawText(rect, flags, kept.shown);
    else
        kept.line.draw(painter, rect, flags, kept.shown);
    return kept.width;
}

} // namespace QuorvelDarireri
