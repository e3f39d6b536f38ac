#pragma once

#include <QProxyStyle>

// The application's style with our own drawings for the icons of message
// boxes, so they are sharp at any scale (the styles' own are small bitmaps
// that a high-DPI screen blows up), and no pictures on dialog buttons, as
// the program's boxes have always looked.
class BoxIconStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit BoxIconStyle(const QString& baseStyle);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// Puts the style on the application, over the style it has.
void InstallBoxIconStyle();
