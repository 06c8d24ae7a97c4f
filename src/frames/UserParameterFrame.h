#pragma once
// The user parameters: the 127 named values the PLC program reads, edited a
// page of forty at a time. A row shows one parameter's number, name and
// value; a block holds ten rows; the page holds four blocks and moves in
// steps of ten. The secret parameters (the controller's own configuration)
// use the same rows in ten blocks.
//
// Every row observes its own parameter: values, names and what became of
// the last change reach it directly, whatever page or view shows it.

#include "frames/ConnectionFrame.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class TParameters;
class TQuorSpinEdit;
class TUserParameter;

class TUserParam : public QWidget, public IObserver {
  Q_OBJECT
public:
  explicit TUserParam(QWidget *parent = nullptr);

  void SetLink(ILink *link) { FLink = link; }
  // IObserver: a user (or secret) parameter binds the row, anything else
  // empties it.
  void SetSubject(TConnection *subject, bool refresh) override;
  void SubjectChanged(const TSubjectChange &change) override;
  TUserParameter *Subject() const { return FSubject; }

  // Names hidden, the value moved to the left.
  void SetCompact(bool compact);
  // A committed value waits for the controller's read-back.
  bool Waiting() const { return FWaiting; }
  // Back to the default name; what "reset to unused" does for a row.
  void ResetToUnused();
  bool IsUnused() const;

  QLabel *NumberLabel() const { return FNumber; }
  QLineEdit *NameEdit() const { return FName; }
  TQuorSpinEdit *ValueEdit() const { return FValue; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool OnlineBlocked() const;
  int Address() const;
  void Commit();
  void Entered();
  void Left();
  void ValueArrived();
  void CommitName();
  // The focus came into the row or left it: the window's reset command
  // follows.
  void FocusMoved(bool inside);

  TUserParameter *FSubject = nullptr;
  ILink *FLink = nullptr;
  bool FWaiting = false;
  bool FWasPolled = false;
  QLabel *FNumber;
  QLineEdit *FName;
  TQuorSpinEdit *FValue;
};

class TUserParams : public QWidget {
  Q_OBJECT
public:
  static constexpr int RowCount = 10;

  explicit TUserParams(QWidget *parent = nullptr);

  void SetLink(ILink *link);
  // Binds row i to parameter base + i of the set, or hides it beyond the last.
  void SetBase(TParameters *parameters, int base, bool secret);
  int Base() const { return FBase; }
  void SetCompact(bool compact);
  TUserParam *Row(int index) const { return FRows.value(index); }

private:
  int FBase = 0;
  QLabel *FNameLbl;
  QLabel *FValueLbl;
  QList<TUserParam *> FRows;
};

class TUserParameterFrame : public TConnectionFrame {
  Q_OBJECT
public:
  explicit TUserParameterFrame(QWidget *parent = nullptr) : TUserParameterFrame(4, false, parent) {}

  // The set the rows take their parameters from.
  void SetParameters(TParameters *parameters);
  // Every showing asks for all values at once.
  void SetSubject(TConnection *subject, bool refresh) override;

  // The first parameter on the page; the page moves in steps of ten.
  int Base() const;
  void SetBase(int base);
  int BlockCount() const { return int(FBlocks.size()); }
  TUserParams *Block(int index) const { return FBlocks.value(index); }
  QSpinBox *BaseChannel() const { return FBaseChannel; }
  QCheckBox *ShowAll() const { return FShowAll; }
  // The row showing the channel, if the page shows it.
  TUserParam *RowOf(int channel) const;

protected:
  TUserParameterFrame(int blocks, bool secret, QWidget *parent);
  bool Accepts(TConnection *subject) const override;
  void RequestReads() override;
  void showEvent(QShowEvent *event) override;
  bool Secret() const { return FSecret; }

private:
  void Rebind();
  void Layout();

  TParameters *FParameters = nullptr;
  const bool FSecret;
  QCheckBox *FShowAll;
  QSpinBox *FBaseChannel;
  QScrollArea *FPanelAll;
  QList<QWidget *> FPanels;
  QList<TUserParams *> FBlocks;
};

// The controller's own configuration values, all hundred on one page when
// "Show all parameters" is ticked.
class TSecretParameterFrame : public TUserParameterFrame {
  Q_OBJECT
public:
  explicit TSecretParameterFrame(QWidget *parent = nullptr);

protected:
  bool Accepts(TConnection *subject) const override;
};
