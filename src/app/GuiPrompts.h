#pragma once
// IUserPrompts for the desktop program: message boxes and the busy window.
//
// Boxes are modal to the window given as parent (the main window once it
// exists). Texts arrive translated; the box titles are ours and translated
// here.

#include "platform/UserPrompts.h"

#include <QPointer>
#include <QWidget>

class TBusy;

class TGuiPrompts : public IUserPrompts {
public:
  explicit TGuiPrompts(TBusy *busy = nullptr, QWidget *parentWindow = nullptr);

  void SetParentWindow(QWidget *parentWindow) { FParent = parentWindow; }
  void SetBusy(TBusy *busy) { FBusy = busy; }

  void Information(const QString &text) override;
  void Warning(const QString &text) override;
  void Error(const QString &text) override;
  // The first button is the default. Closing the box without a button
  // answers Cancel when offered, else No, else the last button.
  TPromptButton Question(const QString &text, const QList<TPromptButton> &buttons,
                         TPromptKind kind = TPromptKind::Confirmation) override;

  // The port list dialog with the ports the system offers.
  QString ChoosePort(const QString &current) override;

  void BusyStart(const QString &title, int first, int last) override;
  void BusyStep(int step) override;
  void BusyHide() override;

private:
  TPromptButton Show(TPromptKind kind, const QString &text, const QList<TPromptButton> &buttons);

  QPointer<TBusy> FBusy;
  QPointer<QWidget> FParent;
};
