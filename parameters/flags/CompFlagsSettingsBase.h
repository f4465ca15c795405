#pragma once

#include "BaseEventLink.h"
#include "CompSettingsPBase.h"
#include "EventLinkList.h"

#include <cstdint>

// What the settings share with which a control binds itself to a bit or field of
// a feature-flags or error-masks holder: the bit, which item states it follows,
// whether the saved value is shown, and the links.
//
// Every setter stores a differing value and calls Changed, which delivers OnChanged
// to every registered link (registration order) and then the settings' own
// OnChanged. OnBeforeDestroy reaches each link once, first thing in the destruction.
class TCompFlagsSettingsBase : public TCompSettingsPBase
{
    Q_OBJECT
public:
    ~TCompFlagsSettingsBase() override;

    void Changed() override;
    // The first call marks the destruction and sends OnBeforeDestroy to the links.
    virtual void BeforeDestroy();
    bool DestroyProgressing() const { return FDestroyProgressing; }
    int32_t LinkCount() const { return FEventLinks.Count(); }

    // -1: none.
    int32_t BitID() const { return FSelBitID; }
    void SetBitID(int32_t Value) { Store(FSelBitID, Value); }
    bool InitAtLoad() const { return FSInitAtLoad; }
    void SetInitAtLoad(bool Value) { Store(FSInitAtLoad, Value); }
    bool CheckUsedState() const { return FCheckUsedState; }
    void SetCheckUsedState(bool Value) { Store(FCheckUsedState, Value); }
    bool CheckEnabledState() const { return FCheckEnabledState; }
    void SetCheckEnabledState(bool Value) { Store(FCheckEnabledState, Value); }
    bool SavedValueModeOn() const { return FSavedValueModeOn; }
    void SetSavedValueModeOn(bool Value) { Store(FSavedValueModeOn, Value); }

protected:
    explicit TCompFlagsSettingsBase(QObject *AOwner) : TCompSettingsPBase(AOwner) {}

    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    // Copies the fields above into Dest without notification.
    void CopyCommonTo(TCompFlagsSettingsBase *Dest) const;

    // The member classes register their own kind of link.
    void RegisterAnyLink(TBaseEventLink *Link) { FEventLinks.Register(Link); }
    void UnRegisterAnyLink(TBaseEventLink *Link) { FEventLinks.Unregister(Link); }

    int32_t FSelBitID = -1;
    bool FSInitAtLoad = false;
    bool FCheckUsedState = true;
    bool FCheckEnabledState = true;
    bool FSavedValueModeOn = false;
    bool FDestroyProgressing = false;

private:
    TEventLinkList<TBaseEventLink> FEventLinks;
};
