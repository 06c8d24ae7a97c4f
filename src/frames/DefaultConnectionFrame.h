#pragma once
// The frame of every pin without parameters of its own (outputs shown from
// the pin view, RS232, CAN, ground, programmable and measurement pins): only
// the pin's header.

#include "frames/ConnectionFrame.h"

class TDefaultConnectionFrame : public TConnectionFrame {
  Q_OBJECT
public:
  explicit TDefaultConnectionFrame(QWidget *parent = nullptr);

  // The header to show, or none.
  void SetHeader(TConnectionHeader *header);
  // A connection is no subject of this frame: it releases the frame.
  void SetSubject(TConnection *subject, bool refresh) override;
  TConnectionHeader *Header() const override { return FHeader; }
  // The shown pin's identity ("###" without one).
  QString Identity() const { return FIdentity; }

protected:
  bool Accepts(TConnection *) const override { return false; }
  void OtherChange(const TSubjectChange &change) override;

private:
  TConnectionHeader *FHeader = nullptr;
  QString FIdentity = QStringLiteral("###");
};
