#pragma once
// How core code asks the user something. The desktop program shows dialogs,
// the command-line tool prints and answers by rule, tests script the answers.

#include <QList>
#include <QtGlobal>
#include <QString>

enum class TPromptButton { Ok, Cancel, Yes, No, Abort, Retry, Ignore };
enum class TPromptKind { Information, Warning, Error, Confirmation };

class IUserPrompts {
public:
  virtual ~IUserPrompts() = default;

  virtual void Information(const QString &text) = 0;
  virtual void Warning(const QString &text) = 0;
  virtual void Error(const QString &text) = 0;
  virtual TPromptButton Question(const QString &text, const QList<TPromptButton> &buttons,
                                 TPromptKind kind = TPromptKind::Confirmation) = 0;

  // The serial port to use, offered with the one configured now; empty when
  // the user cancels. Where nobody can be asked (scripts, tests) the answer
  // is always empty, so the configured port stays.
  virtual QString ChoosePort(const QString &current)
  {
    Q_UNUSED(current);
    return QString();
  }

  // The busy window: a title and a step range, the current step, and hiding it.
  virtual void BusyStart(const QString &title, int first, int last) = 0;
  virtual void BusyStep(int step) = 0;
  virtual void BusyHide() = 0;
};
