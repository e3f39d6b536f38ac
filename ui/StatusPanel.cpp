#include "StatusPanel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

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
}

void StatusPanel::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange)
        glyphs_.clear();
    QFrame::changeEvent(e);
}

void StatusPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    p.end();
    QFrame::paintEvent(e);
    if (text_.isEmpty())
        return;
    p.begin(this);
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
