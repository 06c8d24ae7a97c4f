/*
 * Messages of every kind are folded to one line, kept as the last message and printed to stderr
 * unless quiet; questions are answered without input, and the busy display calls do nothing.
 */
#include "ConsolePrompts.h"

#include <cstdio>

void TConsolePrompts::Print(const QString &text)
{
  FLast = text.simplified();
  if (!FQuiet)
    std::fprintf(stderr, "%s\n", qPrintable(FLast));
}

void TConsolePrompts::Information(const QString &text) { Print(text); }
void TConsolePrompts::Warning(const QString &text) { Print(text); }
void TConsolePrompts::Error(const QString &text) { Print(text); }

TPromptButton TConsolePrompts::Question(const QString &text, const QList<TPromptButton> &buttons, TPromptKind)
{
  // Kept as the last message but never printed.
  FLast = text.simplified();
  if (FAnswerYes)
    for (TPromptButton b : {TPromptButton::Yes, TPromptButton::Ok})
      if (buttons.contains(b))
        return b;
  // Else the first offered in this order; buttons {Ok, Cancel} give Cancel.
  for (TPromptButton b : {TPromptButton::Abort, TPromptButton::Cancel, TPromptButton::No, TPromptButton::Ok})
    if (buttons.contains(b))
      return b;
  return buttons.isEmpty() ? TPromptButton::Cancel : buttons.first();
}

void TConsolePrompts::BusyStart(const QString &, int, int) {}
void TConsolePrompts::BusyStep(int) {}
void TConsolePrompts::BusyHide() {}
