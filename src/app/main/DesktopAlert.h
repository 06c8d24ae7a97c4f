#pragma once
// A small popup at the bottom right of the screen with a header and a
// message: it does not take the focus, closes itself after its duration,
// can be closed by the user, and reports a click on its message.

#include "app/GTForm.h"

#include <QTimer>

class QLabel;
class QToolButton;

class TqxDesktopAlert : public TGTForm {
  Q_OBJECT
public:
  explicit TqxDesktopAlert(QWidget *parent = nullptr);

  // Texts arrive translated. durationMs: closes itself after that long.
  void Execute(const QString &header, const QString &message, int durationMs);
  int DurationMs() const { return FTimer.interval(); }
  QLabel *HeaderLbl() const { return FHeader; }
  QLabel *MessageLbl() const { return FMessage; }

signals:
  void MessageClicked();
  void Closed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  QLabel *FHeader;
  QLabel *FMessage;
  QToolButton *FClose;
  QTimer FTimer;
};

// The emergency-stop badge at the top right of the main window's work area:
// a window of its own that stays on top and takes no input.
class TErrors : public TGTForm {
  Q_OBJECT
public:
  explicit TErrors(const QPixmap &icon, QWidget *mainWindow);
  // Top: 30 below the main window's top; right edge: the right edge of the
  // given area (screen coordinates).
  void PlaceAt(const QRect &areaOnScreen, int mainWindowTop);
};
