#pragma once

#include <QProxyStyle>

// The application's style, but greyed items of a menu can be highlighted
// with the arrow keys too: the status line then says why they are greyed.
class GrauErreichbarStil final : public QProxyStyle
{
public:
    int styleHint(StyleHint hinweis, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* rueckgabe = nullptr) const override
    {
        if (hinweis == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hinweis, option, widget, rueckgabe);
    }
};
