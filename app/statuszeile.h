#pragma once

#include <QWidget>

// The one field of the status line: as high as its font needs, and a text
// too long for it shortened in the middle, so that a file name keeps its end.
class Statuszeile : public QWidget
{
    Q_OBJECT

public:
    explicit Statuszeile(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // What the field shows in its present width.
    QString angezeigterText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* ereignis) override;

private:
    QString text_;
};
