/*
 * Retitles the list group; the base template brings the button panel.
 */
#include "VMTFrameV3.h"

#include <QGroupBox>

TVMT_FrameV3::TVMT_FrameV3(QWidget *Parent) : TVMTButtonPanelFrameT<TVMTList_FrameV3>(Parent)
{
    VMTList_GroupBox()->setTitle(tr("OCT list"));
}
