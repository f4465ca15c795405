#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <utility>

// The notify callback of the whole program: the sender is the object that fires.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// Base of every object that copies its settings into another through Assign/AssignTo.
// The owner is the Qt parent, so the owner frees what it owns.
class TPersistent : public QObject
{
    Q_OBJECT
public:
    explicit TPersistent(QObject *parent = nullptr) : QObject(parent) {}
    ~TPersistent() override = default;

    // Copies Source into this object: Source->AssignTo(this). A null source, or a
    // source that cannot fill this class, raises the cannot-assign error.
    virtual void Assign(TPersistent *Source);
    // Copies this object into Dest; the base refuses every destination with the
    // cannot-assign error. Subclasses copy into their own class and call the
    // inherited AssignTo for any other destination.
    virtual void AssignTo(TPersistent *Dest);
    // The object this one belongs to (for name paths); none in the base.
    virtual QObject *GetOwner() const { return nullptr; }

    // Second phase of construction: runs after the most derived constructor, so it
    // may call overridden virtuals (Init ...). NewObject<T>() calls it.
    virtual void AfterConstruction() {}
};

// Two-phase construction: builds T, then runs its virtual AfterConstruction.
// Use it for every class whose construction calls an overridden virtual (property
// holders run their Init there).
template <class T, class... Args>
T *NewObject(Args &&...args)
{
    std::unique_ptr<T> object(new T(std::forward<Args>(args)...));
    object->AfterConstruction();
    return object.release();
}
