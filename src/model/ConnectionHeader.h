#pragma once
// What a connection needs of the user's description of its pin (name,
// remark, pin). The project owns the real headers and hands them out through
// IConnectionHeaderSource; the model knows them only through these
// interfaces, so it never depends on the project.

#include "model/ConnectionType.h"
#include "model/Observer.h"

#include <QString>

class IConnectionHeader {
public:
  virtual ~IConnectionHeader() = default;

  // Where observers attach to hear of name and remark changes.
  virtual TObservedSubject &HeaderSubject() = 0;

  // The effective name.
  virtual QString Name() const = 0;
  virtual void SetName(const QString &name) = 0;
  virtual QString DefaultName() const = 0;
  // The user-chosen subtype (for valves the valve type).
  virtual int CType() const = 0;
  virtual void SetCType(int value) = 0;
  // The connection type of the pin the header describes.
  virtual TConnectionType PinConnectionType() const = 0;
  // The channel of that pin.
  virtual int PinChannel() const = 0;
  // The pin's place, "ZEMO4 - X30.2", which tells pins of one type without
  // a channel apart; empty for headers that have no pin.
  virtual QString PinPlace() const { return QString(); }
  // Takes over the other header's user texts and default flag.
  virtual void AssignFrom(const IConnectionHeader &other) = 0;
};

// The current project's headers, looked up each time (the project may be
// replaced at any moment).
class IConnectionHeaderSource {
public:
  virtual ~IConnectionHeaderSource() = default;
  // None when there is no such pin.
  virtual IConnectionHeader *FindConnectionHeader(TConnectionType type, int channel) = 0;
  // The header of the pin at that place (see PinPlace); none when none.
  virtual IConnectionHeader *FindConnectionHeaderAt(const QString &place)
  {
    (void)place;
    return nullptr;
  }
};

// The header a connection makes for itself (user, secret and Vadida
// parameters, PLC variables): it has no pin in any project, only a type, a
// channel and the user's texts.
class TOwnConnectionHeader : public TObservedSubject, public IConnectionHeader {
public:
  TOwnConnectionHeader(TConnectionType type, int channel);

  TObservedSubject &HeaderSubject() override { return *this; }
  // The default name while nothing was set or the set name is blank.
  QString Name() const override;
  void SetName(const QString &name) override;
  // The type's display text and the channel, as "User Parameter 5".
  QString DefaultName() const override;
  int CType() const override { return FCType; }
  void SetCType(int value) override;
  TConnectionType PinConnectionType() const override { return FType; }
  int PinChannel() const override { return FChannel; }
  void AssignFrom(const IConnectionHeader &other) override;

  int Channel() const { return FChannel; }
  QString StoredName() const { return FName; }
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool value);

private:
  TConnectionType FType;
  int FChannel;
  QString FName;
  int FCType = 0;
  bool FIsDefault = true;
};
