/*
 * Implements what every pin or channel connection shares. The caption and type come from the
 * header that ConnectionHeader() finds, with fallbacks when there is none. Registering an observer
 * links three lists: the connection's own observers, the header's subject, and the link's
 * multi-read list. The first observer adds the polled addresses and the removal of the last one
 * takes them out. Value notifications are wrapped into update elements before observers get them.
 * The request and write checks combine the link's state with the context's flags.
 */
#include "model/Connection.h"

#include "model/Link.h"
#include "model/UpdateElement.h"

#include <QCoreApplication>

TConnection::TConnection(TConnectionContext &context, int channel)
  : FContext(context)
  , FChannel(channel)
{
}

QString TConnection::NoHeaderCaption()
{
  // Translated under the "TConnection" context, so Caption() shows the localized text when there
  // is no header.
  return QCoreApplication::translate("TConnection", "no ConnectionHeader available");
}

QString TConnection::Caption() const
{
  const IConnectionHeader *header = ConnectionHeader();
  return header != nullptr ? header->Name() : NoHeaderCaption();
}

TConnectionType TConnection::ConnectionType() const
{
  const IConnectionHeader *header = ConnectionHeader();
  return header != nullptr ? header->PinConnectionType() : ctUndefined;
}

void TConnection::ReceiveValue(const TUpdateElement &) {}

void TConnection::RegisterObserver(IObserver *observer)
{
  // A null or already registered observer returns before Attach, so a repeated registration cannot
  // add the polled addresses a second time.
  if (observer == nullptr || HasObserver(observer))
    return;
  Attach(observer);
  DebugLog(ClassName() + QStringLiteral(" RegisterObserver ") + QString::number(Channel()));
  if (IConnectionHeader *header = ConnectionHeader())
    header->HeaderSubject().Attach(observer);
  const QList<int> polled = PolledAddresses();
  // The count is read after Attach, so 1 means this is the first observer; with a second observer
  // the count is 2 and nothing is added.
  if (ObserverCount() == 1 && !polled.isEmpty() && Link() != nullptr)
    Link()->MultiReadAdd(polled);
}

void TConnection::UnRegisterObserver(IObserver *observer)
{
  if (observer == nullptr || !HasObserver(observer))
    return;
  const QList<int> polled = PolledAddresses();
  // The count is read before Detach, so 1 means the observer being removed is the last; after
  // Detach it would be 0 and this test could not tell.
  if (ObserverCount() <= 1 && !polled.isEmpty() && Link() != nullptr)
    Link()->MultiReadRemove(polled);
  if (IConnectionHeader *header = ConnectionHeader())
    header->HeaderSubject().Detach(observer);
  DebugLog(ClassName() + QStringLiteral(" UnRegisterObserver ") + QString::number(Channel()));
  Detach(observer);
}

void TConnection::ExecuteShowOnScope()
{
  // Passes the fallback state as it stands: without a header, the flag is false and the type is
  // ctUndefined.
  FShowOnScope.Execute(FContext.ScopeLines, ConnectionHeader() != nullptr, ConnectionType(), Channel());
}

void TConnection::NotifyValue(TParamTypes kind, int value)
{
  // Goes through the virtual Channel(), so a subclass that overrides it notifies under its own
  // channel.
  NotifyChannelValue(kind, Channel(), value);
}

void TConnection::NotifyChannelValue(TParamTypes kind, int channel, int value)
{
  const TUpdateElement element(kind, value, channel);
  NotifyElement(element);
}

void TConnection::NotifyText(TParamTypes kind, const QString &text)
{
  const TUpdateElement element(kind, text);
  NotifyElement(element);
}

bool TConnection::LinkTakesRequests() const
{
  return Link() != nullptr && !Link()->IsBusy();
}

bool TConnection::LinkTakesWrites() const
{
  // LinkTakesRequests() is checked first, so Link() is non-null before IsOffline() is called on
  // it.
  return LinkTakesRequests() && !Link()->IsOffline() && !FContext.WritesSuppressed;
}

IConnectionHeader *TConnection::ProjectHeader(TConnectionType type, int channel) const
{
  // Looked up on every call rather than cached, because the project behind the source can be
  // replaced; with no source there is no header.
  return FContext.Headers != nullptr ? FContext.Headers->FindConnectionHeader(type, channel) : nullptr;
}

void TConnection::DebugLog(const QString &text) const
{
  // Without a link, the text is dropped.
  if (Link() != nullptr)
    Link()->DebugLog(text);
}
