#pragma once

#include "Persistent.h"

// Observer link: an observer creates it with itself as owner (the Qt parent, so the
// link goes with its observer), assigns the callbacks it wants and registers it with
// an observable (see TEventLinkList). The observable never owns or frees a link.
// Callbacks are called with the observable as sender; an unassigned one is skipped.
class TBaseEventLink : public TPersistent
{
    Q_OBJECT
public:
    explicit TBaseEventLink(QObject *AOwner = nullptr);
    ~TBaseEventLink() override;

    // The observer that created the link; never changes.
    QObject *Owner() const { return FOwner; }
    QObject *GetOwner() const override { return FOwner; }

    // Copies the callbacks (never the owner) into another TBaseEventLink; any other
    // destination gets the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnBeforeDestroy() const { return FOnBeforeDestroy; }
    void SetOnBeforeDestroy(TNotifyEvent Value) { FOnBeforeDestroy = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TNotifyEvent &OnEnabledChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }

protected:
    QObject *FOwner = nullptr;
    TNotifyEvent FOnBeforeDestroy;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TNotifyEvent FOnEnabledChanged;
};

// Link of a data item: adds the valid-state and value change callbacks.
class TBaseItemEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TBaseItemEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    void AssignTo(TPersistent *Dest) override;

    const TNotifyEvent &OnValidChanged() const { return FOnValidChanged; }
    void SetOnValidChanged(TNotifyEvent Value) { FOnValidChanged = std::move(Value); }
    const TNotifyEvent &OnValueChanged() const { return FOnValueChanged; }
    void SetOnValueChanged(TNotifyEvent Value) { FOnValueChanged = std::move(Value); }

protected:
    TNotifyEvent FOnValidChanged;
    TNotifyEvent FOnValueChanged;
};

// Link of a V3 parameter item: adds the unit and selected-state callbacks.
class TParamItemEventLink : public TBaseItemEventLink
{
    Q_OBJECT
public:
    explicit TParamItemEventLink(QObject *AOwner = nullptr) : TBaseItemEventLink(AOwner) {}

    void AssignTo(TPersistent *Dest) override;

    // Published name of the enabled-state callback.
    const TNotifyEvent &OnEnabledStateChanged() const { return FOnEnabledChanged; }
    void SetOnEnabledStateChanged(TNotifyEvent Value) { FOnEnabledChanged = std::move(Value); }

    const TNotifyEvent &OnValueUnitChanged() const { return FOnValueUnitChanged; }
    void SetOnValueUnitChanged(TNotifyEvent Value) { FOnValueUnitChanged = std::move(Value); }
    const TNotifyEvent &OnSelectedChanged() const { return FOnSelectedChanged; }
    void SetOnSelectedChanged(TNotifyEvent Value) { FOnSelectedChanged = std::move(Value); }

protected:
    TNotifyEvent FOnValueUnitChanged;
    TNotifyEvent FOnSelectedChanged;
};

// Link of a TBasePropertyHolder (OnChanged, OnBeginUpdate, OnEndUpdate).
class TBasePropetyHolderEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TBasePropetyHolderEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// Link of a control-binding settings object (OnBeforeDestroy, OnChanged).
class TCompPHSettingsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TCompPHSettingsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// Link of a feature-flag binding settings object (OnBeforeDestroy, OnChanged).
class TCompFeFlagsSettingsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TCompFeFlagsSettingsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// Link of an error-mask binding settings object (OnBeforeDestroy, OnChanged).
class TCompErrorMasksSettingsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TCompErrorMasksSettingsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};
