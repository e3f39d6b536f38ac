#pragma once

#include <QFrame>
#include <QString>

// One panel of a status bar: a sunken frame with one line of text. It only
// repaints itself when its text changes, so a run can write it every step.
class StatusPanel : public QFrame {
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
};
