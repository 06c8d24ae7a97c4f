#pragma once
// Answers the engine's questions without a person: messages go to stderr,
// questions take the answer that ends the operation (Abort, Cancel, No).

#include "platform/UserPrompts.h"

#include <QStringList>

class TConsolePrompts : public IUserPrompts {
public:
  void Information(const QString &text) override;
  void Warning(const QString &text) override;
  void Error(const QString &text) override;
  TPromptButton Question(const QString &text, const QList<TPromptButton> &buttons, TPromptKind kind) override;
  void BusyStart(const QString &title, int first, int last) override;
  void BusyStep(int step) override;
  void BusyHide() override;

  // The last message shown, with line breaks folded into one sentence.
  QString LastMessage() const { return FLast; }
  void ClearLastMessage() { FLast.clear(); }
  void SetQuiet(bool quiet) { FQuiet = quiet; }
  // Questions are answered Yes (or OK) where offered: the user asked for it on the command line.
  void SetAnswerYes(bool yes) { FAnswerYes = yes; }

private:
  void Print(const QString &text);
  QString FLast;
  bool FQuiet = false;
  bool FAnswerYes = false;
};
