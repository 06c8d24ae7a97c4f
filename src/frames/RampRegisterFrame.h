#pragma once
// The ten settings of one ramp: rise and fall times for both directions and
// a distance, in two parameter sets. Embedded in the analog input, valve and
// ramp editors; it observes its ramp itself, so the ramp's values reach it
// wherever it is placed.

#include "model/Observer.h"
#include "model/ParamTypes.h"

#include <QList>
#include <QWidget>

class ILink;
class QLabel;
class TQuorSpinEdit;
class TRamp;

class TRampRegisterFrame : public QWidget, public IObserver {
  Q_OBJECT
public:
  explicit TRampRegisterFrame(QWidget *parent = nullptr);
  ~TRampRegisterFrame() override;

  void SetLink(ILink *link) { FLink = link; }

  // A ramp binds the editor; refresh false is a full load, which also asks
  // the controller for the ramp's settings. Anything else empties the
  // fields and releases the ramp.
  void SetSubject(TConnection *subject, bool refresh) override;
  void SubjectChanged(const TSubjectChange &change) override;
  TRamp *Ramp() const { return FRamp; }

  // kind: ptAnaRampPu .. ptAnaRampDi2.
  TQuorSpinEdit *Field(TParamTypes kind) const;
  // The rows of the negative direction; hidden for inputs without one.
  void SetNegativeVisible(bool visible);
  bool NegativeVisible() const { return FNegativeVisible; }

private:
  struct TRow {
    TParamTypes Kind;
    TQuorSpinEdit *Field;
    QList<QWidget *> Labels;
  };

  bool OnlineBlocked() const;
  void ShowAll();
  void Commit(const TRow &row);

  TRamp *FRamp = nullptr;
  ILink *FLink = nullptr;
  bool FUpdating = false;
  bool FNegativeVisible = true;
  QList<TRow> FRows;
  QList<QWidget *> FNegative;
};
