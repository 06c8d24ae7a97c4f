#pragma once
// A digital or PWM output. The controller reports no live value for it; the
// frame keeps the pin's header and hands the output's notifications on to
// the window it sits in.

#include "frames/ConnectionFrame.h"

class QLabel;
class TQuorSpinEdit;

class TDigitalOutputFrame : public TConnectionFrame {
  Q_OBJECT
public:
  explicit TDigitalOutputFrame(QWidget *parent = nullptr);

  TQuorSpinEdit *RawData() const { return FRawData; }
  // The channel shown; -1 without a subject.
  int ShownChannel() const { return FChannel; }
  QString Identity() const { return FIdentity; }

  void SetSubject(TConnection *subject, bool refresh) override;
  void SubjectChanged(const TSubjectChange &change) override;

protected:
  bool Accepts(TConnection *subject) const override;
  void FillValues() override;
  void ApplyElement(const TUpdateElement &element) override;

private:
  TQuorSpinEdit *FRawData;
  QLabel *FErrorLbl;
  QLabel *FError;
  int FChannel = -1;
  QString FIdentity = QStringLiteral("###");
};
