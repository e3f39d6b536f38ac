#include "BoxIconStyle.h"

#include <QApplication>
#include <QIcon>

BoxIconStyle::BoxIconStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

QIcon BoxIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    const char* drawing = nullptr;
    switch (icon) {
    case SP_MessageBoxInformation: drawing = ":/icons/box-information.svg"; break;
    case SP_MessageBoxWarning: drawing = ":/icons/box-warning.svg"; break;
    case SP_MessageBoxCritical: drawing = ":/icons/box-error.svg"; break;
    case SP_MessageBoxQuestion: drawing = ":/icons/box-question.svg"; break;
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
    return QIcon(QString::fromLatin1(drawing));
}

int BoxIconStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void InstallBoxIconStyle()
{
    if (qobject_cast<BoxIconStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new BoxIconStyle(QApplication::style()->name()));
}
