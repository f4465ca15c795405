/*
 * Builds the selectable value labels and the margin-free field forms that the windows place in
 * their group boxes.
 */
#include "WindowValueLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

QLabel *WindowValueLabel(QWidget *aParent, const char *aName, bool aBold, bool aCentred)
{
    auto *label = new QLabel(QStringLiteral("-"), aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (aBold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    if (aCentred)
        label->setAlignment(Qt::AlignCenter);
    return label;
}

QFormLayout *FormInGroup(QGroupBox *aGroup)
{
    auto *fields = new QWidget(aGroup);
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    // Without a column layout the holder widget is still the group's child but is placed in no
    // layout; the form is returned either way.
    if (auto *layout = qobject_cast<QVBoxLayout *>(aGroup->layout()))
        layout->addWidget(fields);
    return form;
}
