#pragma once
// The application object of ZemoVT. Exceptions that escape an event handler
// end here instead of ending the program: they go to the handler (the bug
// report dialog), and the event loop goes on when the user chooses so.

#include <QApplication>

#include <functional>

class TZemoApplication : public QApplication {
  Q_OBJECT
public:
  // exceptionClass, message; returns whether the program goes on.
  using TExceptionHandler = std::function<bool(const QString &, const QString &)>;

  TZemoApplication(int &argc, char **argv);

  void SetExceptionHandler(TExceptionHandler handler) { FHandler = std::move(handler); }
  bool notify(QObject *receiver, QEvent *event) override;

private:
  bool Handle(const QString &exceptionClass, const QString &message);

  TExceptionHandler FHandler;
  bool FReporting = false;
};
