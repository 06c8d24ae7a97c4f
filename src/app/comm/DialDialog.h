#pragma once
// The dial dialog: the number to dial (typed or chosen from the numbers
// dialled before), Dial and Cancel, and a status line with what the modem is
// doing or why the call failed. It stays up while the call is being made and
// hides itself once the call is up.

#include "app/GTForm.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class TAppParams;
class TCommunication;
class TLinkJob;

class TDialDialog : public TGTDialog {
  Q_OBJECT
public:
  TDialDialog(TCommunication &engine, TAppParams &params, QWidget *parent = nullptr);

  // Fills the list anew and clears the status line (each time it is shown).
  void Prepare();
  QString Number() const;
  void SetNumber(const QString &number);
  QString StatusText() const;
  QStringList ListedNumbers() const;
  bool Dialling() const { return FJob != nullptr; }

public slots:
  void Dial();
  void CancelCall();

signals:
  // "Options: " asks for the options dialog.
  void OptionsRequested();

private:
  void SetStatus(const QString &text);

  TCommunication &FEngine;
  TAppParams &FParams;
  QComboBox *FNumber;
  QPushButton *FOptions;
  QPushButton *FDial;
  QPushButton *FCancel;
  QLabel *FNumberLabel;
  QLabel *FStatus;
  QPointer<TLinkJob> FJob;
};
