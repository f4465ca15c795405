#pragma once

#include "DevHartOstNLxxx.h"
#include "DevWindowRegistration.h"

// Puts a member's three windows into the window factory under its names
// (TDev_HartOstMember).
template <class TPrgForm, class TMeasForm, class TStatusForm> void RegisterOstMemberWindows(const QString &aMember)
{
    devwindows::RegisterProgWindow<TPrgForm>(TDev_HartOstMember::ProgWindowName(aMember));
    devwindows::RegisterMeasWindow<TMeasForm>(TDev_HartOstMember::MeasWindowName(aMember));
    devwindows::RegisterStatusWindow<TStatusForm>(TDev_HartOstMember::StatusWindowName(aMember));
}
