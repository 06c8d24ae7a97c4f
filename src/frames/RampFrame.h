#pragma once
// A ramp listed by itself: the name, device and remark of the analog input
// or valve it belongs to, and the ramp's settings.

#include "frames/ConnectionFrame.h"

class TRampRegisterFrame;

class TRampFrame : public TConnectionFrame {
  Q_OBJECT
public:
  explicit TRampFrame(QWidget *parent = nullptr);

  void SetLink(ILink *link) override;
  void SetSubject(TConnection *subject, bool refresh) override;
  void SubjectChanged(const TSubjectChange &change) override;
  TRampRegisterFrame *RampPanel() const { return FRampPanel; }

protected:
  bool Accepts(TConnection *subject) const override;
  void HeaderShown(TConnectionHeader *header) override;
  void RequestReads() override;

private:
  TRampRegisterFrame *FRampPanel;
};
