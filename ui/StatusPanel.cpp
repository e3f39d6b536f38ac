#include "StatusPanel.h"

#include "Accessibility.h"
#include "MachineState.h"
#include "WindowTexts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

// 50 as designed, or what the widest text needs: 2 pixels into the sunken
// frame, and room at the end.
int PanelWidth(const QFont& font, const std::string& widest)
{
    return std::max(50, QFontMetrics(font).horizontalAdvance(QString::fromStdString(widest)) + 8);
}

}  // namespace

int ExtentPanelWidth(const QFont& font)
{
    TapeView widest;
    widest.First = widest.Last = kLastTapeCell;
    const auto texts = ExtentTexts(widest);
    return std::max(PanelWidth(font, texts[0]), PanelWidth(font, texts[1]));
}

int StepPanelWidth(const QFont& font)
{
    MachineState widest;
    widest.StepCount = 9'999'999'999;
    return PanelWidth(font, StatusBarTexts(widest)[2]);
}

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // It paints all of itself: the status bar beneath need not be drawn again.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StatusPanel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update(contentsRect());
    StatusPanelTextChanged(this);
}

void StatusPanel::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        glyphs_.clear();
        rawFont_ = QRawFont();
    }
    QFrame::changeEvent(e);
}

void StatusPanel::paintEvent(QPaintEvent* e)
{
    // The sunken frame and the text by hand: the style's frame drawing costs
    // more than the rest, and a run writes the step count at every step.
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    const QColor shadow = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    p.fillRect(r.left(), r.top(), r.width(), 1, shadow);
    p.fillRect(r.left(), r.top(), 1, r.height(), shadow);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, light);
    p.fillRect(r.right(), r.top(), 1, r.height(), light);
    if (text_.isEmpty())
        return;
    p.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect().adjusted(2, 0, -1, 0);
    p.setClipRect(area);
    const QFontMetrics metrics(font());
    if (!rawFont_.isValid())
        rawFont_ = QRawFont::fromFont(font());
    for (QChar ch : text_) {
        if (glyphs_.contains(ch))
            continue;
        Glyph laidOut{QStaticText(QString(ch)), metrics.horizontalAdvance(ch)};
        laidOut.text.setTextFormat(Qt::PlainText);
        laidOut.text.prepare(QTransform(), font());
        const auto indexes = rawFont_.glyphIndexesForString(QString(ch));
        if (indexes.size() == 1)
            laidOut.index = indexes.front();
        glyphs_.insert(ch, laidOut);
    }
    const int y = area.top() + (area.height() - metrics.height()) / 2;
    // The glyphs up to the first that reaches past the end.
    qsizetype count = 0;
    bool oneRun = rawFont_.isValid();
    for (int x = area.left(); count < text_.size() && x <= area.right(); ++count) {
        const Glyph& glyph = glyphs_[text_[count]];
        oneRun = oneRun && glyph.index != 0;
        x += glyph.advance;
    }
    int x = area.left();
    if (oneRun) {
        // All in one run of glyphs: one call instead of one per character.
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(count);
        positions.reserve(count);
        const qreal baseline = y + metrics.ascent();
        for (qsizetype i = 0; i < count; ++i) {
            const Glyph& glyph = glyphs_[text_[i]];
            indexes.push_back(glyph.index);
            positions.push_back(QPointF(x, baseline));
            x += glyph.advance;
        }
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        p.drawGlyphRun(QPointF(), run);
        return;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const Glyph& glyph = glyphs_[text_[i]];
        p.drawStaticText(x, y, glyph.text);
        x += glyph.advance;
    }
}
