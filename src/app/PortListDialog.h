#pragma once
// The choice of the serial port: the ports the system offers, each with its
// description, and a field for a name the system does not list (a
// pseudo-terminal, "tcp:HOST:PORT" for a serial server on the network).

#include "app/GTForm.h"

#include <QList>
#include <QString>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

struct TPortEntry {
  QString Name;         // as the link engine opens it
  QString Description;  // what the system says about it; may be empty
};

// The serial ports the system offers now.
QList<TPortEntry> SystemPorts();

// Whether opening the port is worth trying at start-up: a port the system
// lists (also one another program holds: opening then says so), a serial
// server on the network, or a device that exists without being listed
// (pseudo-terminals are not). No name, or one that is nowhere: no.
bool PortAvailable(const QString &name, const QList<TPortEntry> &listed);

class TPortListDialog : public TGTDialog {
  Q_OBJECT
public:
  TPortListDialog(const QList<TPortEntry> &ports, const QString &current, QWidget *parent = nullptr);

  // The port to use (trimmed); OK is possible only with one.
  QString Chosen() const;

  QListWidget *PortList() const { return FList; }
  QLineEdit *PortName() const { return FName; }
  QDialogButtonBox *Buttons() const { return FButtons; }

private:
  void UpdateOk();

  QListWidget *FList;
  QLineEdit *FName;
  QDialogButtonBox *FButtons;
};
