/*
 * Test doubles that record what the model does to them. TRecordingObserver logs every notification
 * it receives and keeps verification notices in a separate list from value notices. Its optional
 * callback lets a test act in the middle of a notification. TCountingLink counts changes to the
 * multi-read list and can pick out its written requests. TFakeScopeLines keeps scope lines in
 * memory. TFakeHeaders creates one header per (type, channel) on first request, hands the same one
 * back afterwards, and deletes them all when it is destroyed.
 */
#pragma once
// Observers, links and scope lines that record what the model does to them.
#include "FakeLink.h"
#include "QtPrinters.h"
#include "model/Connection.h"
#include "model/Observer.h"
#include "model/ShowOnScope.h"
#include "model/UpdateElement.h"
#include "model/VerifiedValue.h"

#include <QList>
#include <QString>

#include <functional>

// One notification as the observer saw it.
struct TSeen {
  TParamTypes Kind = ptUnknown;
  int Channel = 0;
  int Value = 0;
  QString Text;
  TObservedSubject *Subject = nullptr;
  bool IsElement = false;
};

class TRecordingObserver : public IObserver {
public:
  QList<TSeen> Seen;
  // Changes of the settings' records, kept apart from the values.
  QList<TVerifyNotice> Verified;
  TConnection *Shown = nullptr;
  std::function<void()> OnChange; // runs inside SubjectChanged

  void SetSubject(TConnection *subject, bool) override { Shown = subject; }
  // A change that carries a verify notice is stored only in Verified and returns early. It never
  // reaches Seen and never triggers OnChange.
  void SubjectChanged(const TSubjectChange &change) override
  {
    if (change.Verify != nullptr) {
      Verified << *change.Verify;
      return;
    }
    TSeen seen;
    // Without an element, the entry keeps its defaults: ptUnknown, channel 0, value 0, empty text
    // and IsElement false. This is how a plain subject notification is told apart from an element
    // one.
    if (change.Element != nullptr) {
      seen.IsElement = true;
      seen.Kind = change.Element->ParamType();
      seen.Channel = change.Element->Channel();
      seen.Value = change.Element->IntValue();
      seen.Text = change.Element->StrValue();
    }
    seen.Subject = change.Subject;
    Seen << seen;
    // OnChange runs after the entry has been appended, so a callback that inspects Seen already
    // finds this notification.
    if (OnChange)
      OnChange();
  }
  // Returns the element notifications of one kind, in arrival order.
  QList<TSeen> Elements(TParamTypes kind) const
  {
    QList<TSeen> out;
    for (const TSeen &s : Seen)
      if (s.IsElement && s.Kind == kind)
        out << s;
    return out;
  }
};

// Counts how often the multi-read list is asked to change.
class TCountingLink : public TFakeLink {
public:
  int Adds = 0;
  int Removes = 0;
  void MultiReadAdd(const QList<int> &addresses) override
  {
    // The counter goes up before the call is forwarded, so the fake link still behaves as usual.
    ++Adds;
    TFakeLink::MultiReadAdd(addresses);
  }
  void MultiReadRemove(const QList<int> &addresses) override
  {
    ++Removes;
    TFakeLink::MultiReadRemove(addresses);
  }
  // Keeps only the inherited requests whose Kind is 'W', in the order they were made.
  QList<TRequest> Writes() const
  {
    QList<TRequest> out;
    for (const TRequest &r : Requests)
      if (r.Kind == 'W')
        out << r;
    return out;
  }
};

class TFakeScopeLines : public IScopeLines {
public:
  struct TLine {
    TParamTypes Kind;
    int Channel;
  };
  QList<TLine> Lines;

  int Count() const override { return int(Lines.size()); }
  TParamTypes LineKind(int i) const override { return Lines.at(i).Kind; }
  int LineChannel(int i) const override { return Lines.at(i).Channel; }
  void AppendLine(TParamTypes kind, int channel) override { Lines.append({kind, channel}); }
  void RemoveLine(int i) override { Lines.removeAt(i); }
};

// Headers the project would hand out: one per (type, channel) asked for.
class TFakeHeaders : public IConnectionHeaderSource {
public:
  QList<std::pair<std::pair<TConnectionType, int>, TOwnConnectionHeader *>> Made;
  ~TFakeHeaders() override
  {
    for (auto &m : Made)
      delete m.second;
  }
  // A repeated (type, channel) pair is found by a linear search and gets the same header back. A
  // new pair creates a header that Made owns until the destructor deletes it.
  IConnectionHeader *FindConnectionHeader(TConnectionType type, int channel) override
  {
    for (auto &m : Made)
      if (m.first.first == type && m.first.second == channel)
        return m.second;
    auto *header = new TOwnConnectionHeader(type, channel);
    Made.append({{type, channel}, header});
    return header;
  }
};
