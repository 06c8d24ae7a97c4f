#pragma once
// The busy window of long operations (parameter transfers, binary
// transfers, baud changes): a text and a progress bar over the logo.
//
// While it is shown the main window is disabled and the wait cursor is up;
// hiding it (its own hide()) gives both back. It is a window of its own, not
// a child of the main window, because disabling the main window would
// disable its child windows as well, this one included; it stays above the
// main window as its transient window. Without a main window it only shows
// itself and the cursor.

#include "app/GTForm.h"

#include <QPixmap>
#include <QPointer>

class QLabel;
class QProgressBar;

class TBusy : public TGTForm {
  Q_OBJECT
public:
  explicit TBusy(const QPixmap &logo = QPixmap(), QWidget *mainWindow = nullptr);
  ~TBusy() override;

  void SetMainWindow(QWidget *mainWindow);
  QWidget *MainWindow() const { return FMainWindow; }

  // Text (already translated by the caller), range first..last, position
  // first; shows the window, centred on the main window.
  void Start(const QString &text, int first, int last);
  // Position n, then the pending events are processed so that the window
  // repaints (and timers and the port keep running) during the operation.
  void SetPosition(int n);

  QLabel *ActionLbl() const { return FActionLbl; }
  QProgressBar *ActionPrB() const { return FActionPrB; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void Release();

  QPointer<QWidget> FMainWindow;
  QLabel *FActionLbl;
  QProgressBar *FActionPrB;
  bool FDisabledMain = false;
  bool FCursorSet = false;
};
