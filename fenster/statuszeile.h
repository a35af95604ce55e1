#pragma once

#include <QWidget>

// The one field of the status line, as high as its font needs. A message
// shows whole; a file name too long for the field is shortened in the
// middle, so that it keeps its end, and its tooltip has it whole.
class Statuszeile : public QWidget
{
    Q_OBJECT

public:
    explicit Statuszeile(QWidget* parent = nullptr);

    QString text() const { return text_; }
    // A message or a progress text: never shortened.
    void setText(const QString& text);
    void setzeDateiname(const QString& name);
    // What the field shows in its present width.
    QString angezeigterText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    void zeige(const QString& text, bool dateiname);
    void passeTooltipAn();

    QString text_;
    bool dateiname_ = false;
};
