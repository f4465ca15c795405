#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QString>

// The look both info frames share: a caption, then a centred, bordered, bold value.
namespace RQJ2xxxInfoFrameParts {

inline QLabel *AddRow(QGridLayout *aGrid, int aRow, const QString &aCaption)
{
    auto *caption = new QLabel(aCaption);
    auto *value = new QLabel(QStringLiteral("-"));
    value->setAlignment(Qt::AlignCenter);
    value->setFrameShape(QFrame::Box);
    value->setFrameShadow(QFrame::Plain);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    value->setMinimumWidth(120);
    value->setAutoFillBackground(true);
    aGrid->addWidget(caption, aRow, 0);
    aGrid->addWidget(value, aRow, 1);
    return value;
}

} // namespace RQJ2xxxInfoFrameParts
