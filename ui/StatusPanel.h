#pragma once

#include <QFont>
#include <QFrame>
#include <QHash>
#include <QRawFont>
#include <QStaticText>
#include <QString>

// One panel of a status bar: a sunken frame with one line of text. It only
// repaints itself when its text changes and draws the text from glyphs laid
// out once per character, so a run can write it every step.
class StatusPanel : public QFrame {
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Glyph {
        QStaticText text;
        int advance = 0;
        // In rawFont_; 0 when the font has none and a fallback font draws it.
        quint32 index = 0;
    };
    QString text_;
    QHash<QChar, Glyph> glyphs_;
    QRawFont rawFont_;
};

// The width of a panel showing a tape extent ("мин 1" ... "макс 999"): 50 as
// designed, unless the stand-in font, wider than the original, needs more.
int ExtentPanelWidth(const QFont& font);
// The same for the step count, up to ten digits.
int StepPanelWidth(const QFont& font);
