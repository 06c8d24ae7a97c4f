#pragma once
// A proportional valve: dither, current limits, coil resistance, coil
// arrangement, current control and normal dither; the live currents and set
// points; the valve types whose defaults can be applied; the valve's ramp.
//
// The dither travels to the controller in one word (half the amplitude,
// the period in milliseconds), so both fields only ever hold values the
// word can carry: a spin moves the frequency to the next one it can show.

#include "frames/ConnectionFrame.h"
#include "frames/CopySettingsDialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QPushButton;

class TPropValve;
class TRampRegisterFrame;

class TPropValveFrame : public TConnectionFrame {
  Q_OBJECT
public:

  explicit TPropValveFrame(QWidget *parent = nullptr);

  void SetLink(ILink *link) override;
  void SetSubject(TConnection *subject, bool refresh) override;
  TPropValve *Valve() const;

  // The frequency the dither word carries for f.
  static int RepresentableFrequency(int frequency);
  // The frequency a spin lands on once it has moved the field to value.
  static int SpunFrequency(int value, bool up);
  // The amplitude the dither word carries with that frequency.
  static int RepresentableAmplitude(int amplitude, int frequency);

  TQuorSpinEdit *DitherAmpl() const { return FDitherAmpl; }
  TQuorSpinEdit *DitherFreq() const { return FDitherFreq; }
  TQuorSpinEdit *IMax() const { return FIMax; }
  TQuorSpinEdit *IMin() const { return FIMin; }
  TQuorSpinEdit *IPrep() const { return FIPrep; }
  TQuorSpinEdit *Resistance() const { return FResistance; }
  QCheckBox *TwinCoil() const { return FTwinCoil; }
  QCheckBox *PWM() const { return FPWM; }
  QCheckBox *NormalDither() const { return FNormalDither; }
  QComboBox *TypeBox() const { return FType; }
  QTabWidget *ParameterPage() const { return FParameterPage; }
  bool RampTabVisible() const;
  TRampRegisterFrame *RampPanel() const { return FRampPanel; }
  TQuorSpinEdit *RawData() const { return FRawData; }
  TQuorSpinEdit *ComputedData() const { return FComputedData; }
  QPushButton *CopyButton() const { return FCopy; }
  // The open "copy settings" window, if any.
  TCopySettingsDialog *CopyDialog() const { return FCopyDialog; }


protected:
  bool Accepts(TConnection *subject) const override;
  void FillValues() override;
  void ApplyElement(const TUpdateElement &element) override;
  void RequestReads() override;
  void HeaderShown(TConnectionHeader *header) override;
  void showEvent(QShowEvent *event) override;

private:
  void ShowTypeOfHeader();
  void ShowState(bool full);
  void ShowTwinCoil();
  void ShowErrors();
  void ChooseType(int index);
  void SnapAmplitude();
  void SnapFrequency();
  void SpinFrequency(bool up);
  void SwitchChanged(QCheckBox *box, bool on);

  QComboBox *FType;
  QTabWidget *FParameterPage;
  TQuorSpinEdit *FDitherAmpl;
  TQuorSpinEdit *FDitherFreq;
  TQuorSpinEdit *FIMax;
  TQuorSpinEdit *FIMin;
  TQuorSpinEdit *FIPrep;
  TQuorSpinEdit *FResistance;
  QCheckBox *FTwinCoil;
  QCheckBox *FPWM;
  QCheckBox *FNormalDither;
  QPushButton *FCopy;
  QWidget *FRampTab;
  TRampRegisterFrame *FRampPanel;
  TQuorSpinEdit *FRawData;
  TQuorSpinEdit *FComputedData;
  TQuorSpinEdit *FSetPoint;
  TQuorSpinEdit *FOverride;
  TQuorSpinEdit *FSetPointActual;
  QPointer<TCopySettingsDialog> FCopyDialog;
};
