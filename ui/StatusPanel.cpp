#include "StatusPanel.h"

#include "Accessibility.h"
#include "MachineState.h"

#include <QEvent>
#include <QFontMetrics>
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
    if (e->type() == QEvent::FontChange)
        glyphs_.clear();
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
    int x = area.left();
    const int y = area.top() + (area.height() - metrics.height()) / 2;
    for (QChar ch : text_) {
        auto glyph = glyphs_.find(ch);
        if (glyph == glyphs_.end()) {
            Glyph laidOut{QStaticText(QString(ch)), metrics.horizontalAdvance(ch)};
            laidOut.text.setTextFormat(Qt::PlainText);
            laidOut.text.prepare(QTransform(), font());
            glyph = glyphs_.insert(ch, laidOut);
        }
        p.drawStaticText(x, y, glyph->text);
        x += glyph->advance;
        if (x > area.right())
            break;
    }
}
