#include "VMTFrameV3.h"

#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

TVMTButtonPanel::TVMTButtonPanel(TVMTList_FrameV3 *Frame) : QWidget(Frame), FFrame(Frame)
{
    setObjectName(QStringLiteral("VMTListJobbPanel"));
    auto *oct = new QGroupBox(tr("OCT"), this);
    FLeker = Button(oct, "VMT_LekerGomb", tr("Get"), tr("Get from device"));
    FElkuld = Button(oct, "VMT_ElkuldGomb", tr("Send"), tr("Send to device"));
    FDelAll = Button(oct, "VMT_DelAllGomb", tr("Del All"), tr("Del all VMT item from device"));
    auto *file = new QGroupBox(tr("File"), this);
    FBetolt = Button(file, "VMT_BetoltGomb", tr("Load"), tr("VMT list load from file"));
    FMentes = Button(file, "VMT_MentesGomb", tr("Save"), tr("VMT list save to file"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(oct);
    column->addWidget(file);
    column->addStretch();
    connect(FLeker, &QPushButton::clicked, Frame, [Frame] { Frame->VMTGet(); });
    connect(FElkuld, &QPushButton::clicked, Frame, [Frame] { Frame->VMTSend(); });
    connect(FDelAll, &QPushButton::clicked, Frame, [Frame] { Frame->VMTDelAll(); });
    connect(FBetolt, &QPushButton::clicked, Frame, [Frame] { Frame->VMTLoadFromFile(true); });
    connect(FMentes, &QPushButton::clicked, Frame, [Frame] { Frame->VMTSaveToFile(true); });
    ApplyGombokEnabled(false);
}

QPushButton *TVMTButtonPanel::Button(QWidget *Group, const char *Name, const QString &Caption, const QString &Hint)
{
    auto *button = new QPushButton(Caption, Group);
    button->setObjectName(QLatin1String(Name));
    button->setToolTip(Hint);
    if (!Group->layout())
        new QVBoxLayout(Group);
    Group->layout()->addWidget(button);
    return button;
}

void TVMTButtonPanel::ApplySendSaveGombState(bool Enabled)
{
    FElkuld->setEnabled(Enabled && FFrame->ListEnabled());
    FMentes->setEnabled(Enabled);
}

void TVMTButtonPanel::ApplyDelAllGombState(bool Enabled)
{
    FDelAll->setEnabled(Enabled && FFrame->ListEnabled());
}

// On: "Get" and "Load", "Del All" by its flag alone, then the send/save state.
void TVMTButtonPanel::ApplyGombokEnabled(bool Enabled)
{
    FLeker->setEnabled(Enabled);
    FBetolt->setEnabled(Enabled);
    if (!Enabled) {
        for (QPushButton *b : {FElkuld, FDelAll, FMentes})
            b->setEnabled(false);
        return;
    }
    FFrame->ApplyDelAllGombState(FFrame->DelAllGombEnabled());
    FFrame->UpdateSendSaveState();
}

TVMT_FrameV3::TVMT_FrameV3(QWidget *Parent) : TVMTButtonPanelFrameT<TVMTList_FrameV3>(Parent)
{
    VMTList_GroupBox()->setTitle(tr("OCT list"));
}
