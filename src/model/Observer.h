#pragma once
// Change notification between connections (and their headers) and whatever
// shows them: editor frames, views, watches, the scope.
//
// Observers are plain pointers. To keep a forgotten unregistration from
// leaving a dangling pointer behind, each side remembers the other: an
// observer that is destroyed leaves every subject it is still attached to,
// and a subject that is destroyed is forgotten by its observers.

#include <QList>

class TConnection;
class TObservedSubject;
class TUpdateElement;
struct TVerifyNotice;

// What an observer is told. Exactly one of the four forms:
// - Element set: one value changed (kind, channel, new value or text);
// - Subject set: any value of that connection or header may have changed;
// - Verify set: what became of the last change of one setting changed;
// - all empty: refresh everything and ask for fresh values.
struct TSubjectChange {
  const TUpdateElement *Element = nullptr;
  TObservedSubject *Subject = nullptr;
  const TVerifyNotice *Verify = nullptr;

  bool IsRefresh() const { return Element == nullptr && Subject == nullptr && Verify == nullptr; }
};

class IObserver {
public:
  IObserver() = default;
  IObserver(const IObserver &) = delete;
  IObserver &operator=(const IObserver &) = delete;
  virtual ~IObserver();

  // The connection this observer shows from now on (none: nothing); refresh
  // is handed on to the observer's own refresh. An observer that switches
  // subjects unregisters from the old one and registers with the new one.
  virtual void SetSubject(TConnection *subject, bool refresh) = 0;
  virtual void SubjectChanged(const TSubjectChange &change) = 0;

private:
  friend class TObservedSubject;
  QList<TObservedSubject *> FAttachedTo;
};

class TObservedSubject {
public:
  TObservedSubject() = default;
  TObservedSubject(const TObservedSubject &) = delete;
  TObservedSubject &operator=(const TObservedSubject &) = delete;
  virtual ~TObservedSubject();

  // Adds the observer unless it is attached already.
  virtual void Attach(IObserver *observer);
  // Removes the observer if it is attached.
  virtual void Detach(IObserver *observer);
  // Tells every observer, in the order they were attached, unless locked. An
  // observer that fails does not keep the others from hearing of the change.
  virtual void Notify(const TSubjectChange &change);

  void NotifyElement(const TUpdateElement &element) { Notify({&element, nullptr}); }
  void NotifySelf() { Notify({nullptr, this}); }
  void NotifyVerify(const TVerifyNotice &notice) { Notify({nullptr, nullptr, &notice}); }

  // No counter: whoever locks sends one Notify itself after unlocking.
  void LockNotify() { FLocked = true; }
  void UnlockNotify() { FLocked = false; }
  bool NotifyLocked() const { return FLocked; }

  int ObserverCount() const { return int(FObservers.size()); }
  bool HasObserver(IObserver *observer) const { return FObservers.contains(observer); }

protected:
  // An attached observer is being destroyed without having left; the pointer
  // is only an identity now and must not be called.
  virtual void ObserverDestroyed(IObserver *observer) { Detach(observer); }

private:
  friend class IObserver;
  QList<IObserver *> FObservers;
  bool FLocked = false;
};
