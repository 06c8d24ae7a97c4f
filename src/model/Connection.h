#pragma once
// The base of every object that stands for one pin or channel of the
// controller. Observers register here; while anyone observes, the
// connection's live values are kept in the link's multi-read list.

#include "model/ConnectionContext.h"
#include "model/ConnectionHeader.h"
#include "model/Observer.h"
#include "model/ParamTypes.h"
#include "model/ShowOnScope.h"

#include <QList>
#include <QString>

class TUpdateElement;

class TConnection : public TObservedSubject {
public:
  TConnection(TConnectionContext &context, int channel);

  // "TAnalogInput" and so on, for the debug log.
  virtual QString ClassName() const = 0;
  // The header's name; without a header "no ConnectionHeader available".
  virtual QString Caption() const;
  // The type of the header's pin; ctUndefined without a header.
  virtual TConnectionType ConnectionType() const;
  virtual IConnectionHeader *ConnectionHeader() const = 0;
  virtual int Channel() const { return FChannel; }

  // One received value; the dispatcher has chosen the connection already.
  virtual void ReceiveValue(const TUpdateElement &element);

  // A second registration of the same observer and the unregistration of an
  // unknown one change nothing. The first observer puts the polled addresses
  // into the multi-read list, the last one takes them out.
  virtual void RegisterObserver(IObserver *observer);
  virtual void UnRegisterObserver(IObserver *observer);

  // The addresses kept fresh while somebody observes this connection.
  virtual QList<int> PolledAddresses() const { return {}; }

  // The parameter set the connection belongs to; none for a stand-alone one.
  TParameters *ParameterSet() const { return FContext.Parameters; }

  TShowOnScope &ShowOnScope() { return FShowOnScope; }
  const TShowOnScope &ShowOnScope() const { return FShowOnScope; }
  void ExecuteShowOnScope();

  static QString NoHeaderCaption();

protected:
  void ObserverDestroyed(IObserver *observer) override { UnRegisterObserver(observer); }

  void NotifyValue(TParamTypes kind, int value);
  void NotifyChannelValue(TParamTypes kind, int channel, int value);
  void NotifyText(TParamTypes kind, const QString &text);

  ILink *Link() const { return FContext.Link; }
  // Online, not busy and not suppressed: a changed setting may be written.
  bool LinkTakesWrites() const;
  // The link exists and takes requests now.
  bool LinkTakesRequests() const;
  TParameters *Parameters() const { return FContext.Parameters; }
  IConnectionHeader *ProjectHeader(TConnectionType type, int channel) const;
  void DebugLog(const QString &text) const;

  TConnectionContext &FContext;
  const int FChannel;

private:
  TShowOnScope FShowOnScope;
};
