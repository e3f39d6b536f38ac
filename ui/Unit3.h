#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: two centred lines and "Закрыть". It has no close box of its
// own; it is created once and only shown and hidden.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1;

    // Shows the box over the main window, or brings it to the front.
    void ShowAbout(QWidget* over);

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern TForm3* Form3;
