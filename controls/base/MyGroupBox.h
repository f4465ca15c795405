#pragma once

#include <QGroupBox>

// The group box of the programming windows. A click raises no click of its own:
// it hands the focus to the enclosing group box, or else to the parent's parent,
// so that no editor inside keeps it.
class TMyGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TMyGroupBox(QWidget *parent = nullptr) : QGroupBox(parent) {}
    TMyGroupBox(const QString &Title, QWidget *parent = nullptr) : QGroupBox(Title, parent) {}

    // Moves the focus as a click does.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};
