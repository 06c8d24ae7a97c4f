#include "model/Observer.h"

IObserver::~IObserver()
{
  // ObserverDestroyed takes the subject out of FAttachedTo through Detach.
  while (!FAttachedTo.isEmpty()) {
    TObservedSubject *subject = FAttachedTo.first();
    subject->ObserverDestroyed(this);
    // A subject that overrides the hook and forgets to detach must not keep
    // this loop running.
    if (!FAttachedTo.isEmpty() && FAttachedTo.first() == subject) {
      subject->FObservers.removeAll(this);
      FAttachedTo.removeFirst();
    }
  }
}

TObservedSubject::~TObservedSubject()
{
  for (IObserver *observer : std::as_const(FObservers))
    observer->FAttachedTo.removeAll(this);
}

void TObservedSubject::Attach(IObserver *observer)
{
  if (observer == nullptr || FObservers.contains(observer))
    return;
  FObservers.append(observer);
  observer->FAttachedTo.append(this);
}

void TObservedSubject::Detach(IObserver *observer)
{
  if (FObservers.removeAll(observer) > 0)
    observer->FAttachedTo.removeAll(this);
}

void TObservedSubject::Notify(const TSubjectChange &change)
{
  if (FLocked)
    return;
  // Observers may leave (or make others leave) while they are told; work on a
  // copy and skip whoever is gone by the time its turn comes.
  const QList<IObserver *> observers = FObservers;
  for (IObserver *observer : observers) {
    if (!FObservers.contains(observer))
      continue;
    try {
      observer->SubjectChanged(change);
    } catch (...) {
      // One broken view must not keep the others from seeing the value.
    }
  }
}
